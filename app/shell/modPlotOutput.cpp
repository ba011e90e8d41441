#include "shell/modPlotOutput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vellumkit/CDraw.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/PictureEncoders.h>
#include <vellumkit/RaisedError.h>
#include <vellumkit/gdi.h>

#include "plot/CPlotFunction.h"
#include "plot/PlotLines.h"
#include "shell/modMainWindow.h"
#include "shell/modNumbers.h"
#include "shell/modPlatform.h"

namespace quorvane {

namespace {

bool EndsWithInAnyCase(const std::string& Text, std::string_view Tail)
{
    if (Text.size() < Tail.size())
        return false;
    return std::equal(
        Tail.begin(), Tail.end(), Text.end() - static_cast<std::ptrdiff_t>(Tail.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

// The file's bytes of the plot just rendered into Picture, in Format.
std::vector<uint8_t> FileBytes(const CPlotFunction& Plot, const vellumkit::gdi::Picture& Picture, ExportFormat Format)
{
    switch (Format) {
    case EF_Png:
        return vellumkit::PngFileBytes(Picture);
    case EF_Svg:
    case EF_Pdf:
        break;
    case EF_Bmp:
    default:
        return vellumkit::BmpFileBytes(Picture);
    }
    // What Render drew, as the renderer hands it to the same encoders.
    const bool built = Plot.Built();
    const DrawnLines drawn{Plot.PictureWidth(),
                           Plot.PictureHeight(),
                           static_cast<uint32_t>(Plot.m_Space->Colour()),
                           Plot.Look().BackColour,
                           built ? Plot.m_Space.get() : nullptr,
                           built && Plot.Look().View.HiddenLines ? &Plot.HiddenLinePicture() : nullptr,
                           built && Plot.Look().View.Ticks ? &Plot.TickLabels() : nullptr,
                           built ? Plot.ColoursDrawn() : DrawnColours{}};
    const vellumkit::LinePicture lines = LinePictureOf(drawn);
    return Format == EF_Svg ? vellumkit::SvgFileBytes(lines) : vellumkit::PdfFileBytes(lines);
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
        // SelectObject gave 0 when the selection failed; the context then still has its own bitmap
        // and nothing needs putting back.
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

constexpr const char* kNoPicture = "the picture could not be made";

// Renders the plot into a new bitmap of its picture size and encodes it in Format into Bytes.
// Empty on success, else the reason.
std::string PictureFileBytes(CPlotFunction& Plot, ExportFormat Format, std::vector<uint8_t>& Bytes)
{
    namespace gdi = vellumkit::gdi;
    const vellumkit::hDC context = Plot.m_Drawing->DC();
    const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(context, Plot.PictureWidth(), Plot.PictureHeight());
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
    try {
        Bytes = FileBytes(Plot, picture, Format);
    } catch (const vellumkit::RaisedError& e) {
        return e.what();  // an encoder's library could not be opened (cairo for PDF)
    }
    if (Bytes.empty())
        return "the picture could not be encoded";
    return std::string();
}

}  // namespace

// With a factor of 0.5, 5 gives 2.5 and so 2, while 7 gives 3.5 and so 4.
int32_t ScaledPixels(int32_t Value, double Factor) { return WholeNumber(Value * Factor); }

std::string ExportFilter()
{
    std::string filter;
    for (const ExportFormatInfo& info : ExportFormats) {
        if (!filter.empty())
            filter += '|';
        filter += info.Description;
        filter += "|*";
        filter += info.Extension;
    }
    return filter;
}

ExportFormat ExportFormatOf(const std::string& Path, int32_t Filter)
{
    for (const ExportFormatInfo& info : ExportFormats)
        if (EndsWithInAnyCase(Path, info.Extension))
            return info.Format;
    if (Filter < 0 || Filter >= static_cast<int32_t>(ExportFormats.size()))
        Filter = 0;
    return ExportFormats[static_cast<std::size_t>(Filter)].Format;
}

void ExportPlot(Desktop& Desktop, CPlotFunction& Plot)
{
    std::optional<SaveFileChoice> choice;
    try {
        choice = Desktop.SaveFileDialogWithFilter(ExportFilter(), ExportTitle);
    } catch (const std::exception&) {
        return;  // no file was chosen: nothing to tell
    }
    if (!choice || choice->Path.empty())
        return;
    const std::string& path = choice->Path;
    std::string failure;
    try {
        failure = SavePlotPicture(Plot, path, ExportFormatOf(path, choice->Filter));
    } catch (const std::exception& e) {
        failure = FailureReason(e);
    }
    if (failure.empty())
        return;
    // The picture's pixels and bytes are gone by now: the box needs only the path and the reason.
    try {
        Desktop.ShowMessage(FailureMessage(ExportFailedText, path, failure), FailureTitle, MI_Error);
    } catch (const std::exception&) {
    }
}

std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path)
{
    return SavePlotPicture(Plot, Path, ExportFormatOf(Path, 0));
}

std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path, ExportFormat Format)
{
    if (!Plot.m_Drawing)
        return kNoPicture;
    // The file's bytes are made while the plot is drawn at its picture size; the plot area's finer
    // pixels (a screen of a higher device pixel ratio) stay on the screen.
    std::string failure;
    std::vector<uint8_t> bytes;
    Plot.DrawAtPictureSize([&] { failure = PictureFileBytes(Plot, Format, bytes); });
    if (!failure.empty())
        return failure;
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
        // Placed at the picture size, copied from the whole back buffer, which holds the finer
        // pixels where the plot area draws at a higher device pixel ratio.
        printer->StretchBlt(10, 120, ScaledPixels(Plot.PictureWidth(), printer->TwipsPerPixelX()),
                            ScaledPixels(Plot.PictureHeight(), printer->TwipsPerPixelY()), Plot.m_Drawing->DC(), 0, 0,
                            Plot.m_Drawing->Width(), Plot.m_Drawing->Height());
        printer->EndDoc();
    } catch (const std::exception&) {
    }
}

}  // namespace quorvane
