// Smooth drawing: lines, polylines and polygon fills of a context in SM_SMOOTH against
// cairo drawing the same shapes (line width 1, butt ends, mitred joints, even-odd fills),
// pixel by pixel; and the mode itself: its default, its setting, and that SM_ALIASED draws
// exactly the stepped pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "CoverageRaster.h"
#include "LineStepper.h"
#include "TestSupport.h"
#include "gdi_smooth.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using vellumkit::test_support::MemoryContext;

namespace {

// The side of the square image. Both canvases, the comparison and the buffers drawn on directly
// share it, so their pixels correspond one to one.
constexpr int32_t kSize = 64;
// The ends of the coordinate range. The difference between them, 4294967295, doesn't fit an
// int32_t, which is what the far-out shapes below put to the test.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// How far a smooth picture may lie from cairo's: the largest difference of one channel of
// one pixel, and the mean difference over all channels of the picture (both in steps of
// 1/255). We give each pixel the exact area covered (SmoothExactArea below checks that);
// cairo samples each pixel on 15 rows, so that a shallow edge's pixel may be 1/30 of the
// colour's range off, and a pixel that both edges of a shallow line cross twice that: 17.
// One more for the two roundings to 8 bits. Measured over the cases below: at most 17, mean
// at most 0.28.
constexpr int32_t kMaxChannelStep = 18;
constexpr double kMeanChannelStep = 0.3;

// Colours are 0x00BBGGRR, as the context takes them.
struct Colours {
    uint32_t background, pen, brush;
};
// Here and in kWireOnNight the brush equals the background, so the inside of a filled shape can't
// be told from the paper; kCellOnPaper has three different colours.
constexpr Colours kInkOnPaper{0xFFFFFF, 0x000000, 0xFFFFFF};
constexpr Colours kWireOnNight{0x201008, 0xF0E0FF, 0x201008};
constexpr Colours kCellOnPaper{0xF4F8FC, 0x402010, 0x3080C0};

// A smooth context of kSize x kSize filled with the background, drawing with the pen
// (PS_NULL: none) and brush (nullopt: hollow).
struct SmoothCanvas {
    // Declared first, so destroyed last: the destructor's body still has a live context from which
    // to deselect the pen and brush.
    MemoryContext memory{kSize, kSize};
    gdi::HPEN pen;
    gdi::HBRUSH brush;
    // The background is painted with a brush of its own, which is deleted at once because it was
    // not selected. With filled false the stock NULL_BRUSH is selected, so Polygon draws its
    // outline alone. The smooth mode is set last, after the plain background fill.
    explicit SmoothCanvas(const Colours& colours, int32_t penStyle = PS_SOLID, bool filled = false)
        : pen(gdi::CreatePen(penStyle, 1, colours.pen)),
          brush(filled ? gdi::CreateSolidBrush(colours.brush) : gdi::GetStockObject(gdi::NULL_BRUSH))
    {
        const gdi::HBRUSH paper = gdi::CreateSolidBrush(colours.background);
        const RECT all{0, 0, kSize, kSize};
        gdi::FillRect(memory.dc, &all, paper);
        gdi::DeleteObject(paper);
        gdi::SelectObject(memory.dc, pen);
        gdi::SelectObject(memory.dc, brush);
        gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
    }
    ~SmoothCanvas()
    {
        // Stock objects are selected first because GDI objects must not be deleted while a context
        // still has them selected.
        gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::BLACK_PEN));
        gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::WHITE_BRUSH));
        gdi::DeleteObject(pen);
        gdi::DeleteObject(brush);
    }
    // 0x00RRGGBB, as cairo's pixels are.
    uint32_t At(int32_t x, int32_t y) const
    {
        // The view holds 0xFFRRGGBB; the mask drops the alpha so that the value compares directly
        // with CairoCanvas::At.
        const gdi::ImageView view = gdi::ContextPixels(memory.dc);
        return view.At(x, y) & 0xFFFFFFu;
    }
};

