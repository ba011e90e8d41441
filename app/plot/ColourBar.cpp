/*
 * Lays out the height key of a plot in picture pixels and turns it into things to draw.
 * ColourBarOf fixes the strip, its bands and its marks in one ColourBar value, with the marked
 * heights taken from ColourBarTicks. The rectangle, box and label functions only read that value,
 * so they agree on its geometry. A picture too small yields an empty bar, which leaves them
 * nothing to draw or place.
 */
#include "plot/ColourBar.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "plot/ColourMap.h"

namespace quorvane {

namespace {

constexpr int32_t kFewestMarks = 3;
constexpr int32_t kMostMarks = 6;

// Nearest, ties to even, for the bar's sizes (small and finite).
int32_t Rounded(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

TickScale ColourBarTicks(double Low, double High)
{
    if (std::optional<TickScale> fixed = TicksWithoutChoice(Low, High))
        return *fixed;
    TickScale scale;
    TickScale finer;  // the last step with more than six multiples, when it had at most eight
    for (const double step : OneTwoFiveSteps(Low, High)) {
        // The 1e-9 keeps a multiple that lies on an end of the range when the division falls just
        // short: 0.3 / 0.1 gives 2.9999999999999996, which floor alone would turn into 2.
        const double count = std::floor(High / step + 1e-9) - std::ceil(Low / step - 1e-9) + 1;
        if (count > kMostMarks) {
            finer = count <= kMaxTicks ? MultiplesOf(Low, High, step) : TickScale{};
            continue;
        }
        scale = MultiplesOf(Low, High, step);
        // For 1.5..14.5, step 2 gives seven ticks (2 to 14) and step 5 only two (5 and 10), so
        // step 2 is taken back; both ends are equally near, so 2 is dropped and 4 to 14 stay.
        if (scale.Values.size() < std::size_t(kFewestMarks) && !finer.Values.empty()) {
            // Too coarse: the finer step, its end ticks nearest the range's ends left out.
            scale = std::move(finer);
            while (scale.Values.size() > std::size_t(kMostMarks)) {
                if (scale.Values.front() - Low <= High - scale.Values.back())
                    scale.Values.erase(scale.Values.begin());
                else
                    scale.Values.pop_back();
            }
        }
        break;
    }
    if (scale.Values.size() < 2)
        scale.Step = 0;
    return scale;
}

ColourBar ColourBarOf(int32_t Width, int32_t Height, double Low, double High)
{
    ColourBar bar;
    const double shorter = std::min(Width, Height);
    const int32_t width = std::max(4, Rounded(shorter / 38));
    const int32_t margin = std::max(2, Rounded(shorter / 57));
    bar.Right = Width - margin - 1;  // the frame's right column is margin pixels in from the edge
    bar.Left = bar.Right - width;
    bar.Top = Rounded(0.15 * Height);
    bar.Bottom = Rounded(0.85 * Height);
    bar.TickLength = std::max(2, Rounded(width / 3.0));
    const int32_t rows = bar.Bottom - bar.Top;
    if (rows < 2 || bar.Left - 1 - bar.TickLength < 0)
        return ColourBar{};

    // Each row in the entry of the height at its centre, the lowest at the bottom.
    for (int32_t y = bar.Top; y < bar.Bottom; ++y) {
        // With 319 rows the lowest row's centre is 0.5 / 319, entry 0, and the highest row's 318.5
        // / 319, entry 255.
        const int32_t index = ColourMapIndex((bar.Bottom - y - 0.5) / rows);
        if (!bar.Bands.empty() && bar.Bands.back().Index == index)
            bar.Bands.back().Bottom = y + 1;
        else
            bar.Bands.push_back({y, y + 1, index});
    }

    // The t below is measured from Low upwards, so a reversed range would put the marks upside
    // down against the bands.
    if (Low > High)
        std::swap(Low, High);
    const TickScale ticks = ColourBarTicks(Low, High);
    // Halving before subtracting keeps the range finite: for -1e308..1e308, High - Low would
    // overflow. A flat range would divide by zero, so its mark goes to the middle.
    for (const double value : ticks.Values) {
        // The row whose stretch of heights holds the value.
        const double t = Low == High ? 0.5 : (value / 2 - Low / 2) / (High / 2 - Low / 2);
        const double down = std::floor(std::clamp(t, 0.0, 1.0) * rows);
        // At t = 1, down equals rows, which is one row above the strip; the clamp brings the
        // highest value back to Top.
        const int32_t row = std::clamp(bar.Bottom - 1 - static_cast<int32_t>(down), bar.Top, bar.Bottom - 1);
        bar.Marks.push_back({row, value, TickText(value, ticks.Step)});
    }
    return bar;
}

std::vector<vellumkit::LineRect> ColourBarRects(const ColourBar& Bar, uint32_t LineColour)
{
    std::vector<vellumkit::LineRect> rects;
    if (Bar.Empty())
        return rects;
    const int32_t width = Bar.Right - Bar.Left;
    rects.reserve(Bar.Bands.size() + Bar.Marks.size() + 1);
    rects.push_back({Bar.Left - 1, Bar.Top - 1, width + 2, Bar.Bottom - Bar.Top + 2, LineColour});
    for (const ColourBar::Band& band : Bar.Bands)
        rects.push_back({Bar.Left, band.Top, width, band.Bottom - band.Top, ColourMapColour(band.Index)});
    for (const ColourBar::Mark& mark : Bar.Marks)
        rects.push_back({Bar.Left - 1 - Bar.TickLength, mark.Row, Bar.TickLength, 1, LineColour});
    return rects;
}

PlacedLabel ColourBarBox(const ColourBar& Bar)
{
    PlacedLabel box;
    if (Bar.Empty())
        return box;
    constexpr int32_t kMargin = 2;
    box.Left = Bar.Left - 1 - Bar.TickLength - kMargin;
    box.Top = Bar.Top - 1 - kMargin;
    // Width is the distance to the last column, not a count of columns, as LabelsOverlap reads it.
    box.Width = Bar.Right + kMargin - box.Left;
    box.Height = Bar.Bottom + kMargin - box.Top;
    return box;
}

std::vector<PlacedLabel> ColourBarLabels(const ColourBar& Bar, vellumkit::LabelFace Face, int32_t Size)
{
    std::vector<PlacedLabel> labels;
    for (const ColourBar::Mark& mark : Bar.Marks) {
        const vellumkit::POINTAPI from{Bar.Left - 1, mark.Row};
        const vellumkit::POINTAPI end{Bar.Left - 1 - Bar.TickLength, mark.Row};
        const PlacedLabel label = PlaceLabel(mark.Text, from, end, Face, Size);
        // Only labels already kept are compared, so one left out blocks no later one, and the
        // result can be shorter than Marks.
        if (std::none_of(labels.begin(), labels.end(),
                         [&](const PlacedLabel& other) { return LabelsOverlap(label, other); }))
            labels.push_back(label);
    }
    return labels;
}

bool LabelsOverlap(const PlacedLabel& A, const PlacedLabel& B)
{
    // Both ends count as covered, so boxes sharing a single column overlap: Left 10 with Width 5
    // meets a box at 15 but not one at 16.
    return A.Left <= B.Left + B.Width && B.Left <= A.Left + A.Width && A.Top <= B.Top + B.Height &&
           B.Top <= A.Top + A.Height;
}

}  // namespace quorvane
