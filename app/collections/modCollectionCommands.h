#pragma once
// modCollectionCommands: the main window's three collection commands — save the list as a
// collection file, load a collection file into the list, start a new collection — and the
// question that comes before a changed list is thrown away. The list is the working copy; it
// reaches CollectionDocument only when the collection is saved.
//
// - Each command runs through Desktop for its dialogs and through CollectionView for the
//   window's list, name and plot, so it runs without widgets in the tests.
// - A command ends silently on any failure, a cancelled dialog included; whatever it changed
//   before stays changed. Nothing it meets is raised to the caller. The one failure that is
//   told is a save's once a file was chosen, also when it ran out of memory.

#include <optional>
#include <string>
#include <vector>

#include "shell/Desktop.h"

namespace quorvane {

// The main window as the collection commands see it. Texts are Windows-1252.
class CollectionView {
public:
    virtual ~CollectionView() = default;

    // The list's entry texts, in list order.
    virtual std::vector<std::string> EntryTexts() const = 0;
    virtual void ClearEntries() = 0;
    // Appends an entry with Text unchanged, the icon "ICON" and a fresh key.
    virtual void AddEntry(const std::string& Text) = 0;
    // Replaces the entries by one for each of Texts, in order, as AddEntry makes them; in time
    // linear in the number of texts.
    virtual void SetEntries(const std::vector<std::string>& Texts) = 0;

    virtual std::string CollectionName() const = 0;
    // Stores the name and shows it next to "Collection:".
    virtual void SetCollectionName(const std::string& Name) = 0;

    // Sets the plot's formula to the empty text and repaints: the mesh goes, the axes stay.
    virtual void ClearPlot() = 0;

    // Whether an entry was added or removed (Add, Remove) since the collection was last loaded,
    // saved or cleared; false at start. The commands set it back when they replace the list.
    virtual bool CollectionChanged() const = 0;
    virtual void SetCollectionChanged(bool Changed) = 0;
};

inline constexpr const char* CollectionFilter = "Function Collections|*.functions";
inline constexpr const char* SaveFailedText = "Sorry: Unable to save the collection.";
inline constexpr const char* OpenRefusedText = "Sorry: Unable to open the collection.";

// Asks for a file name (no extension is added), stores CollectionName as the title and the
// list as the document's texts, and saves; "Successfully saved!" (title "Save", information
// icon) when the file was written, and the collection counts as unchanged. When it was not,
// the "Error" box says so, with the file and the reason ("Out of memory" when the save ran out
// of it): a user who believes the work saved would lose it. A cancelled dialog, or a failure
// before a file was chosen, shows nothing. LastOpen is not changed. True when it saved.
bool SaveCollection(Desktop& Desktop, CollectionView& Window);

// What Exit Program, the close box, Clear and Load ask before they throw a changed collection
// away: the question box 'Save the changes to the collection "<CollectionName>"?', titled
// "Quorvane", with Save, Discard and Cancel. Save runs SaveCollection. True when the caller
// may go on: the collection is unchanged (nothing is asked), was saved, or the user discarded
// it. False for Cancel, a cancelled or failed save, and a question that could not be asked:
// nothing is lost.
bool SaveOrDiscardChanges(Desktop& Desktop, CollectionView& Window);

// Loads Path, or a file chosen in the open dialog when Path is empty. A changed collection is
// first asked about (SaveOrDiscardChanges), before the dialog; without a yes to go on nothing
// changes. Whether or not the file could be read, the window then shows the document's title
// and texts (each a new entry with a fresh key), the collection counts as unchanged and
// LastOpen becomes the path. A file too large to take is told in the "Error" box, with the
// file and why; any other failure shows nothing. A cancelled dialog changes nothing.
void LoadCollection(Desktop& Desktop, CollectionView& Window, const std::optional<std::string>& Path = std::nullopt);

// Asks about a changed collection first (SaveOrDiscardChanges) and does nothing without a yes
// to go on. Then empties the plot, the list and the document's texts (the collection counts
// as unchanged) and asks for the name ("Please enter a Collection name: ", title "New
// Collection", proposing "<noname>"); a cancelled prompt leaves the name empty. The header's
// author and dates stay.
void NewCollection(Desktop& Desktop, CollectionView& Window);

}  // namespace quorvane
