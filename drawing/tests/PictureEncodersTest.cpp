// The encoders of picture files: SVG byte for byte, and the bitmap formats through the same
// header as the pictures' own writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/PictureEncoders.h"

using namespace vellumkit;

namespace {

// The document of one open run through Points on an empty 4 x 4 picture, less its head and end.
std::string PathOf(const std::vector<POINTAPI>& points)
{
    // PathOf sends a whole picture through SvgDocument and cuts the d attribute out of the result,
    // so a row of the coordinate test compares its points alone. The answer "(no path)" matches no
    // row there, so a lost path fails with a readable message.
    LinePicture picture;
    picture.Width = picture.Height = 4;
    picture.Runs.push_back({points, false});
    const std::string svg = SvgDocument(picture);
    // The mark is nine characters long, so from + 9 is the first character of the path data.
    // Without a path from is npos and the unsigned sum wraps to 8; the second search then still
    // runs, and the check on from discards what it finds.
    const std::string::size_type from = svg.find("<path d=\"");
    const std::string::size_type to = svg.find('"', from + 9);
    if (from == std::string::npos || to == std::string::npos)
        return "(no path)";
    return svg.substr(from + 9, to - from - 9);
}

}  // namespace

TEST(PictureEncoders, SvgWritesTheBackgroundTheRunsAndTheLabelsByteForByte)
{
    // One vector feeds the runs by pointer and count: points 0 and 1 are the open piece, 2 to 5
    // the closed cell, 6 the lone point. Coordinates are written half a pixel further on, so {-3,
    // 7} becomes -2.5 7.5.
    const std::vector<POINTAPI> points = {{0, 0}, {10, 5}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {-3, 7}};
    LinePicture picture;
    picture.Width = 20;
    picture.Height = 10;
    picture.LineColour = 0x0080FF;  // 0x00BBGGRR: #FF8000
    picture.BackColour = 0x301F20;  // #201F30
    // An empty run leaves no element at all, while a run of one point still gets its path, with an
    // M and no L. A closed run ends in Z and takes a fill; an open one is written with fill none.
    picture.Runs = {
        {{points.data(), 2}, false},      // a piece: open
        {{points.data() + 2, 4}, true},   // a cell: closed and filled with the back colour
        {{}, true},                       // no points: left out
        {{points.data() + 6, 1}, false},  // one point: no segment
    };
    const std::string text = "<1&\xB0>";
    // A label is its text, then the left, top, width and height of its box. The box is cleared in
    // the back colour with one pixel to spare on each side: 3, 1, 17, 7 gives a rectangle at 2, 0
    // of 19 x 9. The baseline lies at top plus height, 1 + 7 = 8. Boxes aren't clipped: the first
    // reaches x 21 in a picture 20 wide.
    picture.Labels = {{"-0.5", 3, 1, 17, 7}, {text, -2, 12, 5, 7}};
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\" "
        "shape-rendering=\"crispEdges\">\n"
        "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#201F30\"/>\n"
        "<path d=\"M0.5 0.5 L10.5 5.5\" stroke=\"#FF8000\" stroke-width=\"1\" fill=\"none\"/>\n"
        "<path d=\"M2.5 2.5 L6.5 2.5 L6.5 6.5 L2.5 6.5 Z\" stroke=\"#FF8000\" stroke-width=\"1\" fill=\"#201F30\"/>\n"
        "<path d=\"M-2.5 7.5\" stroke=\"#FF8000\" stroke-width=\"1\" fill=\"none\"/>\n"
        "<rect x=\"2\" y=\"0\" width=\"19\" height=\"9\" fill=\"#201F30\"/>\n"
        "<text x=\"3\" y=\"8\" font-family=\"sans-serif\" font-size=\"9\" fill=\"#FF8000\">-0.5</text>\n"
        "<rect x=\"-3\" y=\"11\" width=\"7\" height=\"9\" fill=\"#201F30\"/>\n"
        "<text x=\"-2\" y=\"19\" font-family=\"sans-serif\" font-size=\"9\" "
        "fill=\"#FF8000\">&lt;1&amp;\xB0&gt;</text>\n"
        "</svg>\n";
    EXPECT_EQ(SvgDocument(picture), expected);
    // The file is the document's characters one for one, with no byte order mark in front and no
    // terminating zero behind.
    EXPECT_EQ(SvgFileBytes(picture), std::vector<uint8_t>(expected.begin(), expected.end()));
}

