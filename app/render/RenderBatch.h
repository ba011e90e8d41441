#pragma once
// Batch rendering: every formula of a collection file, or of standard input one a line, drawn
// into a folder, one picture each, in one process.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "render/RenderOptions.h"
#include "render/RenderPlot.h"

namespace quorvane::render {

// One formula of a batch: its position (1-based) and its text as UTF-8; empty for an entry
// that has nothing to draw, which is skipped.
struct BatchItem {
    std::size_t position = 0;
    std::string formula;
};

// The formulas of a collection's entry texts (Windows-1252): each text without its first four
// characters "z = ", as the window shows an entry; a shorter text gives an empty formula.
// Every entry keeps its position.
std::vector<BatchItem> CollectionItems(const std::vector<std::string>& entries);

// The formulas of text, one a line (a "\r" before the line break is dropped); lines of blanks
// only are skipped, and the positions count the formulas.
std::vector<BatchItem> LineItems(const std::string& text);

// The file name of a picture: the position, zero-padded to the width of count, "-", the
// formula's safe form (ASCII letters, digits, "+", "-" and "_" kept, every other character
// "_", at most 40 characters), and the extension of format.
std::string BatchFileName(std::size_t position, std::size_t count, const std::string& formula, PictureFormat format);

// What quorvane-render does with a batch (options.output the folder; options.collection the
// collection file, or empty for the formulas on in). Reads the formulas, makes the folder when
// options.output ends in "/" and does not exist yet, then draws each formula in turn as
// RenderRequest does with options for the rest, and lists each written picture's path on out,
// one a line. Every line RenderRequest gives for a formula goes to err with the position after
// the program's name ("quorvane-render: formula 2: parse error: ..."); an empty formula is
// skipped with a warning. ES_Written when every picture was written without an error,
// ES_FormulaError when some formula had one, ES_BadRequest with nothing written when the
// collection cannot be read or the folder cannot be used.
//
// The pictures are drawn one after another: the program's settings and the axes of the plot
// model are shared by the whole process.
ExitStatus RenderBatch(const RenderOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quorvane::render
