#include "render/RenderPlot.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <calcwright/RaisedError.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/LabelText.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/PictureEncoders.h>
#include <vellumkit/RaisedError.h>
#include <vellumkit/gdi.h>

#include "plot/CPlotFunction.h"
#include "plot/RaisedError.h"
#include "plot/modFormulaHints.h"
#include "plot/modPlot.h"
#include "plot/PaintersOrder.h"
#include "render/RenderFormats.h"
#include "shell/modCodePage.h"
#include "shell/modErrors.h"
#include "shell/modHintLine.h"
#include "shell/modPlatform.h"

namespace quorvane::render {

void RetainFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // The heap grows by a large step once, and that stretch is given huge pages where the
    // system has them on request: a picture's first touches of its memory then fault in a
    // few 2 MB pages instead of a thousand small ones.
    constexpr size_t kStep = size_t(32) << 20;
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    mallopt(M_TOP_PAD, int(kStep));
    void* grow = std::malloc(1 << 20);
    const uintptr_t start = reinterpret_cast<uintptr_t>(grow);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, 128 << 10);
    const uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = end & ~(kHuge - 1);
    // Only where the block came from the stretch just grown: a heap of another kind (as under
    // a sanitizer) is left alone.
    if (start != 0 && end != uintptr_t(-1) && start < end && end - start <= kStep + kHuge + (1 << 20) && from < to)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

namespace {

constexpr const char* kPrefix = "quorvane-render: ";
constexpr const char* kParseSource = "CPlotFunction::Parser::Parse";
constexpr const char* kExecuteSource = "CPlotFunction::Parser::Execute";
constexpr std::string_view kFunctionPrefix = "Error in function: ";

// One line of the renderer's messages, its control characters escaped.
void Say(std::ostream& err, const std::string& line) { err << PrintableText(line) << '\n'; }

// "16384 x 16384 picture"
std::string PictureSize(const RenderOptions& options)
{
    return std::to_string(options.width) + " x " + std::to_string(options.height) + " picture";
}

std::string NoMemoryLine(const RenderOptions& options)
{
    return kPrefix + std::string("not enough memory for a ") + PictureSize(options);
}

// The drawing surfaces of a bitmap picture, the window's front image and the plot's back
// buffer, have the picture's size; else the drawing library could not make them. An empty
// text when they do, else the line that says why the picture cannot be drawn.
std::string SurfaceProblem(const RenderOptions& options, const vellumkit::OffscreenWindow& area,
                           const CPlotFunction& plot)
{
    // The front image is made at any size up to the largest --size allows: only memory fails.
    if (area.InnerWidth() != options.width || area.InnerHeight() != options.height)
        return NoMemoryLine(options);
    const vellumkit::gdi::ImageSize buffer = vellumkit::gdi::ContextImageSize(plot.m_Drawing->DC());
    if (buffer.Width != options.width || buffer.Height != options.height)
        return kPrefix + std::string("cannot draw a ") + PictureSize(options) +
               ": the drawing library could not make a bitmap of that size";
    return {};
}

// Line breaks of a layer's description become blanks: every message is one line.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The line for an error raised by the plot or a layer below it.
std::string ProblemLine(const std::string& source, const std::string& description)
{
    std::string text = description;
    if (text.rfind(kFunctionPrefix, 0) == 0)
        text.erase(0, kFunctionPrefix.size());
    if (source == kParseSource)
        return kPrefix + std::string("parse error: ") + OneLine(text);
    if (source == kExecuteSource)
        return kPrefix + std::string("evaluation error: ") +
               (text.empty() ? "sampling stopped, the limits give grid points beyond the range of a double"
                             : OneLine(text));
    return kPrefix + std::string("error in ") + source + ": " + OneLine(text);
}

// Runs step; a raised error of any layer becomes a line of problems. False on failure.
template <typename Step>
bool Guarded(std::vector<std::string>& problems, Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        const std::optional<ErrorPair> raised = RaisedErrorOf(e);
        if (!raised)
            throw;
        problems.push_back(ProblemLine(raised->Source, raised->Description));
    }
    return false;
}

int32_t MaxResolution(const RenderOptions& options) { return options.fine ? kMaxFineRes : kDefaultMaxRes; }

