#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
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
#include "render/RenderFormats.h"
#include "render/RenderOptions.h"
#include "render/RenderPlot.h"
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
    ProgramPlot Program{PlotLook{.LineColour = 0xFFFFFF, .BackColour = 0x203040, .View = {}}};
    CPlotFunction& Plot = Program.Plot;
};

TEST_F(PlotOutputTest, ExportBeforeAnyDisplayIsTheBackgroundOnly)
{
    const std::string path = Folder / "empty.bmp";
    Desktop.SaveFileAnswers.push_back(path);
    ExportPlot(Desktop, Plot);

    ASSERT_EQ(Desktop.Calls.size(), 1u);
    EXPECT_EQ(Desktop.Calls[0].Title, "Export to...");
    EXPECT_EQ(Desktop.Calls[0].Detail, "Windows Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png|"
                                       "SVG picture (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");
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

// The name's extension, in any letter case, decides the format; a name without one of the four
// is written in the chosen filter's format under the name as typed.
// The export writes every format the renderer writes, and no other: a format added to one
// table and not to the other fails here.
TEST(ExportFormats, AreTheRenderersFormats)
{
    std::set<std::string> exported, rendered;
    for (const ExportFormatInfo& info : ExportFormats) {
        EXPECT_TRUE(exported.insert(info.Extension).second) << info.Extension;
        EXPECT_NE(std::string(info.Description).find(std::string("(*") + info.Extension + ")"), std::string::npos)
            << info.Description;
    }
    for (const render::PictureFormatInfo& info : render::PictureFormats())
        rendered.insert(info.extension);
    EXPECT_EQ(exported, rendered);
    EXPECT_EQ(ExportFormats[0].Format, EF_Bmp) << "the Windows bitmap first, as ever";
}

TEST_F(PlotOutputTest, ExportWritesTheFormatItsNameAsksFor)
{
    Plot.SetFormula("x*y");
    Plot.Render();
    struct Case {
        const char* Name;
        int32_t Filter;  // 0 BMP, 1 PNG, 2 SVG, 3 PDF
        ExportFormat Written;
    };
    const Case cases[] = {
        // by extension, under the filter the dialog opens with
        {"plot.bmp", 0, EF_Bmp},
        {"plot.png", 0, EF_Png},
        {"plot.svg", 0, EF_Svg},
        {"plot.pdf", 0, EF_Pdf},
        // by extension, whatever filter was chosen
        {"plot.SVG", 0, EF_Svg},
        {"plot.Pdf", 1, EF_Pdf},
        {"plot.bMp", 3, EF_Bmp},
        {"plot.PNG", 2, EF_Png},
        // by filter: no extension, or one that names no export format
        {"plot", 0, EF_Bmp},
        {"plot", 1, EF_Png},
        {"plot", 2, EF_Svg},
        {"plot", 3, EF_Pdf},
        {"plot.gif", 1, EF_Png},
        {"plot.pdf.txt", 2, EF_Svg},
        {"plot.", 3, EF_Pdf},
    };
    // The first bytes of each format's file.
    const std::string heads[] = {"BM", "\x89PNG", "<?xml", "%PDF-"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " under filter " + std::to_string(c.Filter));
        EXPECT_EQ(ExportFormatOf(c.Name, c.Filter), c.Written);
        const std::string path = Folder / c.Name;
        Desktop.Calls.clear();
        Desktop.SaveFileAnswers.push_back(path);
        Desktop.SaveFilterAnswers.push_back(c.Filter);
        ExportPlot(Desktop, Plot);
        EXPECT_TRUE(Desktop.Messages().empty());
        const std::string head = heads[c.Written];
        EXPECT_EQ(ReadBytes(path).substr(0, head.size()), head);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 1u) << "only the name as typed";
        std::filesystem::remove(path);
    }
    // A filter outside the dialog's counts as the first.
    EXPECT_EQ(ExportFormatOf("plot", 4), EF_Bmp);
    EXPECT_EQ(ExportFormatOf("plot", -1), EF_Bmp);
}

