/*
 * Serves a list view from a vector of entries whose Key pointers lead into a set of keys held by
 * the same object. Append and Assign build entries through MakeEntry, which registers the key
 * first; Remove and Clear drop entries and keys together. Changes to the vector sit between Qt's
 * begin and end calls, so that attached views stay in step. Texts are UTF-8 inside and are
 * converted only in Assign and AnsiTexts.
 */
#include "window/CollectionModel.h"

#include <utility>

#include "shell/modCodePage.h"
#include "shell/modMainWindow.h"

namespace quorvane {

CollectionModel::CollectionModel(QIcon Icon, QObject* Parent) : QAbstractListModel(Parent), m_Icon(std::move(Icon)) {}

int CollectionModel::rowCount(const QModelIndex& Parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return Parent.isValid() ? 0 : static_cast<int>(m_Entries.size());
}

QVariant CollectionModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() < 0 || static_cast<std::size_t>(Index.row()) >= m_Entries.size())
        return {};
    const Entry& entry = m_Entries[static_cast<std::size_t>(Index.row())];
    switch (Role) {
    case Qt::DisplayRole: {
        // Laying out a text of millions of characters would hold the window for seconds.
        if (entry.Text.size() <= ShownCharacters)
            return QString::fromStdString(entry.Text);
        // The limit counts bytes: 600 two-byte letters are 1200 bytes and show as 500 letters and
        // the ellipsis.
        QString shown = QString::fromUtf8(entry.Text.data(), static_cast<qsizetype>(ShownCharacters));
        if (shown.endsWith(QChar::ReplacementCharacter))
            shown.chop(1);  // a character cut in the middle
        return shown + QChar(0x2026);
    }
    case Qt::DecorationRole:
        return m_Icon;
    case KeyRole:
        return QString::fromStdString(*entry.Key);
    default:
        return {};
    }
}

std::vector<std::string> CollectionModel::AnsiTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
        texts.push_back(AnsiFromUtf8(entry.Text));
    return texts;
}

CollectionModel::Entry CollectionModel::MakeEntry(std::string Text)
{
    const std::string key =
        FreshEntryKey([this](const std::string& Candidate) { return m_Keys.find(Candidate) != m_Keys.end(); });
    // Points at the set's own copy, not at the local key, which ends with this call.
    return {std::move(Text), &*m_Keys.insert(key).first};
}

void CollectionModel::Append(std::string Utf8Text)
{
    Entry entry = MakeEntry(std::move(Utf8Text));
    const int row = static_cast<int>(m_Entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_Entries.push_back(std::move(entry));
    endInsertRows();
}

void CollectionModel::Assign(const std::vector<std::string>& AnsiTexts)
{
    beginResetModel();
    m_Entries.clear();
    m_Keys.clear();
    m_Entries.reserve(AnsiTexts.size());
    m_Keys.reserve(AnsiTexts.size());
    for (const std::string& text : AnsiTexts)
        m_Entries.push_back(MakeEntry(Utf8FromAnsi(text)));
    endResetModel();
}

void CollectionModel::Remove(std::size_t Row)
{
    if (Row >= m_Entries.size())
        return;
    beginRemoveRows(QModelIndex(), static_cast<int>(Row), static_cast<int>(Row));
    // From here the entry's Key dangles, so the entry must go right after.
    m_Keys.erase(m_Keys.find(*m_Entries[Row].Key));
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(Row));
    endRemoveRows();
}

void CollectionModel::Clear()
{
    beginResetModel();
    m_Entries.clear();
    m_Keys.clear();
    endResetModel();
}

}  // namespace quorvane
