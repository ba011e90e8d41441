// The joint between libvellumkit and its toolkit library (libvellumkit-toolkit), which it
// opens with dlopen: plain C structs of what the toolkit needs, the table of its functions,
// and the version both are built for.
//
// - Everything that crosses is standard-layout and trivially copyable, of fixed-width fields,
//   with no library type, reference or virtual; each side converts to and from its own
//   objects (the layer's on one side, Qt's on the other).
// - The version is a hash of the layout of all of it, worked out by the compiler from the
//   descriptions below: a struct's size and alignment, each field's name, offset, size and
//   kind, the table's entries and the shape of their signatures. Changing a struct or the
//   table changes the version; nothing is numbered by hand. A description that leaves out a
//   field or lists one out of order does not compile, nor does a struct with padding.
// - The table's first field is always its version, read before anything else in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "vellumkit/Types.h"

extern "C" {

// Length bytes of Windows-1252 from Bytes, not 0-terminated.
struct VellumkitText {
    const char* Bytes;
    int64_t Length;
};

// Pixels 0xFFRRGGBB to draw on: Height rows of Width, Stride pixels from one row to the next.
struct VellumkitTarget {
    uint32_t* Bits;
    int64_t Stride;
    int32_t Width;
    int32_t Height;
};

// Pixels to read, laid out as a target's; null Bits for no image.
struct VellumkitImage {
    const uint32_t* Bits;
    int64_t Stride;
    int32_t Width;
    int32_t Height;
};

// A pen: a PenStyles value, its width in pixels (at least 1) and its colour 0x00BBGGRR. A
// context without a pen passes a PS_NULL pen of width 1.
struct VellumkitPen {
    int32_t Style;
    int32_t Width;
    uint32_t Colour;
};

// A brush: a BrushStyles value, its colour 0x00BBGGRR, its HatchStyle value and, for
// BS_PATTERN, the pattern's pixels. A context without a brush passes a BS_HOLLOW one.
struct VellumkitBrush {
    VellumkitImage Pattern;
    int32_t Style;
    uint32_t Colour;
    int32_t Hatch;
    uint32_t Unused;  // 0; the struct has no padding
};

// A font as CreateFontA describes it; Selected is 0 when the context has none (the toolkit's
// default font then).
struct VellumkitFont {
    VellumkitText Face;
    int32_t Height;
    int32_t Width;
    int32_t Escapement;  // tenths of a degree
    int32_t Orientation;
    int32_t Weight;
    uint32_t CharSet;
    uint32_t Quality;
    uint8_t Italic;
    uint8_t Underline;
    uint8_t StrikeOut;
    uint8_t Selected;
};

// What a drawing call takes of a device context: its selected objects, its text and
// background colours (0x00BBGGRR) and its background mode (OPAQUE or TRANSPARENT).
struct VellumkitContext {
    VellumkitBrush Brush;
    VellumkitFont Font;
    VellumkitPen Pen;
    uint32_t TextColour;
    uint32_t BkColour;
    int32_t BkMode;
};

// Where the toolkit puts a picture it reads: Allocate(Owner, Width, Height) gives room for
// Width x Height pixels, row after row with no gap, or null when there is none.
struct VellumkitPictureSink {
    void* Owner;
    uint32_t* (*Allocate)(void* Owner, int32_t Width, int32_t Height);
};

// What the toolkit tells of a picture it read: Read is 1 when its pixels were put in the
// sink; its resolution in dots per metre (0: the file stores none); on failure, NotFound is
// 1 when the file could not be reached.
struct VellumkitPicture {
    int32_t DotsPerMetreX;
    int32_t DotsPerMetreY;
    int32_t Read;
    int32_t NotFound;
};

// The toolkit's functions. Points are pixel coordinates; the drawing is aliased and goes
// through pixel centres.
struct VellumkitToolkit {
    // kJointVersion of the toolkit's build. Always the first field.
    uint64_t Version;
    // The polyline through the points with the context's pen (wide or styled).
    void (*StrokePolyline)(const VellumkitTarget* Target, const VellumkitContext* Context,
                           const vellumkit::POINTAPI* Points, int32_t Count);
    // The polygon's even-odd interior with the context's brush (neither solid nor hollow).
    void (*FillPolygon)(const VellumkitTarget* Target, const VellumkitContext* Context,
                        const vellumkit::POINTAPI* Points, int32_t Count);
    // Left..Left+Width x Top..Top+Height with Brush (neither solid nor hollow), in the
    // context's background mode and colour.
    void (*FillBox)(const VellumkitTarget* Target, const VellumkitContext* Context, const VellumkitBrush* Brush,
                    double Left, double Top, double Width, double Height);
    // A joint::Shape in the box, outlined with the context's pen and filled with its brush.
    // RoundRect: A and B are the corner radii; Arc, Chord, Pie: the start and the span in
    // sixteenths of a degree.
    void (*DrawShape)(const VellumkitTarget* Target, const VellumkitContext* Context, int32_t Shape, double Left,
                      double Top, double Width, double Height, double A, double B);
    // Part scaled into Left..Left+Width x Top..Top+Height, nearest pixel.
    void (*DrawScaled)(const VellumkitTarget* Target, const VellumkitImage* Part, double Left, double Top, double Width,
                       double Height);
    // Text at (x, y) in the context's font and colours; 0 when no GUI application could be
    // had for it, 1 when drawn.
    int32_t (*DrawText)(const VellumkitTarget* Target, const VellumkitContext* Context, int32_t x, int32_t y,
                        const VellumkitText* Text);
    // Reads the picture file at Path (the file system's encoding), or the library's resource
    // Name, into Sink.
    void (*ReadFile)(const VellumkitText* Path, const VellumkitPictureSink* Sink, VellumkitPicture* Result);
    void (*ReadResource)(const VellumkitText* Name, const VellumkitPictureSink* Sink, VellumkitPicture* Result);
    // The resolution the toolkit gives a picture that stores none; XAxis 1 or 0.
    int32_t (*DefaultDotsPerMetre)(int32_t XAxis);
    // The primary screen's logical dots per inch while a GUI application runs; 0 without one.
    double (*ScreenDotsPerInch)(int32_t XAxis);
};

// The one symbol the toolkit library exports.
const VellumkitToolkit* vellumkit_toolkit(void);

}  // extern "C"

