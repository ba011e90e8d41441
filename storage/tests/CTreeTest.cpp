/*
 * Exercises a key tree whose members act on a hidden root node with the key "Root". Paths start
 * below that root, so a test reaches it through a first-level node's Parent(). Intermediate keys
 * have to be added before the keys under them, which fixes the order of the Add calls.
 */
#include "scrivory/CTree.h"

#include "TestSupport.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

TEST(CTreeTest, NewTreeIsEmpty)
{
    CTree tree;
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.Nodes(), nullptr);
    EXPECT_EQ(tree.Item("Root"), nullptr);
}

TEST(CTreeTest, PathsBeginBelowTheRoot)
{
    CTree tree;
    const auto settings = tree.Add("Settings");
    const auto plot = tree.Add("Settings\\Plot");
    // Count covers the root's direct children, so "Plot", one level further down, is not included.
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Item("Settings\\Plot"), plot);
    EXPECT_EQ(plot->Parent(), settings);
    const auto root = settings->Parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Key(), "Root");
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(tree.Nodes(), settings);
}

TEST(CTreeTest, MembersActOnTheRoot)
{
    CTree tree;
    tree.Add("a");
    tree.Add("b");
    // Add does not create missing parents: "x" was never added, so "x\\y" raises.
    EXPECT_THROW(tree.Add("x\\y"), RaisedError);
    EXPECT_TRUE(tree.Remove("a"));
    EXPECT_FALSE(tree.Remove("a"));
    EXPECT_EQ(tree.Count(), 1);
    // Held across Clear() so the last line can show that the same root object takes new children.
    const auto root = tree.Item("b")->Parent();
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.Nodes(), nullptr);
    EXPECT_EQ(root->Key(), "Root");
    tree.Add("c");
    EXPECT_EQ(tree.Nodes()->Parent(), root);
}

// The calls the settings file makes, in its order.
TEST(CTreeTest, SettingsKeysCanBeBuiltAndReadBack)
{
    CTree tree;
    tree.Clear();
    tree.Add("Settings");
    tree.Add("Settings\\LastOpen", "/home/user/a.functions");
    tree.Add("Settings\\Plot");
    tree.Add("Settings\\Plot\\LineColour", "16777215");
    tree.Add("Settings\\Plot\\BackColour", "0");
    tree.Add("Settings\\Parser");
    tree.Add("Settings\\Parser\\Notation", "Infix");
    EXPECT_EQ(tree.Item("Settings\\Plot\\BackColour")->Value(), "0");
    EXPECT_EQ(tree.Item("Settings\\Parser\\Notation")->Value(), "Infix");
    EXPECT_EQ(tree.Item("Settings")->Count(), 3);
}

}  // namespace
}  // namespace scrivory