// The same picture drawn by cairo on an ARGB32 image surface.
class CairoCanvas {
public:
    explicit CairoCanvas(uint32_t background)
        : m_Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize)), m_Cairo(cairo_create(m_Surface))
    {
        // The background is painted before anything else, and opaque, so the premultiplied colours
        // of the ARGB32 surface equal the plain ones and can be compared as they stand.
        Source(background);
        cairo_paint(m_Cairo);
        // These settings last for the life of the context, and Stroke and Fill rely on them.
        // Cairo's own defaults are a line width of 2 and the winding rule, so both have to be set.
        cairo_set_line_width(m_Cairo, 1.0);
        cairo_set_line_cap(m_Cairo, CAIRO_LINE_CAP_BUTT);
        // The miter limit stays at cairo's default of 10, which bevels joints sharper than about
        // 11 degrees. The stroke case that turns at {55, 37} does so at about 7.6 degrees and so
        // lies past it.
        cairo_set_line_join(m_Cairo, CAIRO_LINE_JOIN_MITER);
        cairo_set_fill_rule(m_Cairo, CAIRO_FILL_RULE_EVEN_ODD);
    }
    ~CairoCanvas()
    {
        cairo_destroy(m_Cairo);
        cairo_surface_destroy(m_Surface);
    }
    // The class owns two raw pointers that its destructor releases; a copy would release them a
    // second time.
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    // The stroke through the pixel centres of the points.
    void Stroke(const std::vector<POINTAPI>& points, bool closed, uint32_t colour)
    {
        // A pen runs through pixel centres, hence the shift by 0.5: a horizontal line at y 10 is
        // centred on 10.5 and covers row 10 exactly. Without the shift it would lie half over row
        // 9 and half over row 10.
        Path(points, 0.5);
        if (closed)
            cairo_close_path(m_Cairo);
        Source(colour);
        cairo_stroke(m_Cairo);
    }
    // The even-odd interior of the polygon, its vertices on pixel corners.
    void Fill(const std::vector<POINTAPI>& points, uint32_t colour)
    {
        // No shift here, so a polygon's interior lies half a pixel up and left of its outline's
        // centre line. The outlined fill cases depend on both conventions together.
        Path(points, 0.0);
        cairo_close_path(m_Cairo);
        Source(colour);
        cairo_fill(m_Cairo);
    }
    uint32_t At(int32_t x, int32_t y)
    {
        // Cairo may hold back drawing, so it must be flushed before the pixels are read from
        // memory. The stride counts bytes, which is why the row is found on a char pointer before
        // the cast.
        cairo_surface_flush(m_Surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_Surface) + y * cairo_image_surface_get_stride(m_Surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }

private:
    void Source(uint32_t colour)
    {
        // The context's colours have red in the low byte, while cairo takes red, green and blue as
        // fractions from 0 to 1. 0x402010 gives red 16/255, green 32/255 and blue 64/255.
        cairo_set_source_rgb(m_Cairo, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
    }
    void Path(const std::vector<POINTAPI>& points, double shift)
    {
        // After cairo_new_path there is no current point, and cairo_line_to then acts as a move.
        // The loop therefore needs no special case for the first point.
        cairo_new_path(m_Cairo);
        for (const POINTAPI& p : points)
            cairo_line_to(m_Cairo, p.x + shift, p.y + shift);
    }

    cairo_surface_t* m_Surface;
    cairo_t* m_Cairo;
};

struct Difference {
    int32_t maxChannel = 0;
    double meanChannel = 0;
};

// The arguments are taken by plain reference because CairoCanvas::At flushes its surface and isn't
// const. Both At methods answer 0x00RRGGBB.
template <class A, class B>
Difference Compare(A& ours, B& theirs)
{
    Difference d;
    int64_t sum = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const uint32_t a = ours.At(x, y), b = theirs.At(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                // Both channels are made signed before the subtraction; unsigned, 0x10 - 0x20
                // would wrap to a huge number instead of -16.
                const int32_t step = std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
                d.maxChannel = std::max(d.maxChannel, step);
                sum += step;
            }
        }
    // The mean is over 3 x 64 x 64 = 12288 channels, untouched background included, so 0.3 allows
    // a sum of about 3686 steps. Being spread so thin it can hide one bad pixel, which is why the
    // maximum is checked as well.
    d.meanChannel = double(sum) / (3.0 * kSize * kSize);
    return d;
}

enum class Call { Polyline, LineTo, Polygon };

// One stroke to compare with cairo. A LineTo case must have exactly two points, since the test
// uses points 0 and 1 and no others. maxChannelStep can be raised for a single case, but the limit
// on the mean holds for all of them.
struct StrokeCase {
    const char* name;
    Call call;
    std::vector<POINTAPI> points;
    Colours colours = kInkOnPaper;
    int32_t maxChannelStep = kMaxChannelStep;
};

