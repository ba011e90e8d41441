#pragma once

// Rebuilds a key tree from the text of its XML form.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scrivory {
class CTreeNode;
}

namespace scrivory::detail {

class XmlReader {
public:
    // Target must have been emptied; elements are added below it and its key and value are
    // taken from the top element.
    explicit XmlReader(CTreeNode& Target);

    // Scans Text character by character. False when a format error stops the reading (the
    // elements stored until then stay); true at the end of the text. Raises a RaisedError for
    // a bad character reference and for an element whose parent node is missing.
    bool Read(std::string_view Text);

private:
    void StorePending();
    void AppendToPath(std::string_view Name);
    void DropLastKey();
    // The node the current path names below the target (the path's first key is the target).
    CTreeNode* PathNode();
    CTreeNode* FindChild(CTreeNode* Parent, std::string_view Key);

    struct ChildKey {
        const CTreeNode* Parent;
        std::string Key;
        bool operator==(const ChildKey&) const = default;
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& Entry) const noexcept
        {
            return std::hash<std::string>()(Entry.Key) ^ (std::hash<const void*>()(Entry.Parent) * 31);
        }
    };

    CTreeNode& m_Target;
    // The keys of the path from the top element down to the element being read.
    std::vector<std::string> m_Path;
    // m_PathNodes[j] is the node that m_Path[0..j] names: m_PathNodes[0] is the target. It
    // is filled lazily and cut when the path shrinks. Nodes are only ever appended during a
    // read, so the first child with a key, once found, stays the first.
    std::vector<CTreeNode*> m_PathNodes;
    // The first child with each key, for every node the read has given children.
    std::unordered_map<ChildKey, CTreeNode*, ChildKeyHash> m_FirstChild;
    // The element whose start tag was read last and that is not stored yet, and its text.
    std::string m_sPending;
    std::string m_sContent;
};

}  // namespace scrivory::detail
