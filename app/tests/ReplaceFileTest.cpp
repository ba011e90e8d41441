// The program's one rule for the files it writes, through each of its four writers: the
// collection, the settings, the exported picture and the renderer's output.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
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

TEST_F(ReplaceFileTest, InPlaceWriteOfAShorterContentLeavesNoOldTail)
{
    const std::string path = Folder / (std::string(250, 'n') + ".func");
    ASSERT_EQ(Put(path, std::string(10000, 'o')), "");
    ASSERT_EQ(Put(path, "new"), "");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(Names(Folder.Path()).size(), 1u);
}

TEST_F(ReplaceFileTest, InPlaceWriteBeyondTheFileSizeLimitKeepsTheOldFile)
{
    const std::string path = Folder / (std::string(250, 'n') + ".func");
    ASSERT_EQ(Put(path, "old"), "");
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(Put(path, std::string(4000, 'x')), "File too large");
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST_F(ReplaceFileTest, StaleStagingFilesOfTheTargetGoAndNothingElse)
{
    // Made before this process's first write into the folder, as a killed process leaves them.
    const std::string stale = Folder.Write(".c.functions.quorvane-Ab12Cd", "stale");
    const std::string staleToo = Folder.Write(".c.functions.quorvane-999999", "stale");
    const std::vector<std::string> kept = {
        Folder.Write(".c.functions.quorvane-Ab12C", "too short a mark"),
        Folder.Write(".c.functions.quorvane-Ab12Cde", "too long a mark"),
        Folder.Write(".c.functions.quorvane-Ab_2Cd", "not the mark's characters"),
        Folder.Write("c.functions.quorvane-Ab12Cd", "not hidden"),
        Folder.Write(".d.functions.quorvane-Ab12Cd", "another target's"),
        Folder.Write(".c.functions.other-Ab12Cd", "another program's"),
    };
    fs::create_directory(Folder / ".c.functions.quorvane-Dir123");
    fs::create_symlink(stale, Folder / ".c.functions.quorvane-Lnk123");
    // Changed after this process began: another process may be writing it now.
    const std::string fresh = Folder.Write(".c.functions.quorvane-Fresh1", "being written by a running process");
    const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const std::string& path : kept)
        ::utimensat(AT_FDCWD, path.c_str(), hourAgo, 0);
    for (const char* name : {".c.functions.quorvane-Ab12Cd", ".c.functions.quorvane-999999",
                             ".c.functions.quorvane-Dir123", ".c.functions.quorvane-Lnk123"})
        ::utimensat(AT_FDCWD, (Folder / name).c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);

    ASSERT_EQ(Put(Folder / "c.functions", "new"), "");

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleToo));
    for (const std::string& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(Folder / ".c.functions.quorvane-Dir123"));
    EXPECT_TRUE(fs::is_symlink(Folder / ".c.functions.quorvane-Lnk123"));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(ReadBytes(Folder / "c.functions"), "new");
}

// Runs Write as an ordinary user (nobody, when the tests run as root, in a child process of
// its own) and gives back what ReplaceFile said.
std::string AsOrdinaryUser(const std::function<std::string()>& Write)
{
    if (::geteuid() != 0)
        return Write();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string said = "cannot become nobody";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            said = Write();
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
    return said;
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