const StrokeCase kStrokes[] = {
    // directions: the axes, the diagonals, and a shallow and a steep line in each octant
    {"horizontal", Call::Polyline, {{3, 10}, {60, 10}}},
    {"vertical", Call::Polyline, {{10, 60}, {10, 3}}},
    {"diagonal down right", Call::Polyline, {{5, 5}, {58, 58}}},
    {"diagonal up right", Call::LineTo, {{5, 58}, {58, 5}}, kWireOnNight},
    {"octant 1", Call::Polyline, {{32, 32}, {62, 41}}},
    {"octant 2", Call::Polyline, {{32, 32}, {41, 62}}},
    {"octant 3", Call::Polyline, {{32, 32}, {23, 62}}},
    {"octant 4", Call::Polyline, {{32, 32}, {2, 41}}},
    {"octant 5", Call::Polyline, {{32, 32}, {2, 23}}, kWireOnNight},
    {"octant 6", Call::Polyline, {{32, 32}, {23, 2}}},
    {"octant 7", Call::Polyline, {{32, 32}, {41, 2}}},
    {"octant 8", Call::LineTo, {{32, 32}, {62, 23}}},
    {"nearly horizontal", Call::Polyline, {{2, 20}, {61, 23}}},
    {"nearly vertical", Call::Polyline, {{20, 61}, {23, 2}}},
    // lengths
    {"length 0", Call::Polyline, {{10, 10}, {10, 10}}},
    {"length 1", Call::LineTo, {{10, 10}, {11, 10}}},
    {"length 1 diagonal", Call::Polyline, {{10, 10}, {11, 11}}},
    {"length 2", Call::Polyline, {{10, 10}, {12, 11}}},
    {"long", Call::Polyline, {{1, 3}, {62, 59}}, kWireOnNight},
    // clipping
    {"both ends far outside", Call::Polyline, {{-1000, 20}, {1000, 45}}},
    {"through the top left corner", Call::Polyline, {{-10, 12}, {12, -10}}},
    {"through the bottom right corner", Call::Polyline, {{50, 75}, {75, 50}}, kWireOnNight},
    {"in from far away", Call::LineTo, {{-3000, -2000}, {40, 30}}},
    {"outside altogether", Call::Polyline, {{-50, -5}, {100, -8}}},
    // polylines
    {"right angle", Call::Polyline, {{10, 10}, {50, 10}, {50, 50}}},
    {"sharp joint", Call::Polyline, {{10, 55}, {32, 8}, {54, 55}}},
    {"sharper joint", Call::Polyline, {{10, 55}, {32, 8}, {38, 55}}, kWireOnNight},
    {"joint past the miter limit", Call::Polyline, {{10, 40}, {55, 37}, {10, 34}}},
    {"shallow joints", Call::Polyline, {{3, 30}, {20, 27}, {40, 26}, {60, 29}}},
    {"zigzag", Call::Polyline, {{4, 40}, {12, 20}, {20, 42}, {28, 18}, {36, 44}, {44, 16}, {52, 46}, {60, 14}}},
    {"short segments turning", Call::Polyline, {{20, 20}, {22, 21}, {23, 23}, {22, 25}, {20, 26}, {18, 25}}},
    {"a point repeated", Call::Polyline, {{10, 10}, {25, 30}, {25, 30}, {40, 12}}},
    {"straight back", Call::Polyline, {{10, 10}, {50, 40}, {10, 10}}},
    // A stroke that comes back to a point it passed before (not the joint it left): there the
    // two segments' areas add up, where cairo takes their union (60 measured).
    {"mesh cells gone over again",
     Call::Polyline,
     {{10, 10}, {30, 14}, {28, 34}, {8, 30}, {10, 10}, {8, 30}, {28, 34}, {48, 38}, {50, 18}, {30, 14}, {28, 34}},
     kWireOnNight,
     64},
    {"crossing itself", Call::Polyline, {{8, 8}, {56, 56}, {56, 8}, {8, 56}}},
    // outlines
    {"square outline", Call::Polygon, {{10, 10}, {50, 10}, {50, 40}, {10, 40}}},
    {"triangle outline", Call::Polygon, {{6, 50}, {32, 6}, {58, 44}}, kWireOnNight},
};

class SmoothStroke : public testing::TestWithParam<StrokeCase> {};

TEST_P(SmoothStroke, MatchesCairo)
{
    const StrokeCase& c = GetParam();
    SmoothCanvas ours(c.colours);
    const auto count = static_cast<int32_t>(c.points.size());
    // The three calls should reach the same stroke by different ways. The canvas has a hollow
    // brush here, so Polygon adds no interior and differs from Polyline only in closing the
    // outline, which the reference does in the same case.
    switch (c.call) {
    case Call::Polyline:
        ASSERT_EQ(gdi::Polyline(ours.memory.dc, c.points.data(), count), 1);
        break;
    case Call::LineTo:
        // LineTo starts at the context's current position, so it has to be set first; nullptr
        // means the old position isn't wanted.
        gdi::MoveToEx(ours.memory.dc, c.points[0].x, c.points[0].y, nullptr);
        ASSERT_EQ(gdi::LineTo(ours.memory.dc, c.points[1].x, c.points[1].y), 1);
        break;
    case Call::Polygon:
        ASSERT_EQ(gdi::Polygon(ours.memory.dc, c.points.data(), count), 1);
        break;
    }
    CairoCanvas theirs(c.colours.background);
    theirs.Stroke(c.points, c.call == Call::Polygon, c.colours.pen);
    const Difference d = Compare(ours, theirs);
    EXPECT_LE(d.maxChannel, c.maxChannelStep);
    EXPECT_LE(d.meanChannel, kMeanChannelStep);
    // The measured values go into the test report, so a change in drawing shows there even within
    // the limits. The mean is recorded as a whole number of thousandths: 0.28 becomes 280.
    RecordProperty("max_channel", d.maxChannel);
    RecordProperty("mean_channel_x1000", int(d.meanChannel * 1000));
}

std::string CaseName(const std::string& name)
{
    // GoogleTest takes only letters, digits and underscores in the names of parameterised tests,
    // and they must be unique. "octant 1" becomes "octant_1", so two names in a table must not
    // differ in punctuation alone. The cast is needed because isalnum is undefined for negative
    // characters.
    std::string out;
    for (const char ch : name)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothStroke, testing::ValuesIn(kStrokes),
                         [](const testing::TestParamInfo<StrokeCase>& row) { return CaseName(row.param.name); });

struct FillCase {
    const char* name;
    std::vector<POINTAPI> points;
    bool outlined;
    Colours colours = kCellOnPaper;
};

