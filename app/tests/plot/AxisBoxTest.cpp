// The axis box (View.Box): its corners in the space, the faces and edges it draws, the scale on
// its outline, and its labels kept off the surface and off one another.

#include "plot/AxisBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/CDrawingObjects.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>
#include <vellumkit/modTransform.h>

#include "plot/CPlotFunction.h"
#include "plot/PlotLines.h"
#include "plot/modPlot.h"
#include "plot/modTicks.h"
#include "render/RenderPlot.h"

#include "PlotSupport.h"

namespace quorvane {
namespace {

using vellumkit::POINT3D;
using vellumkit::POINTAPI;

// A turn of the plot, as the keys and --rotate give it.
struct Turn {
    int32_t alpha, beta, gamma;
};

// The turns the tables look from: the first view, the usual one, about each axis alone, and
// from below.
const Turn kTurns[] = {{0, 0, 0},  {20, 30, 0},  {0, 45, 0},   {30, 0, 0},
                       {0, 90, 0}, {60, 120, 0}, {160, 20, 0}, {0, 80, 0}};

std::string TurnText(const Turn& t)
{
    return std::to_string(t.alpha) + "," + std::to_string(t.beta) + "," + std::to_string(t.gamma);
}

// A plot on its own plot area of the program's size, with the box and the options given, built
// for Formula and turned.
struct BoxPlot {
    vellumkit::OffscreenWindow area;
    CPlotFunction plot;