std::string ResolutionText(int32_t x, int32_t y)
{
    return x == y ? std::to_string(x) : std::to_string(x) + "x" + std::to_string(y);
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
    switch (t.kind) {
    case Transform::TK_Rotate:
        RotatePlot(plot, PositiveDegrees(t.alpha), PositiveDegrees(t.beta), PositiveDegrees(t.gamma));
        break;
    case Transform::TK_Zoom:
        StretchPlot(plot, t.factor);
        break;
    case Transform::TK_Move:
        TranslatePlot(plot, vellumkit::CConstructors::MakeVertex(t.x, t.y, t.z));
        break;
    }
}

ExitStatus DrawPictureAsIs(const RenderOptions& options, std::ostream& err, std::vector<uint8_t>& bytes);

}  // namespace

PlotSettings PlotSettingsOf(const RenderOptions& options)
{
    PlotSettings settings;
    settings.Look.LineColour = options.lineColour;
    settings.Look.BackColour = options.backColour;
    settings.Look.Notation = options.postfix ? NT_Postfix : NT_Infix;
    settings.Look.View.HiddenLines = options.hidden;
    settings.Look.View.FitPicture = options.fit;
    settings.Look.View.Holes = options.holes;
    settings.Look.View.Ticks = options.ticks;
    settings.Look.View.Smooth = options.smooth;
    settings.Look.View.Colour = options.colour;
    settings.Look.View.Box = options.box;
    settings.Look.View.Camera = options.camera;
    settings.Look.View.FitHeights = options.fitHeights;
    settings.ResX = options.resX;
    settings.ResY = options.resY;
    settings.MaxRes = MaxResolution(options);
    settings.MinX = options.minX;
    settings.MaxX = options.maxX;
    settings.MinY = options.minY;
    settings.MaxY = options.maxY;
    settings.ViewPort = options.fit ? kDefaultViewPort
                                    : vellumkit::CConstructors::MakeRect(options.viewLeft, options.viewTop,
                                                                         options.viewRight, options.viewBottom);
    return settings;
}

int32_t TitlePixelSize(int32_t width, int32_t height)
{
    const double shorter = std::min(width, height);
    return std::max(12, static_cast<int32_t>(std::lround(16 * shorter / 455)));
}

std::string TitleText(const RenderOptions& options)
{
    const std::string& title = options.title == kAutoTitle ? "z = " + options.formula : options.title;
    return AnsiFromUtf8(PrintableText(title));
}

PlacedLabel PlacedTitle(const RenderOptions& options)
{
    PlacedLabel title;
    title.Text = TitleText(options);
    title.Size = TitlePixelSize(options.width, options.height);
    title.Face = vellumkit::DrawnFace(vellumkit::LF_Sans);
    title.Width = vellumkit::LabelWidth(title.Text, vellumkit::LF_Sans, title.Size);
    title.Height = vellumkit::LabelHeight(vellumkit::LF_Sans, title.Size);
    title.Ascent = vellumkit::LabelAscent(vellumkit::LF_Sans, title.Size);
    if (title.Face != vellumkit::LF_Sans)
        title.Size = 0;
    // Centred, a third of its height below the picture's top edge; a title wider than the
    // picture loses as much on either side.
    title.Left = (options.width - title.Width) / 2;
    title.Top = title.Height / 3;
    return title;
}

std::string FormulaTooLong(std::size_t bytes)
{
    return "formula too long: " + std::to_string(bytes) + " bytes, more than the limit of " +
           std::to_string(kMaxFormulaBytes);
}

std::string SvgPicture(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                       const std::vector<std::vector<vellumkit::POINTAPI>>& strips,
                       const std::vector<PlacedLabel>& labels)
{
    vellumkit::LinePicture lines = LinePictureOf(width, height, lineColour, backColour, labels);
    for (const std::vector<vellumkit::POINTAPI>& strip : strips)
        lines.Runs.push_back({strip, false});
    return vellumkit::SvgDocument(lines);
}

std::string SvgPaintersPicture(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                               const PaintersPicture& picture, const std::vector<PlacedLabel>& labels)
{
    vellumkit::LinePicture lines = LinePictureOf(width, height, lineColour, backColour, labels);
    AddPaintersRuns(lines, picture);
    return vellumkit::SvgDocument(lines);
}

namespace {
std::atomic<bool> g_SaidNoFace{false};
}  // namespace

std::string NoFaceWarning()
{
    return kPrefix + std::string("warning: no TrueType face found (DejaVu Sans); the scale's labels are drawn in the "
                                 "pixel font");
}

