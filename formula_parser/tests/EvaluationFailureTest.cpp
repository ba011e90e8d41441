/*
 * Checks the explanation that LastExecuteFailure gives after CParser::Execute has stopped with
 * PE_StackError, a code that does not say what went wrong. A table of infix and postfix formulas
 * pins down the operation, operands, cause and error number reported. Further tests cover the
 * situations with nothing to report, and a grid of values compares the explanation with the
 * outcome of Execute. The order is the same throughout: set the variables, parse, execute, then
 * ask for the failure while the variables still hold the values that were executed.
 */
#include "calcwright/EvaluationFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcwright/CParser.h"
#include "calcwright/RaisedError.h"

namespace calcwright {
namespace {

// One row of the table below. Rows are filled by position, so a field added or moved here has to
// be added or moved in every row.
struct FailureCase {
    const char* formula;
    bool postfix;
    // Both variables are defined for every row, even where the formula uses one or none; a row
    // that wants a missing variable therefore names another, such as z or Q.
    double x, y;
    EvaluationFailureKind kind;
    // The name as reported, not as typed: "ln" and "sqr" come back in capitals, and "^^" as the
    // single byte B0.
    std::string name;
    // The values that reached the operation, left one first and before any conversion to integers:
    // 7\0.4 reports 0.4 although the cause is a division by zero. For a missing operand, these are
    // the ones that were there, so "x-" with x = 2 lists just 2.
    std::vector<double> operands;
    FailureCause cause;
    int32_t number;
};

// The parser with "x" and "y" set and the formula parsed and executed once.
class Evaluated {
public:
    // Parsing has to succeed even for rows like "x-", ")" or an empty postfix formula, because
    // what they lack shows up only in Execute. The check is an EXPECT since gtest's ASSERT macros
    // cannot be used in a constructor.
    Evaluated(const std::string& formula, bool postfix, double x, double y)
    {
        m_Parser.Variables()->Add("x", x);
        m_Parser.Variables()->Add("y", y);
        const ParseErrors code = postfix ? m_Parser.ParsePostfix(formula) : m_Parser.ParseInfix(formula);
        EXPECT_EQ(code, PE_NoError) << formula;
        m_Parser.Execute();
    }
    // The reference is valid only as long as this object lives, so callers keep the Evaluated in a
    // named variable.
    CParser& Parser() { return m_Parser; }

private:
    CParser m_Parser;
};

// Expected where no arithmetic failed, as with a missing operand, a missing variable or no value
// at all.
constexpr int32_t kNoNumber = 0;

TEST(EvaluationFailure, NamesTheOperationItsOperandsAndWhy)
{
    // Operands are compared exactly, so the inputs are chosen to give exact products, such as -5 *
    // 0.5 = -2.5. The -0.0 in the "x -y /" row equals 0.0 in that comparison, so its sign is not
    // tested. In the row for 2?1e-310 the reciprocal 1e310 already exceeds the largest double,
    // hence the overflow.
    const FailureCase cases[] = {
        // functions
        {"LN(x)", false, -5, 0, EF_Operation, "LN", {-5}, FC_NotPositive, ERR_INVALID_ARGUMENT},
        {"ln(x*y)", false, -5, 0.5, EF_Operation, "LN", {-2.5}, FC_NotPositive, ERR_INVALID_ARGUMENT},
        {"LOG(x)", false, 0, 0, EF_Operation, "LOG", {0}, FC_NotPositive, ERR_INVALID_ARGUMENT},
        {"SQR(x*y)", false, -5, 5, EF_Operation, "SQR", {-25}, FC_Negative, ERR_INVALID_ARGUMENT},
        {"EXP(x*200)", false, 5, 0, EF_Operation, "EXP", {1000}, FC_Overflow, ERR_OVERFLOW},
        {"NOT(x*3000000000)", false, 1, 0, EF_Operation, "NOT", {3e9}, FC_Outside32Bits, ERR_OVERFLOW},
        // + - * /
        {"1/x", false, 0, 0, EF_Operation, "/", {1, 0}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"x/y", false, 0, 0, EF_Operation, "/", {0, 0}, FC_ZeroByZero, ERR_OVERFLOW},
        {"x/y", false, 1e300, 1e-300, EF_Operation, "/", {1e300, 1e-300}, FC_Overflow, ERR_OVERFLOW},
        {"x*y", false, 1e300, 1e300, EF_Operation, "*", {1e300, 1e300}, FC_Overflow, ERR_OVERFLOW},
        {"x+y", false, 1.7e308, 1.7e308, EF_Operation, "+", {1.7e308, 1.7e308}, FC_Overflow, ERR_OVERFLOW},
        {"x-y", false, -1.7e308, 1.7e308, EF_Operation, "-", {-1.7e308, 1.7e308}, FC_Overflow, ERR_OVERFLOW},
        // powers and roots
        {"x^y", false, -8, 0.5, EF_Operation, "^", {-8, 0.5}, FC_NegativeToFraction, ERR_INVALID_ARGUMENT},
        {"x^y", false, 0, -1, EF_Operation, "^", {0, -1}, FC_ZeroToNegative, ERR_DIVISION_BY_ZERO},
        {"x^y", false, 10, 400, EF_Operation, "^", {10, 400}, FC_Overflow, ERR_OVERFLOW},
        {"x^2", false, 1e200, 0, EF_Operation, "^", {1e200, 2}, FC_Overflow, ERR_OVERFLOW},
        {"x?y", false, 8, 0, EF_Operation, "?", {8, 0}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"x?3", false, -8, 0, EF_Operation, "?", {-8, 3}, FC_NegativeToFraction, ERR_INVALID_ARGUMENT},
        {"x?y", false, 0, -2, EF_Operation, "?", {0, -2}, FC_ZeroToNegative, ERR_DIVISION_BY_ZERO},
        {"x?y", false, 2, 1e-310, EF_Operation, "?", {2, 1e-310}, FC_Overflow, ERR_OVERFLOW},
        // the integer operators
        {"x\\y", false, 7, 0.4, EF_Operation, "\\", {7, 0.4}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"x%y", false, 7, 0, EF_Operation, "%", {7, 0}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"x%y", false, 3e9, 2, EF_Operation, "%", {3e9, 2}, FC_Outside32Bits, ERR_OVERFLOW},
        {"x\\y", false, -2147483648.0, -1, EF_Operation, "\\", {-2147483648.0, -1}, FC_Outside32Bits, ERR_OVERFLOW},
        {"x&y", false, 1, -3e9, EF_Operation, "&", {1, -3e9}, FC_Outside32Bits, ERR_OVERFLOW},
        {"x^^y", false, 3e9, 1, EF_Operation, "\xB0", {3e9, 1}, FC_Outside32Bits, ERR_OVERFLOW},
        // the first failure in the program's order, also where a constant part fails
        {"1/x+LN(x)", false, 0, 0, EF_Operation, "/", {1, 0}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"LN(0)+1/x", false, 0, 0, EF_Operation, "LN", {0}, FC_NotPositive, ERR_INVALID_ARGUMENT},
        {"SQR(-1)*x", false, 2, 0, EF_Operation, "SQR", {-1}, FC_Negative, ERR_INVALID_ARGUMENT},
        // what else stops an evaluation
        {"x-", false, 2, 0, EF_MissingOperand, "-", {2}, FC_None, kNoNumber},
        {"x**2", false, 2, 0, EF_MissingOperand, "*", {2}, FC_None, kNoNumber},
        {"z*x", false, 2, 0, EF_MissingVariable, "z", {}, FC_None, kNoNumber},
        {"x*-Q", false, 2, 0, EF_MissingVariable, "Q", {}, FC_None, kNoNumber},
        {")", false, 2, 0, EF_NoValue, "", {}, FC_None, kNoNumber},
        {"()", false, 2, 0, EF_NoValue, "", {}, FC_None, kNoNumber},
        // postfix
        {"x LN", true, -1, 0, EF_Operation, "LN", {-1}, FC_NotPositive, ERR_INVALID_ARGUMENT},
        {"x -y /", true, 1, 0, EF_Operation, "/", {1, -0.0}, FC_DivisionByZero, ERR_DIVISION_BY_ZERO},
        {"+ 1", true, 0, 0, EF_MissingOperand, "+", {}, FC_None, kNoNumber},
        {"SINH", true, 0, 0, EF_MissingOperand, "SINH", {}, FC_None, kNoNumber},
        {"+-", true, 0, 0, EF_MissingOperand, "+-", {}, FC_None, kNoNumber},
        {"x sqr", true, -4, 0, EF_Operation, "SQR", {-4}, FC_Negative, ERR_INVALID_ARGUMENT},
        {"", true, 0, 0, EF_NoValue, "", {}, FC_None, kNoNumber},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + (c.postfix ? " in postfix" : ""));
        Evaluated run(c.formula, c.postfix, c.x, c.y);
        // Stops the whole test if a row does not fail, since there would be no failure to compare.
        ASSERT_EQ(run.Parser().LastError(), PE_StackError);
        const EvaluationFailure failure = LastExecuteFailure(run.Parser());
        EXPECT_EQ(failure.Kind, c.kind);
        EXPECT_EQ(failure.Name, c.name);
        EXPECT_EQ(failure.Operands, c.operands);
        EXPECT_EQ(failure.Cause, c.cause);
        EXPECT_EQ(failure.Number, c.number);
        EXPECT_EQ(run.Parser().LastError(), PE_StackError) << "asking changes nothing";
    }
}

TEST(EvaluationFailure, IsNoneWithoutAFailedEvaluation)
{
    Evaluated computes("LN(x)", false, 1, 0);
    EXPECT_EQ(computes.Parser().LastError(), PE_NoError);
    EXPECT_EQ(LastExecuteFailure(computes.Parser()).Kind, EF_None);

    // The failure sticks in the parser; for values that compute there is nothing to tell.
    Evaluated failed("LN(x)", false, -1, 0);
    // The explanation follows the variables' present values: LN(-1) failed, but with x = 2 the
    // same formula computes, so the kind is EF_None.
    failed.Parser().Variables()->SetValue("x", 2);
    EXPECT_EQ(LastExecuteFailure(failed.Parser()).Kind, EF_None);

    CParser unparsed;
    unparsed.Variables()->Add("x", 1);
    EXPECT_EQ(unparsed.ParseInfix("xy"), PE_InvalidTerm);
    unparsed.Execute();
    EXPECT_EQ(LastExecuteFailure(unparsed).Kind, EF_None) << "a parse error is no evaluation failure";

    CParser empty;
    // Executing before anything was parsed counts as a failed evaluation, unlike executing after a
    // parse error.
    empty.Execute();
    EXPECT_EQ(empty.LastError(), PE_StackError);
    EXPECT_EQ(LastExecuteFailure(empty).Kind, EF_NoValue) << "no program at all";
}

// Wherever the compiled evaluation fails the walk names a failure, and nowhere else, over a
// grid that takes in 0 and the signs' changes.
TEST(EvaluationFailure, IsFoundExactlyWhereExecuteFails)
{
    const char* const formulas[] = {
        "LN(x*y)",         "LOG(x)+SQR(y)", "1/(x*y)",         "x^y",       "x?y",         "x\\y+y%x",
        "(x*1000000)&y",   "EXP(x*150)",    "SQR(x)-LN(y)",    "-x^0.5",    "x^2/y",       "NOT(x*500000000)",
        "1/(x-y)+LN(x+5)", "x/y/x",         "SIN(x)/COS(y)*y", "x^-2+y^-1", "(x+y)^(1/3)", "ABS(x)?(y+1)",
    };
    for (const char* formula : formulas) {
        CParser parser;
        parser.Variables()->Add("x");
        parser.Variables()->Add("y");
        // Steps of 0.5 from -5 to 5 are exact in binary, so x*y and x-y hit zero exactly. The ends
        // also reach the limits: EXP(x*150) overflows at x = 5 (750) but not at 4.5 (675).
        for (int i = -10; i <= 10; ++i) {
            for (int j = -10; j <= 10; ++j) {
                // Parsed anew at every point because a failure sticks in the parser and would
                // otherwise make the following points look failed too.
                ASSERT_EQ(parser.ParseInfix(formula), PE_NoError) << formula;
                parser.Variables()->SetValue("x", i / 2.0);
                parser.Variables()->SetValue("y", j / 2.0);
                parser.Execute();
                const bool failed = parser.LastError() == PE_StackError;
                const EvaluationFailure failure = LastExecuteFailure(parser);
                EXPECT_EQ(failure.Kind != EF_None, failed) << formula << " at " << i / 2.0 << ", " << j / 2.0;
                if (failed) {
                    // Both variables exist and no operator lacks an operand in these formulas,
                    // which leaves only the arithmetic itself to fail.
                    EXPECT_EQ(failure.Kind, EF_Operation) << formula;
                    EXPECT_NE(failure.Cause, FC_None) << formula;
                }
            }
        }
    }
}

}  // namespace
}  // namespace calcwright
