#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "FormItem.h"
#include "Operations.h"
#include "calcwright/CParser.h"
#include "calcwright/CVariables.h"

namespace calcwright::detail {

// The listing's name of each code's arithmetic operator, indexed by OP_Add to OP_Div.
inline constexpr std::string_view kArithmeticNames[] = {"ADD", "SUB", "MUL", "DIV"};

// The name of an instruction code as the listing shows it ("ADD_M_MUL_VW", "PUSHV_SIN").
std::string CodeName(uint8_t Code);

inline constexpr uint16_t kNoVariable = 0xFFFF;

// One instruction of a compiled program: its code (Operations.h) and operands.
struct Instruction {
    uint8_t m_Code = 0;
    uint16_t m_VarA = kNoVariable;
    uint16_t m_VarB = kNoVariable;
    double m_dConst = 0;
    const double* m_pA = nullptr;
    const double* m_pB = nullptr;
};

// One step of an evaluator's run: its handler and up to four operands, each a variable's
// value or a constant of the program (Evaluate.cpp). A quick step's handler runs the steps
// after it; a checked step's does its own operation, for a loop that runs them in turn.
struct QuickStep {
    QuickRun m_Handler = nullptr;
    const double* m_pA = nullptr;
    const double* m_pB = nullptr;
    const double* m_pC = nullptr;
    const double* m_pD = nullptr;
};
struct CheckedStep {
    bool (*m_Handler)(Registers<CheckedStep>& Run) noexcept = nullptr;  // false where it fails
    const double* m_pA = nullptr;
    const double* m_pB = nullptr;
    const double* m_pC = nullptr;
    const double* m_pD = nullptr;
};

// The steps of Code for each evaluator, bound as Code is (Evaluate.cpp).
void BuildSteps(const std::vector<Instruction>& Code, std::vector<QuickStep>& Steps);
void BuildSteps(const std::vector<Instruction>& Code, std::vector<CheckedStep>& Steps);

// A postfix program compiled for repeated evaluation (the evaluators are in Evaluate.cpp).
//
// Compiling walks the items once with the depth of the value stack, which a straight-line
// program fixes in advance, so a missing operand is known before any run. Constant parts
// are computed once with the same arithmetic as at run time; one that fails, or a missing
// operand, makes a program that fails at every run. The rest becomes a short list of
// instructions on an accumulator and a value stack, with constants and variables folded
// into the instructions that use them.
//
// Variables are looked up by name on the first run and again after any Add, Remove or
// Clear of the table; their values are read at every run.
class Program {
public:
    static constexpr uint16_t kNoVariable = detail::kNoVariable;
    using Instruction = detail::Instruction;

    // The program of Items in their order, or of the items of Tokens at the indices of Order.
    explicit Program(const FormItems& Items);
    Program(const FormItems& Tokens, const std::vector<std::size_t>& Order);

    // The text and notation the program was parsed from (Delimiter empty for infix), which
    // parse again into this same program.
    void SetParseOf(std::string_view Formula, bool Postfix, std::string_view Delimiter)
    {
        m_sFormula = Formula;
        m_bPostfix = Postfix;
        m_sDelimiter = Delimiter;
    }
    bool IsParseOf(std::string_view Formula, bool Postfix, std::string_view Delimiter) const noexcept
    {
        return Postfix == m_bPostfix && Formula == m_sFormula && Delimiter == m_sDelimiter;
    }
    const std::string& Formula() const noexcept { return m_sFormula; }
    bool Postfix() const noexcept { return m_bPostfix; }
    const std::string& Delimiter() const noexcept { return m_sDelimiter; }

    // Whether the instructions point at the current slots of Variables, looking the
    // variables up again if the table changed; false when one is missing.
    bool Bound(const CVariables& Variables) { return m_lBoundGeneration == Variables.m_lGeneration || Bind(Variables); }
    // Whether the instructions point at the slots of this table as it is now.
    bool BoundTo(const CVariables& Variables) const noexcept { return m_lBoundGeneration == Variables.m_lGeneration; }
    // Whether the program fails at every run: it has no steps.
    bool AlwaysFails() const noexcept { return m_bAlwaysFails; }
    // The quick run of the steps as last bound (a program that does not fail at every run):
    // the first step's handler, or for a long program the run that takes the steps in
    // segments, so that its stack stays small whatever the compiler makes of the handlers'
    // last calls.
    QuickRun QuickRunner() const noexcept;
    // The operator ('+', '-', '*' or '/') of a program that is one operation of two variables
    // or of a variable and a constant, which CParser::Execute computes itself from its first
    // quick step's operands; 0 for any other program.
    char OneOperation() const noexcept;
    const Instruction* Code() const noexcept { return m_Code.data(); }
    // The number of instructions, END included.
    std::size_t Size() const noexcept { return m_Code.size(); }
    // The steps of each run as last bound; the checked ones are made at their first use after
    // a binding.
    const QuickStep* QuickCode() const noexcept { return m_QuickCode.data(); }
    const CheckedStep* CheckedCode();
    // The number of steps, END included.
    std::size_t QuickSize() const noexcept { return m_QuickCode.size(); }
    std::size_t CheckedSize() const noexcept { return m_CheckedCode.size(); }
    // The value storage, large enough for the program.
    double* Stack() noexcept { return m_Stack.data(); }

    // The instructions one to a line: the code's name, then its operands in the order the
    // operation takes them (a G_ instruction's operator first), separated by spaces.
    // Constants are in the shortest decimal that reads back to the same double, variables
    // by their names as written in the formula.
    std::string Listing() const;

private:
    enum class Kind : uint8_t { Const, Var, NegVar, Computed };
    // One value of the stack as the compiler sees it: a constant or variable not yet
    // loaded, or a value computed at run time (acc or the value stack).
    struct Operand {
        Kind m_Kind = Kind::Computed;
        double m_dConst = 0;
        uint16_t m_Var = kNoVariable;
        std::size_t m_lStart = 0;  // Computed: the index of the first instruction that makes it
    };

    // Order: the indices of the items to compile, in their order; nullptr for all of them.
    void Compile(const FormItems& items, const std::vector<std::size_t>* order);
    // Ends the code with END, or makes it FAIL alone, and sizes the value stack.
    void Complete();
    uint16_t VariableIndex(std::string_view name);
    void Emit(uint8_t code, double constant = 0, uint16_t varA = kNoVariable, uint16_t varB = kNoVariable);
    void EmitCombine(uint8_t op, std::size_t leftStart, std::size_t rightStart);
    void Load(Operand& operand);
    bool CompileOperator(uint8_t op, Operand a, Operand b, Operand& result);
    bool CompileFunction(uint8_t fn, Operand x, Operand& result);
    void Grow(int delta);
    bool Bind(const CVariables& variables);

    std::vector<Instruction> m_Code;
    std::vector<QuickStep> m_QuickCode;      // rebuilt at every Bind
    std::vector<CheckedStep> m_CheckedCode;  // rebuilt at the first CheckedCode after a Bind
    bool m_bCheckedStale = true;
    std::string m_sFormula;  // the text parsed, as SetParseOf gave it
    bool m_bPostfix = false;
    std::string m_sDelimiter;
    std::vector<std::string> m_VarNames;
    std::vector<double> m_Stack;
    std::size_t m_lMovedAway = 0;  // instructions EmitCombine moved, whose old places Compile drops
    int m_lDepth = 0;              // computed values while compiling
    int m_lMaxDepth = 0;
    bool m_bAlwaysFails = false;
    uint64_t m_lBoundGeneration = 0;  // 0: never bound
};

}  // namespace calcwright::detail
