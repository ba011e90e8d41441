// The program's one rule for the files it writes, through each of its four writers: the
// collection, the settings, the exported picture and the renderer's output.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "PlotSupport.h"
#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "collections/modCollectionCommands.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"
#include "shell/modPlotOutput.h"
#include "shell/modSettings.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using quorvane_testing::FileSizeLimit;

std::vector<std::string> Names(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A small file system of its own, mounted on a folder of the test's: it can be filled to the
// last byte and the last inode, so that neither a write nor a new file fits. Mounting needs
// root; without it the tests that need a full disk are skipped.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& Where) : m_Where(Where)
    {
        fs::create_directory(m_Where);
        m_bMounted = ::mount("tmpfs", m_Where.c_str(), "tmpfs", 0, "size=256k,nr_inodes=16,mode=0777") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_bMounted)
            ::umount2(m_Where.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_bMounted; }

    // Takes every byte and every inode that is left.
    void Fill()
    {
        for (int i = 0;; ++i) {
            std::FILE* file = std::fopen((m_Where + "/filler" + std::to_string(i)).c_str(), "wb");
            if (file == nullptr)
                return;  // no inode left
            const std::vector<char> block(4096, 'f');
            while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {}
            std::fclose(file);
        }
    }

private:
    std::string m_Where;
    bool m_bMounted = false;
};

// The writers, each with the file it writes, the old content it finds there and a new content
// that does not fit on the full disk.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fresh();
        if (!Disk->Mounted())
            GTEST_SKIP() << "a small file system cannot be mounted here (it needs root); the full-disk "
                            "writes are not tried";
    }

    // Old bytes at Path, the disk filled, then Write; the old bytes must be there afterwards.
    void ExpectOldBytesKept(const std::string& Path, const std::string& Old, const std::function<bool()>& Write)
    {
        {
            std::ofstream(Path, std::ios::binary) << Old;
        }
        Disk->Fill();
        const std::vector<std::string> before = Names(Where);
        EXPECT_FALSE(Write()) << "the write is told as failed";
        EXPECT_EQ(ReadBytes(Path), Old) << "byte for byte";
        EXPECT_EQ(Names(Where), before) << "nothing is left beside it";
    }

    // An empty disk again, for the next writer.
    void Fresh()
    {
        Disk.reset();
        Disk = std::make_unique<SmallFileSystem>(Where);
    }

    KeepSharedState Kept;
    TestFolder Folder;
    std::string Where = Folder / "disk";
    std::unique_ptr<SmallFileSystem> Disk;
    // No staging name fits beside a name of 255 bytes.
    std::string LongName = std::string(245, 'n') + ".functions";
};

TEST_F(FullDisk, CollectionSaveKeepsTheOldFile)
{
    for (const std::string& name : {std::string("short.functions"), LongName}) {
        SCOPED_TRACE(name.size());
        Fresh();
        CCollectionDoc doc;
        doc.SetData(std::vector<std::string>(20000, "z = x*y+SIN(x)"));
        ExpectOldBytesKept(Where + "/" + name, "old collection", [&] { return doc.Save(Where + "/" + name); });
        EXPECT_EQ(doc.SaveFailure(), "No space left on device");
    }
}

TEST_F(FullDisk, SettingsSaveKeepsTheOldFile)
{
    ScriptedDesktop desktop;
    LastOpen = std::string(300000, 'p');  // far more than the disk has room for
    ExpectOldBytesKept(SettingsFilePath(Where), "<Root></Root>", [&] { return SaveSettings(desktop, Where); });
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].Text, "Sorry: Unable to write settings.");
}

TEST_F(FullDisk, ExportKeepsTheOldPicture)
{
    // A dense mesh, so that even the deflated PNG needs more than the one page the old file
    // holds, which it could otherwise overwrite in place; white on black, as the program shows it.
    LineColour = DefaultLineColour;
    BackColour = DefaultBackColour;
    ProgramPlot program;
    program.Plot.SetResX(40);
    program.Plot.SetResY(40);
    program.Plot.SetFormula("x*x*y*SIN(x)");
    {
        ScriptedDesktop desktop;
        desktop.SaveFileAnswers.push_back(Folder / "probe.png");
        ExportPlot(desktop, program.Plot);
        ASSERT_GT(std::filesystem::file_size(Folder / "probe.png"), 4096u);
    }
    for (const char* name : {"plot.bmp", "plot.png"}) {
        SCOPED_TRACE(name);
        Fresh();
        const std::string path = Where + "/" + (std::string(247, 'n') + name);
        ScriptedDesktop desktop;
        desktop.SaveFileAnswers.push_back(path);
        ExpectOldBytesKept(path, "old picture", [&] {
            ExportPlot(desktop, program.Plot);
            return desktop.Messages().empty();
        });
        ASSERT_EQ(desktop.Messages().size(), 1u);
        EXPECT_NE(desktop.Messages()[0].Text.find("No space left on device"), std::string::npos);
    }
}

