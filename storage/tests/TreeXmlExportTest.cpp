/*
 * Pins down the exact bytes that a tree export writes, from line ends and indentation to escaping.
 * Most cases build a small CTree, export it into the fixture's temporary folder and compare the
 * raw file with a literal, so a change of a single space shows up. The remaining cases cover what
 * happens around the output: unknown keys, paths that cannot be opened, files that already exist,
 * and the tree itself staying as it was.
 */
#include <sys/stat.h>

#include "TestSupport.h"
#include "scrivory/CFile.h"
#include "scrivory/CTree.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

using test_support::ReadBytes;

// The declaration and the empty line after it, both ended by CR LF; exports of a single node start
// with it too.
constexpr const char* kHead = "<?xml version=\"1.0\" ?>\r\n\r\n";

class TreeXmlExportTest : public test_support::TempFolder {
protected:
    // The file that exporting Tree (or the node Key names) writes.
    std::string Exported(CTree& Tree, const std::string& Key = "")
    {
        // The counter gives each export within a test its own file, so a later result cannot be
        // mistaken for an earlier one.
        const std::string path = PathOf("export" + std::to_string(m_iFiles++) + ".xml");
        // An ASSERT macro needs a function returning void, so a failed export is recorded here and
        // the bytes are still returned for the comparison.
        EXPECT_TRUE(Tree.ExportXML(path, Key));
        return ReadBytes(path);
    }

private:
    int m_iFiles = 0;
};

TEST_F(TreeXmlExportTest, TreeWithOnlyItsRootIsTheDeclarationAnEmptyLineAndOneElement)
{
    CTree tree;
    EXPECT_EQ(Exported(tree), std::string(kHead) + "<Root></Root>\r\n");
}

// The tree the settings file is written from, in the order the program adds its keys.
TEST_F(TreeXmlExportTest, SettingsTreeIsWrittenAsFourteenLines)
{
    CTree tree;
    tree.Add("Settings");
    // The byte E9 is 233 in decimal, which is why the file shows &#233;. The space after it also
    // ends the hex escape in this literal.
    tree.Add("Settings\\LastOpen", "/home/anne/caf\xE9 & <b>.functions");
    tree.Add("Settings\\Plot");
    tree.Add("Settings\\Plot\\LineColour", "16777215");
    tree.Add("Settings\\Plot\\BackColour", "0");
    tree.Add("Settings\\Parser");
    tree.Add("Settings\\Parser\\Notation", "Infix");
    // Indentation grows by four spaces per level: Settings has 4, Plot 8 and LineColour 12. A node
    // without children keeps its tags and value on one line.
    const std::string expected = "<?xml version=\"1.0\" ?>\r\n"
                                 "\r\n"
                                 "<Root>\r\n"
                                 "    <Settings>\r\n"
                                 "        <LastOpen>/home/anne/caf&#233; &amp; &#60;b&#62;.functions</LastOpen>\r\n"
                                 "        <Plot>\r\n"
                                 "            <LineColour>16777215</LineColour>\r\n"
                                 "            <BackColour>0</BackColour>\r\n"
                                 "        </Plot>\r\n"
                                 "        <Parser>\r\n"
                                 "            <Notation>Infix</Notation>\r\n"
                                 "        </Parser>\r\n"
                                 "    </Settings>\r\n"
                                 "</Root>\r\n";
    EXPECT_EQ(Exported(tree), expected);
}

TEST_F(TreeXmlExportTest, ValueOfANodeWithChildrenHasItsOwnLineBeforeTheChildren)
{
    CTree tree;
    tree.Add("a", "top value");
    tree.Add("a\\b", "x");
    // With neither value nor children, c still gets a start and an end tag, not the short
    // empty-element form.
    tree.Add("a\\c");
    EXPECT_EQ(Exported(tree), std::string(kHead) + "<Root>\r\n"
                                                   "    <a>\r\n"
                                                   "        top value\r\n"
                                                   "        <b>x</b>\r\n"
                                                   "        <c></c>\r\n"
                                                   "    </a>\r\n"
                                                   "</Root>\r\n");
}

