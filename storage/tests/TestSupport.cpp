/*
 * Gives tests files, threads and processes that keep side effects away from the test itself. A
 * fixture's folder lives from SetUp to TearDown, and the byte helpers read and write there with
 * plain streams, independent of the library under test. Work sent elsewhere reports back in its
 * own way: a thread leaves an exception in a shared job, a child process sends text through a
 * pipe. Dump turns a tree into text, so two states can be compared as strings.
 */
#include "TestSupport.h"

#include <grp.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "scrivory/CTreeNode.h"

namespace scrivory::test_support {

void TempFolder::SetUp()
{
    std::string pattern = ::testing::TempDir() + "scrivory-XXXXXX";
    // mkdtemp fills in the X's inside pattern itself. On failure the assertion leaves SetUp before
    // m_sFolder is set, so TearDown finds it empty and deletes nothing.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
    m_sFolder = pattern;
    // Unprivileged checks run as another user and must reach the folder.
    ::chmod(m_sFolder.c_str(), 0777);
}

void TempFolder::TearDown()
{
    if (m_sFolder.empty())
        return;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(m_sFolder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a directory at the next increment, so opening its mode here lets the
        // walk and remove_all get in. Links are skipped because chmod would follow them, possibly
        // out of the folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0777);
    }
    std::filesystem::remove_all(m_sFolder, ignored);
}

std::string ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string Hex(const std::string& Bytes)
{
    std::string text;
    char cell[4];
    for (const char c : Bytes) {
        // Without the cast a negative char keeps its sign when widened: 0xE9 would become FFFFFFE9
        // and overflow the two digits meant for it.
        std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(c));
        if (!text.empty())
            text += ' ';
        text += cell;
    }
    return text;
}

namespace {

struct ThreadJob {
    const std::function<void()>* Body;
    std::exception_ptr Failure;
};

void* RunJob(void* Argument)
{
    auto* job = static_cast<ThreadJob*>(Argument);
    try {
        (*job->Body)();
    } catch (...) {
        job->Failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void RunOnSmallStack(const std::function<void()>& Body, size_t StackBytes)
{
    ThreadJob job{&Body, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, StackBytes), 0);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, RunJob, &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0) << "cannot start a thread with a small stack";
    // job lives in this stack frame, so the thread must have ended before Failure is read or the
    // function returns.
    pthread_join(thread, nullptr);
    if (job.Failure)
        std::rethrow_exception(job.Failure);
}

std::string RunUnprivileged(const std::function<std::string()>& Body)
{
    if (::geteuid() != 0)
        return Body();

    int channel[2];
    if (::pipe(channel) != 0)
        return "cannot make a pipe";
    // The child works on a copy of memory: changes Body makes to captured variables, and test
    // failures recorded there, do not reach the parent.
    const pid_t child = ::fork();
    if (child < 0)
        return "cannot fork";
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        // Groups and group id go first, because after setuid the process no longer has the
        // privilege to change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            result = "cannot drop root privileges";
        } else {
            try {
                result = Body();
            } catch (const std::exception& error) {
                result = std::string("unexpected exception: ") + error.what();
            } catch (...) {
                result = "unexpected exception";
            }
        }
        if (!result.empty()) {
            const ssize_t ignored = ::write(channel[1], result.data(), result.size());
            (void)ignored;
        }
        ::close(channel[1]);
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which would otherwise appear twice.
        std::_Exit(result.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char block[512];
    // The loop ends when the last write end is closed, hence the close above. Reading before
    // waitpid lets a child whose message exceeds the pipe's capacity finish writing.
    for (ssize_t got; (got = ::read(channel[0], block, sizeof block)) > 0;)
        message.append(block, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the unprivileged check ended abnormally";
    if (WEXITSTATUS(status) != 0 && message.empty())
        return "the unprivileged check failed";
    return message;
}

std::string Dump(const CTreeNode& Node)
{
    std::ostringstream out;
    // An explicit stack replaces recursion, so the depth of the tree costs heap and not call
    // stack.
    std::vector<std::pair<std::shared_ptr<CTreeNode>, size_t>> work;
    out << Node.Key() << '=' << Node.Value() << '\n';
    std::vector<std::shared_ptr<CTreeNode>> children;
    for (auto child = Node.Nodes(); child; child = child->Next_())
        children.push_back(child);
    // The last entry is taken first, so children are pushed in reverse: for b, c the stack holds
    // c, b and b is printed first, followed by its whole subtree.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        work.emplace_back(*it, 1);
    while (!work.empty()) {
        auto [node, depth] = std::move(work.back());
        work.pop_back();
        out << std::string(depth, ' ') << node->Key() << '=' << node->Value() << '\n';
        children.clear();
        for (auto child = node->Nodes(); child; child = child->Next_())
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            work.emplace_back(*it, depth + 1);
    }
    return out.str();
}

}  // namespace scrivory::test_support
