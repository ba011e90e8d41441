/*
 * Checks what an XML import makes of a document: the value it returns, the error it raises and the
 * tree it leaves behind. Documents go through a file into the fixture's tree, whose state is then
 * read back as dump text and compared. The tests rely on the tree being emptied once reading
 * starts, and on nodes stored before an error staying in place. Others send trees through export
 * and import, check file permissions in an unprivileged process, and import into a single node
 * instead of a whole tree.
 */
#include <sys/stat.h>

#include "TestSupport.h"
#include "scrivory/CTree.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

using test_support::Dump;
using test_support::WriteBytes;

class TreeXmlImportTest : public test_support::TempFolder {
protected:
    // A tree with content of its own, so that each import shows it empties the tree first.
    TreeXmlImportTest() { m_Tree.Add("old", "content"); }
    // Uses a new file for each document but the same m_Tree, so consecutive cases also show that
    // nothing is left from the one before. A RaisedError passes through to the test.
    bool Import(const std::string& Document)
    {
        const std::string path = PathOf("import" + std::to_string(m_iFiles++) + ".xml");
        WriteBytes(path, Document);
        return m_Tree.ImportXML(path);
    }
    std::string Tree() const { return Dump(*Root()); }
    // The tree gives no access to its root; a child added and removed again leads to it.
    std::shared_ptr<CTreeNode> Root() const
    {
        // The shared pointer keeps the root at hand after the probe is gone. The control character
        // keeps the probe's key apart from the keys these tests use.
        const std::shared_ptr<CTreeNode> root = m_Tree.Add("\x01probe")->Parent();
        m_Tree.Remove("\x01probe");
        return root;
    }

    // Mutable because Root() is const for its callers, yet briefly adds and removes a node.
    mutable CTree m_Tree;

private:
    int m_iFiles = 0;
};

// One document with its expected return value and tree. Both are checked, since a document can be
// rejected and still leave nodes behind.
struct ImportCase {
    const char* Name;
    std::string Document;
    bool Result;
    const char* TreeAfter;  // the root and its subtree, one line per node, one space per level
};

