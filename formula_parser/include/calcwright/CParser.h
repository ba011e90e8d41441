#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calcwright/CVariables.h"
#include "calcwright/ParseErrors.h"

namespace calcwright {

class CParser;
struct EvaluationFailure;

namespace detail {
class Program;
// A program's quick run, which the library makes for it (src/Evaluate.cpp): called with its
// steps and value stack, it gives the program's value, or NaN where the library must decide
// (a failure, or a result that is NaN).
struct QuickStep;
using QuickRun = double (*)(const QuickStep* Steps, double* Stack, double Acc, double Sum);
// The compiled program as a listing of its instructions, for reading and for tests
// (src/ProgramListing.h); not part of the published interface.
std::string ProgramListing(const CParser& Parser);
}  // namespace detail

// Turns a formula in infix ('2*x+SIN(y)') or postfix ('2 x * y SIN +') notation into a
// program once, and evaluates it against Variables as often as needed.
//
// - The parse methods report through ParseErrors codes and raise nothing.
// - Execute raises nothing either: every failure gives 0 and sets PE_StackError, and while
//   LastError is set, Execute returns 0 without evaluating. Only ParseInfix, ParsePostfix
//   and Reset clear it.
class CParser {
public:
    CParser();
    ~CParser();
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    ParseErrors LastError() const noexcept { return m_LastError; }
    // The parser's own table, the same object for the parser's whole life.
    const std::shared_ptr<CVariables>& Variables() const noexcept { return m_Variables; }

    // Replaces the program by the parsed Formula. Returns PE_InvalidTerm for a name of two
    // or more characters not directly followed by "(", and for a number literal beyond the
    // range of a double.
    ParseErrors ParseInfix(const std::string& Formula);
    // Replaces the program by the postfix Formula split at Delimiter. Returns PE_NoError,
    // or PE_InvalidTerm for a numeric token beyond the range of a double.
    ParseErrors ParsePostfix(const std::string& Formula, const std::string& Delimiter = " ");
    // The value of the program for the variables' current values; 0 on any failure.
    double Execute()
    {
        // Called once per sample point, so the program's quick run is called from here,
        // without a call into the library first. m_lQuickGeneration is 0 (which no table
        // has) until the first Execute after a parse sets the quick run up, and again after a
        // failure; a change of the table (a new generation) passes it over too.
        if (m_lQuickGeneration == m_Variables->m_lGeneration) [[likely]] {
            if (m_cOperator != 0)
                return OneOperation();
            const double result = m_pQuick(m_pQuickCode, m_pQuickStack, 0.0, 0.0);
            if (result == result) [[likely]]
                return result;
        }
        return ExecuteSlow();
    }
    // Drops the program and clears LastError; the variables stay.
    void Reset();

private:
    friend std::string detail::ProgramListing(const CParser& Parser);
    // Reads the program's formula and the table (calcwright/EvaluationFailure.h).
    friend EvaluationFailure LastExecuteFailure(const CParser& Parser);

    // Execute without its quick run, or where it gave NaN: checks LastError, sets the quick
    // run up for the program, and evaluates in full.
    double ExecuteSlow();
    // The full evaluation, which decides every failure by the library's rules.
    double Evaluate();
    void ForgetQuickRun() noexcept { m_lQuickGeneration = 0; }
    // A program of one + - * / of two variables, or of a variable and a constant, computed
    // here in the caller's code: a call into the library costs more than the operation. A
    // result that is not finite is decided in full.
    double OneOperation()
    {
        const double a = *m_pOperandA;
        const double b = *m_pOperandB;
        double result = 0;
        switch (m_cOperator) {
        case '+':
            result = a + b;
            break;
        case '-':
            result = a - b;
            break;
        case '*':
            result = a * b;
            break;
        default:
            result = a / b;
            break;
        }
        const double zero = result - result;  // 0, or NaN where result is not finite
        if (zero == zero) [[likely]]
            return result;
        return ExecuteSlow();
    }

    ParseErrors m_LastError = PE_NoError;
    std::shared_ptr<CVariables> m_Variables;
    std::unique_ptr<detail::Program> m_Program;  // none after construction and Reset
    // The quick run of m_Program, valid while the table's generation is m_lQuickGeneration.
    detail::QuickRun m_pQuick = nullptr;
    const detail::QuickStep* m_pQuickCode = nullptr;
    double* m_pQuickStack = nullptr;
    char m_cOperator = 0;  // the operator of a program of one operation, else 0
    const double* m_pOperandA = nullptr;
    const double* m_pOperandB = nullptr;
    uint64_t m_lQuickGeneration = 0;
};

}  // namespace calcwright
