/*
 * Turns the command-line arguments into a ParseOutcome and writes the --help text, both from one
 * table of options. The table is built on first use; an entry holds the option's names, the form
 * of its values, its help text and an apply function. ParseRenderOptions walks the arguments,
 * looks up the entry, cuts off as many values as the form has words and hands them to apply, which
 * stores them through a shared OptionParse. Checks that involve several options wait until the
 * walk is over, so options may come in any order. UsageText prints the same entries, so a change
 * to one changes both the parser and the help.
 */
#include "render/RenderOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

namespace quorvane::render {

namespace {

// Upper limit for each side that --size accepts, checked before anything is drawn.
constexpr int32_t kMaxPictureSide = 16384;

// The whole text must be the number: "12x" is refused because ptr stops at the x, although value
// already holds 12 by then. A caller must therefore not use value after false. from_chars takes a
// leading minus, but no plus sign and no leading blanks.
bool ParseInt(const std::string& text, int32_t& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseDouble(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", so isfinite is what keeps them out of the ranges,
    // factors and vectors. "1e999" is already refused through ec as out of range.
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

// Empty pieces are kept, so the callers can count them: "1,,2" gives "1", "" and "2", and an empty
// text gives one empty piece.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto pos = text.find(separator, start);
        // Without a further separator pos is npos and the length becomes huge; substr cuts it at
        // the end of the text. After a trailing separator start equals the size, which substr
        // still accepts and answers with an empty piece.
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}

// "W" gives W for both; "WxH" gives the two.
// "a,b,c" into three values, each read by parse.
template <class T>
bool ParseThree(const std::string& text, bool (*parse)(const std::string&, T&), T& a, T& b, T& c)
{
    const std::vector<std::string> parts = SplitAt(text, ',');
    // Reading stops at the first part that fails, with the earlier ones already stored. The
    // callers pass the fields of a local Transform, which they drop on false.
    return parts.size() == 3 && parse(parts[0], a) && parse(parts[1], b) && parse(parts[2], c);
}

bool ParsePair(const std::string& text, int32_t& first, int32_t& second, bool allowSingle)
{
    const std::vector<std::string> parts = SplitAt(text, 'x');
    // With allowSingle "30" gives 30 and 30, while "40x20" gives 40 and 20 either way. "30x"
    // splits into "30" and an empty part, which ParseInt refuses.
    if (parts.size() == 1 && allowSingle) {
        if (!ParseInt(parts[0], first))
            return false;
        second = first;
        return true;
    }
    return parts.size() == 2 && ParseInt(parts[0], first) && ParseInt(parts[1], second);
}

}  // namespace

// Writes colour only on success, since both forms are first read into a local value; a refused
// text leaves the previous colour in place.
bool ParseColour(const std::string& text, uint32_t& colour)
{
    if (!text.empty() && text[0] == '#') {
        // One '#' and six digits, so short forms such as "#FFF" are refused.
        if (text.size() != 7)
            return false;
        // Unsigned, so that from_chars takes no minus sign among the digits. For "#FF8000" rgb is
        // 0xFF8000: red 0xFF moves to the low byte, green 0x8000 stays, blue 0x00 moves to the
        // top, which gives 0x000080FF.
        uint32_t rgb = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data() + 1, end, rgb, 16);
        if (ec != std::errc() || ptr != end)
            return false;
        // #RRGGBB to 0x00BBGGRR
        colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        return true;
    }
    int32_t value = 0;
    // The upper limit keeps the byte above blue zero. No bytes are swapped in this form: "255" is
    // 0x000000FF, pure red.
    if (!ParseInt(text, value) || value < 0 || value > 0xFFFFFF)
        return false;
    colour = static_cast<uint32_t>(value);
    return true;
}

// Defined outside the unnamed namespace because the header declares it for the signature of apply.
// The flags record that an option was given, which the options alone cannot tell: format, for one,
// holds png from the start.
struct OptionParse {
    ParseOutcome& outcome;
    bool haveOutput = false;
    bool haveFormat = false;
    bool haveCollection = false;
};

namespace {

// The apply function of an option without a value: it sets its flag.
template <bool RenderOptions::*Flag>
std::string SetFlag(OptionParse& parse, const std::vector<std::string>&)
{
    // Flag is a template argument, not a captured value, so that each instance is a plain function
    // that fits the apply pointer.
    parse.outcome.options.*Flag = true;
    return {};
}

using Values = std::vector<std::string>;

// The column where --help's texts start.
constexpr std::size_t kHelpColumn = 26;

// Shared by both colour options; name only serves to put the right option into the message. An
// empty result means the value was stored, as for every apply function.
std::string Colour(const char* name, uint32_t& colour, const std::string& value)
{
    if (!ParseColour(value, colour))
        return name + std::string(" takes #RRGGBB or a decimal 0x00BBGGRR value, not '") + value + "'";
    return {};
}

// The lambdas capture nothing, or they would not convert to the apply pointer. They index v
// without looking at its size, because ParseRenderOptions passes exactly as many values as
// valueForm has words: a changed form needs its lambda changed with it.
std::vector<RenderOption> MakeOptionTable()
{
    return {
        {"--output", "-o", "FILE", "", "picture file to write (required); - for standard output",
         [](OptionParse& p, const Values& v) -> std::string {
             // Stored unchecked; whether it is empty, "-", a folder or a file with a known
             // extension is judged after the last argument, when the kind of request is known.
             p.outcome.options.output = v[0];
             p.haveOutput = true;
             return {};
         }},
        {"--format", nullptr, "F", "",
         FormatNames(", ", " or ") +
             ": required with -o -, else it must match\nthe extension; the pictures' format in a batch",
         [](OptionParse& p, const Values& v) -> std::string {
             const PictureFormatInfo* format = FormatNamed(v[0]);
             if (format == nullptr)
                 return "--format takes " + FormatNames(", ", " or ") + ", not '" + v[0] + "'";
             p.outcome.options.format = format->format;
             p.haveFormat = true;
             return {};
         }},
        {"--collection", nullptr, "FILE", "", "draw every formula of a collection file into -o DIR/",
         [](OptionParse& p, const Values& v) -> std::string {
             // Refused here because an empty collection in the options stands for standard input.
             if (v[0].empty())
                 return "--collection needs a collection file";
             p.outcome.options.collection = v[0];
             p.haveCollection = true;
             return {};
         }},
        {"--jobs", nullptr, "N", "",
         "pictures of a batch drawn side by side, 1 to " + std::to_string(kMaxJobs) +
             "\n(default: one a core the process may run on)",
         [](OptionParse& p, const Values& v) -> std::string {
             int32_t jobs = 0;
             // 0 cannot be asked for: it is the stored default that means one thread a core.
             if (!ParseInt(v[0], jobs) || jobs < 1 || jobs > kMaxJobs)
                 return "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" + v[0] + "'";
             p.outcome.options.jobs = jobs;
             return {};
         }},
        {"--postfix", nullptr, "", "infix", "read FORMULA in postfix notation", SetFlag<&RenderOptions::postfix>},
        {"--res", nullptr, "W[xH]", "30", "samples along x and y, even, 10 to 40",
         [](OptionParse& p, const Values& v) -> std::string {
             RenderOptions& o = p.outcome.options;
             // Checks just the form. The range depends on --fine, which may come later on the
             // line, so it is left to the renderer, which warns and draws with a normalised
             // resolution.
             if (!ParsePair(v[0], o.resX, o.resY, true))
                 return "--res takes W or WxH in whole numbers, not '" + v[0] + "'";
             return {};
         }},
        {"--fine", nullptr, "", "", "allow --res up to " + std::to_string(kMaxFineRes), SetFlag<&RenderOptions::fine>},
        {"--limits", nullptr, "MINX MAXX MINY MAXY", "-5 5 -5 5", "sampled ranges",
         [](OptionParse& p, const Values& v) -> std::string {
             RenderOptions& o = p.outcome.options;
             if (!ParseDouble(v[0], o.minX) || !ParseDouble(v[1], o.maxX) || !ParseDouble(v[2], o.minY) ||
                 !ParseDouble(v[3], o.maxY))
                 return "--limits takes four numbers MINX MAXX MINY MAXY";
             return {};
         }},
        {"--viewport", nullptr, "L T R B", "-50 50 50 -50", "world rectangle shown",
         [](OptionParse& p, const Values& v) -> std::string {
             RenderOptions& o = p.outcome.options;
             if (!ParseInt(v[0], o.viewLeft) || !ParseInt(v[1], o.viewTop) || !ParseInt(v[2], o.viewRight) ||
                 !ParseInt(v[3], o.viewBottom))
                 return "--viewport takes four whole numbers L T R B";
             // Equal edges would leave a rectangle without width or height. Which edge is larger
             // is not checked, as the default itself has its top at 50 and its bottom at -50.
             if (o.viewLeft == o.viewRight || o.viewTop == o.viewBottom)
                 return "--viewport needs L different from R and T different from B";
             return {};
         }},
        {"--fit", nullptr, "", "",
         "view port that fits the surface to the picture, with a\nmargin of 5 %, in place of --viewport",
         SetFlag<&RenderOptions::fit>},
        {"--hidden", nullptr, "", "",
         "hide the lines that the surface covers: cells drawn from\nthe farthest to the nearest, filled with the "
         "back colour",
         SetFlag<&RenderOptions::hidden>},
        {"--ticks", nullptr, "", "",
         "a scale on the axes: ticks at steps of 1, 2 or 5 times a\npower of ten, labelled with x, y and z",
         SetFlag<&RenderOptions::ticks>},
        {"--fit-heights", nullptr, "", "",
         "heights drawn scaled so that their range spans half the\ngrid's larger side (labels keep the values)",
         SetFlag<&RenderOptions::fitHeights>},
        {"--holes", nullptr, "", "",
         "leave the points where the formula fails out of the mesh,\nwith a warning, instead of drawing them at 0",
         SetFlag<&RenderOptions::holes>},
        {"--smooth", nullptr, "", "", "draw the mesh, the axes, ticks and cell edges anti-aliased",
         SetFlag<&RenderOptions::smooth>},
        {"--colour", nullptr, "", "",
         "colour the mesh by height (viridis), with a colour bar\nbeside it when --ticks is given",
         SetFlag<&RenderOptions::colour>},
        {"--box", nullptr, "", "",
         "an axis box around the surface; with --ticks the scale\nstands on its edges, outside the surface",
         SetFlag<&RenderOptions::box>},
        {"--camera", nullptr, "", "",
         "look through a camera (30 degrees elevation, -60 azimuth)\nin place of the oblique projection",
         SetFlag<&RenderOptions::camera>},
        {"--title", nullptr, "TEXT", "",
         "a title centred above the picture; auto for \"z = \"\nand the picture's formula",
         [](OptionParse& p, const Values& v) -> std::string {
             // An empty text is accepted and means no title, the same as leaving the option out.
             p.outcome.options.title = v[0];
             return {};
         }},
        {"--size", nullptr, "WxH", "457x455", "picture size in pixels",
         [](OptionParse& p, const Values& v) -> std::string {
             RenderOptions& o = p.outcome.options;
             // Passes false, so unlike --res a single number is refused: both sides must be given.
             if (!ParsePair(v[0], o.width, o.height, false) || o.width < 1 || o.height < 1 ||
                 o.width > kMaxPictureSide || o.height > kMaxPictureSide)
                 return "--size takes WxH with whole numbers from 1 to " + std::to_string(kMaxPictureSide) + ", not '" +
                        v[0] + "'";
             return {};
         }},
        {"--line-colour", nullptr, "C", "#FFFFFF, 16777215", "wire colour, #RRGGBB or decimal 0x00BBGGRR\n",
         [](OptionParse& p, const Values& v) { return Colour("--line-colour", p.outcome.options.lineColour, v[0]); }},
        {"--back-colour", nullptr, "C", "#000000, 0", "background colour, same forms",
         [](OptionParse& p, const Values& v) { return Colour("--back-colour", p.outcome.options.backColour, v[0]); }},
        {"--rotate", nullptr, "A,B,G", "", "turn about x, y, z by whole degrees",
         [](OptionParse& p, const Values& v) -> std::string {
             // Built locally and appended only once it is read in full. Each use of --rotate,
             // --zoom or --move adds an entry, so repeating one adds a step instead of replacing
             // the earlier one.
             Transform t{Transform::TK_Rotate};
             // Negative degrees are fine here; the renderer turns them into 0 to 359 before use,
             // -90 into 270.
             if (!ParseThree(v[0], ParseInt, t.alpha, t.beta, t.gamma))
                 return "--rotate takes A,B,G in whole degrees, not '" + v[0] + "'";
             p.outcome.options.transforms.push_back(t);
             return {};
         }},
        {"--zoom", nullptr, "F", "", "scale by F",
         [](OptionParse& p, const Values& v) -> std::string {
             Transform t{Transform::TK_Zoom};
             if (!ParseDouble(v[0], t.factor))
                 return "--zoom takes a number, not '" + v[0] + "'";
             p.outcome.options.transforms.push_back(t);
             return {};
         }},
        {"--move", nullptr, "X,Y,Z", "", "move by the vector",
         [](OptionParse& p, const Values& v) -> std::string {
             Transform t{Transform::TK_Move};
             if (!ParseThree(v[0], ParseDouble, t.x, t.y, t.z))
                 return "--move takes X,Y,Z numbers, not '" + v[0] + "'";
             p.outcome.options.transforms.push_back(t);
             return {};
         }},
        {"--quiet", nullptr, "", "", "no warnings (formula read otherwise than usual, resolution)",
         SetFlag<&RenderOptions::quiet>},
        {"--help", "-h", "", "", "show this text",
         [](OptionParse& p, const Values&) -> std::string {
             // A status other than PO_Run ends the parse at once. "--help --nonsense" therefore
             // shows the help, while "--nonsense --help" is an error.
             p.outcome.status = ParseOutcome::PO_Help;
             return {};
         }},
        {"--version", nullptr, "", "", "show the version",
         [](OptionParse& p, const Values&) -> std::string {
             p.outcome.status = ParseOutcome::PO_Version;
             return {};
         }},
    };
}

// The pointer returned refers into the static table and stays valid while the program runs;
// nullptr means that no entry has this name.
const RenderOption* FindOption(const std::string& name)
{
    for (const RenderOption& option : RenderOptionTable())
        if (name == option.name || (option.shortName != nullptr && name == option.shortName))
            return &option;
    return nullptr;
}

// An option's name or its short name; "--" and "--anything" are options too, unknown ones refused.
bool LooksLikeOption(const std::string& arg)
{
    // rfind with position 0 looks at the start of the text only.
    if (arg.rfind("--", 0) == 0)
        return true;
    // A short name must match the whole argument. "-x*y", "-" and "-oFILE" match none and are
    // taken as formulas.
    for (const RenderOption& option : RenderOptionTable())
        if (option.shortName != nullptr && arg == option.shortName)
            return true;
    return false;
}

// "  -o, --output FILE       picture file to write ..." and the lines that continue it.
std::string UsageLines(const RenderOption& option)
{
    std::string head = UsageHead(option);
    const std::string indent(kHelpColumn, ' ');
    // At least two blanks must stand between head and text. "  -o, --output FILE" has 19
    // characters and gets 7 blanks; "  --limits MINX MAXX MINY MAXY" has 30, so its text starts on
    // the next line, at the same column.
    head += head.size() + 2 > kHelpColumn ? "\n" + indent : std::string(kHelpColumn - head.size(), ' ');

    std::string text = option.help;
    // Added before the text is split, so a help text ending in a line break, as that of
    // --line-colour, gets its default on an indented line of its own.
    if (!option.defaultShown.empty())
        text += (text.ends_with('\n') ? "" : " ") + ("(default: " + option.defaultShown + ")");
    std::string lines = head;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // On the last piece end is npos and substr stops at the end of the text. The indent is
        // added only when another piece follows, so no line of bare blanks is left behind.
        lines += text.substr(start, end - start) + "\n";
        if (end == std::string::npos)
            return lines;
        start = end + 1;
        lines += indent;
    }
}

// "(.bmp: Windows bitmap, .png: PNG, .svg: SVG with the same lines)", by extension.
std::string FormatDescriptions()
{
    // Pointers are sorted rather than the entries, which keeps the order of the format table as it
    // is.
    std::vector<const PictureFormatInfo*> formats;
    for (const PictureFormatInfo& info : PictureFormats())
        formats.push_back(&info);
    std::sort(formats.begin(), formats.end(), [](const PictureFormatInfo* a, const PictureFormatInfo* b) {
        // Compares the characters of the extensions, not the addresses where they are stored.
        return std::string_view(a->extension) < std::string_view(b->extension);
    });
    std::string text;
    for (const PictureFormatInfo* info : formats)
        text += (text.empty() ? "" : ", ") + std::string(info->extension) + ": " + info->description;
    return text;
}

}  // namespace