TEST_F(TreeXmlImportTest, DocumentsGiveTheResultAndTreeOfTheReadingRules)
{
    // A node is stored when the next tag begins, which explains several results. In
    // "<Root><a>1</a><b>2" no tag follows the 2, so b is missing although the import succeeds.
    // Children are placed by the path of their parent: with two nodes named s, the path finds the
    // first, so c from the second s ends up below the first. The name a\b works the same way and
    // lands below the existing a.
    const ImportCase cases[] = {
        // layout and white space
        {"white space runs collapse, ends are trimmed", "<Root>\r\n  <a>  one \r\n\t two  </a></Root>", true,
         "Root=\n a=one two\n"},
        {"value of a node with children", "<Root><a>\r\n        top\r\n        <b>x</b>\r\n    </a></Root>", true,
         "Root=\n a=top\n  b=x\n"},
        {"space before the end of a start tag", "<Root ><a >v</a ></Root>", true, "Root=\n a=v\n"},
        {"empty document", "", true, "Root=\n"},
        // skipped constructs
        {"comment between tags", "<Root><!-- note --><a>1</a><!----></Root>", true, "Root=\n a=1\n"},
        {"comment holding dashes and tags", "<Root><!-- a - b -- <x> ---><a>1</a></Root>", true, "Root=\n a=1\n"},
        {"declaration and document type", "<?xml version=\"1.0\" ?>\r\n<!DOCTYPE Root>\r\n<Root><a>1</a></Root>", true,
         "Root=\n a=1\n"},
        {"attributes in quotation marks", "<Root version=\"2\"><a x=\"1\" y=\"a > b\">v</a></Root>", true,
         "Root=\n a=v\n"},
        // what is stored where
        {"top element renames the root", "<Settings><a>1</a></Settings>", true, "Settings=\n a=1\n"},
        {"file cut inside an element", "<Root><a>1</a><b>2", true, "Root=\n a=1\n"},
        {"text after an end tag is dropped", "<Root><a>1</a>stray<b>2</b></Root>", true, "Root=\n a=1\n b=2\n"},
        {"end tag names are not compared", "<Root><a>1</b><c>2</c></Root>", true, "Root=\n a=1\n c=2\n"},
        {"children of a second sibling with the same name go below the first", "<Root><s>1</s><s>2<c>x</c></s></Root>",
         true, "Root=\n s=1\n  c=x\n s=2\n"},
        {"references in values", "<Root><a>&#65;&amp;&#233;&amp;#60;</a></Root>", true, "Root=\n a=A&\xE9&#60;\n"},
        {"spaces made by references are trimmed too", "<Root><a>&#32;x&#32;</a></Root>", true, "Root=\n a=x\n"},
        {"a name with a backslash reaches down like a path", "<Root><a>1</a><a\\b>2</a\\b></Root>", true,
         "Root=\n a=1\n  b=2\n"},
        {"a second top element renames the root again", "<A>1</A><B>2<c>3</c></B>", true, "B=2\n c=3\n"},
        {"empty-element tag with a space before the slash is stored in place",
         "<Root><Plot><a />\r\n<b x=\"1\" />tail<c>3</c></Plot><d>4</d></Root>", true,
         "Root=\n Plot=\n  a=\n  b=\n  c=3\n d=4\n"},
        // format errors: false, with what was stored before the error
        {"text after a comment inside an element", "<Root><a><!-- c -->text</a></Root>", false, "Root=\n a=\n"},
        {"slash directly after a start tag's name", "<Root><a/><b>1</b></Root>", false, "Root=\n"},
        {"slash before the end of an end tag", "<Root><a>1</a/></Root>", false, "Root=\n a=1\n"},
        {"byte order mark", "\xEF\xBB\xBF<Root><a>1</a></Root>", false, "Root=\n"},
        {"text before the first tag", "x<Root></Root>", false, "Root=\n"},
        {"quotation mark right after a name", "<Root><a\"x\">1</a></Root>", false, "Root=\n"},
        {"exclamation mark inside a name", "<Root><a!>1</a></Root>", false, "Root=\n"},
        {"end tag closed by a slash", "<Root><a></></Root>", false, "Root=\n a=\n"},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Import(c.Document), c.Result);
        // Compared after failures too. The byte order mark case leaves a bare "Root=", so the old
        // content is gone even though nothing was read into the tree.
        EXPECT_EQ(Tree(), std::string(c.TreeAfter));
    }
}

TEST_F(TreeXmlImportTest, ExportedTreesReadBackEqual)
{
    // Drops the fixture's "old" node, so the comparison covers just the nodes added here.
    m_Tree.Clear();
    m_Tree.Add("Settings");
    m_Tree.Add("Settings\\LastOpen", "/home/anne/r\xE9sum\xE9 & <b> \x80.functions");
    m_Tree.Add("Settings\\Plot", "value before the children");
    m_Tree.Add("Settings\\Plot\\LineColour", "16777215");
    m_Tree.Add("Settings\\Plot\\BackColour", "0");
    m_Tree.Add("Settings\\Parser");
    m_Tree.Add("Settings\\Parser\\Notation", "Postfix");
    // The export writes this as "&amp;#65;" and the import resolves it in a single pass back to
    // "&#65;". A second pass would turn it into "A".
    m_Tree.Add("Settings\\Reference", "&#65; stays as typed");
    m_Tree.Add("Settings\\Every byte");
    const std::string before = Tree();
    const std::string path = PathOf("settings.conf");
    ASSERT_TRUE(m_Tree.ExportXML(path));
    // Reading into the same tree is a valid comparison because the import empties it first; a
    // failure to do so would leave duplicate or stale nodes in the dump.
    ASSERT_TRUE(m_Tree.ImportXML(path));
    // "Every byte" has a space in its key, so the reader takes the key up to the space.
    std::string expected = before;
    // The 11 characters of "Every byte=" give way to "Every=". The rest of the name is passed over
    // like an attribute.
    expected.replace(expected.find("Every byte="), 11, "Every=");
    EXPECT_EQ(Tree(), expected);
    EXPECT_EQ(m_Tree.Item("Settings\\LastOpen")->Value(), "/home/anne/r\xE9sum\xE9 & <b> \x80.functions");
}

