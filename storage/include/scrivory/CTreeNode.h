#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace scrivory {

namespace detail {
class XmlReader;
}

// A node of the key tree: a key, a text value and an ordered list of children.
//
// Paths
// - A path is one key or several keys joined by backslashes ("Settings\Plot\LineColour"),
//   resolved from the node the call is made on, which is not itself part of the path.
// - Keys are compared byte by byte, case-sensitively; they need not be unique among
//   siblings: lookups find the first child with the key.
// - A path is cut at its last backslash into a parent path and a last key; a trailing
//   backslash therefore names a child with an empty key.
//
// Ownership
// - A node owns its children. Parent and Prev_ do not keep a node alive.
// - A node a caller still holds lives on after it was removed or its parent cleared, with
//   its key, value, children and its own links as they were.
// - Children get a Parent only when this node is owned by a std::shared_ptr (nodes of a
//   CTree and nodes made with std::make_shared always are).
// - No operation recurses per level or per key: deep trees are walked, searched, written,
//   read and destroyed with a bounded stack.
class CTreeNode : public std::enable_shared_from_this<CTreeNode> {
public:
    // A node on its own: empty key and value, no parent, no children.
    CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;
    ~CTreeNode();

    // Number of direct children.
    int32_t Count() const noexcept { return m_lCount; }
    const std::string& Value() const noexcept { return m_sValue; }
    void SetValue(const std::string& Value) { m_sValue = Value; }
    // Set when the node is created; an import may rename the node it reads into.
    const std::string& Key() const noexcept { return m_sKey; }
    // The node this one was added to; nullptr for a root, a node made on its own, or when the
    // parent no longer exists.
    std::shared_ptr<CTreeNode> Parent() const { return m_Parent.lock(); }
    // The next sibling, or nullptr for the last child.
    std::shared_ptr<CTreeNode> Next_() const { return m_Next; }
    // The previous sibling, or nullptr for the first child.
    std::shared_ptr<CTreeNode> Prev_() const { return m_Prev.lock(); }
    // List ends, used only inside the library: nullptr on every node handed out.
    std::shared_ptr<CTreeNode> First() const { return m_First; }
    std::shared_ptr<CTreeNode> Last() const { return m_Last; }
    // The first child, or nullptr; walk the others with Next_.
    std::shared_ptr<CTreeNode> Nodes() const;

    // Appends a node with the last key of Key and Value below the node its parent path names.
    // Raises ERR_LIBRARY, "The parent node of the key does not exist." and adds nothing when
    // the parent path names no node; missing intermediate nodes are not created.
    std::shared_ptr<CTreeNode> Add(const std::string& Key, const std::string& Value = "");
    // Unlinks the first child with the last key of Key below the node its parent path names,
    // with its subtree. False when no child has that key; raises ERR_LIBRARY, "The parent node
    // of the key does not exist." when the parent path names no node.
    bool Remove(const std::string& Key);
    // The node Key names, or nullptr.
    std::shared_ptr<CTreeNode> Item(const std::string& Key) const;
    // Drops every child; the node's own key and value stay.
    void Clear();

    // Writes this node (or the node Key names, which must exist, else ERR_LIBRARY, "The key
    // does not exist.") with its subtree as XML, replacing the file. False when the file
    // cannot be opened; a failure while writing raises the stream's error (CWriteStream.h).
    bool ExportXML(const std::string& Path, const std::string& Key = "");
    // Empties this node and rebuilds it from the XML file; the top element renames this node.
    // False, with the node unchanged, when the file is missing or cannot be opened; false when
    // a format error stops the reading, with the elements stored up to there. Raises
    // ERR_LIBRARY, "Invalid character reference." for a character reference outside 0..255,
    // and ERR_LIBRARY, "The parent node of the key does not exist." for an element whose
    // parent node is missing.
    bool ImportXML(const std::string& Path);

private:
    friend class CTree;
    friend class detail::XmlReader;

    // The node that heads the child list, made on the first Add or Clear.
    CTreeNode* ChildList();
    // The first child whose key is Key, or nullptr.
    CTreeNode* FindChild(std::string_view Key) const;
    // The node Path names, or nullptr.
    CTreeNode* Resolve(std::string_view Path) const;
    // Appends a child with exactly this key (no path splitting).
    std::shared_ptr<CTreeNode> AddChild(std::string_view Key, const std::string& Value);
    bool RemoveChild(std::string_view Key);

    std::string m_sValue;
    std::string m_sKey;
    int32_t m_lCount = 0;
    std::shared_ptr<CTreeNode> m_Next;
    std::weak_ptr<CTreeNode> m_Prev;
    std::shared_ptr<CTreeNode> m_First;
    std::shared_ptr<CTreeNode> m_Last;
    std::weak_ptr<CTreeNode> m_Parent;
    std::shared_ptr<CTreeNode> m_ChildList;
    // Depth of the element being written while ExportXML runs on this node; 0 at rest.
    int32_t m_lExportDepth = 0;
};

}  // namespace scrivory
