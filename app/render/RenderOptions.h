#pragma once
// Command-line options of quorvane-render: formula in, picture file out.
//
//   quorvane-render [options] FORMULA -o FILE
//   quorvane-render [options] FORMULA -o - --format png|bmp|svg
//   quorvane-render [options] --collection FILE.functions -o DIR/
//   quorvane-render [options] - -o DIR/
//
// - Options are long names with their values as separate arguments, besides "-o" and "-h";
//   "--" ends the options, and any other argument that does not start with "--" (also "-x*y")
//   is the formula; "-" alone stands for the formulas on standard input, one a line.
// - A batch (--collection, or "-") draws every formula into the folder -o names, with the
//   format --format names (default png); the other options apply to each picture.
// - --jobs N draws a batch's pictures in N threads; a single picture ignores it.
// - Transforms (--rotate, --zoom, --move) are kept in the order given; the renderer applies them
//   after the build, as the program's keys would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/modFormulaLimits.h"
#include "render/RenderFormats.h"

namespace quorvane::render {

// The highest resolution along each axis with --fine.
constexpr int32_t kMaxFineRes = 400;

// The longest formula drawn, in bytes of UTF-8, the same as the window's. A longer one is
// refused, and a batch reads no more of it than this, so that one line or entry cannot take the
// memory of the whole input.
using quorvane::kMaxFormulaBytes;

// The most threads a batch may be given with --jobs.
constexpr int32_t kMaxJobs = 256;

// The output name that stands for standard output.
constexpr const char* kStandardOutput = "-";
constexpr const char* kAutoTitle = "auto";  // --title auto: "z = " and the formula
// The formula that stands for the formulas on standard input.
constexpr const char* kStandardInput = "-";

struct Transform {
    enum Kind : int32_t { TK_Rotate, TK_Zoom, TK_Move };
    Kind kind;
    int32_t alpha = 0, beta = 0, gamma = 0;  // TK_Rotate, whole degrees as given
    double factor = 1;                       // TK_Zoom
    double x = 0, y = 0, z = 0;              // TK_Move
    bool operator==(const Transform&) const = default;
};

struct RenderOptions {
    std::string formula;     // as given on the command line (UTF-8)
    std::string output;      // kStandardOutput for standard output; the folder of a batch
    std::string collection;  // the collection file of a batch; empty for standard input
    std::string title;       // above the picture (UTF-8); kAutoTitle for each picture's formula
    PictureFormat format = PF_Png;
    bool fit = false;         // the view port from the mesh's extent, in place of the given one
    bool hidden = false;      // the painter's order: cells filled with the back colour, farthest first
    bool fine = false;        // resolutions up to kMaxFineRes instead of the program's 40
    bool holes = false;       // failed points left out of the mesh instead of drawn at 0
    bool ticks = false;       // a scale of ticks and labels on the axes
    bool smooth = false;      // lines and cell edges drawn anti-aliased
    bool colour = false;      // the mesh coloured by height
    bool box = false;         // an axis box carrying the scale
    bool camera = false;      // a camera's parallel projection in place of the oblique one
    bool fitHeights = false;  // heights scaled to half the grid's larger side for drawing
    bool postfix = false;
    bool quiet = false;            // no warnings about the formula or the resolution
    int32_t resX = 30, resY = 30;  // normalised later by the plot, like ResX and ResY
    double minX = -5, maxX = 5, minY = -5, maxY = 5;
    int32_t viewLeft = -50, viewTop = 50, viewRight = 50, viewBottom = -50;
    int32_t width = 457, height = 455;  // the program's plot area
    uint32_t lineColour = 16777215;     // 0x00BBGGRR, white
    uint32_t backColour = 0;            // black
    std::vector<Transform> transforms;
    int32_t jobs = 0;  // threads that draw a batch, 1 to kMaxJobs; 0: one a core (BatchThreads)
    bool operator==(const RenderOptions&) const = default;
};

struct ParseOutcome {
    // PO_Batch: options.formula is unused, options.output is the folder as given.
    enum Status : int32_t { PO_Run, PO_Help, PO_Version, PO_Error, PO_Batch };
    Status status = PO_Run;
    std::string reason;  // one line, for PO_Error
    RenderOptions options;
};

// The state of one ParseRenderOptions, which the options' apply functions change.
struct OptionParse;

// One option of quorvane-render: the parser, --help and the check of the manual page, the
// completion and the READMEs all read the table of them.
struct RenderOption {
    const char* name;       // "--output"
    const char* shortName;  // "-o"; nullptr for none
    // The values as --help shows them, "W[xH]" or "MINX MAXX MINY MAXY": each word is one
    // argument. Empty for an option without a value.
    const char* valueForm;
    // The default as --help shows it ("30", or the forms of one value, "#FFFFFF, 16777215");
    // empty for none.
    std::string defaultShown;
    // --help's text: a line break starts a line of its own, and a text that ends in one puts
    // "(default: ...)" on a line of its own.
    std::string help;
    // Stores the values into the parse; the reason for refusing them, or empty.
    std::string (*apply)(OptionParse& parse, const std::vector<std::string>& values);

    // How many arguments follow the option: the words of valueForm.
    int32_t Values() const;
};

// Every option, in the order --help lists them.
const std::vector<RenderOption>& RenderOptionTable();

// args are argv[1..]; never throws for bad input, PO_Error carries the reason.
ParseOutcome ParseRenderOptions(const std::vector<std::string>& args);

// The usage text printed by --help, with every option and its default.
std::string UsageText();
// An option's head in --help: two blanks, its names ("-o, --output") and the form of its values.
std::string UsageHead(const RenderOption& option);

// "#RRGGBB" or a decimal 0x00BBGGRR value from 0 to 16777215; false if it is neither.
bool ParseColour(const std::string& text, uint32_t& colour);

}  // namespace quorvane::render
