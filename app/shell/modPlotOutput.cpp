#include "shell/modPlotOutput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <vellumkit/CDraw.h>
#include <vellumkit/PictureEncoders.h>
#include <vellumkit/gdi.h>

#include "plot/CPlotFunction.h"
#include "shell/modMainWindow.h"
#include "shell/modNumbers.h"
#include "shell/modPlatform.h"

namespace quorvane {

namespace {

bool EndsWithPng(const std::string& Path)
{
    if (Path.size() < 4)
        return false;
    std::string end = Path.substr(Path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".png";
}

// Puts a bitmap into a context in place of its own and the old one back on every way out.
class SelectedBitmap {
public:
    SelectedBitmap(vellumkit::hDC Context, vellumkit::gdi::HBITMAP Bitmap)
        : m_Context(Context), m_Previous(vellumkit::gdi::SelectObject(Context, Bitmap))
    {
    }
    ~SelectedBitmap()
    {
        if (m_Previous != 0)
            vellumkit::gdi::SelectObject(m_Context, m_Previous);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    bool Selected() const { return m_Previous != 0; }

private:
    vellumkit::hDC m_Context;
    vellumkit::gdi::HGDIOBJ m_Previous;
};

}  // namespace

int32_t ScaledPixels(int32_t Value, double Factor) { return WholeNumber(Value * Factor); }

void ExportPlot(Desktop& Desktop, CPlotFunction& Plot)
{
    std::optional<std::string> path;
    try {
        path = Desktop.SaveFileDialog(ExportFilter, ExportTitle);
    } catch (const std::exception&) {
        return;  // no file was chosen: nothing to tell
    }
    if (!path || path->empty())
        return;
    std::string failure;
    try {
        failure = SavePlotPicture(Plot, *path);
    } catch (const std::exception& e) {
        failure = FailureReason(e);
    }
    if (failure.empty())
        return;
    // The picture's pixels and bytes are gone by now: the box needs only the path and the reason.
    try {
        Desktop.ShowMessage(FailureMessage(ExportFailedText, *path, failure), FailureTitle, MI_Error);
    } catch (const std::exception&) {
    }
}

std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path)
{
    namespace gdi = vellumkit::gdi;
    constexpr const char* kNoPicture = "the picture could not be made";
    if (!Plot.m_Drawing)
        return kNoPicture;
    const vellumkit::hDC context = Plot.m_Drawing->DC();
    const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(context, Plot.m_Drawing->Width(), Plot.m_Drawing->Height());
    if (bitmap == 0)
        return kNoPicture;
    gdi::Picture picture;
    try {
        {
            SelectedBitmap selected(context, bitmap);
            if (selected.Selected())
                Plot.Render();  // clear, draw and flip, all through the new bitmap
        }
        picture = gdi::Picture::FromBitmap(bitmap, true);  // the picture owns it from here on
    } catch (const std::exception& e) {
        gdi::DeleteObject(bitmap);
        return FailureReason(e);
    }
    if (picture.IsEmpty())
        return kNoPicture;
    const std::vector<uint8_t> bytes =
        EndsWithPng(Path) ? vellumkit::PngFileBytes(picture) : vellumkit::BmpFileBytes(picture);
    if (bytes.empty())
        return "the picture could not be encoded";
    return WriteWholeFile(Path, bytes);
}

void PrintPlot(Desktop& Desktop, CPlotFunction& Plot)
{
    try {
        const std::unique_ptr<Printer> printer = Desktop.ShowPrintDialog();
        if (!printer || !Plot.m_Drawing)
            return;
        printer->Print(" ");
        printer->SetCurrentX(10);
        printer->SetCurrentY(10);
        printer->SetFont("Lucida Console", 10);
        printer->Print(EntryText(Plot.Formula()));
        const int32_t width = Plot.m_Drawing->Width();
        const int32_t height = Plot.m_Drawing->Height();
        printer->StretchBlt(10, 120, ScaledPixels(width, printer->TwipsPerPixelX()),
                            ScaledPixels(height, printer->TwipsPerPixelY()), Plot.m_Drawing->DC(), 0, 0, width, height);
        printer->EndDoc();
    } catch (const std::exception&) {
    }
}

}  // namespace quorvane
