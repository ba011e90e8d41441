#pragma once

// Helpers shared by the Scrivory tests: a private temporary folder per test, whole-file
// access without the library, a thread with a small stack, and running a check without
// root's privileges.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace scrivory {
class CTreeNode;
}

namespace scrivory::test_support {

// A fresh folder for each test, removed afterwards (whatever its permissions became).
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A path inside the folder.
    std::string PathOf(const std::string& Name) const { return m_sFolder + "/" + Name; }
    const std::string& Folder() const { return m_sFolder; }

private:
    std::string m_sFolder;
};

// The bytes of a file, or of a string written as a file, without going through the library.
std::string ReadBytes(const std::string& Path);
void WriteBytes(const std::string& Path, const std::string& Bytes);
// Printable form of bytes for failure messages: "61 62 0D 0A".
std::string Hex(const std::string& Bytes);

// Runs Body on a new thread with a stack of StackBytes and waits for it; an exception leaving
// Body is raised again on the calling thread.
inline constexpr size_t kSmallStack = 256 * 1024;
void RunOnSmallStack(const std::function<void()>& Body, size_t StackBytes = kSmallStack);

// Runs Body where permission bits apply: in this process when it is not root, else in a
// child process that has dropped to the unprivileged user "nobody" (65534). Body returns
// "" on success or a description of what went wrong, which becomes the result.
std::string RunUnprivileged(const std::function<std::string()>& Body);

// The tree below and including Node, one line per node: depth in spaces, "key=value".
std::string Dump(const CTreeNode& Node);

}  // namespace scrivory::test_support
