// The TrueType face LF_Sans labels are drawn in: DejaVu Sans, read by FreeType. FreeType and
// fontconfig are opened with dlopen the first time a label needs the face, so a program that
// draws no label in it loads neither.
//
// The face's file is looked for once per process: the file named by the environment variable
// VELLUMKIT_LABEL_FACE when it is set (empty: no face), else the first of a few Debian paths
// that FreeType opens, else the file fontconfig matches to "DejaVu Sans" when the match is of
// that family. The paths come first because fontconfig reads its whole configuration before
// it matches (some milliseconds, more than a small picture takes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellumkit::sansface {

// A text laid out in the face at one pixel size: its ink's box and 8-bit coverage, row by row
// from the top. Ascent is the distance from the top of the box to the baseline.
struct Layout {
    int32_t Width = 0, Height = 0, Ascent = 0;
    std::vector<uint8_t> Coverage;  // Width x Height
};

// Whether the face was found (looks it up on the first call).
bool Found();
// The face's ascent and height at Size pixels; false when no face was found.
bool Metrics(int32_t Size, int32_t& Ascent, int32_t& Height);
// The ink's width of Text at Size pixels (the pen's advance for a text without ink); false when
// no face was found.
bool Width(const std::string& Text, int32_t Size, int32_t& Width);
// Text laid out at Size pixels; false when no face was found.
bool Lay(const std::string& Text, int32_t Size, Layout& Out);

// How many times this process opened a face file with FreeType.
int32_t Opens();
// Forgets the face and its lookup, so the next call looks again (for tests).
void Forget();

}  // namespace vellumkit::sansface
