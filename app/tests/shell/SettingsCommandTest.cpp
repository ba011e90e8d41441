/*
 * Checks what ApplySettings does to a live plot when the settings dialog's values are handed to
 * it. Each test takes its starting values from FieldsFromPlot, changes some of them and sends them
 * through Apply, which records both callbacks: a colour to paint goes to Painted, a reported
 * failure to Reported. Errors raised by the plot itself arrive in Errors through its Error event.
 * Line colour, back colour and notation come from the shared values, so a test sets those before
 * it calls Apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>

#include "SharedState.h"
#include "plot/CPlotFunction.h"
#include "PlotSupport.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "shell/modSettingsCommand.h"

namespace quorvane {
namespace {

// The program's plot, with its Error events collected.
class SettingsCommandTest : public ::testing::Test {
protected:
    SettingsCommandTest()
    {
        LineColour = 0xFFFFFF;
        Plot.m_Space->SetColour(LineColour);  // the plot was made before
        BackColour = 0;
        Notation = NT_Infix;
        Plot.Error = [this](const std::string& Source, const std::string&) { Errors.push_back(Source); };
    }

    void Apply(const SettingsFields& Fields)
    {
        ApplySettings(
            Plot, Fields, [this](uint32_t Colour) { Painted.push_back(Colour); },
            [this](const std::string& Source, const std::string& Description) {
                Reported.push_back(Source + ": " + Description);
            });
    }

    KeepSharedState Kept;  // made first, put back last
    ProgramPlot Program;
    // Bound to a member of Program, so it has to be declared after it.
    CPlotFunction& Plot = Program.Plot;
    std::vector<std::string> Errors;
    std::vector<std::string> Reported;
    std::vector<uint32_t> Painted;
};

TEST_F(SettingsCommandTest, DialogIsGivenThePlotsValues)
{
    SettingsFields previous;
    previous.ChangeUpdates = true;
    const SettingsFields fields = FieldsFromPlot(Plot, previous);
    EXPECT_EQ(fields.ViewPort.Left, -50);
    EXPECT_EQ(fields.ViewPort.Top, 50);
    EXPECT_EQ(fields.ViewPort.Right, 50);
    EXPECT_EQ(fields.ViewPort.Bottom, -50);
    EXPECT_EQ(fields.MinX, -5);
    EXPECT_EQ(fields.MaxX, 5);
    EXPECT_EQ(fields.MinY, -5);
    EXPECT_EQ(fields.MaxY, 5);
    EXPECT_EQ(fields.ResX, 30);
    EXPECT_EQ(fields.ResY, 30);
    EXPECT_TRUE(fields.ChangeUpdates) << "kept from the previous use, for the close box";
}

TEST_F(SettingsCommandTest, ResolutionIsNormalisedByThePlot)
{
    Plot.SetFormula("x*y");
    SettingsFields fields = FieldsFromPlot(Plot, {});
    fields.ResX = 35;
    fields.ResY = 12;
    Apply(fields);
    EXPECT_EQ(Plot.ResX(), 34);
    EXPECT_EQ(Plot.ResY(), 12);
    // The mesh in the space has as many vertices as a freshly built strip, so it was rebuilt at 34
    // by 12 and is not left over from 30 by 30.
    EXPECT_EQ(Plot.m_Space->Vertices(Plot.hGrid()).size(), Plot.Landscape()->BuildStrip().size());
    // Here the plot raises the value, 7 to 10, where it lowered 35 to 34 above.
    fields.ResX = 7;
    Apply(fields);
    EXPECT_EQ(Plot.ResX(), 10);
}

TEST_F(SettingsCommandTest, ValuesArePassedOnAndThePictureRebuiltTwice)
{
    Plot.SetFormula("x y");  // a parse error in infix: one event per rebuild
    // Events from setting the formula are dropped, so that the count below is of Apply's rebuilds
    // alone.
    Errors.clear();
    SettingsFields fields = FieldsFromPlot(Plot, {});
    fields.ViewPort = {-20, 30, 40, -10};
    fields.MinX = 1;
    fields.MaxX = 2;
    fields.MinY = -3;
    fields.MaxY = 4;
    LineColour = 0x00FF00;
    BackColour = 0x0000FF;
    Apply(fields);
    EXPECT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Plot.m_Space->ViewPort().Left, -20);
    EXPECT_EQ(Plot.m_Space->ViewPort().Bottom, -10);
    EXPECT_EQ(Plot.m_dMinX, 1);
    EXPECT_EQ(Plot.m_dMaxY, 4);
    EXPECT_EQ(Plot.m_Space->Colour(), 0x00FF00u);
    EXPECT_EQ(Painted, std::vector<uint32_t>{0x0000FF});
    EXPECT_TRUE(Reported.empty());
}

TEST_F(SettingsCommandTest, SwitchingToInfixWithAPostfixFormulaReportsTheParseErrorTwice)
{
    Notation = NT_Postfix;
    Plot.SetLook(ChosenLook());  // as the plot was made
    Plot.SetFormula("x y *");
    ASSERT_TRUE(Errors.empty());
    Notation = NT_Infix;  // what Apply sets
    Apply(FieldsFromPlot(Plot, {}));
    EXPECT_EQ(Errors, (std::vector<std::string>{"CPlotFunction::Parser::Parse", "CPlotFunction::Parser::Parse"}));
}

TEST_F(SettingsCommandTest, ViewPortThatCannotBeProjectedIsReportedAndTheRestApplied)
{
    Plot.SetFormula("x*y");
    // The first has no width (Left and Right are both 0), the second no height (Top and Bottom are
    // both 0).
    for (const vellumkit::RECT bad : {vellumkit::RECT{0, 50, 0, -50}, vellumkit::RECT{-50, 0, 50, 0}}) {
        Reported.clear();
        SettingsFields fields = FieldsFromPlot(Plot, {});
        fields.ViewPort = bad;
        // Differs from the 30 a new plot starts with, so the check below shows that the other
        // fields still took effect after the view port was refused.
        fields.ResX = 20;
        Apply(fields);
        ASSERT_EQ(Reported.size(), 1u);
        EXPECT_EQ(Plot.m_Space->ViewPort().Left, -50) << "the previous view port stays";
        EXPECT_EQ(Plot.m_Space->ViewPort().Top, 50);
        EXPECT_EQ(Plot.ResX(), 20);
        EXPECT_TRUE(Plot.m_Space->InUse(Plot.hGrid())) << "the mesh is built with the old view port";
        EXPECT_NO_THROW(Plot.Render());
    }
}

}  // namespace
}  // namespace quorvane
