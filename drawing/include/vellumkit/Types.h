// Vellumkit's shared vocabulary: geometry records, handle types, colour and the
// enumerations that mirror the platform's drawing constants.
#pragma once

#include <cstdint>

namespace vellumkit {

// --- Records -----------------------------------------------------------------
// The field order is the storage order; sequences of these records cross the
// library boundary as contiguous arrays, so the layout is fixed (no padding).

// A vertex in world units.
struct POINT3D {
    double x;
    double y;
    double z;
    friend bool operator==(const POINT3D&, const POINT3D&) = default;
};

// A point in pixels of a drawing surface: x to the right, y downward, origin at
// the top left corner.
struct POINTAPI {
    int32_t x;
    int32_t y;
    friend bool operator==(const POINTAPI&, const POINTAPI&) = default;
};

// A pixel rectangle, or the world view port of a 3D space. Never normalised:
// Top may be greater than Bottom and Left greater than Right.
struct RECT {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// The platform's brush description: a BrushStyles value, a colour and a
// HatchStyle value (for BS_PATTERN the handle of the pattern bitmap).
struct LOGBRUSH {
    int32_t lbStyle;
    uint32_t lbColor;
    int32_t lbHatch;
    friend bool operator==(const LOGBRUSH&, const LOGBRUSH&) = default;
};

static_assert(sizeof(POINT3D) == 24, "POINT3D crosses the boundary as 24 bytes");
static_assert(sizeof(POINTAPI) == 8, "POINTAPI crosses the boundary as 8 bytes");
static_assert(sizeof(RECT) == 16, "RECT crosses the boundary as 16 bytes");
static_assert(sizeof(LOGBRUSH) == 12, "LOGBRUSH crosses the boundary as 12 bytes");

// --- Handles -----------------------------------------------------------------
using hWnd = int32_t;  // a platform window
using hDC = int32_t;   // a platform drawing context
// A slot number in one of the library's tables (a pen, brush or font of one
// surface, a strip of one space). Note: slot 0 is a real slot and equals
// NULL_HANDLE.
using HANDLE = int32_t;

// --- Colour ------------------------------------------------------------------
// 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23, top byte 0.
using OLE_COLOR = uint32_t;

// Raster operation: copy the source over the destination.
inline constexpr uint32_t SRCCOPY = 13369376;  // 0x00CC0020

// --- Enumerations (values are the platform's) --------------------------------
enum PenStyles : int32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

enum BrushStyles : int32_t {
    BS_SOLID = 0,
    BS_HOLLOW = 1,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6,
    BS_PATTERN8X8 = 7,
    BS_DIBPATTERN8X8 = 8,
};

enum HatchStyle : int32_t {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

enum FontWeight : int32_t {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_EXTRALIGHT = 200,
    FW_ULTRALIGHT = 200,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_REGULAR = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_DEMIBOLD = 600,
    FW_BOLD = 700,
    FW_EXTRABOLD = 800,
    FW_ULTRABOLD = 800,
    FW_HEAVY = 900,
    FW_BLACK = 900,
};

enum GradientDirection : int32_t {
    GD_HORIZONTALLY = 0,
    GD_VERICALLY = 1,
};

// Published for callers only; no operation takes the next four.
enum CharSet : int32_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    OEM_CHARSET = 255,
};

enum OutputPrecision : int32_t {
    OUT_DEFAULT_PRECIS = 0,
    OUT_STRING_PRECIS = 1,
    OUT_CHARACTER_PRECIS = 2,
    OUT_STROKE_PRECIS = 3,
    OUT_TT_PRECIS = 4,
    OUT_DEVICE_PRECIS = 5,
    OUT_RASTER_PRECIS = 6,
    OUT_TT_ONLY_PRECIS = 7,
    OUT_OUTLINE_PRECIS = 8,
    OUT_SCREEN_OUTLINE_PRECIS = 9,
    OUT_PS_ONLY_PRECIS = 10,
};

enum ClipPrecision : int32_t {
    CLIP_DEFAULT_PRECIS = 0,
    CLIP_CHARACTER_PRECIS = 1,
    CLIP_STROKE_PRECIS = 2,
    CLIP_MASK = 15,
    CLIP_LH_ANGLES = 16,
    CLIP_TT_ALWAYS = 32,
    CLIP_EMBEDDED = 128,
};

enum FontQuality : int32_t {
    DEFAULT_QUALITY = 0,
    DRAFT_QUALITY = 1,
    PROOF_QUALITY = 2,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
};

enum BOOL : int32_t {
    False = 0,
    True = 1,
};

}  // namespace vellumkit
