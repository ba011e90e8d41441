/*
 * Provokes real failures of the operating system under an open file and checks what the streams
 * make of them. Permission bits and a file size limit cause reads or writes to fail. The streams
 * must then raise the library's error and leave their pointer at the value it had before the
 * failing step. A last case shows a situation that does not fail, an open file whose folder is
 * removed.
 */
#include <sys/stat.h>

#include <filesystem>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "scrivory/CFile.h"
#include "scrivory/RaisedError.h"

namespace scrivory {
namespace {

using test_support::ReadBytes;
using test_support::RunUnprivileged;
using test_support::WriteBytes;

class StreamFailureTest : public test_support::TempFolder {};

// Runs Call and describes what went wrong: "" when it raised the library's error.
template <class Call>
std::string ExpectRaised(Call&& call)
{
    try {
        call();
    } catch (const RaisedError& error) {
        // Any other RaisedError number comes back as a message, so callers can compare the result
        // with the empty string.
        return error.Number() == ERR_LIBRARY ? "" : "wrong error number " + std::to_string(error.Number());
    }
    return "no error raised";
}

TEST_F(StreamFailureTest, WritingAFileTheSystemOpenedForReadingOnlyRaisesAndKeepsThePointer)
{
    const std::string path = PathOf("readonly");
    WriteBytes(path, "abcdef");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Permission bits do not bind a privileged user, so the body runs unprivileged. It reports its
    // first problem as text, and the comparison outside turns that text into a test failure.
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  CFile file;
                  // Opening succeeds although the file cannot be written. The refusal shows up at
                  // the first write, not here.
                  if (file.OpenFile(path, OF_OPENCREATE) == 0)
                      return "a readable file did not open";
                  if (file.InputStream()->ReadFile() != "abcdef")
                      return "the content did not read back";
                  CWriteStream& out = *file.OutputStream();
                  out.SetPointer(2);
                  // Append and insert work away from the pointer or in several steps, so each mode
                  // must show separately that the pointer stays at 2.
                  for (const OverrideMode mode : {OM_OVERRIDE, OM_APPEND, OM_INSERT}) {
                      const std::string problem = ExpectRaised([&] { out.WriteString("XY", mode); });
                      if (!problem.empty())
                          return "mode " + std::to_string(mode) + ": " + problem;
                      if (out.Pointer() != 2)
                          return "the pointer moved to " + std::to_string(out.Pointer());
                  }
                  if (ReadBytes(path) != "abcdef")
                      return "the file changed";
                  return "";
              }),
              "");
}

TEST_F(StreamFailureTest, ReadingAFileTheSystemOpenedForWritingOnlyRaisesAndKeepsThePointer)
{
    const std::string path = PathOf("writeonly");
    WriteBytes(path, "abcdef");
    ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  CFile file;
                  if (file.OpenFile(path, OF_OPENEXISTING) == 0)
                      return "a writable file did not open";
                  CReadStream& in = *file.InputStream();
                  in.SetPointer(1);
                  const std::string problem = ExpectRaised([&] { in.ReadString(3); });
                  if (!problem.empty())
                      return problem;
                  if (in.Pointer() != 1)
                      return "the pointer moved";
                  // The failed read does not spoil the opening: the write stream of the same file
                  // can still append.
                  file.OutputStream()->WriteString("Z", OM_APPEND);
                  return "";
              }),
              "");
    // Gives back read permission, which the check of the content needs.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(ReadBytes(path), "abcdefZ");
}

using quorvane_testing::FileSizeLimit;

TEST_F(StreamFailureTest, WriteThatCannotExtendTheFileRaisesAndKeepsThePointer)
{
    const std::string path = PathOf("limited");
    WriteBytes(path, "0123456789");
    CFile file;
    ASSERT_NE(file.OpenFile(path), 0);
    CWriteStream& out = *file.OutputStream();
    out.SetPointer(8);
    {
        // The file has 10 bytes and may grow to 12. Six bytes from offset 8 would end at 14, and
        // appended they would end at 16, so both writes fail.
        FileSizeLimit limit(12);
        ASSERT_TRUE(limit.Active());
        try {
            out.WriteString("abcdef");
            ADD_FAILURE() << "no error raised";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), ERR_LIBRARY);
            EXPECT_EQ(std::string(error.what()), "Disk full.");
        }
        EXPECT_EQ(out.Pointer(), 8);
        EXPECT_EQ(ExpectRaised([&] { out.WriteString("abcdef", OM_APPEND); }), "");
        EXPECT_EQ(out.Pointer(), 8);
    }
    // The stream stays usable after the errors: two bytes from the unchanged pointer 8 end at 10.
    out.WriteString("ok");
    EXPECT_EQ(out.Pointer(), 10);
}

// An insert writes its bytes, moves the pointer, then writes the saved tail; when that last
// step fails the pointer keeps the value it had before it.
TEST_F(StreamFailureTest, InsertWhoseTailCannotBeWrittenKeepsThePointerOfTheFailingStep)
{
    const std::string path = PathOf("limited");
    WriteBytes(path, "0123456789");
    CFile file;
    ASSERT_NE(file.OpenFile(path), 0);
    CWriteStream& out = *file.OutputStream();
    out.SetPointer(5);
    {
        // Inserting "ab" at 5 ends at 7 and fits, but the saved tail "56789" would then end at 12,
        // one byte over the limit. The failure thus falls in the last step, after the pointer has
        // moved to 7.
        FileSizeLimit limit(11);
        ASSERT_TRUE(limit.Active());
        EXPECT_EQ(ExpectRaised([&] { out.WriteString("ab", OM_INSERT); }), "");
    }
    EXPECT_EQ(out.Pointer(), 7);
    // Only the part up to the pointer is compared, because a write that hits the limit may have
    // stored some of the tail.
    EXPECT_EQ(ReadBytes(path).substr(0, 7), "01234ab");
}

// On this platform a file stays usable while it is open even when its folder is removed, so
// that case does not fail: the stream keeps working on the open file.
TEST_F(StreamFailureTest, OpenFileSurvivesRemovalOfItsFolder)
{
    const std::string folder = PathOf("sub");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    CFile file;
    // The folder is new and empty, so the default open mode has to create the file.
    ASSERT_NE(file.OpenFile(folder + "/file"), 0);
    file.OutputStream()->WriteString("kept");
    std::filesystem::remove_all(folder);
    // The path no longer exists, so this write and the read after it can work only through the
    // handle that is already open.
    file.OutputStream()->WriteString("!", OM_APPEND);
    EXPECT_EQ(file.InputStream()->ReadFile(), "kept!");
}

}  // namespace
}  // namespace scrivory
