/*
 * Checks the two helpers that take backslash-separated key paths apart: one cuts off the last key,
 * the other visits the keys in order.
 */
#include "KeyPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrivory::detail {
namespace {

TEST(SplitPathTest, CutsAtTheLastBackslash)
{
    struct Case {
        const char* Path;
        bool Split;
        const char* Parent;
        const char* Last;
    };
    // Only the last backslash cuts, so "a\\\\b" keeps one in its parent, "a\\". A leading or
    // trailing backslash gives an empty part but still counts as a split.
    const Case cases[] = {
        {"Settings", false, "", "Settings"},
        {"Settings\\Plot", true, "Settings", "Plot"},
        {"Settings\\Plot\\LineColour", true, "Settings\\Plot", "LineColour"},
        {"\\Settings", true, "", "Settings"},
        {"Settings\\", true, "Settings", ""},
        {"a\\\\b", true, "a\\", "b"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // The filler shows that both outputs are overwritten, even when nothing is split.
        std::string parent = "junk", last = "junk";
        EXPECT_EQ(SplitPath(c.Path, parent, last), c.Split);
        EXPECT_EQ(parent, c.Parent);
        EXPECT_EQ(last, c.Last);
    }
}

TEST(ForEachKeyTest, VisitsTheKeysFromTheFirst)
{
    std::vector<std::string> keys;
    EXPECT_TRUE(ForEachKey("a\\\\b\\", [&](std::string_view key) {
        keys.emplace_back(key);
        return true;
    }));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "", "b", ""}));
    keys.clear();
    // Returning false at "y" ends the walk before "z" and becomes the result.
    EXPECT_FALSE(ForEachKey("x\\y\\z", [&](std::string_view key) {
        keys.emplace_back(key);
        return key != "y";
    }));
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace scrivory::detail
