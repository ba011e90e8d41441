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
    static const std::vector<FormulaTerm> terms = [] {
        std::vector<FormulaTerm> all;
        for (const calcwright::FunctionInfo& function : calcwright::Functions())
            all.push_back({FK_Function, function.Name, "", -1, function.Description});
        all.insert(all.end(), std::begin(kOtherTerms), std::end(kOtherTerms));
        return all;
    }();
    return terms;
}

// Names from other languages for functions the evaluator has under another name.
struct Alias {
    std::string_view name;
    std::string_view function;
};
constexpr Alias kAliases[] = {
    {"SQRT", "SQR"}, {"ATAN", "ATN"}, {"ARCTAN", "ATN"}, {"SIGN", "SGN"}, {"INT", "FIX"}, {"TRUNC", "FIX"},
};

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

bool IsKnownFunction(std::string_view Name)
{
    const std::string upper = Upper(Name);
    for (const FormulaTerm& term : Terms())
        if (term.Kind == FK_Function && upper == term.Name)
            return true;
    return false;
}

std::string_view FunctionAlias(std::string_view Name)
{
    const std::string upper = Upper(Name);
    for (const Alias& alias : kAliases)
        if (upper == alias.name)
            return alias.function;
    return {};
}

}  // namespace quorvane
