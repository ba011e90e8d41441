/*
 * Works out the map entries for a landscape's cells and grid edges from its sampled heights. After
 * checking that the strips match the landscape's pieces, it walks each piece twice: once by fives
 * for the cells, once point by point for the edges, joining neighbouring segments of one entry
 * into runs. One record of drawn edges is shared by all strips, so an edge met in an earlier strip
 * is skipped in later ones. The runs are sorted by entry at the end.
 */
#include "plot/HeightColours.h"

#include <array>
#include <cstddef>

#include "plot/CLandScape.h"

namespace quorvane {

HeightColouring ColourByHeight(const CLandScape& Landscape, const std::vector<vellumkit::HANDLE>& Strips,
                               const std::vector<std::size_t>& StripSizes)
{
    HeightColouring colouring;
    const std::vector<std::vector<uint32_t>> pieces = Landscape.PieceGridPoints();
    if (pieces.size() != Strips.size() || StripSizes.size() != Strips.size())
        return colouring;
    for (std::size_t s = 0; s < pieces.size(); ++s)
        if (pieces[s].size() != StripSizes[s])
            return colouring;

    colouring.Strips = Strips;
    double low = 0, high = 0;
    colouring.AnyHeight = Landscape.SampledHeightRange(low, high);
    colouring.Low = colouring.AnyHeight ? low : 0;
    colouring.High = colouring.AnyHeight ? high : 0;
    const int32_t rows = Landscape.Height();
    const auto height = [&](uint32_t point) {
        // Points are numbered column by column: with 10 rows, point 23 is x = 2, y = 3.
        return Landscape.LandData(static_cast<int32_t>(point / static_cast<uint32_t>(rows)),
                                  static_cast<int32_t>(point % static_cast<uint32_t>(rows)));
    };
    const auto entry = [&](double value) {
        return static_cast<uint8_t>(colouring.AnyHeight ? ColourMapIndex(value, low, high) : kColourMapMiddle);
    };

    // Each grid edge once: along y from point p to p + 1 is edge 2p + 1, along x from p to
    // p + Height is edge 2p.
    std::vector<bool> drawn(2 * static_cast<std::size_t>(Landscape.Width()) * static_cast<std::size_t>(rows), false);
    const auto firstTime = [&](uint32_t a, uint32_t b) {
        const uint32_t from = a < b ? a : b;
        const std::size_t edge = 2 * std::size_t{from} + ((a < b ? b - a : a - b) == 1 ? 1 : 0);
        // The lower end names the edge, so both directions give the same number. An edge beyond
        // the grid counts as already drawn, which keeps the write below in bounds.
        if (edge >= drawn.size() || drawn[edge])
            return false;
        drawn[edge] = true;
        return true;
    };

    // The runs in the strips' order, then stably by entry. Means by quarters and halves, so
    // that no sum leaves the range of a double.
    std::vector<HeightColouring::Run> runs;
    colouring.Cells.resize(Strips.size());
    for (std::size_t s = 0; s < pieces.size(); ++s) {
        const std::vector<uint32_t>& points = pieces[s];
        std::vector<uint8_t>& cells = colouring.Cells[s];
        cells.resize(points.size() / 5);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const uint32_t* corner = points.data() + 5 * c;
            cells[c] =
                entry(height(corner[0]) / 4 + height(corner[1]) / 4 + height(corner[2]) / 4 + height(corner[3]) / 4);
            colouring.CellEntries.set(cells[c]);
        }
        bool open = false;  // whether the last run goes on with the next segment
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            if (!firstTime(points[k], points[k + 1])) {
                // A run must be unbroken, so a skipped edge ends it, and the next new edge starts
                // another even in the same entry.
                open = false;
                continue;
            }
            const uint8_t index = entry(height(points[k]) / 2 + height(points[k + 1]) / 2);
            if (open && runs.back().Index == index) {
                ++runs.back().Count;
                continue;
            }
            // Count is in points, not segments: a new run has two and each further segment adds
            // one, so segments 4, 5 and 6 in one entry give First 4, Count 4.
            runs.push_back({static_cast<uint32_t>(s), static_cast<uint32_t>(k), 2, index});
            open = true;
        }
    }
    // A counting sort: counts are stored one place up, so after the summing start[i] is the number
    // of runs in lower entries, the first slot for entry i. Entries 3, 1, 3 give slot 0 to entry 1
    // and slots 1 and 2 to entry 3, in their old order.
    std::array<std::size_t, kColourMapSize + 1> start{};
    for (const HeightColouring::Run& run : runs)
        ++start[run.Index + 1u];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    colouring.Runs.resize(runs.size());
    for (const HeightColouring::Run& run : runs)
        colouring.Runs[start[run.Index]++] = run;
    return colouring;
}

}  // namespace quorvane
