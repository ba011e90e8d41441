/*
 * Checks how CTreeNode adds, finds, removes and clears children, named by a single key or by a
 * path with backslashes. Most tests build a small tree below a node held by a shared_ptr, then
 * walk it with ChildKeys or compare the pointers that Add returned with those that Item finds. A
 * path splits into a parent part and a last key: when the parent is missing, Item gives null while
 * Add and Remove raise a RaisedError. Links to the parent and to the previous sibling do not keep
 * a node alive, so a node that is still held can outlive both.
 */
#include "scrivory/CTreeNode.h"

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

// The keys of a node's children, walked forwards with Next_, checked against Prev_, Parent
// and Count on the way.
std::vector<std::string> ChildKeys(const std::shared_ptr<CTreeNode>& Node)
{
    std::vector<std::string> keys;
    // Starts as null, so the first child is required to have no previous sibling.
    std::shared_ptr<CTreeNode> previous;
    for (auto child = Node->Nodes(); child; child = child->Next_()) {
        EXPECT_EQ(child->Prev_(), previous) << "at " << child->Key();
        EXPECT_EQ(child->Parent(), Node) << "at " << child->Key();
        keys.push_back(child->Key());
        previous = child;
    }
    EXPECT_EQ(static_cast<size_t>(Node->Count()), keys.size());
    return keys;
}

using Keys = std::vector<std::string>;

TEST(CTreeNodeTest, NodeMadeOnItsOwnIsEmpty)
{
    auto node = std::make_shared<CTreeNode>();
    EXPECT_EQ(node->Key(), "");
    EXPECT_EQ(node->Value(), "");
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_EQ(node->Nodes(), nullptr);
    EXPECT_EQ(node->Item("anything"), nullptr);
    // An empty key is looked up like any other; it does not mean the node itself.
    EXPECT_EQ(node->Item(""), nullptr);
}

TEST(CTreeNodeTest, AddAppendsInOrderWithLinksBothWays)
{
    auto node = std::make_shared<CTreeNode>();
    const auto a = node->Add("a", "1");
    node->Add("b");
    node->Add("c", "3");
    EXPECT_EQ(ChildKeys(node), (Keys{"a", "b", "c"}));
    EXPECT_EQ(a->Value(), "1");
    EXPECT_EQ(node->Item("b")->Value(), "");
    EXPECT_EQ(node->Item("c")->Next_(), nullptr);
    EXPECT_EQ(a->Prev_(), nullptr);
}

TEST(CTreeNodeTest, AddWithAPathAddsBelowTheNodeItNames)
{
    auto node = std::make_shared<CTreeNode>();
    // Paths do not create what they pass through, so the tree is built from the top down, each
    // parent before its child.
    const auto settings = node->Add("Settings");
    const auto plot = node->Add("Settings\\Plot");
    const auto colour = node->Add("Settings\\Plot\\LineColour", "16777215");
    EXPECT_EQ(node->Item("Settings\\Plot"), plot);
    EXPECT_EQ(plot->Parent(), settings);
    // Only direct children count: the root stays at 1 although three nodes lie below it.
    EXPECT_EQ(node->Count(), 1);
    EXPECT_EQ(settings->Count(), 1);
    EXPECT_EQ(node->Item("Settings\\Plot\\LineColour"), colour);
    EXPECT_EQ(plot->Item("LineColour"), colour);
    // A lookup does not search deeper levels; Plot is found only through its parent's path.
    EXPECT_EQ(node->Item("Plot"), nullptr);
    EXPECT_EQ(node->Item("Settings\\Missing\\LineColour"), nullptr);
}

TEST(CTreeNodeTest, AddBelowAMissingParentRaisesAndAddsNothing)
{
    auto node = std::make_shared<CTreeNode>();
    // Caught by hand because the number and source of the error are checked, not only its type.
    try {
        node->Add("Settings\\Plot");
        FAIL() << "no error raised";
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.Number(), ERR_LIBRARY);
        EXPECT_EQ(error.Source(), "CTreeNode");
    }
    // The missing Settings node must not have been created on the way to the error.
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(node->Nodes(), nullptr);
}

