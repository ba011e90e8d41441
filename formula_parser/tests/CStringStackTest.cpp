/*
 * Checks CStringStack as a last-in-first-out store of texts: order, ownership of the stored text,
 * errors on an empty stack, and storage growth. Its errors carry the class's own name as their
 * source.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "calcwright/CStringStack.h"

namespace calcwright {
namespace {

using test_support::ExpectRaised;

TEST(CStringStack, PopsInReverseOrderOfPushes)
{
    CStringStack stack;
    stack.Push("a");
    stack.Push("b");
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Peek(), "b");
    EXPECT_EQ(stack.Pop(), "b");
    EXPECT_EQ(stack.Pop(), "a");
    EXPECT_EQ(stack.Count(), 0);
}

TEST(CStringStack, StoresACopyOfThePushedText)
{
    CStringStack stack;
    std::string text = "abc";
    stack.Push(text);
    // A stack holding a reference or view would now show Xbc.
    text[0] = 'X';
    EXPECT_EQ(stack.Peek(), "abc");
    std::string popped = stack.Pop();
    EXPECT_EQ(popped, "abc");
}

TEST(CStringStack, EmptyStackRaisesItsOwnErrors)
{
    CStringStack stack;
    ExpectRaised([&] { stack.Pop(); }, ERR_LIBRARY, "CStringStack", "Cannot pop from empty stack.");
    ExpectRaised([&] { stack.Peek(); }, ERR_LIBRARY, "CStringStack", "Cannot peek from empty stack.");
    stack.Push("x");
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    ExpectRaised([&] { stack.Peek(); }, ERR_LIBRARY, "CStringStack", "Cannot peek from empty stack.");
}

TEST(CStringStack, KeepsEveryTextAcrossStorageGrowth)
{
    // 1001 texts fill the new storage and 2002 the enlarged one; the next push after each forces a
    // growth.
    for (int count : {1001, 1002, 2002, 2003, 5000}) {
        CStringStack stack;
        for (int i = 0; i < count; ++i)
            stack.Push(std::to_string(i));
        ASSERT_EQ(stack.Count(), count);
        // The number in each text shows up a lost or misplaced entry.
        for (int i = count - 1; i >= 0; --i)
            ASSERT_EQ(stack.Pop(), std::to_string(i));
    }
}

}  // namespace
}  // namespace calcwright
