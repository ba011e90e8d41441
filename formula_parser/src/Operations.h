#pragma once
// The operations of compiled programs, in one table.
//
// A program works on an accumulator, acc (its top value), and a value stack below it, S. Each
// instruction is a shape (kShapes: its name, the operands it reads besides acc and S, and what
// it does, a Body) made for one or two operators. The instruction codes, their names in the
// listing and the steps the evaluators run are all derived from these tables at compile time;
// what each Body computes is written once, in StepBody (Evaluate.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "Arithmetic.h"

namespace calcwright::detail {

// The operators a shape or body is made for, and the order of their codes.
enum class OpSet : uint8_t {
    None,      // no operator
    Arith,     // + - * / (OP_Add to OP_Div)
    Ordered,   // - and /, the operators of the four whose operands' order counts
    General,   // the other operators (OP_IntDiv to OP_Xor), computed by ApplyOperator's rules
    Function,  // the functions (kFunctionTable)
};

constexpr int SetSize(OpSet Set) noexcept
{
    switch (Set) {
    case OpSet::Arith:
        return 4;
    case OpSet::Ordered:
        return 2;
    case OpSet::General:
        return OP_Unknown - OP_IntDiv;
    case OpSet::Function:
        return FN_Unknown;
    case OpSet::None:
        break;
    }
    return 1;
}

// The K-th operator of Set, and the other way round.
constexpr uint8_t SetMember(OpSet Set, int K) noexcept
{
    switch (Set) {
    case OpSet::Ordered:
        return K == 0 ? OP_Sub : OP_Div;
    case OpSet::General:
        return static_cast<uint8_t>(OP_IntDiv + K);
    case OpSet::None:
        return 0;
    default:
        return static_cast<uint8_t>(K);
    }
}
constexpr int SetPosition(OpSet Set, uint8_t Op) noexcept
{
    switch (Set) {
    case OpSet::Ordered:
        return Op == OP_Div ? 1 : 0;
    case OpSet::General:
        return Op - OP_IntDiv;
    case OpSet::None:
        return 0;
    default:
        return Op;
    }
}

// What a step does. In the comments o, i and j are its operators in the order of its
// template (first, second, third), A to D its operands, push moves acc onto the value stack
// first, and a whole power is n = B (or A where there is no B) as an int.
enum class Body : uint8_t {
    End,            // the run's result is acc
    Push,           // push; acc = A
    PushNeg,        // push; acc = -A
    Square,         // acc = acc * acc
    Power,          // acc = acc ^ n              (n = A, a whole power other than 2)
    PushPower,      // push; acc = A ^ n
    CallPower,      // acc = std::pow(acc, A)    (any other constant power)
    PushCallPower,  // push; acc = std::pow(A, B)
    OpS,            // acc = S o acc              (S popped, as in every form that reads it)
    OpSR,           // acc = acc o S
    OpM,            // acc = acc o A
    OpR,            // acc = A o acc
    PushOp,         // push; acc = A o B
    GenS,           // acc = S o acc, o one of the other operators; likewise GenSR, GenM, GenR
    GenSR,
    GenM,
    GenR,
    Fn,      // acc = o(acc), o a function
    PushFn,  // push; acc = o(A)
    MPair,   // acc = acc o (A i B)
    SPair,   // acc = S o (acc i A)
    RPair,   // acc = (A i B) o acc
    MPower,  // acc = acc o A ^ n
    RPower,  // acc = A ^ n o acc
    // Two instructions in one step: a PushOp (o) and the one after it, or two OpM. No
    // instruction has them.
    PushPairThen,   // push; acc = (A o B) i C      (then OpM i)
    PushPairThenR,  // push; acc = C i (A o B)      (then OpR i)
    MTriple,        // acc = acc o ((A i B) j C)    (PushOp i, then SPair o j)
    PushQuad,       // push; acc = (A o B) i (C j D) (then MPair i j)
    MChain,         // acc = (acc o A) i B         (OpM o, then OpM i)
    Count,
};

struct BodyInfo {
    OpSet First = OpSet::None;
    OpSet Second = OpSet::None;
    OpSet Third = OpSet::None;
};

constexpr BodyInfo InfoOf(Body What) noexcept
{
    switch (What) {
    case Body::OpS:
    case Body::OpSR:
    case Body::OpM:
    case Body::PushOp:
    case Body::MPower:
        return {OpSet::Arith};
    case Body::OpR:
    case Body::RPower:
        return {OpSet::Ordered};
    case Body::GenS:
    case Body::GenSR:
    case Body::GenM:
    case Body::GenR:
        return {OpSet::General};
    case Body::Fn:
    case Body::PushFn:
        return {OpSet::Function};
    case Body::MPair:
    case Body::SPair:
    case Body::PushPairThen:
    case Body::MChain:
        return {OpSet::Arith, OpSet::Arith};
    case Body::RPair:
        return {OpSet::Ordered, OpSet::Arith};
    case Body::PushPairThenR:
        return {OpSet::Arith, OpSet::Ordered};
    case Body::MTriple:
    case Body::PushQuad:
        return {OpSet::Arith, OpSet::Arith, OpSet::Arith};
    default:
        return {};
    }
}

constexpr int CombinationsOf(const BodyInfo& Info) noexcept
{
    return SetSize(Info.First) * SetSize(Info.Second) * SetSize(Info.Third);
}

// What an instruction reads besides acc and S, in the order its operation takes them:
// constants (C) and variables (V, W).
enum class Operands : uint8_t { None, C, V, VW, VC, CV };

// An instruction's shape: its name in the listing, where each "@" is the name of one of its
// operators (the first, then the second), its operands and its body.
struct ShapeInfo {
    std::string_view Name;
    Operands Reads;
    Body Does;
};

enum class Shape : uint8_t {
    End,
    Fail,
    PushC,
    PushV,
    PushNV,
    SquareM,
    PowMC,
    PushPowVC,
    FPowMC,
    PushFPowVC,
    SS,
    RSS,
    MC,
    MV,
    CM,
    VM,
    PushVW,
    PushVC,
    PushCV,
    GSS,
    GRSS,
    GMC,
    GMV,
    GCM,
    GVM,
    Fn,
    PushVFn,
    MPairVW,
    MPairVC,
    MPairCV,
    SPairMC,
    SPairMV,
    MPowVC,
    RPairVW,
    RPairVC,
    RPairCV,
    RPowVC,
    Count,
};

inline constexpr ShapeInfo kShapes[] = {
    {"END", Operands::None, Body::End},
    {"FAIL", Operands::None, Body::End},  // a program that fails at every run; it has no steps
    {"PUSH_C", Operands::C, Body::Push},
    {"PUSH_V", Operands::V, Body::Push},
    {"PUSH_NV", Operands::V, Body::PushNeg},
    {"SQUARE_M", Operands::None, Body::Square},
    {"POW_MC", Operands::C, Body::Power},
    {"PUSH_POW_VC", Operands::VC, Body::PushPower},
    {"FPOW_MC", Operands::C, Body::CallPower},
    {"PUSH_FPOW_VC", Operands::VC, Body::PushCallPower},
    {"@_SS", Operands::None, Body::OpS},
    {"@_RSS", Operands::None, Body::OpSR},
    {"@_MC", Operands::C, Body::OpM},
    {"@_MV", Operands::V, Body::OpM},
    {"@_CM", Operands::C, Body::OpR},
    {"@_VM", Operands::V, Body::OpR},
    {"PUSH_@_VW", Operands::VW, Body::PushOp},
    {"PUSH_@_VC", Operands::VC, Body::PushOp},
    {"PUSH_@_CV", Operands::CV, Body::PushOp},
    // The listing writes the operator of these after the name: "G_SS ^".
    {"G_SS", Operands::None, Body::GenS},
    {"G_RSS", Operands::None, Body::GenSR},
    {"G_MC", Operands::C, Body::GenM},
    {"G_MV", Operands::V, Body::GenM},
    {"G_CM", Operands::C, Body::GenR},
    {"G_VM", Operands::V, Body::GenR},
    {"FN_@", Operands::None, Body::Fn},
    {"PUSHV_@", Operands::V, Body::PushFn},
    {"@_M_@_VW", Operands::VW, Body::MPair},
    {"@_M_@_VC", Operands::VC, Body::MPair},
    {"@_M_@_CV", Operands::CV, Body::MPair},
    {"@_S_@_MC", Operands::C, Body::SPair},
    {"@_S_@_MV", Operands::V, Body::SPair},
    {"@_M_POW_VC", Operands::VC, Body::MPower},
    {"@_R_@_VW", Operands::VW, Body::RPair},
    {"@_R_@_VC", Operands::VC, Body::RPair},
    {"@_R_@_CV", Operands::CV, Body::RPair},
    {"@_R_POW_VC", Operands::VC, Body::RPower},
};
static_assert(std::size(kShapes) == static_cast<std::size_t>(Shape::Count), "every shape has its entry");

constexpr const ShapeInfo& InfoOf(Shape Which) noexcept { return kShapes[static_cast<std::size_t>(Which)]; }

// One operation: a body and its operators (0 where it has fewer).
struct Operation {
    Body Does = Body::End;
    uint8_t First = 0;
    uint8_t Second = 0;
    uint8_t Third = 0;
};

// The position of the combination of operators in the sets of Info, first operator slowest.
constexpr int CombinationIndex(const BodyInfo& Info, uint8_t First, uint8_t Second, uint8_t Third) noexcept
{
    return (SetPosition(Info.First, First) * SetSize(Info.Second) + SetPosition(Info.Second, Second)) *
               SetSize(Info.Third) +
           SetPosition(Info.Third, Third);
}

constexpr Operation CombinationAt(Body What, int Index) noexcept
{
    const BodyInfo info = InfoOf(What);
    const int third = Index % SetSize(info.Third);
    const int second = Index / SetSize(info.Third) % SetSize(info.Second);
    const int first = Index / SetSize(info.Third) / SetSize(info.Second);
    return {What, SetMember(info.First, first), SetMember(info.Second, second), SetMember(info.Third, third)};
}

// Instruction codes: every shape for every combination of its operators, in the order of
// kShapes.
inline constexpr auto kFirstCode = [] {
    std::array<int, static_cast<std::size_t>(Shape::Count) + 1> first{};
    for (std::size_t s = 0; s < std::size(kShapes); ++s)
        first[s + 1] = first[s] + CombinationsOf(InfoOf(kShapes[s].Does));
    return first;
}();
inline constexpr int kCodeCount = kFirstCode.back();
static_assert(kCodeCount <= 256, "an instruction's code fits in a byte");

// The code of Which for its operators.
constexpr uint8_t CodeOf(Shape Which, uint8_t First = 0, uint8_t Second = 0) noexcept
{
    const std::size_t s = static_cast<std::size_t>(Which);
    return static_cast<uint8_t>(kFirstCode[s] + CombinationIndex(InfoOf(kShapes[s].Does), First, Second, 0));
}

// What a code is: its shape and its operation.
struct CodeInfo {
    Shape Is = Shape::End;
    Operation Does;
};
inline constexpr auto kCodes = [] {
    std::array<CodeInfo, kCodeCount> codes{};
    for (std::size_t s = 0; s < std::size(kShapes); ++s) {
        for (int k = kFirstCode[s]; k < kFirstCode[s + 1]; ++k)
            codes[static_cast<std::size_t>(k)] = {static_cast<Shape>(s),
                                                  CombinationAt(kShapes[s].Does, k - kFirstCode[s])};
    }
    return codes;
}();

// Operations of the steps: every body for every combination of its operators, in the order of
// Body. The evaluators have one handler each.
inline constexpr auto kFirstOperation = [] {
    std::array<int, static_cast<std::size_t>(Body::Count) + 1> first{};
    for (std::size_t b = 0; b < static_cast<std::size_t>(Body::Count); ++b)
        first[b + 1] = first[b] + CombinationsOf(InfoOf(static_cast<Body>(b)));
    return first;
}();
inline constexpr int kOperationCount = kFirstOperation.back();

constexpr int IndexOf(const Operation& Op) noexcept
{
    return kFirstOperation[static_cast<std::size_t>(Op.Does)] +
           CombinationIndex(InfoOf(Op.Does), Op.First, Op.Second, Op.Third);
}
inline constexpr auto kOperations = [] {
    std::array<Operation, kOperationCount> operations{};
    for (std::size_t b = 0; b < static_cast<std::size_t>(Body::Count); ++b) {
        for (int k = kFirstOperation[b]; k < kFirstOperation[b + 1]; ++k)
            operations[static_cast<std::size_t>(k)] = CombinationAt(static_cast<Body>(b), k - kFirstOperation[b]);
    }
    return operations;
}();

// A run's state between two steps: the step, the top of the value stack, acc, and the quick
// run's sum of results.
template <class Step>
struct Registers {
    const Step* ip;
    double* sp;
    double acc;
    double s;

    double A() const noexcept { return *ip->m_pA; }
    double B() const noexcept { return *ip->m_pB; }
    double C() const noexcept { return *ip->m_pC; }
    double D() const noexcept { return *ip->m_pD; }
    static int Whole(double power) noexcept { return static_cast<int>(power); }
    void Push() noexcept { *sp++ = acc; }
    double Pop() noexcept { return *--sp; }
};

}  // namespace calcwright::detail
