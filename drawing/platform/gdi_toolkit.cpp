// Opening the toolkit's library, libvellumkit-toolkit, from the folder this library was
// loaded from (the build tree's drawing folder, or the library folder it is installed in),
// and putting the layer's objects into the structs of its table.
#include "gdi_toolkit.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#ifndef VELLUMKIT_TOOLKIT_FILE
#error "VELLUMKIT_TOOLKIT_FILE names the toolkit library's file"
#endif

namespace vellumkit::gdi::detail {

namespace {

// --- The layer's objects as the joint's structs ------------------------------------------

VellumkitTarget TargetOf(const PixelTarget& target)
{
    return VellumkitTarget{target.Bits, int64_t(target.Stride), target.Width, target.Height};
}

VellumkitImage ImageOf(const Image& image)
{
    return VellumkitImage{image.ConstBits(), image.Width(), image.Width(), image.Height()};
}

VellumkitText TextOf(const char* text, size_t count) { return VellumkitText{text, int64_t(count)}; }

VellumkitPen PenOf(const PenObject* pen)
{
    if (!pen)
        return VellumkitPen{PS_NULL, 1, 0};
    return VellumkitPen{pen->style, pen->width, pen->colour};
}

VellumkitBrush BrushOf(const BrushObject* brush)
{
    if (!brush)
        return VellumkitBrush{VellumkitImage{}, BS_HOLLOW, 0, 0, 0};
    // Only a pattern brush's pixels are read (and so settled).
    const VellumkitImage pattern = brush->style == BS_PATTERN ? ImageOf(brush->pattern) : VellumkitImage{};
    return VellumkitBrush{pattern, brush->style, brush->colour, brush->hatch, 0};
}

VellumkitFont FontOf(const FontObject* font)
{
    if (!font)
        return VellumkitFont{};
    return VellumkitFont{TextOf(font->face.data(), font->face.size()),
                         font->height,
                         font->width,
                         font->escapement,
                         font->orientation,
                         font->weight,
                         font->charSet,
                         font->quality,
                         uint8_t(font->italic),
                         uint8_t(font->underline),
                         uint8_t(font->strikeOut),
                         1};
}

VellumkitContext ContextOf(const ContextObject& dc)
{
    return VellumkitContext{BrushOf(dc.brush), FontOf(dc.font), PenOf(dc.pen), dc.textColour, dc.bkColour, dc.bkMode};
}

// The sink's room for a picture: a new image of the layer's, in the ToolkitPicture that
// Owner points to.
uint32_t* AllocatePicture(void* owner, int32_t width, int32_t height)
{
    Image& pixels = static_cast<ToolkitPicture*>(owner)->Pixels;
    pixels = Image(width, height, 0);
    return pixels.IsNull() ? nullptr : pixels.Bits();
}

using Reader = void (*)(const VellumkitText*, const VellumkitPictureSink*, VellumkitPicture*);

ToolkitPicture Read(Reader read, const std::string& name)
{
    ToolkitPicture picture;
    const VellumkitText text = TextOf(name.data(), name.size());
    const VellumkitPictureSink sink{&picture, &AllocatePicture};
    VellumkitPicture result{};
    read(&text, &sink, &result);
    if (result.Read == 0) {
        picture.Pixels = Image();
        picture.NotFound = result.NotFound != 0;
        return picture;
    }
    picture.DotsPerMetreX = result.DotsPerMetreX;
    picture.DotsPerMetreY = result.DotsPerMetreY;
    return picture;
}

// --- Opening -------------------------------------------------------------------------------

// The folder of the file this function's code was loaded from, with its final '/'; empty
// when the loader cannot tell.
std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The table of the toolkit library at Path; nullptr, with the reason on standard error,
// when it cannot be opened, has no table or has one of another version.
const VellumkitToolkit* OpenTable(const std::string& path)
{
    // Never closed: its code is in use until the process ends.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vellumkit: %s\n", dlerror());
        return nullptr;
    }
    using Entry = const VellumkitToolkit* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "vellumkit_toolkit"));
    const VellumkitToolkit* table = entry ? entry() : nullptr;
    if (!table) {
        std::fprintf(stderr, "vellumkit: %s is not the toolkit of this library\n", path.c_str());
        return nullptr;
    }
    // The version is the one field a table of any version has where this one has it.
    if (table->Version != joint::kJointVersion) {
        std::fprintf(stderr,
                     "vellumkit: %s was built for another version of the library and is not used; "
                     "text, wide and styled lines, patterned fills, round shapes, scaled copies and "
                     "pictures are not drawn\n",
                     path.c_str());
        return nullptr;
    }
    return table;
}

