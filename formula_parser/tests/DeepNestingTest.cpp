#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <functional>
#include <string>

#include "calcwright/CParser.h"

namespace calcwright {
namespace {

// Runs Work on a thread with a small call stack, so that any recursion per bracket or per
// item would overflow it.
void RunWithSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // pthread_create needs a plain function pointer, so the work travels as the argument; the join
    // below keeps the referenced function alive until the thread is done.
    auto trampoline = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Parses Formula as infix and evaluates it, on a thread with a small stack.
struct Outcome {
    // These defaults make a test fail if the thread never starts.
    ParseErrors parsed = PE_StackError;
    double value = 0;
};
Outcome ParseAndExecuteOnSmallStack(const std::string& formula)
{
    Outcome outcome;
    RunWithSmallStack([&] {
        // Created inside the thread, so the parser's destruction runs on the small stack too.
        CParser parser;
        outcome.parsed = parser.ParseInfix(formula);
        outcome.value = parser.Execute();
    });
    return outcome;
}

TEST(DeepNesting, MillionOpenBracketsAroundOne)
{
    // The brackets are never closed, and the parser must accept that.
    const Outcome outcome = ParseAndExecuteOnSmallStack(std::string(1000000, '(') + "1");
    EXPECT_EQ(outcome.parsed, PE_NoError);
    EXPECT_EQ(outcome.value, 1);
}

TEST(DeepNesting, MillionBalancedBracketsWithFunctions)
{
    std::string formula;
    // The innermost ABS turns -2 into 2 and the others keep it, so the result is 2 + 1 = 3.
    for (int i = 0; i < 500000; ++i)
        formula += "ABS(";
    formula += "-2";
    formula += std::string(500000, ')');
    formula += "+1";
    const Outcome outcome = ParseAndExecuteOnSmallStack(formula);
    EXPECT_EQ(outcome.parsed, PE_NoError);
    EXPECT_EQ(outcome.value, 3);
}

TEST(DeepNesting, LongChainsOfOperators)
{
    std::string sum = "1";
    for (int i = 0; i < 200000; ++i)
        sum += "+1";
    std::string postfix;
    for (int i = 0; i < 200000; ++i)
        postfix += "x ";
    // Starts at 1 because 200000 operands need 199999 operators.
    for (int i = 1; i < 200000; ++i)
        postfix += "* ";
    double sumValue = 0;
    double productValue = 0;
    RunWithSmallStack([&] {
        CParser parser;
        parser.Variables()->Add("x", 1);
        parser.ParseInfix(sum);
        sumValue = parser.Execute();
        parser.ParsePostfix(postfix);
        productValue = parser.Execute();
    });
    EXPECT_EQ(sumValue, 200001);
    EXPECT_EQ(productValue, 1);
}

// A left operand of one instruction in front of a bracket moves behind the bracket's code:
// every level of "x*y+(x*y+(...))" does, and the parse still takes time in the length.
TEST(DeepNesting, SumsOfProductsInFrontOfEveryBracket)
{
    constexpr int kDepth = 100000;
    for (const char* level : {"x*y+(", "2*x-(", "x*y+SIN("}) {
        SCOPED_TRACE(level);
        std::string formula;
        for (int i = 0; i < kDepth; ++i)
            formula += level;
        formula += "x" + std::string(kDepth, ')');
        double value = 0;
        ParseErrors parsed = PE_StackError;
        RunWithSmallStack([&] {
            CParser parser;
            parser.Variables()->Add("x", 2);
            parser.Variables()->Add("y", 3);
            parsed = parser.ParseInfix(formula);
            value = parser.Execute();
        });
        EXPECT_EQ(parsed, PE_NoError);
        double expected = 2;
        for (int i = 0; i < kDepth; ++i)
            expected = level[0] == '2' ? 2 * 2 - expected : level[4] == 'S' ? 6 + std::sin(expected) : 6 + expected;
        EXPECT_EQ(value, expected);
    }
}

}  // namespace
}  // namespace calcwright