// "far outside" has its corners far beyond the image, so only clipped parts of its edges matter.
// "a line" has just two points and no area: the call must still answer 1 and leave the background
// as it is.
const FillCase kFills[] = {
    {"triangle", {{5, 5}, {58, 14}, {20, 60}}, false},
    {"quad", {{8, 4}, {60, 12}, {50, 61}, {3, 40}}, false},
    {"bow tie", {{5, 5}, {59, 59}, {59, 5}, {5, 59}}, false},
    {"cell", {{20, 20}, {27, 21}, {26, 29}, {19, 27}}, false},
    {"cell outlined", {{20, 20}, {27, 21}, {26, 29}, {19, 27}}, true},
    {"tiny cells outlined", {{30, 30}, {31, 30}, {32, 32}, {30, 31}}, true},
    {"quad outlined", {{8, 4}, {60, 12}, {50, 61}, {3, 40}}, true, kWireOnNight},
    {"rectangle", {{10, 10}, {40, 10}, {40, 30}, {10, 30}}, false},
    {"far outside", {{-100000, -5000}, {90000, 20}, {30, 100000}}, false},
    {"a line", {{5, 5}, {40, 40}}, false},
};

class SmoothFill : public testing::TestWithParam<FillCase> {};

TEST_P(SmoothFill, MatchesCairo)
{
    const FillCase& c = GetParam();
    // PS_NULL takes away the outline, so the unoutlined cases check the interior on its own. The
    // brush is solid in every case.
    SmoothCanvas ours(c.colours, c.outlined ? PS_SOLID : PS_NULL, true);
    ASSERT_EQ(gdi::Polygon(ours.memory.dc, c.points.data(), static_cast<int32_t>(c.points.size())), 1);
    CairoCanvas theirs(c.colours.background);
    // Interior first, outline second: the two overlap along the border, where the pen's colour has
    // to lie on top.
    theirs.Fill(c.points, c.colours.brush);
    if (c.outlined)
        theirs.Stroke(c.points, true, c.colours.pen);
    const Difference d = Compare(ours, theirs);
    EXPECT_LE(d.maxChannel, kMaxChannelStep);
    EXPECT_LE(d.meanChannel, kMeanChannelStep);
    RecordProperty("max_channel", d.maxChannel);
    RecordProperty("mean_channel_x1000", int(d.meanChannel * 1000));
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothFill, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<FillCase>& row) { return CaseName(row.param.name); });

// --- The mode ----------------------------------------------------------------------------

TEST(SmoothingMode, ANewContextIsAliasedAndSetAnswersThePreviousMode)
{
    // Setting a mode answers the one it replaces, so a caller can put the old one back later.
    // Setting smooth twice shows that the second call answers smooth, not the default.
    MemoryContext memory(4, 4);
    EXPECT_EQ(gdi::GetSmoothingMode(memory.dc), gdi::SM_ALIASED);
    EXPECT_EQ(gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH), gdi::SM_ALIASED);
    EXPECT_EQ(gdi::GetSmoothingMode(memory.dc), gdi::SM_SMOOTH);
    EXPECT_EQ(gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH), gdi::SM_SMOOTH);
    EXPECT_EQ(gdi::SetSmoothingMode(memory.dc, gdi::SM_ALIASED), gdi::SM_SMOOTH);
    EXPECT_EQ(gdi::GetSmoothingMode(memory.dc), gdi::SM_ALIASED);
    const hDC window = gdi::GetDC(0);
    EXPECT_EQ(gdi::GetSmoothingMode(window), gdi::SM_ALIASED);
    gdi::ReleaseDC(0, window);
}

TEST(SmoothingMode, UnknownModesAndBadContextsChangeNothing)
{
    MemoryContext memory(4, 4);
    // The mode is moved off its default first; otherwise a refused call that reset it to aliased
    // would go unnoticed.
    gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
    for (const int32_t mode : {0, -1, 3, 99, kMin, kMax}) {
        EXPECT_EQ(gdi::SetSmoothingMode(memory.dc, mode), 0) << mode;
        EXPECT_EQ(gdi::GetSmoothingMode(memory.dc), gdi::SM_SMOOTH) << mode;
    }
    const gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, 0);
    // The bad handles are zero, a negative number, a live object of another kind and a large
    // number. The answer 0 can't be mistaken for a mode, as aliased is 1 and smooth is 2.
    for (const hDC bad : {hDC{0}, hDC{-7}, hDC{pen}, hDC{0x7FFFFFF0}}) {
        EXPECT_EQ(gdi::SetSmoothingMode(bad, gdi::SM_SMOOTH), 0) << bad;
        EXPECT_EQ(gdi::GetSmoothingMode(bad), 0) << bad;
    }
    gdi::DeleteObject(pen);
}

TEST(SmoothingMode, SettingAndReadingItAreRecorded)
{
    MemoryContext memory(4, 4);
    // Started after the context was made, so that the list holds just the three calls below. The
    // refused call with mode 5 is recorded too, with its answer 0.
    gdi::ScopedRecorder recorder;
    gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
    gdi::GetSmoothingMode(memory.dc);
    gdi::SetSmoothingMode(memory.dc, 5);
    const std::string dc = std::to_string(memory.dc);
    ASSERT_EQ(recorder.Calls().size(), 3u);
    EXPECT_EQ(recorder.Calls()[0].ToString(), "SetSmoothingMode(" + dc + ", 2) = 1");
    EXPECT_EQ(recorder.Calls()[1].ToString(), "GetSmoothingMode(" + dc + ") = 2");
    EXPECT_EQ(recorder.Calls()[2].ToString(), "SetSmoothingMode(" + dc + ", 5) = 0");
}

