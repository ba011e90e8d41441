#include "scrivory/CTreeNode.h"

#include <vector>

#include "KeyPath.h"
#include "TreeErrors.h"
#include "scrivory/RaisedError.h"

namespace scrivory {

namespace detail {

void RaiseMissingParent() { throw RaisedError(ERR_LIBRARY, "CTreeNode", "The parent node of the key does not exist."); }

void RaiseMissingKey() { throw RaisedError(ERR_LIBRARY, "CTreeNode", "The key does not exist."); }

void RaiseBadReference() { throw RaisedError(ERR_LIBRARY, "CTreeNode", "Invalid character reference."); }

}  // namespace detail

CTreeNode::CTreeNode() = default;

// A subtree hangs off a node through two chains, the child list and the next siblings, and
// either may be hundreds of thousands of links long. Letting each shared_ptr release the
// next would recurse once per link, so the links are unhooked into a work list instead and
// released one at a time. A node that someone else still holds keeps its links.
CTreeNode::~CTreeNode()
{
    std::vector<std::shared_ptr<CTreeNode>> work;
    auto unhook = [&work](CTreeNode& node) {
        if (node.m_Next)
            work.push_back(std::move(node.m_Next));
        if (node.m_ChildList)
            work.push_back(std::move(node.m_ChildList));
        if (node.m_First)
            work.push_back(std::move(node.m_First));
        if (node.m_Last)
            work.push_back(std::move(node.m_Last));
    };
    unhook(*this);
    while (!work.empty()) {
        std::shared_ptr<CTreeNode> node = std::move(work.back());
        work.pop_back();
        if (node.use_count() == 1)
            unhook(*node);
    }
}

std::shared_ptr<CTreeNode> CTreeNode::Nodes() const { return m_ChildList ? m_ChildList->m_First : nullptr; }

CTreeNode* CTreeNode::ChildList()
{
    if (!m_ChildList)
        m_ChildList = std::make_shared<CTreeNode>();
    return m_ChildList.get();
}

CTreeNode* CTreeNode::FindChild(std::string_view Key) const
{
    if (!m_ChildList)
        return nullptr;
    for (CTreeNode* child = m_ChildList->m_First.get(); child; child = child->m_Next.get())
        if (child->m_sKey == Key)
            return child;
    return nullptr;
}

// Resolving key by key from the left gives what resolving the parent path and then the last
// key gives, without recursing once per key.
CTreeNode* CTreeNode::Resolve(std::string_view Path) const
{
    const CTreeNode* node = this;
    detail::ForEachKey(Path, [&node](std::string_view key) {
        node = node->FindChild(key);
        return node != nullptr;
    });
    return const_cast<CTreeNode*>(node);
}

std::shared_ptr<CTreeNode> CTreeNode::Item(const std::string& Key) const
{
    CTreeNode* node = Resolve(Key);
    return node ? node->shared_from_this() : nullptr;
}

std::shared_ptr<CTreeNode> CTreeNode::Add(const std::string& Key, const std::string& Value)
{
    std::string parentPath, lastKey;
    if (!detail::SplitPath(Key, parentPath, lastKey))
        return AddChild(Key, Value);
    CTreeNode* parent = Resolve(parentPath);
    if (!parent)
        detail::RaiseMissingParent();
    return parent->AddChild(lastKey, Value);
}

std::shared_ptr<CTreeNode> CTreeNode::AddChild(std::string_view Key, const std::string& Value)
{
    auto node = std::make_shared<CTreeNode>();
    node->m_sKey.assign(Key);
    node->m_sValue = Value;
    node->m_Parent = weak_from_this();
    CTreeNode* list = ChildList();
    if (m_lCount == 0) {
        list->m_First = node;
        list->m_Last = node;
    } else {
        list->m_Last->m_Next = node;
        node->m_Prev = list->m_Last;
        list->m_Last = node;
    }
    ++m_lCount;
    return node;
}

bool CTreeNode::Remove(const std::string& Key)
{
    std::string parentPath, lastKey;
    if (!detail::SplitPath(Key, parentPath, lastKey))
        return RemoveChild(Key);
    CTreeNode* parent = Resolve(parentPath);
    if (!parent)
        detail::RaiseMissingParent();
    return parent->RemoveChild(lastKey);
}

bool CTreeNode::RemoveChild(std::string_view Key)
{
    if (m_lCount == 0)
        return false;
    CTreeNode* found = FindChild(Key);
    if (!found)
        return false;
    // Held until the end: the list may be its only owner.
    const std::shared_ptr<CTreeNode> node = found->shared_from_this();
    CTreeNode* list = m_ChildList.get();
    const std::shared_ptr<CTreeNode> previous = node->m_Prev.lock();
    const std::shared_ptr<CTreeNode>& next = node->m_Next;
    if (!previous && !next) {
        list->m_First.reset();
        list->m_Last.reset();
    } else if (!previous) {
        list->m_First = next;
        next->m_Prev.reset();
    } else if (!next) {
        previous->m_Next.reset();
        list->m_Last = previous;
    } else {
        previous->m_Next = next;
        next->m_Prev = previous;
    }
    --m_lCount;
    return true;
}

void CTreeNode::Clear()
{
    m_ChildList = std::make_shared<CTreeNode>();
    m_lCount = 0;
}

}  // namespace scrivory