TEST_F(TreeXmlImportTest, LineEndsAndRunsInsideAValueReadBackAsOneSpace)
{
    m_Tree.Clear();
    // Exact round trips do not hold for white space: CR LF, the double space and the tab each come
    // back as one space.
    m_Tree.Add("a", "first\r\nsecond  third\tfourth");
    const std::string path = PathOf("values.xml");
    ASSERT_TRUE(m_Tree.ExportXML(path));
    ASSERT_TRUE(m_Tree.ImportXML(path));
    EXPECT_EQ(m_Tree.Item("a")->Value(), "first second third fourth");
}

TEST_F(TreeXmlImportTest, FileThatCannotBeOpenedGivesFalseAndLeavesTheTree)
{
    // Includes the fixture's "old" node. A file that cannot be opened must leave it alone, whereas
    // a malformed document would already have removed it.
    const std::string before = Tree();
    EXPECT_FALSE(m_Tree.ImportXML(PathOf("missing.xml")));
    EXPECT_FALSE(m_Tree.ImportXML(Folder()));
    EXPECT_EQ(Tree(), before);

    // Mode 0000 does not stop root from reading, so the check has to run without root's privileges
    // to mean anything.
    const std::string locked = PathOf("locked.xml");
    WriteBytes(locked, "<Root><a>1</a></Root>");
    ASSERT_EQ(::chmod(locked.c_str(), 0000), 0);
    EXPECT_EQ(test_support::RunUnprivileged([&]() -> std::string {
                  // The body builds its own tree and reports by text, because it may run in a
                  // child process whose memory the test cannot see. A non-empty text fails the
                  // comparison and is printed.
                  CTree tree;
                  tree.Add("kept");
                  if (tree.ImportXML(locked))
                      return "a file without access was read";
                  return tree.Item("kept") ? "" : "the tree changed";
              }),
              "");
}

TEST_F(TreeXmlImportTest, ReadOnlyFileCanBeImported)
{
    const std::string path = PathOf("readonly.xml");
    WriteBytes(path, "<Root><a>1</a></Root>");
    // Mode 0444 grants reading alone, so an import that opened the file for writing as well would
    // fail here.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(test_support::RunUnprivileged([&]() -> std::string {
                  CTree tree;
                  if (!tree.ImportXML(path))
                      return "import failed";
                  return tree.Item("a") && tree.Item("a")->Value() == "1" ? "" : "wrong tree";
              }),
              "");
}

TEST_F(TreeXmlImportTest, BadReferenceAndMissingParentRaiseWithWhatWasStoredBefore)
{
    struct Case {
        const char* Name;
        std::string Document;
        const char* TreeAfter;
    };
    // The first three documents fail at the node being stored, and earlier siblings such as a=1
    // remain. In the last one the root accepts the name x\y, and the error comes when z is to be
    // placed below it.
    const Case cases[] = {
        {"reference above 255", "<Root><a>1</a><b>&#999;</b></Root>", "Root=\n a=1\n"},
        {"reference without digits", "<Root><b>&#;</b></Root>", "Root=\n"},
        {"name below a missing node", "<Root><a\\b>1</a\\b></Root>", "Root=\n"},
        {"top element named with a backslash", "<x\\y><z>1</z></x\\y>", "x\\y=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Import(c.Document);
            // Reached when Import returns normally, whether with true or false, so a mere false
            // does not pass for the expected error.
            ADD_FAILURE() << "no error raised";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), ERR_LIBRARY);
        }
        EXPECT_EQ(Tree(), std::string(c.TreeAfter));
    }
}

TEST_F(TreeXmlImportTest, NodeImportsIntoItselfAndKeepsItsPlace)
{
    m_Tree.Clear();
    // The pointer to the node is kept and used for the import, so the test also shows that the
    // node object itself is reused.
    const auto target = m_Tree.Add("target", "old");
    m_Tree.Add("target\\old child");
    m_Tree.Add("after");
    const std::string path = PathOf("node.xml");
    WriteBytes(path, "<renamed>new<c>1</c></renamed>");
    ASSERT_TRUE(target->ImportXML(path));
    // The top element replaces the node's key and value, and its children replace "old child". The
    // sibling "after" is untouched and still comes second.
    EXPECT_EQ(Tree(), "Root=\n renamed=new\n  c=1\n after=\n");
}

}  // namespace
}  // namespace scrivory
