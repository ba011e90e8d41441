#include "XmlReader.h"

#include "KeyPath.h"
#include "TreeErrors.h"
#include "TreeXml.h"
#include "scrivory/CTreeNode.h"

namespace scrivory::detail {
namespace {

std::string_view TrimSpaces(std::string_view Text) {
    const size_t first = Text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

bool IsWhiteSpace(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

}  // namespace

XmlReader::XmlReader(CTreeNode& Target) : m_Target(Target) {}

// The reader's state is the path, the pending element with its content, the previous
// character and five flags; each character is handled by the first rule that applies.
bool XmlReader::Read(std::string_view Text) {
    bool inTag = false, inComment = false, inQuote = false, endTag = false, nameOpen = false;
    char previous = '\0';
    const size_t length = Text.size();
    for (size_t i = 0; i < length; ++i) {
        const char c = Text[i];

        // 1. Comment: only "-->" ends it.
        if (inComment) {
            if (c == '-' && Text.substr(i + 1, 2) == "->") {
                inComment = false;
                i += 2;
            }
            previous = c;
            continue;
        }

        // 2. Quoted attribute value: skipped up to the closing quotation mark.
        if (inQuote) {
            if (c == '"') inQuote = false;
            previous = c;
            continue;
        }

        // 3. Inside a tag.
        if (inTag) {
            switch (c) {
            case '/':
                if (previous == '<') {
                    endTag = true;
                    DropLastKey();
                } else if (previous != ' ') {
                    return false;
                }
                break;
            case '!':
                if (previous != '<') return false;
                if (Text.substr(i + 1, 2) == "--") {
                    inComment = true;
                    inTag = false;
                }
                nameOpen = false;
                i += 2;
                break;
            case '?':
            case ' ':
                nameOpen = false;
                break;
            case '"':
                if (previous != ' ' && previous != '=') return false;
                inQuote = true;
                break;
            case '>':
                if (previous == '?') {
                    inTag = nameOpen = false;
                } else if (previous == '/') {
                    if (endTag) return false;
                    // "<name />": the element is stored at once with an empty value and the
                    // reader goes on as after "<name></name>", so the path stays as it was.
                    inTag = inComment = inQuote = nameOpen = false;
                    m_sContent.clear();
                    if (!m_sPending.empty()) {
                        StorePending();
                        endTag = true;
                    }
                } else if (endTag) {
                    inTag = nameOpen = false;
                } else {
                    // A start tag ends: its content begins.
                    m_sContent.clear();
                    inTag = inComment = inQuote = endTag = nameOpen = false;
                }
                break;
            default:
                if (nameOpen) m_sPending += c;
                break;
            }
            previous = c;
            continue;
        }

        // 4. Content.
        if (c == '<') {
            inTag = nameOpen = true;
            if (endTag) {
                endTag = false;
                m_sPending.clear();
            } else if (!m_sPending.empty()) {
                StorePending();
                AppendToPath(m_sPending);
                m_sPending.clear();
            }
        } else if (IsWhiteSpace(c)) {
            if (!m_sPending.empty() && !m_sContent.empty() && m_sContent.back() != ' ') m_sContent += ' ';
        } else {
            if (m_sPending.empty()) return false;
            m_sContent += c;
        }
        previous = c;
    }
    return true;
}

// Stores the pending element under the current path: a top element becomes the target
// itself; any other is added as Add of the path below the top element joined with the name
// would add it.
void XmlReader::StorePending() {
    const std::string value(TrimSpaces(UnescapeXml(m_sContent)));
    if (m_Path.empty()) {
        m_Target.m_sKey = m_sPending;
        m_Target.m_sValue = value;
        return;
    }
    CTreeNode* parent = PathNode();
    std::string_view name = m_sPending;
    // A name holding backslashes reaches further down, as a path does.
    for (size_t cut = name.find(kPathSeparator); cut != std::string_view::npos; cut = name.find(kPathSeparator)) {
        parent = FindChild(parent, name.substr(0, cut));
        if (!parent) RaiseMissingParent();
        name.remove_prefix(cut + 1);
    }
    const std::shared_ptr<CTreeNode> child = parent->AddChild(name, value);
    m_FirstChild.try_emplace(ChildKey{parent, std::string(name)}, child.get());
}

void XmlReader::AppendToPath(std::string_view Name) {
    ForEachKey(Name, [this](std::string_view key) {
        m_Path.emplace_back(key);
        return true;
    });
}

// The path becomes the text before its last backslash, or empty when it has none.
void XmlReader::DropLastKey() {
    if (m_Path.size() <= 1) {
        m_Path.clear();
    } else {
        m_Path.pop_back();
        if (m_Path.size() == 1 && m_Path.front().empty()) m_Path.clear();
    }
    if (m_PathNodes.size() > m_Path.size()) m_PathNodes.resize(m_Path.size());
}

CTreeNode* XmlReader::PathNode() {
    if (m_PathNodes.empty()) m_PathNodes.push_back(&m_Target);
    while (m_PathNodes.size() < m_Path.size()) {
        CTreeNode* node = FindChild(m_PathNodes.back(), m_Path[m_PathNodes.size()]);
        if (!node) RaiseMissingParent();
        m_PathNodes.push_back(node);
    }
    return m_PathNodes.back();
}

CTreeNode* XmlReader::FindChild(CTreeNode* Parent, std::string_view Key) {
    const auto found = m_FirstChild.find(ChildKey{Parent, std::string(Key)});
    return found == m_FirstChild.end() ? nullptr : found->second;
}

}  // namespace scrivory::detail