TEST_F(FullDisk, RendererOutputKeepsTheOldPictureAndExitsWithTwo)
{
    const std::string path = Where + "/" + std::string(251, 'n') + ".bmp";
    int status = 0;
    ExpectOldBytesKept(path, "old picture", [&] {
        const std::string command =
            std::string(QUORVANE_RENDER_PATH) + " 'x*y' --size 400x400 -o '" + path + "' 2>/dev/null";
        status = std::system(command.c_str());
        return status == 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// ---- without a full disk ----------------------------------------------------------------

class ReplaceFileTest : public ::testing::Test {
protected:
    static std::string Put(const std::string& Path, const std::string& Bytes)
    {
        return WriteWholeFile(Path, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
    }
    TestFolder Folder;
};

// Runs Run in a child process of its own and gives back what it said. A child starts with
// none of the folders this process has written into, as another program would; a child that
// is killed says nothing.
std::string InChild(const std::function<std::string()>& Run, int* Status = nullptr)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string said = Run();
        const ssize_t written = ::write(channel[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (Status != nullptr)
        *Status = status;
    return said;
}

// Runs Write as an ordinary user (nobody, when the tests run as root, in a child process of
// its own) and gives back what ReplaceFile said.
std::string AsOrdinaryUser(const std::function<std::string()>& Write)
{
    if (::geteuid() != 0)
        return Write();
    return InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("cannot become nobody");
        return Write();
    });
}

// A folder that its user may not write, holding a file that the user may write: the one case
// where a file is written in place. As root the folder is root's and the file nobody's, and
// the writes run as nobody.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const TestFolder& Parent, const std::string& Name, const std::string& Old)
        : m_Folder(Parent / "locked"), m_Path(m_Folder + "/" + Name)
    {
        ::chmod(Parent.Path().c_str(), 0755);
        fs::create_directory(m_Folder);
        std::ofstream(m_Path, std::ios::binary) << Old;
        ::chmod(m_Path.c_str(), 0666);
        if (::geteuid() == 0)
            m_bReady = ::chown(m_Path.c_str(), 65534, 65534) == 0;
        else
            m_bReady = ::chmod(m_Folder.c_str(), 0555) == 0;
    }
    ~ReadOnlyFolder() { ::chmod(m_Folder.c_str(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ready() const { return m_bReady; }
    const std::string& Folder() const { return m_Folder; }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Folder;
    std::string m_Path;
    bool m_bReady = false;
};

TEST_F(ReplaceFileTest, InPlaceWriteOfAShorterContentLeavesNoOldTail)
{
    ReadOnlyFolder locked(Folder, "c.functions", std::string(10000, 'o'));
    ASSERT_TRUE(locked.Ready());
    EXPECT_EQ(AsOrdinaryUser([&] { return Put(locked.Path(), "new"); }), "");
    EXPECT_EQ(ReadBytes(locked.Path()), "new");
    EXPECT_EQ(Names(locked.Folder()), std::vector<std::string>{"c.functions"});
}

TEST_F(ReplaceFileTest, InPlaceWriteBeyondTheFileSizeLimitKeepsTheOldFile)
{
    ReadOnlyFolder locked(Folder, "c.functions", "old");
    ASSERT_TRUE(locked.Ready());
    EXPECT_EQ(AsOrdinaryUser([&] {
                  FileSizeLimit limit(1000);
                  return Put(locked.Path(), std::string(4000, 'x'));
              }),
              "File too large");
    EXPECT_EQ(ReadBytes(locked.Path()), "old");
}

TEST_F(ReplaceFileTest, LongNamesAreStagedBesideTheirTargetUnderABoundedName)
{
    // Up to the longest name a folder takes: each is staged, never written in place.
    for (const std::size_t length : {200u, 230u, 231u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        const std::string path = Folder / name;
        std::ofstream(path, std::ios::binary) << "old";
        std::vector<std::string> during;
        const std::string said = ReplaceFile(path, [&](const std::string& FileName) {
            during = Names(Folder.Path());
            std::ofstream(FileName, std::ios::binary | std::ios::trunc) << "new";
            return ReadBytes(path) == "old";  // the old file is untouched while the new one is made
        });
        EXPECT_EQ(said, "");
        ASSERT_EQ(during.size(), 2u);
        const std::string& staging = during[0] == name ? during[1] : during[0];
        EXPECT_EQ(staging.front(), '.');
        EXPECT_LE(staging.size(), 255u);
        EXPECT_NE(staging.find(".quorvane-staging-"), std::string::npos) << staging;
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(Names(Folder.Path()), std::vector<std::string>{name});
        fs::remove(path);
    }
}

TEST_F(ReplaceFileTest, TwoLongNamesWithTheSameStartGetStagingNamesOfTheirOwn)
{
    const std::string start(240, 'n');
    std::string first;
    std::string second;
    const auto stagingOf = [&](const std::string& Name, std::string& Staging) {
        return ReplaceFile(Folder / Name, [&](const std::string& FileName) {
            for (const std::string& entry : Names(Folder.Path()))
                if (entry.front() == '.')
                    Staging = entry.substr(0, entry.size() - 6);
            std::ofstream(FileName, std::ios::binary | std::ios::trunc) << Name;
            return true;
        });
    };
    ASSERT_EQ(stagingOf(start + "-a.bmp", first), "");
    ASSERT_EQ(stagingOf(start + "-b.bmp", second), "");
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadBytes(Folder / (start + "-a.bmp")), start + "-a.bmp");
}

// A staging file made by an earlier writer, for the target Name.
struct Decoy {
    const char* Why;
    std::string Name;
};

TEST_F(ReplaceFileTest, OnlyAbandonedStagingFilesOfTheTargetGo)
{
    ::chmod(Folder.Path().c_str(), 0755);
    // Writers that were killed while they wrote, as programs before this one: one of the target,
    // one of a target whose name is too long for a plain staging name.
    const std::string longName = std::string(250, 'n') + ".bmp";
    for (const std::string& name : {std::string("c.functions"), longName}) {
        int status = 0;
        InChild(
            [&] {
                return ReplaceFile(Folder / name, [](const std::string& FileName) {
                    std::ofstream(FileName, std::ios::binary | std::ios::trunc) << "half";
                    ::_exit(9);
                    return true;
                });
            },
            &status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    }
    ASSERT_EQ(Names(Folder.Path()).size(), 2u) << "each killed writer left its staging file";

    const std::vector<Decoy> decoys = {
        {"a user's file whose name looks like one", ".c.functions.quorvane-backup"},
        {"the mark of another program", ".c.functions.other-staging-Ab12Cd"},
        {"one character short", ".c.functions.quorvane-staging-Ab12C"},
        {"one character long", ".c.functions.quorvane-staging-Ab12Cde"},
        {"not letters and digits", ".c.functions.quorvane-staging-Ab_2Cd"},
        {"not hidden", "c.functions.quorvane-staging-Ab12Cd"},
        {"another target's", ".d.functions.quorvane-staging-Ab12Cd"},
        {"a longer target's", ".cc.functions.quorvane-staging-Ab12Cd"},
    };
    for (const Decoy& decoy : decoys)
        Folder.Write(decoy.Name, decoy.Why);
    fs::create_directory(Folder / ".c.functions.quorvane-staging-Dir123");
    fs::create_symlink(Folder / ".c.functions.quorvane-backup", Folder / ".c.functions.quorvane-staging-Lnk123");
    // A live writer's file: its lock is held.
    const std::string locked = Folder.Write(".c.functions.quorvane-staging-Lock12", "being written");
    const int held = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Another user's file.
    const std::string others = Folder.Write(".c.functions.quorvane-staging-Other1", "someone else's");
    const bool othersMade = ::geteuid() == 0 && ::chown(others.c_str(), 65534, 65534) == 0;
    const std::vector<std::string> before = Names(Folder.Path());

    for (const std::string& name : {std::string("c.functions"), longName})
        ASSERT_EQ(InChild([&] { return Put(Folder / name, "new"); }), "");

    std::vector<std::string> expected = before;
    expected.push_back("c.functions");
    expected.push_back(longName);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> kept = Names(Folder.Path());
    // The killed writers' files are gone, everything else is there.
    EXPECT_EQ(kept.size(), expected.size() - 2);
    for (const Decoy& decoy : decoys)
        EXPECT_EQ(ReadBytes(Folder / decoy.Name), decoy.Why) << decoy.Why;
    EXPECT_TRUE(fs::is_directory(Folder / ".c.functions.quorvane-staging-Dir123"));
    EXPECT_TRUE(fs::is_symlink(Folder / ".c.functions.quorvane-staging-Lnk123"));
    EXPECT_EQ(ReadBytes(locked), "being written");
    if (othersMade) {
        EXPECT_EQ(ReadBytes(others), "someone else's");
    }
    for (const std::string& name : kept)
        EXPECT_EQ(name.find("half"), std::string::npos);
    EXPECT_EQ(ReadBytes(Folder / "c.functions"), "new");
    EXPECT_EQ(ReadBytes(Folder / longName), "new");
    ::close(held);
}

TEST_F(ReplaceFileTest, AStalledWriterKeepsItsStagingFileAndItsRenameComesLast)
{
    // Writer A stops half-way through its picture; B writes the same target meanwhile.
    const std::string path = Folder / "plot.png";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t stalled = ::fork();
    if (stalled == 0) {
        ::close(ready[0]);
        const std::string said = ReplaceFile(path, [&](const std::string& FileName) {
            std::ofstream(FileName, std::ios::binary | std::ios::trunc) << "picture of A";
            const char go = 'g';
            if (::write(ready[1], &go, 1) != 1)
                return false;
            ::raise(SIGSTOP);
            return true;
        });
        ::_exit(said.empty() ? 0 : 1);
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(stalled, &status, WUNTRACED), stalled);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::sleep(3);

    const std::string command = std::string(QUORVANE_RENDER_PATH) + " 'x*y' --size 60x40 -o '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "B";
    ASSERT_EQ(Names(Folder.Path()).size(), 2u) << "A's staging file is still there";
    EXPECT_EQ(ReadBytes(path).substr(1, 3), "PNG");

    ::kill(stalled, SIGCONT);
    ASSERT_EQ(::waitpid(stalled, &status, 0), stalled);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "A";
    EXPECT_EQ(ReadBytes(path), "picture of A") << "the last rename wins";
    EXPECT_EQ(Names(Folder.Path()), std::vector<std::string>{"plot.png"}) << "nothing is left beside it";
}

// Kills a writer of Path at points spread over the time its whole write takes, from before its
// first byte to after its last. Write runs in the child; Check looks at Path after each kill.
void KillAtPoints(const std::string& Path, const std::function<std::string()>& Write,
                  const std::function<void(const std::string& Content)>& Check)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(InChild(Write), "");
    const auto whole = std::chrono::steady_clock::now() - start;
    std::srand(20270104);
    constexpr int kPoints = 16;
    for (int point = 0; point < kPoints; ++point) {
        const double share = (point + std::rand() / (RAND_MAX + 1.0)) / kPoints * 1.2;
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string said = Write();
            ::_exit(said.empty() ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(whole * share));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        SCOPED_TRACE(share);
        Check(ReadBytes(Path));
    }
}

TEST_F(ReplaceFileTest, AKillDuringAStagedWriteLeavesTheOldFileOrTheNewOne)
{
    const std::string name = std::string(246, 'n') + ".bmp";
    const std::string path = Folder / name;
    const std::string old(3 << 20, 'o');
    const std::string fresh(4 << 20, 'N');
    std::ofstream(path, std::ios::binary) << old;
    // The new content goes in slowly, a piece at a time.
    const auto write = [&] {
        return ReplaceFile(path, [&](const std::string& FileName) {
            std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
            for (std::size_t at = 0; at < fresh.size(); at += 64 << 10) {
                out.write(fresh.data() + at, 64 << 10);
                out.flush();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            return static_cast<bool>(out);
        });
    };
    int olds = 0;
    int news = 0;
    KillAtPoints(path, write, [&](const std::string& Content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << old;  // the old file again for the next
        olds += Content == old;
        news += Content == fresh;
        EXPECT_TRUE(Content == old || Content == fresh) << "a file of " << Content.size() << " bytes";
    });
    EXPECT_EQ(olds + news, 16);
    // The staging files of the killed writers go with the next write.
    ASSERT_EQ(InChild([&] { return Put(path, "last"); }), "");
    EXPECT_EQ(Names(Folder.Path()), std::vector<std::string>{name});
}

TEST_F(ReplaceFileTest, AKillDuringAnInPlaceWriteLeavesEachByteOldOrNew)
{
    // The one write that is not atomic: where the folder may not be written.
    const std::string old(12 << 20, 'o');
    const std::string fresh(16 << 20, 'N');
    ReadOnlyFolder locked(Folder, "plot.bmp", old);
    ASSERT_TRUE(locked.Ready());
    // Each write runs in a child of its own, which a kill ends; as root it writes as nobody.
    const auto write = [&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("cannot become nobody");
        return Put(locked.Path(), fresh);
    };
    KillAtPoints(locked.Path(), write, [&](const std::string& Content) {
        ASSERT_TRUE(Content.size() == old.size() || Content.size() == fresh.size()) << Content.size();
        // Room is made for the whole before the first byte is written: beyond the old end a byte
        // is new, or not written yet.
        for (std::size_t at = 0; at < Content.size(); ++at) {
            const char expected = at < old.size() ? 'o' : '\0';
            if (Content[at] != 'N' && Content[at] != expected) {
                ADD_FAILURE() << "byte " << at << " is " << int(Content[at]);
                break;
            }
        }
        std::ofstream(locked.Path(), std::ios::binary | std::ios::trunc) << old;
    });
    EXPECT_EQ(Names(locked.Folder()), std::vector<std::string>{"plot.bmp"});
}

TEST_F(ReplaceFileTest, TheStagingFileIsSyncedBeforeItsRenameAndTheFolderAfter)
{
    const std::string log = Folder / "sync.log";
    const std::string path = Folder / "plot.png";
    const std::string command = "QUORVANE_SYNC_LOG='" + log + "' LD_PRELOAD='" + QUORVANE_SYNC_LOG_PATH + "' " +
                                QUORVANE_RENDER_PATH + " 'x*y' --size 60x40 -o '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    const std::string folder = fs::canonical(Folder.Path()).string();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    // "fsync <file>", "rename <from> <to>", "fsync <folder>"
    const std::string staged = lines[0].substr(6);
    EXPECT_EQ(lines[0].substr(0, 6), "fsync ");
    EXPECT_EQ(fs::path(staged).parent_path().string(), folder);
    EXPECT_EQ(fs::path(staged).filename().string().rfind(".plot.png.quorvane-staging-", 0), 0u) << staged;
    EXPECT_EQ(lines[1], "rename " + (Folder / fs::path(staged).filename().string()) + " " + path);
    EXPECT_EQ(lines[2], "fsync " + folder);
}

TEST_F(ReplaceFileTest, WritesInPlaceOnAFileSystemThatCannotReserveRoom)
{
    // ext2 reserves no room ahead (no fallocate): the C library writes the room block by block,
    // reading each block first.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const std::string image = Folder / "ext2.img";
    const std::string where = Folder / "ext2";
    fs::create_directory(where);
    const std::string make = "truncate -s 16M '" + image + "' && mkfs.ext2 -q -F '" + image +
                             "' >/dev/null 2>&1 && "
                             "mount -o loop '" +
                             image + "' '" + where + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "no ext2 file system can be made and mounted here";
    struct Unmount {
        std::string Where;
        ~Unmount() { ::umount2(Where.c_str(), MNT_DETACH); }
    } unmount{where};
    {
        const int probe = ::open((where + "/probe").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const bool reserves = ::fallocate(probe, 0, 0, 4096) == 0;
        ::close(probe);
        fs::remove(where + "/probe");
        if (reserves)
            GTEST_SKIP() << "this ext2 reserves room after all";
    }
    ::chmod(Folder.Path().c_str(), 0755);
    ::chmod(where.c_str(), 0755);
    // Longer than the new content: the blocks the fallback touches hold old bytes, which it reads.
    const std::string path = where + "/c.functions";
    std::ofstream(path, std::ios::binary) << std::string(200000, 'o');
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const std::string fresh(100000, 'N');
    EXPECT_EQ(AsOrdinaryUser([&] { return Put(path, fresh); }), "");
    EXPECT_TRUE(ReadBytes(path) == fresh) << "the new content, whole";
}

// A target named through symbolic links, and what becomes of it.
struct LinkCase {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Links;  // link, what it names
    std::string Written;                                     // the file that gets the new content; empty when refused
    std::string Refusal;
};

TEST_F(ReplaceFileTest, ALinkIsWrittenThroughAndStays)
{
    const std::vector<LinkCase> cases = {
        {"a link to a file", {{"l", "file"}}, "file", ""},
        {"a link to a file in another folder", {{"l", "sub/file"}}, "sub/file", ""},
        {"a dangling link", {{"l", "made"}}, "made", ""},
        {"a dangling link into another folder", {{"l", "sub/made"}}, "sub/made", ""},
        {"a chain of links", {{"l", "m"}, {"m", "sub/n"}, {"sub/n", "file"}}, "sub/file", ""},
        {"a dangling link into no folder", {{"l", "missing/made"}}, "", "No such file or directory"},
        {"a loop of links", {{"l", "m"}, {"m", "l"}}, "", "Too many levels of symbolic links"},
        {"a link to itself", {{"l", "l"}}, "", "Too many levels of symbolic links"},
    };
    for (const LinkCase& test : cases) {
        SCOPED_TRACE(test.What);
        TestFolder folder;
        fs::create_directory(folder / "sub");
        folder.Write("file", "old");
        folder.Write("sub/file", "old");
        for (const auto& [link, names] : test.Links)
            fs::create_symlink(names, folder / link);
        EXPECT_EQ(Put(folder / "l", "new"), test.Refusal);
        for (const auto& link : test.Links)
            EXPECT_TRUE(fs::is_symlink(folder / link.first)) << link.first;
        if (!test.Written.empty()) {
            EXPECT_EQ(ReadBytes(folder / test.Written), "new");
        }
        EXPECT_EQ(ReadBytes(folder / "file"), test.Written == "file" ? "new" : "old");
        for (const std::string& name : Names(folder.Path()))
            EXPECT_NE(name.front(), '.') << name;
    }
}

TEST_F(ReplaceFileTest, ALoopOfLinksIsRefusedByEveryWriter)
{
    const std::string loop = Folder / "loop.bmp";
    fs::create_symlink("loop.bmp", loop);
    CCollectionDoc doc;
    EXPECT_FALSE(doc.Save(loop));
    EXPECT_EQ(doc.SaveFailure(), "Too many levels of symbolic links");
    const std::string command =
        std::string(QUORVANE_RENDER_PATH) + " 'x*y' -o '" + loop + "' 2>'" + (Folder / "err") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadBytes(Folder / "err").find(loop + ": Too many levels of symbolic links"), std::string::npos)
        << ReadBytes(Folder / "err");
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST_F(ReplaceFileTest, ReadOnlyTargetIsRefusedAndKept)
{
    // The folder is the user's own and writable: only the file's own permission refuses it.
    ::chmod(Folder.Path().c_str(), 0777);
    const std::string path = Folder.Write("marked.functions", "kept");
    ::chmod(path.c_str(), 0444);
    if (::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "the file cannot be given to an ordinary user";

    EXPECT_EQ(AsOrdinaryUser([&] { return Put(path, "replaced"); }), "the file is read-only");
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(Names(Folder.Path()), std::vector<std::string>{"marked.functions"});

    // The window's save says so in its box.
    const std::string box = AsOrdinaryUser([&] {
        ScriptedDesktop desktop;
        CollectionDocument = std::make_shared<CCollectionDoc>();
        desktop.SaveFileAnswers.push_back(path);
        struct NoWindow : CollectionView {
            std::vector<std::string> EntryTexts() const override { return {"z = x"}; }
            void ClearEntries() override {}
            void AddEntry(const std::string&) override {}
            void SetEntries(const std::vector<std::string>&) override {}
            std::string CollectionName() const override { return "Test"; }
            void SetCollectionName(const std::string&) override {}
            void ClearPlot() override {}
            bool CollectionChanged() const override { return false; }
            void SetCollectionChanged(bool) override {}
        } window;
        SaveCollection(desktop, window);
        CollectionDocument.reset();
        return desktop.Messages().empty() ? std::string() : desktop.Messages()[0].Text;
    });
    EXPECT_EQ(box, "Sorry: Unable to save the collection.\r\n" + path + ": the file is read-only");
    EXPECT_EQ(ReadBytes(path), "kept");
}

}  // namespace
}  // namespace quorvane