// A label the TrueType face drew names its family and its size in pixels, its baseline the
// face's ascent below the box's top; the pixel face's beside it keeps its sans-serif text.
TEST(PictureEncoders, SvgNamesTheFaceAndSizeOfATrueTypeLabel)
{
    LinePicture picture;
    picture.Width = 40;
    picture.Height = 30;
    picture.LineColour = 0xFFFFFF;
    picture.BackColour = 0x000000;
    // After the box come the family, the size in pixels and the ascent. The last label tells the
    // two numbers apart, as the first has 11 for both: size 39 is written as 39px, and ascent 37
    // below top 9 puts the baseline at 46. The ampersand in its family has to be escaped inside
    // the attribute.
    picture.Labels = {
        {"-2", 4, 5, 12, 14, "DejaVu Sans", 11, 11}, {"x", 20, 2, 5, 7}, {"1e+9", 1, 9, 80, 47, "A&B", 39, 37}};
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\" "
        "shape-rendering=\"crispEdges\">\n"
        "<rect x=\"0\" y=\"0\" width=\"40\" height=\"30\" fill=\"#000000\"/>\n"
        "<rect x=\"3\" y=\"4\" width=\"14\" height=\"16\" fill=\"#000000\"/>\n"
        "<text x=\"4\" y=\"16\" font-family=\"DejaVu Sans\" font-size=\"11px\" fill=\"#FFFFFF\">-2</text>\n"
        "<rect x=\"19\" y=\"1\" width=\"7\" height=\"9\" fill=\"#000000\"/>\n"
        "<text x=\"20\" y=\"9\" font-family=\"sans-serif\" font-size=\"9\" fill=\"#FFFFFF\">x</text>\n"
        "<rect x=\"0\" y=\"8\" width=\"82\" height=\"49\" fill=\"#000000\"/>\n"
        "<text x=\"1\" y=\"46\" font-family=\"A&amp;B\" font-size=\"39px\" fill=\"#FFFFFF\">1e+9</text>\n"
        "</svg>\n";
    EXPECT_EQ(SvgDocument(picture), expected);
}