std::string UsualPath()
{
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "vellumkit: cannot tell where the library lies, so %s cannot be found\n",
                     VELLUMKIT_TOOLKIT_FILE);
        return {};
    }
    return folder + VELLUMKIT_TOOLKIT_FILE;
}

// The toolkit OpenToolkit gives once g_opened is set; each opening's Toolkit stays valid
// until the process ends.
std::atomic<const Toolkit*> g_toolkit{nullptr};
std::atomic<bool> g_opened{false};
std::mutex g_opening;

// A Toolkit for the table, one per table.
const Toolkit* Keep(const VellumkitToolkit* table)
{
    if (!table)
        return nullptr;
    // Never destroyed, as the libraries they call into are never closed.
    static auto* const kept = new std::deque<Toolkit>;
    for (const Toolkit& toolkit : *kept)
        if (toolkit.Calls(*table))
            return &toolkit;
    return &kept->emplace_back(*table);
}

// The toolkit of the library at Path; nullptr for an empty path.
const Toolkit* OpenAt(const std::string& path) { return path.empty() ? nullptr : Keep(OpenTable(path)); }

}  // namespace

// --- The calls -----------------------------------------------------------------------------

void Toolkit::StrokePolyline(const PixelTarget& target, const ContextObject& dc, const POINTAPI* points,
                             int32_t count) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitContext context = ContextOf(dc);
    m_Table->StrokePolyline(&to, &context, points, count);
}

void Toolkit::FillPolygon(const PixelTarget& target, const ContextObject& dc, const POINTAPI* points,
                          int32_t count) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitContext context = ContextOf(dc);
    m_Table->FillPolygon(&to, &context, points, count);
}

void Toolkit::FillBox(const PixelTarget& target, const ContextObject& dc, const BrushObject& brush, double left,
                      double top, double width, double height) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitContext context = ContextOf(dc);
    const VellumkitBrush fill = BrushOf(&brush);
    m_Table->FillBox(&to, &context, &fill, left, top, width, height);
}

void Toolkit::DrawShape(const PixelTarget& target, const ContextObject& dc, ToolkitShape shape, double left, double top,
                        double width, double height, double a, double b) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitContext context = ContextOf(dc);
    m_Table->DrawShape(&to, &context, int32_t(shape), left, top, width, height, a, b);
}

void Toolkit::DrawScaled(const PixelTarget& target, const Image& part, double left, double top, double width,
                         double height) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitImage from = ImageOf(part);
    m_Table->DrawScaled(&to, &from, left, top, width, height);
}

bool Toolkit::DrawText(const PixelTarget& target, const ContextObject& dc, int32_t x, int32_t y, const char* text,
                       int32_t count) const
{
    const VellumkitTarget to = TargetOf(target);
    const VellumkitContext context = ContextOf(dc);
    const VellumkitText line = TextOf(text, size_t(count));
    return m_Table->DrawText(&to, &context, x, y, &line) != 0;
}

ToolkitPicture Toolkit::ReadFile(const std::string& path) const { return Read(m_Table->ReadFile, path); }

ToolkitPicture Toolkit::ReadResource(const std::string& name) const { return Read(m_Table->ReadResource, name); }

int32_t Toolkit::DefaultDotsPerMetre(bool xAxis) const { return m_Table->DefaultDotsPerMetre(xAxis ? 1 : 0); }

double Toolkit::ScreenDotsPerInch(bool xAxis) const { return m_Table->ScreenDotsPerInch(xAxis ? 1 : 0); }

const Toolkit* OpenToolkit()
{
    // Opened once for all threads; a failure is not tried again.
    if (g_opened.load(std::memory_order_acquire)) [[likely]]
        return g_toolkit.load(std::memory_order_relaxed);
    const std::lock_guard lock(g_opening);
    if (!g_opened.load(std::memory_order_relaxed)) {
        g_toolkit.store(OpenAt(UsualPath()), std::memory_order_relaxed);
        g_opened.store(true, std::memory_order_release);
    }
    return g_toolkit.load(std::memory_order_relaxed);
}

void ReopenToolkit(const char* path)
{
    const std::lock_guard lock(g_opening);
    g_toolkit.store(OpenAt(path ? std::string(path) : UsualPath()), std::memory_order_relaxed);
    g_opened.store(true, std::memory_order_release);
}

bool ToolkitPresent()
{
    void* gui = dlopen(VELLUMKIT_TOOLKIT_GUI_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (!gui)
        return false;
    dlclose(gui);  // drops only the reference RTLD_NOLOAD took
    return true;
}

}  // namespace vellumkit::gdi::detail
