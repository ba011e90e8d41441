// The documentation against the tables it describes: README.md, app/render/README.md, the
// manual pages and the shell completion name every function, constant and operator of the
// formula language, every option and picture format of quorvane-render and every view option of
// the window, and nothing the tables lack.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <calcwright/Functions.h>

#include "OptionWords.h"
#include "SourceFiles.h"
#include "plot/modFormulaHints.h"
#include "render/RenderFormats.h"
#include "render/RenderOptions.h"
#include "shell/modCodePage.h"
#include "shell/modSettings.h"

namespace quorvane {
namespace {

// --- The formula language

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
TEST(Docs, ReadmeAndManualPagesNameEveryFunctionConstantAndOperator)
{
    const std::string readme =
        Section(ReadSource("README.md"), "## The formula language", "## Plots without a window: quorvane-render");
    ASSERT_FALSE(readme.empty()) << "README.md has a section \"## The formula language\" before the renderer's";
    std::vector<std::pair<std::string, std::string>> manuals;
    for (const char* page : {"data/quorvane.1", "data/quorvane-render.1"}) {
        manuals.emplace_back(page, Section(ReadSource(page), ".SH FORMULA LANGUAGE", ".SH "));
        ASSERT_FALSE(manuals.back().second.empty()) << page << " has a section FORMULA LANGUAGE";
    }
    std::size_t functions = 0;
    for (const FormulaTerm& term : FormulaFunctions()) {
        functions += term.Kind == FK_Function;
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
    EXPECT_EQ(functions, calcwright::Functions().size()) << "every function the parser reads";
}

// The surprises of the language are told in each, with the way to write what is meant.
TEST(Docs, EachTellsTheFormulaLanguagesSurprisesWithTheirRemedies)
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

// --- quorvane-render

using render::NamesOf;
using render::PictureFormatInfo;
using render::PictureFormats;
using render::RenderOption;
using render::RenderOptionTable;
using render::Trimmed;
using render::Words;

// Every name of every option of the table.
std::set<std::string> TableNames()
{
    std::set<std::string> names;
    for (const RenderOption& option : RenderOptionTable())
        for (const std::string& name : NamesOf(option))
            names.insert(name);
    return names;
}

// Text names word as a word of its own: neither a letter, a digit nor a "-" right before or after.
bool NamesWord(const std::string& text, const std::string& word)
{
    const auto isPart = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    };
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && isPart(text[at - 1]);
        const bool after = at + word.size() < text.size() && isPart(text[at + word.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

// The heads of the items of the manual page's OPTIONS section: the line after each ".TP".
std::vector<std::string> ManualOptionHeads()
{
    const std::string manual = ReadSource("data/quorvane-render.1");
    const auto start = manual.find("\n.SH OPTIONS\n");
    EXPECT_NE(start, std::string::npos);
    const auto end = manual.find("\n.SH ", start + 1);
    std::istringstream lines(manual.substr(start, end - start));
    std::vector<std::string> heads;
    bool item = false;
    for (std::string line; std::getline(lines, line);) {
        if (item)
            heads.push_back(line);
        item = line == ".TP";
    }
    return heads;
}

// The roff names a head of the manual gives: its words that start with "\-", without quotes.
std::set<std::string> RoffNames(const std::string& head)
{
    std::set<std::string> names;
    for (std::string word : Words(head)) {
        word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
        if (word.rfind("\\-", 0) == 0)
            names.insert(word);
    }
    return names;
}

// The case patterns of the completion, "-o | --output)", under the case statement of subject.
std::set<std::string> CompletionCaseNames(const std::string& completion, const std::string& subject)
{
    std::set<std::string> names;
    std::istringstream lines(completion);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trimmed(line);
        if (trimmed == "case " + subject + " in") {
            inside = true;
            continue;
        }
        if (trimmed == "esac")
            inside = false;
        const auto close = trimmed.find(')');
        if (!inside || close == std::string::npos || trimmed.rfind("-", 0) != 0)
            continue;
        for (const std::string& pattern : Words(trimmed.substr(0, close), '|'))
            names.insert(Trimmed(pattern));
    }
    return names;
}

// The words of the completion's "compgen -W '...'" that offers the option names.
std::vector<std::string> CompletionOfferedNames(const std::string& completion)
{
    for (auto at = completion.find("compgen -W '"); at != std::string::npos;
         at = completion.find("compgen -W '", at + 1)) {
        const auto begin = at + std::string_view("compgen -W '").size();
        const std::string list = completion.substr(begin, completion.find('\'', begin) - begin);
        if (list.find("--") != std::string::npos)
            return Words(list);
    }
    ADD_FAILURE() << "no compgen -W of option names";
    return {};
}

TEST(Docs, EveryRenderOptionIsInTheManualTheCompletionAndTheReadmes)
{
    const std::vector<std::string> heads = ManualOptionHeads();
    const std::string completion = ReadSource("data/quorvane-render.bash-completion");
    const std::string readme = ReadSource("README.md");
    const std::string renderReadme = ReadSource("app/render/README.md");
    const std::set<std::string> prevCase = CompletionCaseNames(completion, "$prev");
    const std::set<std::string> wordsCase = CompletionCaseNames(completion, "${words[i]}");
    const std::vector<std::string> offered = CompletionOfferedNames(completion);
    int32_t mostValues = 0;
    for (const RenderOption& option : RenderOptionTable()) {
        mostValues = std::max(mostValues, option.Values());
        // The manual page gives every option an item, its names in the item's head.
        std::set<std::string> roff;
        for (const std::string& name : NamesOf(option))
            roff.insert(Roff(name));
        const bool inManual =
            std::any_of(heads.begin(), heads.end(), [&](const std::string& head) { return RoffNames(head) == roff; });
        EXPECT_TRUE(inManual) << "no item of OPTIONS in data/quorvane-render.1 for " << option.name;
        for (const std::string& name : NamesOf(option)) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end())
                << "the completion does not offer " << name;
            // After an option with a value, the completion offers no option names (or the files of
            // -o): after one of one value the case of $prev, after one of more the loop over words.
            if (option.Values() == 1) {
                EXPECT_EQ(prevCase.count(name), 1u) << "the completion's case $prev does not name " << name;
            }
            if (option.Values() > 1) {
                EXPECT_EQ(wordsCase.count(name), 1u) << "the completion's loop over the values misses " << name;
            }
            EXPECT_TRUE(NamesWord(readme, name)) << "README.md does not name " << name;
            EXPECT_TRUE(NamesWord(renderReadme, name)) << "app/render/README.md does not name " << name;
        }
    }
    EXPECT_NE(completion.find("i >= cword - " + std::to_string(mostValues) + ";"), std::string::npos)
        << "the completion looks back over the most values an option takes";
}

TEST(Docs, TheRendererManualAndCompletionNameNoOptionTheTableLacks)
{
    const std::set<std::string> names = TableNames();
    for (const std::string& head : ManualOptionHeads())
        for (const std::string& roff : RoffNames(head)) {
            std::string name = roff;
            for (std::string::size_type at; (at = name.find("\\-")) != std::string::npos;)
                name.replace(at, 2, "-");
            EXPECT_EQ(names.count(name), 1u) << "the manual has an item for " << name;
        }

    const std::string completion = ReadSource("data/quorvane-render.bash-completion");
    const std::vector<std::string> offered = CompletionOfferedNames(completion);
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), names);
    EXPECT_EQ(offered.size(), names.size()) << "each offered once";
    for (const std::string& name : CompletionCaseNames(completion, "$prev"))
        EXPECT_EQ(names.count(name), 1u) << "the completion's case $prev names " << name;
    for (const std::string& name : CompletionCaseNames(completion, "${words[i]}"))
        EXPECT_EQ(names.count(name), 1u) << "the completion's loop names " << name;
    // Every long name anywhere in the file.
    for (auto at = completion.find("--"); at != std::string::npos; at = completion.find("--", at + 2)) {
        const auto end = completion.find_first_not_of("-abcdefghijklmnopqrstuvwxyz", at + 2);
        const std::string word = completion.substr(at, end - at);
        if (word.size() > 2 && (at == 0 || completion[at - 1] != '-')) {
            EXPECT_EQ(names.count(word), 1u) << "the completion names " << word;
        }
    }
}

