#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FormItem.h"

namespace calcwright {
class CVariables;
}

namespace calcwright::detail {

// A postfix program compiled for repeated evaluation.
//
// Compiling walks the items once with the depth of the value stack, which a straight-line
// program fixes in advance, so a missing operand is known before any run. Constant parts
// are computed once with the same arithmetic as at run time; one that fails, or a missing
// operand, makes a program that fails at every run. The rest becomes a short list of
// instructions on an accumulator (the top value) and a value stack, with constants and
// variables folded into the instructions that use them.
//
// Variables are looked up by name on the first run and again after any Add, Remove or
// Clear of the table; their values are read at every run.
class Program {
public:
    explicit Program(const FormItems& Items);

    // Evaluates the program for the current values of Variables. Returns false on any
    // failure (a missing operand or variable, an arithmetic error).
    bool Run(const CVariables& Variables, double& Result);

    // The number of instructions, for tests of the compiler.
    std::size_t InstructionCount() const noexcept { return m_Code.size(); }

private:
    static constexpr uint16_t kNoVariable = 0xFFFF;

    struct Instruction {
        uint8_t m_Code = 0;
        uint8_t m_Aux = 0; // the operator of a generic instruction
        uint16_t m_VarA = kNoVariable;
        uint16_t m_VarB = kNoVariable;
        double m_dConst = 0;
        const double* m_pA = nullptr;
        const double* m_pB = nullptr;
    };

    enum class Kind : uint8_t { Const, Var, NegVar, Computed };
    // One value of the stack as the compiler sees it: a constant or variable not yet
    // loaded, or a value computed at run time (the accumulator or the value stack).
    struct Operand {
        Kind m_Kind = Kind::Computed;
        double m_dConst = 0;
        uint16_t m_Var = kNoVariable;
    };

    void Compile(const FormItems& items);
    uint16_t VariableIndex(const std::string& name);
    void Emit(uint8_t code, double constant = 0, uint16_t varA = kNoVariable,
              uint16_t varB = kNoVariable, uint8_t aux = 0);
    void Load(Operand& operand);
    bool CompileOperator(uint8_t op, Operand a, Operand b, Operand& result);
    bool CompileFunction(uint8_t fn, Operand x, Operand& result);
    void Grow(int delta);

    bool Bind(const CVariables& variables);
    bool Exec(double& result);

    std::vector<Instruction> m_Code;
    std::vector<std::string> m_VarNames;
    std::vector<double> m_Stack; // the value storage, sized by the compiler
    int m_lDepth = 0;            // computed values while compiling
    int m_lMaxDepth = 0;
    bool m_bAlwaysFails = false;
    uint64_t m_lBoundGeneration = 0; // 0: never bound
};

} // namespace calcwright::detail