// A run of its own colours writes them in place of the picture's (a stroke alone leaves the fill
// the back colour, a fill alone the stroke the line colour); rectangles follow the runs, before
// the labels, and one that covers no pixel is left out.
TEST(PictureEncoders, SvgWritesTheRunsOwnColoursAndTheRectanglesByteForByte)
{
    const std::vector<POINTAPI> points = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    struct Case {
        const char* name;
        // A run's own stroke and fill colours follow its points and its closed flag. Either may be
        // left empty, and the picture's colour then stands in for it.
        LineRun run;
        std::string path;
    };
    // Colours go in as 0x00BBGGRR and come out as #RRGGBB, so 0x8C9121 is written #21918C. Each
    // colour given to a run has three different channels, so red and blue can't be swapped
    // unnoticed.
    const Case cases[] = {
        {"plain",
         {{points.data(), 2}, false},
         "<path d=\"M1.5 1.5 L5.5 1.5\" stroke=\"#FF8000\" stroke-width=\"1\" fill=\"none\"/>\n"},
        {"a stroke of its own",
         {{points.data(), 2}, false, 0x8C9121},
         "<path d=\"M1.5 1.5 L5.5 1.5\" stroke=\"#21918C\" stroke-width=\"1\" fill=\"none\"/>\n"},
        {"an open run keeps no fill",
         {{points.data(), 2}, false, {}, 0x8C9121},
         "<path d=\"M1.5 1.5 L5.5 1.5\" stroke=\"#FF8000\" stroke-width=\"1\" fill=\"none\"/>\n"},
        {"a cell of its own colours",
         {points, true, 0x540144, 0x25E7FD},
         "<path d=\"M1.5 1.5 L5.5 1.5 L5.5 4.5 L1.5 4.5 Z\" stroke=\"#440154\" stroke-width=\"1\" "
         "fill=\"#FDE725\"/>\n"},
        {"a cell of its own fill",
         {points, true, {}, 0x25E7FD},
         "<path d=\"M1.5 1.5 L5.5 1.5 L5.5 4.5 L1.5 4.5 Z\" stroke=\"#FF8000\" stroke-width=\"1\" "
         "fill=\"#FDE725\"/>\n"},
        {"a cell of its own stroke",
         {points, true, 0x540144},
         "<path d=\"M1.5 1.5 L5.5 1.5 L5.5 4.5 L1.5 4.5 Z\" stroke=\"#440154\" stroke-width=\"1\" "
         "fill=\"#201F30\"/>\n"},
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\" viewBox=\"0 0 8 6\" "
                             "shape-rendering=\"crispEdges\">\n"
                             "<rect x=\"0\" y=\"0\" width=\"8\" height=\"6\" fill=\"#201F30\"/>\n";
    // Every case has the same rectangles and label after its run, so a run's colour that leaked
    // into later elements would show: the label must keep the picture's back and line colours.
    for (const Case& c : cases) {
        LinePicture picture;
        picture.Width = 8;
        picture.Height = 6;
        picture.LineColour = 0x0080FF;
        picture.BackColour = 0x301F20;
        picture.Runs = {c.run};
        // A rectangle is left, top, width, height and colour. The middle one has width 0 and must
        // vanish; the last starts left of the picture and is still written at x -1, unclipped.
        picture.Rects = {{6, 1, 2, 3, 0x25E7FD}, {0, 0, 0, 5, 0xFFFFFF}, {-1, 5, 9, 1, 0x0080FF}};
        picture.Labels = {{"1", 2, 2, 3, 7}};
        EXPECT_EQ(SvgDocument(picture), head + c.path +
                                            "<rect x=\"6\" y=\"1\" width=\"2\" height=\"3\" fill=\"#FDE725\"/>\n"
                                            "<rect x=\"-1\" y=\"5\" width=\"9\" height=\"1\" fill=\"#FF8000\"/>\n"
                                            "<rect x=\"1\" y=\"1\" width=\"5\" height=\"9\" fill=\"#201F30\"/>\n"
                                            "<text x=\"2\" y=\"9\" font-family=\"sans-serif\" font-size=\"9\" "
                                            "fill=\"#FF8000\">1</text>\n"
                                            "</svg>\n")
            << c.name;
    }
}

TEST(PictureEncoders, SvgOfNothingIsTheBackgroundAlone)
{
    // With no runs, rectangles or labels the document goes from the background straight to its
    // closing tag. The line colour is left unset, as nothing is written in it.
    LinePicture picture;
    picture.Width = 1;
    picture.Height = 16384;
    picture.BackColour = 0xFFFFFF;
    EXPECT_EQ(SvgDocument(picture), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"16384\" "
                                    "viewBox=\"0 0 1 16384\" shape-rendering=\"crispEdges\">\n"
                                    "<rect x=\"0\" y=\"0\" width=\"1\" height=\"16384\" fill=\"#FFFFFF\"/>\n"
                                    "</svg>\n");
}

TEST(PictureEncoders, SvgPointsGoThroughThePixelCentresAtAnyCoordinate)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    struct Case {
        std::vector<POINTAPI> points;
        const char* path;
    };
    // The rows cover the places where converting a number can go wrong. -1 must give -0.5, whose
    // whole part is zero but whose sign counts; 1000000.5 needs more than six significant digits;
    // 2147483647.5 is beyond int32_t and too fine for a float, though a double holds it exactly.
    const Case cases[] = {
        {{{0, 0}}, "M0.5 0.5"},
        {{{-1, -1}, {1, 2}}, "M-0.5 -0.5 L1.5 2.5"},
        {{{-3, 7}, {4, -2}, {4, 9}}, "M-2.5 7.5 L4.5 -1.5 L4.5 9.5"},
        {{{1000000, -1000000}}, "M1000000.5 -999999.5"},
        {{{highest, lowest}}, "M2147483647.5 -2147483647.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathOf(c.points), c.path);
}

TEST(PictureEncoders, BitmapFormatsAreThePicturesOwnFiles)
{
    OffscreenWindow window(7, 5);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0x336699);
    surface->Flip();
    const gdi::Picture picture = window.Snapshot();
    const std::vector<uint8_t> bmp = BmpFileBytes(picture), png = PngFileBytes(picture);
    // The asserts come before the indexing, which would run off a shorter vector. A bitmap's two
    // headers take 14 + 40 = 54 bytes, so a larger file has pixel rows too.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp, picture.BmpBytes());
    // A PNG opens with an eight-byte signature whose first byte is 0x89, so its letters start at
    // index 1.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png, picture.PngBytes());
    // An empty picture has no file.
    EXPECT_TRUE(BmpFileBytes(gdi::Picture()).empty());
    EXPECT_TRUE(PngFileBytes(gdi::Picture()).empty());
}
