#include "plot/CPlotFunction.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <calcwright/ParseErrors.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/CDrawingObjects.h>
#include <vellumkit/CEnums.h>
#include <vellumkit/RaisedError.h>
#include <vellumkit/gdi.h>

#include "plot/ColourMap.h"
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
    m_bColoured = false;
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
    RemoveBoxCorners();
    if (m_Look.View.Box) {
        m_Axes.Created = false;
        CreateBoxCorners();
        return;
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
    m_hMapPens.fill(-1);
    m_hEdgePens.fill(-1);
    m_hFillBrushes.fill(-1);
    m_Space = CConstructors::NewCSpace(m_Drawing, m_Look.LineColour);
    m_Axes = AxisState{};  // a space made afresh holds no axes yet
    m_BoxScales = BoxScales{};
    m_hGridPen = -1;  // went with the surface before, if any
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
    m_bMeshColoured = false;
    m_Bar = ColourBar{};
    const uint32_t backColour = m_Look.BackColour;
    m_Drawing->Clear(backColour);
    SelectSmoothing();
    SelectProjection();
    const bool coloured = m_bBuilt && m_Look.View.Colour && PrepareColouring();
    m_BoxLines = AxisBoxLines{};
    m_BoxEdges = {};
    m_lSkippedLabels = 0;
    if (m_bBuilt && m_Look.View.Box && m_Axes.BoxCreated)
        DrawBoxPanes();  // behind the surface
    if (m_bBuilt && m_Look.View.HiddenLines) {
        // One brush for the fill, made again only when the back colour changes.
        if (m_hBackBrush < 0 || m_lBrushColour != backColour) {
            if (m_hBackBrush >= 0)
                m_Drawing->RemoveBrush(m_hBackBrush);
            m_hBackBrush = -1;
            m_hBackBrush = m_Drawing->AddSolidBrush(backColour);
            m_lBrushColour = backColour;
        }
        if (coloured) {
            MakeCellObjects();
            m_Painters = PaintersOrder(*m_Space, MeshStrips(), DrawnWidth(), DrawnHeight(), m_Colouring.Cells);
            DrawPaintersPicture(*m_Drawing, m_Space->Pen(), m_hBackBrush, m_Painters, m_hFillBrushes.data(),
                                m_hEdgePens.data());
        } else {
            m_Painters = PaintersOrder(*m_Space, MeshStrips(), DrawnWidth(), DrawnHeight());
            DrawPaintersPicture(*m_Drawing, m_Space->Pen(), m_hBackBrush, m_Painters);
        }
    } else if (m_bBuilt && coloured) {
        RenderColouredLines();
        m_bMeshColoured = true;
    } else if (m_bBuilt) {
        m_Space->Render();
    }
    m_Labels.clear();
    // The colour bar's place and labels first, so that the axes' labels keep off them.
    std::vector<PlacedLabel> barLabels, reserved;
    if (coloured && m_Look.View.Ticks && m_Colouring.AnyHeight) {
        m_Bar = ColourBarOf(DrawnWidth(), DrawnHeight(), m_Colouring.Low, m_Colouring.High);
        if (!m_Bar.Empty()) {
            barLabels = ColourBarLabels(m_Bar, vellumkit::DrawnFace(vellumkit::LF_Sans),
                                        vellumkit::LabelPixelSize(DrawnWidth(), DrawnHeight()));
            reserved = barLabels;
            reserved.push_back(ColourBarBox(m_Bar));
        }
    }
    if (m_bBuilt && m_Look.View.Ticks)
        DrawLabels(reserved);
    if (!m_Bar.Empty())
        DrawColourBar(barLabels);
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
    // What the window's last Render drew, which the picture's Render replaces.
    PaintersPicture painters = std::move(m_Painters);
    std::vector<PlacedLabel> labels = std::move(m_Labels);
    const ColourBar bar = m_Bar;
    const bool meshColoured = m_bMeshColoured;
    AxisBoxLines boxLines = std::move(m_BoxLines);
    const BoxView boxView = m_BoxView;
    const std::array<BoxEdge, 3> boxEdges = m_BoxEdges;
    const int32_t skipped = m_lSkippedLabels;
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
    m_Bar = bar;
    m_bMeshColoured = meshColoured;
    m_BoxLines = std::move(boxLines);
    m_BoxView = boxView;
    m_BoxEdges = boxEdges;
    m_lSkippedLabels = skipped;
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

DrawnColours CPlotFunction::ColoursDrawn() const
{
    return DrawnColours{m_bMeshColoured ? &m_Colouring : nullptr, m_Bar.Empty() ? nullptr : &m_Bar,
                        m_BoxLines.Empty() ? nullptr : &m_BoxLines};
}

bool CPlotFunction::PrepareColouring()
{
    const std::vector<vellumkit::HANDLE> strips = MeshStrips();
    if (!m_bColoured || m_Colouring.Strips != strips) {
        m_bColoured = true;
        std::vector<std::size_t> sizes;
        sizes.reserve(strips.size());
        for (const vellumkit::HANDLE strip : strips)
            sizes.push_back(m_Space->Vertices(strip).size());
        m_Colouring = ColourByHeight(*m_Landscape, strips, sizes);
        m_Colouring.Strips = strips;  // also where they are not the landscape's: not tried again
    }
    return !m_Colouring.Cells.empty();
}

vellumkit::HANDLE CPlotFunction::MapPen(int32_t Index)
{
    vellumkit::HANDLE& pen = m_hMapPens[static_cast<std::size_t>(Index)];
    if (pen < 0)
        pen = m_Drawing->AddPen(vellumkit::PS_SOLID, 1, ColourMapColour(Index));
    return pen;
}

void CPlotFunction::MakeCellObjects()
{
    for (int32_t i = 0; i < kColourMapSize; ++i) {
        if (!m_Colouring.CellEntries.test(static_cast<std::size_t>(i)))
            continue;
        const uint32_t colour = ColourMapColour(i);
        vellumkit::HANDLE& fill = m_hFillBrushes[static_cast<std::size_t>(i)];
        if (fill < 0)
            fill = m_Drawing->AddSolidBrush(colour);
        vellumkit::HANDLE& edge = m_hEdgePens[static_cast<std::size_t>(i)];
        if (edge < 0)
            edge = m_Drawing->AddPen(vellumkit::PS_SOLID, 1, EdgeShade(colour));
    }
}

// The strips in slot order as CSpace::Render draws them, the mesh's in their entries' pens where
// its first strip stands.
void CPlotFunction::RenderColouredLines()
{
    const vellumkit::CSpace& space = *m_Space;
    const vellumkit::HANDLE linePen = space.Pen();
    const vellumkit::hDC context = m_Drawing->DC();
    const std::shared_ptr<vellumkit::CDrawingObjects> drawing = m_Drawing->Drawing();
    std::vector<uint8_t> mesh(static_cast<std::size_t>(std::max(space.HighestSlot(), 0)) + 1, 0);
    for (const vellumkit::HANDLE strip : m_Colouring.Strips)
        if (strip >= 0 && static_cast<std::size_t>(strip) < mesh.size())
            mesh[static_cast<std::size_t>(strip)] = 1;
    m_Drawing->SetPen(linePen);
    bool meshDrawn = false;
    for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot) {
        if (!space.InUse(slot))
            continue;
        if (mesh[static_cast<std::size_t>(slot)] == 0) {
            drawing->Polyline(space.Points(slot));
            continue;
        }
        if (meshDrawn)
            continue;
        meshDrawn = true;
        std::vector<const std::vector<vellumkit::POINTAPI>*> strips;
        strips.reserve(m_Colouring.Strips.size());
        for (const vellumkit::HANDLE strip : m_Colouring.Strips)
            strips.push_back(&space.Points(strip));
        int32_t selected = -1;
        for (const HeightColouring::Run& run : m_Colouring.Runs) {
            const std::vector<vellumkit::POINTAPI>& points = *strips[run.Strip];
            if (std::size_t(run.First) + run.Count > points.size())
                continue;
            if (run.Index != selected) {
                selected = run.Index;
                m_Drawing->SetPen(MapPen(selected));
            }
            vellumkit::gdi::Polyline(context, points.data() + run.First, static_cast<int32_t>(run.Count));
        }
        m_Drawing->SetPen(linePen);
    }
}