    BoxPlot(const std::string& Formula, ViewOptions View, const Turn& T = {0, 0, 0}, int32_t Width = 457,
            int32_t Height = 455)
        : area(Width, Height)
    {
        PlotSettings settings;
        settings.Look.View = View;
        MakePlot(plot, settings, area, Formula);
        RotatePlot(plot, T.alpha, T.beta, T.gamma);
    }
};

ViewOptions BoxOptions(bool Ticks = true)
{
    ViewOptions view;
    view.Box = true;
    view.Ticks = Ticks;
    view.FitHeights = true;
    return view;
}

// Whether every corner of Points lies on one side of the line through Edge's ends (or on it):
// the edge is one of the outline's.
bool OnOutline(const BoxPoints& Points, const BoxEdge& Edge)
{
    const POINTAPI a = Points[static_cast<std::size_t>(Edge.From)], b = Points[static_cast<std::size_t>(Edge.To)];
    int32_t left = 0, right = 0;
    for (const POINTAPI& p : Points) {
        const int64_t cross = int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
        left += cross > 0;
        right += cross < 0;
    }
    return left == 0 || right == 0;
}

TEST(AxisBox, CornersSpanTheGridAndTheDrawnHeightsInTheAxesLowestSlots)
{
    ViewOptions view;
    view.Box = true;
    BoxPlot box("x+y", view);
    const CPlotFunction& plot = box.plot;
    ASSERT_TRUE(plot.Axes().BoxCreated);
    EXPECT_FALSE(plot.Axes().Created) << "no central axes beside the box";
    // Columns -15..14 and rows -15..14 as the mesh is centred, heights -10..10 as drawn.
    const BoxCorners expected = BoxCornersOf(POINT3D{-15, -10, -15}, POINT3D{14, 10, 14});
    for (int32_t c = 0; c < kBoxCorners; ++c) {
        const vellumkit::HANDLE h = plot.Axes().hBoxCorners[static_cast<std::size_t>(c)];
        ASSERT_EQ(plot.m_Space->Vertices(h).size(), 1u) << "corner " << c;
        const POINT3D v = plot.m_Space->Vertices(h)[0];
        EXPECT_EQ(v.x, expected[static_cast<std::size_t>(c)].x) << "corner " << c;
        EXPECT_EQ(v.y, expected[static_cast<std::size_t>(c)].y) << "corner " << c;
        EXPECT_EQ(v.z, expected[static_cast<std::size_t>(c)].z) << "corner " << c;
        EXPECT_LT(h, plot.hGrid()) << "the corners hold the slots below the mesh";
    }
    EXPECT_EQ(plot.Axes().hBoxCorners[0], 0) << "so the mesh never gets NULL_HANDLE";
    EXPECT_TRUE(plot.Ticks().empty());
    EXPECT_TRUE(plot.CompanionStrips().empty());

    // A flat surface has a box a tenth of the grid's side high about its heights.
    BoxPlot flat("2", view);
    BoxCorners corners;
    BoxPoints points;
    ASSERT_TRUE(flat.plot.BoxCornersNow(corners, points));
    EXPECT_DOUBLE_EQ(corners[0].y, 0.5);
    EXPECT_DOUBLE_EQ(corners[7].y, 3.5);
}

// Every strip the space holds with the box is the mesh's or a corner; the picture's edges, which
// the central axes cross, stay the back colour.
TEST(AxisBox, TheCentralAxesAreNotDrawnWithTheBox)
{
    const auto edgePixels = [](const vellumkit::gdi::ImageView& image) {
        int32_t lit = 0;
        for (int32_t x = 0; x < image.Width; ++x)
            lit += (image.At(x, 0) & 0xFFFFFF) != 0 || (image.At(x, image.Height - 1) & 0xFFFFFF) != 0;
        for (int32_t y = 0; y < image.Height; ++y)
            lit += (image.At(0, y) & 0xFFFFFF) != 0 || (image.At(image.Width - 1, y) & 0xFFFFFF) != 0;
        return lit;
    };
    for (const bool hidden : {false, true}) {
        ViewOptions view = BoxOptions();
        view.HiddenLines = hidden;
        BoxPlot box("SIN(x)*COS(y)", view, {20, 30, 0});
        box.plot.Render();
        EXPECT_EQ(edgePixels(box.area.FrontImage()), 0) << "hidden " << hidden;
        const std::vector<vellumkit::HANDLE> mesh = box.plot.MeshStrips();
        for (vellumkit::HANDLE h = 0; h <= box.plot.m_Space->HighestSlot(); ++h) {
            if (!box.plot.m_Space->InUse(h) || std::find(mesh.begin(), mesh.end(), h) != mesh.end())
                continue;
            EXPECT_EQ(box.plot.m_Space->Vertices(h).size(), 1u) << "slot " << h;
        }
        view.Box = false;
        BoxPlot axes("SIN(x)*COS(y)", view, {20, 30, 0});
        axes.plot.Render();
        EXPECT_GT(edgePixels(axes.area.FrontImage()), 0) << "the axes reach the picture's edges";
    }
}

// Each move, stretch and turn carries the corners along exactly as the space moves the mesh.
TEST(AxisBox, TheCornersMoveStretchAndTurnWithThePlot)
{
    BoxPlot box("x*y/5", BoxOptions());
    CPlotFunction& plot = box.plot;
    BoxCorners before;
    BoxPoints points;
    ASSERT_TRUE(plot.BoxCornersNow(before, points));
    std::vector<POINT3D> expected(before.begin(), before.end());
    const POINT3D move{3, -2, 7};
    TranslatePlot(plot, move);
    StretchPlot(plot, 1.5);
    RotatePlot(plot, 20, 30, 5);
    vellumkit::modTransform::TranslateStrip(expected, move);
    vellumkit::modTransform::StretchStrip(expected, 1.5);
    vellumkit::modTransform::RotateStrip(expected, 20, 30, 5);
    BoxCorners after;
    ASSERT_TRUE(plot.BoxCornersNow(after, points));
    for (std::size_t c = 0; c < after.size(); ++c) {
        EXPECT_EQ(after[c].x, expected[c].x) << c;
        EXPECT_EQ(after[c].y, expected[c].y) << c;
        EXPECT_EQ(after[c].z, expected[c].z) << c;
        EXPECT_EQ(points[c], plot.m_Space->Project({after[c]})[0]) << c;
    }
    // A rebuild makes the box afresh, untransformed, as it makes the axes.
    plot.SetFormula("x*y/5");
    ASSERT_TRUE(plot.BoxCornersNow(after, points));
    EXPECT_EQ(after[0].x, before[0].x);
    EXPECT_EQ(after[7].z, before[7].z);
}

TEST(AxisBox, TheLineOfSightFallsOnOnePixelAndRunsAwayFromTheViewer)
{
    PlotSurface surface;
    const std::shared_ptr<vellumkit::CSpace> space = surface.NewSpace();
    struct Case {
        vellumkit::RECT viewPort;
        bool camera;
        double elevation, azimuth;
        const char* what;
    };
    const Case cases[] = {
        {{-50, 50, 50, -50}, false, 0, 0, "the program's view port"},
        {{50, 50, -50, -50}, false, 0, 0, "x mirrored"},
        {{-50, -50, 50, 50}, false, 0, 0, "y mirrored"},
        {{-50, 50, 50, -50}, true, 30, -60, "the camera's usual view"},
        {{-50, 50, 50, -50}, true, 75, 140, "the camera from high up behind"},
        {{-50, 50, 50, -50}, true, -20, 10, "the camera from below"},
    };
    for (const Case& c : cases) {
        space->SetViewPort(c.viewPort);
        space->SetCamera(c.camera, c.elevation, c.azimuth);
        const POINT3D d = LineOfSight(*space);
        EXPECT_NEAR(std::hypot(d.x, d.y, d.z), 1, 1e-12) << c.what;
        for (const POINT3D& p : {POINT3D{0, 0, 0}, POINT3D{7, -3, 11}, POINT3D{-20, 12, -4}}) {
            const POINT3D q{p.x + 40 * d.x, p.y + 40 * d.y, p.z + 40 * d.z};
            const std::vector<POINTAPI> both = space->Project({p, q});
            EXPECT_LE(std::abs(both[0].x - both[1].x), 1) << c.what;
            EXPECT_LE(std::abs(both[0].y - both[1].y), 1) << c.what;
            EXPECT_GT(space->DepthOf(q), space->DepthOf(p)) << c.what;
        }
    }
}

TEST(AxisBox, TheGridIsAQuarterOfTheWayFromTheBackToTheLineColour)
{
    struct Case {
        uint32_t line, back, grid;
    };
    const Case cases[] = {
        {0xFFFFFF, 0x000000, 0x404040},  // white on black
        {0x000000, 0xFFFFFF, 0xBFBFBF},  // black on white: 191.25
        {0x00FF00, 0x402010, 0x30580C},  // each channel on its own, rounded to the nearest
        {0x123456, 0x123456, 0x123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxGridColour(c.line, c.back), c.grid) << std::hex << c.line << " on " << c.back;
}

// The first view: the far, left and bottom faces face away (the oblique projection moves depth
// to the upper right), so the far corner is (low x, low height, high z).
TEST(AxisBox, TheBackFacesMeetAtTheFarCornerAndTheNearCornersEdgesAreLeftOut)
{
    BoxPlot box("x*y/5", BoxOptions());
    box.plot.Render();
    const BoxView& view = box.plot.BoxViewDrawn();
    EXPECT_EQ(view.Far, 4);
    EXPECT_EQ(view.XEdge, (BoxEdge{0, 1})) << "the base's front edge";
    EXPECT_EQ(view.YEdge, (BoxEdge{1, 5})) << "the base's right edge";
    EXPECT_EQ(view.SideEdges[0], (BoxEdge{0, 2})) << "the front left edge";
    EXPECT_EQ(view.SideEdges[1], (BoxEdge{5, 7})) << "the back right edge";

    BoxCorners corners;
    BoxPoints points;
    ASSERT_TRUE(box.plot.BoxCornersNow(corners, points));
    const AxisBoxLines& lines = box.plot.BoxLinesDrawn();
    ASSERT_EQ(lines.Edges.size(), 4u) << "the outline and the three edges from the far corner";
    int32_t segments = 0;
    for (const auto& run : lines.Edges) {
        segments += static_cast<int32_t>(run.size()) - 1;
        for (const POINTAPI& p : run)
            EXPECT_NE(p, points[3]) << "the nearest corner (high x, high height, low z) has no edge";
    }
    EXPECT_EQ(segments, 9);
    // Ticks -4..4 at steps of 2 along x and y and for the heights -5..5, none at a side: ten
    // lines on each of the three back faces.
    for (const BoxScale& scale : box.plot.AxisBoxScales())
        EXPECT_EQ(scale.Text, (std::vector<std::string>{"-4", "-2", "0", "2", "4"}));
    EXPECT_EQ(lines.Grid.size(), 30u);
    EXPECT_EQ(lines.GridColour, 0x404040u);
}

// For each turn, with and without the camera: x and y stand on the base's edges along them that
// lie on the outline, the nearer ones where the base faces away; z on a vertical outline edge.
// After a turn the edges are chosen again.
TEST(AxisBox, TheScaleStandsOnTheBasesNearestOutlineEdgesAndOnASideEdge)
{
    std::vector<std::string> chosen;
    for (const bool camera : {false, true})
        for (const Turn& turn : kTurns) {
            ViewOptions view = BoxOptions();
            view.Camera = camera;
            BoxPlot box("x*y/5", view, turn);
            box.plot.Render();
            const std::string what = TurnText(turn) + (camera ? " camera" : "");
            BoxCorners corners;
            BoxPoints points;
            ASSERT_TRUE(box.plot.BoxCornersNow(corners, points)) << what;
            const BoxView& seen = box.plot.BoxViewDrawn();
            const std::array<BoxEdge, 3>& edges = box.plot.BoxScaleEdges();
            EXPECT_EQ(edges[0], seen.XEdge) << what;
            EXPECT_EQ(edges[2], seen.YEdge) << what;
            EXPECT_TRUE(edges[1] == seen.SideEdges[0] || edges[1] == seen.SideEdges[1]) << what;
            // Along the axis, on the base (or, for z, upright), on the outline.
            for (int32_t a = 0; a < 3; ++a) {
                const BoxEdge e = edges[static_cast<std::size_t>(a)];
                EXPECT_EQ(e.To - e.From, 1 << a) << what << " axis " << a;
                EXPECT_EQ(e.From & (1 << a), 0) << what << " axis " << a;
                if (a != 1) {
                    EXPECT_EQ(e.From & 2, 0) << what << ": on the base";
                }
                EXPECT_TRUE(OnOutline(points, e)) << what << " axis " << a;
            }
            for (const BoxEdge& side : seen.SideEdges)
                EXPECT_TRUE(OnOutline(points, side)) << what;
            // Seen from above, each is the nearer of the base's two edges along its axis: along the
            // line of sight, which under the camera is DepthOf's gradient. (The oblique
            // projection's DepthOf, the world z, can rank two edges otherwise where they run within
            // about 22 degrees of the x axis, as at the turn 0,80,0; the outline follows the sight.)
            const POINT3D sight = LineOfSight(*box.plot.m_Space);
            const auto depth = [&](int32_t from, int32_t to) {
                const POINT3D& a = corners[static_cast<std::size_t>(from)];
                const POINT3D& b = corners[static_cast<std::size_t>(to)];
                if (camera)
                    return box.plot.m_Space->DepthOf(a) + box.plot.m_Space->DepthOf(b);
                return (a.x + b.x) * sight.x + (a.y + b.y) * sight.y + (a.z + b.z) * sight.z;
            };
            if ((seen.Far & 2) == 0) {
                for (const int32_t a : {0, 2}) {
                    const BoxEdge e = edges[static_cast<std::size_t>(a)];
                    const int32_t across = a == 0 ? 4 : 1;  // the base's other axis: the edge opposite
                    // Edges of the same depth (seen end on) either way.
                    EXPECT_LE(depth(e.From, e.To), depth(e.From ^ across, e.To ^ across) + 1e-9)
                        << what << " axis " << a;
                }
            }
            chosen.push_back(std::to_string(edges[0].From) + std::to_string(edges[1].From) +
                             std::to_string(edges[2].From));
        }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    EXPECT_GE(chosen.size(), 4u) << "the turns move the scale to other edges";

    // A turn between two renders moves the scale at the next render.
    BoxPlot box("x*y/5", BoxOptions());
    box.plot.Render();
    const std::array<BoxEdge, 3> first = box.plot.BoxScaleEdges();
    RotatePlot(box.plot, 0, 180, 0);
    box.plot.Render();
    EXPECT_NE(box.plot.BoxScaleEdges()[0], first[0]);
    EXPECT_NE(box.plot.BoxScaleEdges()[2], first[2]);
}

TEST(AxisBox, ALabelBeyondAPointLiesWhollyPastTheLineAcrossItsDirection)
{
    const double pi = std::acos(-1.0);
    for (int32_t degrees = 0; degrees < 360; degrees += 5)
        for (const std::string& text : {std::string("0"), std::string("-0.25"), std::string("1e+10")}) {
            const double dx = std::cos(degrees * pi / 180), dy = std::sin(degrees * pi / 180);
            const POINTAPI end{100, 80};
            const PlacedLabel label = PlaceLabelBeyond(text, end, dx, dy);
            ASSERT_GT(label.Width, 0);
            // Its nearest corner past the line through End's centre, by the gap less rounding.
            double nearest = 1e9;
            for (const double x : {double(label.Left), double(label.Left + label.Width)})
                for (const double y : {double(label.Top), double(label.Top + label.Height)})
                    nearest = std::min(nearest, (x - end.x - 0.5) * dx + (y - end.y - 0.5) * dy);
            EXPECT_GE(nearest, kLabelGap - 0.25) << degrees << " " << text;
            EXPECT_LE(nearest, kLabelGap + 1.25) << degrees << " " << text;
            // Its centre on the ray, to the pixel.
            const double cx = label.Left + label.Width / 2.0 - end.x - 0.5,
                         cy = label.Top + label.Height / 2.0 - end.y - 0.5;
            EXPECT_LE(std::abs(cx * dy - cy * dx), 0.75) << degrees << " " << text;
            EXPECT_GT(cx * dx + cy * dy, 0) << degrees << " " << text;
        }
    // No direction: below.
    const PlacedLabel below = PlaceLabelBeyond("2", POINTAPI{10, 10}, 0, 0);
    EXPECT_EQ(below.Top, 10 + 1 + kLabelGap);
}

// Formulas of many shapes: the four people try first, and saddles, planes, ridges, a pyramid,
// ripples, a flat surface and one that rises steeply in a corner.
const char* const kShapes[] = {
    "SIN(x)*COS(y)",
    "x^2+y^2",
    "EXP(0-(x^2+y^2))",
    "SIN(SQR(x*x+y*y))/SQR(x*x+y*y)",
    "x*y",
    "(x*x-y*y)/4",
    "x+y",
    "0",
    "ABS(x)+ABS(y)",
    "SIN(x)",
    "COS(SQR(x*x+y*y))",
    "0-x^2",
    "EXP(x+y)/1000",
    "x^3-3*x*y^2",
};

// Which pixels of the picture the surface takes as Render drew it: the mesh's lines, or with
// hidden lines its cells, outlines and fills, drawn alone on a picture of the same size.
std::vector<uint8_t> SurfacePixels(const CPlotFunction& plot, int32_t width, int32_t height)
{
    vellumkit::OffscreenWindow window(width, height);
    const std::shared_ptr<vellumkit::CDraw> drawing = vellumkit::CConstructors::NewCDraw(window);
    drawing->Clear(0);
    const vellumkit::HANDLE pen = drawing->AddPen(vellumkit::PS_SOLID, 1, 0xFFFFFF);
    const vellumkit::HANDLE brush = drawing->AddSolidBrush(0x0000FF);
    if (plot.Look().View.HiddenLines) {
        DrawPaintersPicture(*drawing, pen, brush, plot.HiddenLinePicture());
    } else {
        drawing->SetPen(pen);
        for (const vellumkit::HANDLE strip : plot.MeshStrips())
            drawing->Drawing()->Polyline(plot.m_Space->Points(strip));
    }
    drawing->Flip();
    const vellumkit::gdi::ImageView image = window.FrontImage();
    std::vector<uint8_t> taken(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            taken[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                (image.At(x, y) & 0xFFFFFF) != 0;
    return taken;
}

struct LabelCount {
    int32_t pictures = 0, labels = 0, onSurface = 0, onLabel = 0, skipped = 0;
    std::vector<std::string> offences;  // what lay where, for the message
};

// The labels of plot's last Render: those whose box as drawn (one pixel wider all round) holds a
// pixel of the surface, and the pairs that overlap.
void CountLabels(const CPlotFunction& plot, int32_t width, int32_t height, LabelCount& count, const std::string& what)
{
    const std::vector<uint8_t> surface = SurfacePixels(plot, width, height);
    const std::vector<PlacedLabel>& labels = plot.TickLabels();
    ++count.pictures;
    count.labels += static_cast<int32_t>(labels.size());
    count.skipped += plot.SkippedLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const PlacedLabel& label = labels[i];
        bool covers = false;
        for (int32_t y = std::max(label.Top - 1, 0); y <= std::min(label.Top + label.Height, height - 1); ++y)
            for (int32_t x = std::max(label.Left - 1, 0); x <= std::min(label.Left + label.Width, width - 1); ++x)
                covers |= surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)] != 0;
        count.onSurface += covers;
        if (covers)
            count.offences.push_back(what + ": \"" + label.Text + "\" on the surface");
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const bool overlap = BoxLabelsOverlap(label, labels[j]);
            count.onLabel += overlap;
            if (overlap)
                count.offences.push_back(what + ": \"" + label.Text + "\" on \"" + labels[j].Text + "\"");
        }
    }
}

// The measure of the rule: every formula of kShapes from every turn of kTurns, with hidden lines
// and without, through the oblique projection and the camera. The counts are printed; none may
// cover the surface or another label.
TEST(AxisBox, NoLabelCoversTheSurfaceOrAnotherFromAnyTurn)
{
    for (const bool camera : {false, true})
        for (const bool hidden : {false, true}) {
            LabelCount count;
            for (const char* formula : kShapes)
                for (const Turn& turn : kTurns) {
                    ViewOptions view = BoxOptions();
                    view.HiddenLines = hidden;
                    view.Camera = camera;
                    BoxPlot box(formula, view, turn);
                    box.plot.Render();
                    CountLabels(box.plot, 457, 455, count,
                                std::string(formula) + " turned " + TurnText(turn) + (hidden ? " hidden" : "") +
                                    (camera ? " camera" : ""));
                }
            std::cout << "[ MEASURED ] " << (camera ? "camera" : "oblique") << (hidden ? ", hidden lines" : "") << ": "
                      << count.pictures << " pictures, " << count.labels << " labels drawn, " << count.skipped
                      << " left out, " << count.onSurface << " on the surface, " << count.onLabel
                      << " on another label\n";
            EXPECT_EQ(count.onSurface, 0);
            EXPECT_EQ(count.onLabel, 0);
            for (std::size_t i = 0; i < std::min<std::size_t>(count.offences.size(), 10); ++i)
                ADD_FAILURE() << count.offences[i];
            // Each picture keeps most of its scale: three names and some ticks on each axis.
            EXPECT_GE(count.labels, 12 * count.pictures);
        }
    // Measured alike, the scale on the central axes lies on the surface.
    LabelCount central;
    for (const char* formula : kShapes) {
        ViewOptions view = BoxOptions();
        view.Box = false;
        BoxPlot axes(formula, view, {20, 30, 0});
        axes.plot.Render();
        CountLabels(axes.plot, 457, 455, central, "");
    }
    EXPECT_GT(central.onSurface, 0) << "the measure sees a label on the surface";
}

// The ticks read the function's values and sit where the grid samples them: x at its column, y
// at its row, z at its height as drawn.
TEST(AxisBox, TheScaleReadsTheFunctionsValuesWhereTheGridSamplesThem)
{
    vellumkit::OffscreenWindow area(457, 455);
    CPlotFunction plot;
    PlotSettings settings;
    settings.Look.View = BoxOptions();
    settings.MinX = -2;
    settings.MaxX = 10;
    settings.MinY = 5;
    settings.MaxY = -5;  // sampled from 5 down to -5
    MakePlot(plot, settings, area, "SIN(x)*COS(y)*3");
    const BoxScales& scales = plot.AxisBoxScales();
    EXPECT_EQ(scales[0].Text, (std::vector<std::string>{"-2", "0", "2", "4", "6", "8", "10"}));
    EXPECT_EQ(scales[2].Text, (std::vector<std::string>{"-4", "-2", "0", "2", "4"}));
    EXPECT_EQ(scales[1].Text, (std::vector<std::string>{"-2", "-1", "0", "1", "2"}));
    BoxCorners corners;
    BoxPoints points;
    ASSERT_TRUE(plot.BoxCornersNow(corners, points));
    for (std::size_t i = 0; i < scales[0].At.size(); ++i) {
        const double value = std::stod(scales[0].Text[i]);
        const double column = (value - settings.MinX) / ((settings.MaxX - settings.MinX) / 29);
        EXPECT_NEAR(BoxPoint(corners, scales[0].At[i], 0, 0).x, column - 15, 1e-9) << value;
    }
    for (std::size_t i = 0; i < scales[2].At.size(); ++i) {
        const double value = std::stod(scales[2].Text[i]);
        const double row = (value - settings.MinY) / ((settings.MaxY - settings.MinY) / 29);
        EXPECT_NEAR(BoxPoint(corners, 0, 0, scales[2].At[i]).z, row - 15, 1e-9) << value;
    }
    for (std::size_t i = 0; i < scales[1].At.size(); ++i) {
        const double value = std::stod(scales[1].Text[i]);
        EXPECT_NEAR(BoxPoint(corners, 0, scales[1].At[i], 0).y, value * plot.HeightScale(), 1e-9) << value;
    }
}

// The window draws through the same plot as the renderer: the same pixels, see-through and
// hidden, through the camera and coloured by height, after turns.
TEST(AxisBox, TheWindowShowsTheRenderersPicture)
{
    struct Case {
        const char* formula;
        Turn turn;
        bool hidden, camera, colour;
    };
    const Case cases[] = {
        {"SIN(x)*COS(y)", {20, 30, 0}, false, false, false},
        {"x^2+y^2", {20, 30, 0}, true, false, false},
        {"EXP(0-(x^2+y^2))", {60, 120, 0}, true, true, false},
        {"SIN(SQR(x*x+y*y))/SQR(x*x+y*y)", {20, 30, 0}, true, true, true},
        {"x*y", {160, 20, 0}, false, true, true},
    };
    for (const Case& c : cases) {
        render::RenderOptions options;
        options.formula = c.formula;
        options.box = options.ticks = options.fitHeights = true;
        options.hidden = c.hidden;
        options.camera = c.camera;
        options.colour = c.colour;
        render::Transform turn{render::Transform::TK_Rotate};
        turn.alpha = c.turn.alpha;
        turn.beta = c.turn.beta;
        turn.gamma = c.turn.gamma;
        options.transforms = {turn};
        options.format = render::PF_Bmp;
        std::ostringstream err;
        std::vector<uint8_t> rendered;
        render::DrawPicture(options, err, rendered);
        ASSERT_FALSE(rendered.empty()) << c.formula;

        vellumkit::OffscreenWindow area(options.width, options.height);
        CPlotFunction plot;
        MakePlot(plot, render::PlotSettingsOf(options), area, c.formula);
        RotatePlot(plot, c.turn.alpha, c.turn.beta, c.turn.gamma);
        plot.Render();
        EXPECT_EQ(area.Snapshot().BmpBytes(), rendered) << c.formula;
        EXPECT_FALSE(plot.BoxLinesDrawn().Edges.empty()) << c.formula;
    }
}

// The lines for SVG and PDF: the box's grid in its own colour and its edges first, the surface,
// then its ticks; the corners, which draw nothing, are not among them.
TEST(AxisBox, TheVectorPictureDrawsTheBoxInTheBitmapsOrder)
{
    for (const bool hidden : {false, true}) {
        ViewOptions view = BoxOptions();
        view.HiddenLines = hidden;
        BoxPlot box("x^2+y^2", view, {20, 30, 0});
        CPlotFunction& plot = box.plot;
        plot.Render();
        const AxisBoxLines& drawn = plot.BoxLinesDrawn();
        ASSERT_FALSE(drawn.Grid.empty());
        ASSERT_FALSE(drawn.Ticks.empty());
        const DrawnLines lines{457,
                               455,
                               plot.Look().LineColour,
                               plot.Look().BackColour,
                               plot.m_Space.get(),
                               hidden ? &plot.HiddenLinePicture() : nullptr,
                               &plot.TickLabels(),
                               plot.ColoursDrawn()};
        const vellumkit::LinePicture picture = LinePictureOf(lines);
        const std::size_t grid = drawn.Grid.size(), edges = drawn.Edges.size(), ticks = drawn.Ticks.size();
        const std::size_t surface = hidden ? plot.HiddenLinePicture().items.size() : plot.MeshStrips().size();
        ASSERT_EQ(picture.Runs.size(), grid + edges + surface + ticks) << "hidden " << hidden;
        for (std::size_t i = 0; i < picture.Runs.size(); ++i) {
            const vellumkit::LineRun& run = picture.Runs[i];
            EXPECT_GE(run.Points.size(), 2u) << i;
            EXPECT_EQ(run.Stroke.has_value(), i < grid) << i;
            if (i < grid) {
                EXPECT_EQ(*run.Stroke, drawn.GridColour) << i;
                EXPECT_TRUE(std::equal(run.Points.begin(), run.Points.end(), drawn.Grid[i].begin())) << i;
            }
        }
        const vellumkit::LineRun& last = picture.Runs.back();
        EXPECT_TRUE(std::equal(last.Points.begin(), last.Points.end(), drawn.Ticks.back().begin()));
        EXPECT_EQ(picture.Labels.size(), plot.TickLabels().size());
    }
}

TEST(AxisBox, FitPictureFitsTheBoxWithRoomForItsScale)
{
    for (const bool ticks : {false, true}) {
        ViewOptions view = BoxOptions(ticks);
        view.FitPicture = true;
        BoxPlot box("x^2+y^2", view);
        box.plot.Render();
        BoxCorners corners;
        BoxPoints points;
        ASSERT_TRUE(box.plot.BoxCornersNow(corners, points));
        int32_t roomX = 0, roomY = 0;
        BoxLabelRoom(box.plot.AxisBoxScales(), BoxLabelStyleOf(457, 455), roomX, roomY);
        if (!ticks)
            roomX = roomY = 0;
        int32_t left = 457, right = 0, top = 455, bottom = 0;
        for (const POINTAPI& p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // Inside the room, filling the rest but for FitViewPort's margin of 5 %, along one axis.
        EXPECT_GE(left, roomX) << ticks;
        EXPECT_LE(right, 457 - roomX) << ticks;
        EXPECT_GE(top, roomY) << ticks;
        EXPECT_LE(bottom, 455 - roomY) << ticks;
        const double fill = std::max((right - left) / (457.0 - 2 * roomX), (bottom - top) / (455.0 - 2 * roomY));
        EXPECT_GT(fill, 0.85) << ticks;
        if (ticks) {
            EXPECT_GT(roomX, 20);
            EXPECT_GT(roomY, 20);
            EXPECT_EQ(box.plot.SkippedLabels() + box.plot.TickLabels().size(),
                      3u + box.plot.AxisBoxScales()[0].At.size() + box.plot.AxisBoxScales()[1].At.size() +
                          box.plot.AxisBoxScales()[2].At.size());
            for (const PlacedLabel& label : box.plot.TickLabels()) {
                EXPECT_GE(label.Left, 0) << label.Text;
                EXPECT_LE(label.Left + label.Width, 457) << label.Text;
            }
            EXPECT_GE(box.plot.TickLabels().size(), 12u) << "the fit leaves the scale room";
        }
    }
    // No room: FitViewPort's own view port.
    const std::vector<POINTAPI> points = {{10, 20}, {300, 240}, {120, 400}};
    vellumkit::RECT plain = kDefaultViewPort, roomless = kDefaultViewPort, roomy = kDefaultViewPort;
    ASSERT_TRUE(FitViewPort(points, 457, 455, plain));
    ASSERT_TRUE(FitViewPortWithRoom(points, 457, 455, 0, 0, roomless));
    EXPECT_EQ(roomless, plain);
    ASSERT_TRUE(FitViewPortWithRoom(points, 457, 455, 40, 30, roomy));
    EXPECT_GT(double(roomy.Right) - roomy.Left, double(plain.Right) - plain.Left);
    EXPECT_NEAR((double(roomy.Right) - roomy.Left) / 457, (double(roomy.Top) - roomy.Bottom) / 455, 0.01)
        << "the same scale along x and y";
}

// Box is read at each rebuild: turned on, the corners take the axes' place; turned off, the axes
// are back. Neither the mesh nor anything else ever gets NULL_HANDLE.
TEST(AxisBox, TurningTheBoxOnOrOffSwapsItForTheAxesAtTheNextRebuild)
{
    vellumkit::OffscreenWindow area(457, 455);
    CPlotFunction plot;
    MakePlot(plot, PlotSettings{}, area, "x*y");
    const auto strips = [&] {
        std::vector<std::size_t> sizes;
        for (vellumkit::HANDLE h = 0; h <= plot.m_Space->HighestSlot(); ++h)
            if (plot.m_Space->InUse(h) && h != plot.hGrid())
                sizes.push_back(plot.m_Space->Vertices(h).size());
        return sizes;
    };
    EXPECT_EQ(strips(), (std::vector<std::size_t>{2, 2, 2}));
    for (const bool box : {true, false, true}) {
        PlotLook look = plot.Look();
        look.View.Box = box;
        plot.SetLook(look);
        plot.Render();  // until the rebuild the plot keeps what it made
        EXPECT_EQ(!plot.BoxLinesDrawn().Empty(), box && plot.Axes().BoxCreated) << box;
        plot.SetFormula("x*y");
        EXPECT_EQ(plot.Axes().BoxCreated, box);
        EXPECT_EQ(plot.Axes().Created, !box);
        const std::vector<std::size_t> expected =
            box ? std::vector<std::size_t>(8, 1) : std::vector<std::size_t>{2, 2, 2};
        EXPECT_EQ(strips(), expected) << box;
        EXPECT_NE(plot.hGrid(), 0) << box;
        plot.Render();
        EXPECT_EQ(plot.BoxLinesDrawn().Empty(), !box) << box;
    }
    // A new resolution, then the formula again: the first corner keeps slot 0.
    EXPECT_EQ(plot.Axes().hBoxCorners[0], 0);
    plot.SetResX(20);
    plot.SetFormula("x*y");
    EXPECT_NE(plot.hGrid(), 0);
    EXPECT_EQ(plot.Axes().hBoxCorners[0], 0);
    // The empty formula takes the mesh away and leaves the box without its grid.
    plot.SetFormula("");
    plot.Render();
    EXPECT_TRUE(plot.MeshStrips().empty());
    EXPECT_TRUE(plot.BoxLinesDrawn().Grid.empty());
    EXPECT_EQ(plot.BoxLinesDrawn().Edges.size(), 4u);
    plot.SetFormula("x");
    EXPECT_NE(plot.hGrid(), 0);
}

TEST(AxisBox, WithoutTheBoxNothingOfItIsMadeOrDrawn)
{
    ViewOptions view = BoxOptions();
    view.Box = false;
    view.HiddenLines = true;
    BoxPlot plain("SIN(x)*COS(y)", view, {20, 30, 0});
    plain.plot.Render();
    EXPECT_FALSE(plain.plot.Axes().BoxCreated);
    EXPECT_TRUE(plain.plot.Axes().Created);
    EXPECT_TRUE(plain.plot.BoxLinesDrawn().Empty());
    EXPECT_EQ(plain.plot.ColoursDrawn().box, nullptr);
    EXPECT_EQ(plain.plot.SkippedLabels(), 0);
    EXPECT_FALSE(plain.plot.Ticks().empty()) << "the scale on the central axes";
    for (const BoxScale& scale : plain.plot.AxisBoxScales())
        EXPECT_TRUE(scale.At.empty());
}

}  // namespace
}  // namespace quorvane
