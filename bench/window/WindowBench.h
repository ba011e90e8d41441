#pragma once
// What the window benchmarks share: a desktop that shows nothing, and a main that runs the
// benchmarks inside a QApplication on Qt's offscreen platform (unless QT_QPA_PLATFORM names
// another), or on the platform a benchmark names.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include <QApplication>

#include "shell/Desktop.h"

namespace quorvane_bench {

// Answers the open dialog with OpenPath (cancelled when it is empty), the question about a
// changed collection with Discard, every other dialog as cancelled, and shows nothing.
class QuietDesktop final : public quorvane::Desktop {
public:
    std::string OpenPath;

    std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override
    {
        return OpenPath.empty() ? std::nullopt : std::optional<std::string>(OpenPath);
    }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::string&) override { return {}; }
    std::optional<uint32_t> ChooseColour(const std::string&) override { return {}; }
    void ShowMessage(const std::string&, const std::string&, quorvane::MessageIcon) override {}
    quorvane::SaveAnswer AskToSave(const std::string&, const std::string&) override { return quorvane::SA_Discard; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    std::unique_ptr<quorvane::Printer> ShowPrintDialog() override { return nullptr; }
    bool OpenLink(const std::string&) override { return false; }
};

// Platform: the QT_QPA_PLATFORM to use when the environment names none.
inline int RunWindowBenchmarks(int argc, char* argv[], const char* Platform = "offscreen")
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", Platform);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorvane_bench
