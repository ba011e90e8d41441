#include "collections/modCollectionCommands.h"

#include <exception>

#include "collections/CCollectionDoc.h"
#include "shell/modGlobals.h"
#include "shell/modMainWindow.h"
#include "shell/modStartUp.h"

namespace quorvane {

namespace {

// Runs a command to its end or to its first failure, which ends it without a word.
template <typename Command>
void Silently(Command&& command)
{
    try {
        command();
    } catch (const std::exception&) {
    }
}

}  // namespace

void SaveCollection(Desktop& Desktop, CollectionView& Window)
{
    Silently([&] {
        const std::optional<std::string> path = Desktop.SaveFileDialog(CollectionFilter);
        if (!path || path->empty() || !CollectionDocument)
            return;
        CollectionDocument->SetTitle(Window.CollectionName());
        CollectionDocument->SetData(Window.EntryTexts());
        if (CollectionDocument->Save(*path))
            Desktop.ShowMessage("Successfully saved!", "Save", MI_Information);
        else
            Desktop.ShowMessage(FailureMessage(SaveFailedText, *path, CollectionDocument->SaveFailure()), FailureTitle,
                                MI_Error);
    });
}

void LoadCollection(Desktop& Desktop, CollectionView& Window, const std::optional<std::string>& Path)
{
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
        LastOpen = path;
    });
}

void NewCollection(Desktop& Desktop, CollectionView& Window)
{
    Silently([&] {
        Window.ClearPlot();
        Window.ClearEntries();
        if (CollectionDocument)
            CollectionDocument->SetData();
        const std::optional<std::string> name =
            Desktop.InputBox("Please enter a Collection name: ", "New Collection", "<noname>");
        Window.SetCollectionName(name.value_or(std::string()));
    });
}

}  // namespace quorvane