TEST_F(TreeXmlExportTest, ValuesAreEscapedAndKeysWrittenAsTheyAre)
{
    CTree tree;
    // The same characters are treated differently by position: "&" and "<" stay raw in the key,
    // but become &amp; and &#60; in the value. Byte 80, quotation marks and the tab pass through
    // unchanged.
    tree.Add("k&<", "& < \xE9 \x80 \"q\"\t>");
    EXPECT_EQ(Exported(tree), std::string(kHead) + "<Root>\r\n"
                                                   "    <k&<>&amp; &#60; &#233; \x80 \"q\"\t&#62;</k&<>\r\n"
                                                   "</Root>\r\n");
}

TEST_F(TreeXmlExportTest, KeyExportsOnlyTheNodeItNames)
{
    CTree tree;
    tree.Add("Settings");
    tree.Add("Settings\\Plot", "p");
    tree.Add("Settings\\Plot\\LineColour", "1");
    tree.Add("Settings\\Parser");
    // The named node becomes the top element without indentation. Its ancestors and its sibling
    // Parser are absent, while its own value and child are kept.
    EXPECT_EQ(Exported(tree, "Settings\\Plot"), std::string(kHead) + "<Plot>\r\n"
                                                                     "    p\r\n"
                                                                     "    <LineColour>1</LineColour>\r\n"
                                                                     "</Plot>\r\n");
    // A node exported on its own leaves its siblings out as well.
    const std::string path = PathOf("node.xml");
    EXPECT_TRUE(tree.Item("Settings\\Plot\\LineColour")->ExportXML(path));
    EXPECT_EQ(ReadBytes(path), std::string(kHead) + "<LineColour>1</LineColour>\r\n");
}

TEST_F(TreeXmlExportTest, KeyThatNamesNoNodeRaisesAndWritesNothing)
{
    CTree tree;
    tree.Add("a");
    const std::string path = PathOf("none.xml");
    // One key fails at the top level, the other already at its parent. The check after them shows
    // that the error comes before a file is created.
    EXPECT_THROW(tree.ExportXML(path, "b"), RaisedError);
    EXPECT_THROW(tree.ExportXML(path, "b\\c"), RaisedError);
    EXPECT_FALSE(CFile::Exists(path));
}

TEST_F(TreeXmlExportTest, FileThatCannotBeOpenedGivesFalse)
{
    CTree tree;
    // A file that cannot be opened is reported by the return value, unlike an unknown key, which
    // raises. The second path is an existing directory.
    EXPECT_FALSE(tree.ExportXML(PathOf("missing folder") + "/settings.conf"));
    EXPECT_FALSE(tree.ExportXML(Folder()));
    EXPECT_FALSE(CFile::Exists(PathOf("missing folder") + "/settings.conf"));
}

TEST_F(TreeXmlExportTest, ExportReplacesALongerFileCompletely)
{
    const std::string path = PathOf("settings.conf");
    // The new content is 41 bytes long, so without truncation 4959 of these x's would remain
    // behind it.
    test_support::WriteBytes(path, std::string(5000, 'x'));
    CTree tree;
    ASSERT_TRUE(tree.ExportXML(path));
    EXPECT_EQ(ReadBytes(path), std::string(kHead) + "<Root></Root>\r\n");
}

TEST_F(TreeXmlExportTest, ExportLeavesTheTreeUnchanged)
{
    CTree tree;
    tree.Add("a", "1");
    tree.Add("a\\b", "2");
    // Nodes() gives the first top-level node and its parent is the root, so the dump covers the
    // whole tree. This needs at least one node in the tree.
    const std::string before = test_support::Dump(*tree.Nodes()->Parent());
    Exported(tree);
    EXPECT_EQ(test_support::Dump(*tree.Nodes()->Parent()), before);
}

}  // namespace
}  // namespace scrivory
