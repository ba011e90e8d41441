#pragma once
// CollectionModel: the entries of the main window's collection list, for the list view
// lvwCollection. Each entry is a text and its key (unique in the list, made as the Add button
// makes one); the view shows the text with the icon "ICON". A text is kept as typed, in UTF-8:
// a character the code page cannot hold stays what it is until Display refuses it.
//
// - Entries are held as the bytes they are, not as widgets: a list of a million entries costs
//   little more than their texts, and the view asks only for the rows it shows.
// - Keys are checked against a hashed set of the list's keys, so filling a list is linear in
//   its size.
// - A text far longer than the list is wide is shown cut, with an ellipsis; the entry keeps
//   its whole text.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include <QAbstractListModel>
#include <QIcon>

namespace quorvane {

class CollectionModel final : public QAbstractListModel {
public:
    // The role under which an entry's key is given (as a QString).
    static constexpr int KeyRole = Qt::UserRole;
    // The characters of a text that are shown at most.
    static constexpr std::size_t ShownCharacters = 1000;

    explicit CollectionModel(QIcon Icon, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

    std::size_t Count() const { return m_Entries.size(); }
    // The whole text of the entry at Row (0 <= Row < Count()), as UTF-8.
    const std::string& Text(std::size_t Row) const { return m_Entries[Row].Text; }
    const std::string& Key(std::size_t Row) const { return *m_Entries[Row].Key; }
    // Every text in list order, in Windows-1252 (a character outside it as "?").
    std::vector<std::string> AnsiTexts() const;

    // Appends an entry with Utf8Text and a fresh key.
    void Append(std::string Utf8Text);
    // Replaces every entry by one for each of AnsiTexts (Windows-1252), with fresh keys, in one
    // reset of the view.
    void Assign(const std::vector<std::string>& AnsiTexts);
    void Remove(std::size_t Row);
    void Clear();

private:
    struct Entry {
        std::string Text;        // UTF-8
        const std::string* Key;  // an element of m_Keys, whose nodes stay where they are
    };

    Entry MakeEntry(std::string Text);

    QIcon m_Icon;
    std::vector<Entry> m_Entries;
    std::unordered_set<std::string> m_Keys;
};

}  // namespace quorvane
