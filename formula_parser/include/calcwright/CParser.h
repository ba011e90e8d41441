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
struct QuickStep;
struct QuickAccess;
// A program's quick evaluation (src/Evaluate.cpp): the value the full evaluation gives. It
// hands every case that the full evaluation must decide (a failure, a power only std::pow
// takes, a result that is NaN) on to that evaluation.
using QuickRun = double (*)(CParser& Parser) noexcept;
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
        if (m_lQuickGeneration == m_Variables->m_lGeneration) [[likely]]
            return m_pQuick(*this);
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

    ParseErrors m_LastError = PE_NoError;
    std::shared_ptr<CVariables> m_Variables;
    std::unique_ptr<detail::Program> m_Program;  // none after construction and Reset
    // The quick run of m_Program, valid while the table's generation is m_lQuickGeneration.
    detail::QuickRun m_pQuick = nullptr;
    const detail::QuickStep* m_pQuickCode = nullptr;
    uint64_t m_lQuickGeneration = 0;
};

}  // namespace calcwright
