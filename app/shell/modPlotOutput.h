#pragma once
// modPlotOutput: the plot leaves the program — exported as a picture file, printed with its
// formula. Both work on the plot surface's back buffer (m_Plotter.m_Drawing) and end silently
// on any failure, a cancelled dialog included, except an export's once its file was chosen;
// what was done before the failure stays done.

#include <array>
#include <cstdint>
#include <string>

#include "shell/Desktop.h"

namespace quorvane {

class CPlotFunction;

// The formats an export writes. BMP and PNG are the plot area's pixels; SVG and PDF the lines
// it was drawn with, as the renderer writes them.
enum ExportFormat : int32_t {
    EF_Bmp = 0,
    EF_Png = 1,
    EF_Svg = 2,
    EF_Pdf = 3,
};

struct ExportFormatInfo {
    ExportFormat Format;
    const char* Description;  // the dialog's filter: "PNG image (*.png)"
    const char* Extension;    // of a file, matched in any letter case: ".png"
};

// One row per format, in the order of the dialog's filters: the Windows bitmap first and by default.
inline constexpr std::array<ExportFormatInfo, 4> ExportFormats = {{
    {EF_Bmp, "Windows Bitmap (*.bmp)", ".bmp"},
    {EF_Png, "PNG image (*.png)", ".png"},
    {EF_Svg, "SVG picture (*.svg)", ".svg"},
    {EF_Pdf, "PDF document (*.pdf)", ".pdf"},
}};

// The export dialog's filters, one pair per row: "Windows Bitmap (*.bmp)|*.bmp|PNG image ...".
std::string ExportFilter();
inline constexpr const char* ExportTitle = "Export to...";

// The format of an export to Path: the one its extension names (any letter case), else the
// one of the dialog's filter number Filter (the first for a number outside them).
ExportFormat ExportFormatOf(const std::string& Path, int32_t Filter);

inline constexpr const char* ExportFailedText = "Sorry: Unable to export the plot.";

// Asks for a file name ("Export to...") and saves the plot there with SavePlotPicture, in the
// format ExportFormatOf the name and the chosen filter, under the name as typed. A
// picture that could not be written is told in the "Error" box, with the file and the reason
// ("Out of memory" when it ran out of it); a written one, as before, is not, nor a cancelled
// dialog.
void ExportPlot(Desktop& Desktop, CPlotFunction& Plot);

// Renders the plot into a new bitmap of its picture size (the surface's Width x Height unless
// the plot was given another: CPlotFunction::SetPictureSize), drawn at that size
// (DrawAtPictureSize) and selected into the surface's context in place of the back buffer's own
// (which is selected back afterwards, also after a failure), and writes it to Path in Format:
// BMP and PNG the bitmap's pixels; SVG and PDF the lines that drew it (the painter's order with
// hidden lines, the scale's labels), as the renderer writes them for the same plot. An existing
// ordinary file is replaced only once the new one is complete. Empty on success, else the reason
// in a few words ("Out of memory" when drawing or copying the picture ran out of it; the PDF
// encoder's message when cairo cannot be opened). Raises std::bad_alloc when the memory for the
// file's bytes runs out; the bitmap is released on every way out.
std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path, ExportFormat Format);
// The same in the format Path's extension names, else as a Windows bitmap.
std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path);

// Asks for a printer and prints: a line of one space (which starts the page), the print
// position (10, 10), "Lucida Console" 10 pt, the line "z = " + formula, the whole back buffer
// stretched to (10, 120) at PictureWidth x tx by PictureHeight x ty printer pixels (tx, ty: the
// printer's twips per pixel; the products rounded, halves to even), then the end of the document.
void PrintPlot(Desktop& Desktop, CPlotFunction& Plot);

// Value x Factor rounded to a whole number, halves to the even one.
int32_t ScaledPixels(int32_t Value, double Factor);

}  // namespace quorvane