TEST(CTreeNodeTest, DuplicateKeysAreSeparateNodesAndTheFirstIsFound)
{
    auto node = std::make_shared<CTreeNode>();
    const auto first = node->Add("k", "first");
    const auto second = node->Add("k", "second");
    EXPECT_EQ(node->Count(), 2);
    EXPECT_EQ(node->Item("k"), first);
    EXPECT_TRUE(node->Remove("k"));
    EXPECT_EQ(node->Count(), 1);
    EXPECT_EQ(node->Item("k"), second);
    // The second node has moved to the front, so its link to the removed one has to be gone.
    EXPECT_EQ(second->Prev_(), nullptr);
}

TEST(CTreeNodeTest, KeysAreCaseSensitive)
{
    auto node = std::make_shared<CTreeNode>();
    const auto lower = node->Add("key");
    const auto upper = node->Add("KEY");
    EXPECT_EQ(node->Item("key"), lower);
    EXPECT_EQ(node->Item("KEY"), upper);
    EXPECT_EQ(node->Item("Key"), nullptr);
    EXPECT_FALSE(node->Remove("Key"));
}

TEST(CTreeNodeTest, RemoveUnlinksTheChildWhereverItStands)
{
    struct Case {
        const char* Removed;
        Keys Left;
    };
    const Case cases[] = {
        {"a", {"b", "c"}},
        {"b", {"a", "c"}},
        {"c", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Removed);
        auto node = std::make_shared<CTreeNode>();
        for (const char* key : {"a", "b", "c"})
            node->Add(key);
        EXPECT_TRUE(node->Remove(c.Removed));
        EXPECT_EQ(ChildKeys(node), c.Left);
        // Adding after the removal tests the end of the list. Once "c" is removed, the new child
        // has to be linked behind "b" and not behind the removed node.
        node->Add("d");
        Keys withNew = c.Left;
        withNew.push_back("d");
        EXPECT_EQ(ChildKeys(node), withNew);
    }
    // Removing the only child has to reset both ends of the list, or the next Add would link to a
    // node that is no longer in the tree.
    auto only = std::make_shared<CTreeNode>();
    only->Add("x");
    EXPECT_TRUE(only->Remove("x"));
    EXPECT_EQ(only->Count(), 0);
    EXPECT_EQ(only->Nodes(), nullptr);
    only->Add("y");
    EXPECT_EQ(ChildKeys(only), Keys{"y"});
}

TEST(CTreeNodeTest, RemoveOfAMissingKeyReturnsFalse)
{
    auto node = std::make_shared<CTreeNode>();
    EXPECT_FALSE(node->Remove("x"));
    node->Add("a");
    EXPECT_FALSE(node->Remove("b"));
    EXPECT_EQ(node->Count(), 1);
    node->Add("a\\b");
    EXPECT_FALSE(node->Remove("a\\c"));
    // A missing last key gives false, but a missing parent raises an error, so callers of Remove
    // have to expect both outcomes.
    EXPECT_THROW(node->Remove("missing\\b"), RaisedError);
    EXPECT_TRUE(node->Remove("a\\b"));
    EXPECT_EQ(node->Item("a")->Count(), 0);
}

TEST(CTreeNodeTest, RemovedNodeLivesOnWithItsSubtreeAndFields)
{
    auto node = std::make_shared<CTreeNode>();
    node->Add("a");
    const auto b = node->Add("b", "value");
    node->Add("c");
    node->Add("b\\child", "x");
    ASSERT_TRUE(node->Remove("b"));
    EXPECT_EQ(node->Item("b"), nullptr);
    EXPECT_EQ(b->Value(), "value");
    // The removed node keeps its own links as they were, while its former siblings now skip it. A
    // loop can therefore still call Next_ on a child it has just removed.
    EXPECT_EQ(b->Parent(), node);
    EXPECT_EQ(b->Prev_(), node->Item("a"));
    EXPECT_EQ(b->Next_(), node->Item("c"));
    EXPECT_EQ(b->Item("child")->Value(), "x");
    EXPECT_EQ(ChildKeys(node), (Keys{"a", "c"}));
}