namespace vellumkit::joint {

// What DrawShape draws.
enum class Shape : int32_t { Ellipse, RoundRect, Arc, Chord, Pie };

// Coordinates handed to the toolkit stay within this range; beyond it its raster engine's
// own arithmetic is not to be trusted.
inline constexpr double kPainterLimit = double(1 << 24);
inline double Limit(double v) { return v < -kPainterLimit ? -kPainterLimit : v > kPainterLimit ? kPainterLimit : v; }

// --- Layout hash -----------------------------------------------------------------------

// 64-bit FNV-1a over the bytes of what is added, numbers as 8 bytes from the lowest.
struct Fnv {
    uint64_t value = 14695981039346656037ull;

    constexpr Fnv& Byte(uint8_t b)
    {
        value = (value ^ b) * 1099511628211ull;
        return *this;
    }
    constexpr Fnv& Add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            Byte(uint8_t(v >> (8 * i)));
        return *this;
    }
    // The characters and a closing 0, so that "ab", "c" and "a", "bc" differ.
    constexpr Fnv& Add(const char* text)
    {
        while (*text)
            Byte(uint8_t(*text++));
        return Byte(0);
    }
};

// One field of a struct: its name, offset, size, alignment and the hash of its type
// (VELLUMKIT_JOINT_FIELD fills it in).
struct FieldShape {
    const char* Name;
    size_t Offset;
    size_t Size;
    size_t Align;
    uint64_t Type;
};

// True when Fields are all of T's fields in order and T has no padding: each field starts
// where the one before ends, and T ends where the last one ends. A field left out, or two
// out of order, leave a gap. (Without padding no byte that crosses is left undefined.)
template <class T, size_t N>
constexpr bool DescribesAll(const FieldShape (&Fields)[N])
{
    size_t end = 0;
    for (const FieldShape& field : Fields) {
        if (field.Offset != end)
            return false;
        end += field.Size;
    }
    return sizeof(T) == end;
}