// The same drawing on a context never set and on one set smooth and back: the pixels of
// each, which the first also compares with the line stepper's own.
std::vector<uint32_t> DrawAll(bool wasSmooth)
{
    MemoryContext memory(kSize, kSize, 0x000000);
    // The round trip ends in the default mode and must leave no trace: whatever the smooth mode
    // sets up, later drawing may not depend on it.
    if (wasSmooth) {
        gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
        gdi::SetSmoothingMode(memory.dc, gdi::SM_ALIASED);
    }
    const gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, 0x30C0F0);
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(0x804020);
    gdi::SelectObject(memory.dc, pen);
    gdi::SelectObject(memory.dc, brush);
    // The last point lies left of the image, so clipping is part of the comparison.
    const POINTAPI line[] = {{3, 5}, {60, 17}, {20, 58}, {-40, 9}};
    gdi::Polyline(memory.dc, line, 4);
    const POINTAPI cell[] = {{30, 30}, {41, 33}, {37, 47}, {27, 40}};
    gdi::Polygon(memory.dc, cell, 4);
    gdi::Rectangle(memory.dc, 44, 4, 60, 14);
    gdi::MoveToEx(memory.dc, 63, 63, nullptr);
    gdi::LineTo(memory.dc, 2, 40);
    std::vector<uint32_t> pixels = memory.Pixels();
    // The pixels are already copied, so the pen and brush can now be replaced by stock ones and
    // deleted.
    gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::WHITE_BRUSH));
    gdi::DeleteObject(pen);
    gdi::DeleteObject(brush);
    return pixels;
}

TEST(SmoothingMode, AliasedDrawsTheSteppedPixels)
{
    const std::vector<uint32_t> never = DrawAll(false);
    EXPECT_EQ(DrawAll(true), never);
    // The polyline alone, stepped straight onto pixels of our own.
    MemoryContext memory(kSize, kSize, 0x000000);
    gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
    gdi::SetSmoothingMode(memory.dc, gdi::SM_ALIASED);
    const gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, 0x30C0F0);
    gdi::SelectObject(memory.dc, pen);
    const POINTAPI line[] = {{3, 5}, {60, 17}, {20, 58}, {-40, 9}};
    gdi::Polyline(memory.dc, line, 4);
    // This buffer starts as opaque black and holds 0xFFRRGGBB, so the pen 0x30C0F0 is passed to
    // StepLine as 0xFFF0C030, with red and blue exchanged.
    std::vector<uint32_t> stepped(size_t(kSize) * kSize, 0xFF000000u);
    const gdi::detail::PixelTarget target{stepped.data(), kSize, kSize, kSize};
    // Four points make three segments, each stepped separately and in the polyline's order.
    for (int32_t i = 0; i < 3; ++i)
        gdi::detail::StepLine(target, line[i].x, line[i].y, line[i + 1].x, line[i + 1].y, 0xFFF0C030u);
    // 0xFFRRGGBB as 0x00BBGGRR, as the context answers.
    for (uint32_t& p : stepped)
        p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    EXPECT_EQ(memory.Pixels(), stepped);
    gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::DeleteObject(pen);
}

// --- Smooth pixels -----------------------------------------------------------------------

TEST(SmoothLines, LinesAndRectanglesOnWholePixelsTakeTheExactColours)
{
    // Horizontal and vertical lines through pixel centres cover whole pixels but for the
    // halves at their ends; a rectangle and an axis-aligned polygon are drawn exactly as aliased.
    SmoothCanvas smooth(kCellOnPaper, PS_SOLID, true);
    // The aliased context gets the same colours, and below the same rectangle and polygon, but not
    // the two lines. It can then serve as the expected picture wherever the lines don't pass.
    MemoryContext aliased(kSize, kSize, kCellOnPaper.background);
    const gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, kCellOnPaper.pen);
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(kCellOnPaper.brush);
    gdi::SelectObject(aliased.dc, pen);
    gdi::SelectObject(aliased.dc, brush);
    const POINTAPI box[] = {{30, 30}, {50, 30}, {50, 45}, {30, 45}};
    for (const hDC dc : {smooth.memory.dc, aliased.dc}) {
        gdi::Rectangle(dc, 4, 20, 20, 28);
        gdi::Polygon(dc, box, 4);
    }
    // The stroke runs from centre to centre, x 3.5 to 60.5. Pixels 3 and 60 are therefore half
    // covered and 4 to 59 whole; the vertical line has its halves at y 50 and 61. Neither line
    // touches the rectangle or the box.
    const POINTAPI across[] = {{3, 10}, {60, 10}};
    const POINTAPI down[] = {{8, 61}, {8, 50}};
    gdi::Polyline(smooth.memory.dc, across, 2);
    gdi::Polyline(smooth.memory.dc, down, 2);
    // Everything else, the lines' neighbours included, is as the aliased context has it.
    const auto pixel = [](uint32_t c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    // Half of 255 is 127.5, which rounds to a coverage of 128. The result is turned back to
    // 0x00BBGGRR in the next line, because GetPixel answers in that order.
    const uint32_t half = gdi::detail::BlendPixel(pixel(kCellOnPaper.background), pixel(kCellOnPaper.pen), 128);
    const uint32_t halfColour = ((half & 0xFF) << 16) | (half & 0xFF00) | ((half >> 16) & 0xFF);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const bool end = (y == 10 && (x == 3 || x == 60)) || (x == 8 && (y == 50 || y == 61));
            const bool onLine = (y == 10 && x > 3 && x < 60) || (x == 8 && y > 50 && y < 61);
            const uint32_t expected = end ? halfColour : onLine ? kCellOnPaper.pen : aliased.Pixel(x, y);
            ASSERT_EQ(gdi::GetPixel(smooth.memory.dc, x, y), expected) << x << ", " << y;
        }
    gdi::SelectObject(aliased.dc, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(aliased.dc, gdi::GetStockObject(gdi::WHITE_BRUSH));
    gdi::DeleteObject(pen);
    gdi::DeleteObject(brush);
}

