#include "collections/modCollectionCommands.h"

#include <exception>

#include "collections/CCollectionDoc.h"
#include "shell/modGlobals.h"
#include "shell/modMainWindow.h"
#include "shell/modStartUp.h"

namespace quorvane {

namespace {

constexpr const char* kSaveChangesTitle = "Quorvane";

// Runs Step and says nothing itself. The reason of its first failure ("Out of memory" for a
// lack of it), or nothing when it ran to its end. The reason leaves as a value so that a box
// telling of it comes after the unwinding has released what the step held.
template <typename Step>
std::optional<std::string> Silently(Step&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const std::exception& e) {
        return FailureReason(e);
    }
}

std::string SaveChangesText(const std::string& CollectionName)
{
    return "Save the changes to the collection \"" + CollectionName + "\"?";
}

}  // namespace

bool SaveCollection(Desktop& Desktop, CollectionView& Window)
{
    std::optional<std::string> path;
    if (Silently([&] { path = Desktop.SaveFileDialog(CollectionFilter); }) || !path || path->empty() ||
        !CollectionDocument)
        return false;
    bool saved = false;
    const std::optional<std::string> failure = Silently([&] {
        CollectionDocument->SetTitle(Window.CollectionName());
        CollectionDocument->SetData(Window.EntryTexts());
        saved = CollectionDocument->Save(*path);
    });
    if (saved) {
        Window.SetCollectionChanged(false);
        Silently([&] { Desktop.ShowMessage("Successfully saved!", "Save", MI_Information); });
        return true;
    }
    // The copy of the list is gone by now: the box needs no more than the path and the reason.
    const std::string& reason = failure ? *failure : CollectionDocument->SaveFailure();
    Silently([&] { Desktop.ShowMessage(FailureMessage(SaveFailedText, *path, reason), FailureTitle, MI_Error); });
    return false;
}

bool SaveOrDiscardChanges(Desktop& Desktop, CollectionView& Window)
{
    if (!Window.CollectionChanged())
        return true;
    SaveAnswer answer = SA_Cancel;
    if (Silently([&] { answer = Desktop.AskToSave(SaveChangesText(Window.CollectionName()), kSaveChangesTitle); }))
        return false;  // a question that could not be asked throws nothing away
    switch (answer) {
    case SA_Save:
        return SaveCollection(Desktop, Window);
    case SA_Discard:
        return true;
    case SA_Cancel:
        break;
    }
    return false;
}

void LoadCollection(Desktop& Desktop, CollectionView& Window, const std::optional<std::string>& Path)
{
    // Asked before the open dialog; nothing has changed yet when start-up opens the collection
    // opened last, so that comes without a question.
    if (!SaveOrDiscardChanges(Desktop, Window))
        return;
    Silently([&] {
        std::string path;
        if (Path && !Path->empty()) {
            path = *Path;
        } else {
            const std::optional<std::string> chosen = Desktop.OpenFileDialog(CollectionFilter);
            if (!chosen || chosen->empty())
                return;
            path = *chosen;
        }
        if (!CollectionDocument)
            return;
        // A file that cannot be read leaves the document as it was, and that is what is shown.
        // One too large to take is told as well: the list would hold the window for minutes.
        if (!CollectionDocument->Load(path) && !CollectionDocument->LoadRefusal().empty())
            Desktop.ShowMessage(FailureMessage(OpenRefusedText, path, CollectionDocument->LoadRefusal()), FailureTitle,
                                MI_Error);
        Window.SetCollectionName(CollectionDocument->Title());
        Window.SetEntries(CollectionDocument->GetData());
        Window.SetCollectionChanged(false);  // the list is the document's, read or not
        LastOpen = path;
    });
}

void NewCollection(Desktop& Desktop, CollectionView& Window)
{
    if (!SaveOrDiscardChanges(Desktop, Window))
        return;
    Silently([&] {
        Window.ClearPlot();
        Window.ClearEntries();
        Window.SetCollectionChanged(false);
        if (CollectionDocument)
            CollectionDocument->SetData();
        const std::optional<std::string> name =
            Desktop.InputBox("Please enter a Collection name: ", "New Collection", "<noname>");
        Window.SetCollectionName(name.value_or(std::string()));
    });
}

}  // namespace quorvane
