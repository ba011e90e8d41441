#pragma once
// HeightColours: the mesh of a plot coloured by height (ColourMap), worked out once per rebuild
// from the heights as sampled, so that moves and turns, which change the vertices but not the
// heights, never recolour it.
//
// - A segment (a grid edge) takes the entry of the mean of its ends' heights, a cell (five
//   vertices of a strip, the fifth closing it) the entry of the mean of its four corners.
// - The heights are placed in Low..High, the range of the heights of the points not failed:
//   the lowest takes entry 0, the highest 255; a flat surface takes the middle.
// - The strip runs along most grid edges twice; coloured, each edge is drawn once, where the
//   strip first runs along it. The segments are drawn colour by colour, the lowest entry first,
//   so that a pen is selected once per entry: a run is a stretch of consecutive segments of one
//   strip in one entry, and where lines of two entries cross on the picture the higher shows.

#include <bitset>
#include <cstdint>
#include <vector>

#include <vellumkit/Types.h>

#include "plot/ColourMap.h"

namespace quorvane {

class CLandScape;

struct HeightColouring {
    // Points First .. First + Count - 1 of strip Strips[Strip], drawn in map entry Index.
    struct Run {
        uint32_t Strip;
        uint32_t First;
        uint32_t Count;
        uint8_t Index;
    };
    std::vector<vellumkit::HANDLE> Strips;    // the mesh's strips: the landscape's pieces, in order
    std::vector<std::vector<uint8_t>> Cells;  // per strip, the entry of each of its cells
    std::vector<Run> Runs;                    // every grid edge of the strips once, by entry from the lowest
    std::bitset<kColourMapSize> CellEntries;  // the entries some cell takes
    bool AnyHeight = false;                   // whether Low and High hold the range of the heights
    double Low = 0, High = 0;
};

// The colouring of Strips, the strips the landscape's last CreateStrip added (its pieces, in
// order), from the landscape's heights and marks as they are now. Empty (no Strips) when the
// strips are not the landscape's pieces, vertex for vertex: StripSizes gives each strip's length.
HeightColouring ColourByHeight(const CLandScape& Landscape, const std::vector<vellumkit::HANDLE>& Strips,
                               const std::vector<std::size_t>& StripSizes);

}  // namespace quorvane
