/*
 * Holds the settings that the program shares as plain globals, and turns the command line from an
 * argument list into one text and back. JoinCommandLine quotes whatever SplitCommandLine has to
 * keep whole. SplitCommandLine falls back on the stored text when it is given an empty one, so
 * SetCommandLineText has to run before that fallback yields anything.
 */
#include "shell/modGlobals.h"

#include <optional>
#include <utility>

namespace quorvane {

uint32_t LineColour = 0;
uint32_t BackColour = 0;
NotationType Notation = NT_Infix;
std::string LastOpen;
ViewOptions View;

namespace {
std::string g_CommandLineText;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

PlotLook ChosenLook() { return PlotLook{LineColour, BackColour, Notation, View}; }

SettingsRepaint ApplyDefaultSettings()
{
    LineColour = DefaultLineColour;
    BackColour = DefaultBackColour;
    Notation = DefaultNotation;
    return {BackColour};
}

const std::string& CommandLineText() { return g_CommandLineText; }

void SetCommandLineText(std::string Text) { g_CommandLineText = std::move(Text); }

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        std::string arg;
        bool needsQuotes = false;
        for (const char* p = argv[i]; *p != '\0'; ++p) {
            if (*p == '"')
                continue;
            needsQuotes = needsQuotes || IsBlank(*p);
            arg += *p;
        }
        // An argument made of nothing but double quotes is empty by now; it is left out together
        // with its separating space.
        if (arg.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += needsQuotes ? '"' + arg + '"' : arg;
    }
    return text;
}

std::vector<std::string> SplitCommandLine(const std::string& Text)
{
    const std::string& text = Text.empty() ? g_CommandLineText : Text;
    std::vector<std::string> elements;  // the last one is the current element
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (IsBlank(c) && !inQuotes) {
            // Only a blank after a non-empty element starts the next one.
            if (!elements.empty() && !elements.back().empty())
                elements.emplace_back();
        } else {
            // The first element is made only when there is a character to put in it, so leading
            // blanks make none. The text a "b c" with a blank after it gives a, b c and an empty
            // third element.
            if (elements.empty())
                elements.emplace_back();
            elements.back() += c;
        }
    }
    return elements;
}

}  // namespace quorvane
