#pragma once
// modSettingsCommand: the main window's settings command without its dialog — what it hands
// the dialog and what it does with the answer.

#include <cstdint>
#include <functional>
#include <string>

#include <vellumkit/Types.h>

namespace quorvane {

class CPlotFunction;

// The values the settings dialog is given and hands back. The colours, the notation and the
// view options are shared values (modGlobals), which the dialog sets itself when the user
// applies; ApplySettings hands them to the plot before its rebuilds.
struct SettingsFields {
    vellumkit::RECT ViewPort{-50, 50, 50, -50};
    double MinX = -5;
    double MaxX = 5;
    double MinY = -5;
    double MaxY = 5;
    int32_t ResX = 30;
    int32_t ResY = 30;
    bool ChangeUpdates = false;  // true when the user applied, false when the user cancelled
};

// The plot's view port, limits and resolution, with ChangeUpdates as Previous left it.
SettingsFields FieldsFromPlot(const CPlotFunction& Plot, const SettingsFields& Previous);

// Passes applied fields on, in this order: the look the user chose (ChosenLook) to the plot; the
// view port; the limits (a first rebuild, with the old resolution); ResX, then ResY (normalised
// by the plot); the wire colour LineColour to the space; the plot area's background BackColour
// (through PaintBackground); the formula set again (a second rebuild). The caller repaints
// afterwards.
// - A view port the space cannot project (Left = Right or Top = Bottom) is not taken: the
//   previous one is put back, the failure is told to ReportError, and the other steps go on.
// - Other failures of the space reach the caller.
void ApplySettings(CPlotFunction& Plot, const SettingsFields& Fields,
                   const std::function<void(uint32_t Colour)>& PaintBackground,
                   const std::function<void(const std::string& Source, const std::string& Description)>& ReportError);

}  // namespace quorvane
