#pragma once
// ColourMap: the colours of heights. The map is viridis, perceptually uniform and readable in
// grey and by most colour-blind readers: 256 entries from dark purple (#440154, the lowest)
// through teal (#21918C, entry 128, the middle) to yellow (#FDE725, the highest).
//
// - A height t in 0..1 takes entry floor(t * 256), the top one for t = 1 (as matplotlib maps a
//   value onto a 256-entry table); below 0 is 0, above 1 is 255, NaN the middle.
// - A height of a plot is placed in the range of its drawn heights: the lowest takes entry 0,
//   the highest entry 255, every height of a flat surface the middle.
// - The edges of a coloured cell are drawn in the shade of its fill: each channel times 0.6,
//   rounded, so the grid still shows on the surface.

#include <cstdint>

namespace quorvane {

inline constexpr int32_t kColourMapSize = 256;
inline constexpr int32_t kColourMapMiddle = 128;  // the entry of t = 0.5, and of a flat surface

// The entry of a height t in 0..1.
int32_t ColourMapIndex(double t);
// The entry of Height within Low..High (Low <= High), which need not be finite: a height past
// an end takes that end's entry, NaN or a range that is flat or cannot be divided the middle.
int32_t ColourMapIndex(double Height, double Low, double High);

// Entry Index (clamped to 0..255) as 0x00BBGGRR.
uint32_t ColourMapColour(int32_t Index);
// The colour of a height t in 0..1: ColourMapColour(ColourMapIndex(t)).
uint32_t HeightColour(double t);

// The shade a coloured cell's edges are drawn in: each channel of Colour (0x00BBGGRR) times 0.6,
// rounded to the nearest (a fifth never makes a tie).
uint32_t EdgeShade(uint32_t Colour);

}  // namespace quorvane