// The area of pixel (x, y) inside the convex polygon, by clipping the pixel's square to it.
double AreaInPixel(int32_t x, int32_t y, const std::vector<gdi::detail::PointF>& polygon)
{
    using gdi::detail::PointF;
    // The unit square is cut by one polygon edge after another, keeping what lies on the inner
    // side each time. What remains is the part of the pixel within the polygon. This holds only
    // for convex polygons, where the inside is the same side of every edge.
    std::vector<PointF> square = {
        {double(x), double(y)}, {x + 1.0, double(y)}, {x + 1.0, y + 1.0}, {double(x), y + 1.0}};
    // The sum is twice the polygon's signed area. Its sign tells which way the vertices run, and
    // multiplying by it makes side() positive inside for either direction.
    double sense = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const PointF &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        sense += a.x * b.y - b.x * a.y;
    }
    for (size_t i = 0; i < polygon.size() && !square.empty(); ++i) {
        const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const auto side = [&](PointF p) { return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * sense; };
        std::vector<PointF> kept;
        for (size_t j = 0; j < square.size(); ++j) {
            const PointF p = square[j], q = square[(j + 1) % square.size()];
            if (side(p) >= 0)
                kept.push_back(p);
            // The edge from p to q crosses the cutting line, so the crossing point is added. With
            // sides 3 and -1, t is 3 / 4. The divisor can't be zero, as one side is negative and
            // the other isn't; the scale by sense cancels out.
            if ((side(p) >= 0) != (side(q) >= 0)) {
                const double t = side(p) / (side(p) - side(q));
                kept.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        square = kept;
    }
    // The same cross products give twice the area of what is left, with a sign that the last line
    // removes. If everything was cut away the loop doesn't run and the area is 0.
    double area = 0;
    for (size_t i = 0; i < square.size(); ++i) {
        const PointF &a = square[i], &b = square[(i + 1) % square.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

// The most a pixel's 8-bit coverage (ink on black) is off the exact area of the polygon in it.
int32_t OffTheExactArea(const std::vector<uint32_t>& pixels, const std::vector<gdi::detail::PointF>& polygon)
{
    // White on black makes every channel equal to the coverage, so the low byte is enough. An area
    // of 0.5 should read as 128, 127.5 rounded.
    int32_t worst = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const auto exact = static_cast<int32_t>(std::lround(AreaInPixel(x, y, polygon) * 255));
            worst = std::max(worst, std::abs(int32_t(pixels[size_t(y) * kSize + x] & 0xFF) - exact));
        }
    return worst;
}

TEST(SmoothLines, EachPixelGetsTheExactAreaCovered)
{
    using gdi::detail::PointF;
    // A line's stroke is the rectangle one pixel wide from centre to centre; a fill the
    // polygon itself.
    const POINTAPI line[] = {{6, 9}, {57, 40}};
    const double dx = 51, dy = 31, length = std::hypot(dx, dy);
    // The line's normal scaled to half a pixel, about (-0.26, 0.43). Adding it to and taking it
    // from both ends gives the four corners of a stroke one pixel wide.
    const PointF n{-dy / length / 2, dx / length / 2};
    const std::vector<PointF> stroke = {
        {6.5 + n.x, 9.5 + n.y}, {57.5 + n.x, 40.5 + n.y}, {57.5 - n.x, 40.5 - n.y}, {6.5 - n.x, 9.5 - n.y}};
    const POINTAPI triangle[] = {{4, 60}, {33, 3}, {61, 47}};
    // The same corners as the triangle above, unshifted, since fills have their vertices on pixel
    // corners. The stroke's corners start from 6.5 and 9.5 instead.
    const std::vector<PointF> filled = {{4, 60}, {33, 3}, {61, 47}};
    for (const bool fill : {false, true}) {
        std::vector<uint32_t> pixels(size_t(kSize) * kSize, 0xFF000000u);
        const gdi::detail::PixelTarget target{pixels.data(), kSize, kSize, kSize};
        if (fill)
            gdi::detail::FillSmooth(target, triangle, 3, 0xFFFFFFFFu);
        else
            gdi::detail::StrokeSmooth(target, line, 2, false, 0xFFFFFFFFu);
        EXPECT_LE(OffTheExactArea(pixels, fill ? filled : stroke), 1) << (fill ? "fill" : "stroke");
    }
}

TEST(SmoothLines, JointsAndRetracedSegmentsAreNotDrawnTwice)
{
    // A straight line drawn in pieces, a line drawn there and back, and one stroke of a right
    // angle against the same corner's full pixels.
    struct Pair {
        const char* name;
        std::vector<POINTAPI> stroke, reference;
    };
    // The pieces all have slope 1/2 exactly (12 by 6, 14 by 7, 28 by 14), so their joints lie on
    // the reference line. If a joint or a retraced segment were counted again, the partly covered
    // pixels at the line's edges would come out brighter than in the reference.
    const Pair pairs[] = {
        {"pieces of a line", {{4, 6}, {16, 12}, {30, 19}, {58, 33}}, {{4, 6}, {58, 33}}},
        {"there and back", {{4, 6}, {58, 33}, {4, 6}}, {{4, 6}, {58, 33}}},
        {"there, back and there", {{50, 9}, {8, 55}, {50, 9}, {8, 55}}, {{50, 9}, {8, 55}}},
    };
    for (const Pair& pair : pairs) {
        std::vector<uint32_t> a(size_t(kSize) * kSize, 0xFF000000u), b = a;
        gdi::detail::StrokeSmooth({a.data(), kSize, kSize, kSize}, pair.stroke.data(), int32_t(pair.stroke.size()),
                                  false, 0xFFFFFFFFu);
        gdi::detail::StrokeSmooth({b.data(), kSize, kSize, kSize}, pair.reference.data(),
                                  int32_t(pair.reference.size()), false, 0xFFFFFFFFu);
        int32_t worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(int32_t(a[i] & 0xFF) - int32_t(b[i] & 0xFF)));
        EXPECT_LE(worst, 1) << pair.name;
    }
    // The corner pixel of a mitred right angle is covered whole, its neighbours outside not at all.
    std::vector<uint32_t> corner(size_t(kSize) * kSize, 0xFF000000u);
    const POINTAPI angle[] = {{10, 10}, {40, 10}, {40, 30}};
    // The horizontal ends at x 40.5 and the vertical starts at y 10.5, so butt ends alone would
    // cover three quarters of pixel (40, 10). The mitre fills the outer quarter, and the pixel has
    // to come out fully white.
    gdi::detail::StrokeSmooth({corner.data(), kSize, kSize, kSize}, angle, 3, false, 0xFFFFFFFFu);
    EXPECT_EQ(corner[size_t(10) * kSize + 40], 0xFFFFFFFFu);
    EXPECT_EQ(corner[size_t(9) * kSize + 40], 0xFF000000u);
    EXPECT_EQ(corner[size_t(10) * kSize + 41], 0xFF000000u);
}

TEST(SmoothLines, AnyCoordinatesStayInsideTheImage)
{
    // An image inside a guard band that nothing may touch.
    constexpr int32_t kGuard = 16, kOuter = kSize + 2 * kGuard;
    constexpr uint32_t kBand = 0x12345678u;
    struct Shape {
        const char* name;
        std::vector<POINTAPI> points;
        // This flag serves twice: it closes the stroke, and it adds a fill after it.
        bool fill;
    };
    const Shape shapes[] = {
        {"corner to corner", {{kMin, kMin}, {kMax, kMax}}, false},
        {"across", {{kMin, 5}, {kMax, 5}}, false},
        {"down", {{kMax, kMin}, {kMax - 1, kMax}}, false},
        {"zigzag far out", {{kMin, 0}, {kMax, 20}, {kMin, 40}, {kMax, 60}, {0, kMin}}, false},
        {"closed far out", {{kMin, kMin}, {kMax, 0}, {0, kMax}}, true},
        {"everything", {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}}, true},
        {"bow tie far out", {{kMin, kMin}, {kMax, kMax}, {kMax, kMin}, {kMin, kMax}}, true},
        {"on the corners", {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}}, true},
        {"one point", {{7, 7}, {7, 7}, {7, 7}}, true},
        {"on the line", {{1, 1}, {30, 30}, {60, 60}}, true},
    };
    for (const Shape& shape : shapes) {
        std::vector<uint32_t> outer(size_t(kOuter) * kOuter, kBand);
        for (int32_t y = 0; y < kSize; ++y)
            std::fill_n(outer.begin() + (y + kGuard) * kOuter + kGuard, kSize, 0xFF000000u);
        // The target begins at the inner image's first pixel, 16 x 96 + 16 = 1552 into the buffer,
        // and its stride is the outer width. A write one pixel past any edge thus lands in the
        // band, where the check below finds it, and not outside the allocation.
        const gdi::detail::PixelTarget target{outer.data() + kGuard * kOuter + kGuard, kOuter, kSize, kSize};
        const auto count = static_cast<int32_t>(shape.points.size());
        // The stroke goes first and the grey fill over it. Where the fill covers every pixel
        // whole, nothing of the white stroke may shine through, which the check on "everything"
        // relies on.
        gdi::detail::StrokeSmooth(target, shape.points.data(), count, shape.fill, 0xFFFFFFFFu);
        if (shape.fill)
            gdi::detail::FillSmooth(target, shape.points.data(), count, 0xFF808080u);
        for (int32_t y = 0; y < kOuter; ++y)
            for (int32_t x = 0; x < kOuter; ++x) {
                const bool inside = x >= kGuard && y >= kGuard && x < kGuard + kSize && y < kGuard + kSize;
                if (!inside) {
                    ASSERT_EQ(outer[size_t(y) * kOuter + x], kBand) << shape.name << " at " << x << ", " << y;
                }
            }
        // A line through the whole image on pixel centres covers one row whole; a fill of
        // everything every pixel.
        if (std::string(shape.name) == "across") {
            // The line at y 5 is centred on 5.5 and so covers row 5 exactly, fully white; row 4
            // must stay black. Full coverage over the whole width shows that clipping a line this
            // long doesn't bend or shift it.
            for (int32_t x = 0; x < kSize; ++x) {
                ASSERT_EQ(target.Bits[5 * kOuter + x], 0xFFFFFFFFu) << x;
                ASSERT_EQ(target.Bits[4 * kOuter + x], 0xFF000000u) << x;
            }
        }
        if (std::string(shape.name) == "everything") {
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x) {
                    // Equality with the plain fill colour means that full coverage replaces a
                    // pixel outright, without a rounding step left over.
                    ASSERT_EQ(target.Bits[y * kOuter + x], 0xFF808080u) << x << ", " << y;
                }
        }
    }
    // The diagonal from corner to corner is the line y = x, as a short one draws it.
    std::vector<uint32_t> far(size_t(kSize) * kSize, 0xFF000000u), near = far;
    // Both ends lie on y = x, so clipping to the image should give the same line as the short one.
    // A difference of one step is allowed for rounding.
    const POINTAPI extreme[] = {{kMin, kMin}, {kMax, kMax}};
    const POINTAPI shorter[] = {{-100, -100}, {200, 200}};
    gdi::detail::StrokeSmooth({far.data(), kSize, kSize, kSize}, extreme, 2, false, 0xFFFFFFFFu);
    gdi::detail::StrokeSmooth({near.data(), kSize, kSize, kSize}, shorter, 2, false, 0xFFFFFFFFu);
    for (size_t i = 0; i < far.size(); ++i)
        ASSERT_LE(std::abs(int32_t(far[i] & 0xFF) - int32_t(near[i] & 0xFF)), 1) << i;
}

