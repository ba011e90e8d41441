#pragma once
// SourceFiles: the tests that check the documentation read the source tree's own files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvane {

// The whole text of Path, relative to the source tree; empty (and a failure) when it cannot
// be read.
inline std::string ReadSource(const char* Path)
{
    std::ifstream in(std::filesystem::path(QUORVANE_SOURCE_DIR) / Path, std::ios::binary);
    EXPECT_TRUE(in) << Path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quorvane
