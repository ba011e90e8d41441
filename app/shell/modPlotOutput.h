#pragma once
// modPlotOutput: the plot leaves the program — exported as a picture file, printed with its
// formula. Both work on the plot surface's back buffer (m_Plotter.m_Drawing) and end silently
// on any failure, a cancelled dialog included, except an export's once its file was chosen;
// what was done before the failure stays done.

#include <cstdint>
#include <string>

#include "shell/Desktop.h"

namespace quorvane {

class CPlotFunction;

// The export dialog's filters: the Windows bitmap first and by default, PNG as well.
inline constexpr const char* ExportFilter = "Windows Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png";
inline constexpr const char* ExportTitle = "Export to...";

inline constexpr const char* ExportFailedText = "Sorry: Unable to export the plot.";

// Asks for a file name ("Export to...") and saves the plot there with SavePlotPicture. A
// picture that could not be written is told in the "Error" box, with the file and the reason
// ("Out of memory" when it ran out of it); a written one, as before, is not, nor a cancelled
// dialog.
void ExportPlot(Desktop& Desktop, CPlotFunction& Plot);

// Renders the plot into a new bitmap of the surface's Width x Height selected into its context
// in place of the back buffer's own (which is selected back afterwards, also after a failure),
// and writes it to Path: as PNG when Path ends in ".png" (any case), else as a Windows bitmap.
// An existing ordinary file is replaced only once the new one is complete. Empty on success,
// else the reason in a few words ("Out of memory" when drawing or copying the picture ran out
// of it). Raises std::bad_alloc when the memory for the file's bytes runs out; the bitmap is
// released on every way out.
std::string SavePlotPicture(CPlotFunction& Plot, const std::string& Path);

// Asks for a printer and prints: a line of one space (which starts the page), the print
// position (10, 10), "Lucida Console" 10 pt, the line "z = " + formula, the back buffer
// stretched to (10, 120) at Width x tx by Height x ty printer pixels (tx, ty: the printer's
// twips per pixel; the products rounded, halves to even), then the end of the document.
void PrintPlot(Desktop& Desktop, CPlotFunction& Plot);

// Value x Factor rounded to a whole number, halves to the even one.
int32_t ScaledPixels(int32_t Value, double Factor);

}  // namespace quorvane
