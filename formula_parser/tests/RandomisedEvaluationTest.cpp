// The compiled evaluation of CParser::Execute against the step-by-step evaluation of the same
// program on a CDoubleStack (Push, Execute, ExecFunct), over random formulas: both must give
// the same bits, or both fail, and a failure must stay until the next parse.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "Arithmetic.h"
#include "Program.h"
#include "ProgramListing.h"
#include "calcwright/CDoubleStack.h"
#include "calcwright/CParser.h"
#include "calcwright/Functions.h"
#include "calcwright/RaisedError.h"

#include "StackReference.h"

namespace calcwright {
namespace {

// One postfix item: its token, and what the step-by-step evaluation does with it.
struct Item {
    enum Kind { Number, Variable, Operator, Function } kind;
    std::string token;
    double number = 0;     // Number
    std::string name;      // Variable: the name read; Operator, Function: the stack's text
    bool negated = false;  // Variable
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Values where the arithmetic fails or changes behaviour: zeros, halves, the 32-bit edges,
// the double range's edges, the overflow of EXP.
constexpr double kNumbers[] = {0,      -0.0,  1,      2,     3,      0.5,          -1,           2.5,
                               -2.5,   1.5,   10,     1e300, 1e-300, 1e154,        1e-160,       709.8,
                               -745.5, 1e16,  0.1,    60,    -7,     2147483647.5, 2147483648.0, -2147483648.0,
                               4e9,    1e308, 5e-324, 0.25,  7.0,    100};
constexpr double kVariableValues[] = {0,     -0.0,   2,      3,      -3,    0.5,          -0.5,  1.5,
                                      1e300, -1e300, 1e-300, 1e-160, 1e154, 2147483647.5, -2.5,  709.8,
                                      -1,    1,      kInf,   -kInf,  4e9,   1e-10,        0.999, 1.0000001};
constexpr const char* kOperators[] = {"+", "-", "*", "/", "\\", "%", "^", "?", "&", "|", "\xB0"};

class Generator {
public:
    explicit Generator(uint32_t seed) : m_Random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }

    Item NumberItem(double value)
    {
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, value);
        return Item{Item::Number, std::string(text, written.ptr), value, {}, false};
    }

    Item Leaf()
    {
        switch (Below(10)) {
        case 0:
        case 1:
            return Item{Item::Variable, "x", 0, "x", false};
        case 2:
        case 3:
            return Item{Item::Variable, "y", 0, "y", false};
        case 4:
            return Below(2) ? Item{Item::Variable, "-x", 0, "x", true} : Item{Item::Variable, "X", 0, "x", false};
        case 5:
            return Item{Item::Variable, "-y", 0, "y", true};
        case 6:
            // The constants, which the parser reads as numbers.
            return Below(2) ? Item{Item::Number, "P", 3.1415926535, {}, false}
                            : Item{Item::Number, "e", 2.718, {}, false};
        default:
            return NumberItem(kNumbers[Below(std::size(kNumbers))]);
        }
    }

    // A well-formed expression of about Depth levels, appended in postfix order.
    void Expression(std::vector<Item>& out, int depth)
    {
        if (depth == 0 || Below(4) == 0) {
            out.push_back(Leaf());
            return;
        }
        const int choice = Below(10);
        if (choice < 3) {
            Expression(out, depth - 1);
            const std::span<const FunctionInfo> functions = Functions();
            const std::string name(functions[static_cast<std::size_t>(Below(static_cast<int>(functions.size())))].Name);
            out.push_back(Item{Item::Function, name, 0, name, false});
            return;
        }
        Expression(out, depth - 1);
        if (choice < 6) {
            // A whole power (0..60 and negative ones, a few beyond the products' range), or
            // a power of a computed value.
            if (Below(3) != 0)
                out.push_back(NumberItem(Below(140) - 70));
            else
                Expression(out, depth - 1);
            out.push_back(Item{Item::Operator, "^", 0, "^", false});
            return;
        }
        Expression(out, depth - 1);
        // + - * / most often, then every other operator.
        const char* op = Below(3) != 0 ? kOperators[Below(4)] : kOperators[Below(std::size(kOperators))];
        out.push_back(Item{Item::Operator, op, 0, op, false});
    }

