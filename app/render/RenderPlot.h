#pragma once
// The headless renderer's work: build the plot as the program would, draw it on an off-screen
// plot area and write the picture file.

#include <iosfwd>

#include "render/RenderOptions.h"

namespace quorvane::render {

// Exit statuses of quorvane-render.
enum ExitStatus : int {
    ES_Written = 0,       // the picture was written
    ES_FormulaError = 1,  // the formula had an error; the picture the program shows was written
    ES_BadRequest = 2,    // bad options or an unwritable file; nothing was written
};

// Sets the shared settings from the options, builds and draws the plot through CPlotFunction,
// applies the transforms in order and writes the picture. Error messages go to err in the
// program's form: "An error has occurred in " + source, a line end, the description.
ExitStatus RenderPlot(const RenderOptions& options, std::ostream& err);

}  // namespace quorvane::render
