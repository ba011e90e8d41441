/*
 * Renders single-byte text into an 8-bit coverage bitmap with one scalable font face. A call takes
 * g_Lock and reaches the process's one Face, which finds its font file on first use and keeps
 * rendered glyphs by size and byte. Lay goes over those glyphs twice, first to measure the ink and
 * then to compose the bitmap, and Width reads its answer off such a layout. Face does no locking
 * of its own, so the lock must be held for as long as it, or a glyph reference taken from it, is
 * in use.
 */
#include "SansFace.h"

#include <dlfcn.h>
#include <unistd.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "DynamicCalls.h"

namespace vellumkit::sansface {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kDebianFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// The code points of Windows-1252's bytes 0x80..0x9F (0 for the five it leaves out).
constexpr std::array<uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool Exists(const char* file) { return ::access(file, R_OK) == 0; }

// Bytes outside 0x80..0x9F are their own code points, as Windows-1252 agrees with Latin-1 there:
// 0xE9 stays 0xE9, while 0x80 becomes 0x20AC.
uint32_t CodePoint(char c)
{
    // Where char is signed, 0x80 and above would be negative and miss the table without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// One glyph as FreeType rendered it: its bitmap's place from the pen on the baseline.
struct Glyph {
    // Top counts upwards from the baseline to the first row. Coverage holds Width x Rows bytes
    // without padding between rows.
    int32_t Left = 0, Top = 0, Width = 0, Rows = 0, Advance = 0;
    std::vector<uint8_t> Coverage;
};

struct FreeType {
    void* Library = nullptr;
    decltype(&FT_Init_FreeType) Init = nullptr;
    decltype(&FT_New_Face) NewFace = nullptr;
    decltype(&FT_Set_Pixel_Sizes) SetPixelSizes = nullptr;
    decltype(&FT_Load_Char) LoadChar = nullptr;
    decltype(&FT_Done_Face) DoneFace = nullptr;
    decltype(&FT_Done_FreeType) Done = nullptr;

    // All or nothing: Library stays non-null only when every function was bound, and LookUp relies
    // on that to tell whether the table can be used.
    bool Open()
    {
        Library = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            return false;
        if (Bind(Library, "FT_Init_FreeType", Init) && Bind(Library, "FT_New_Face", NewFace) &&
            Bind(Library, "FT_Set_Pixel_Sizes", SetPixelSizes) && Bind(Library, "FT_Load_Char", LoadChar) &&
            Bind(Library, "FT_Done_Face", DoneFace) && Bind(Library, "FT_Done_FreeType", Done))
            return true;
        dlclose(Library);
        Library = nullptr;
        return false;
    }
};

// The file fontconfig matches to the family, when the match is of that family; "" otherwise.
std::string FontconfigFile()
{
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {};
    decltype(&FcInitLoadConfigAndFonts) loadConfig = nullptr;
    decltype(&FcNameParse) nameParse = nullptr;
    decltype(&FcConfigSubstitute) substitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) getString = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    std::string file;
    if (Bind(library, "FcInitLoadConfigAndFonts", loadConfig) && Bind(library, "FcNameParse", nameParse) &&
        Bind(library, "FcConfigSubstitute", substitute) && Bind(library, "FcDefaultSubstitute", defaultSubstitute) &&
        Bind(library, "FcFontMatch", fontMatch) && Bind(library, "FcPatternGetString", getString) &&
        Bind(library, "FcPatternDestroy", patternDestroy) && Bind(library, "FcConfigDestroy", configDestroy)) {
        if (FcConfig* config = loadConfig()) {
            if (FcPattern* pattern = nameParse(reinterpret_cast<const FcChar8*>(kFamily))) {
                // Both substitutions have to be applied to the pattern before FcFontMatch, which
                // expects a completed one.
                substitute(config, pattern, FcMatchPattern);
                defaultSubstitute(pattern);
                FcResult result = FcResultNoMatch;
                if (FcPattern* match = fontMatch(config, pattern, &result)) {
                    FcChar8* family = nullptr;
                    FcChar8* path = nullptr;
                    // Fontconfig answers with the closest font it has, even of another family, so
                    // the name is compared before the path is accepted.
                    if (getString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                        std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0 &&
                        getString(match, FC_FILE, 0, &path) == FcResultMatch)
                        file = reinterpret_cast<const char*>(path);
                    // The path belongs to the match; it was copied into the string above, before
                    // this frees it.
                    patternDestroy(match);
                }
                patternDestroy(pattern);
            }
            configDestroy(config);
        }
    }
    dlclose(library);
    return file;
}

// After a lookup m_Library and m_Face are either both set or both null, so m_Face alone tells
// whether a face is there.
class Face {
public:
    bool Found()
    {
        LookUp();
        return m_Face != nullptr;
    }

