#include "render/RenderPlot.h"

#include <exception>
#include <ostream>
#include <vector>

#include <calcwright/RaisedError.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/RaisedError.h>

#include "plot/CPlotFunction.h"
#include "plot/RaisedError.h"
#include "plot/modPlot.h"
#include "shell/modCodePage.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"

namespace quorvane::render {

namespace {

void ReportError(std::ostream& err, const std::string& source, const std::string& description)
{
    err << "An error has occurred in " << source << "\n" << description << "\n";
}

// Runs step; a raised error of any layer is reported in the program's form. False on failure.
template <typename Step>
bool Guarded(std::ostream& err, Step&& step)
{
    try {
        step();
        return true;
    } catch (const vellumkit::RaisedError& e) {
        ReportError(err, e.Source(), e.Description());
    } catch (const calcwright::RaisedError& e) {
        ReportError(err, e.Source(), e.Description());
    } catch (const quorvane::RaisedError& e) {
        ReportError(err, e.Source(), e.Description());
    }
    return false;
}

// The turn a whole number of degrees stands for, as an angle from 0 to 359: the space refuses
// negative angles, the keys of the program never pass any.
int32_t PositiveDegrees(int32_t degrees)
{
    const int32_t rest = degrees % 360;
    return rest < 0 ? rest + 360 : rest;
}

void ApplyTransform(CPlotFunction& plot, const Transform& t)
{
    vellumkit::CSpace& space = *plot.m_Space;
    switch (t.kind) {
    case Transform::TK_Rotate:
        RotatePlot(space, plot.hGrid(), PositiveDegrees(t.alpha), PositiveDegrees(t.beta),
                   PositiveDegrees(t.gamma));
        break;
    case Transform::TK_Zoom:
        StretchPlot(space, plot.hGrid(), t.factor);
        break;
    case Transform::TK_Move:
        TranslatePlot(space, plot.hGrid(), vellumkit::CConstructors::MakeVertex(t.x, t.y, t.z));
        break;
    }
}

}  // namespace

ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err)
{
    LineColour = options.lineColour;
    BackColour = options.backColour;
    Notation = options.postfix ? NT_Postfix : NT_Infix;

    vellumkit::OffscreenWindow area(options.width, options.height);
    CPlotFunction plot;
    bool failed = false;
    plot.Error = [&](const std::string& source, const std::string& description) {
        ReportError(err, source, description);
        failed = true;
    };

    // The main window's order: resolution, the plot area, the axes, then the formula.
    plot.SetResX(options.resX);
    plot.SetResY(options.resY);
    plot.Initialise(area);
    ForgetAxes();
    CreateAxes(*plot.m_Space);

    const bool built = Guarded(err, [&] {
        plot.m_Space->SetViewPort(vellumkit::CConstructors::MakeRect(
            options.viewLeft, options.viewTop, options.viewRight, options.viewBottom));
        // Limits first: with no formula yet that rebuild does nothing.
        plot.SetRenderLimits(options.minX, options.maxX, options.minY, options.maxY);
        plot.SetFormula(AnsiFromUtf8(options.formula));
        for (const Transform& t : options.transforms)
            ApplyTransform(plot, t);
    });
    failed = failed || !built;
    if (!Guarded(err, [&] { plot.Render(); })) {
        // What cannot be drawn is not shown: the plot area keeps only its background.
        failed = true;
        plot.m_Drawing->Clear(BackColour);
        plot.m_Drawing->Flip();
    }

    const vellumkit::gdi::Picture picture = area.Snapshot();
    const std::vector<uint8_t> bytes = options.format == PF_Bmp ? picture.BmpBytes() : picture.PngBytes();
    const std::string problem = bytes.empty() ? "the picture could not be encoded" : WriteWholeFile(options.output, bytes);
    if (!problem.empty()) {
        err << "quorvane-render: cannot write " << options.output << ": " << problem << "\n";
        return ES_BadRequest;
    }
    return failed ? ES_FormulaError : ES_Written;
}

}  // namespace quorvane::render
