// The evaluators of compiled programs.
//
// A program has two forms. Its instructions (Program.h) work on an accumulator and a value
// stack, with constants and variables folded in; Program::Listing shows them one to a line.
// Its steps (BuildSteps) are what the evaluators run: each holds the address of its handler
// and its operands as pointers to a variable's value or to a constant, so one handler serves
// variables and constants alike; an instruction that makes a value from two such operands
// becomes one step with the instruction after it, and so do two in a row that each take acc
// and one operand (a long sum's run takes half the steps).
//
// Every operation of Operations.h has one handler in each of two runs, both generated from the
// one body written for it in StepBody.
// - The quick run (QuickStep), which CParser::Execute calls straight from the caller's code:
//   each handler does its operation and ends in a tail call of the next step's handler, so a
//   run is a chain of jumps with its state in registers, and the step before END has a handler
//   of its own that returns the result. It tests no single result: it adds every result of
//   + - * / to a sum and gives acc - (s - s), which is NaN once any of them was not finite; a
//   function that fails, a whole power that std::pow must decide and an operator other than
//   + - * / that raises an error give NaN at once. A run of more than kQuickSegment steps goes
//   in segments (RunInSegments), so that it takes little stack whatever the compiler makes of
//   the tail calls. The handlers that go on come in kQuickCopies copies, so that an operation
//   that appears more than once in a program can have a jump of its own for each step that may
//   follow it (SetQuickHandlers).
// - The checked run (CheckedStep, CParser::Evaluate): a loop calls each step's handler in
//   turn, every result is tested as it is made, and every failure is decided by the library's
//   rules. Execute takes it wherever the quick run gave NaN: evaluating has no effect but its
//   result and LastError, so running the program again from its start is safe.
// So the common case is fast, and every error is the one the rules give.

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "Arithmetic.h"
#include "Operations.h"
#include "Program.h"
#include "calcwright/CParser.h"

// A handler's last act, the call of the next handler, must be a jump: a run of many steps
// would otherwise use stack for each of them. clang guarantees it; GCC makes it from -O2 on.
#if defined(__clang__)
#define CALC_TAIL_CALL [[clang::musttail]]
#else
#define CALC_TAIL_CALL
#endif

namespace calcwright {

namespace detail {

namespace {

template <uint8_t Op>
inline double Arith(double a, double b) noexcept
{
    if constexpr (Op == OP_Add)
        return a + b;
    else if constexpr (Op == OP_Sub)
        return a - b;
    else if constexpr (Op == OP_Mul)
        return a * b;
    else
        return a / b;
}

// The quick run: results of + - * / go into the sum, tested once at the end.
struct Quick {
    using Step = QuickStep;
    using Result = double;
    using Run = QuickRun;

    template <class... Values>
    static bool Ok(Registers<Step>& r, Values... results) noexcept
    {
        r.s += (... + results);
        return true;
    }
    // A power that std::pow must decide is handed on.
    static bool Power(double a, int n, double& result) noexcept { return ProductPowerOk(a, n, result); }
    static Result Failed() noexcept { return std::numeric_limits<double>::quiet_NaN(); }
    static Result Finish(const Registers<Step>& r) noexcept { return r.acc - (r.s - r.s); }
};

// The checked run: every result of + - * / is tested as it is made.
struct Checked {
    using Step = CheckedStep;

