// Postfix formulas of a million terms, parsed and evaluated on a thread with a small stack:
// the operands pile up either one at a time (each operator follows its right operand) or
// all before the first operator, and neither may recurse per term or per operand waiting.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "DeepInputSupport.h"
#include "calcwright/CParser.h"

namespace calcwright {
namespace {

using quorvane_testing::kSanitizedBuild;
using quorvane_testing::PeakResidentBytes;

constexpr int kTerms = 1000000;

// "a a + a + … a +": every operator right after its second operand.
std::string ChainFormula(const std::string& operand, int operands)
{
    std::string formula;
    formula.reserve(static_cast<std::size_t>(operands) * (operand.size() + 3));
    formula += operand;
    for (int i = 1; i < operands; ++i) {
        formula += ' ';
        formula += operand;
        formula += " +";
    }
    return formula;
}

// "a a a … a + + … +": every operand waits until the operators start.
std::string StackedFormula(const std::string& operand, int operands, int operators)
{
    std::string formula;
    formula.reserve(static_cast<std::size_t>(operands) * (operand.size() + 1) +
                    static_cast<std::size_t>(operators) * 2);
    for (int i = 0; i < operands; ++i) {
        if (i > 0)
            formula += ' ';
        formula += operand;
    }
    for (int i = 0; i < operators; ++i)
        formula += " +";
    return formula;
}

struct Outcome {
    ParseErrors parsed = PE_StackError;
    double value = -1;
    ParseErrors afterRun = PE_NoError;
};

// Parses Formula as postfix with x = 1 and evaluates it twice (the second run reuses the
// compiled program), on a thread with a small stack.
Outcome ParseAndExecuteOnSmallStack(const std::string& formula)
{
    Outcome outcome;
    quorvane_testing::RunOnSmallStack([&] {
        CParser parser;
        parser.Variables()->Add("x", 1);
        outcome.parsed = parser.ParsePostfix(formula);
        const double first = parser.Execute();
        outcome.value = parser.Execute();
        EXPECT_EQ(first, outcome.value);
        outcome.afterRun = parser.LastError();
    });
    return outcome;
}

struct Case {
    const char* name;
    std::string formula;
    double expected;
    ParseErrors afterRun;
};

void ExpectOutcomes(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = ParseAndExecuteOnSmallStack(c.formula);
        EXPECT_EQ(outcome.parsed, PE_NoError);
        EXPECT_EQ(outcome.value, c.expected);
        EXPECT_EQ(outcome.afterRun, c.afterRun);
    }
}

TEST(DeepPostfix, MillionTermsWithEachOperatorAfterItsOperandSumUp)
{
    // Constants fold while the program is compiled; the variable is added at every run.
    ExpectOutcomes({
        {"constants", ChainFormula("1", kTerms), kTerms, PE_NoError},
        {"variable", ChainFormula("x", kTerms), kTerms, PE_NoError},
    });
}

TEST(DeepPostfix, MillionOperandsBeforeTheOperatorsSumUp)
{
    // With the variable, a million values are on the value stack at once.
    ExpectOutcomes({
        {"constants", StackedFormula("1", kTerms, kTerms - 1), kTerms, PE_NoError},
        {"variable", StackedFormula("x", kTerms, kTerms - 1), kTerms, PE_NoError},
    });
}

TEST(DeepPostfix, MillionTermsWithAnOperandMissingOrLeftOverFailAtEveryRun)
{
    // One operator too many has no operand left: the program fails before any arithmetic.
    // One too few leaves values below the result, which the result does not depend on.
    ExpectOutcomes({
        {"one operator too many", StackedFormula("x", kTerms, kTerms), 0, PE_StackError},
        {"operator too many first", "+ " + ChainFormula("x", kTerms), 0, PE_StackError},
        {"one operator too few", StackedFormula("x", kTerms, kTerms - 2), kTerms - 1, PE_NoError},
    });
}

// Parses and evaluates the formula. While it compiles, the parser holds one 48-byte item and
// about one 32-byte instruction per token; with tokens of one character and a blank that is
// 40 bytes per byte of formula at the peak, and nothing may come on top of it (no copy of the
// token list, no regrowth of the program).
constexpr std::size_t kFewTimes = 44;
void ExpectMemoryOfAFewTimes(const std::string& formula)
{
    const std::size_t before = PeakResidentBytes();
    EXPECT_EQ(ParseAndExecuteOnSmallStack(formula).value, kTerms);
    const std::size_t growth = PeakResidentBytes() - before;
    EXPECT_LE(growth, kFewTimes * formula.size()) << "peak growth of " << growth << " bytes";
}

TEST(DeepPostfix, MillionTermsChainTakesMemoryOfAFewTimesTheFormula)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "peak memory is not the program's own under the address sanitizer";
    ExpectMemoryOfAFewTimes(ChainFormula("x", kTerms));
}

TEST(DeepPostfix, MillionOperandsBeforeTheOperatorsTakeMemoryOfAFewTimesTheFormula)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "peak memory is not the program's own under the address sanitizer";
    ExpectMemoryOfAFewTimes(StackedFormula("x", kTerms, kTerms - 1));
}

}  // namespace
}  // namespace calcwright