// The hash of T's layout from the description of its fields.
template <class T, size_t N>
constexpr uint64_t LayoutHash(const FieldShape (&Fields)[N])
{
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>,
                  "what crosses the joint is a plain C struct");
    Fnv hash;
    hash.Add("struct").Add(sizeof(T)).Add(alignof(T)).Add(N);
    for (const FieldShape& field : Fields)
        hash.Add(field.Name).Add(field.Offset).Add(field.Size).Add(field.Align).Add(field.Type);
    return hash.value;
}

// The description of a struct that crosses the joint: a member
// `static constexpr FieldShape Fields[]` of its fields in order.
template <class T>
struct Layout;

template <class T>
constexpr uint64_t ShapeOf();

template <class T>
struct FunctionShape;
template <class R, class... A>
struct FunctionShape<R(A...)> {
    static constexpr uint64_t Hash()
    {
        Fnv hash;
        hash.Add("function").Add(ShapeOf<R>()).Add(sizeof...(A));
        (hash.Add(ShapeOf<A>()), ...);
        return hash.value;
    }
};

// The hash of a type: kind, size and signedness of a number; constness and target of a
// pointer; return and parameter types of a function; the layout of a struct.
template <class T>
constexpr uint64_t ShapeOf()
{
    if constexpr (std::is_void_v<T>) {
        return Fnv().Add("void").value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Fnv().Add("bool").value;
    } else if constexpr (std::is_integral_v<T>) {
        return Fnv().Add(std::is_signed_v<T> ? "signed" : "unsigned").Add(sizeof(T)).value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return Fnv().Add("float").Add(sizeof(T)).value;
    } else if constexpr (std::is_enum_v<T>) {
        return Fnv().Add("enum").Add(ShapeOf<std::underlying_type_t<T>>()).value;
    } else if constexpr (std::is_pointer_v<T>) {
        using Target = std::remove_pointer_t<T>;
        return Fnv()
            .Add("pointer")
            .Add(std::is_const_v<Target> ? "const" : "")
            .Add(ShapeOf<std::remove_cv_t<Target>>())
            .value;
    } else if constexpr (std::is_array_v<T>) {
        return Fnv().Add("array").Add(std::extent_v<T>).Add(ShapeOf<std::remove_extent_t<T>>()).value;
    } else if constexpr (std::is_function_v<T>) {
        return FunctionShape<T>::Hash();
    } else {
        static_assert(std::is_class_v<T>, "only numbers, pointers, functions and structs cross the joint");
        static_assert(DescribesAll<T>(Layout<T>::Fields),
                      "a struct's description lists all its fields in order, and the struct has no padding");
        return LayoutHash<T>(Layout<T>::Fields);
    }
}

}  // namespace vellumkit::joint

// The description of field Member of struct Type, for a Layout's Fields.
#define VELLUMKIT_JOINT_FIELD(Type, Member)                                                                            \
    ::vellumkit::joint::FieldShape                                                                                     \
    {                                                                                                                  \
#Member, offsetof(Type, Member), sizeof(Type::Member), alignof(decltype(Type::Member)),                        \
            ::vellumkit::joint::ShapeOf < decltype(Type::Member)>()                                                    \
    }

