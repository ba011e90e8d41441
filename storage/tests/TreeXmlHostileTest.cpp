// The reader against input nobody should write: it must return true or false or raise the
// library's error, and never crash, hang or read past the text.

#include <cstdint>
#include <random>

#include "TestSupport.h"
#include "XmlReader.h"
#include "scrivory/CTree.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

// Folds the return value and the library's exception into one result, so a table can state the
// expected ending of a document.
enum class Outcome { True, False, Raised };

// Lets EXPECT_STREQ print a readable word on a mismatch where the enum alone would give a number.
const char* Name(Outcome Result)
{
    switch (Result) {
    case Outcome::True:
        return "true";
    case Outcome::False:
        return "false";
    case Outcome::Raised:
        return "raised";
    }
    return "?";
}

class TreeXmlHostileTest : public test_support::TempFolder {
protected:
    // Writes Document to a fresh file and imports it. Only RaisedError is turned into a result;
    // another exception type escapes and fails the test.
    Outcome Import(CTree& Tree, const std::string& Document)
    {
        const std::string path = PathOf("hostile" + std::to_string(m_iFiles++) + ".xml");
        test_support::WriteBytes(path, Document);
        try {
            return Tree.ImportXML(path) ? Outcome::True : Outcome::False;
        } catch (const RaisedError&) {
            return Outcome::Raised;
        }
    }

private:
    int m_iFiles = 0;
};

TEST_F(TreeXmlHostileTest, CutAndBrokenDocumentsEndWithAResult)
{
    struct Case {
        const char* Name;
        std::string Document;
        Outcome Expected;
    };
    // Documents that simply stop early count as True, even in the middle of a tag or comment.
    // Position matters for a bad reference: &#999; outside an element is a format error and gives
    // False, but as the value of Root it raises. The document with zero bytes needs an explicit
    // length, since a plain literal would end at the first zero.
    const Case cases[] = {
        {"empty file", "", Outcome::True},
        {"a lone <", "<", Outcome::True},
        {"cut inside a start tag", "<Root><a", Outcome::True},
        {"cut inside an end tag", "<Root><a>1</a", Outcome::True},
        {"cut inside a comment", "<Root><!-- never ends", Outcome::True},
        {"cut at a comment's dashes", "<Root><!-- x -", Outcome::True},
        {"cut at a comment's opening", "<Root><!-", Outcome::True},
        {"cut after <!", "<!", Outcome::True},
        {"cut inside a quoted value", "<Root a=\"never ends", Outcome::True},
        {"cut inside a declaration", "<?xml version=\"1", Outcome::True},
        {"reference out of range outside any element", "&#999;", Outcome::False},
        {"reference out of range in a value", "<Root>&#999;</Root>", Outcome::Raised},
        {"lone &#", "&#", Outcome::False},
        {"&# at the end of a value", "<Root><a>&#", Outcome::True},
        {"&# closing a value", "<Root><a>&#</a></Root>", Outcome::True},
        {"a lone >", ">", Outcome::False},
        {"end tags without start tags", "</a></b></c>", Outcome::True},
        {"more end tags than start tags", "<Root></Root></Root></x>", Outcome::True},
        {"zero bytes in a value", std::string("<Root><a>\0\0</a></Root>", 23), Outcome::True},
        {"quotation mark right after <", "<\"", Outcome::False},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CTree tree;
        EXPECT_STREQ(Name(Import(tree, c.Document)), Name(c.Expected));
    }
}

TEST_F(TreeXmlHostileTest, MegabyteOfStartTagsImportsAsOneDeepChain)
{
    std::string document;
    // Each tag has three bytes, so this is 1048576 / 3 = 349525 tags and a document of 1048575
    // bytes.
    constexpr size_t kTags = (1 << 20) / 3;
    document.reserve(kTags * 3);
    for (size_t i = 0; i < kTags; ++i)
        document += "<a>";
    // The tree is created inside the body, so its destruction also runs on the small stack.
    // Recursion per level in reading or freeing would overflow it.
    test_support::RunOnSmallStack([&] {
        CTree tree;
        EXPECT_STREQ(Name(Import(tree, document)), Name(Outcome::True));
        // Every element but the last is stored at the "<" after its start tag; the first is
        // the root itself.
        size_t depth = 0;
        for (auto node = tree.Nodes(); node; node = node->Nodes())
            ++depth;
        // For "<a><a><a>" the count would be 3 - 2 = 1: the first tag names the root and the last
        // has no "<" after it.
        EXPECT_EQ(depth, kTags - 2);
    });
}

TEST_F(TreeXmlHostileTest, WideDocumentImports)
{
    // Many siblings with different names, each with a child: every child is placed through a
    // lookup among the siblings before it.
    std::string document = "<Root>";
    // A plain scan over the earlier siblings would already cost about 200 million key comparisons
    // at this size, so slow lookups show up in the running time.
    constexpr int kSiblings = 20000;
    for (int i = 0; i < kSiblings; ++i) {
        const std::string name = "s" + std::to_string(i);
        document += "<" + name + "><c>" + std::to_string(i) + "</c></" + name + ">";
    }
    document += "</Root>";
    CTree tree;
    ASSERT_STREQ(Name(Import(tree, document)), Name(Outcome::True));
    // Count covers the top level alone; the c nodes below the siblings are not included.
    EXPECT_EQ(tree.Count(), kSiblings);
    EXPECT_EQ(tree.Item("s19999\\c")->Value(), "19999");
}

// Random byte sequences, weighted towards the characters the reader gives meaning to.
TEST(XmlReaderFuzzTest, RandomDocumentsEndWithTrueFalseOrTheLibrarysError)
{
    const std::string alphabet = "<<<>>>//!!??\"\"==--  &&##;;09\r\n\tab\\";
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> length(0, 120);
    // The alphabet has 35 characters, so pick yields 0 to 42. The 8 values from 35 upwards select
    // an arbitrary byte, roughly one character in five.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) + 7);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // Counts for true, false and raised, in that order.
    int results[3] = {0, 0, 0};
    for (int round = 0; round < 20000; ++round) {
        std::string document;
        for (int n = length(random); n > 0; --n) {
            const int choice = pick(random);
            document += choice < static_cast<int>(alphabet.size()) ? alphabet[static_cast<size_t>(choice)]
                                                                   : static_cast<char>(anyByte(random));
        }
        auto target = std::make_shared<CTreeNode>();
        try {
            // Calls the reader directly on a new node, which saves 20000 files and keeps rounds
            // independent of each other.
            ++results[detail::XmlReader(*target).Read(document) ? 0 : 1];
        } catch (const RaisedError&) {
            ++results[2];
        }
    }
    // Every outcome shows up, so the documents reach deep into the rules.
    EXPECT_GT(results[0], 0);
    EXPECT_GT(results[1], 0);
    EXPECT_GT(results[2], 0);
}

}  // namespace
}  // namespace scrivory