    // The reference stays valid while other glyphs are added, since map nodes do not move, and
    // ends with Forget. A glyph that could not be loaded is kept too, empty and with no advance,
    // so it is not tried again.
    const Glyph& GlyphOf(int32_t size, char c)
    {
        const auto key = std::make_pair(size, c);
        auto at = m_Glyphs.find(key);
        if (at != m_Glyphs.end())
            return at->second;
        Glyph glyph;
        // Sized comes first because FreeType renders at the size last set on the face. The slot is
        // overwritten by the next load, hence the copy into Glyph.
        if (Sized(size) && m_FreeType.LoadChar(m_Face, CodePoint(c), FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = m_Face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            // Advances are in 1/64 pixel, rounded to the nearest here: 620 (9.69 pixels) gives 652
            // >> 6 = 10.
            glyph.Advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
            // A glyph without a bitmap, such as a space, keeps only its advance.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
                glyph.Left = slot->bitmap_left;
                glyph.Top = slot->bitmap_top;
                glyph.Width = static_cast<int32_t>(bitmap.width);
                glyph.Rows = static_cast<int32_t>(bitmap.rows);
                glyph.Coverage.resize(static_cast<std::size_t>(glyph.Width) * glyph.Rows);
                // Copied row by row because the bitmap's pitch can be larger than its width.
                for (int32_t r = 0; r < glyph.Rows; ++r)
                    std::memcpy(glyph.Coverage.data() + static_cast<std::size_t>(r) * glyph.Width,
                                bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch,
                                static_cast<std::size_t>(glyph.Width));
            }
        }
        return m_Glyphs.emplace(key, std::move(glyph)).first->second;
    }

    void Metrics(int32_t size, int32_t& ascent, int32_t& height)
    {
        ascent = height = 0;
        if (!Sized(size))
            return;
        const FT_Size_Metrics& metrics = m_Face->size->metrics;
        // Both distances round up to whole pixels so the box is not cut short. An ascender of 700
        // gives 763 >> 6 = 11, a descender of -180 gives 243 >> 6 = 3, and the height is 14.
        ascent = static_cast<int32_t>((metrics.ascender + 63) >> 6);
        height = ascent + static_cast<int32_t>((-metrics.descender + 63) >> 6);
    }

    // The face goes before the library that owns it. The loaded FreeType functions and the count
    // of opens are kept.
    void Forget()
    {
        if (m_Face)
            m_FreeType.DoneFace(m_Face);
        if (m_Library)
            m_FreeType.Done(m_Library);
        m_Face = nullptr;
        m_Library = nullptr;
        m_Size = 0;
        m_Glyphs.clear();
        m_LookedUp = false;
    }

    int32_t Opens() const { return m_Opens; }

private:
    void LookUp()
    {
        if (m_LookedUp)
            return;
        // Set before the attempt, so a failed lookup is not repeated until Forget.
        m_LookedUp = true;
        if (!m_FreeType.Library && !m_FreeType.Open())
            return;
        if (m_FreeType.Init(&m_Library) != 0) {
            m_Library = nullptr;
            return;
        }
        // When the variable is set there is no fallback: a named file that does not open leaves no
        // face.
        if (const char* named = std::getenv("VELLUMKIT_LABEL_FACE")) {
            if (*named)
                OpenFile(named);
        } else {
            // The known paths first: fontconfig reads its whole configuration before it matches,
            // which costs a renderer run more than its picture.
            for (const char* file : kDebianFiles)
                if (Exists(file) && OpenFile(file))
                    break;
            if (!m_Face) {
                const std::string matched = FontconfigFile();
                if (!matched.empty())
                    OpenFile(matched.c_str());
            }
        }
        if (!m_Face) {
            m_FreeType.Done(m_Library);
            m_Library = nullptr;
        }
    }