    // Mostly expressions; some programs of random items, which may lack operands, leave
    // several values or hold names evaluation does not know.
    std::vector<Item> Program()
    {
        std::vector<Item> items;
        if (Below(8) != 0) {
            Expression(items, 1 + Below(5));
            return items;
        }
        const int count = 1 + Below(8);
        for (int i = 0; i < count; ++i) {
            switch (Below(5)) {
            case 0:
                items.push_back(Item{Item::Operator, "+-", 0, "+-", false});
                break;
            case 1:
                items.push_back(Item{Item::Function, "FOO", 0, "FOO", false});
                break;
            case 2: {
                const char* op = kOperators[Below(std::size(kOperators))];
                items.push_back(Item{Item::Operator, op, 0, op, false});
                break;
            }
            default:
                items.push_back(NumberItem(kNumbers[Below(std::size(kNumbers))]));
                break;
            }
        }
        return items;
    }

    double VariableValue() { return kVariableValues[Below(std::size(kVariableValues))]; }

private:
    std::mt19937 m_Random;
};

std::string PostfixText(const std::vector<Item>& items)
{
    std::string text;
    for (const Item& item : items) {
        if (!text.empty())
            text += ' ';
        text += item.token;
    }
    return text;
}

// The program item by item on a CDoubleStack; empty when anything raised.
std::optional<double> StepByStep(const std::vector<Item>& items, const CVariables& variables)
{
    return quorvane_testing::StepByStepValue(items, variables);
}

bool SameBits(double a, double b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RandomisedEvaluation, CompiledAgreesWithStepByStepEvaluation)
{
    Generator random(20240614);
    int failures = 0;
    int successes = 0;
    std::set<std::string> reached;  // instruction codes of the programs
    for (int program = 0; program < 25000; ++program) {
        const std::vector<Item> items = random.Program();
        const std::string text = PostfixText(items);
        CParser parser;
        CVariables& variables = *parser.Variables();
        variables.Add("x");
        variables.Add("y");
        ASSERT_EQ(parser.ParsePostfix(text), PE_NoError) << text;
        std::istringstream listing(detail::ProgramListing(parser));
        for (std::string line; std::getline(listing, line);)
            reached.insert(line.substr(0, line.find(' ')));

        // A sweep over points, as the plot makes it: once a point fails, every later one
        // gives 0 and keeps the error; a new parse evaluates again.
        bool failed = false;
        for (int point = 0; point < 12; ++point) {
            if (point == 8) {
                ASSERT_EQ(parser.ParsePostfix(text), PE_NoError);
                failed = false;
            }
            const double x = random.VariableValue();
            const double y = random.VariableValue();
            variables.SetValue("x", x);
            variables.SetValue("Y", y);
            const std::optional<double> expected = StepByStep(items, variables);
            const double actual = parser.Execute();
            SCOPED_TRACE("postfix '" + text + "' at x = " + std::to_string(x) + ", y = " + std::to_string(y));
            if (failed) {
                ASSERT_TRUE(SameBits(actual, 0.0));
                ASSERT_EQ(parser.LastError(), PE_StackError);
            } else if (expected) {
                ASSERT_EQ(parser.LastError(), PE_NoError);
                ASSERT_TRUE(SameBits(actual, *expected)) << actual << " against " << *expected;
                ++successes;
            } else {
                ASSERT_EQ(parser.LastError(), PE_StackError);
                ASSERT_TRUE(SameBits(actual, 0.0));
                failed = true;
                ++failures;
            }
        }
    }
    // Both outcomes are common, so neither side is tested on one kind of case alone.
    EXPECT_GT(successes, 25000);
    EXPECT_GT(failures, 10000);
    // And every instruction is among the programs compared.
    for (int code = 0; code < detail::kCodeCount; ++code) {
        const std::string name = detail::CodeName(static_cast<uint8_t>(code));
        EXPECT_TRUE(reached.count(name)) << name << " is in no program";
    }
}

// Whole powers are products; they stay within 1e-12 of std::pow and fail exactly where it
// has no finite value.
TEST(RandomisedEvaluation, WholePowersAgreeWithPow)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-1100, 1100);
    for (int i = 0; i < 200000; ++i) {
        const double a = std::ldexp(mantissa(random), exponent(random) / 20);
        const int n = static_cast<int>(random() % 129) - 64;
        double r = 0;
        const bool ok = detail::PowOk(a, n, r);
        const double expected = std::pow(a, n);
        ASSERT_EQ(ok, std::isfinite(expected)) << a << " ^ " << n;
        if (ok) {
            ASSERT_LE(std::fabs(r - expected), 1e-12 * std::fabs(expected)) << a << " ^ " << n;
        }
    }
}

}  // namespace
}  // namespace calcwright
