// The compiled evaluation of CParser against the step-by-step evaluation of the same program on
// a CDoubleStack, with the stack's own operators and functions (Execute, ExecFunct).
//
// The parser does not give its parsed program out, so the program is made here: the input
// describes a list of postfix items, one character each, and the target writes it as the
// postfix text that parses to exactly these items (one token per item, single spaces). When
// the program has the shape of one expression of known operators, it is also written as fully
// bracketed infix text ("((x)+(SIN((y))))"), which must evaluate to the same.
//
// Input characters (all others are skipped):
//   0-9             the number of the digit
//   k<byte>         a number from a small table of edge values (tiny, huge, halves, 2^31, ...)
//   #<8 bytes>      a number with these bits (little-endian), when finite
//   x y X Y         the variables x and y (names match without regard to case)
//   a b c           -x, -y (negated variables) and +x
//   z               the variable z, which does not exist
//   p e q           the constants P and E, and -P
//   + - * / \ % ^ ? & |   the operators; o is the exclusive or ("\xB0")
//   u v             operator texts that are no operator ("+-", "^?"): the top stays
//   S C T A E L G N F B R O   SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT
//   s               "sin" in lower case; U "FOO", a function that does not exist
//   !<8 bytes>      the bits of x (default 2); @<8 bytes> those of y (default 3)
//
// Both evaluations must give the same bits, or both fail (compiled: 0 and PE_StackError;
// stack: a RaisedError). The program is then evaluated again after the variable table gained
// a variable (so the compiled program looks its variables up again) and x and y swapped.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <calcwright/CDoubleStack.h>
#include <calcwright/CParser.h>
#include <calcwright/Functions.h>
#include <calcwright/RaisedError.h>

#include "FuzzSupport.h"
#include "StackReference.h"

