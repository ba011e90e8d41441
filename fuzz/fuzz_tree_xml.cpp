// The key tree's XML form: ImportXML of arbitrary bytes, ExportXML of the tree that was read and
// ImportXML of that file again.
//
// The second import must succeed and give the first tree back, node for node, as far as the
// reading rules let a value through: a run of white space inside a value reads back as one
// space and white space at its ends is dropped, so each value is compared in that form. Inputs
// with a backslash in an element name are skipped: the reader takes such a name as a path, and
// one that ends in a backslash (or holds two in a row) makes a child with an empty key, which
// has no XML form. Their trees show it as a key with a backslash (the top element's) or an
// empty key. A third round must then give exactly the second tree: the form is a fixed point.
//
// The first import may fail or raise part-way (its tree is whatever was stored until then);
// the target goes on with that tree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <scrivory/CTree.h>
#include <scrivory/CTreeNode.h>
#include <scrivory/RaisedError.h>

#include "FuzzSupport.h"

namespace {

using namespace scrivory;
using quorvane::fuzz::AsReadBack;
using quorvane::fuzz::Check;

struct Line {
    size_t depth;
    std::string key;
    std::string value;
    bool operator==(const Line&) const = default;
};

// The tree gives no access to its root; a child added and removed again leads to it. No key
// the reader makes holds a space, so the probe's is the only one.
std::shared_ptr<CTreeNode> RootOf(CTree& Tree)
{
    const std::shared_ptr<CTreeNode> root = Tree.Add("fuzz probe")->Parent();
    Tree.Remove("fuzz probe");
    return root;
}

// Every node, depth first, without recursion.
std::vector<Line> Walk(CTree& Tree)
{
    std::vector<Line> lines;
    std::vector<std::pair<std::shared_ptr<CTreeNode>, size_t>> pending{{RootOf(Tree), 0}};
    while (!pending.empty()) {
        auto [node, depth] = std::move(pending.back());
        pending.pop_back();
        lines.push_back({depth, node->Key(), node->Value()});
        std::vector<std::shared_ptr<CTreeNode>> children;
        for (auto child = node->Nodes(); child; child = child->Next_())
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return lines;
}

// Exports Tree to Path and imports that file into a new tree, which must succeed.
std::unique_ptr<CTree> ExportAndImport(CTree& Tree, const std::string& Path)
{
    Check(Tree.ExportXML(Path), "the tree is exported");
    auto again = std::make_unique<CTree>();
    bool read = false;
    try {
        read = again->ImportXML(Path);
    } catch (const RaisedError&) {
    }
    Check(read, "an exported tree imports without error");
    return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string input = quorvane::fuzz::TempPath("input.xml");
    quorvane::fuzz::WriteBytes(input, std::string(reinterpret_cast<const char*>(Data), Size));
    CTree tree;
    try {
        tree.ImportXML(input);
    } catch (const RaisedError&) {
        // A bad character reference or a missing parent: what was stored before stays.
    }

    std::vector<Line> first = Walk(tree);
    for (Line& line : first) {
        if (line.key.empty() || line.key.find('\\') != std::string::npos)
            return 0;
        line.value = AsReadBack(line.value);
    }

    const std::unique_ptr<CTree> second = ExportAndImport(tree, quorvane::fuzz::TempPath("second.xml"));
    const std::vector<Line> secondLines = Walk(*second);
    Check(secondLines == first, "an exported tree reads back as the same tree");

    const std::unique_ptr<CTree> third = ExportAndImport(*second, quorvane::fuzz::TempPath("third.xml"));
    Check(Walk(*third) == secondLines, "a tree read back from its export reads back unchanged");
    third->ExportXML(quorvane::fuzz::TempPath("fourth.xml"));
    Check(quorvane::fuzz::ReadBytes(quorvane::fuzz::TempPath("third.xml")) ==
              quorvane::fuzz::ReadBytes(quorvane::fuzz::TempPath("fourth.xml")),
          "a tree read back from its export exports to the same bytes");
    quorvane::fuzz::EmptyTempFolder();
    return 0;
}