bool TakeNoFaceWarning(const RenderOptions& options)
{
    return (options.ticks || !options.title.empty()) && !options.quiet && !vellumkit::SansFaceFound() &&
           !g_SaidNoFace.exchange(true);
}

ExitStatus RenderRequest(const RenderOptions& options, std::ostream& out, std::ostream& err, RequestFailure* failure)
{
    RequestFailure unused = RF_None;
    RequestFailure& why = failure ? *failure : unused;
    why = RF_Formula;
    // The program would show an empty plot area for these, or read "?" (the root operator)
    // for the character: refused before anything is drawn.
    if (options.formula.find_first_not_of(' ') == std::string::npos) {
        Say(err, kPrefix + std::string("empty formula: there is nothing to draw"));
        return ES_BadRequest;
    }
    if (options.formula.size() > kMaxFormulaBytes) {
        Say(err, kPrefix + FormulaTooLong(options.formula.size()));
        return ES_BadRequest;
    }
    if (const std::optional<char32_t> outside = FirstCharacterOutsideCodePageInUtf8(options.formula)) {
        Say(err, kPrefix + std::string("character outside Windows-1252: the formula holds ") + CodePointName(*outside) +
                     ", which the formula language cannot read");
        return ES_BadRequest;
    }
    why = RF_None;

    if (!options.quiet) {
        const int32_t maxRes = MaxResolution(options);
        if (options.resX < kMinRes || options.resX > maxRes || options.resY < kMinRes || options.resY > maxRes) {
            Say(err, kPrefix + std::string("warning: resolution ") + ResolutionText(options.resX, options.resY) +
                         " is outside 10 to " + std::to_string(maxRes) + "; drawn with " +
                         ResolutionText(NormalisedResolution(options.resX, maxRes),
                                        NormalisedResolution(options.resY, maxRes)) +
                         (options.fine ? "" : " (--fine allows up to 400)"));
        }
        // The hints decide which of them a formula that fails still gets.
        for (const std::string& line : FormulaHints(AnsiFromUtf8(options.formula), options.postfix, HF_Renderer))
            Say(err, kPrefix + std::string("warning: ") + line);
    }
    // Past the checks of the formula, a request can only be refused for its picture.
    const auto picture = [&why](ExitStatus status) {
        if (status == ES_BadRequest)
            why = RF_Picture;
        return status;
    };
    if (options.output != kStandardOutput)
        return picture(RenderPlot(options, err));
    std::vector<uint8_t> bytes;
    const ExitStatus status = DrawPicture(options, err, bytes);
    if (bytes.empty())
        return picture(status);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        Say(err, kPrefix + std::string("cannot write standard output"));
        return picture(ES_BadRequest);
    }
    return status;
}

ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    const ExitStatus status = DrawPicture(options, err, bytes);
    if (bytes.empty())
        return status;
    const std::string problem = WriteWholeFile(options.output, bytes);
    if (!problem.empty()) {
        Say(err, kPrefix + std::string("cannot write ") + options.output + ": " + OneLine(problem));
        return ES_BadRequest;
    }
    return status;
}

ExitStatus DrawPicture(const RenderOptions& options, std::ostream& err, std::vector<uint8_t>& bytes)
{
    // Memory for a large picture runs out in many places (the images, the strips and their
    // copies, the encoded file), inside the layers as much as here.
    std::ostringstream lines;
    try {
        const ExitStatus status = DrawPictureAsIs(options, lines, bytes);
        err << lines.str();
        return status;
    } catch (const std::bad_alloc&) {
        bytes = std::vector<uint8_t>();
        err << lines.str();
        Say(err, NoMemoryLine(options));
        return ES_BadRequest;
    }
}

