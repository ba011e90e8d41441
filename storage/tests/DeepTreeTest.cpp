// Trees far deeper and wider than any stack frame per level would allow, handled on a thread
// with a 256 KiB stack: every walk, lookup, export, import and destruction must be iterative.

#include <memory>
#include <string>

#include "TestSupport.h"
#include "scrivory/CTree.h"

namespace scrivory {
namespace {

using test_support::RunOnSmallStack;

// A 256 KiB stack has 262,144 bytes, little more than one byte per level at this depth, so one
// stack frame per level cannot fit.
constexpr int kDeep = 200000;

// The path of `Levels` keys "k" joined by backslashes.
std::string ChainPath(int Levels)
{
    std::string path;
    // Each level needs one key character and, except for the first, one backslash: 2 * Levels - 1
    // characters, so this avoids regrowth.
    path.reserve(static_cast<size_t>(Levels) * 2);
    for (int i = 0; i < Levels; ++i) {
        if (i)
            path += '\\';
        path += 'k';
    }
    return path;
}

// Adds a chain of `Levels` nodes "k" below Node, each below the one before; returns the last.
std::shared_ptr<CTreeNode> AddChain(std::shared_ptr<CTreeNode> Node, int Levels)
{
    // Node is a by-value copy that moves down to each new child. The values count from "0" at the
    // first added node, and with Levels 0 the starting node itself is returned.
    for (int i = 0; i < Levels; ++i)
        Node = Node->Add("k", std::to_string(i));
    return Node;
}

TEST(DeepTreeTest, ChainOf200000LevelsIsWalkedLookedUpAndDestroyed)
{
    RunOnSmallStack([] {
        auto tree = std::make_unique<CTree>();
        // The "top" node is level 1, so kDeep - 1 further nodes make a chain of exactly kDeep
        // levels.
        const auto deepest = AddChain(tree->Add("k", "top"), kDeep - 1);

        int depth = 0;
        std::shared_ptr<CTreeNode> node = tree->Nodes();
        // node moves on only when a child exists, so it ends on the last node rather than on null,
        // and depth counts steps, one fewer than the levels.
        for (std::shared_ptr<CTreeNode> below; (below = node->Nodes()); node = below)
            ++depth;
        EXPECT_EQ(depth, kDeep - 1);
        EXPECT_EQ(node, deepest);

        int up = 0;
        for (auto parent = deepest->Parent(); parent; parent = parent->Parent())
            ++up;
        EXPECT_EQ(up, kDeep);  // up to and including the root

        EXPECT_EQ(tree->Item(ChainPath(kDeep)), deepest);
        EXPECT_EQ(tree->Item(ChainPath(kDeep + 1)), nullptr);
        // Level 1 holds "top" and level 2 holds "0", so level n holds n - 2: level 100000 has the
        // value "99998".
        EXPECT_EQ(tree->Item(ChainPath(kDeep / 2))->Value(), std::to_string(kDeep / 2 - 2));
        EXPECT_TRUE(tree->Remove(ChainPath(kDeep)));
        // The removed node is still held and still reports its former parent, which must be the
        // node that receives the replacement.
        EXPECT_EQ(tree->Add(ChainPath(kDeep), "again")->Parent(), deepest->Parent());

        tree.reset();
        // A held node does not keep its ancestors alive. Once the tree is gone its parent reads as
        // null instead of dangling.
        EXPECT_EQ(deepest->Parent(), nullptr);
    });
}

TEST(DeepTreeTest, SiblingListOf200000NodesIsDestroyed)
{
    RunOnSmallStack([] {
        auto node = std::make_shared<CTreeNode>();
        // Equal keys are allowed among siblings: each Add makes a further node, as the count
        // shows. Long sibling lists need their own test because releasing them one inside the
        // other would exhaust the stack just as depth would.
        for (int i = 0; i < kDeep; ++i)
            node->Add("s");
        EXPECT_EQ(node->Count(), kDeep);
        node.reset();
        // Clear() has to release the list iteratively as well, here while the owning node lives
        // on.
        auto cleared = std::make_shared<CTreeNode>();
        for (int i = 0; i < kDeep; ++i)
            cleared->Add("s");
        cleared->Clear();
        EXPECT_EQ(cleared->Count(), 0);
    });
}

TEST(DeepTreeTest, HeldPartsOfADeepTreeSurviveItsDestruction)
{
    RunOnSmallStack([] {
        auto tree = std::make_unique<CTree>();
        // middle lies halfway down the chain. Holding it must preserve the 100,000 levels below it
        // while the nodes above it are destroyed.
        const auto middle = AddChain(tree->Add("k"), kDeep / 2);
        AddChain(middle, kDeep / 2);
        tree.reset();
        int depth = 0;
        for (auto node = middle->Nodes(); node; node = node->Nodes())
            ++depth;
        EXPECT_EQ(depth, kDeep / 2);
    });
}

TEST(DeepTreeTest, RemovedDeepSubtreeIsReleasedWithoutRecursion)
{
    RunOnSmallStack([] {
        CTree tree;
        AddChain(tree.Add("deep"), kDeep);
        // A second first-level node shows that Remove takes out the named subtree and leaves its
        // sibling in place.
        tree.Add("kept");
        EXPECT_TRUE(tree.Remove("deep"));
        EXPECT_EQ(tree.Count(), 1);
        EXPECT_EQ(tree.Nodes()->Key(), "kept");
    });
}

class DeepXmlTest : public test_support::TempFolder {};

TEST_F(DeepXmlTest, TreeOf3000LevelsExportsAndImportsBackEqual)
{
    const std::string path = PathOf("deep.xml");
    RunOnSmallStack([&] {
        CTree tree;
        auto node = tree.Add("level0", "v0");
        node->Parent()->Add("sibling", "s");
        for (int i = 1; i < 3000; ++i) {
            node = node->Add("level" + std::to_string(i), "v" + std::to_string(i));
            // Adds a leaf beside level500, level1000 and so on up to level2500, so the export also
            // has to return from a deep subtree to a following sibling.
            if (i % 500 == 0)
                node->Parent()->Add("leaf" + std::to_string(i), "x");
        }
        ASSERT_TRUE(tree.ExportXML(path));
        // 4 spaces per level on the start and the end line of every element.
        EXPECT_GT(test_support::ReadBytes(path).size(), 36000000u);

        CTree copy;
        ASSERT_TRUE(copy.ImportXML(path));
        // Nodes()->Parent() is the root, so the dumps compare the whole trees, including
        // "sibling".
        EXPECT_EQ(test_support::Dump(*copy.Nodes()->Parent()), test_support::Dump(*tree.Nodes()->Parent()));
        EXPECT_EQ(copy.Item("level0\\level1\\level2")->Value(), "v2");
    });
}

TEST_F(DeepXmlTest, DocumentOf10000NestedElementsImports)
{
    const std::string path = PathOf("nested.xml");
    std::string text;
    constexpr int kLevels = 10000;
    for (int i = 0; i < kLevels; ++i)
        text += "<e" + std::to_string(i) + ">" + std::to_string(i);
    for (int i = kLevels - 1; i >= 0; --i)
        text += "</e" + std::to_string(i) + ">";
    test_support::WriteBytes(path, text);
    RunOnSmallStack([&] {
        CTree tree;
        ASSERT_TRUE(tree.ImportXML(path));
        int depth = 0;
        std::shared_ptr<CTreeNode> node = tree.Nodes();
        ASSERT_NE(node, nullptr);
        // Import turns the document's top element into the root, replacing the key "Root". Nodes()
        // is therefore e1, and 9998 steps lead from there to e9999.
        EXPECT_EQ(node->Parent()->Key(), "e0");
        EXPECT_EQ(node->Parent()->Value(), "0");
        for (; node->Nodes(); node = node->Nodes())
            ++depth;
        EXPECT_EQ(depth, kLevels - 2);
        EXPECT_EQ(node->Key(), "e" + std::to_string(kLevels - 1));
        EXPECT_EQ(node->Value(), std::to_string(kLevels - 1));
    });
}

}  // namespace
}  // namespace scrivory
