#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scrivory/CTreeNode.h"

namespace scrivory {

// A key tree: a thin owner of one root node with the key "Root". Every member does exactly
// what the same member of the root does (see CTreeNode), so paths begin below the root and
// the top element of an XML file is the root itself; importing a file whose top element has
// another name renames the root.
class CTree {
public:
    CTree();
    CTree(const CTree&) = delete;
    CTree& operator=(const CTree&) = delete;

    int32_t Count() const noexcept { return m_Root->Count(); }
    std::shared_ptr<CTreeNode> Nodes() const { return m_Root->Nodes(); }
    std::shared_ptr<CTreeNode> Add(const std::string& Key, const std::string& Value = "")
    {
        return m_Root->Add(Key, Value);
    }
    bool Remove(const std::string& Key) { return m_Root->Remove(Key); }
    std::shared_ptr<CTreeNode> Item(const std::string& Key) const { return m_Root->Item(Key); }
    void Clear() { m_Root->Clear(); }
    bool ExportXML(const std::string& Path, const std::string& Key = "") { return m_Root->ExportXML(Path, Key); }
    bool ImportXML(const std::string& Path) { return m_Root->ImportXML(Path); }

private:
    std::shared_ptr<CTreeNode> m_Root;
};

}  // namespace scrivory