TEST(CTreeNodeTest, ClearDropsEveryChildAndKeepsKeyAndValue)
{
    auto node = std::make_shared<CTreeNode>();
    node->SetValue("kept");
    const auto held = node->Add("a");
    node->Add("a\\b");
    node->Add("c");
    node->Clear();
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(node->Nodes(), nullptr);
    EXPECT_EQ(node->Item("a"), nullptr);
    EXPECT_EQ(node->Item("a\\b"), nullptr);
    EXPECT_EQ(node->Value(), "kept");
    // Clear lets go of the children but does not take them apart: a child held elsewhere keeps its
    // own subtree.
    EXPECT_EQ(held->Item("b")->Key(), "b");
    node->Add("new");
    EXPECT_EQ(ChildKeys(node), Keys{"new"});
}

TEST(CTreeNodeTest, FirstAndLastAreNullOnEveryNodeHandedOut)
{
    auto node = std::make_shared<CTreeNode>();
    node->Add("a");
    node->Add("a\\b");
    node->Add("c");
    // The list includes nodes with children, such as the root with two, and First is null there as
    // well, so the children have to be reached through Nodes.
    for (const auto& n : {node, node->Item("a"), node->Item("a\\b"), node->Item("c")}) {
        EXPECT_EQ(n->First(), nullptr) << n->Key();
        EXPECT_EQ(n->Last(), nullptr) << n->Key();
    }
}

TEST(CTreeNodeTest, LeadingBackslashMeansAnEmptyParentKey)
{
    auto node = std::make_shared<CTreeNode>();
    node->Add("a");
    // The path splits into an empty parent key and "a". As no child has an empty key yet, Item
    // finds nothing, and Add and Remove raise an error; the backslash does not stand for the root.
    EXPECT_EQ(node->Item("\\a"), nullptr);
    EXPECT_THROW(node->Add("\\a"), RaisedError);
    EXPECT_THROW(node->Remove("\\a"), RaisedError);
    EXPECT_EQ(node->Count(), 1);

    // Once a child with an empty key exists, the same path is valid and leads below it.
    const auto empty = node->Add("");
    const auto below = node->Add("\\a", "below the empty key");
    EXPECT_EQ(below->Parent(), empty);
    EXPECT_EQ(node->Item("\\a"), below);
    EXPECT_TRUE(node->Remove("\\a"));
}

TEST(CTreeNodeTest, TrailingBackslashNamesAChildWithAnEmptyKey)
{
    auto node = std::make_shared<CTreeNode>();
    node->Add("a");
    EXPECT_EQ(node->Item("a\\"), nullptr);
    // Here the empty part is the last key, so the new node goes below "a" under an empty key and
    // "a" itself remains a separate match.
    const auto empty = node->Add("a\\", "e");
    EXPECT_EQ(empty->Key(), "");
    EXPECT_EQ(node->Item("a\\"), empty);
    EXPECT_EQ(node->Item("a"), empty->Parent());
}

TEST(CTreeNodeTest, ParentAndPrevDoNotKeepNodesAlive)
{
    std::weak_ptr<CTreeNode> parent, first;
    std::shared_ptr<CTreeNode> second;
    {
        // This is the only owner of the root outside the tree. If children owned their parent, the
        // two would keep each other alive and the weak pointers would not expire.
        auto node = std::make_shared<CTreeNode>();
        node->Add("first");
        second = node->Add("second");
        node->Add("second\\grandchild");
        parent = node;
        first = node->Item("first");
    }
    EXPECT_TRUE(parent.expired());
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(second->Parent(), nullptr);
    EXPECT_EQ(second->Prev_(), nullptr);
    // Ownership runs downwards, so the grandchild survives with the node that is still held.
    EXPECT_EQ(second->Item("grandchild")->Parent(), second);
}

TEST(CTreeNodeTest, ChildrenOfANodeNotOwnedBySharedPtrHaveNoParent)
{
    // A node on the stack has no shared owner from which its children could take a parent pointer,
    // so Parent gives null; lookups from the node downwards still work.
    CTreeNode local;
    const auto child = local.Add("child");
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(local.Item("child"), child);
}

}  // namespace
}  // namespace scrivory
