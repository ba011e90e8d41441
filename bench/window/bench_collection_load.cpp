// Opening a collection in the real main window: the toolbar's Load through the collection
// command, the list view over its model, and the window painted with the list's first rows,
// for 100,000 and 1,000,000 entries. Against it, in the same run, the same texts put into a
// QListWidget in bulk (one item each, with the icon and a fresh key checked in a hashed set),
// which is what the list was before it became a view over a model, without the document's
// load.
//
// Counters: rss_mb is the resident memory the load added (the window's list and the
// document's texts), file_mb the collection file's size.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QListWidget>
#include <QTest>

#include "collections/CCollectionDoc.h"
#include "WindowBench.h"
#include "shell/modMainWindow.h"
#include "window/dlgMain.h"

namespace {

// Formulas of the usual kinds and lengths, numbered so that no two are alike.
std::vector<std::string> EntryTexts(std::size_t Count)
{
    static const char* const kForms[] = {"z = x*y+SIN(x)", "z = SIN(x)*COS(y)", "z = x^2-y^2", "z = x/(1+y*y)"};
    std::vector<std::string> texts;
    texts.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i)
        texts.push_back(std::string(kForms[i % 4]) + "+" + std::to_string(i % 1000));
    return texts;
}

std::string CollectionFile(std::size_t Count)
{
    const std::string path = "/tmp/bench-collection-" + std::to_string(Count) + ".functions";
    quorvane::CCollectionDoc doc;
    doc.SetData(EntryTexts(Count));
    if (!doc.Save(path))
        std::abort();
    return path;
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void BM_OpenCollectionInTheWindow(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    quorvane_bench::QuietDesktop desktop;
    desktop.OpenPath = CollectionFile(count);
    auto window = std::make_unique<quorvane::dlgMain>(desktop, "/nonexistent-settings-folder");
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        state.SkipWithError("the window was not shown");
    QAction* load = window->findChild<QAction*>(QStringLiteral("LOAD"));
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        load->trigger();
        window->repaint();
        QApplication::processEvents();
    }
    state.counters["rss_mb"] = static_cast<double>(ResidentKilobytes() - before) / 1024.0;
    state.counters["file_mb"] = static_cast<double>(std::ifstream(desktop.OpenPath, std::ios::ate).tellg()) / 1048576.0;
    window.reset();
    std::remove(desktop.OpenPath.c_str());
}
BENCHMARK(BM_OpenCollectionInTheWindow)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillListWidgetInBulk(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::string> texts = EntryTexts(count);
    QListWidget list;
    list.setUniformItemSizes(true);
    list.resize(265, 333);
    list.show();
    const QIcon icon(QStringLiteral(":/quorvane/ICON.png"));
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        list.clear();
        list.setUpdatesEnabled(false);
        std::unordered_set<std::string> keys;
        keys.reserve(texts.size());
        for (const std::string& text : texts) {
            const std::string key =
                quorvane::FreshEntryKey([&](const std::string& Candidate) { return keys.count(Candidate) != 0; });
            keys.insert(key);
            auto* item = new QListWidgetItem(icon, QString::fromStdString(text));
            item->setData(Qt::UserRole, QString::fromStdString(key));
            list.addItem(item);
        }
        list.setUpdatesEnabled(true);
        list.repaint();
        QApplication::processEvents();
    }
    state.counters["rss_mb"] = static_cast<double>(ResidentKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_FillListWidgetInBulk)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char* argv[]) { return quorvane_bench::RunWindowBenchmarks(argc, argv); }