TEST(SmoothLines, OtherPensAreDrawnAsInAliasedMode)
{
    // Wide and styled pens go to the toolkit either way.
    for (const int32_t style : {PS_SOLID, PS_DASH}) {
        // Indexed by the smooth flag: 0 holds the aliased picture, 1 the smooth one.
        std::vector<uint32_t> pictures[2];
        for (const bool smooth : {false, true}) {
            MemoryContext memory(kSize, kSize, 0xFFFFFF);
            // The solid pen is 3 wide and the dashed one 1 wide, so each departs from the plain
            // thin pen in one way only.
            const gdi::HPEN pen = gdi::CreatePen(style, style == PS_SOLID ? 3 : 1, 0x102030);
            gdi::SelectObject(memory.dc, pen);
            if (smooth)
                gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
            const POINTAPI line[] = {{5, 5}, {50, 20}, {30, 60}};
            EXPECT_EQ(gdi::Polyline(memory.dc, line, 3), 1);
            pictures[smooth] = memory.Pixels();
            gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::BLACK_PEN));
            gdi::DeleteObject(pen);
        }
        EXPECT_EQ(pictures[0], pictures[1]) << style;
    }
}

TEST(SmoothLines, ThreadsDrawSideBySide)
{
    // Every run of this function makes its own context and pen and copies its pixels out before
    // cleaning up, so the threads share no picture. It draws the same shapes each time and can be
    // compared with itself.
    const auto draw = [](std::vector<uint32_t>& pixels) {
        MemoryContext memory(kSize, kSize, 0x000000);
        const gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, 0xFFFFFF);
        gdi::SelectObject(memory.dc, pen);
        gdi::SetSmoothingMode(memory.dc, gdi::SM_SMOOTH);
        // x runs from -3 to 66 and y from -2 to 65, so segments leave the image on all four sides.
        // The 2000 points and 20 rounds make the threads' drawing long enough to overlap.
        std::vector<POINTAPI> zigzag;
        for (int32_t i = 0; i < 2000; ++i)
            zigzag.push_back({(i * 37) % 70 - 3, (i * 53) % 68 - 2});
        for (int32_t round = 0; round < 20; ++round)
            gdi::Polyline(memory.dc, zigzag.data(), static_cast<int32_t>(zigzag.size()));
        pixels = memory.Pixels();
        gdi::SelectObject(memory.dc, gdi::GetStockObject(gdi::BLACK_PEN));
        gdi::DeleteObject(pen);
    };
    std::vector<uint32_t> alone;
    // Drawn before any thread starts, as the reference for the four pictures.
    draw(alone);
    // Sized before the threads start and not resized after, so that the references they hold stay
    // valid. Each thread writes to an element of its own and needs no lock.
    std::vector<std::vector<uint32_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&draw, &result] { draw(result); });
    // All threads are joined before a result is read. Destroying a thread that is still joinable
    // would also end the program.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, alone);
}

}  // namespace
