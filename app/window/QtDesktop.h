#pragma once
// QtDesktop: the real dialogs behind Desktop — Qt's file dialogs, colour chooser, message,
// question and input boxes, print dialog and the desktop's "open" action for links. Texts
// arrive as Windows-1252 and are converted here; paths pass through in the file system's
// encoding.

#include <QPointer>
#include <QWidget>

#include "shell/Desktop.h"

namespace quorvane {

class QtDesktop final : public Desktop {
public:
    // Dialogs are modal over Parent (which may be null or go away first).
    explicit QtDesktop(QWidget* Parent = nullptr) : m_Parent(Parent) {}
    void SetParent(QWidget* Parent) { m_Parent = Parent; }

    std::optional<std::string> OpenFileDialog(const std::string& Filter, const std::string& Title) override;
    std::optional<std::string> SaveFileDialog(const std::string& Filter, const std::string& Title) override;
    std::optional<SaveFileChoice> SaveFileDialogWithFilter(const std::string& Filter,
                                                           const std::string& Title) override;
    std::optional<uint32_t> ChooseColour(const std::string& Title) override;
    void ShowMessage(const std::string& Text, const std::string& Title, MessageIcon Icon) override;
    SaveAnswer AskToSave(const std::string& Text, const std::string& Title) override;
    std::optional<std::string> InputBox(const std::string& Prompt, const std::string& Title,
                                        const std::string& Proposed) override;
    std::unique_ptr<Printer> ShowPrintDialog() override;
    bool OpenLink(const std::string& Address) override;

    // "Function Collections|*.functions|All|*" as Qt writes it:
    // "Function Collections (*.functions);;All (*)". A description without a pattern stands alone.
    static QString QtFilter(const std::string& Filter);

private:
    QPointer<QWidget> m_Parent;
};

}  // namespace quorvane