// The frame and the ticks in the line colour, the bands in their entries' colours, then the
// labels on their boxes: the same pixels as ColourBarRects fills.
void CPlotFunction::DrawColourBar(const std::vector<PlacedLabel>& Labels)
{
    using vellumkit::POINTAPI;
    const ColourBar& bar = m_Bar;
    const vellumkit::hDC context = m_Drawing->DC();
    m_Drawing->SetPen(m_Space->Pen());
    const POINTAPI frame[] = {{bar.Left - 1, bar.Top - 1},
                              {bar.Right, bar.Top - 1},
                              {bar.Right, bar.Bottom},
                              {bar.Left - 1, bar.Bottom},
                              {bar.Left - 1, bar.Top - 1}};
    vellumkit::gdi::Polyline(context, frame, 5);
    for (const ColourBar::Band& band : bar.Bands) {
        m_Drawing->SetPen(MapPen(band.Index));
        for (int32_t y = band.Top; y < band.Bottom; ++y) {
            const POINTAPI row[] = {{bar.Left, y}, {bar.Right, y}};
            vellumkit::gdi::Polyline(context, row, 2);
        }
    }
    m_Drawing->SetPen(m_Space->Pen());
    for (const ColourBar::Mark& mark : bar.Marks) {
        const POINTAPI tick[] = {{bar.Left - 1 - bar.TickLength, mark.Row}, {bar.Left - 1, mark.Row}};
        vellumkit::gdi::Polyline(context, tick, 2);
    }
    const uint32_t colour = m_Space->Colour();
    for (const PlacedLabel& label : Labels) {
        vellumkit::DrawLabelText(context, label.Left, label.Top, label.Text, colour, m_Look.BackColour, label.Face,
                                 label.Size);
        m_Labels.push_back(label);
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

void CPlotFunction::DrawLabels(const std::vector<PlacedLabel>& Reserved)
{
    if (m_Look.View.Box && m_Axes.BoxCreated)
        return DrawBoxScale(Reserved);
    using vellumkit::POINT3D;
    const auto overlaps = [this, &Reserved](const PlacedLabel& label) {
        for (const PlacedLabel& other : m_Labels)
            if (LabelsOverlap(label, other))
                return true;
        for (const PlacedLabel& other : Reserved)
            if (LabelsOverlap(label, other))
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

void CPlotFunction::RemoveBoxCorners()
{
    if (!m_Axes.BoxCreated)
        return;
    m_Axes.BoxCreated = false;
    for (const vellumkit::HANDLE corner : m_Axes.hBoxCorners)
        m_Space->Remove(corner);
}

void CPlotFunction::CreateBoxCorners()
{
    using vellumkit::POINT3D;
    // The grid's columns and rows where the rebuild centres them, the heights as drawn; a flat
    // surface gets a box of a tenth of the grid's larger side.
    const double width = std::max(m_Landscape->Width(), 1), height = std::max(m_Landscape->Height(), 1);
    const double left = -(m_lResX / 2), front = -(m_lResY / 2);
    double low = 0, high = 0;
    if (!m_Landscape->DrawnHeightRange(low, high))
        low = high = 0;
    if (!(high > low)) {
        const double half = std::max(m_lResX, m_lResY) / 20.0;
        low -= half;
        high += half;
    }
    m_dBoxLow = low;
    m_dBoxHigh = high;
    const BoxCorners corners =
        BoxCornersOf(POINT3D{left, low, front}, POINT3D{left + width - 1, high, front + height - 1});
    std::size_t added = 0;
    try {
        for (; added < corners.size(); ++added)
            m_Axes.hBoxCorners[added] = m_Space->Add(std::vector<POINT3D>{corners[added]});
    } catch (...) {
        while (added > 0)
            m_Space->Remove(m_Axes.hBoxCorners[--added]);
        throw;
    }
    m_Axes.BoxCreated = true;
}

void CPlotFunction::MakeBoxScales(bool AnyHeight, double LowHeight, double HighHeight)
{
    m_BoxScales = BoxScales{};
    // A value's place between the ends of the axis, halved first so that no difference overflows.
    const auto add = [](BoxScale& scale, const TickScale& ticks, double low, double high, double factor) {
        for (const double value : ticks.Values) {
            const double at = (value * factor / 2 - low / 2) / (high / 2 - low / 2);
            if (!std::isfinite(at))
                continue;
            scale.At.push_back(std::clamp(at, 0.0, 1.0));
            scale.Text.push_back(TickText(value, ticks.Step));
        }
    };
    if (m_dMinX != m_dMaxX)
        add(m_BoxScales[0], ChooseTicks(m_dMinX, m_dMaxX), m_dMinX, m_dMaxX, 1);
    if (m_dMinY != m_dMaxY)
        add(m_BoxScales[2], ChooseTicks(m_dMinY, m_dMaxY), m_dMinY, m_dMaxY, 1);
    if (AnyHeight)
        add(m_BoxScales[1], ChooseTicks(LowHeight, HighHeight), m_dBoxLow, m_dBoxHigh, m_Landscape->HeightScale());
}

bool CPlotFunction::BoxCornersNow(BoxCorners& Corners, BoxPoints& Points) const
{
    if (!m_Axes.BoxCreated)
        return false;
    BoxCorners corners;
    BoxPoints points;
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const vellumkit::HANDLE h = m_Axes.hBoxCorners[c];
        if (!m_Space->InUse(h) || m_Space->Vertices(h).size() != 1 || m_Space->Points(h).size() != 1)
            return false;
        corners[c] = m_Space->Vertices(h).front();
        points[c] = m_Space->Points(h).front();
    }
    Corners = corners;
    Points = points;
    return true;
}

void CPlotFunction::DrawBoxPanes()
{
    BoxCorners corners;
    BoxPoints points;
    if (!BoxCornersNow(corners, points))
        return;
    m_BoxView = ViewOfBox(corners, points, *m_Space);
    MakeBoxPanes(*m_Space, corners, points, m_BoxView, m_BoxScales, m_BoxLines);
    // One pen for the grid, made again only when its colour changes.
    const uint32_t colour = BoxGridColour(m_Space->Colour(), m_Look.BackColour);
    m_BoxLines.GridColour = colour;
    if (m_hGridPen < 0 || m_lGridColour != colour) {
        if (m_hGridPen >= 0)
            m_Drawing->RemovePen(m_hGridPen);
        m_hGridPen = -1;
        m_hGridPen = m_Drawing->AddPen(vellumkit::PS_SOLID, 1, colour);
        m_lGridColour = colour;
    }
    const vellumkit::hDC context = m_Drawing->DC();
    const auto draw = [context](const std::vector<std::vector<vellumkit::POINTAPI>>& lines) {
        for (const std::vector<vellumkit::POINTAPI>& line : lines)
            vellumkit::gdi::Polyline(context, line.data(), static_cast<int32_t>(line.size()));
    };
    m_Drawing->SetPen(m_hGridPen);
    draw(m_BoxLines.Grid);
    m_Drawing->SetPen(m_Space->Pen());
    draw(m_BoxLines.Edges);
}

void CPlotFunction::DrawBoxScale(const std::vector<PlacedLabel>& Reserved)
{
    BoxCorners corners;
    BoxPoints points;
    if (!BoxCornersNow(corners, points))
        return;
    const BoxScaleDrawing scale = PlaceBoxScale(*m_Space, corners, points, m_BoxView, m_BoxScales,
                                                BoxLabelStyleOf(DrawnWidth(), DrawnHeight()), Reserved);
    m_BoxEdges = scale.Edges;
    m_lSkippedLabels = scale.Skipped;
    m_BoxLines.Ticks = scale.Ticks;
    m_Labels = scale.Labels;
    const vellumkit::hDC context = m_Drawing->DC();
    m_Drawing->SetPen(m_Space->Pen());
    for (const std::vector<vellumkit::POINTAPI>& tick : m_BoxLines.Ticks)
        vellumkit::gdi::Polyline(context, tick.data(), static_cast<int32_t>(tick.size()));
    const uint32_t colour = m_Space->Colour();
    for (const PlacedLabel& label : m_Labels)
        vellumkit::DrawLabelText(context, label.Left, label.Top, label.Text, colour, m_Look.BackColour, label.Face,
                                 label.Size);
}

void CPlotFunction::RaiseError(const char* Source, int32_t Code)
{
    if (Error)
        Error(Source, "Error in function: " + ParseErrorText(Code));
}

void CPlotFunction::SelectProjection()
{
    if (m_Space->Camera() != m_Look.View.Camera)
        m_Space->SetCamera(m_Look.View.Camera);
}

void CPlotFunction::Rebuild()
{
    m_bColoured = false;  // the heights change
    SelectProjection();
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
        m_BoxScales = BoxScales{};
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
    if (view.FitHeights || view.Ticks || view.Box)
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
    if (view.Box) {
        MakeBoxScales(anyHeight, lowHeight, highHeight);
    } else if (view.Ticks) {
        CreateTicks(anyHeight, lowHeight, highHeight);
        m_Companions = m_Landscape->hPieces();
        for (const AxisTick& tick : m_Ticks)
            m_Companions.push_back(tick.Strip);
    }
    m_bBuilt = true;
    if (view.FitPicture) {
        m_PictureFit.reset();
        FitPlotToPicture(*this, m_Drawing->Width(), m_Drawing->Height());
        RecordPictureFit();
    }
    if (view.Colour)
        PrepareColouring();  // once per rebuild: the heights do not change with a move or turn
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
                    m_FirstFailedSample = SampleFailure{i, j, x, y, failure, calcwright::LastExecuteFailure(*m_Parser)};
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