TEST(Docs, EveryPictureFormatIsInTheManualTheCompletionAndTheReadmes)
{
    const std::string completion = ReadSource("data/quorvane-render.bash-completion");
    const std::string manual = ReadSource("data/quorvane-render.1");
    std::string spaced, barred;
    for (const PictureFormatInfo& format : PictureFormats()) {
        spaced += (spaced.empty() ? "" : " ") + std::string(format.name);
        barred += (barred.empty() ? "" : "|") + std::string(format.name);
    }
    EXPECT_NE(completion.find("compgen -W '" + spaced + "'"), std::string::npos) << "the values of --format";
    EXPECT_NE(completion.find("_filedir '" + barred + "'"), std::string::npos) << "the files of -o";

    const std::vector<std::string> heads = ManualOptionHeads();
    const auto formatItem = std::find_if(heads.begin(), heads.end(), [](const std::string& head) {
        return head.find("\\-\\-format") != std::string::npos;
    });
    ASSERT_NE(formatItem, heads.end());
    const auto itemStart = manual.find("\n" + *formatItem + "\n");
    ASSERT_NE(itemStart, std::string::npos);
    const std::string item = manual.substr(itemStart, manual.find("\n.TP\n", itemStart) - itemStart);
    const std::string readme = ReadSource("README.md");
    const std::string renderReadme = ReadSource("app/render/README.md");
    for (const PictureFormatInfo& format : PictureFormats()) {
        const std::string name = format.name, extension = format.extension;
        EXPECT_TRUE(NamesWord(item, name)) << "the manual's --format does not name " << name;
        EXPECT_TRUE(NamesWord(manual, "B " + extension) || NamesWord(manual, "BR " + extension))
            << "the manual does not name " << extension;
        for (const std::string* text : {&readme, &renderReadme})
            EXPECT_NE(text->find("`" + extension + "`"), std::string::npos) << extension;
    }
    for (const std::string* text : {&readme, &renderReadme})
        EXPECT_NE(text->find("`--format " + barred + "`"), std::string::npos);
}

