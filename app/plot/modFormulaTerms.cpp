/*
 * Holds the vocabulary of the formula language and answers lookups on it. The library's functions
 * are joined once, on first use, with the constants and operators listed here. The operator
 * string, the function list and the checks for a known function or operator all draw on that one
 * joined table, so they cannot disagree. Rewrites of other tools' functions sit in a second table
 * with its own lookup. Neither table changes once built, so views, references and pointers handed
 * out stay good while the program runs.
 */
#include "plot/modFormulaTerms.h"

#include <iterator>
#include <vector>

#include <calcwright/Functions.h>

namespace quorvane {

namespace {

// The language's terms besides its functions, which come from the parser library.
constexpr FormulaTerm kOtherTerms[] = {
    {FK_Constant, "P", "", -1, "3.1415926535, near pi (ATN(1)*4 is pi in full)"},
    {FK_Constant, "E", "", -1, "2.718, near e (EXP(1) is e in full)"},
    {FK_Operator, "&", "&&", 3, "bitwise and of the operands rounded to 32-bit integers: 6&3 is 2"},
    {FK_Operator, "|", "||", 3, "bitwise or of the operands rounded to 32-bit integers: 6|3 is 7"},
    {FK_Operator, "\xB0", "^^", 3, "bitwise exclusive or of the operands rounded to 32-bit integers: 6^^3 is 5"},
    {FK_Operator, "^", "", 2, "power: 2^10 is 1024; a negative base takes only whole powers"},
    {FK_Operator, "?", "", 2, "root: 9?2 is 3, the square root of 9, and 8?3 is 2; -8?3 fails"},
    {FK_Operator, "*", "", 1, "multiplication"},
    {FK_Operator, "/", "", 1, "division"},
    {FK_Operator, "\\", "", 1,
     "integer division of the operands rounded to 32-bit integers, cut towards zero: 7\\2 is 3, -7\\2 is -3"},
    {FK_Operator, "%", "", 1, "remainder of that division, with the sign of the left operand: 7%3 is 1, -7%3 is -1"},
    {FK_Operator, "+", "", 0, "addition"},
    {FK_Operator, "-", "", 0, "subtraction"},
};

// The functions in the library's order, then the other terms.
const std::vector<FormulaTerm>& Terms()
{
    // Built on the first call and kept. The entries hold views of the library's names and
    // descriptions, not copies, so those strings must live as long as this table.
    static const std::vector<FormulaTerm> terms = [] {
        std::vector<FormulaTerm> all;
        for (const calcwright::FunctionInfo& function : calcwright::Functions())
            all.push_back({FK_Function, function.Name, "", -1, function.Description});
        all.insert(all.end(), std::begin(kOtherTerms), std::end(kOtherTerms));
        return all;
    }();
    return terms;
}

// Rewrites of other tools' functions (OtherFunction). Exponential forms take 1/EXP(x) for
// EXP(-x): a sign in front of a bracket would go to its first term only.
constexpr OtherFunction kOtherFunctions[] = {
    {"SQRT", 1, "SQR@", "@ SQR", ""},
    {"ATAN", 1, "ATN@", "@ ATN", ""},
    {"ARCTAN", 1, "ATN@", "@ ATN", ""},
    {"SIGN", 1, "SGN@", "@ SGN", ""},
    {"TRUNC", 1, "FIX@", "@ FIX", ""},
    {"INT", 1, "FIX@", "@ FIX",
     "FIX cuts towards zero, as int does in C and Python; where x is negative and not whole, INT of BASIC and "
     "floor go down instead: INT(-1.5) is -2 there, FIX(-1.5) is -1"},
    {"FLOOR", 1, "FIX@", "@ FIX",
     "the same for x of at least 0 and for whole x; where x is negative and not whole, FIX goes up, not down: "
     "floor(-1.5) is -2, FIX(-1.5) is -1"},
    {"LOG10", 1, "LOG@", "@ LOG", ""},
    {"LOG2", 1, "LOG@/LOG(2)", "@ LOG 2 LOG /", ""},
    {"SINH", 1, "(EXP@-1/EXP@)/2", "@ EXP 1 @ EXP / - 2 /", ""},
    {"COSH", 1, "(EXP@+1/EXP@)/2", "@ EXP 1 @ EXP / + 2 /", ""},
    {"TANH", 1, "(EXP@-1/EXP@)/(EXP@+1/EXP@)", "@ EXP 1 @ EXP / - @ EXP 1 @ EXP / + /", ""},
    {"MAX", 2, "(@+#+ABS(@-#))/2", "", "the larger of the two"},
    {"MIN", 2, "(@+#-ABS(@-#))/2", "", "the smaller of the two"},
    {"POW", 2, "@^#", "", ""},
};

// Changes only the ASCII letters, whatever the locale, so a Windows-1252 byte such as \xB0 passes
// through as it is.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::span<const FormulaTerm> FormulaFunctions() { return Terms(); }

// Takes each operator's own name and not its second spelling, so "&&" adds nothing to the string
// and one character stands for one operator.
const std::string& OperatorCharacters()
{
    static const std::string characters = [] {
        std::string text;
        for (const FormulaTerm& term : Terms())
            if (term.Kind == FK_Operator)
                text += term.Name;
        return text;
    }();
    return characters;
}

bool IsOperatorCharacter(char C) { return OperatorCharacters().find(C) != std::string::npos; }

int32_t OperatorLevel(char Op)
{
    // The 4 given when nothing matches lies above every operator's level, so a bracket or a letter
    // compares as tighter than "&" at 3, while "*" gives 1 and "+" gives 0.
    for (const FormulaTerm& term : Terms())
        if (term.Kind == FK_Operator && term.Name.size() == 1 && term.Name[0] == Op)
            return term.Level;
    return 4;
}

const std::string& FunctionList()
{
    static const std::string list = [] {
        std::string text;
        for (const FormulaTerm& term : Terms())
            if (term.Kind == FK_Function)
                text += (text.empty() ? "" : " ") + std::string(term.Name);
        return text;
    }();
    return list;
}

// The whole name has to match: "sin" is found as "SIN", but "-SIN" is not. Only the argument is
// put in upper case, so the table's names must be in upper case already.
bool IsKnownFunction(std::string_view Name)
{
    const std::string upper = Upper(Name);
    for (const FormulaTerm& term : Terms())
        if (term.Kind == FK_Function && upper == term.Name)
            return true;
    return false;
}

std::span<const OtherFunction> OtherFunctions() { return kOtherFunctions; }

const OtherFunction* OtherFunctionNamed(std::string_view Name)
{
    const std::string upper = Upper(Name);
    // Taken by reference because the entry's address is returned; the address of a loop copy would
    // dangle.
    for (const OtherFunction& function : kOtherFunctions)
        if (upper == function.Name)
            return &function;
    return nullptr;
}

}  // namespace quorvane
