/*
 * Checks how a command line is split into elements and joined from arguments, and what a reset of
 * the settings changes. Both work on global state, so the tests that fill the command line text or
 * LastOpen empty them again before they end.
 */
#include "shell/modGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> elements;
};

// Leading blanks are skipped, but a run of blanks after an element closes it and opens the next,
// even if nothing follows: "a " gives "a" and an empty element, "   " gives none.
const SplitCase kSplitCases[] = {
    // quoting
    {"quoted path keeps its inner space", "\"/home/a b/c.functions\"", {"/home/a b/c.functions"}},
    {"quotes inside an element join its parts", "ab\"c d\"e", {"abc de"}},
    {"quoted tab belongs to the element", "\"a\tb\"", {"a\tb"}},
    {"quotes alone give no element", "\"\"", {}},
    {"unquoted blanks and quotes alone give no element", " \"\"\t \"\" ", {}},
    // blanks
    {"runs of blanks separate once", "  a   b", {"a", "b"}},
    {"trailing blank leaves an empty element", "a ", {"a", ""}},
    {"trailing run of blanks leaves one empty element", "a   ", {"a", ""}},
    {"tab separates like a space", "a\tb", {"a", "b"}},
    {"blanks alone give no element", "   ", {}},
    {"one word", "x", {"x"}},
};

TEST(SplitCommandLine, FollowsTheBlankAndQuoteRules)
{
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(SplitCommandLine(c.text), c.elements) << c.name;
}

TEST(SplitCommandLine, OnlyQuotedBlanksMakeAnElement)
{
    // The quoted blank is an ordinary character; the blanks and quotes around it are not.
    EXPECT_EQ(SplitCommandLine("\" \""), (std::vector<std::string>{" "}));
    EXPECT_TRUE(SplitCommandLine(" \"\"  \"\" ").empty());
}

TEST(SplitCommandLine, EmptyTextSplitsTheCommandLine)
{
    SetCommandLineText("\"my file.functions\" extra");
    EXPECT_EQ(SplitCommandLine(), (std::vector<std::string>{"my file.functions", "extra"}));
    // An empty argument means the stored command line, not an empty text.
    EXPECT_EQ(SplitCommandLine(""), (std::vector<std::string>{"my file.functions", "extra"}));
    SetCommandLineText("");
    EXPECT_TRUE(SplitCommandLine().empty());
}

TEST(JoinCommandLine, RoundTripsArgumentsThroughSplitCommandLine)
{
    // The program's name is left out, and so is the empty argument. Only arguments with a space or
    // tab are quoted.
    const char* argv[] = {"quorvane", "/tmp/a b.functions", "plain", "", "tab\there"};
    const std::string text = JoinCommandLine(5, argv);
    EXPECT_EQ(text, "\"/tmp/a b.functions\" plain \"tab\there\"");
    EXPECT_EQ(SplitCommandLine(text), (std::vector<std::string>{"/tmp/a b.functions", "plain", "tab\there"}));
}

TEST(ApplyDefaultSettings, RestoresWhiteOnBlackInfixAndPaintsTheBackground)
{
    // Values other than the defaults, so that each restored one shows.
    LineColour = 0x123456;
    BackColour = 0xABCDEF;
    Notation = NT_Postfix;
    LastOpen = "/tmp/last.functions";
    // The background to paint is the one just set.
    const std::vector<uint32_t> painted{ApplyDefaultSettings().PlotAreaBackground};

    EXPECT_EQ(LineColour, 16777215u);
    EXPECT_EQ(BackColour, 0u);
    EXPECT_EQ(Notation, NT_Infix);
    // The last opened path is no setting and survives the reset.
    EXPECT_EQ(LastOpen, "/tmp/last.functions");
    EXPECT_EQ(painted, (std::vector<uint32_t>{0}));
    LastOpen.clear();
}

TEST(ApplyDefaultSettings, WorksWithoutAPlotArea)
{
    BackColour = 5;
    ApplyDefaultSettings();
    EXPECT_EQ(BackColour, 0u);
}

}  // namespace
}  // namespace quorvane
