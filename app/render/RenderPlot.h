#pragma once
// The headless renderer's work: build the plot as the program would, draw it on an off-screen
// plot area and write the picture file.

#include <iosfwd>

#include "render/RenderOptions.h"

namespace quorvane::render {

// Exit statuses of quorvane-render.
enum ExitStatus : int {
    ES_Written = 0,       // the picture was written
    ES_FormulaError = 1,  // the formula did not parse or its evaluation stopped part-way; the
                          // picture the program shows was written
    ES_BadRequest = 2,    // bad options, an empty formula, a character outside Windows-1252 or
                          // an unwritable file; nothing was written
};

// What quorvane-render does with a run. Refuses an empty formula (or one of blanks only) and
// one holding a character that has no form in Windows-1252, with ES_BadRequest and nothing
// written; gives the warnings unless options.quiet (a resolution outside 10 to 40, and the
// lint of a formula that parses); then RenderPlot. Every line on err is
// "quorvane-render: " + what happened + ": " + the details, warnings first.
ExitStatus RenderRequest(const RenderOptions& options, std::ostream& err);

// Sets the shared settings from the options, builds and draws the plot through CPlotFunction
// (the formula read from UTF-8 as Windows-1252), applies the transforms in order and writes
// the picture. Reports errors only, one line each: a parse error, an evaluation that stopped
// part-way (with the grid point), a layer's raised error, a file that cannot be written.
// Nothing goes to err exactly when the result is ES_Written.
ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err);

}  // namespace quorvane::render
