#pragma once
// modFormulaTerms: the table of the formula language's functions, constants and operators that
// the hints and the documentation share.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

enum FormulaTermKind : int32_t {
    FK_Function = 0,
    FK_Constant = 1,
    FK_Operator = 2,
};

// One function, constant or operator of the formula language.
struct FormulaTerm {
    FormulaTermKind Kind;
    std::string_view Name;         // as a formula writes it, in Windows-1252: "SIN", "P", "\xB0"
    std::string_view AlsoWritten;  // another spelling the parser takes ("^^" for "\xB0"), or empty
    int32_t Level;                 // an operator's precedence, 3 binding tightest; -1 for the others
    std::string_view Meaning;      // one line of UTF-8
};

// The functions in the evaluator's order (calcwright::Functions()), the constants P and E, then the operators in
// order of precedence, the tightest first (levels 3 to 0; operators of one level group from
// the left).
std::span<const FormulaTerm> FormulaFunctions();

// The operators' characters, in the table's order.
const std::string& OperatorCharacters();
// Whether C is one of the operators' characters.
bool IsOperatorCharacter(char C);
// An operator's level; 4 for a character that is none.
int32_t OperatorLevel(char Op);
// The functions' names separated by blanks: "SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT".
const std::string& FunctionList();
// Whether Name (in any letter case) names a function of the table.
bool IsKnownFunction(std::string_view Name);
// A function of other tools and how the formula language writes it.
struct OtherFunction {
    std::string_view Name;  // in upper case: "TANH"
    int32_t Arguments;      // 1, or 2 ("MAX(a,b)")
    // A call written in the language: for one argument "@" stands for the argument with its brackets
    // ("SQR@", "LOG@/LOG(2)"); for two, "@" and "#" stand for the first and the second argument.
    std::string_view Infix;
    // For one argument, postfix: "@" stands for the operand's tokens ("@ LOG 2 LOG /").
    std::string_view Postfix;
    // Where the rewrite differs from the other tool's function, or what it gives; empty when it is the same.
    std::string_view Note;
};

// The function of other tools named Name (any letter case), or nullptr: the aliases above and
// the functions the language writes otherwise (TANH, LOG2, MAX, POW, ...).
const OtherFunction* OtherFunctionNamed(std::string_view Name);
// All of them, in the table's order.
std::span<const OtherFunction> OtherFunctions();

}  // namespace quorvane