namespace {

using namespace calcwright;
using quorvane::fuzz::Check;
using quorvane::fuzz::SameBits;

// The parser's constants "P" and "E".
constexpr double kConstantP = 3.1415926535;
constexpr double kConstantE = 2.718;

constexpr double kEdgeNumbers[] = {
    0.5,
    0.1,
    1.5,
    2.5,
    -0.0,
    1e308,
    1.7976931348623157e308,
    1e-308,
    2.2250738585072014e-308,
    5e-324,
    2147483647.0,
    2147483647.5,
    2147483648.0,
    -2147483648.0,
    -2147483648.5,
    4294967296.0,
    709.78,
    710.0,
    -745.2,
    1e16,
    9007199254740993.0,
    0.25,
    1024.0,
    3e9,
};

struct Item {
    enum Kind { Number, Variable, Operator, Function } kind = Number;
    double number = 0;     // Number; also a constant, which is a number written as a name
    std::string text;      // the postfix token
    std::string name;      // Variable: the name looked up; Operator, Function: the stack's text
    bool negated = false;  // Variable
    bool infix = true;     // Operator: a real operator, which infix text can hold
};

double Bits(const uint8_t* Bytes)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | Bytes[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Shortest text that reads back to the same double: 17 significant digits.
std::string PostfixNumber(double Value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", Value);
    return text;
}

// The same number without an exponent, since infix numbers are digits and one point only.
std::string PlainNumber(double Value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.16e", Value);  // [-]d.dddddddddddddddde[+-]XX
    std::string s(text);
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // 17 digits, point after the first
    std::string plain;
    if (exponent >= 0) {
        if (digits.size() < static_cast<size_t>(exponent) + 1)
            digits.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
        plain = digits.substr(0, static_cast<size_t>(exponent) + 1);
        if (digits.size() > static_cast<size_t>(exponent) + 1)
            plain += "." + digits.substr(static_cast<size_t>(exponent) + 1);
    } else {
        plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return (negative ? "-" : "") + plain;
}

Item MakeItem(Item::Kind Kind, const std::string& Text, const std::string& Name = {}, double Number = 0)
{
    Item item;
    item.kind = Kind;
    item.text = Text;
    item.name = Name;
    item.number = Number;
    return item;
}

Item NumberItem(double Value) { return MakeItem(Item::Number, PostfixNumber(Value), {}, Value); }

Item VariableItem(const std::string& Text, const std::string& Name, bool Negated)
{
    Item item = MakeItem(Item::Variable, Text, Name);
    item.negated = Negated;
    return item;
}

// A name the parser replaces by a number; written as the name in both notations.
Item ConstantItem(const std::string& Text, double Value) { return MakeItem(Item::Number, Text, Text, Value); }

Item OperatorItem(const std::string& Text, bool Real)
{
    Item item = MakeItem(Item::Operator, Text, Text);
    item.infix = Real;
    return item;
}

Item FunctionItem(const std::string& Text, const std::string& Name) { return MakeItem(Item::Function, Text, Name); }

// The letter of each of the library's functions, in the order of calcwright::Functions(); a new
// function takes the next free capital.
constexpr std::string_view kFunctionLetters = "SCTAELGNFBRO";

struct Program {
    std::vector<Item> items;
    double x = 2, y = 3;
};

Program Decode(const uint8_t* Data, size_t Size)
{
    Program program;
    for (size_t i = 0; i < Size; ++i) {
        const char c = static_cast<char>(Data[i]);
        if (c >= '0' && c <= '9') {
            program.items.push_back(NumberItem(c - '0'));
            continue;
        }
        switch (c) {
        case 'k':
            if (i + 1 < Size)
                program.items.push_back(NumberItem(kEdgeNumbers[Data[++i] % std::size(kEdgeNumbers)]));
            break;
        case '#':
        case '!':
        case '@':
            if (i + 8 < Size) {
                const double value = Bits(Data + i + 1);
                i += 8;
                if (c == '!')
                    program.x = value;
                else if (c == '@')
                    program.y = value;
                else if (std::isfinite(value))
                    program.items.push_back(NumberItem(value));
            }
            break;
        case 'x':
        case 'y':
        case 'X':
        case 'Y':
        case 'z':
            program.items.push_back(VariableItem(std::string(1, c), std::string(1, c), false));
            break;
        case 'a':
            program.items.push_back(VariableItem("-x", "x", true));
            break;
        case 'b':
            program.items.push_back(VariableItem("-y", "y", true));
            break;
        case 'c':
            program.items.push_back(VariableItem("+x", "x", false));
            break;
        case 'p':
            program.items.push_back(ConstantItem("P", kConstantP));
            break;
        case 'e':
            program.items.push_back(ConstantItem("e", kConstantE));
            break;
        case 'q':
            program.items.push_back(ConstantItem("-P", -kConstantP));
            break;
        case '+':
        case '-':
        case '*':
        case '/':
        case '\\':
        case '%':
        case '^':
        case '?':
        case '&':
        case '|':
            program.items.push_back(OperatorItem(std::string(1, c), true));
            break;
        case 'o':
            program.items.push_back(OperatorItem("\xB0", true));
            break;
        case 'u':
            program.items.push_back(OperatorItem("+-", false));
            break;
        case 'v':
            program.items.push_back(OperatorItem("^?", false));
            break;
        case 's':
            program.items.push_back(FunctionItem("sin", "SIN"));
            break;
        case 'U':
            program.items.push_back(FunctionItem("FOO", "FOO"));
            break;
        default:
            if (const std::size_t function = kFunctionLetters.find(c);
                function != std::string_view::npos && function < calcwright::Functions().size()) {
                const std::string name(calcwright::Functions()[function].Name);
                program.items.push_back(FunctionItem(name, name));
            }
            break;
        }
    }
    return program;
}

std::string PostfixText(const Program& P)
{
    std::string text;
    for (const Item& item : P.items) {
        if (!text.empty())
            text += ' ';
        text += item.text;
    }
    return text;
}

// Fully bracketed infix text of the program, when it is one expression of real operators.
std::optional<std::string> InfixText(const Program& P)
{
    std::vector<std::string> operands;
    for (const Item& item : P.items) {
        switch (item.kind) {
        case Item::Number:
            operands.push_back("(" + (item.name.empty() ? PlainNumber(item.number) : item.name) + ")");
            break;
        case Item::Variable:
            operands.push_back("(" + item.text + ")");
            break;
        case Item::Operator: {
            if (!item.infix || operands.size() < 2)
                return std::nullopt;
            const std::string b = operands.back();
            operands.pop_back();
            operands.back() = "(" + operands.back() + item.text + b + ")";
            break;
        }
        case Item::Function:
            if (operands.empty())
                return std::nullopt;
            operands.back() = item.text + "(" + operands.back() + ")";
            break;
        }
    }
    if (operands.size() != 1)
        return std::nullopt;
    return operands.front();
}

// The program item by item on a CDoubleStack; empty when anything raised.
std::optional<double> StackValue(const Program& P, const CVariables& Variables)
{
    return quorvane_testing::StepByStepValue(P.items, Variables);
}

void Report(const char* Notation, const std::string& Text, const Program& P, std::optional<double> Expected,
            double Actual, ParseErrors Error)
{
    std::fprintf(stderr, "%s formula: %s\nx = %.17g, y = %.17g\nstack: %s%.17g\ncompiled: %.17g, error %d\n", Notation,
                 Text.c_str(), P.x, P.y, Expected ? "" : "error ", Expected ? *Expected : 0.0, Actual,
                 static_cast<int>(Error));
}

// Evaluates what Parser holds and compares it with the stack's evaluation of P.
void Compare(CParser& Parser, const char* Notation, const std::string& Text, const Program& P)
{
    const double actual = Parser.Execute();
    const ParseErrors error = Parser.LastError();
    const std::optional<double> expected = StackValue(P, *Parser.Variables());
    const bool agree =
        expected ? error == PE_NoError && SameBits(actual, *expected) : error == PE_StackError && SameBits(actual, 0.0);
    if (!agree)
        Report(Notation, Text, P, expected, actual, error);
    Check(agree, "compiled and stack evaluation agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    Check(kFunctionLetters.size() == calcwright::Functions().size(), "every function of the library has a letter");
    Program program = Decode(Data, Size);
    const std::string postfix = PostfixText(program);
    const std::optional<std::string> infix = InfixText(program);

    CParser postfixParser, infixParser;
    auto parse = [&](CParser& Parser) {
        const ParseErrors parsed =
            &Parser == &postfixParser ? Parser.ParsePostfix(postfix, " ") : Parser.ParseInfix(*infix);
        Check(parsed == PE_NoError, "the program's text parses");
    };
    auto run = [&](CParser& Parser, const char* Notation, const std::string& Text) {
        Parser.Variables()->Add("x", program.x);
        Parser.Variables()->Add("y", program.y);
        parse(Parser);
        Compare(Parser, Notation, Text, program);

        // The table changes: the compiled program must look its variables up again. A
        // failed run stays failed until the next parse.
        Parser.Variables()->Add("w", 1);
        Parser.Variables()->SetValue("x", program.y);
        Parser.Variables()->SetValue("y", program.x);
        if (Parser.LastError() != PE_NoError)
            parse(Parser);
        Program swapped = program;
        std::swap(swapped.x, swapped.y);
        Compare(Parser, Notation, Text, swapped);
    };
    run(postfixParser, "postfix", postfix);
    if (infix)
        run(infixParser, "infix", *infix);
    return 0;
}
