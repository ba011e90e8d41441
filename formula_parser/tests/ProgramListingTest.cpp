#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "Program.h"
#include "ProgramListing.h"
#include "calcwright/CParser.h"
#include "calcwright/CVariables.h"

namespace calcwright {
namespace {

enum Notation { In, Post };

// A formula and the listing of the program it compiles to.
struct ListingCase {
    Notation notation;
    const char* formula;
    const char* listing;
};

// The instructions each kind of formula compiles to. A pair of operations that no longer
// becomes one instruction, or a constant part no longer computed in advance, changes a
// listing here.
const ListingCase kCases[] = {
    // Constants are computed once; values below the result are dropped.
    {In, "1+2", "PUSH_C 3\nEND\n"},
    {In, "2*P", "PUSH_C 6.283185307\nEND\n"},
    {In, "-E", "PUSH_C -2.718\nEND\n"},
    {In, "SQR(16)+E", "PUSH_C 6.718\nEND\n"},
    {In, "7\\2", "PUSH_C 3\nEND\n"},
    {In, "1/3", "PUSH_C 0.3333333333333333\nEND\n"},
    {In, "0.1+0.2", "PUSH_C 0.30000000000000004\nEND\n"},
    {In, "0*-1", "PUSH_C -0\nEND\n"},
    {Post, "1E300 10 *", "PUSH_C 1e+301\nEND\n"},
    {In, "x*(2+3)", "PUSH_MUL_VC x 5\nEND\n"},
    {In, "", "PUSH_C 0\nEND\n"},
    {Post, "1 2 3", "PUSH_C 3\nEND\n"},

    // A variable alone, negated, and by its name as written.
    {In, "x", "PUSH_V x\nEND\n"},
    {In, "-x", "PUSH_NV x\nEND\n"},
    {In, "X+x", "PUSH_ADD_VW X x\nEND\n"},
    {Post, "x y", "PUSH_V y\nEND\n"},
    {Post, "x SIN y", "PUSHV_SIN x\nPUSH_V y\nEND\n"},

    // Variable and variable: loaded and combined by one instruction.
    {In, "x+y", "PUSH_ADD_VW x y\nEND\n"},
    {In, "x-y", "PUSH_SUB_VW x y\nEND\n"},
    {In, "x*y", "PUSH_MUL_VW x y\nEND\n"},
    {In, "x/y", "PUSH_DIV_VW x y\nEND\n"},
    {Post, "x y +", "PUSH_ADD_VW x y\nEND\n"},

    // Variable and constant; dividing by a power of two with a normal reciprocal multiplies.
    {In, "x+1", "PUSH_ADD_VC x 1\nEND\n"},
    {In, "x+-1", "PUSH_ADD_VC x -1\nEND\n"},
    {In, "x-1.5", "PUSH_SUB_VC x 1.5\nEND\n"},
    {In, "x*3", "PUSH_MUL_VC x 3\nEND\n"},
    {In, "x/3", "PUSH_DIV_VC x 3\nEND\n"},
    {In, "x/8", "PUSH_MUL_VC x 0.125\nEND\n"},
    {In, "x/-4", "PUSH_MUL_VC x -0.25\nEND\n"},
    {Post, "x 0.5 /", "PUSH_MUL_VC x 2\nEND\n"},
    {Post, "x 2.2250738585072014E-308 /", "PUSH_MUL_VC x 4.49423283715579e+307\nEND\n"},
    {Post, "x 4.49423283715579E307 /", "PUSH_MUL_VC x 2.2250738585072014e-308\nEND\n"},
    {Post, "x 8.98846567431158E307 /", "PUSH_DIV_VC x 8.98846567431158e+307\nEND\n"},
    {Post, "x 4.9E-324 /", "PUSH_DIV_VC x 5e-324\nEND\n"},

    // Constant and variable; a constant over a variable stays a division.
    {In, "1+x", "PUSH_ADD_CV 1 x\nEND\n"},
    {In, "1-x", "PUSH_SUB_CV 1 x\nEND\n"},
    {In, "2*x", "PUSH_MUL_CV 2 x\nEND\n"},
    {In, "8/x", "PUSH_DIV_CV 8 x\nEND\n"},

    // A computed value and a constant or variable.
    {In, "SIN(x)+1", "PUSHV_SIN x\nADD_MC 1\nEND\n"},
    {In, "SIN(x)-1", "PUSHV_SIN x\nSUB_MC 1\nEND\n"},
    {In, "SIN(x)*3", "PUSHV_SIN x\nMUL_MC 3\nEND\n"},
    {In, "SIN(x)/3", "PUSHV_SIN x\nDIV_MC 3\nEND\n"},
    {In, "SIN(x)/4", "PUSHV_SIN x\nMUL_MC 0.25\nEND\n"},
    {In, "SIN(x)+y", "PUSHV_SIN x\nADD_MV y\nEND\n"},
    {In, "SIN(x)-y", "PUSHV_SIN x\nSUB_MV y\nEND\n"},
    {In, "SIN(x)*y", "PUSHV_SIN x\nMUL_MV y\nEND\n"},
    {In, "SIN(x)/y", "PUSHV_SIN x\nDIV_MV y\nEND\n"},
    {In, "1+SIN(x)", "PUSHV_SIN x\nADD_MC 1\nEND\n"},
    {In, "1-SIN(x)", "PUSHV_SIN x\nSUB_CM 1\nEND\n"},
    {In, "3*SIN(x)", "PUSHV_SIN x\nMUL_MC 3\nEND\n"},
    {In, "4/SIN(x)", "PUSHV_SIN x\nDIV_CM 4\nEND\n"},
    {In, "y+SIN(x)", "PUSHV_SIN x\nADD_MV y\nEND\n"},
    {In, "y-SIN(x)", "PUSHV_SIN x\nSUB_VM y\nEND\n"},
    {In, "y*SIN(x)", "PUSHV_SIN x\nMUL_MV y\nEND\n"},
    {In, "y/SIN(x)", "PUSHV_SIN x\nDIV_VM y\nEND\n"},
    {In, "x*y+1", "PUSH_MUL_VW x y\nADD_MC 1\nEND\n"},
    {In, "-x*2", "PUSH_NV x\nMUL_MC 2\nEND\n"},
    {In, "-x+y", "PUSH_NV x\nADD_MV y\nEND\n"},

    // Two computed values; a negated variable is loaded first.
    {In, "SIN(x)+COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nADD_SS\nEND\n"},
    {In, "SIN(x)-COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nSUB_SS\nEND\n"},
    {In, "SIN(x)*COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nMUL_SS\nEND\n"},
    {In, "SIN(x)/COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nDIV_SS\nEND\n"},
    {In, "SIN(x)+-y", "PUSHV_SIN x\nPUSH_NV y\nADD_SS\nEND\n"},
    {In, "-x+SIN(y)", "PUSHV_SIN y\nPUSH_NV x\nADD_RSS\nEND\n"},
    {In, "-x-SIN(y)", "PUSHV_SIN y\nPUSH_NV x\nSUB_RSS\nEND\n"},
    {In, "-x*SIN(y)", "PUSHV_SIN y\nPUSH_NV x\nMUL_RSS\nEND\n"},
    {In, "-x/SIN(y)", "PUSHV_SIN y\nPUSH_NV x\nDIV_RSS\nEND\n"},

    // The square: of a variable a paired load, of anything else SQUARE_M.
    {In, "x^2", "PUSH_MUL_VW x x\nEND\n"},
    {In, "x^2.0", "PUSH_MUL_VW x x\nEND\n"},
    {In, "-x^2", "PUSH_NV x\nSQUARE_M\nEND\n"},
    {In, "SIN(x)^2", "PUSHV_SIN x\nSQUARE_M\nEND\n"},
    {In, "(x+y)^2", "PUSH_ADD_VW x y\nSQUARE_M\nEND\n"},
    {In, "2^2", "PUSH_C 4\nEND\n"},
    {In, "SIN(y)+x^2", "PUSHV_SIN y\nADD_M_MUL_VW x x\nEND\n"},

    // Other whole powers up to 64 of either sign: of a variable a load with the power, of
    // anything else POW_MC, after acc a pair with the operation; larger or broken powers call
    // std::pow (FPOW).
    {In, "x^3", "PUSH_POW_VC x 3\nEND\n"},
    {In, "x^0", "PUSH_POW_VC x 0\nEND\n"},
    {In, "x^1", "PUSH_POW_VC x 1\nEND\n"},
    {In, "x^-2", "PUSH_POW_VC x -2\nEND\n"},
    {In, "x^64", "PUSH_POW_VC x 64\nEND\n"},
    {In, "x^-64", "PUSH_POW_VC x -64\nEND\n"},
    {In, "x^65", "PUSH_FPOW_VC x 65\nEND\n"},
    {In, "x^-65", "PUSH_FPOW_VC x -65\nEND\n"},
    {In, "x^2.5", "PUSH_FPOW_VC x 2.5\nEND\n"},
    {In, "x^(1+2)", "PUSH_POW_VC x 3\nEND\n"},
    {In, "-x^3", "PUSH_NV x\nPOW_MC 3\nEND\n"},
    {In, "SIN(x)^4", "PUSHV_SIN x\nPOW_MC 4\nEND\n"},
    {In, "(x+y)^-1", "PUSH_ADD_VW x y\nPOW_MC -1\nEND\n"},
    {In, "SIN(y)+x^3", "PUSHV_SIN y\nADD_M_POW_VC x 3\nEND\n"},
    {In, "SIN(y)-x^3", "PUSHV_SIN y\nSUB_M_POW_VC x 3\nEND\n"},
    {In, "SIN(y)*x^-1", "PUSHV_SIN y\nMUL_M_POW_VC x -1\nEND\n"},
    {In, "SIN(y)/x^64", "PUSHV_SIN y\nDIV_M_POW_VC x 64\nEND\n"},
    {In, "SIN(y)+x^65", "PUSHV_SIN y\nPUSH_FPOW_VC x 65\nADD_SS\nEND\n"},
    {In, "2^3", "PUSH_C 8\nEND\n"},

    // Any other constant power: of a variable a load with the power, of anything else
    // FPOW_MC. A root by a constant is the power of its reciprocal, and takes that power's
    // form; the root by 0 stays with the plain operator.
    {In, "x^0.5", "PUSH_FPOW_VC x 0.5\nEND\n"},
    {In, "SIN(x)^1.5", "PUSHV_SIN x\nFPOW_MC 1.5\nEND\n"},
    {In, "-x^-0.25", "PUSH_NV x\nFPOW_MC -0.25\nEND\n"},
    {In, "(x+y)^100", "PUSH_ADD_VW x y\nFPOW_MC 100\nEND\n"},
    {In, "x?3", "PUSH_FPOW_VC x 0.3333333333333333\nEND\n"},
    {In, "x?0.5", "PUSH_MUL_VW x x\nEND\n"},
    {In, "x?-1", "PUSH_POW_VC x -1\nEND\n"},
    {In, "SIN(x)?4", "PUSHV_SIN x\nFPOW_MC 0.25\nEND\n"},
    {In, "x?0", "PUSH_V x\nG_MC ? 0\nEND\n"},
    {Post, "x 4.9E-324 ?", "PUSH_V x\nG_MC ? 5e-324\nEND\n"},

    // The other operators: plain forms carrying the operator, no paired loads.
    {In, "x^y", "PUSH_V x\nG_MV ^ y\nEND\n"},
    {In, "2^x", "PUSH_C 2\nG_MV ^ x\nEND\n"},
    {In, "x?y", "PUSH_V x\nG_MV ? y\nEND\n"},
    {In, "x&y", "PUSH_V x\nG_MV & y\nEND\n"},
    {In, "x^^y", "PUSH_V x\nG_MV \xB0 y\nEND\n"},
    {Post, "x y \xB0", "PUSH_V x\nG_MV \xB0 y\nEND\n"},
    {In, "SIN(x)\\COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nG_SS \\\nEND\n"},
    {In, "-x%SIN(y)", "PUSHV_SIN y\nPUSH_NV x\nG_RSS %\nEND\n"},
    {In, "2?SIN(x)", "PUSHV_SIN x\nG_CM ? 2\nEND\n"},
    {In, "y|SIN(x)", "PUSHV_SIN x\nG_VM | y\nEND\n"},

    // Functions of a variable load it themselves; of a computed value they apply to acc.
    {In, "SIN(x)", "PUSHV_SIN x\nEND\n"},
    {In, "COS(x)", "PUSHV_COS x\nEND\n"},
    {In, "TAN(x)", "PUSHV_TAN x\nEND\n"},
    {In, "ATN(x)", "PUSHV_ATN x\nEND\n"},
    {In, "EXP(x)", "PUSHV_EXP x\nEND\n"},
    {In, "LN(x)", "PUSHV_LN x\nEND\n"},
    {In, "LOG(x)", "PUSHV_LOG x\nEND\n"},
    {In, "SGN(x)", "PUSHV_SGN x\nEND\n"},
    {In, "FIX(x)", "PUSHV_FIX x\nEND\n"},
    {In, "ABS(x)", "PUSHV_ABS x\nEND\n"},
    {In, "SQR(x)", "PUSHV_SQR x\nEND\n"},
    {In, "NOT(x)", "PUSHV_NOT x\nEND\n"},
    {In, "cos(y)", "PUSHV_COS y\nEND\n"},
    {Post, "x SIN", "PUSHV_SIN x\nEND\n"},
    {In, "SIN(-x)", "PUSH_NV x\nFN_SIN\nEND\n"},
    {In, "COS(-x)", "PUSH_NV x\nFN_COS\nEND\n"},
    {In, "TAN(-x)", "PUSH_NV x\nFN_TAN\nEND\n"},
    {In, "ATN(-x)", "PUSH_NV x\nFN_ATN\nEND\n"},
    {In, "EXP(-x)", "PUSH_NV x\nFN_EXP\nEND\n"},
    {In, "LN(-x)", "PUSH_NV x\nFN_LN\nEND\n"},
    {In, "LOG(-x)", "PUSH_NV x\nFN_LOG\nEND\n"},
    {In, "SGN(-x)", "PUSH_NV x\nFN_SGN\nEND\n"},
    {In, "FIX(-x)", "PUSH_NV x\nFN_FIX\nEND\n"},
    {In, "ABS(-x)", "PUSH_NV x\nFN_ABS\nEND\n"},
    {In, "SQR(-x)", "PUSH_NV x\nFN_SQR\nEND\n"},
    {In, "NOT(-x)", "PUSH_NV x\nFN_NOT\nEND\n"},
    {In, "SIN(x*y)", "PUSH_MUL_VW x y\nFN_SIN\nEND\n"},
    {In, "SIN(COS(x))", "PUSHV_COS x\nFN_SIN\nEND\n"},
    {In, "FOO(x)", "PUSH_V x\nEND\n"},
    {Post, "x FOO", "PUSH_V x\nEND\n"},

    // A failing constant part, or a missing operand, fails every run.
    {In, "1/0", "FAIL\n"},
    {In, "x+1/0", "FAIL\n"},
    {In, "SQR(0-1)*x", "FAIL\n"},
    {In, "EXP(800)-x", "FAIL\n"},
    {In, "2147483648&1", "FAIL\n"},
    {Post, "x 1 0 / +", "FAIL\n"},
    {Post, "1 0 / x", "FAIL\n"},
    {Post, "", "FAIL\n"},
    {Post, "x +", "FAIL\n"},
    {Post, "SIN", "FAIL\n"},
    {Post, "+-", "FAIL\n"},
    {Post, "x +-", "PUSH_V x\nEND\n"},

    // acc outer (V inner W), for every outer operator.
    {In, "SIN(x)+(x+y)", "PUSHV_SIN x\nADD_M_ADD_VW x y\nEND\n"},
    {In, "SIN(x)-(x-y)", "PUSHV_SIN x\nSUB_M_SUB_VW x y\nEND\n"},
    {In, "SIN(x)*(x*y)", "PUSHV_SIN x\nMUL_M_MUL_VW x y\nEND\n"},
    {In, "SIN(x)/(x/y)", "PUSHV_SIN x\nDIV_M_DIV_VW x y\nEND\n"},
    {In, "x*y+x*y+x*y", "PUSH_MUL_VW x y\nADD_M_MUL_VW x y\nADD_M_MUL_VW x y\nEND\n"},

    // acc outer (V inner C).
    {In, "SIN(x)+(y-1)", "PUSHV_SIN x\nADD_M_SUB_VC y 1\nEND\n"},
    {In, "SIN(x)-y*3", "PUSHV_SIN x\nSUB_M_MUL_VC y 3\nEND\n"},
    {In, "SIN(x)*(y/3)", "PUSHV_SIN x\nMUL_M_DIV_VC y 3\nEND\n"},
    {In, "SIN(x)/(y+1)", "PUSHV_SIN x\nDIV_M_ADD_VC y 1\nEND\n"},
    {In, "SIN(x)+y/4", "PUSHV_SIN x\nADD_M_MUL_VC y 0.25\nEND\n"},
    {Post, "x y * x 3 - /", "PUSH_MUL_VW x y\nDIV_M_SUB_VC x 3\nEND\n"},

    // acc outer (C inner V).
    {In, "SIN(x)+2*y", "PUSHV_SIN x\nADD_M_MUL_CV 2 y\nEND\n"},
    {In, "SIN(x)-1/y", "PUSHV_SIN x\nSUB_M_DIV_CV 1 y\nEND\n"},
    {In, "SIN(x)*(1+y)", "PUSHV_SIN x\nMUL_M_ADD_CV 1 y\nEND\n"},
    {In, "SIN(x)/(1-y)", "PUSHV_SIN x\nDIV_M_SUB_CV 1 y\nEND\n"},
    {Post, "x y * 3 x / +", "PUSH_MUL_VW x y\nADD_M_DIV_CV 3 x\nEND\n"},

    // S outer (acc inner C).
    {In, "SIN(x)+COS(y)/3", "PUSHV_SIN x\nPUSHV_COS y\nADD_S_DIV_MC 3\nEND\n"},
    {In, "SIN(x)-(COS(y)+1)", "PUSHV_SIN x\nPUSHV_COS y\nSUB_S_ADD_MC 1\nEND\n"},
    {In, "SIN(x)*(COS(y)-1)", "PUSHV_SIN x\nPUSHV_COS y\nMUL_S_SUB_MC 1\nEND\n"},
    {In, "SIN(x)/(COS(y)*3)", "PUSHV_SIN x\nPUSHV_COS y\nDIV_S_MUL_MC 3\nEND\n"},

    // S outer (acc inner V).
    {In, "SIN(x)+(COS(y)*y)", "PUSHV_SIN x\nPUSHV_COS y\nADD_S_MUL_MV y\nEND\n"},
    {In, "SIN(x)-COS(y)/y", "PUSHV_SIN x\nPUSHV_COS y\nSUB_S_DIV_MV y\nEND\n"},
    {In, "SIN(x)*(COS(y)+y)", "PUSHV_SIN x\nPUSHV_COS y\nMUL_S_ADD_MV y\nEND\n"},
    {In, "SIN(x)/(COS(y)-y)", "PUSHV_SIN x\nPUSHV_COS y\nDIV_S_SUB_MV y\nEND\n"},
    {Post, "x y * x y * y * -", "PUSH_MUL_VW x y\nPUSH_MUL_VW x y\nSUB_S_MUL_MV y\nEND\n"},

    // + and * with a constant or variable in front of acc take it after acc, and pair.
    {In, "SIN(x)+2*COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nADD_S_MUL_MC 2\nEND\n"},
    {In, "SIN(x)-(y+COS(y))", "PUSHV_SIN x\nPUSHV_COS y\nSUB_S_ADD_MV y\nEND\n"},

    // A left operand of one instruction moves behind the right one and pairs with the
    // operation there: + and * in either order, - and / by the forms of the other order.
    {In, "x*y+SIN(x)", "PUSHV_SIN x\nADD_M_MUL_VW x y\nEND\n"},
    {In, "(x+1)*COS(y)", "PUSHV_COS y\nMUL_M_ADD_VC x 1\nEND\n"},
    {In, "2/x+SIN(y)", "PUSHV_SIN y\nADD_M_DIV_CV 2 x\nEND\n"},
    {In, "x^3*SIN(y)", "PUSHV_SIN y\nMUL_M_POW_VC x 3\nEND\n"},
    {In, "x*y+(SIN(x)+COS(y))", "PUSHV_SIN x\nPUSHV_COS y\nADD_SS\nADD_M_MUL_VW x y\nEND\n"},
    {In, "x*y+(2*x+SIN(y))", "PUSHV_SIN y\nADD_M_MUL_CV 2 x\nADD_M_MUL_VW x y\nEND\n"},
    {In, "x*y-SIN(x)", "PUSHV_SIN x\nSUB_R_MUL_VW x y\nEND\n"},
    {In, "(x+y)-SIN(x)", "PUSHV_SIN x\nSUB_R_ADD_VW x y\nEND\n"},
    {In, "(x-3)-SIN(x)", "PUSHV_SIN x\nSUB_R_SUB_VC x 3\nEND\n"},
    {In, "2/y-SIN(x)", "PUSHV_SIN x\nSUB_R_DIV_CV 2 y\nEND\n"},
    {In, "x^3-SIN(x)", "PUSHV_SIN x\nSUB_R_POW_VC x 3\nEND\n"},
    {In, "x*y/SIN(x)", "PUSHV_SIN x\nDIV_R_MUL_VW x y\nEND\n"},
    {In, "x/3/SIN(x)", "PUSHV_SIN x\nDIV_R_DIV_VC x 3\nEND\n"},
    {In, "(1-y)/SIN(x)", "PUSHV_SIN x\nDIV_R_SUB_CV 1 y\nEND\n"},
    {In, "x^-2/SIN(x)", "PUSHV_SIN x\nDIV_R_POW_VC x -2\nEND\n"},
    {In, "x^3-3*x*y^2", "PUSH_MUL_CV 3 x\nMUL_M_MUL_VW y y\nSUB_R_POW_VC x 3\nEND\n"},
    {In, "x*y+1+SIN(x)", "PUSH_MUL_VW x y\nADD_MC 1\nPUSHV_SIN x\nADD_SS\nEND\n"},
    {In, "x^0.5+SIN(x)", "PUSH_FPOW_VC x 0.5\nPUSHV_SIN x\nADD_SS\nEND\n"},
    {In, "x^0.5-SIN(x)", "PUSH_FPOW_VC x 0.5\nPUSHV_SIN x\nSUB_SS\nEND\n"},
    {Post, "x y * x SIN &", "PUSH_MUL_VW x y\nPUSHV_SIN x\nG_SS &\nEND\n"},

    // What does not pair: a constant or variable in front of acc for - and /, a pair
    // already made, the other operators.
    {In, "SIN(x)+(1-COS(y))", "PUSHV_SIN x\nPUSHV_COS y\nSUB_CM 1\nADD_SS\nEND\n"},
    {In, "SIN(x)+y/COS(y)", "PUSHV_SIN x\nPUSHV_COS y\nDIV_VM y\nADD_SS\nEND\n"},
    {In, "SIN(x)*(COS(y)+x*y)", "PUSHV_SIN x\nPUSHV_COS y\nADD_M_MUL_VW x y\nMUL_SS\nEND\n"},
    {In, "SIN(x)^(x+y)", "PUSHV_SIN x\nPUSH_ADD_VW x y\nG_SS ^\nEND\n"},
    {In, "SIN(x)+x^y", "PUSHV_SIN x\nPUSH_V x\nG_MV ^ y\nADD_SS\nEND\n"},

    // A longer formula: a sum of terms, each paired with the sum so far.
    {Post, "1 x + x x * 2 / + x x * x * 6 / + y + y y * 2 / + y y * y * 6 / +",
     "PUSH_ADD_CV 1 x\n"
     "PUSH_MUL_VW x x\n"
     "ADD_S_MUL_MC 0.5\n"
     "PUSH_MUL_VW x x\n"
     "MUL_MV x\n"
     "ADD_S_DIV_MC 6\n"
     "ADD_MV y\n"
     "PUSH_MUL_VW y y\n"
     "ADD_S_MUL_MC 0.5\n"
     "PUSH_MUL_VW y y\n"
     "MUL_MV y\n"
     "ADD_S_DIV_MC 6\n"
     "END\n"},
};

TEST(ProgramListing, ShowsTheInstructionsOfEachForm)
{
    CParser parser;
    for (const ListingCase& c : kCases) {
        SCOPED_TRACE(std::string(c.notation == Post ? "postfix '" : "infix '") + c.formula + "'");
        ASSERT_EQ(c.notation == Post ? parser.ParsePostfix(c.formula) : parser.ParseInfix(c.formula), PE_NoError);
        EXPECT_EQ(detail::ProgramListing(parser), c.listing);
    }
}

// Evaluating binds the variables; the listing stays the same.
TEST(ProgramListing, IsTheSameAfterEvaluation)
{
    CParser parser;
    parser.Variables()->Add("x", 2);
    parser.Variables()->Add("y", 3);
    ASSERT_EQ(parser.ParseInfix("SIN(x)+x*y"), PE_NoError);
    const std::string listing = detail::ProgramListing(parser);
    EXPECT_EQ(parser.Execute(), std::sin(2.0) + 6);
    EXPECT_EQ(detail::ProgramListing(parser), listing);
}

TEST(ProgramListing, IsEmptyWithoutAProgram)
{
    CParser parser;
    EXPECT_EQ(detail::ProgramListing(parser), "");
    ASSERT_EQ(parser.ParseInfix("xy"), PE_InvalidTerm);
    EXPECT_EQ(detail::ProgramListing(parser), "");
    ASSERT_EQ(parser.ParseInfix("x"), PE_NoError);
    parser.Reset();
    EXPECT_EQ(detail::ProgramListing(parser), "");
}

// The items of a postfix program with one blank between them: numbers, the variables (one
// lower-case letter), functions (upper-case names) and operators. The items point into Text.
detail::FormItems PostfixItems(std::string_view Text)
{
    detail::FormItems items;
    while (!Text.empty()) {
        const std::string_view token = Text.substr(0, Text.find(' '));
        Text.remove_prefix(std::min(Text.size(), token.size() + 1));
        detail::FormItem item;
        item.m_sOp = token;
        const unsigned char first = static_cast<unsigned char>(token.front());
        if (std::isdigit(first)) {
            item.m_ItemType = IT_Number;
            item.m_dValue = std::strtod(std::string(token).c_str(), nullptr);
        } else if (std::islower(first)) {
            item.m_ItemType = IT_Variable;
        } else if (std::isupper(first)) {
            item.m_ItemType = IT_Function;
        } else {
            item.m_ItemType = IT_Operator;
        }
        items.push_back(item);
    }
    return items;
}

// Where an operation appears more than once, its steps followed by different steps have
// handlers of their own in the quick run, so that each handler always goes on to the same
// handler (a jump that goes one way is the one a processor predicts).
TEST(QuickSteps, EachHandlerGoesOnToOneHandler)
{
    const char* const cases[] = {
        "x 1 y ABS + / y 1 x ABS + / +",           // x/(1+ABS(y))+y/(1+ABS(x))
        "x x * y + 11 - 2 ^ x y y * + 7 - 2 ^ +",  // (x*x+y-11)^2+(x+y*y-7)^2
        "x SIN 2 ^ y COS 2 ^ +",                   // SIN(x)^2+COS(y)^2
        "x ABS 1.5 ^ y ABS 0.5 ^ +",               // ABS(x)^1.5+ABS(y)^0.5
        "x 5 ^ 0.01 * 0.02 y 4 ^ * - x y * +",     // x^5*0.01-0.02*y^4+x*y
        // 1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6
        "1 x + x x * 2 / + x x * x * 6 / + y + y y * 2 / + y y * y * 6 / +",
    };
    CVariables variables;
    variables.Add("x");
    variables.Add("y");
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        detail::Program program(PostfixItems(text));
        ASSERT_TRUE(program.Bound(variables));
        ASSERT_GE(program.QuickSize(), 4u);
        const detail::QuickStep* const steps = program.QuickCode();
        std::map<detail::QuickRun, detail::QuickRun> goesTo;
        // The step before END returns instead.
        for (std::size_t n = 0; n + 2 < program.QuickSize(); ++n) {
            const auto known = goesTo.emplace(steps[n].m_Handler, steps[n + 1].m_Handler).first;
            EXPECT_EQ(known->second, steps[n + 1].m_Handler) << "step " << n;
        }
    }
}

}  // namespace
}  // namespace calcwright