// --- The window

TEST(Docs, EachViewOptionIsDescribedInTheManualPageAndTheReadme)
{
    const std::string manual = ReadSource("data/quorvane.1");
    const std::string readme = ReadSource("README.md");
    for (const ViewOptionRow& row : ViewOptionRows) {
        const std::string caption = row.Caption;
        EXPECT_NE(manual.find(".B " + caption + "\n"), std::string::npos) << caption << " in quorvane.1";
        EXPECT_NE(readme.find("**" + caption + "**"), std::string::npos) << caption << " in README.md";
        const std::string key = std::string(row.Key).substr(std::string("Settings\\View\\").size());
        EXPECT_NE(readme.find("`" + key + "`"), std::string::npos) << key << " in README.md";
    }
}

// --- Counts in words

// The English word of a count up to twenty; "" beyond.
std::string CountWord(std::size_t Count)
{
    static const char* const kWords[] = {"no",       "one",      "two",      "three",   "four",    "five",
                                         "six",      "seven",    "eight",    "nine",    "ten",     "eleven",
                                         "twelve",   "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                         "eighteen", "nineteen", "twenty"};
    return Count < std::size(kWords) ? kWords[Count] : "";
}

// Where the texts count the language's functions and the window's view options in words, the
// count is the tables'.
TEST(Docs, CountsInWordsAreTheTablesCounts)
{
    struct Case {
        const char* Path;
        std::regex Pattern;  // its first group is the count
        std::size_t Count;
    };
    const Case cases[] = {
        {"README.md", std::regex("The (\\w+) functions take their argument"), calcwright::Functions().size()},
        {"data/quorvane.1", std::regex("The (\\w+) functions take their argument"), calcwright::Functions().size()},
        {"data/quorvane-render.1", std::regex("The (\\w+) functions take their argument"),
         calcwright::Functions().size()},
        {"README.md", std::regex("group of (\\w+) options that make the"), std::size(ViewOptionRows)},
        {"data/quorvane.1", std::regex("holds (\\w+) options that make the"), std::size(ViewOptionRows)},
    };
    for (const Case& c : cases) {
        const std::string text = ReadSource(c.Path);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(text, found, c.Pattern)) << c.Path;
        EXPECT_EQ(found[1].str(), CountWord(c.Count)) << c.Path;
    }
}

// --- The tree

// app/README.md says what each folder of the program and of its tests holds.
TEST(Docs, TheProgramsReadmeNamesEveryFolderOfTheProgramAndItsTests)
{
    const std::string readme = ReadSource("app/README.md");
    int folders = 0;
    for (const char* parent : {"app", "app/tests"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(QUORVANE_SOURCE_DIR) / parent))
            if (entry.is_directory()) {
                ++folders;
                const std::string name = "`" + entry.path().filename().string() + "/`";
                EXPECT_NE(readme.find(name), std::string::npos) << parent << ": " << name;
            }
    EXPECT_GT(folders, 0);
}

}  // namespace
}  // namespace quorvane
