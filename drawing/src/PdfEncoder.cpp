// The PDF encoder: cairo's PDF surface, opened with dlopen the first time a PDF is written, so
// that no other picture (and no program that writes none) loads cairo or what cairo loads
// (fontconfig, FreeType, pixman). Only cairo's headers are used at build time, for the types
// of the few calls bound here.
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "vellumkit/PictureEncoders.h"
#include "vellumkit/RaisedError.h"

#include "DynamicCalls.h"

namespace vellumkit {

namespace {

constexpr const char* kCairoFile = "libcairo.so.2";
constexpr const char* kFontFamily = "DejaVu Sans";

// The calls of cairo the encoder makes, bound once per process.
struct Cairo {
    void* Library = nullptr;
    decltype(&cairo_pdf_surface_create_for_stream) CreateForStream = nullptr;
    decltype(&cairo_pdf_surface_set_metadata) SetMetadata = nullptr;
    decltype(&cairo_surface_status) SurfaceStatus = nullptr;
    decltype(&cairo_surface_finish) Finish = nullptr;
    decltype(&cairo_surface_destroy) DestroySurface = nullptr;
    decltype(&cairo_create) Create = nullptr;
    decltype(&cairo_status) Status = nullptr;
    decltype(&cairo_destroy) Destroy = nullptr;
    decltype(&cairo_set_source_rgb) SetSourceRgb = nullptr;
    decltype(&cairo_set_line_width) SetLineWidth = nullptr;
    decltype(&cairo_rectangle) Rectangle = nullptr;
    decltype(&cairo_move_to) MoveTo = nullptr;
    decltype(&cairo_line_to) LineTo = nullptr;
    decltype(&cairo_close_path) ClosePath = nullptr;
    decltype(&cairo_fill) Fill = nullptr;
    decltype(&cairo_fill_preserve) FillPreserve = nullptr;
    decltype(&cairo_stroke) Stroke = nullptr;
    decltype(&cairo_new_path) NewPath = nullptr;
    decltype(&cairo_select_font_face) SelectFontFace = nullptr;
    decltype(&cairo_set_font_size) SetFontSize = nullptr;
    decltype(&cairo_show_text) ShowText = nullptr;

