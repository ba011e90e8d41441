#pragma once
// Small fixtures shared by the plot model's tests: an off-screen plot area and checks for the
// libraries' raised errors.

#include <gtest/gtest.h>

#include <memory>

#include <vellumkit/CConstructors.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/RaisedError.h>

#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"

namespace quorvane {

// An off-screen window the size of the program's plot area, with a surface bound to it.
struct PlotSurface {
    vellumkit::OffscreenWindow window{457, 455};
    std::shared_ptr<vellumkit::CDraw> drawing = vellumkit::CConstructors::NewCDraw(window);

    std::shared_ptr<vellumkit::CSpace> NewSpace() { return vellumkit::CConstructors::NewCSpace(drawing); }
};

// The program's plot as the main window makes it (30 x 30, its axes; the program's look unless
// given) on an off-screen plot area the size of the program's.
struct ProgramPlot {
    vellumkit::OffscreenWindow Area{457, 455};
    CPlotFunction Plot;

    explicit ProgramPlot(const PlotLook& Look = PlotLook{}) { MakePlot(Plot, PlotSettings{Look}, Area); }
};

// The call fails with the space's range error (9).
template <typename Call>
void ExpectRangeError(Call&& call)
{
    try {
        call();
        ADD_FAILURE() << "expected the range error";
    } catch (const vellumkit::RaisedError& e) {
        EXPECT_EQ(e.Number(), vellumkit::ERR_RANGE);
    }
}

}  // namespace quorvane
