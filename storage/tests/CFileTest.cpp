/*
 * Checks how CFile opens, replaces, measures and deletes files, using real files in a temporary
 * folder. A typical test prepares a path with WriteBytes or POSIX calls, opens it through
 * OpenFile, looks at the returned handle and the streams, and reads the disk back with ReadBytes,
 * apart from the class under test. A handle of 0 means that no file is open afterwards, which
 * covers a failed opening as well as the mode that closes at once, so streams or disk are checked
 * beside it. Where refused permissions matter, the steps run inside RunUnprivileged, whose string
 * result is empty on success and otherwise names the first step that went wrong.
 */
#include "scrivory/CFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "TestSupport.h"

namespace scrivory {
namespace {

using test_support::ReadBytes;
using test_support::RunUnprivileged;
using test_support::WriteBytes;

class CFileTest : public test_support::TempFolder {};

TEST_F(CFileTest, OpenExistingOnMissingFileReturnsZeroAndStaysClosed)
{
    CFile file;
    EXPECT_EQ(file.OpenFile(PathOf("missing"), OF_OPENEXISTING), 0);
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.InputStream(), nullptr);
    EXPECT_EQ(file.OutputStream(), nullptr);
    EXPECT_FALSE(CFile::Exists(PathOf("missing")));
}

// Every open mode on an existing file of three bytes and on a missing file.
TEST_F(CFileTest, OpenModesTreatExistingAndMissingFilesAsPublished)
{
    struct Case {
        const char* Name;
        OpenFlags Flags;
        bool Existing;
        // False for a failed opening and also for the mode that closes its file again: both return
        // 0 and leave no streams. ExistsAfter tells the two apart.
        bool LeftOpen;
        bool ExistsAfter;
        const char* BytesAfter;
    };
    // The value 7 matches no named mode and has to act like OF_OPENCREATE: "abc" is kept in an
    // existing file, and a missing file is created empty.
    const Case cases[] = {
        {"create new, existing", OF_CREATENEW, true, true, true, ""},
        {"create new, missing", OF_CREATENEW, false, true, true, ""},
        {"open or create, existing", OF_OPENCREATE, true, true, true, "abc"},
        {"open or create, missing", OF_OPENCREATE, false, true, true, ""},
        {"open existing, existing", OF_OPENEXISTING, true, true, true, "abc"},
        {"open existing, missing", OF_OPENEXISTING, false, false, false, ""},
        {"create and close, existing", OF_CREATEANDCLOSE, true, false, true, ""},
        {"create and close, missing", OF_CREATEANDCLOSE, false, false, true, ""},
        {"unknown value 7, existing", static_cast<OpenFlags>(7), true, true, true, "abc"},
        {"unknown value 7, missing", static_cast<OpenFlags>(7), false, true, true, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new name for each row keeps the rows apart; a file left by one row would otherwise
        // make a later "missing" row start with an existing file.
        const std::string path = PathOf("file" + std::to_string(index++));
        if (c.Existing)
            WriteBytes(path, "abc");
        CFile file;
        const int32_t handle = file.OpenFile(path, c.Flags);
        if (c.LeftOpen) {
            EXPECT_GE(handle, 1);
            EXPECT_LE(handle, 255);
            ASSERT_NE(file.InputStream(), nullptr);
            ASSERT_NE(file.OutputStream(), nullptr);
            EXPECT_EQ(file.InputStream()->Pointer(), 0);
            EXPECT_EQ(file.OutputStream()->Pointer(), 0);
            // Reads through the stream that is still open, so the content is checked once before
            // closing and once more on disk after it.
            EXPECT_EQ(file.InputStream()->ReadFile(), c.BytesAfter);
        } else {
            EXPECT_EQ(handle, 0);
            EXPECT_EQ(file.InputStream(), nullptr);
            EXPECT_EQ(file.Size(), 0);
        }
        // Also runs for rows that have nothing open, so CloseFile has to accept a file that is
        // already closed.
        file.CloseFile();
        EXPECT_EQ(CFile::Exists(path), c.ExistsAfter);
        if (c.ExistsAfter) {
            EXPECT_EQ(ReadBytes(path), c.BytesAfter);
        }
    }
}

TEST_F(CFileTest, CreateNewOnReadOnlyFileReplacesItWithAnEmptyWritableOne)
{
    const std::string path = PathOf("readonly");
    WriteBytes(path, "old content");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CFile file;
    ASSERT_NE(file.OpenFile(path, OF_CREATENEW), 0);
    EXPECT_EQ(file.Size(), 0);
    file.OutputStream()->WriteString("new");
    file.CloseFile();
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A privileged user can write to a file of mode 0444 anyway, so the successful write alone
    // proves little. The owner's write bit shows that the old mode was not carried over.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

// A folder that may not be changed keeps the file from being deleted; the replacing modes
// must then still start from an empty file.
TEST_F(CFileTest, ReplacingModesNeverLeaveOldBytesWhenTheFileCannotBeDeleted)
{
    const std::string folder = PathOf("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    const std::string path = folder + "/file";
    WriteBytes(path, "old content that is long");
    // The umask can take bits away when the file and folder are created, so chmod sets the exact
    // modes. The folder is locked last, because the file must first be created in it.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Removing a file needs write permission on its folder, not on the file. The first step
    // confirms that deletion really is refused here; if it worked, the later steps would no longer
    // test emptying a file in place.
    const std::string failure = RunUnprivileged([&]() -> std::string {
        if (CFile::Delete(path))
            return "the file could be deleted after all";
        CFile file;
        if (file.OpenFile(path, OF_CREATENEW) == 0)
            return "OF_CREATENEW did not open the file";
        if (file.Size() != 0)
            return "OF_CREATENEW left old bytes";
        file.OutputStream()->WriteString("new");
        file.CloseFile();
        // The old content has 24 bytes and the new one 3, so comparing the whole file reveals any
        // tail left by an opening that did not truncate.
        if (ReadBytes(path) != "new")
            return "content after OF_CREATENEW: " + ReadBytes(path);
        if (file.OpenFile(path, OF_CREATEANDCLOSE) != 0)
            return "OF_CREATEANDCLOSE returned a handle";
        if (!ReadBytes(path).empty())
            return "OF_CREATEANDCLOSE left old bytes";
        return "";
    });
    EXPECT_EQ(failure, "");
}

TEST_F(CFileTest, OpenFileOnFolderReturnsZeroForEveryFlagValue)
{
    for (const int32_t flags : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(flags);
        CFile file;
        EXPECT_EQ(file.OpenFile(Folder(), static_cast<OpenFlags>(flags)), 0);
        EXPECT_EQ(file.InputStream(), nullptr);
    }
    // The replacing modes must not have removed the folder or put a file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));
}

TEST_F(CFileTest, OpenFileRefusesDevicesAndPipes)
{
    const std::string pipe = PathOf("pipe");
    // Opening a pipe for reading can block until a writer appears, so the refusal has to come
    // without waiting for one, or the test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    for (const std::string& path : {std::string("/dev/null"), pipe}) {
        SCOPED_TRACE(path);
        for (const int32_t flags : {0, 1, 2, 3}) {
            CFile file;
            EXPECT_EQ(file.OpenFile(path, static_cast<OpenFlags>(flags)), 0);
        }
    }
    EXPECT_EQ(ReadBytes("/dev/null"), "");
}

TEST_F(CFileTest, OpenFileOnUnreachablePathReturnsZero)
{
    WriteBytes(PathOf("plain"), "x");
    CFile file;
    // Three kinds of unusable path: a regular file used as a folder, a parent folder that does not
    // exist, and an empty path. The second shows that a creating mode does not make missing parent
    // folders.
    EXPECT_EQ(file.OpenFile(PathOf("plain") + "/below", OF_OPENCREATE), 0);
    EXPECT_EQ(file.OpenFile(PathOf("no folder") + "/file", OF_CREATENEW), 0);
    EXPECT_EQ(file.OpenFile("", OF_OPENCREATE), 0);
    EXPECT_EQ(file.InputStream(), nullptr);
}

TEST_F(CFileTest, OpenFileWithoutAnyAccessReturnsZero)
{
    const std::string path = PathOf("noaccess");
    WriteBytes(path, "secret");
    // Mode 0000 shuts out even the owner but not a privileged user, which is why the openings run
    // unprivileged.
    ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  CFile file;
                  for (const int32_t flags : {1, 2}) {
                      if (file.OpenFile(path, static_cast<OpenFlags>(flags)) != 0)
                          return "opened a file without access";
                      if (file.InputStream())
                          return "streams exist after a failed open";
                  }
                  return "";
              }),
              "");
}