    template <class... Values>
    static bool Ok(Registers<Step>&, Values... results) noexcept
    {
        return (std::isfinite(results) && ...);
    }
    static bool Power(double a, int n, double& result) noexcept { return WholePowerOk(a, n, result); }
};

// What each operation does, written once for both runs: false where it fails.
template <class P, Operation K>
inline bool StepBody(Registers<typename P::Step>& r) noexcept
{
    constexpr uint8_t o = K.First;
    constexpr uint8_t i = K.Second;
    constexpr uint8_t j = K.Third;
    double t = 0;
    double u = 0;
    if constexpr (K.Does == Body::End) {
        return true;
    } else if constexpr (K.Does == Body::Push) {
        r.Push();
        r.acc = r.A();
        return true;
    } else if constexpr (K.Does == Body::PushNeg) {
        r.Push();
        r.acc = -r.A();
        return true;
    } else if constexpr (K.Does == Body::Square) {
        r.acc = r.acc * r.acc;
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::Power) {
        return P::Power(r.acc, r.Whole(r.A()), r.acc);
    } else if constexpr (K.Does == Body::PushPower) {
        r.Push();
        return P::Power(r.A(), r.Whole(r.B()), r.acc);
    } else if constexpr (K.Does == Body::CallPower) {
        r.acc = std::pow(r.acc, r.A());
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::PushCallPower) {
        r.Push();
        r.acc = std::pow(r.A(), r.B());
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::OpS) {
        r.acc = Arith<o>(r.Pop(), r.acc);
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::OpSR) {
        r.acc = Arith<o>(r.acc, r.Pop());
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::OpM) {
        r.acc = Arith<o>(r.acc, r.A());
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::OpR) {
        r.acc = Arith<o>(r.A(), r.acc);
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::PushOp) {
        r.Push();
        r.acc = Arith<o>(r.A(), r.B());
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::GenS) {
        r.acc = GeneralOperator(static_cast<BinaryOp>(o), r.Pop(), r.acc);
        return r.acc == r.acc;
    } else if constexpr (K.Does == Body::GenSR) {
        r.acc = GeneralOperator(static_cast<BinaryOp>(o), r.acc, r.Pop());
        return r.acc == r.acc;
    } else if constexpr (K.Does == Body::GenM) {
        r.acc = GeneralOperator(static_cast<BinaryOp>(o), r.acc, r.A());
        return r.acc == r.acc;
    } else if constexpr (K.Does == Body::GenR) {
        r.acc = GeneralOperator(static_cast<BinaryOp>(o), r.A(), r.acc);
        return r.acc == r.acc;
    } else if constexpr (K.Does == Body::Fn) {
        return kFunctionTable[o].Kernel(r.acc, r.acc);
    } else if constexpr (K.Does == Body::PushFn) {
        r.Push();
        return kFunctionTable[o].Kernel(r.A(), r.acc);
    } else if constexpr (K.Does == Body::MPair) {
        t = Arith<i>(r.A(), r.B());
        r.acc = Arith<o>(r.acc, t);
        return P::Ok(r, t, r.acc);
    } else if constexpr (K.Does == Body::SPair) {
        t = Arith<i>(r.acc, r.A());
        r.acc = Arith<o>(r.Pop(), t);
        return P::Ok(r, t, r.acc);
    } else if constexpr (K.Does == Body::RPair) {
        t = Arith<i>(r.A(), r.B());
        r.acc = Arith<o>(t, r.acc);
        return P::Ok(r, t, r.acc);
    } else if constexpr (K.Does == Body::MPower) {
        if (!P::Power(r.A(), r.Whole(r.B()), t))
            return false;
        r.acc = Arith<o>(r.acc, t);
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::RPower) {
        if (!P::Power(r.A(), r.Whole(r.B()), t))
            return false;
        r.acc = Arith<o>(t, r.acc);
        return P::Ok(r, r.acc);
    } else if constexpr (K.Does == Body::PushPairThen) {
        r.Push();
        t = Arith<o>(r.A(), r.B());
        r.acc = Arith<i>(t, r.C());
        return P::Ok(r, t, r.acc);
    } else if constexpr (K.Does == Body::PushPairThenR) {
        r.Push();
        t = Arith<o>(r.A(), r.B());
        r.acc = Arith<i>(r.C(), t);
        return P::Ok(r, t, r.acc);
    } else if constexpr (K.Does == Body::MTriple) {
        t = Arith<i>(r.A(), r.B());
        u = Arith<j>(t, r.C());
        r.acc = Arith<o>(r.acc, u);
        return P::Ok(r, t, u, r.acc);
    } else if constexpr (K.Does == Body::PushQuad) {
        r.Push();
        t = Arith<o>(r.A(), r.B());
        u = Arith<j>(r.C(), r.D());
        r.acc = Arith<i>(t, u);
        return P::Ok(r, t, u, r.acc);
    } else if constexpr (K.Does == Body::MChain) {
        t = Arith<o>(r.acc, r.A());
        r.acc = Arith<i>(t, r.B());
        return P::Ok(r, t, r.acc);
    } else {
        static_assert(K.Does != K.Does, "every body has its code");
    }
}

// How a quick handler goes on after its body: to the next step's handler, or back to the
// caller with the result where its step is the one before END (Last), or with the value so far
// where it ends a segment of a long run (Pause).
enum class Then : uint8_t { Next, Last, Pause };

// A long quick run goes in segments of this many steps: each returns to RunInSegments, so the
// run takes the stack of one segment at most where the compiler does not promise that a
// handler's last call is a jump (at this length, well under a megabyte even then).
constexpr std::size_t kQuickSegment = 10000;

// Where the run goes on after a Pause: its next step and the top of its value stack.
struct QuickResume {
    const QuickStep* ip = nullptr;
    double* sp = nullptr;
};
thread_local QuickResume t_Resume;

// The copies must stay apart, or their jumps would be one again: GCC would otherwise be free
// to fold functions of the same code into one.
#if defined(__clang__)
#define CALC_OWN_FUNCTION
#else
#define CALC_OWN_FUNCTION [[gnu::no_icf]]
#endif

// Where a quick handler starts. One that a run passes through every time starts a cache line
// of its own, so that a handler of up to a line never straddles two and its place in the line
// does not change with the sizes of the handlers before it; one that ends a segment runs once
// in kQuickSegment steps and takes the usual alignment.
constexpr std::size_t AlignmentOf(Then Go) noexcept { return Go == Then::Pause ? 16 : 64; }

// The quick handler of K: its body, then as Go says; Copy tells apart handlers of the same
// code. It raises nothing, but is not declared noexcept: clang cannot make the guaranteed tail
// call out of a function with that guard around it.
template <Operation K, Then Go, int Copy>
CALC_OWN_FUNCTION [[gnu::aligned(AlignmentOf(Go))]] double Handle(const QuickStep* ip, double* sp, double acc, double s)
{
    Registers<QuickStep> r{ip, sp, acc, s};
    if (!StepBody<Quick, K>(r)) [[unlikely]]
        return Quick::Failed();
    if constexpr (Go == Then::Last || K.Does == Body::End) {
        return Quick::Finish(r);
    } else if constexpr (Go == Then::Pause) {
        t_Resume = {ip + 1, r.sp};
        return Quick::Finish(r);
    } else {
        const QuickStep* const next = ip + 1;
        CALC_TAIL_CALL return next->m_Handler(next, r.sp, r.acc, r.s);
    }
}

// The quick run of a program of more than kQuickSegment steps: segment after segment, each
// from where the one before paused, with acc as it left it. A segment gives NaN where any of
// its results was not finite, and that ends the run as a whole run's NaN does; the sum starts
// again at 0 for the next one.
double RunInSegments(const QuickStep* ip, double* sp, double acc, double s)
{
    for (;;) {
        t_Resume.ip = nullptr;
        const double value = ip->m_Handler(ip, sp, acc, s);
        if (t_Resume.ip == nullptr || value != value)
            return value;
        ip = t_Resume.ip;
        sp = t_Resume.sp;
        acc = value;
        s = 0;
    }
}

// The checked handler of K.
template <Operation K>
bool Check(Registers<CheckedStep>& r) noexcept
{
    return StepBody<Checked, K>(r);
}

template <class P, Then Go, int Copy, std::size_t... I>
constexpr auto MakeHandlers(std::index_sequence<I...>) noexcept
{
    if constexpr (std::is_same_v<P, Quick>)
        return std::array<QuickRun, sizeof...(I)>{&Handle<kOperations[I], Go, Copy>...};
    else
        return std::array<decltype(CheckedStep::m_Handler), sizeof...(I)>{&Check<kOperations[I]>...};
}

// The handlers of run P by operation (IndexOf): those that go on, those of the step before END
// and (of the quick run) those that end a segment.
template <class P, Then Go, int Copy = 0>
constexpr auto kHandlers = MakeHandlers<P, Go, Copy>(std::make_index_sequence<kOperationCount>{});

// A quick handler's last jump is predicted from where it went before. Where one handler served
// two steps followed by different ones, as in "x/(1+ABS(y))+y/(1+ABS(x))" (ABS, +, / twice, then
// the last +), its jump would go two ways in every run, which the processor guesses wrong for
// long stretches, more or less often with where the handlers happen to lie (see
// bench/calcwright/README.md). So the quick run has copies of each handler that goes on, and
// SetQuickHandlers gives such steps different ones.
constexpr std::size_t kQuickCopies = 2;

template <std::size_t... C>
constexpr auto MakeQuickCopies(std::index_sequence<C...>) noexcept
{
    return std::array<std::array<QuickRun, kOperationCount>, sizeof...(C)>{
        kHandlers<Quick, Then::Next, static_cast<int>(C)>...};
}
constexpr auto kQuickNext = MakeQuickCopies(std::make_index_sequence<kQuickCopies>{});

// Chooses the copy for each step that goes on to the next (which Build gave copy 0), from the
// last step to the first, so that the next step's handler is known: the copy that already goes
// on to that handler, else one not chosen yet, else copy 0, whose jump then goes more than one
// way.
void SetQuickHandlers(std::vector<QuickStep>& steps, const std::vector<int>& operations)
{
    // Where each copy of each operation's handler goes on to, as chosen so far.
    std::vector<std::array<QuickRun, kQuickCopies>> goesTo(kOperationCount);
    for (std::size_t n = steps.size() - 1; n-- > 0;) {
        const std::size_t operation = static_cast<std::size_t>(operations[n]);
        if (steps[n].m_Handler != kQuickNext[0][operation])
            continue;  // the step before END or one that ends a segment
        const QuickRun next = steps[n + 1].m_Handler;
        std::array<QuickRun, kQuickCopies>& targets = goesTo[operation];
        std::size_t copy = 0;
        while (copy < kQuickCopies && targets[copy] != nullptr && targets[copy] != next)
            ++copy;
        if (copy == kQuickCopies)
            copy = 0;
        else
            targets[copy] = next;
        steps[n].m_Handler = kQuickNext[copy][operation];
    }
}

// The one step of a PUSH_ instruction of operator Push (its operands already in Step) and
// Next: the fused operation, or a Body::End one where they do not fuse.
Operation FusedWith(uint8_t push, const Instruction& next, const double*& c, const double*& d) noexcept
{
    const CodeInfo& code = kCodes[next.m_Code];
    const Operation& then = code.Does;
    const Operands reads = InfoOf(code.Is).Reads;
    const double* const a = reads == Operands::C ? &next.m_dConst : next.m_pA;
    switch (then.Does) {
    case Body::OpM:  // push; acc = (A o B) i C
        c = a;
        return {Body::PushPairThen, push, then.First};
    case Body::OpR:  // push; acc = C i (A o B)
        c = a;
        return {Body::PushPairThenR, push, then.First};
    case Body::SPair:  // push; acc = A o B; acc = S i (acc j C): the pushed value comes straight back
        c = a;
        return {Body::MTriple, then.First, push, then.Second};
    case Body::MPair:  // push; acc = (A o B); acc = acc i (C j D)
        c = reads == Operands::CV ? &next.m_dConst : next.m_pA;
        d = reads == Operands::VW ? next.m_pB : (reads == Operands::VC ? &next.m_dConst : next.m_pA);
        return {Body::PushQuad, push, then.First, then.Second};
    default:
        return {};
    }
}

template <class P>
void Build(const std::vector<Instruction>& code, std::vector<typename P::Step>& steps)
{
    steps.clear();
    steps.reserve(code.size());
    std::vector<int> operations;
    operations.reserve(code.size());
    for (std::size_t n = 0; n < code.size(); ++n) {
        const Instruction& in = code[n];
        const CodeInfo& info = kCodes[in.m_Code];
        typename P::Step step;
        const double* const constant = &in.m_dConst;
        switch (InfoOf(info.Is).Reads) {
        case Operands::None:
            break;
        case Operands::C:
            step.m_pA = constant;
            break;
        case Operands::V:
            step.m_pA = in.m_pA;
            break;
        case Operands::VW:
            step.m_pA = in.m_pA;
            step.m_pB = in.m_pB;
            break;
        case Operands::VC:
            step.m_pA = in.m_pA;
            step.m_pB = constant;
            break;
        case Operands::CV:
            step.m_pA = constant;
            step.m_pB = in.m_pA;
            break;
        }
        Operation operation = info.Does;
        if (operation.Does == Body::PushOp && n + 1 < code.size()) {
            const Operation fused = FusedWith(operation.First, code[n + 1], step.m_pC, step.m_pD);
            if (fused.Does != Body::End) {
                operation = fused;
                ++n;
            }
        } else if (operation.Does == Body::OpM && n + 1 < code.size() &&
                   kCodes[code[n + 1].m_Code].Does.Does == Body::OpM) {
            const Instruction& next = code[n + 1];
            const CodeInfo& then = kCodes[next.m_Code];
            step.m_pB = InfoOf(then.Is).Reads == Operands::C ? &next.m_dConst : next.m_pA;
            operation = {Body::MChain, operation.First, then.Does.First};
            ++n;
        }
        operations.push_back(IndexOf(operation));
        step.m_Handler = kHandlers<P, Then::Next>[static_cast<std::size_t>(operations.back())];
        steps.push_back(step);
    }
    const auto operationAt = [&](std::size_t n) { return static_cast<std::size_t>(operations[n]); };
    // The step before END ends the run; in a long quick run every kQuickSegment-th step
    // before it ends a segment.
    if (steps.size() < 2)
        return;
    const std::size_t last = steps.size() - 2;
    steps[last].m_Handler = kHandlers<P, Then::Last>[operationAt(last)];
    if constexpr (std::is_same_v<P, Quick>) {
        for (std::size_t n = kQuickSegment - 1; n < last; n += kQuickSegment)
            steps[n].m_Handler = kHandlers<P, Then::Pause>[operationAt(n)];
        SetQuickHandlers(steps, operations);
    }
}

}  // namespace

void BuildSteps(const std::vector<Instruction>& Code, std::vector<QuickStep>& Steps) { Build<Quick>(Code, Steps); }

void BuildSteps(const std::vector<Instruction>& Code, std::vector<CheckedStep>& Steps) { Build<Checked>(Code, Steps); }

char Program::OneOperation() const noexcept
{
    if (m_Code.size() != 2)
        return 0;
    const Operation& operation = kCodes[m_Code.front().m_Code].Does;
    constexpr char kSymbols[] = {'+', '-', '*', '/'};
    return operation.Does == Body::PushOp ? kSymbols[operation.First] : 0;
}

QuickRun Program::QuickRunner() const noexcept
{
    // END has a step of its own, which the quick run never reaches.
    return m_QuickCode.size() > kQuickSegment + 1 ? &RunInSegments : m_QuickCode.front().m_Handler;
}

}  // namespace detail

double CParser::ExecuteSlow()
{
    if (m_LastError != PE_NoError)
        return 0;
    detail::Program* const program = m_Program.get();
    const bool setUp = m_lQuickGeneration == m_Variables->m_lGeneration;
    if (program != nullptr && program->Bound(*m_Variables) && !program->AlwaysFails()) {
        m_pQuickCode = program->QuickCode();
        m_pQuick = program->QuickRunner();
        m_pQuickStack = program->Stack();
        m_cOperator = program->OneOperation();
        m_pOperandA = m_pQuickCode->m_pA;
        m_pOperandB = m_pQuickCode->m_pB;
        m_lQuickGeneration = m_Variables->m_lGeneration;
        // Set up just now, the quick run has not been tried for these values yet: the checked
        // run, whose steps are made at their first use, is needed only where it gives NaN.
        if (!setUp) {
            const double result = m_pQuick(m_pQuickCode, m_pQuickStack, 0.0, 0.0);
            if (result == result)
                return result;
        }
    }
    return Evaluate();
}

double CParser::Evaluate()
{
    detail::Program* const program = m_Program.get();
    if (program != nullptr && !program->AlwaysFails() && program->Bound(*m_Variables)) {
        const detail::CheckedStep* const steps = program->CheckedCode();
        detail::Registers<detail::CheckedStep> run{steps, program->Stack(), 0.0, 0.0};
        const detail::CheckedStep* const end = steps + program->CheckedSize() - 1;
        while (run.ip != end && run.ip->m_Handler(run))
            ++run.ip;
        if (run.ip == end)
            return run.acc;
    }
    m_LastError = PE_StackError;
    ForgetQuickRun();
    return 0;
}

}  // namespace calcwright

#undef CALC_TAIL_CALL
#undef CALC_OWN_FUNCTION
