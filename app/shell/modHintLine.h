#pragma once
// modHintLine: what the main window's hint line says about the displayed plot, in this order, so
// that a line cut to fit starts with what is wrong:
// - the formula hints (modFormulaHints): where the formula language reads the formula
//   otherwise than it looks, or where it does not parse;
// - an evaluation that stopped part-way: which operation failed where and why, in plain words;
//   or, with failed points left out, how many failed and where the first was;
// - a resolution the plot model took otherwise than the settings dialog asked;
// - after a failure of the drawing library, its cause in plain words and what to try.
// Each text is one line of UTF-8. No part says anything when there is nothing to say.

#include <cstdint>
#include <string>
#include <vector>

#include "plot/CPlotFunction.h"

namespace quorvane {

// The shortest text that reads back as Value: "-5", "0.17241379310344818".
std::string NumberText(double Value);

// A failing operand as the failure texts show it: rounded to two decimals (-0.86, -25, 3.5), to
// two significant digits below 0.1 (0.0012), in exponent form with two significant digits below
// 0.0001 and from 10^15 on (1.2e-7, 1.8e308), so that it never reads as 0 or loses its sign.
std::string OperandText(double Value);

// Which operation failed with which operands, and why, in one form for all of them: "LN of -5 at
// x = -5, y = -5 fails (a logarithm needs a number above 0)", "\"/\" of 1 and 0 at x = 0, y = 0 fails
// (a division needs a divisor other than 0)"; empty where the plot could not tell (Detail EF_None).
std::string FailureText(const CPlotFunction::SampleFailure& Failure);

// "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0); later points are drawn
// at 0", or where the plot could not tell what failed, "LN(x) stops at x = -5, y = -5 (Function
// contains stack error); later points are drawn at 0". Formula in Windows-1252, as the plot has it.
std::string EvaluationStopText(const std::string& Formula, const CPlotFunction::SampleFailure& Failure);

// With failed points left out: "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above
// 0), the first of 450 points where LN(x) fails; they are left out" ("the one point" for one), or
// where the plot could not tell what failed, "LN(x) fails at 450 points, the first at x = -5, y =
// -5 (Function contains stack error); they are left out". Formula in Windows-1252.
std::string FailedPointsText(const std::string& Formula, const CPlotFunction::SampleFailure& First, int32_t Count);

// "width 50 is outside 10 to 40; drawn with 40", for the width, then the height; empty when
// both were inside the range (an odd value taken one lower is no news).
std::string ClampedResolutionText(int32_t AskedX, int32_t AskedY, int32_t DrawnX, int32_t DrawnY, int32_t MaxRes);

// For a failure of the drawing library (Source and Description as the "Error!" box shows
// them), what it means for the plot and what to try; empty for a failure it cannot explain.
std::string DrawingFailureAdvice(const std::string& Source, const std::string& Description);

// The line's parts in their order, the empty ones left out.
struct HintLine {
    std::string EvaluationStop;
    std::vector<std::string> FormulaHints;
    std::string Resolution;
    std::string DrawingFailure;
    // The whole formula as the hints say it was meant, in Windows-1252, for the window's Use
    // button; empty: the line offers nothing to use. Not one of the parts.
    std::string Rewrite;

    std::vector<std::string> Parts() const;
};

}  // namespace quorvane
