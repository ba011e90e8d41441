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

// The program's plot as the main window sets it up (30 x 30, its axes) on an off-screen plot
// area the size of the program's.
struct ProgramPlot {
    vellumkit::OffscreenWindow Area{457, 455};
    CPlotFunction Plot;

    ProgramPlot()
    {
        Plot.SetResX(30);
        Plot.SetResY(30);
        Plot.Initialise(Area);
        ForgetAxes();
        CreateAxes(*Plot.m_Space);
    }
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
