#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calcwright/CVariables.h"
#include "calcwright/ParseErrors.h"

namespace calcwright {

class CParser;

namespace detail {
class Program;
struct QuickAccess;
// One step of a program's quick form (src/Evaluate.cpp): the address of its handler in the
// quick run it was built for, and up to four operands, each a variable's value or a constant
// of the program.
struct QuickStep {
    const void* m_pHandler = nullptr;
    const double* m_pA = nullptr;
    const double* m_pB = nullptr;
    const double* m_pC = nullptr;
    const double* m_pD = nullptr;
};
// A program's quick evaluation (src/Evaluate.cpp): the value the full evaluation gives. It
// hands every case that the full evaluation must decide (a failure, a power only std::pow
// takes, a result that is NaN) on to that evaluation.
using QuickRun = double (*)(CParser& Parser) noexcept;
// A program of one operation, + - * / of two variables or a variable and a constant, which
// Execute computes itself; Run for every other program.
enum class QuickForm : uint8_t { Run, Add, Sub, Mul, Div };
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
        // Called once per sample point, so a program that has a quick evaluation runs it from
        // here, without a call into the library first. m_lQuickGeneration is 0 (which no
        // table has) until the first Execute after a parse sets the quick run up, and again
        // after a failure; a change of the table (a new generation) passes it over too.
        if (m_lQuickGeneration == m_Variables->m_lGeneration) [[likely]] {
            if (m_QuickForm == detail::QuickForm::Run)
                return m_pQuick(*this);
            return QuickOperation();
        }
        return ExecuteSlow();
    }
    // Drops the program and clears LastError; the variables stay.
    void Reset();

private:
    friend std::string detail::ProgramListing(const CParser& Parser);
    friend struct detail::QuickAccess;

    // Execute without its quick run: checks LastError, sets the quick run up for a program
    // that has one, and evaluates in full.
    double ExecuteSlow();
    // The full evaluation of every program, and of every case the quick run hands on.
    double Evaluate();
    void ForgetQuickRun() noexcept { m_lQuickGeneration = 0; }
    // The program of one operation (m_QuickForm), here in the caller's code: a call into the
    // library costs more than the operation. A result that is not finite takes the quick
    // run, which hands it on.
    double QuickOperation() noexcept
    {
        const double a = *m_pQuickA;
        const double b = *m_pQuickB;
        double result = 0;
        switch (m_QuickForm) {
        case detail::QuickForm::Add:
            result = a + b;
            break;
        case detail::QuickForm::Sub:
            result = a - b;
            break;
        case detail::QuickForm::Mul:
            result = a * b;
            break;
        default:
            result = a / b;
            break;
        }
        const double zero = result - result;  // 0, or NaN where result is not finite
        if (zero == zero) [[likely]]
            return result;
        return m_pQuick(*this);
    }

    ParseErrors m_LastError = PE_NoError;
    std::shared_ptr<CVariables> m_Variables;
    std::unique_ptr<detail::Program> m_Program;  // none after construction and Reset
    // The quick run of m_Program, valid while the table's generation is m_lQuickGeneration.
    detail::QuickRun m_pQuick = nullptr;
    const detail::QuickStep* m_pQuickCode = nullptr;
    detail::QuickForm m_QuickForm = detail::QuickForm::Run;
    const double* m_pQuickA = nullptr;  // the operands of a program of one operation
    const double* m_pQuickB = nullptr;
    uint64_t m_lQuickGeneration = 0;
};

}  // namespace calcwright
