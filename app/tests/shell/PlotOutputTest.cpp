#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include <vellumkit/CDraw.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>

#include "AddressSpaceLimit.h"
#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "PlotSupport.h"
#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "shell/modPlotOutput.h"
#include "shell/modVersion.h"

namespace quorvane {
namespace {

// The program's plot, with colours that show what was drawn.
class PlotOutputTest : public ::testing::Test {
protected:
    // The picture file read back.
    static QImage Read(const std::string& Path) { return QImage(QString::fromStdString(Path)); }

    // Every pixel of Image against the back buffer of the plot's surface.
    void ExpectBackBuffer(const QImage& Image)
    {
        const vellumkit::gdi::ImageView buffer = vellumkit::gdi::ContextPixels(Plot.m_Drawing->DC());
        ASSERT_EQ(Image.width(), buffer.Width);
        ASSERT_EQ(Image.height(), buffer.Height);
        int differing = 0;
        for (int y = 0; y < buffer.Height; ++y)
            for (int x = 0; x < buffer.Width; ++x)
                differing += (Image.pixel(x, y) & 0xFFFFFF) != (buffer.At(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }

    KeepSharedState Kept;  // made first, put back last
    TestFolder Folder;
    ScriptedDesktop Desktop;
    ProgramPlot Program{PlotLook{.LineColour = 0xFFFFFF, .BackColour = 0x203040}};
    CPlotFunction& Plot = Program.Plot;
};

TEST_F(PlotOutputTest, ExportBeforeAnyDisplayIsTheBackgroundOnly)
{
    const std::string path = Folder / "empty.bmp";
    Desktop.SaveFileAnswers.push_back(path);
    ExportPlot(Desktop, Plot);

    ASSERT_EQ(Desktop.Calls.size(), 1u);
    EXPECT_EQ(Desktop.Calls[0].Title, "Export to...");
    EXPECT_EQ(Desktop.Calls[0].Detail, "Windows Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png");
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    const QImage image = Read(path);
    ASSERT_EQ(image.size(), QSize(457, 455));
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0x403020u) << x << "," << y;
}

TEST_F(PlotOutputTest, ExportAfterATurnHoldsTheTurnedPicture)
{
    Plot.SetFormula("x*y+SIN(x)");
    RotatePlot(Plot, 20, 30, 0);
    Plot.Render();
    ASSERT_EQ(SavePlotPicture(Plot, Folder / "turned.bmp"), "");
    ExpectBackBuffer(Read(Folder / "turned.bmp"));

    // the same turn, not the picture as first built
    RotatePlot(Plot, 340, 330, 0);
    ASSERT_EQ(SavePlotPicture(Plot, Folder / "back.bmp"), "");
    EXPECT_NE(ReadBytes(Folder / "back.bmp"), ReadBytes(Folder / "turned.bmp"));
}

TEST_F(PlotOutputTest, ExportAsPngWritesTheSamePicture)
{
    Plot.SetFormula("x*y");
    Plot.Render();
    ASSERT_EQ(SavePlotPicture(Plot, Folder / "plot.PNG"), "");
    EXPECT_EQ(ReadBytes(Folder / "plot.PNG").substr(1, 3), "PNG");
    ExpectBackBuffer(Read(Folder / "plot.PNG"));
}

TEST_F(PlotOutputTest, SurfaceDrawsAsBeforeAfterAnExport)
{
    Plot.SetFormula("x*y");
    const vellumkit::hDC context = Plot.m_Drawing->DC();
    const auto bitmap = vellumkit::gdi::GetCurrentObject(context, vellumkit::gdi::OBJ_BITMAP);
    ASSERT_EQ(SavePlotPicture(Plot, Folder / "a.bmp"), "");
    EXPECT_EQ(vellumkit::gdi::GetCurrentObject(context, vellumkit::gdi::OBJ_BITMAP), bitmap);
    Plot.Render();
    ExpectBackBuffer(Read(Folder / "a.bmp"));
}

TEST_F(PlotOutputTest, CancelledExportEndsSilently)
{
    ExportPlot(Desktop, Plot);
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(PlotOutputTest, WrittenExportShowsNothing)
{
    Desktop.SaveFileAnswers.push_back(Folder / "plot.bmp");
    ExportPlot(Desktop, Plot);
    EXPECT_TRUE(Desktop.Messages().empty());
    EXPECT_GT(ReadBytes(Folder / "plot.bmp").size(), 54u);
}

TEST_F(PlotOutputTest, FailedExportSaysSoWithTheFileAndTheReason)
{
    ASSERT_EQ(mkdir((Folder / "a-folder").c_str(), 0700), 0);
    struct Case {
        std::string Path;
        std::string Reason;
    };
    const Case cases[] = {
        {Folder / "no-such-folder/plot.bmp", "No such file or directory"},
        {Folder / "a-folder", "not an ordinary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        Desktop.Calls.clear();
        Desktop.SaveFileAnswers.push_back(c.Path);
        ExportPlot(Desktop, Plot);
        const auto messages = Desktop.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, "Sorry: Unable to export the plot.\r\n" + c.Path + ": " + c.Reason);
        EXPECT_EQ(messages[0].Title, "Error");
        EXPECT_EQ(messages[0].Icon, MI_Error);
    }
    struct stat info {};
    ASSERT_EQ(stat((Folder / "a-folder").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "a folder is never replaced";
}

using quorvane_testing::kUnderSanitizer;
using quorvane_testing::LeaveAddressSpace;

// Answers the save dialog, then leaves the memory for one bitmap of 4096 x 4096 pixels and a
// little more: enough to draw the export's picture, not to hold its file's bytes as well.
class ScarceMemoryDesktop : public ScriptedDesktop {
public:
    std::optional<std::string> SaveFileDialog(const std::string& Filter, const std::string& Title) override
    {
        std::optional<std::string> answer = ScriptedDesktop::SaveFileDialog(Filter, Title);
        if (!LeaveAddressSpace((64u + 16u) << 20))
            std::_Exit(2);
        return answer;
    }
};

TEST_F(PlotOutputTest, ExportThatRunsOutOfMemorySaysSoAndWritesNothing)
{
    if (kUnderSanitizer)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a limit of the address space";
    // In a process started afresh, whose heap holds no free block as large as the ones asked for.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A plot of 64 MB per picture, drawn once, so that the window shows the surface's
            // pixels as after any Display.
            vellumkit::OffscreenWindow area(4096, 4096);
            CPlotFunction plot;
            plot.Initialise(area);
            plot.CreateAxes();
            plot.Render();
            const std::string path = Folder / "big.bmp";
            ScarceMemoryDesktop desktop;
            desktop.SaveFileAnswers.push_back(path);

            ExportPlot(desktop, plot);

            const auto messages = desktop.Messages();
            const bool told = messages.size() == 1 &&
                              messages[0].Text == "Sorry: Unable to export the plot.\r\n" + path + ": Out of memory" &&
                              messages[0].Title == "Error" && messages[0].Icon == MI_Error;
            const bool nothingWritten =
                std::filesystem::directory_iterator(Folder.Path()) == std::filesystem::directory_iterator();
            std::fprintf(stderr, "boxes %zu: %s; nothing written %d\n", messages.size(),
                         messages.empty() ? "" : messages[0].Text.c_str(), nothingWritten);
            std::error_code ignored;  // the folder's owner ends without its destructor
            std::filesystem::remove_all(Folder.Path(), ignored);
            std::_Exit(told && nothingWritten ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(PlotOutputTest, PrintWritesTheFormulaLineThenTheStretchedPlot)
{
    Plot.SetFormula("x*y");
    Desktop.PrintAnswers.push_back(true);
    PrintPlot(Desktop, Plot);
    const std::vector<std::string> expected = {
        "Print  ",
        "CurrentX 10.000000",
        "CurrentY 10.000000",
        "Font Lucida Console 10.000000",
        "Print z = x*y",
        // 457 x 2.4 = 1096.8 and 455 x 2.4 = 1092 printer pixels
        "StretchBlt 10 120 1097 1092 from " + std::to_string(Plot.m_Drawing->DC()) + " 0 0 457 455",
        "EndDoc",
    };
    EXPECT_EQ(*Desktop.PrinterLog, expected);
}

TEST_F(PlotOutputTest, PrintWithAnEmptyFormulaPrintsZEqualsAlone)
{
    Desktop.PrintAnswers.push_back(true);
    PrintPlot(Desktop, Plot);
    ASSERT_GE(Desktop.PrinterLog->size(), 5u);
    EXPECT_EQ((*Desktop.PrinterLog)[4], "Print z = ");
}

TEST_F(PlotOutputTest, CancelledPrintDialogPrintsNothing)
{
    Desktop.PrintAnswers.push_back(false);
    PrintPlot(Desktop, Plot);
    EXPECT_TRUE(Desktop.PrinterLog->empty());
}

TEST(PrintScale, ProductsRoundHalvesToEven)
{
    EXPECT_EQ(ScaledPixels(457, 2.4), 1097);
    EXPECT_EQ(ScaledPixels(5, 2.5), 12);
    EXPECT_EQ(ScaledPixels(7, 2.5), 18);
    EXPECT_EQ(ScaledPixels(457, 1440.0 / 1200), 548);
}

TEST(AboutText, ReadsLineByLine)
{
    const std::string text = AboutText(ProgramVersion());
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Quorvane version 1.0.9");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Plots spacial functions onto the screen.");
    EXPECT_EQ(lines[3], "Copyright \xA9 2026 the Quorvane authors");
}

}  // namespace
}  // namespace quorvane