// Counts the places where a word starts, so several blanks in a row do not matter: "MINX MAXX MINY
// MAXY" gives 4, "A,B,G" gives 1 and an empty form 0. Rewording a form for the help can thus
// change how many arguments the parser takes.
int32_t RenderOption::Values() const
{
    int32_t words = 0;
    bool inWord = false;
    for (const char* c = valueForm; *c != '\0'; ++c) {
        if (*c != ' ' && !inWord)
            ++words;
        inWord = *c != ' ';
    }
    return words;
}

const std::vector<RenderOption>& RenderOptionTable()
{
    // Built once, on the first call, and not changed afterwards. The language makes this first
    // initialisation safe between threads.
    static const std::vector<RenderOption> table = MakeOptionTable();
    return table;
}

// First walks the arguments, then decides between a batch and a single picture. The first problem
// found ends the parse, so one reason is reported at a time.
ParseOutcome ParseRenderOptions(const std::vector<std::string>& args)
{
    ParseOutcome outcome;
    OptionParse parse{outcome};
    RenderOptions& o = outcome.options;
    // Returns a copy of outcome, which still holds the options read so far beside the error;
    // callers must look at status first.
    auto fail = [&outcome](std::string reason) {
        outcome.status = ParseOutcome::PO_Error;
        outcome.reason = std::move(reason);
        return outcome;
    };

    bool haveFormula = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !LooksLikeOption(arg)) {
            // Asks the flag and not the text, because an empty argument counts as a formula too
            // and is refused later by the renderer.
            if (haveFormula)
                return fail("more than one formula: '" + o.formula + "' and '" + arg + "'");
            o.formula = arg;
            haveFormula = true;
            continue;
        }
        // Must come before the lookup: "--" looks like an option but has no entry in the table and
        // would be reported as unknown.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const RenderOption* option = FindOption(arg);
        if (option == nullptr)
            return fail("unknown option " + arg);
        const int32_t values = option->Values();
        // Cannot wrap around, since i is below the size. For --limits, 1, 2 it is 3 - 1 - 0 = 2,
        // fewer than the 4 needed.
        const size_t valuesLeft = args.size() - 1 - i;
        if (valuesLeft < static_cast<size_t>(values))
            return fail(arg + " needs " + std::to_string(values) + (values == 1 ? " value" : " values"));
        // The values are taken without asking whether they look like options, which is what lets
        // "--output -" through; it also means "--title --box" sets the title to "--box".
        const std::vector<std::string> v(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         args.begin() + static_cast<std::ptrdiff_t>(i) + 1 + values);
        // Skips the values; the loop's own step then moves past the option.
        i += static_cast<size_t>(values);
        if (std::string reason = option->apply(parse, v); !reason.empty())
            return fail(std::move(reason));
        if (outcome.status != ParseOutcome::PO_Run)
            return outcome;  // --help, --version
    }

    // Known only now, as --collection may stand before or after the formula. A "-" that follows
    // "--" still means standard input.
    const bool fromInput = haveFormula && o.formula == kStandardInput;
    if (parse.haveCollection && haveFormula)
        return fail(fromInput ? "--collection and - (standard input) cannot both give the formulas"
                              : "--collection and a formula cannot both be given: '" + o.formula + "'");
    if (parse.haveCollection || fromInput) {
        if (!parse.haveOutput || o.output.empty())
            return fail("no output folder given (-o DIR/)");
        if (o.output == kStandardOutput)
            return fail("a batch writes into a folder, not to standard output (-o DIR/)");
        // A batch does not look at the extension of its output; its format is that of --format or
        // the default.
        outcome.status = ParseOutcome::PO_Batch;
        return outcome;
    }
    if (!haveFormula)
        return fail("no formula given");
    if (!parse.haveOutput || o.output.empty())
        return fail("no output file given (-o FILE)");
    // "-" has no extension to tell the format, so the default png is not assumed and --format has
    // to be given.
    if (o.output == kStandardOutput) {
        if (!parse.haveFormat)
            return fail("-o - needs --format " + FormatNames(", ", " or "));
        return outcome;
    }
    const PictureFormatInfo* byExtension = FormatOfFile(o.output);
    if (byExtension == nullptr)
        return fail("the output file must end in " + ExtensionNames() + ": " + o.output);
    // Without the haveFormat test "-o plot.svg" alone would be refused, because format still holds
    // its default png at this point.
    if (parse.haveFormat && o.format != byExtension->format)
        return fail("--format does not match the extension of the output file: " + o.output);
    // From here on the renderer can rely on options.format and need not look at the file name.
    o.format = byExtension->format;
    return outcome;
}

