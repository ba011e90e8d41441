#include "plot/CPlotFunction.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <calcwright/ParseErrors.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/CEnums.h>
#include <vellumkit/RaisedError.h>
#include <vellumkit/gdi.h>

#include "plot/modPlot.h"

namespace quorvane {

using vellumkit::CConstructors;
using vellumkit::CEnums;

namespace {

constexpr double kTickLength = 1.0 / 30;  // of the grid's larger side
constexpr double kNameBeyond = 3;         // tick lengths between the scale's end and an axis's name

constexpr const char* kParseSource = "CPlotFunction::Parser::Parse";
constexpr const char* kExecuteSource = "CPlotFunction::Parser::Execute";

// A value that left the range of a double while sampling; the sweep stops on it.
struct SampleOverflow : std::exception {};

double Finite(double value)
{
    if (!std::isfinite(value))
        throw SampleOverflow{};
    return value;
}

}  // namespace

int32_t NormalisedResolution(int32_t Value, int32_t MaxRes)
{
    if (MaxRes < kDefaultMaxRes)
        MaxRes = kDefaultMaxRes;
    if (Value % 2 != 0)
        Value -= 1;
    if (Value < kMinRes)
        return kMinRes;
    if (Value > MaxRes)
        return MaxRes;
    return Value;
}

void MakePlot(CPlotFunction& Plot, const PlotSettings& Settings, const vellumkit::ViewTarget& Area,
              const std::string& Formula)
{
    Plot.SetLook(Settings.Look);
    Plot.SetMaxRes(Settings.MaxRes);
    Plot.SetResX(Settings.ResX);
    Plot.SetResY(Settings.ResY);
    Plot.Initialise(Area);
    Plot.CreateAxes();
    Plot.m_Space->SetViewPort(Settings.ViewPort);
    Plot.m_dMinX = Settings.MinX;
    Plot.m_dMaxX = Settings.MaxX;
    Plot.m_dMinY = Settings.MinY;
    Plot.m_dMaxY = Settings.MaxY;
    if (!Formula.empty())
        Plot.SetFormula(Formula);
}

CPlotFunction::~CPlotFunction()
{
    m_Parser.reset();
    m_Landscape.reset();
    m_Space.reset();
    m_Drawing.reset();
}

std::string CPlotFunction::ParseErrorText(int32_t Code)
{
    switch (Code) {
    case calcwright::PE_MissingLeftBracket:
        return "Left bracket is missing.";
    case calcwright::PE_MissingRightBracket:
        return "Right bracket is missing.";
    case calcwright::PE_InvalidTerm:
        return "Function contains invalid term.";
    case calcwright::PE_StackError:
        return "Function contains stack error.";
    default:
        return std::string();
    }
}

void CPlotFunction::SetFormula(const std::string& Formula)
{
    if (!m_Parser)
        return;
    m_sFormula = Formula;
    Rebuild();
}

void CPlotFunction::SetResX(int32_t Value)
{
    m_lResX = NormalisedResolution(Value, m_lMaxRes);
    RecreateGrid();
}

void CPlotFunction::SetResY(int32_t Value)
{
    m_lResY = NormalisedResolution(Value, m_lMaxRes);
    RecreateGrid();
}

void CPlotFunction::SetMaxRes(int32_t Value) { m_lMaxRes = Value < kDefaultMaxRes ? kDefaultMaxRes : Value; }

std::vector<vellumkit::HANDLE> CPlotFunction::MeshStrips() const
{
    std::vector<vellumkit::HANDLE> strips;
    // The axes hold the lowest slots, so the mesh is never NULL_HANDLE; a removed or replaced
    // mesh is no longer the landscape's.
    if (!m_Landscape || m_hGrid == CEnums::NULL_HANDLE() || m_Landscape->hObject() != m_hGrid ||
        !m_Space->InUse(m_hGrid))
        return strips;
    strips.push_back(m_hGrid);
    strips.insert(strips.end(), m_Landscape->hPieces().begin(), m_Landscape->hPieces().end());
    return strips;
}

void CPlotFunction::RecreateGrid()
{
    if (!m_Landscape)
        return;
    m_Companions.clear();
    RemoveTicks();
    m_Landscape->Destroy();
    m_Landscape->Create(m_lResX, m_lResY);
}

void CPlotFunction::CreateAxes()
{
    if (m_Axes.Created) {
        m_Space->Remove(m_Axes.hAxisX);
        m_Space->Remove(m_Axes.hAxisY);
        m_Space->Remove(m_Axes.hAxisZ);
    }
    using vellumkit::POINT3D;
    m_Axes.hAxisX = m_Space->Add(std::vector<POINT3D>{{-1000, 0, 0}, {1000, 0, 0}});
    m_Axes.hAxisY = m_Space->Add(std::vector<POINT3D>{{0, -1000, 0}, {0, 1000, 0}});
    m_Axes.hAxisZ = m_Space->Add(std::vector<POINT3D>{{0, 0, -1000}, {0, 0, 1000}});
    m_Axes.Created = true;
}

void CPlotFunction::Initialise(const vellumkit::ViewTarget& Target)
{
    m_Drawing = CConstructors::NewCDraw(Target);
    m_hBackBrush = -1;  // a brush of the surface before, if any, went with it
    m_PictureFit.reset();
    m_Space = CConstructors::NewCSpace(m_Drawing, m_Look.LineColour);
    m_Axes = AxisState{};  // a space made afresh holds no axes yet
    m_Companions.clear();
    m_Ticks.clear();
    m_AxisNames.clear();
    m_Space->SetViewPort(CConstructors::MakeRect(-50, 50, 50, -50));
    m_Landscape = std::make_shared<CLandScape>();
    m_Landscape->SetTarget(m_Space);
    m_Landscape->Create(m_lResX, m_lResY);
    m_Parser = std::make_shared<calcwright::CParser>();
    m_Parser->Variables()->Add("x", 0);
    m_Parser->Variables()->Add("y", 0);
}

void CPlotFunction::SetRenderLimits(double MinX, double MaxX, double MinY, double MaxY)
{
    m_dMinX = MinX;
    m_dMaxX = MaxX;
    m_dMinY = MinY;
    m_dMaxY = MaxY;
    Rebuild();
}

void CPlotFunction::Render()
{
    m_Painters = PaintersPicture{};
    const uint32_t backColour = m_Look.BackColour;
    m_Drawing->Clear(backColour);
    SelectSmoothing();
    if (m_bBuilt && m_Look.View.HiddenLines) {
        // One brush for the fill, made again only when the back colour changes.
        if (m_hBackBrush < 0 || m_lBrushColour != backColour) {
            if (m_hBackBrush >= 0)
                m_Drawing->RemoveBrush(m_hBackBrush);
            m_hBackBrush = -1;
            m_hBackBrush = m_Drawing->AddSolidBrush(backColour);
            m_lBrushColour = backColour;
        }
        m_Painters = PaintersOrder(*m_Space, MeshStrips(), DrawnWidth(), DrawnHeight());
        DrawPaintersPicture(*m_Drawing, m_Space->Pen(), m_hBackBrush, m_Painters);
    } else if (m_bBuilt) {
        m_Space->Render();
    }
    m_Labels.clear();
    if (m_bBuilt && m_Look.View.Ticks)
        DrawLabels();
    if (m_lDrawnWidth == 0)  // a picture drawn at another size leaves the window as it is
        m_Drawing->Flip();
}

void CPlotFunction::SetPictureSize(int32_t Width, int32_t Height)
{
    m_lPictureWidth = Width;
    m_lPictureHeight = Height;
}

int32_t CPlotFunction::PictureWidth() const
{
    return m_lPictureWidth != 0 ? m_lPictureWidth : m_Drawing ? m_Drawing->Width() : 0;
}

int32_t CPlotFunction::PictureHeight() const
{
    return m_lPictureHeight != 0 ? m_lPictureHeight : m_Drawing ? m_Drawing->Height() : 0;
}

void CPlotFunction::DrawAtPictureSize(const std::function<void()>& Draw)
{
    const vellumkit::RECT shown = m_Space ? m_Space->ViewPort() : vellumkit::RECT{};
    const bool refit = m_PictureFit && m_PictureFit->Surface == shown;
    const int32_t width = PictureWidth(), height = PictureHeight();
    if (!m_Drawing || !m_Space || (width == m_Drawing->Width() && height == m_Drawing->Height() && !refit)) {
        Draw();
        return;
    }
    PaintersPicture painters = std::move(m_Painters);
    std::vector<PlacedLabel> labels = std::move(m_Labels);
    std::exception_ptr failure;
    try {
        m_lDrawnWidth = width;
        m_lDrawnHeight = height;
        m_Space->SetSize(width, height);
        if (refit)
            m_Space->SetViewPort(m_PictureFit->Picture);
        Draw();
    } catch (...) {
        failure = std::current_exception();
    }
    m_lDrawnWidth = 0;
    m_lDrawnHeight = 0;
    m_Painters = std::move(painters);
    m_Labels = std::move(labels);
    // The same projection as before the picture: it cannot fail where it did not.
    if (refit)
        m_Space->SetViewPort(shown);
    m_Space->SetSize(m_Drawing->Width(), m_Drawing->Height());
    if (failure)
        std::rethrow_exception(failure);
}

void CPlotFunction::Resize(const vellumkit::ViewTarget& Target)
{
    m_Drawing->SetViewPort(Target);
    m_Space->SetSize(m_Drawing->Width(), m_Drawing->Height());
}

// The context is told only when smooth lines are asked for, or were on it: a plot that never
// draws smooth lines makes no call for it.
void CPlotFunction::SelectSmoothing()
{
    const vellumkit::hDC context = m_Drawing->DC();
    if (m_Look.View.Smooth) {
        vellumkit::gdi::SetSmoothingMode(context, vellumkit::gdi::SM_SMOOTH);
        m_hSmoothContext = context;
    } else if (m_hSmoothContext == context) {
        vellumkit::gdi::SetSmoothingMode(context, vellumkit::gdi::SM_ALIASED);
        m_hSmoothContext = 0;
    }
}

void CPlotFunction::RemoveTicks()
{
    for (const AxisTick& tick : m_Ticks)
        m_Space->Remove(tick.Strip);
    m_Ticks.clear();
    m_AxisNames.clear();
}

void CPlotFunction::CreateTicks(bool AnyHeight, double LowHeight, double HighHeight)
{
    using vellumkit::POINT3D;
    const double length = std::max(m_lResX, m_lResY) * kTickLength;
    const double scale = m_Landscape->HeightScale();
    // x along the space's x axis and y along its z axis, from the grid positions: column i sits
    // at MinX + i * dx and at i - ResX / 2 in the space.
    const auto gridAxis = [&](char axis, double low, double high, int32_t res, int32_t spaceAxis) {
        const double step = (high - low) / (res - 1);
        const double centre = res / 2;
        double far = (res - 1) - centre;
        if (step != 0 && std::isfinite(step)) {
            const TickScale ticks = ChooseTicks(low, high);
            for (const double value : ticks.Values) {
                const double at = (value - low) / step - centre;
                if (!std::isfinite(at))
                    continue;
                far = std::max(far, at);
                const std::vector<POINT3D> strip = spaceAxis == 0 ? std::vector<POINT3D>{{at, 0, 0}, {at, -length, 0}}
                                                                  : std::vector<POINT3D>{{0, 0, at}, {-length, 0, at}};
                m_Ticks.push_back({m_Space->Add(strip), axis, value, TickText(value, ticks.Step)});
            }
        }
        m_AxisNames.push_back({spaceAxis, far + kNameBeyond * length, std::string(1, axis)});
    };
    gridAxis('x', m_dMinX, m_dMaxX, m_lResX, 0);
    gridAxis('y', m_dMinY, m_dMaxY, m_lResY, 2);
    // z along the space's y axis, at the heights as drawn.
    double top = 0;
    if (AnyHeight) {
        const TickScale ticks = ChooseTicks(LowHeight, HighHeight);
        for (const double value : ticks.Values) {
            const double at = value * scale;
            if (!std::isfinite(at))
                continue;
            top = std::max(top, at);
            m_Ticks.push_back({m_Space->Add(std::vector<POINT3D>{{0, at, 0}, {-length, at, 0}}), 'z', value,
                               TickText(value, ticks.Step)});
        }
        top = std::max(top, HighHeight * scale);
    }
    m_AxisNames.push_back({1, top + kNameBeyond * length, "z"});
}

void CPlotFunction::DrawLabels()
{
    using vellumkit::POINT3D;
    const auto overlaps = [this](const PlacedLabel& label) {
        for (const PlacedLabel& other : m_Labels)
            if (label.Left <= other.Left + other.Width && other.Left <= label.Left + label.Width &&
                label.Top <= other.Top + other.Height && other.Top <= label.Top + label.Height)
                return true;
        return false;
    };
    // DejaVu Sans sized to the picture, or the pixel face when the process has no face file.
    const vellumkit::LabelFace face = vellumkit::DrawnFace(vellumkit::LF_Sans);
    const int32_t size = vellumkit::LabelPixelSize(DrawnWidth(), DrawnHeight());
    const AxisState& axes = m_Axes;
    const vellumkit::HANDLE axisHandles[] = {axes.hAxisX, axes.hAxisY, axes.hAxisZ};
    for (const AxisName& name : m_AxisNames) {
        const vellumkit::HANDLE axis = axisHandles[name.Axis];
        if (!axes.Created || !m_Space->InUse(axis) || m_Space->Vertices(axis).size() != 2)
            continue;
        // The axis runs from -1000 to 1000 as created; moves and turns keep its points in line.
        const POINT3D a = m_Space->Vertices(axis)[0], b = m_Space->Vertices(axis)[1];
        const auto along = [&](double at) {
            const double t = (at + 1000) / 2000;
            return POINT3D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        };
        const std::vector<vellumkit::POINTAPI> ends = m_Space->Project({along(name.At - 1), along(name.At)});
        const PlacedLabel label = PlaceLabel(name.Text, ends[0], ends[1], face, size);
        if (!overlaps(label))
            m_Labels.push_back(label);
    }
    for (const AxisTick& tick : m_Ticks) {
        if (!m_Space->InUse(tick.Strip))
            continue;
        const std::vector<vellumkit::POINTAPI>& ends = m_Space->Points(tick.Strip);
        const PlacedLabel label = PlaceLabel(tick.Text, ends[0], ends[1], face, size);
        if (!overlaps(label))
            m_Labels.push_back(label);
    }
    // Each on a box of the back colour one pixel wider all round, so the lines behind do not
    // run through the characters.
    const vellumkit::hDC dc = m_Drawing->DC();
    const uint32_t colour = m_Space->Colour();
    for (const PlacedLabel& label : m_Labels)
        vellumkit::DrawLabelText(dc, label.Left, label.Top, label.Text, colour, m_Look.BackColour, label.Face,
                                 label.Size);
}

void CPlotFunction::RaiseError(const char* Source, int32_t Code)
{
    if (Error)
        Error(Source, "Error in function: " + ParseErrorText(Code));
}

void CPlotFunction::Rebuild()
{
    m_FirstFailedSample.reset();
    m_lFailedSamples = 0;
    // The empty formula takes the mesh off the screen and leaves the axes. hGrid keeps the
    // removed mesh's handle.
    if (m_sFormula.empty()) {
        m_Parser->Reset();
        if (m_hGrid != CEnums::NULL_HANDLE())
            m_Space->Remove(m_hGrid);
        m_Landscape->RemovePieces();
        RemoveTicks();
        m_Companions.clear();
        return;
    }

    const calcwright::ParseErrors code = Parse();
    if (code != calcwright::PE_NoError)
        RaiseError(kParseSource, code);  // and go on: every Execute now gives 0, a flat mesh

    SampleGrid();

    // The heights drawn: those of the points that did not fail.
    bool anyHeight = false;
    double lowHeight = 0, highHeight = 0;
    const ViewOptions& view = m_Look.View;
    if (view.FitHeights || view.Ticks)
        for (int32_t i = 0; i < m_lResX; ++i)
            for (int32_t j = 0; j < m_lResY; ++j) {
                const double z = m_Landscape->LandData(i, j);
                if (m_Landscape->Failed(i, j) || !std::isfinite(z))
                    continue;
                lowHeight = anyHeight ? std::min(lowHeight, z) : z;
                highHeight = anyHeight ? std::max(highHeight, z) : z;
                anyHeight = true;
            }
    double heightScale = 1;
    if (view.FitHeights && anyHeight && highHeight > lowHeight) {
        const double scale = std::max(m_lResX, m_lResY) / 2.0 / (highHeight / 2 - lowHeight / 2) / 2;
        if (std::isfinite(scale) && scale > 0)
            heightScale = scale;
    }
    m_Landscape->SetHeightScale(heightScale);

    m_Companions.clear();
    RemoveTicks();
    const vellumkit::POINT3D centre = CConstructors::MakeVertex(-m_lResX / 2, 0, -m_lResY / 2);
    if (m_Landscape->FailedCount() == 0 && CentringProjects(centre)) {
        // Built in its place at once: the same vertices and points as built and then moved.
        m_hGrid = m_Landscape->CreateStrip(centre);
    } else if (m_Landscape->FailedCount() == 0) {
        m_hGrid = m_Landscape->CreateStrip();
        m_Space->Translate(m_hGrid, centre);
    } else {
        m_hGrid = m_Landscape->CreateStrip();
        for (const vellumkit::HANDLE strip : MeshStrips())
            m_Space->Translate(strip, centre);
        m_Companions = m_Landscape->hPieces();
    }
    CreateAxes();
    if (view.Ticks) {
        CreateTicks(anyHeight, lowHeight, highHeight);
        m_Companions = m_Landscape->hPieces();
        for (const AxisTick& tick : m_Ticks)
            m_Companions.push_back(tick.Strip);
    }
    m_bBuilt = true;
    if (view.FitPicture) {
        m_PictureFit.reset();
        FitPlotToPicture(*m_Space, MeshStrips(), m_Drawing->Width(), m_Drawing->Height());
        RecordPictureFit();
    }
}

// The fit over the picture size as FitPlotToPicture makes it, without changing the space: the
// mesh's points as kDefaultViewPort projects them onto a picture of that size. Kept only where it
// can differ from the surface's fit; a mesh that cannot be projected there keeps none.
void CPlotFunction::RecordPictureFit()
{
    const int32_t width = PictureWidth(), height = PictureHeight();
    if (width == m_Drawing->Width() && height == m_Drawing->Height())
        return;
    std::vector<vellumkit::POINTAPI> points;
    try {
        for (const vellumkit::HANDLE strip : MeshStrips()) {
            const std::vector<vellumkit::POINTAPI> projected =
                m_Space->Project(m_Space->Vertices(strip), kDefaultViewPort, width, height);
            points.insert(points.end(), projected.begin(), projected.end());
        }
    } catch (const vellumkit::RaisedError&) {
        return;
    }
    vellumkit::RECT viewPort = kDefaultViewPort;
    if (!FitViewPort(points, width, height, viewPort))
        viewPort = kDefaultViewPort;
    m_PictureFit = PictureFit{m_Space->ViewPort(), viewPort};
}

bool CPlotFunction::CentringProjects(const vellumkit::POINT3D& Centre) const
{
    using vellumkit::POINT3D;
    // Each projected coordinate is a chain of rounded sums, products and quotients, each
    // monotonic in every operand, so over a box of vertices it is lowest and highest at
    // corners: when the corners of the grid's box project, as built and as moved, every
    // vertex of the mesh does.
    const int32_t width = m_Landscape->Width(), height = m_Landscape->Height();
    double low, high;
    if (!m_Landscape->DrawnHeightRange(low, high))
        return false;
    std::vector<POINT3D> corners;
    corners.reserve(16);
    for (const double x : {0.0, double(width - 1)})
        for (const double y : {low, high})
            for (const double z : {0.0, double(height - 1)}) {
                corners.push_back(POINT3D{x, y, z});
                corners.push_back(POINT3D{x + Centre.x, y + Centre.y, z + Centre.z});
            }
    try {
        m_Space->Project(corners);
    } catch (const vellumkit::RaisedError&) {
        return false;
    }
    return true;
}

calcwright::ParseErrors CPlotFunction::Parse()
{
    return m_Look.Notation == NT_Postfix ? m_Parser->ParsePostfix(m_sFormula, " ") : m_Parser->ParseInfix(m_sFormula);
}

void CPlotFunction::SampleGrid()
{
    // Column i sits at MinX + i * dx, so the first column is at MinX and the last at MaxX.
    // A value beyond the range of a double stops the sweep; the heights it did not reach keep
    // their values. A failed evaluation sticks in the parser until it parses again: with
    // View.Holes the point is marked and the formula parsed again, else every later point
    // gives 0.
    const bool holes = m_Look.View.Holes;
    m_Landscape->ClearFailed();
    try {
        const double dx = Finite((m_dMaxX - m_dMinX) / (m_lResX - 1));
        const double dy = Finite((m_dMaxY - m_dMinY) / (m_lResY - 1));
        calcwright::CVariables& variables = *m_Parser->Variables();
        // A parse error leaves the parser failed before the first point: nothing to report.
        bool watching = m_Parser->LastError() == calcwright::PE_NoError;
        for (int32_t i = 0; i < m_lResX; ++i) {
            for (int32_t j = 0; j < m_lResY; ++j) {
                const double x = Finite(m_dMinX + i * dx);
                variables.SetValue("x", x);
                const double y = Finite(m_dMinY + j * dy);
                variables.SetValue("y", y);
                const double z = m_Parser->Execute();
                const calcwright::ParseErrors failure = m_Parser->LastError();
                if (!watching || failure == calcwright::PE_NoError) {
                    m_Landscape->SetLandData(i, j, z);
                    continue;
                }
                if (!m_FirstFailedSample)
                    m_FirstFailedSample = SampleFailure{i, j, x, y, failure};
                ++m_lFailedSamples;
                if (holes) {
                    m_Landscape->SetLandData(i, j, 0);
                    m_Landscape->SetFailed(i, j, true);
                    Parse();  // parsed once already: clears the failure
                } else {
                    m_Landscape->SetLandData(i, j, z);
                }
            }
        }
    } catch (const std::exception&) {  // an overflow, or any failure of the layers below
        RaiseError(kExecuteSource, m_Parser->LastError());
    }
}

}  // namespace quorvane