namespace {

// DrawPicture without its guard against running out of memory.
ExitStatus DrawPictureAsIs(const RenderOptions& options, std::ostream& err, std::vector<uint8_t>& bytes)
{
    const std::string formula = AnsiFromUtf8(options.formula);

    vellumkit::OffscreenWindow area(options.width, options.height);
    CPlotFunction plot;
    std::vector<std::string> problems;
    plot.Error = [&](const std::string& source, const std::string& description) {
        problems.push_back(ProblemLine(source, description));
    };

    // The plot first, without its formula: a picture of lines is made of the plot's points, but a
    // bitmap needs the plot's surfaces.
    const bool made = Guarded(problems, [&] { MakePlot(plot, PlotSettingsOf(options), area); });
    if (!plot.m_Drawing) {
        // Without its surface there is no picture to write.
        for (const std::string& line : problems)
            Say(err, line);
        return ES_BadRequest;
    }
    const PictureFormatInfo& format = FormatInfo(options.format);
    if (format.bitmap) {
        if (const std::string problem = SurfaceProblem(options, area, plot); !problem.empty()) {
            Say(err, problem);
            return ES_BadRequest;
        }
    }

    const bool built = made && Guarded(problems, [&] {
                           plot.SetFormula(formula);
                           for (const Transform& t : options.transforms)
                               ApplyTransform(plot, t);
                           // The rebuild fitted the picture to the mesh as built; the turned mesh is fitted again.
                           if (options.fit)
                               FitPlotToPicture(plot, options.width, options.height);
                       });
    std::vector<std::string> warnings;
    if (const auto& stop = plot.FirstFailedSample()) {
        // Which operation failed, with which operands, as the window's hint line says it.
        if (const std::string failed = FailureText(*stop); !failed.empty() && !options.quiet)
            warnings.push_back(kPrefix + std::string("warning: ") + failed);
        if (!options.holes)
            problems.push_back(kPrefix + std::string("evaluation error: ") + CPlotFunction::ParseErrorText(stop->Code) +
                               " Evaluation stopped at x = " + NumberText(stop->X) + ", y = " + NumberText(stop->Y) +
                               "; every later point is drawn at 0.");
        else if (!options.quiet)
            // The holes were asked for: a warning, not an error.
            warnings.push_back(kPrefix + std::string("warning: ") + CPlotFunction::ParseErrorText(stop->Code) + " " +
                               std::to_string(plot.FailedSampleCount()) + " of " +
                               std::to_string(plot.ResX() * plot.ResY()) + " points failed, the first at x = " +
                               NumberText(stop->X) + ", y = " + NumberText(stop->Y) + "; they are left out.");
    }
    bool failed = !built || !problems.empty();
    bool drawn = true;
    // With hidden lines the plot draws the painter's order, the cells hiding what lies behind them.
    std::optional<PaintersPicture> painters;
    const auto render = [&] {
        plot.Render();
        if (options.hidden && plot.Built())
            painters = plot.HiddenLinePicture();
    };
    if (!Guarded(problems, render)) {
        // What cannot be drawn is not shown: the plot area keeps only its background.
        failed = true;
        drawn = false;
        plot.m_Drawing->Clear(options.backColour);
        plot.m_Drawing->Flip();
    }
    // The title over everything the plot drew, in the label face at a larger size.
    std::vector<PlacedLabel> labels;
    if (drawn && plot.Built() && options.ticks)
        labels = plot.TickLabels();
    if (drawn && !options.title.empty()) {
        const PlacedLabel title = PlacedTitle(options);
        vellumkit::DrawLabelText(plot.m_Drawing->DC(), title.Left, title.Top, title.Text, options.lineColour,
                                 options.backColour, title.Face, title.Size);
        plot.m_Drawing->Flip();
        labels.push_back(title);
    }
    // Labels without their TrueType face are drawn in the pixel face: said once per process.
    if (drawn && (plot.Built() || !options.title.empty()) && TakeNoFaceWarning(options))
        warnings.push_back(NoFaceWarning());

    for (const std::string& line : warnings)
        Say(err, line);
    for (const std::string& line : problems)
        Say(err, line);

    DrawnPicture picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.lineColour = options.lineColour;
    picture.backColour = options.backColour;
    picture.area = &area;
    picture.space = drawn && plot.Built() ? plot.m_Space.get() : nullptr;
    picture.painters = painters && drawn ? &*painters : nullptr;
    picture.labels = labels.empty() ? nullptr : &labels;
    if (picture.space)
        picture.colours = plot.ColoursDrawn();
    try {
        bytes = format.write(picture);
    } catch (const vellumkit::RaisedError& e) {
        // A library the format is written with could not be opened (cairo for PDF).
        Say(err, kPrefix + std::string(e.what()));
        return ES_BadRequest;
    }
    if (bytes.empty()) {
        // The surfaces were made: what the encoder could not have is memory.
        Say(err, NoMemoryLine(options));
        return ES_BadRequest;
    }
    return failed ? ES_FormulaError : ES_Written;
}

}  // namespace

}  // namespace quorvane::render
