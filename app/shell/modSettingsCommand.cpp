/*
 * Carries values between the plot and the settings dialog. FieldsFromPlot reads the plot's current
 * state for the dialog to show, and ApplySettings writes the answered fields back. ApplySettings
 * does not look at ChangeUpdates, so the caller decides whether to call it.
 */
#include "shell/modSettingsCommand.h"

#include <vellumkit/CSpace.h>
#include <vellumkit/RaisedError.h>

#include "plot/CPlotFunction.h"
#include "shell/modGlobals.h"

namespace quorvane {

SettingsFields FieldsFromPlot(const CPlotFunction& Plot, const SettingsFields& Previous)
{
    SettingsFields fields = Previous;
    fields.ViewPort = Plot.m_Space->ViewPort();
    fields.MinX = Plot.m_dMinX;
    fields.MaxX = Plot.m_dMaxX;
    fields.MinY = Plot.m_dMinY;
    fields.MaxY = Plot.m_dMaxY;
    fields.ResX = Plot.ResX();
    fields.ResY = Plot.ResY();
    return fields;
}

void ApplySettings(CPlotFunction& Plot, const SettingsFields& Fields,
                   const std::function<void(uint32_t Colour)>& PaintBackground,
                   const std::function<void(const std::string& Source, const std::string& Description)>& ReportError)
{
    // Comes first because the two colours passed on below are read back from the plot's look.
    Plot.SetLook(ChosenLook());
    vellumkit::CSpace& space = *Plot.m_Space;
    const vellumkit::RECT previous = space.ViewPort();
    try {
        space.SetViewPort(Fields.ViewPort);
    } catch (const vellumkit::RaisedError& e) {
        space.SetViewPort(previous);
        if (ReportError)
            ReportError(e.Source(), e.Description());
    }
    Plot.SetRenderLimits(Fields.MinX, Fields.MaxX, Fields.MinY, Fields.MaxY);
    Plot.SetResX(Fields.ResX);
    Plot.SetResY(Fields.ResY);
    space.SetColour(Plot.Look().LineColour);
    if (PaintBackground)
        PaintBackground(Plot.Look().BackColour);
    // Setting the unchanged formula rebuilds the plot at the resolution just set, which the
    // limits' rebuild came too early for.
    Plot.SetFormula(Plot.Formula());
}

}  // namespace quorvane
