#pragma once
// Desktop: everything modal or external that the program's commands need from the desktop —
// file dialogs, the colour chooser, message, question and input boxes, the print dialog with
// its printer, and opening a link.
//
// - The commands of the shell and of the collections are plain functions over this interface,
//   so each of them runs without a person: the main window hands them the Qt implementation,
//   the tests a scripted one.
// - Texts (messages, titles, prompts, answers) are Windows-1252, like all text inside the
//   program; the implementation converts at its edge. File paths are in the file system's own
//   encoding and pass through unchanged.
// - A cancelled dialog is an empty optional (or a null printer); it is never an error.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quorvane {

// The icon a message box shows; every message box has exactly one OK button.
enum MessageIcon : int32_t {
    MI_None = 0,
    MI_Error = 1,        // the critical "stop" icon
    MI_Warning = 2,      // the exclamation mark
    MI_Information = 3,  // the "i"
    MI_Question = 4,
};

// The answer to the question whether to save a changed collection before it is thrown away.
enum SaveAnswer : int32_t {
    SA_Save = 0,     // save it first, then go on
    SA_Discard = 1,  // go on without saving
    SA_Cancel = 2,   // do not go on; also the box's close button and Escape
};

// The printer of one print job, chosen in the print dialog. Units are printer pixels; the
// job's page is printed by EndDoc. Destroying the object without EndDoc abandons the job.
class Printer {
public:
    virtual ~Printer() = default;

    // Prints Text at the print position in the current font, then moves the position to the
    // start of the next line.
    virtual void Print(const std::string& Text) = 0;
    virtual void SetCurrentX(double X) = 0;
    virtual void SetCurrentY(double Y) = 0;
    virtual void SetFont(const std::string& Name, double PointSize) = 0;
    // A stretched block transfer with source copy: the rectangle (SrcLeft, SrcTop, SrcWidth,
    // SrcHeight) of Source, a context of Vellumkit's platform layer, onto the page at
    // (DestLeft, DestTop), DestWidth x DestHeight, nearest pixel. False when Source is no context.
    virtual bool StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                            int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight) = 0;
    // Twips (1/1440 inch) per printer pixel: 1440 divided by the printer's dots per inch.
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
    // Ends the document: the page goes to the printer.
    virtual void EndDoc() = 0;
};

// A save dialog's answer with the filter it was given under.
struct SaveFileChoice {
    std::string Path;    // as picked; no extension is added
    int32_t Filter = 0;  // the chosen filter: its place among the dialog's pairs, the first 0
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // File dialogs. Filter is "Description|pattern", several pairs joined by "|"
    // ("Function Collections|*.functions"); an empty Title means the platform's usual one.
    // The result is the chosen path as picked (no extension is added), or empty on cancel.
    virtual std::optional<std::string> OpenFileDialog(const std::string& Filter,
                                                      const std::string& Title = std::string()) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& Filter,
                                                      const std::string& Title = std::string()) = 0;
    // The save dialog that also tells which of Filter's pairs was chosen. By default it is
    // SaveFileDialog, whose answer counts as given under the first filter.
    virtual std::optional<SaveFileChoice> SaveFileDialogWithFilter(const std::string& Filter,
                                                                   const std::string& Title = std::string())
    {
        std::optional<std::string> path = SaveFileDialog(Filter, Title);
        if (!path)
            return std::nullopt;
        return SaveFileChoice{std::move(*path), 0};
    }

    // The colour chooser, nothing preselected; the chosen colour as 0x00BBGGRR, empty on cancel.
    virtual std::optional<uint32_t> ChooseColour(const std::string& Title) = 0;

    // A modal message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& Text, const std::string& Title, MessageIcon Icon) = 0;

    // A modal question box with the question icon and the buttons Save (the default), Discard
    // and Cancel; closing it any other way is Cancel.
    virtual SaveAnswer AskToSave(const std::string& Text, const std::string& Title) = 0;

    // A modal input box with Proposed already typed in; the answer, or empty on cancel.
    virtual std::optional<std::string> InputBox(const std::string& Prompt, const std::string& Title,
                                                const std::string& Proposed) = 0;

    // The print dialog; the chosen printer with a started job, or null on cancel.
    virtual std::unique_ptr<Printer> ShowPrintDialog() = 0;

    // Asks the system to open Address (a web link) with its "open" action; false when that
    // could not be started. Callers may ignore the result.
    virtual bool OpenLink(const std::string& Address) = 0;
};

}  // namespace quorvane
