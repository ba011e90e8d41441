// The documentation of the formula language names everything the language has: every
// function, constant and operator of the table the hints read, with the other spellings the
// parser takes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SourceFiles.h"
#include "plot/modFormulaHints.h"
#include "shell/modCodePage.h"

namespace quorvane {
namespace {

// The text from the line Heading to the next line starting with Next (or the end).
std::string Section(const std::string& text, const std::string& heading, const std::string& next)
{
    const auto start = text.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return {};
    const auto end = text.find("\n" + next, start + heading.size() + 2);
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

// How a manual page writes a name: the roff escapes of "-", "\", "^" and the degree sign.
std::string Roff(std::string_view name)
{
    std::string roff;
    for (char c : name) {
        if (c == '-')
            roff += "\\-";
        else if (c == '\\')
            roff += "\\e";
        else if (c == '^')
            roff += "\\(ha";
        else if (c == '\xB0')
            roff += "\\(de";
        else
            roff += c;
    }
    return roff;
}

// README.md writes every name as code, `SIN`; the manual pages give each one an item of its
// own, a line ".B SIN".
TEST(FormulaLanguageDoc, ReadmeAndManualPagesNameEveryFunctionConstantAndOperator)
{
    const std::string readme =
        Section(ReadSource("README.md"), "## The formula language", "## Plots without a window: quorvane-render");
    ASSERT_FALSE(readme.empty()) << "README.md has a section \"## The formula language\" before the renderer's";
    std::vector<std::pair<std::string, std::string>> manuals;
    for (const char* page : {"data/quorvane.1", "data/quorvane-render.1"}) {
        manuals.emplace_back(page, Section(ReadSource(page), ".SH FORMULA LANGUAGE", ".SH "));
        ASSERT_FALSE(manuals.back().second.empty()) << page << " has a section FORMULA LANGUAGE";
    }
    int terms = 0;
    for (const FormulaTerm& term : FormulaFunctions()) {
        ++terms;
        for (std::string_view spelling : {term.Name, term.AlsoWritten}) {
            if (spelling.empty())
                continue;
            const std::string code = "`" + Utf8FromAnsi(spelling) + "`";
            EXPECT_NE(readme.find(code), std::string::npos) << "README.md: " << code;
            for (const auto& [page, section] : manuals) {
                const std::string item = spelling == term.Name ? "\n.B " + Roff(spelling) + "\n" : Roff(spelling);
                EXPECT_NE(section.find(item), std::string::npos) << page << ": " << item;
            }
        }
    }
    EXPECT_EQ(terms, 12 + 2 + 11);
}

// The surprises of the language are told in each, with the way to write what is meant.
TEST(FormulaLanguageDoc, EachTellsTheSurprisesWithTheirRemedies)
{
    const std::string readme =
        Section(ReadSource("README.md"), "## The formula language", "## Plots without a window: quorvane-render");
    const std::vector<std::string> inReadme = {
        "`-x^2`",    "`0-x^2`",     "`-(2+3)`", "`0-(2+3)`", "`-SIN(x)`", "`-1*SIN(x)`", "`SQRT(x)`", "`SQR(x)`",
        "`1+x^2*3`", "`1+(x^2*3)`", "`2x`",     "`2*x`",     "`SIN(x`",   "`SIN(x))*2`", "`x y *`",   "drawn at 0"};
    for (const std::string& phrase : inReadme)
        EXPECT_NE(readme.find(phrase), std::string::npos) << "README.md: " << phrase;
    for (const char* page : {"data/quorvane.1", "data/quorvane-render.1"}) {
        const std::string section = Section(ReadSource(page), ".SH FORMULA LANGUAGE", ".SH ");
        for (const char* phrase :
             {"\\-x\\(ha2", "0\\-x\\(ha2", "\\-(2+3)", "0\\-(2+3)", "\\-SIN(x)", "\\-1*SIN(x)", "SQRT(x)", "SQR(x)",
              "1+x\\(ha2*3", "1+(x\\(ha2*3)", "2x", "2*x", "SIN(x", "SIN(x))*2", "x\\ y\\ *", "drawn at 0"})
            EXPECT_NE(section.find(phrase), std::string::npos) << page << ": " << phrase;
    }
}

}  // namespace
}  // namespace quorvane
