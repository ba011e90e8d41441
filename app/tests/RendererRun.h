#pragma once
// RendererRun: the built quorvane-render run as a person runs it, by the shell, in a folder of
// its own for each test, with what it prints and the status it ends with.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Arg as one word of the shell, in single quotes.
inline std::string Quoted(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The whole file; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test with a folder of its own (dir), removed afterwards, and the renderer to run in it.
class RendererTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("quorvane-render-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the renderer; ShellPrefix runs first in the same shell ("ulimit -f 1;",
    // "LD_LIBRARY_PATH=... ").
    RunResult Run(const std::vector<std::string>& args, const std::string& ShellPrefix = "")
    {
        const std::filesystem::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
        std::string command = ShellPrefix + Quoted(QUORVANE_RENDER_PATH);
        for (const std::string& a : args)
            command += " " + Quoted(a);
        command += " >" + Quoted(outFile.string()) + " 2>" + Quoted(errFile.string());
        const int raw = std::system(command.c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = FileText(outFile);
        r.err = FileText(errFile);
        std::filesystem::remove(outFile);
        std::filesystem::remove(errFile);
        return r;
    }

    // Runs the renderer as Run does, with the dynamic loader's log of every library it opened
    // (LD_DEBUG=files) in Opened.
    RunResult RunLogged(const std::vector<std::string>& args, std::string& Opened)
    {
        const std::filesystem::path log = dir / "loader";
        std::filesystem::remove_all(log);
        std::filesystem::create_directories(log);
        const RunResult r = Run(args, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + Quoted((log / "log").string()) + " ");
        Opened.clear();
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(log))
            Opened += FileText(entry.path());
        return r;
    }
};

}  // namespace quorvane
