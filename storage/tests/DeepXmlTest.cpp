// A document of 10,000 nested elements read, written back and destroyed on a thread with a
// 256 KiB stack: what was read is whole, is written out whole in pieces, and the tree goes on
// the same small stack.

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "DeepInputSupport.h"
#include "TestSupport.h"
#include "scrivory/CTree.h"

namespace scrivory {
namespace {

using test_support::RunOnSmallStack;

constexpr int kLevels = 10000;
// What "a few times the document's size" means for the peak memory of handling it.
constexpr size_t kFewTimes = 8;

using quorvane_testing::kSanitizedBuild;
using quorvane_testing::PeakResidentBytes;

// "<e0>0<e1>1…</e1></e0>": every element holds its number and the next element.
std::string NestedDocument(int Levels)
{
    std::string text;
    for (int i = 0; i < Levels; ++i)
        text += "<e" + std::to_string(i) + ">" + std::to_string(i);
    for (int i = Levels - 1; i >= 0; --i)
        text += "</e" + std::to_string(i) + ">";
    return text;
}

// Counts the levels below the top element of Tree whose key and value are eN and N, down the
// first children; stops at the first level that differs.
int MatchingLevels(const CTree& Tree)
{
    int level = 1;
    for (auto node = Tree.Nodes(); node; node = node->Nodes(), ++level) {
        if (node->Key() != "e" + std::to_string(level) || node->Value() != std::to_string(level))
            break;
        if (node->Count() != (level + 1 < kLevels ? 1 : 0))
            break;
    }
    return level - 1;
}

class DeepXmlRoundTrip : public test_support::TempFolder {};

TEST_F(DeepXmlRoundTrip, DocumentOf10000NestedElementsIsReadWrittenBackAndDestroyed)
{
    // The export indents four blanks a level, so its file grows with the square of the depth
    // (about 600 MB here); it is written in pieces and never held whole.
    const std::string document = NestedDocument(kLevels);
    const std::string path = PathOf("nested.xml");
    const std::string copy = PathOf("copy.xml");
    test_support::WriteBytes(path, document);
    const size_t before = PeakResidentBytes();
    RunOnSmallStack([&] {
        auto tree = std::make_unique<CTree>();
        ASSERT_TRUE(tree->ImportXML(path));
        ASSERT_NE(tree->Nodes(), nullptr);
        EXPECT_EQ(MatchingLevels(*tree), kLevels - 1);
        ASSERT_TRUE(tree->ExportXML(copy));
        tree.reset();
    });
    if (!kSanitizedBuild) {
        const size_t growth = PeakResidentBytes() - before;
        EXPECT_LE(growth, kFewTimes * document.size() + (size_t{8} << 20))
            << "peak memory grew by " << growth << " bytes";
    }

    // The deepest element sits behind 10,000 indentations, and the file closes the outermost.
    std::ifstream in(copy, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    EXPECT_GT(size, std::streamoff{4} * 10000 * 10000 / 2);
    in.seekg(size - 7);
    std::string end(7, '\0');
    in.read(end.data(), 7);
    EXPECT_EQ(end, "</e0>\r\n");
    std::remove(copy.c_str());
}

}  // namespace
}  // namespace scrivory