TEST_F(CFileTest, HandleNumbersRunFrom1To255AndAreSharedByAllFiles)
{
    // The objects must stay alive to keep their numbers in use. Holding them by pointer lets the
    // vector grow without moving a CFile.
    std::vector<std::unique_ptr<CFile>> files;
    std::set<int32_t> handles;
    for (int i = 0; i < 255; ++i) {
        files.push_back(std::make_unique<CFile>());
        const int32_t handle = files.back()->OpenFile(PathOf("f" + std::to_string(i)));
        ASSERT_GE(handle, 1) << "file " << i;
        ASSERT_LE(handle, 255);
        handles.insert(handle);
    }
    // A set drops duplicates, so 255 entries, all between 1 and 255, mean that every number is
    // taken.
    EXPECT_EQ(handles.size(), 255u);

    CFile extra;
    EXPECT_EQ(extra.OpenFile(PathOf("extra")), 0);
    EXPECT_EQ(extra.InputStream(), nullptr);
    // The refused opening must not have created the file as a side effect.
    EXPECT_FALSE(CFile::Exists(PathOf("extra")));
    // Without a free number a replacing open ends before it deletes anything.
    WriteBytes(PathOf("precious"), "keep me");
    EXPECT_EQ(extra.OpenFile(PathOf("precious"), OF_CREATENEW), 0);
    EXPECT_EQ(ReadBytes(PathOf("precious")), "keep me");

    // A closed file's number is free for the next opening.
    const int32_t freed = files[100]->OpenFile(PathOf("missing"), OF_OPENEXISTING);
    EXPECT_EQ(freed, 0);
    // A failed opening still closes the file held before, so files[100] has given up its number
    // although its own call returned 0. That one free number is what lets this opening succeed
    // where the same call failed above.
    EXPECT_NE(extra.OpenFile(PathOf("extra")), 0);
}

