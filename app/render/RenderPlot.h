#pragma once
// The headless renderer's work: build the plot as the program would, draw it on an off-screen
// plot area and write the picture file.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <vellumkit/Types.h>

#include "plot/PaintersOrder.h"
#include "plot/PlotSettings.h"
#include "plot/modTicks.h"
#include "render/RenderOptions.h"

namespace quorvane::render {

// Keeps the memory that a picture frees in the process's heap for the next one: a picture
// allocates and frees large buffers again and again (images, strips and their copies), and
// so does every picture of a batch. Given back to the system, each would be faulted in and
// zeroed afresh at its first touch, which takes most of a small picture's time. quorvane-render
// calls it first; so does whatever measures its pictures inside a process of its own.
void RetainFreedMemory();

// Exit statuses of quorvane-render.
enum ExitStatus : int {
    ES_Written = 0,       // the picture was written
    ES_FormulaError = 1,  // the formula did not parse or its evaluation stopped part-way; the
                          // picture the program shows was written
    ES_BadRequest = 2,    // bad options, an empty formula, a formula too long, a character outside
                          // Windows-1252, not enough memory for the picture or an unwritable
                          // file; nothing was written
};

// Why a request ended with ES_BadRequest, for a batch: there a refused formula is one of the
// formula errors, and a picture that could not be made or written a failure of its own.
enum RequestFailure : int32_t {
    RF_None = 0,
    RF_Formula = 1,  // an empty formula, one too long, a character outside Windows-1252
    RF_Picture = 2,  // not enough memory for the picture, or it could not be written
};

// "formula too long: 2097152 bytes, more than the limit of 1048576": the refusal of a formula
// of bytes bytes, more than kMaxFormulaBytes.
std::string FormulaTooLong(std::size_t bytes);

// The warning that the scale's labels are drawn in the pixel font, no TrueType face being found;
// TakeNoFaceWarning says whether it is due for options: the scale or a title asked for, warnings not
// left out, no face found, and the warning not yet taken in this process. A batch takes it before
// its pictures, so that its place does not depend on which thread draws first.
std::string NoFaceWarning();
bool TakeNoFaceWarning(const RenderOptions& options);

// The plot the options ask for: their colours, notation, view options, resolution (within 400
// with options.fine, else 40), limits and view port (the default one with options.fit); the
// formula comes on its own.
PlotSettings PlotSettingsOf(const RenderOptions& options);

// What quorvane-render does with a run. Refuses an empty formula (or one of blanks only), one
// longer than kMaxFormulaBytes and one holding a character that has no form in Windows-1252,
// with ES_BadRequest and nothing written; gives the warnings unless options.quiet (a
// resolution outside 10 to 40, or 400 with --fine, and the formula's hints, modFormulaHints);
// then RenderPlot, or for kStandardOutput DrawPicture with the bytes written to out. Every
// line on err is "quorvane-render: " + what happened + ": " + the details, warnings first,
// with control characters escaped (PrintableText). With ES_BadRequest, failure (when given)
// says which kind of failure it was; else it is RF_None.
ExitStatus RenderRequest(const RenderOptions& options, std::ostream& out, std::ostream& err,
                         RequestFailure* failure = nullptr);

// Makes the plot the options describe (MakePlot; the formula read from UTF-8 as Windows-1252),
// shared with no other thread, applies the transforms in order and writes
// the picture. Reports errors only, one line each, with control characters escaped: a parse
// error, an evaluation that stopped part-way (with the grid point), a layer's raised error, a
// picture there is not enough memory for, a file that cannot be written. With options.holes
// failed points are no error: one warning (unless options.quiet) says how many failed and
// where the first was, before any error. Nothing but that warning goes to err exactly when
// the result is ES_Written.
ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err);

// RenderPlot up to the file: the picture's bytes in options.format go to bytes; options.output
// is not used. A bitmap picture (BMP, PNG) for which there is not enough memory, or whose
// drawing surface the drawing library does not make, is ES_BadRequest with bytes left empty
// and one line: "not enough memory for a 16384 x 16384 picture".
// The options set the plot's View: with options.hidden the plot draws the painter's order
// (PaintersOrder); with options.fit the view port is FitPlotToPicture's for the mesh after the
// transforms; options.holes, options.fitHeights and options.ticks are View's Holes, FitHeights
// and Ticks, the scale's labels written into an SVG as <text>. With options.fine the
// resolution may reach kMaxFineRes.
ExitStatus DrawPicture(const RenderOptions& options, std::ostream& err, std::vector<uint8_t>& bytes);

// An SVG document of width x height pixels: a rectangle in backColour, then one path per
// strip in lineColour (both 0x00BBGGRR), one pixel wide, through the pixel centres of its
// points, as the picture draws them; then a <text> per label in lineColour, in a sans-serif
// font of the labels' height, its baseline at the bottom of the label's box.
std::string SvgPicture(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                       const std::vector<std::vector<vellumkit::POINTAPI>>& strips,
                       const std::vector<PlacedLabel>& labels = {});
// The same for a picture in the painter's order: one path per item, in order, a cell closed and
// filled with backColour.
std::string SvgPaintersPicture(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                               const PaintersPicture& picture, const std::vector<PlacedLabel>& labels = {});

}  // namespace quorvane::render