namespace vellumkit::joint {

// --- The descriptions, each after what it uses -------------------------------------------

template <>
struct Layout<vellumkit::POINTAPI> {
    static constexpr FieldShape Fields[] = {VELLUMKIT_JOINT_FIELD(vellumkit::POINTAPI, x),
                                            VELLUMKIT_JOINT_FIELD(vellumkit::POINTAPI, y)};
};
template <>
struct Layout<VellumkitText> {
    static constexpr FieldShape Fields[] = {VELLUMKIT_JOINT_FIELD(VellumkitText, Bytes),
                                            VELLUMKIT_JOINT_FIELD(VellumkitText, Length)};
};
template <>
struct Layout<VellumkitTarget> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitTarget, Bits), VELLUMKIT_JOINT_FIELD(VellumkitTarget, Stride),
        VELLUMKIT_JOINT_FIELD(VellumkitTarget, Width), VELLUMKIT_JOINT_FIELD(VellumkitTarget, Height)};
};
template <>
struct Layout<VellumkitImage> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitImage, Bits), VELLUMKIT_JOINT_FIELD(VellumkitImage, Stride),
        VELLUMKIT_JOINT_FIELD(VellumkitImage, Width), VELLUMKIT_JOINT_FIELD(VellumkitImage, Height)};
};
template <>
struct Layout<VellumkitPen> {
    static constexpr FieldShape Fields[] = {VELLUMKIT_JOINT_FIELD(VellumkitPen, Style),
                                            VELLUMKIT_JOINT_FIELD(VellumkitPen, Width),
                                            VELLUMKIT_JOINT_FIELD(VellumkitPen, Colour)};
};
template <>
struct Layout<VellumkitBrush> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitBrush, Pattern), VELLUMKIT_JOINT_FIELD(VellumkitBrush, Style),
        VELLUMKIT_JOINT_FIELD(VellumkitBrush, Colour), VELLUMKIT_JOINT_FIELD(VellumkitBrush, Hatch),
        VELLUMKIT_JOINT_FIELD(VellumkitBrush, Unused)};
};
template <>
struct Layout<VellumkitFont> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitFont, Face),        VELLUMKIT_JOINT_FIELD(VellumkitFont, Height),
        VELLUMKIT_JOINT_FIELD(VellumkitFont, Width),       VELLUMKIT_JOINT_FIELD(VellumkitFont, Escapement),
        VELLUMKIT_JOINT_FIELD(VellumkitFont, Orientation), VELLUMKIT_JOINT_FIELD(VellumkitFont, Weight),
        VELLUMKIT_JOINT_FIELD(VellumkitFont, CharSet),     VELLUMKIT_JOINT_FIELD(VellumkitFont, Quality),
        VELLUMKIT_JOINT_FIELD(VellumkitFont, Italic),      VELLUMKIT_JOINT_FIELD(VellumkitFont, Underline),
        VELLUMKIT_JOINT_FIELD(VellumkitFont, StrikeOut),   VELLUMKIT_JOINT_FIELD(VellumkitFont, Selected)};
};
template <>
struct Layout<VellumkitContext> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitContext, Brush),    VELLUMKIT_JOINT_FIELD(VellumkitContext, Font),
        VELLUMKIT_JOINT_FIELD(VellumkitContext, Pen),      VELLUMKIT_JOINT_FIELD(VellumkitContext, TextColour),
        VELLUMKIT_JOINT_FIELD(VellumkitContext, BkColour), VELLUMKIT_JOINT_FIELD(VellumkitContext, BkMode)};
};
template <>
struct Layout<VellumkitPictureSink> {
    static constexpr FieldShape Fields[] = {VELLUMKIT_JOINT_FIELD(VellumkitPictureSink, Owner),
                                            VELLUMKIT_JOINT_FIELD(VellumkitPictureSink, Allocate)};
};
template <>
struct Layout<VellumkitPicture> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitPicture, DotsPerMetreX), VELLUMKIT_JOINT_FIELD(VellumkitPicture, DotsPerMetreY),
        VELLUMKIT_JOINT_FIELD(VellumkitPicture, Read), VELLUMKIT_JOINT_FIELD(VellumkitPicture, NotFound)};
};
template <>
struct Layout<VellumkitToolkit> {
    static constexpr FieldShape Fields[] = {
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, Version),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, StrokePolyline),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, FillPolygon),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, FillBox),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, DrawShape),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, DrawScaled),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, DrawText),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, ReadFile),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, ReadResource),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, DefaultDotsPerMetre),
        VELLUMKIT_JOINT_FIELD(VellumkitToolkit, ScreenDotsPerInch),
    };
};

// The table's functions: every field after the version.
inline constexpr size_t kEntryCount = std::size(Layout<VellumkitToolkit>::Fields) - 1;

// The version of the joint: the table's layout (and through it every struct it passes),
// its number of entries and the numbers of the shapes.
inline constexpr uint64_t kJointVersion = Fnv()
                                              .Add(ShapeOf<VellumkitToolkit>())
                                              .Add(kEntryCount)
                                              .Add(uint64_t(Shape::Ellipse))
                                              .Add(uint64_t(Shape::RoundRect))
                                              .Add(uint64_t(Shape::Arc))
                                              .Add(uint64_t(Shape::Chord))
                                              .Add(uint64_t(Shape::Pie))
                                              .value;

}  // namespace vellumkit::joint