TEST_F(CFileTest, OpenFileClosesThePreviousFileAndMakesFreshStreams)
{
    WriteBytes(PathOf("a"), "first");
    WriteBytes(PathOf("b"), "second!");
    CFile file;
    ASSERT_NE(file.OpenFile(PathOf("a")), 0);
    // Holding the old stream keeps its address in use, so the new stream cannot be allocated there
    // and the comparison of the two pointers is meaningful.
    const auto oldInput = file.InputStream();
    oldInput->SetPointer(3);
    ASSERT_NE(file.OpenFile(PathOf("b")), 0);
    EXPECT_NE(file.InputStream(), oldInput);
    EXPECT_EQ(file.InputStream()->Pointer(), 0);
    EXPECT_EQ(file.Size(), 7);
    // A stream kept from the previous file raises an error; it does not carry on in the file
    // opened since.
    EXPECT_THROW(oldInput->ReadToEnd(), RaisedError);
}

TEST_F(CFileTest, SizeFollowsWritesOfEitherStream)
{
    CFile file;
    ASSERT_NE(file.OpenFile(PathOf("grow"), OF_CREATENEW), 0);
    EXPECT_EQ(file.Size(), 0);
    file.OutputStream()->WriteString("12345");
    EXPECT_EQ(file.Size(), 5);
    // A DWORD adds four bytes to the five already there, giving 9. The size is asked for without
    // closing in between, so written bytes must count at once.
    file.OutputStream()->WriteDWord(1, OM_APPEND);
    EXPECT_EQ(file.Size(), 9);
    file.CloseFile();
    // A closed object reports 0 even though the file on disk still holds its 9 bytes.
    EXPECT_EQ(file.Size(), 0);
}