    bool OpenFile(const char* file)
    {
        // Counts attempts, including files that are then refused.
        ++m_Opens;
        FT_Face face = nullptr;
        if (m_FreeType.NewFace(m_Library, file, 0, &face) != 0)
            return false;
        // Bitmap-only fonts are refused, as labels ask for arbitrary pixel sizes.
        if (!FT_IS_SCALABLE(face)) {
            m_FreeType.DoneFace(face);
            return false;
        }
        m_Face = face;
        return true;
    }

    bool Sized(int32_t size)
    {
        if (!Found() || size < 1)
            return false;
        // m_Size is 0 until a size is set, which no accepted size equals, so a newly opened face
        // is always given its size.
        if (m_Size != size) {
            if (m_FreeType.SetPixelSizes(m_Face, 0, static_cast<FT_UInt>(size)) != 0)
                return false;
            m_Size = size;
        }
        return true;
    }

    FreeType m_FreeType;
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    int32_t m_Size = 0;
    int32_t m_Opens = 0;
    bool m_LookedUp = false;
    std::map<std::pair<int32_t, char>, Glyph> m_Glyphs;
};

// One face for the process; FreeType's objects are used by one thread at a time.
std::mutex g_Lock;
Face& TheFace()
{
    static Face face;
    return face;
}

}  // namespace

bool Found()
{
    const std::lock_guard<std::mutex> hold(g_Lock);
    return TheFace().Found();
}

// A Size below 1 still returns true when there is a face, with both results 0.
bool Metrics(int32_t Size, int32_t& Ascent, int32_t& Height)
{
    const std::lock_guard<std::mutex> hold(g_Lock);
    Face& face = TheFace();
    if (!face.Found())
        return false;
    face.Metrics(Size, Ascent, Height);
    return true;
}

// Out is left untouched when no face is found; otherwise it is replaced whole.
bool Lay(const std::string& Text, int32_t Size, Layout& Out)
{
    const std::lock_guard<std::mutex> hold(g_Lock);
    Face& face = TheFace();
    if (!face.Found())
        return false;
    Out = Layout{};
    face.Metrics(Size, Out.Ascent, Out.Height);
    // The ink's extent along the baseline, the pen starting at 0.
    int32_t pen = 0, first = 0, last = 0;
    bool inked = false;
    for (const char c : Text) {
        const Glyph& g = face.GlyphOf(Size, c);
        if (g.Width > 0 && g.Rows > 0) {
            // The first inked glyph sets the extent instead of being compared with 0. Ink at 2..7
            // followed by a glyph at pen 8 with Left -1 and Width 6 gives 2..13, a width of 11.
            first = inked ? std::min(first, pen + g.Left) : pen + g.Left;
            last = inked ? std::max(last, pen + g.Left + g.Width) : pen + g.Left + g.Width;
            inked = true;
        }
        pen += g.Advance;
    }
    if (!inked) {
        first = 0;
        last = pen;
    }
    Out.Width = last - first;
    Out.Coverage.assign(static_cast<std::size_t>(Out.Width) * Out.Height, 0);
    pen = 0;
    for (const char c : Text) {
        const Glyph& g = face.GlyphOf(Size, c);
        for (int32_t r = 0; r < g.Rows; ++r) {
            // With Ascent 11 and Top 9 the glyph's first row lands on row 2. Rows outside the box
            // are dropped; columns need no such check, since first and last enclose every inked
            // glyph.
            const int32_t y = Out.Ascent - g.Top + r;
            if (y < 0 || y >= Out.Height)
                continue;
            for (int32_t col = 0; col < g.Width; ++col) {
                const int32_t x = pen + g.Left + col - first;
                uint8_t& to = Out.Coverage[static_cast<std::size_t>(y) * Out.Width + x];
                // The larger coverage wins where neighbouring glyphs overlap, so a later glyph's
                // empty pixels do not erase earlier ink.
                to = std::max(to, g.Coverage[static_cast<std::size_t>(r) * g.Width + col]);
            }
        }
        pen += g.Advance;
    }
    return true;
}

// Lay takes g_Lock, which is not recursive, so this must not hold it.
bool Width(const std::string& Text, int32_t Size, int32_t& Width)
{
    Layout layout;
    if (!Lay(Text, Size, layout))
        return false;
    Width = layout.Width;
    return true;
}

int32_t Opens()
{
    const std::lock_guard<std::mutex> hold(g_Lock);
    return TheFace().Opens();
}

void Forget()
{
    const std::lock_guard<std::mutex> hold(g_Lock);
    TheFace().Forget();
}

}  // namespace vellumkit::sansface
