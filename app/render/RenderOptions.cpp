#include "render/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace quorvane::render {

namespace {

constexpr int32_t kMaxPictureSide = 16384;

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
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}

// "W" gives W for both; "WxH" gives the two.
bool ParsePair(const std::string& text, int32_t& first, int32_t& second, bool allowSingle)
{
    const std::vector<std::string> parts = SplitAt(text, 'x');
    if (parts.size() == 1 && allowSingle) {
        if (!ParseInt(parts[0], first))
            return false;
        second = first;
        return true;
    }
    return parts.size() == 2 && ParseInt(parts[0], first) && ParseInt(parts[1], second);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Option names and how many values each takes.
struct OptionSpec {
    const char* name;
    int values;
};

constexpr OptionSpec kOptions[] = {
    {"--help", 0},        {"-h", 0},       {"--version", 0},  {"--postfix", 0},    {"--quiet", 0},
    {"--res", 1},         {"--limits", 4}, {"--viewport", 4}, {"--size", 1},       {"--line-colour", 1},
    {"--back-colour", 1}, {"--rotate", 1}, {"--zoom", 1},     {"--move", 1},       {"-o", 1},
    {"--output", 1},      {"--format", 1}, {"--fit", 0},      {"--collection", 1}, {"--hidden", 0},
    {"--fine", 0},
};

const OptionSpec* FindOption(const std::string& name)
{
    for (const OptionSpec& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

constexpr struct {
    const char* name;
    PictureFormat format;
} kFormats[] = {{"bmp", PF_Bmp}, {"png", PF_Png}, {"svg", PF_Svg}};

}  // namespace

bool ParseColour(const std::string& text, uint32_t& colour)
{
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7)
            return false;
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
    if (!ParseInt(text, value) || value < 0 || value > 0xFFFFFF)
        return false;
    colour = static_cast<uint32_t>(value);
    return true;
}

ParseOutcome ParseRenderOptions(const std::vector<std::string>& args)
{
    ParseOutcome outcome;
    RenderOptions& o = outcome.options;
    auto fail = [&outcome](std::string reason) {
        outcome.status = ParseOutcome::PO_Error;
        outcome.reason = std::move(reason);
        return outcome;
    };

    bool haveFormula = false;
    bool haveOutput = false;
    bool haveFormat = false;
    bool haveCollection = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool looksLikeOption = !optionsEnded && (arg.rfind("--", 0) == 0 || arg == "-o" || arg == "-h");
        if (!looksLikeOption) {
            if (haveFormula)
                return fail("more than one formula: '" + o.formula + "' and '" + arg + "'");
            o.formula = arg;
            haveFormula = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* option = FindOption(arg);
        if (option == nullptr)
            return fail("unknown option " + arg);
        const size_t valuesLeft = args.size() - 1 - i;
        if (valuesLeft < static_cast<size_t>(option->values))
            return fail(arg + " needs " + std::to_string(option->values) +
                        (option->values == 1 ? " value" : " values"));
        std::vector<std::string> v(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   args.begin() + static_cast<std::ptrdiff_t>(i) + 1 + option->values);
        i += static_cast<size_t>(option->values);

        if (arg == "--help" || arg == "-h") {
            outcome.status = ParseOutcome::PO_Help;
            return outcome;
        } else if (arg == "--version") {
            outcome.status = ParseOutcome::PO_Version;
            return outcome;
        } else if (arg == "--postfix") {
            o.postfix = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--res") {
            if (!ParsePair(v[0], o.resX, o.resY, true))
                return fail("--res takes W or WxH in whole numbers, not '" + v[0] + "'");
        } else if (arg == "--limits") {
            if (!ParseDouble(v[0], o.minX) || !ParseDouble(v[1], o.maxX) || !ParseDouble(v[2], o.minY) ||
                !ParseDouble(v[3], o.maxY))
                return fail("--limits takes four numbers MINX MAXX MINY MAXY");
        } else if (arg == "--viewport") {
            if (!ParseInt(v[0], o.viewLeft) || !ParseInt(v[1], o.viewTop) || !ParseInt(v[2], o.viewRight) ||
                !ParseInt(v[3], o.viewBottom))
                return fail("--viewport takes four whole numbers L T R B");
            if (o.viewLeft == o.viewRight || o.viewTop == o.viewBottom)
                return fail("--viewport needs L different from R and T different from B");
        } else if (arg == "--size") {
            if (!ParsePair(v[0], o.width, o.height, false) || o.width < 1 || o.height < 1 ||
                o.width > kMaxPictureSide || o.height > kMaxPictureSide)
                return fail("--size takes WxH with whole numbers from 1 to " + std::to_string(kMaxPictureSide) +
                            ", not '" + v[0] + "'");
        } else if (arg == "--line-colour" || arg == "--back-colour") {
            uint32_t& colour = arg == "--line-colour" ? o.lineColour : o.backColour;
            if (!ParseColour(v[0], colour))
                return fail(arg + " takes #RRGGBB or a decimal 0x00BBGGRR value, not '" + v[0] + "'");
        } else if (arg == "--rotate") {
            const std::vector<std::string> parts = SplitAt(v[0], ',');
            Transform t{Transform::TK_Rotate};
            if (parts.size() != 3 || !ParseInt(parts[0], t.alpha) || !ParseInt(parts[1], t.beta) ||
                !ParseInt(parts[2], t.gamma))
                return fail("--rotate takes A,B,G in whole degrees, not '" + v[0] + "'");
            o.transforms.push_back(t);
        } else if (arg == "--zoom") {
            Transform t{Transform::TK_Zoom};
            if (!ParseDouble(v[0], t.factor))
                return fail("--zoom takes a number, not '" + v[0] + "'");
            o.transforms.push_back(t);
        } else if (arg == "--move") {
            const std::vector<std::string> parts = SplitAt(v[0], ',');
            Transform t{Transform::TK_Move};
            if (parts.size() != 3 || !ParseDouble(parts[0], t.x) || !ParseDouble(parts[1], t.y) ||
                !ParseDouble(parts[2], t.z))
                return fail("--move takes X,Y,Z numbers, not '" + v[0] + "'");
            o.transforms.push_back(t);
        } else if (arg == "--format") {
            haveFormat = false;
            for (const auto& known : kFormats)
                if (v[0] == known.name) {
                    o.format = known.format;
                    haveFormat = true;
                }
            if (!haveFormat)
                return fail("--format takes png, bmp or svg, not '" + v[0] + "'");
        } else if (arg == "--hidden") {
            o.hidden = true;
        } else if (arg == "--fine") {
            o.fine = true;
        } else if (arg == "--fit") {
            o.fit = true;
        } else if (arg == "--collection") {
            if (v[0].empty())
                return fail("--collection needs a collection file");
            o.collection = v[0];
            haveCollection = true;
        } else {  // -o, --output
            o.output = v[0];
            haveOutput = true;
        }
    }

    const bool fromInput = haveFormula && o.formula == kStandardInput;
    if (haveCollection && haveFormula)
        return fail(fromInput ? "--collection and - (standard input) cannot both give the formulas"
                              : "--collection and a formula cannot both be given: '" + o.formula + "'");
    if (haveCollection || fromInput) {
        if (!haveOutput || o.output.empty())
            return fail("no output folder given (-o DIR/)");
        if (o.output == kStandardOutput)
            return fail("a batch writes into a folder, not to standard output (-o DIR/)");
        outcome.status = ParseOutcome::PO_Batch;
        return outcome;
    }
    if (!haveFormula)
        return fail("no formula given");
    if (!haveOutput || o.output.empty())
        return fail("no output file given (-o FILE)");
    if (o.output == kStandardOutput) {
        if (!haveFormat)
            return fail("-o - needs --format png, bmp or svg");
        return outcome;
    }
    const std::string lower = Lower(o.output);
    PictureFormat byExtension = PF_Png;
    bool known = false;
    for (const auto& format : kFormats)
        if (EndsWith(lower, std::string(".") + format.name)) {
            byExtension = format.format;
            known = true;
        }
    if (!known)
        return fail("the output file must end in .bmp, .png or .svg: " + o.output);
    if (haveFormat && o.format != byExtension)
        return fail("--format does not match the extension of the output file: " + o.output);
    o.format = byExtension;
    return outcome;
}

std::string UsageText()
{
    std::ostringstream s;
    s << "usage: quorvane-render [options] FORMULA -o FILE\n"
         "       quorvane-render [options] FORMULA -o - --format png|bmp|svg\n"
         "       quorvane-render [options] --collection FILE.functions -o DIR/\n"
         "       quorvane-render [options] - -o DIR/\n"
         "Draws z = FORMULA as the program's wireframe plot and writes it to FILE\n"
         "(.bmp: Windows bitmap, .png: PNG, .svg: SVG with the same lines), or with -o -\n"
         "to standard output.\n"
         "With --collection, every formula of the collection file, and with -, every line\n"
         "of standard input, is drawn into DIR (made if it ends in / and does not exist),\n"
         "named by its position and formula, in the format of --format (default: png);\n"
         "the paths written are listed on standard output.\n"
         "\n"
         "options:\n"
         "  -o, --output FILE       picture file to write (required); - for standard output\n"
         "  --format F              png, bmp or svg: required with -o -, else it must match\n"
         "                          the extension; the pictures' format in a batch\n"
         "  --collection FILE       draw every formula of a collection file into -o DIR/\n"
         "  --postfix               read FORMULA in postfix notation (default: infix)\n"
         "  --res W[xH]             samples along x and y, even, 10 to 40 (default: 30)\n"
         "  --fine                  allow --res up to 400\n"
         "  --limits MINX MAXX MINY MAXY\n"
         "                          sampled ranges (default: -5 5 -5 5)\n"
         "  --viewport L T R B      world rectangle shown (default: -50 50 50 -50)\n"
         "  --fit                   view port that fits the surface to the picture, with a\n"
         "                          margin of 5 %, in place of --viewport\n"
         "  --hidden                hide the lines that the surface covers: cells drawn from\n"
         "                          the farthest to the nearest, filled with the back colour\n"
         "  --size WxH              picture size in pixels (default: 457x455)\n"
         "  --line-colour C         wire colour, #RRGGBB or decimal 0x00BBGGRR\n"
         "                          (default: #FFFFFF, 16777215)\n"
         "  --back-colour C         background colour, same forms (default: #000000, 0)\n"
         "  --rotate A,B,G          turn about x, y, z by whole degrees\n"
         "  --zoom F                scale by F\n"
         "  --move X,Y,Z            move by the vector\n"
         "  --quiet                 no warnings (formula read otherwise than usual, resolution)\n"
         "  -h, --help              show this text\n"
         "  --version               show the version\n"
         "--rotate, --zoom and --move apply in the order given, after the plot is built.\n"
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
