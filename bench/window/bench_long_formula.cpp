// Displaying a formula of the longest length the window takes (1 MiB) in the real main window:
// the entry, loaded from a collection file, selected, a click on Display, and the window
// painted, so the time runs from the click to the picture, the hint line and the formula box
// shown. Against it, in the same run, the pieces of the same Display on their own:
// - parse: CParser::ParseInfix of the formula;
// - hints: FormulaHints of the formula;
// - sampling: SetFormula on an off-screen plot of 30 x 30 (the parse, 900 evaluations and the
//   mesh), with no widget;
// - box: the sum put into the window's formula box and the box painted, and a paint of the
//   box alone.
//
// The formulas, each 1,048,576 bytes:
// - sum:    x+x+...+x+y, half a million operators in one bracket;
// - nested: SIN(SIN(...SIN(x)...)), 209,715 calls deep;
// - parens: ((...(x)...)), half a million brackets deep;
// - number: x+0.000...01, one number of a million digits;
// - holes:  LN(x-9)+x+...+x with failed points left out: every point fails;
// - products: x*y+(x*y+(...(x)...)), a product in front of each of 174,762 brackets.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <calcwright/CParser.h>
#include <vellumkit/OffscreenWindow.h>

#include "WindowBench.h"
#include "collections/CCollectionDoc.h"
#include "plot/CPlotFunction.h"
#include "plot/modFormulaHints.h"
#include "plot/modFormulaLimits.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "window/dlgMain.h"

namespace {

constexpr std::size_t kLength = quorvane::kMaxFormulaBytes;

enum LongFormula : int64_t { LF_Sum, LF_Nested, LF_Parens, LF_Number, LF_Holes, LF_Products };

// Head, then Piece as often as fits before Tail, then blanks (which infix drops) up to kLength.
std::string Filled(const std::string& Head, const std::string& Piece, const std::string& Tail)
{
    std::string formula = Head;
    while (formula.size() + Piece.size() + Tail.size() <= kLength)
        formula += Piece;
    formula += Tail;
    formula.append(kLength - formula.size(), ' ');
    return formula;
}

std::string Nested(const std::string& Open, const std::string& Inside)
{
    const std::size_t depth = (kLength - Inside.size()) / (Open.size() + 1);
    std::string formula;
    formula.reserve(kLength);
    for (std::size_t i = 0; i < depth; ++i)
        formula += Open;
    formula += Inside;
    formula.append(depth, ')');
    formula.append(kLength - formula.size(), ' ');
    return formula;
}

std::string FormulaOf(int64_t Which)
{
    switch (Which) {
    case LF_Sum:
        return Filled("", "x+", "y");
    case LF_Nested:
        return Nested("SIN(", "x");
    case LF_Parens:
        return Nested("(", "x");
    case LF_Number:
        return Filled("x+0.", "0", "1");
    case LF_Holes:
        return Filled("LN(x-9)", "+x", "");
    default:
        return Nested("x*y+(", "x");
    }
}

const char* const kNames[] = {"sum", "nested", "parens", "number", "holes", "products"};

// The plot's view options for a formula: failed points left out for LF_Holes.
void SetViewFor(quorvane::CPlotFunction& Plot, int64_t Which)
{
    quorvane::PlotLook look = Plot.Look();
    look.View = quorvane::ViewOptions{};
    look.View.Holes = Which == LF_Holes;
    Plot.SetLook(look);
}

// A collection of one entry, the formula: such an entry comes from a file.
std::string CollectionOf(int64_t Which)
{
    const std::string path = "/tmp/bench-long-formula-" + std::to_string(Which) + ".functions";
    quorvane::CCollectionDoc document;
    document.SetData({"z = " + FormulaOf(Which)});
    if (!document.Save(path))
        std::abort();
    return path;
}

void BM_DisplayLongFormula(benchmark::State& state)
{
    state.SetLabel(kNames[state.range(0)]);
    quorvane_bench::QuietDesktop desktop;
    desktop.OpenPath = CollectionOf(state.range(0));
    quorvane::dlgMain window(desktop, "/nonexistent-settings-folder");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window was not shown");
    SetViewFor(window.Plotter(), state.range(0));
    window.findChild<QAction*>(QStringLiteral("LOAD"))->trigger();
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtFormula"));
    auto* list = window.findChild<QListView*>(QStringLiteral("lvwCollection"));
    auto* display = window.findChild<QPushButton*>(QStringLiteral("cmdDisplay"));
    list->setCurrentIndex(list->model()->index(0, 0));
    QApplication::processEvents();

    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        window.Plotter().SetFormula(std::string());
        window.repaint();
        QApplication::processEvents();
        state.ResumeTiming();
        display->click();
        window.repaint();
        QApplication::processEvents();
    }
    if (window.Plotter().Formula().size() != kLength)
        state.SkipWithError("the formula was not displayed");
}
BENCHMARK(BM_DisplayLongFormula)->DenseRange(LF_Sum, LF_Products)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseLongFormula(benchmark::State& state)
{
    state.SetLabel(kNames[state.range(0)]);
    const std::string formula = FormulaOf(state.range(0));
    for (auto _ : state) {
        calcwright::CParser parser;  // a parser of its own: the same text again would take its program
        benchmark::DoNotOptimize(parser.ParseInfix(formula));
    }
}
BENCHMARK(BM_ParseLongFormula)->DenseRange(LF_Sum, LF_Products)->Unit(benchmark::kMillisecond);

void BM_HintsOfLongFormula(benchmark::State& state)
{
    state.SetLabel(kNames[state.range(0)]);
    const std::string formula = FormulaOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvane::FormulaHints(formula, false));
}
BENCHMARK(BM_HintsOfLongFormula)->DenseRange(LF_Sum, LF_Products)->Unit(benchmark::kMillisecond);

void BM_SampleLongFormula(benchmark::State& state)
{
    state.SetLabel(kNames[state.range(0)]);
    const std::string formula = FormulaOf(state.range(0));
    vellumkit::OffscreenWindow area(quorvane::dlgMain::PlotWidth, quorvane::dlgMain::PlotHeight);
    quorvane::CPlotFunction plot;
    SetViewFor(plot, state.range(0));
    quorvane::PlotSettings settings;
    settings.Look = plot.Look();
    quorvane::MakePlot(plot, settings, area);
    for (auto _ : state) {
        plot.SetFormula(std::string());
        plot.SetFormula(formula);
    }
}
BENCHMARK(BM_SampleLongFormula)->DenseRange(LF_Sum, LF_Products)->Unit(benchmark::kMillisecond);

// The window's formula box with the sum in it. Argument: 0 for the text put into the box and
// the box painted, as Display does, 1 for a paint of the box alone.
void BM_FormulaBoxLongFormula(benchmark::State& state)
{
    const QString text = QString::fromLatin1(FormulaOf(LF_Sum));
    quorvane_bench::QuietDesktop desktop;
    quorvane::dlgMain window(desktop, "/nonexistent-settings-folder");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window was not shown");
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtFormula"));
    box->setText(text);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            box->clear();
            box->setText(text);
        }
        box->repaint();
    }
    if (box->text().size() != text.size())
        state.SkipWithError("the box did not hold the whole formula");
}
BENCHMARK(BM_FormulaBoxLongFormula)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) { return quorvane_bench::RunWindowBenchmarks(argc, argv); }
