#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "calcwright/CVariables.h"

namespace calcwright {
namespace {

void ExpectMissing(const std::function<void()>& call)
{
    test_support::ExpectRaised(call, ERR_LIBRARY, "CVariables", "No variable of that name exists.");
}

TEST(CVariables, AddWithoutValueGivesZero)
{
    CVariables variables;
    variables.Add("x");
    EXPECT_EQ(variables.Value("x"), 0);
}

TEST(CVariables, NamesMatchWithoutRegardToCase)
{
    CVariables variables;
    variables.Add("x");
    variables.SetValue("X", 2.5);
    EXPECT_EQ(variables.Value("x"), 2.5);
    // Windows-1252 letters fold too: a-diaeresis finds A-diaeresis.
    variables.Add("\xE4", 1);
    EXPECT_EQ(variables.Value("\xC4"), 1);
    variables.Add("Name", 3);
    EXPECT_EQ(variables.Value("nAME"), 3);
}

TEST(CVariables, AddingAPresentNameRaisesAndKeepsTheValue)
{
    CVariables variables;
    variables.Add("x", 1);
    test_support::ExpectRaised([&] { variables.Add("X", 5); }, ERR_LIBRARY, "CVariables",
                               "A variable of that name already exists.");
    EXPECT_EQ(variables.Value("x"), 1);
}

TEST(CVariables, WritingAMissingNameRaisesAndCreatesNothing)
{
    CVariables variables;
    ExpectMissing([&] { variables.SetValue("z", 1); });
    ExpectMissing([&] { variables.Value("z"); });
}

TEST(CVariables, RemoveAndClearDeleteVariables)
{
    CVariables variables;
    variables.Add("x", 1);
    variables.Add("y", 2);
    variables.Remove("X");
    ExpectMissing([&] { variables.Value("x"); });
    ExpectMissing([&] { variables.Remove("x"); });
    EXPECT_EQ(variables.Value("y"), 2);
    variables.Add("x", 4);  // a removed name can come back
    EXPECT_EQ(variables.Value("x"), 4);
    variables.Clear();
    ExpectMissing([&] { variables.Value("x"); });
    ExpectMissing([&] { variables.Value("y"); });
    variables.Add("y", 5);
    EXPECT_EQ(variables.Value("y"), 5);
}

// One-character names are found by their character: a reused slot, a copy and a moved-from
// table must each find exactly the variables they hold.
TEST(CVariables, OneCharacterNamesFollowEveryChange)
{
    CVariables variables;
    variables.Add("x", 1);
    variables.Add("y", 2);
    variables.Remove("x");
    variables.Add("q", 3);  // takes the slot x had
    ExpectMissing([&] { variables.SetValue("x", 9); });
    ExpectMissing([&] { variables.SetValue("X", 9); });
    variables.SetValue("Q", 4);
    EXPECT_EQ(variables.Value("q"), 4);

    CVariables copy(variables);
    copy.SetValue("y", 5);
    EXPECT_EQ(copy.Value("Y"), 5);
    EXPECT_EQ(variables.Value("y"), 2);

    CVariables moved(std::move(copy));
    EXPECT_EQ(moved.Value("y"), 5);
    ExpectMissing([&] { copy.SetValue("y", 1); });  // NOLINT(bugprone-use-after-move): it is left empty
    copy = variables;
    EXPECT_EQ(copy.Value("q"), 4);
    variables.Clear();
    ExpectMissing([&] { variables.Value("q"); });
    EXPECT_EQ(copy.Value("Q"), 4);
    // A two-character name is never taken for the one-character one it starts with.
    copy.Add("qq", 6);
    EXPECT_EQ(copy.Value("q"), 4);
    EXPECT_EQ(copy.Value("QQ"), 6);
}

// The values of one-character names are found again after they move: when the table
// grows, and in a table moved or copied into another.
TEST(CVariables, OneCharacterNamesFollowTheirValuesWhenTheyMove)
{
    CVariables variables;
    variables.Add("x", 1);
    for (int i = 0; i < 300; ++i)
        variables.Add("w" + std::to_string(i), i);
    variables.Add("y", 2);
    variables.SetValue("X", 10);
    variables.SetValue("y", 20);
    EXPECT_EQ(variables.Value("x"), 10);
    EXPECT_EQ(variables.Value("Y"), 20);
    EXPECT_EQ(variables.Value("w299"), 299);

    CVariables target;
    target.Add("z", 5);
    target = std::move(variables);
    ExpectMissing([&] { target.Value("z"); });
    target.SetValue("x", 11);
    EXPECT_EQ(target.Value("X"), 11);
    ExpectMissing([&] { variables.SetValue("x", 1); });  // NOLINT(bugprone-use-after-move): it is left empty

    CVariables copy;
    copy = target;
    copy.SetValue("x", 12);
    EXPECT_EQ(copy.Value("x"), 12);
    EXPECT_EQ(target.Value("x"), 11);
}

// Large tables are looked up through an index rather than a scan.
TEST(CVariables, LargeTablesKeepEveryRule)
{
    CVariables variables;
    for (int i = 0; i < 200; ++i)
        variables.Add("v" + std::to_string(i), i);
    for (int i = 0; i < 200; i += 2)
        variables.Remove("V" + std::to_string(i));
    for (int i = 0; i < 200; ++i) {
        const std::string name = "V" + std::to_string(i);
        if (i % 2 == 0) {
            ExpectMissing([&] { variables.Value(name); });
        } else {
            variables.SetValue(name, -i);
            EXPECT_EQ(variables.Value("v" + std::to_string(i)), -i);
        }
    }
    EXPECT_THROW(variables.Add("v1"), RaisedError);
    variables.Add("v0", 7);
    EXPECT_EQ(variables.Value("V0"), 7);
}

}  // namespace
}  // namespace calcwright