// Gives, for example, "  -o, --output FILE", or "  --fit" where there is neither a short name nor
// a value.
std::string UsageHead(const RenderOption& option)
{
    std::string head = "  ";
    if (option.shortName != nullptr)
        head += option.shortName + std::string(", ");
    head += option.name;
    if (*option.valueForm != '\0')
        head += " " + std::string(option.valueForm);
    return head;
}

std::string UsageText()
{
    // Format names and descriptions come from the format table and the default format from a fresh
    // RenderOptions, so these parts of the text follow the code.
    std::ostringstream s;
    s << "usage: quorvane-render [options] FORMULA -o FILE\n"
         "       quorvane-render [options] FORMULA -o - --format "
      << FormatNames("|", "|")
      << "\n"
         "       quorvane-render [options] --collection FILE.functions -o DIR/\n"
         "       quorvane-render [options] - -o DIR/\n"
         "Draws z = FORMULA as the program's wireframe plot and writes it to FILE\n"
         "("
      << FormatDescriptions()
      << "), or with -o -\n"
         "to standard output.\n"
         "With --collection, every formula of the collection file, and with -, every line\n"
         "of standard input, is drawn into DIR (made if it ends in / and does not exist),\n"
         "named by its position and formula, in the format of --format (default: "
      << FormatInfo(RenderOptions{}.format).name
      << ");\n"
         "the paths written are listed on standard output.\n"
         "\n"
         "options:\n";
    // Table order is the order shown, and each entry brings its own line breaks, so nothing is
    // added between them.
    for (const RenderOption& option : RenderOptionTable())
        s << UsageLines(option);
    s << "--rotate, --zoom and --move apply in the order given, after the plot is built.\n"
         "\n"
         "Each warning and error is one line on standard error (--quiet: errors only), with\n"
         "control characters shown escaped (\\x1B); so are the paths a batch lists.\n"
         "exit status: 0 written; 1 the formula did not parse or its evaluation stopped part-way\n"
         "(the picture the program shows is written); 2 bad options, an empty formula, one\n"
         "longer than 1048576 bytes, a character outside Windows-1252, not enough memory for\n"
         "the picture or a file that could not be written (nothing written).\n"
         "A batch: 0 every picture written without an error; 1 some formula had an error (each\n"
         "line names its position), also one too long or a line that is not UTF-8 (not drawn);\n"
         "2 some picture could not be made or written; or, with nothing written, bad options,\n"
         "an unreadable collection or a folder that cannot be used.\n"
         "\n"
         "The formula language: see quorvane-render(1), section FORMULA LANGUAGE, or README.md.\n";
    return s.str();
}

}  // namespace quorvane::render
