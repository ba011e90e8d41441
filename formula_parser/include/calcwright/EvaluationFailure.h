#pragma once
// Why an evaluation failed, in the terms of the formula: which operator or function failed with
// which operands, or what else stopped it. CParser::Execute keeps none of this (it gives 0 and
// PE_StackError, and its quick run does not stop to look): LastExecuteFailure evaluates the
// program again, item by item as the stack of CDoubleStack would, and only when it is asked.

#include <cstdint>
#include <string>
#include <vector>

namespace calcwright {

class CParser;

// What stopped an evaluation.
enum EvaluationFailureKind : int32_t {
    EF_None = 0,             // nothing failed: the formula computes for the variables' values
    EF_Operation = 1,        // an operator or function failed for its operands (Name, Operands, Cause)
    EF_MissingOperand = 2,   // an operator or function found too few values (Name, the Operands it found)
    EF_MissingVariable = 3,  // a name that is no variable of the table (Name)
    EF_NoValue = 4,          // the program leaves no value ("()", ")", an empty postfix text), or there is none
};

// Why an operator or function failed (EF_Operation).
enum FailureCause : int32_t {
    FC_None = 0,
    FC_NotPositive = 1,         // LN, LOG of a number <= 0
    FC_Negative = 2,            // SQR of a number < 0
    FC_DivisionByZero = 3,      // "/" of a number other than 0 by 0; "\" and "%" by a divisor that rounds to 0;
                                // "?" of the root of degree 0
    FC_ZeroByZero = 4,          // "/" of 0 by 0
    FC_ZeroToNegative = 5,      // "^" of 0 to a negative power; "?" of 0 where 1 / degree is negative
    FC_NegativeToFraction = 6,  // "^" of a negative number to a power that is not whole; "?" of a negative
                                // number where 1 / degree is not whole
    FC_Overflow = 7,            // the result (or, for "?", 1 / degree) is beyond the range of a double
    FC_Outside32Bits = 8,       // "\", "%", "&", "|", "\xB0", NOT: an operand that rounds outside -2147483648 to
                                // 2147483647, or the one quotient beyond it (-2147483648 \ -1)
};

struct EvaluationFailure {
    EvaluationFailureKind Kind = EF_None;
    // The operator as formulas write it ("/", "\xB0" for the exclusive or, a postfix token such as "+-"),
    // the function's name in upper case ("LN", or as written for a name the evaluator does not know),
    // or the variable's name as written ("z").
    std::string Name;
    // EF_Operation: the operands, the left one first (one for a function); EF_MissingOperand: the
    // values it found, the top one first (none or one).
    std::vector<double> Operands;
    FailureCause Cause = FC_None;
    // EF_Operation: the error CDoubleStack raises there (ERR_INVALID_ARGUMENT, ERR_OVERFLOW,
    // ERR_DIVISION_BY_ZERO); 0 otherwise.
    int32_t Number = 0;
};

// Why the last Execute of Parser failed, for the values its variables hold now: ask right after the
// failed Execute, before the variables are written again. Of several failures the first in the
// program's order (the one CDoubleStack would meet). EF_None when Parser's last error is not
// PE_StackError, and where the program now computes (its variables were written meanwhile).
EvaluationFailure LastExecuteFailure(const CParser& Parser);

}  // namespace calcwright
