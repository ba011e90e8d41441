#pragma once
// ScriptedDesktop: a Desktop for tests. Every call is recorded in order; each dialog answers
// with the next scripted answer of its kind, or as cancelled when none is left.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/Desktop.h"

namespace quorvane {

// A printer that records what is done with it, one line of text per operation.
class RecordingPrinter : public Printer {
public:
    explicit RecordingPrinter(std::shared_ptr<std::vector<std::string>> Log) : m_Log(std::move(Log)) {}

    void Print(const std::string& Text) override { m_Log->push_back("Print " + Text); }
    void SetCurrentX(double X) override { m_Log->push_back("CurrentX " + std::to_string(X)); }
    void SetCurrentY(double Y) override { m_Log->push_back("CurrentY " + std::to_string(Y)); }
    void SetFont(const std::string& Name, double PointSize) override
    {
        m_Log->push_back("Font " + Name + " " + std::to_string(PointSize));
    }
    bool StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                    int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight) override
    {
        m_Log->push_back("StretchBlt " + std::to_string(DestLeft) + " " + std::to_string(DestTop) + " " +
                         std::to_string(DestWidth) + " " + std::to_string(DestHeight) + " from " +
                         std::to_string(Source) + " " + std::to_string(SrcLeft) + " " + std::to_string(SrcTop) + " " +
                         std::to_string(SrcWidth) + " " + std::to_string(SrcHeight));
        return true;
    }
    double TwipsPerPixelX() const override { return 2.4; }
    double TwipsPerPixelY() const override { return 2.4; }
    void EndDoc() override { m_Log->push_back("EndDoc"); }

private:
    std::shared_ptr<std::vector<std::string>> m_Log;
};

class ScriptedDesktop : public Desktop {
public:
    enum CallKind { OpenFile, SaveFile, Colour, Message, Input, Print, Link, SaveQuestion };

    // One recorded call. Text is the message, question, prompt or link; Detail the filter or
    // the proposed answer.
    struct Call {
        CallKind Kind;
        std::string Text;
        std::string Title;
        std::string Detail;
        MessageIcon Icon = MI_None;
    };

    // Answers, taken from the front; an empty queue answers as cancelled.
    std::deque<std::optional<std::string>> OpenFileAnswers;
    std::deque<std::optional<std::string>> SaveFileAnswers;
    // The filter each save dialog that tells it answers with (taken with its path); 0 when empty.
    std::deque<int32_t> SaveFilterAnswers;
    std::deque<std::optional<uint32_t>> ColourAnswers;
    std::deque<std::optional<std::string>> InputAnswers;
    // The question about a changed collection; an empty queue answers SA_Cancel.
    std::deque<SaveAnswer> SaveQuestionAnswers;
    std::deque<bool> PrintAnswers;  // true: a printer, false: cancelled
    // The printer a chosen print dialog gives; a RecordingPrinter when not set.
    std::function<std::unique_ptr<Printer>()> MakePrinter;
    bool OpenLinkResult = true;

    std::vector<Call> Calls;
    std::shared_ptr<std::vector<std::string>> PrinterLog = std::make_shared<std::vector<std::string>>();

    // The calls of one kind so far, in order.
    std::vector<Call> CallsOf(CallKind Kind) const
    {
        std::vector<Call> made;
        for (const Call& call : Calls)
            if (call.Kind == Kind)
                made.push_back(call);
        return made;
    }
    // The message boxes shown so far, in order.
    std::vector<Call> Messages() const { return CallsOf(Message); }

    std::optional<std::string> OpenFileDialog(const std::string& Filter, const std::string& Title) override
    {
        Calls.push_back({OpenFile, {}, Title, Filter});
        return Next(OpenFileAnswers);
    }

    std::optional<std::string> SaveFileDialog(const std::string& Filter, const std::string& Title) override
    {
        Calls.push_back({SaveFile, {}, Title, Filter});
        return Next(SaveFileAnswers);
    }

    // SaveFileDialog's call and path, with the next scripted filter.
    std::optional<SaveFileChoice> SaveFileDialogWithFilter(const std::string& Filter, const std::string& Title) override
    {
        std::optional<std::string> path = SaveFileDialog(Filter, Title);
        int32_t filter = 0;
        if (!SaveFilterAnswers.empty()) {
            filter = SaveFilterAnswers.front();
            SaveFilterAnswers.pop_front();
        }
        if (!path)
            return std::nullopt;
        return SaveFileChoice{std::move(*path), filter};
    }

    std::optional<uint32_t> ChooseColour(const std::string& Title) override
    {
        Calls.push_back({Colour, {}, Title, {}});
        return Next(ColourAnswers);
    }

    void ShowMessage(const std::string& Text, const std::string& Title, MessageIcon Icon) override
    {
        Calls.push_back({Message, Text, Title, {}, Icon});
    }

    SaveAnswer AskToSave(const std::string& Text, const std::string& Title) override
    {
        Calls.push_back({SaveQuestion, Text, Title, {}, MI_Question});
        if (SaveQuestionAnswers.empty())
            return SA_Cancel;
        const SaveAnswer answer = SaveQuestionAnswers.front();
        SaveQuestionAnswers.pop_front();
        return answer;
    }

    std::optional<std::string> InputBox(const std::string& Prompt, const std::string& Title,
                                        const std::string& Proposed) override
    {
        Calls.push_back({Input, Prompt, Title, Proposed});
        return Next(InputAnswers);
    }

    std::unique_ptr<Printer> ShowPrintDialog() override
    {
        Calls.push_back({Print, {}, {}, {}});
        if (PrintAnswers.empty())
            return nullptr;
        const bool chosen = PrintAnswers.front();
        PrintAnswers.pop_front();
        if (!chosen)
            return nullptr;
        if (MakePrinter)
            return MakePrinter();
        return std::make_unique<RecordingPrinter>(PrinterLog);
    }

    bool OpenLink(const std::string& Address) override
    {
        Calls.push_back({Link, Address, {}, {}});
        return OpenLinkResult;
    }

private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& Answers)
    {
        if (Answers.empty())
            return std::nullopt;
        std::optional<T> answer = std::move(Answers.front());
        Answers.pop_front();
        return answer;
    }
};

// How the question about a changed collection is answered, and what the save then meets.
enum class SaveReply { Save, Discard, Cancel, SaveDialogCancelled, SaveFails };

// Scripts the answer to the question and the save dialog's answer behind it: SavePath for a
// save that writes, FailingPath for one that fails.
inline void ScriptSaveReply(ScriptedDesktop& Desktop, SaveReply Answer, const std::string& SavePath,
                            const std::string& FailingPath)
{
    switch (Answer) {
    case SaveReply::Save:
        Desktop.SaveQuestionAnswers.push_back(SA_Save);
        Desktop.SaveFileAnswers.push_back(SavePath);
        break;
    case SaveReply::Discard:
        Desktop.SaveQuestionAnswers.push_back(SA_Discard);
        break;
    case SaveReply::Cancel:
        Desktop.SaveQuestionAnswers.push_back(SA_Cancel);
        break;
    case SaveReply::SaveDialogCancelled:
        Desktop.SaveQuestionAnswers.push_back(SA_Save);
        Desktop.SaveFileAnswers.push_back(std::nullopt);
        break;
    case SaveReply::SaveFails:
        Desktop.SaveQuestionAnswers.push_back(SA_Save);
        Desktop.SaveFileAnswers.push_back(FailingPath);
        break;
    }
}

}  // namespace quorvane