// SVG and PDF are the renderer's vector pictures of what the window shows: the same options
// and the same formula give the same file, byte for byte, with every view option that changes
// the lines (the painter's order, the scale's labels).
TEST_F(PlotOutputTest, VectorExportsAreTheRenderersPictureOfTheSamePlot)
{
    struct Case {
        const char* Name;
        bool HiddenLines, Ticks;
    };
    const Case cases[] = {
        {"wires", false, false},
        {"hidden lines", true, false},
        {"scale", false, true},
        {"hidden lines and scale", true, true},
    };
    for (const Case& c : cases) {
        for (const ExportFormat format : {EF_Svg, EF_Pdf}) {
            const std::string extension = format == EF_Svg ? ".svg" : ".pdf";
            SCOPED_TRACE(c.Name + extension);
            ViewOptions view;
            view.HiddenLines = c.HiddenLines;
            view.Ticks = c.Ticks;
            ProgramPlot program{PlotLook{.LineColour = 0x00FFFF, .BackColour = 0x203040, .View = view}};
            program.Plot.SetFormula("x*y+SIN(x)");
            program.Plot.Render();
            const std::string exported = Folder / ("window" + extension);
            ASSERT_EQ(SavePlotPicture(program.Plot, exported, format), "");

            render::RenderOptions options;
            options.formula = "x*y+SIN(x)";
            options.output = Folder / ("render" + extension);
            options.format = format == EF_Svg ? render::PF_Svg : render::PF_Pdf;
            options.lineColour = 0x00FFFF;
            options.backColour = 0x203040;
            options.hidden = c.HiddenLines;
            options.ticks = c.Ticks;
            options.quiet = true;
            std::ostringstream err;
            ASSERT_EQ(render::RenderPlot(options, err), render::ES_Written) << err.str();
            const std::string bytes = ReadBytes(exported);
            EXPECT_GT(bytes.size(), 1000u);
            EXPECT_TRUE(bytes == ReadBytes(options.output)) << "the renderer's file";
            if (format == EF_Svg) {
                // the options reached the lines: filled cells, labels
                EXPECT_EQ(bytes.find(" Z\"") != std::string::npos, c.HiddenLines);
                EXPECT_EQ(bytes.find("<text") != std::string::npos, c.Ticks);
            }
        }
    }
}

// The pixels of Png where it is closer to Line than to Back, as a mask.
std::vector<std::vector<bool>> InkedPixels(const QImage& Image, QRgb Line, QRgb Back)
{
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    std::vector<std::vector<bool>> inked(static_cast<std::size_t>(Image.height()),
                                         std::vector<bool>(static_cast<std::size_t>(Image.width())));
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            inked[y][x] = distance(Image.pixel(x, y), Line) < distance(Image.pixel(x, y), Back);
    return inked;
}

// Any of the pixels within one of (X, Y) set in Mask.
bool NearOne(const std::vector<std::vector<bool>>& Mask, int X, int Y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = X + dx, y = Y + dy;
            if (y >= 0 && y < static_cast<int>(Mask.size()) && x >= 0 && x < static_cast<int>(Mask[y].size()) &&
                Mask[y][x])
                return true;
        }
    return false;
}

// The exported PDF, drawn at 72 dpi (a point a pixel) by poppler, has its lines where the
// exported bitmap has them: within one pixel both ways (the bitmap leaves the last pixel of a
// line out, the PDF's one-unit strokes spread over two pixels where they fall between them),
// but for one pixel in a thousand (in a hundred with hidden lines).
TEST_F(PlotOutputTest, PdfExportHasTheLinesOfTheBitmapExport)
{
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    struct Case {
        const char* Name;
        bool HiddenLines;
    };
    const Case cases[] = {{"wires", false}, {"hidden lines", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ViewOptions view;
        view.HiddenLines = c.HiddenLines;
        ProgramPlot program{PlotLook{.LineColour = 0xFFFFFF, .BackColour = 0x203040, .View = view}};
        program.Plot.SetFormula("x*y+SIN(x)");
        RotatePlot(program.Plot, 20, 30, 0);
        program.Plot.Render();
        ASSERT_EQ(SavePlotPicture(program.Plot, Folder / "plot.bmp"), "");
        ASSERT_EQ(SavePlotPicture(program.Plot, Folder / "plot.pdf"), "");
        const std::string command = "pdftoppm -png -r 72 -singlefile '" + std::string(Folder / "plot.pdf") + "' '" +
                                    std::string(Folder / "drawn") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const QImage bitmap = Read(Folder / "plot.bmp").convertToFormat(QImage::Format_RGB32);
        const QImage drawn = Read(Folder / "drawn.png").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), bitmap.size()) << "457 x 455 points";
        const QRgb line = 0xFFFFFFFF, back = 0xFF403020;
        const auto bitmapLines = InkedPixels(bitmap, line, back), drawnLines = InkedPixels(drawn, line, back);
        int lines = 0, bitmapMissing = 0, inked = 0, drawnMissing = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmapLines[y][x]) {
                    ++lines;
                    bitmapMissing += !NearOne(drawnLines, x, y);
                }
                if (drawnLines[y][x]) {
                    ++inked;
                    drawnMissing += !NearOne(bitmapLines, x, y);
                }
            }
        EXPECT_GT(lines, 2000);
        EXPECT_GT(inked, 2000);
        // A pixel of either without a line pixel of the other near it: at most one in a thousand
        // of the wires, one in a hundred with hidden lines, where the cells' filled edges are
        // rasterised by other rules.
        const int share = c.HiddenLines ? 100 : 1000;
        EXPECT_LE(bitmapMissing, lines / share) << bitmapMissing << " of " << lines;
        EXPECT_LE(drawnMissing, inked / share) << drawnMissing << " of " << inked;
    }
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