    bool Open()
    {
        Library = dlopen(kCairoFile, RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            return false;
        if (Bind(Library, "cairo_pdf_surface_create_for_stream", CreateForStream) &&
            Bind(Library, "cairo_pdf_surface_set_metadata", SetMetadata) &&
            Bind(Library, "cairo_surface_status", SurfaceStatus) && Bind(Library, "cairo_surface_finish", Finish) &&
            Bind(Library, "cairo_surface_destroy", DestroySurface) && Bind(Library, "cairo_create", Create) &&
            Bind(Library, "cairo_status", Status) && Bind(Library, "cairo_destroy", Destroy) &&
            Bind(Library, "cairo_set_source_rgb", SetSourceRgb) &&
            Bind(Library, "cairo_set_line_width", SetLineWidth) && Bind(Library, "cairo_rectangle", Rectangle) &&
            Bind(Library, "cairo_move_to", MoveTo) && Bind(Library, "cairo_line_to", LineTo) &&
            Bind(Library, "cairo_close_path", ClosePath) && Bind(Library, "cairo_fill", Fill) &&
            Bind(Library, "cairo_fill_preserve", FillPreserve) && Bind(Library, "cairo_stroke", Stroke) &&
            Bind(Library, "cairo_new_path", NewPath) && Bind(Library, "cairo_select_font_face", SelectFontFace) &&
            Bind(Library, "cairo_set_font_size", SetFontSize) && Bind(Library, "cairo_show_text", ShowText))
            return true;
        dlclose(Library);
        Library = nullptr;
        return false;
    }
};

// cairo, or nullptr when it cannot be opened; tried once per process.
const Cairo* OpenedCairo()
{
    static const Cairo* const cairo = [] {
        static Cairo bound;
        return bound.Open() ? &bound : nullptr;
    }();
    return cairo;
}

// The code points of Windows-1252's bytes 0x80..0x9F (0 for the five it leaves out).
constexpr std::array<uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A label's Windows-1252 text as the UTF-8 cairo takes; a byte the code page leaves out is "?".
std::string Utf8Of(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        uint32_t code = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
        if (code == 0 && byte != 0)
            code = '?';
        if (code == 0)
            continue;  // a NUL would end cairo's text
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto& bytes = *static_cast<std::vector<uint8_t>*>(closure);
    try {
        bytes.insert(bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

void SetColour(const Cairo& api, cairo_t* cr, uint32_t colour)
{
    api.SetSourceRgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// The picture drawn on cr, in the order and geometry of the SVG document.
void Draw(const Cairo& api, cairo_t* cr, const LinePicture& picture)
{
    SetColour(api, cr, picture.BackColour);
    api.Rectangle(cr, 0, 0, picture.Width, picture.Height);
    api.Fill(cr);

    api.SetLineWidth(cr, 1.0);
    for (const LineRun& run : picture.Runs) {
        if (run.Points.empty())
            continue;
        api.NewPath(cr);
        api.MoveTo(cr, run.Points[0].x + 0.5, run.Points[0].y + 0.5);
        for (std::size_t i = 1; i < run.Points.size(); ++i)
            api.LineTo(cr, run.Points[i].x + 0.5, run.Points[i].y + 0.5);
        if (run.Filled) {
            api.ClosePath(cr);
            SetColour(api, cr, run.Fill.value_or(picture.BackColour));
            api.FillPreserve(cr);
        }
        SetColour(api, cr, run.Stroke.value_or(picture.LineColour));
        api.Stroke(cr);
    }

    for (const LineRect& rect : picture.Rects) {
        if (rect.Width <= 0 || rect.Height <= 0)
            continue;
        SetColour(api, cr, rect.Colour);
        api.Rectangle(cr, rect.Left, rect.Top, rect.Width, rect.Height);
        api.Fill(cr);
    }

    for (const LabelBox& label : picture.Labels) {
        SetColour(api, cr, picture.BackColour);
        api.Rectangle(cr, label.Left - 1, label.Top - 1, label.Width + 2, label.Height + 2);
        api.Fill(cr);
        // The pixel face has no outlines: its labels are set in DejaVu Sans at the box's height + 2.
        const bool pixelFace = label.Family.empty();
        api.SelectFontFace(cr, pixelFace ? kFontFamily : std::string(label.Family).c_str(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
        api.SetFontSize(cr, pixelFace ? label.Height + 2 : label.PixelSize);
        api.MoveTo(cr, label.Left, pixelFace ? label.Top + label.Height : label.Top + label.Ascent);
        SetColour(api, cr, picture.LineColour);
        api.ShowText(cr, Utf8Of(label.Text).c_str());
        api.NewPath(cr);
    }
}

}  // namespace

std::vector<uint8_t> PdfFileBytes(const LinePicture& Picture)
{
    if (Picture.Width <= 0 || Picture.Height <= 0)
        return {};
    const Cairo* api = OpenedCairo();
    if (!api)
        throw RaisedError(ERR_LIBRARY, "PdfFileBytes",
                          std::string("cannot write PDF: the cairo library (") + kCairoFile + ") could not be opened");
    std::vector<uint8_t> bytes;
    cairo_surface_t* surface = api->CreateForStream(AppendBytes, &bytes, Picture.Width, Picture.Height);
    // A fixed date: the same picture gives the same file.
    api->SetMetadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
    cairo_t* cr = api->Create(surface);
    Draw(*api, cr, Picture);
    const bool drawn = api->Status(cr) == CAIRO_STATUS_SUCCESS;
    api->Destroy(cr);
    api->Finish(surface);
    const bool written = drawn && api->SurfaceStatus(surface) == CAIRO_STATUS_SUCCESS;
    api->DestroySurface(surface);
    if (!written)
        return {};
    return bytes;
}

}  // namespace vellumkit
