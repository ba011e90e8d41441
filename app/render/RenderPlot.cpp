#include "render/RenderPlot.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <calcwright/CParser.h>
#include <calcwright/RaisedError.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/RaisedError.h>

#include "plot/CPlotFunction.h"
#include "plot/RaisedError.h"
#include "plot/modPlot.h"
#include "render/RenderLint.h"
#include "shell/modCodePage.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"

namespace quorvane::render {

namespace {

constexpr const char* kPrefix = "quorvane-render: ";
constexpr const char* kParseSource = "CPlotFunction::Parser::Parse";
constexpr const char* kExecuteSource = "CPlotFunction::Parser::Execute";
constexpr std::string_view kFunctionPrefix = "Error in function: ";
constexpr int32_t kMinRes = 10;
constexpr int32_t kMaxRes = 40;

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
    } catch (const vellumkit::RaisedError& e) {
        problems.push_back(ProblemLine(e.Source(), e.Description()));
    } catch (const calcwright::RaisedError& e) {
        problems.push_back(ProblemLine(e.Source(), e.Description()));
    } catch (const quorvane::RaisedError& e) {
        problems.push_back(ProblemLine(e.Source(), e.Description()));
    }
    return false;
}

// The shortest text that reads back as the same double.
std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The first character of UTF-8 text that has no form in Windows-1252, read as AnsiFromUtf8
// reads it: a byte that does not start a complete sequence is taken as the byte it is, which
// always has one.
std::optional<char32_t> FirstCharacterOutsideCodePageUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        char32_t character = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool complete = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; complete && k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            complete = (next & 0xC0) == 0x80;
            character = (character << 6) | (next & 0x3F);
        }
        if (!complete || length == 1) {
            ++i;
            continue;
        }
        i += length;
        if (character > 0x10FFFF)
            return character;  // beyond Unicode, no UTF-16 form either
        std::u16string units;
        if (character >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(character);
        }
        if (const std::optional<char32_t> outside = FirstCharacterOutsideCodePage(units))
            return outside;
    }
    return std::nullopt;
}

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
    vellumkit::CSpace& space = *plot.m_Space;
    switch (t.kind) {
    case Transform::TK_Rotate:
        RotatePlot(space, plot.hGrid(), PositiveDegrees(t.alpha), PositiveDegrees(t.beta), PositiveDegrees(t.gamma));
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

ExitStatus RenderRequest(const RenderOptions& options, std::ostream& err)
{
    // The program would show an empty plot area for these, or read "?" (the root operator)
    // for the character: refused before anything is drawn.
    if (options.formula.find_first_not_of(' ') == std::string::npos) {
        err << kPrefix << "empty formula: there is nothing to draw\n";
        return ES_BadRequest;
    }
    if (const std::optional<char32_t> outside = FirstCharacterOutsideCodePageUtf8(options.formula)) {
        err << kPrefix << "character outside Windows-1252: the formula holds " << CodePointName(*outside)
            << ", which the formula language cannot read\n";
        return ES_BadRequest;
    }

    if (!options.quiet) {
        if (options.resX < kMinRes || options.resX > kMaxRes || options.resY < kMinRes || options.resY > kMaxRes) {
            CPlotFunction plot;  // not initialised: only its rule for the resolution
            plot.SetResX(options.resX);
            plot.SetResY(options.resY);
            err << kPrefix << "warning: resolution " << ResolutionText(options.resX, options.resY)
                << " is outside 10 to 40; drawn with " << ResolutionText(plot.ResX(), plot.ResY()) << "\n";
        }
        // A formula that does not parse has its error; warnings about it would be noise.
        const std::string formula = AnsiFromUtf8(options.formula);
        calcwright::CParser parser;
        const calcwright::ParseErrors code =
            options.postfix ? parser.ParsePostfix(formula, " ") : parser.ParseInfix(formula);
        if (code == calcwright::PE_NoError)
            for (const std::string& line : LintFormula(formula, options.postfix))
                err << kPrefix << "warning: " << line << "\n";
    }
    return RenderPlot(options, err);
}

ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err)
{
    const std::string formula = AnsiFromUtf8(options.formula);

    LineColour = options.lineColour;
    BackColour = options.backColour;
    Notation = options.postfix ? NT_Postfix : NT_Infix;

    vellumkit::OffscreenWindow area(options.width, options.height);
    CPlotFunction plot;
    std::vector<std::string> problems;
    plot.Error = [&](const std::string& source, const std::string& description) {
        problems.push_back(ProblemLine(source, description));
    };

    // The main window's order: resolution, the plot area, the axes, then the formula.
    plot.SetResX(options.resX);
    plot.SetResY(options.resY);
    plot.Initialise(area);
    ForgetAxes();
    CreateAxes(*plot.m_Space);

    const bool built = Guarded(problems, [&] {
        plot.m_Space->SetViewPort(vellumkit::CConstructors::MakeRect(options.viewLeft, options.viewTop,
                                                                     options.viewRight, options.viewBottom));
        // Limits first: with no formula yet that rebuild does nothing.
        plot.SetRenderLimits(options.minX, options.maxX, options.minY, options.maxY);
        plot.SetFormula(formula);
        for (const Transform& t : options.transforms)
            ApplyTransform(plot, t);
    });
    if (const auto& stop = plot.FirstFailedSample())
        problems.push_back(kPrefix + std::string("evaluation error: ") + CPlotFunction::ParseErrorText(stop->Code) +
                           " Evaluation stopped at x = " + Number(stop->X) + ", y = " + Number(stop->Y) +
                           "; every later point is drawn at 0.");
    bool failed = !built || !problems.empty();
    if (!Guarded(problems, [&] { plot.Render(); })) {
        // What cannot be drawn is not shown: the plot area keeps only its background.
        failed = true;
        plot.m_Drawing->Clear(BackColour);
        plot.m_Drawing->Flip();
    }

    for (const std::string& line : problems)
        err << line << "\n";

    const vellumkit::gdi::Picture picture = area.Snapshot();
    const std::vector<uint8_t> bytes = options.format == PF_Bmp ? picture.BmpBytes() : picture.PngBytes();
    const std::string problem =
        bytes.empty() ? "the picture could not be encoded" : WriteWholeFile(options.output, bytes);
    if (!problem.empty()) {
        err << kPrefix << "cannot write " << options.output << ": " << OneLine(problem) << "\n";
        return ES_BadRequest;
    }
    return failed ? ES_FormulaError : ES_Written;
}

}  // namespace quorvane::render