TEST_F(CFileTest, ExistsIsTrueOnlyForRegularFiles)
{
    WriteBytes(PathOf("plain"), "x");
    ASSERT_EQ(::symlink(PathOf("plain").c_str(), PathOf("link").c_str()), 0);
    // Links are followed: one to a regular file counts as a file, while this one, whose target was
    // never created, does not.
    ASSERT_EQ(::symlink(PathOf("gone").c_str(), PathOf("dangling").c_str()), 0);
    struct Case {
        std::string Path;
        bool Expected;
    };
    const Case cases[] = {
        {PathOf("plain"), true},
        {PathOf("link"), true},
        {PathOf("dangling"), false},
        {PathOf("missing"), false},
        {Folder(), false},
        {"/dev/null", false},
        {"", false},
        {PathOf("plain") + "/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFile::Exists(c.Path), c.Expected) << c.Path;
}

TEST_F(CFileTest, ExistsIsFalseWhenThePathCannotBeExamined)
{
    const std::string folder = PathOf("closed");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    WriteBytes(folder + "/file", "x");
    // Without search permission on the folder the file inside cannot be examined. Exists has to
    // answer false then and not raise an error.
    ASSERT_EQ(::chmod(folder.c_str(), 0000), 0);
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  return CFile::Exists(folder + "/file") ? "a file behind a closed folder was seen" : "";
              }),
              "");
}

TEST_F(CFileTest, DeleteRemovesFilesIncludingReadOnlyOnes)
{
    WriteBytes(PathOf("plain"), "x");
    WriteBytes(PathOf("readonly"), "x");
    ASSERT_EQ(::chmod(PathOf("readonly").c_str(), 0444), 0);
    EXPECT_TRUE(CFile::Delete(PathOf("plain")));
    EXPECT_TRUE(CFile::Delete(PathOf("readonly")));
    EXPECT_FALSE(CFile::Exists(PathOf("plain")));
    EXPECT_FALSE(CFile::Exists(PathOf("readonly")));
}

TEST_F(CFileTest, DeleteFailsOnMissingFilesAndFolders)
{
    EXPECT_FALSE(CFile::Delete(PathOf("missing")));
    // The folder is empty on purpose: a general call such as remove() would succeed on it, whereas
    // Delete must refuse and leave it standing.
    ASSERT_EQ(::mkdir(PathOf("sub").c_str(), 0777), 0);
    EXPECT_FALSE(CFile::Delete(PathOf("sub")));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("sub")));
}

TEST_F(CFileTest, DeleteOfALinkRemovesTheLinkAndLeavesTheTargetsMode)
{
    WriteBytes(PathOf("target"), "x");
    ASSERT_EQ(::chmod(PathOf("target").c_str(), 0444), 0);
    ASSERT_EQ(::symlink(PathOf("target").c_str(), PathOf("link").c_str()), 0);
    EXPECT_TRUE(CFile::Delete(PathOf("link")));
    struct stat st {};
    ASSERT_EQ(::stat(PathOf("target").c_str(), &st), 0);
    // chmod follows links, so a Delete that first made the path writable would change the target's
    // mode through the link. The mask strips the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(CFileTest, DeleteFailsInAFolderThatMayNotChange)
{
    const std::string folder = PathOf("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    WriteBytes(folder + "/file", "x");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(RunUnprivileged([&]() -> std::string {
                  return CFile::Delete(folder + "/file") ? "deleted inside a locked folder" : "";
              }),
              "");
    EXPECT_TRUE(CFile::Exists(folder + "/file"));
}

TEST_F(CFileTest, DestroyingTheObjectClosesItsFile)
{
    std::shared_ptr<CReadStream> kept;
    {
        CFile file;
        ASSERT_NE(file.OpenFile(PathOf("f")), 0);
        kept = file.InputStream();
    }
    // The shared pointer keeps the stream object alive beyond its CFile, so a late call meets a
    // closed file and raises an error; it does not touch freed memory.
    EXPECT_THROW(kept->EOF_(), RaisedError);
}

}  // namespace
}  // namespace scrivory
