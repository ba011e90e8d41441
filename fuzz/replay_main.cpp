// Runs a fuzz target's LLVMFuzzerTestOneInput over stored inputs, without libFuzzer: over every
// file below the folders and every file given as arguments, or, with no arguments, below the
// target's own corpus folder. Inputs run in name order, each announced on standard output
// first, so a failing run ends with the name of the input that stopped it. Exits with 1 when
// there was no input at all.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

namespace fs = std::filesystem;

void Collect(const fs::path& Path, std::vector<fs::path>& Files)
{
    std::error_code error;
    if (fs::is_directory(Path, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(Path, error))
            if (entry.is_regular_file(error))
                Files.push_back(entry.path());
    } else if (fs::is_regular_file(Path, error)) {
        Files.push_back(Path);
    } else {
        std::fprintf(stderr, "replay: no such file or folder: %s\n", Path.string().c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    if (argc < 2)
        Collect(QUORVANE_FUZZ_CORPUS, files);
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], files);
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no input to run\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        std::printf("%s\n", file.string().c_str());
        std::fflush(stdout);
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A buffer of exactly the input's size, as libFuzzer passes it, so that a read past its
        // end is caught here too (new of 0 bytes is still a distinct pointer).
        const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("replayed %zu inputs in %.2f s\n", files.size(), elapsed);
    return 0;
}
