// The call recorder: every public call of the platform layer logs its name, its scalar
// arguments in order, its point list or text and its result, in one exact form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_blend.h"
#include "gdi_loader.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using namespace vellumkit::gdi;

namespace {

// Handles differ from run to run, so the expected lines are put together from the values the calls
// returned, in the decimal form of the log.
std::string N(int64_t value) { return std::to_string(value); }

// Turns the log into text so that one comparison covers names, arguments, results, order and the
// number of calls.
std::vector<std::string> Texts(const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> out;
    for (const RecordedCall& call : calls)
        out.push_back(call.ToString());
    return out;
}

}  // namespace

TEST(GdiRecorder, ContextsAndObjectsAreRecordedWithTheirArgumentsAndResults)
{
    OffscreenWindow window(4, 3);
    const hWnd w = window.WindowHandle();
    // Recording starts after the window is made, so the first entry is the GetDC below.
    ScopedRecorder recorder;
    const hDC wdc = GetDC(w);
    const hDC dc = CreateCompatibleDC(wdc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 6, 5);
    const HGDIOBJ original = SelectObject(dc, bitmap);
    const HGDIOBJ current = GetCurrentObject(dc, OBJ_BITMAP);
    const HGDIOBJ stock = GetStockObject(WHITE_BRUSH);
    const HPEN pen = CreatePen(PS_DASH, 1, 0x123456);
    // The highest byte is no part of the colour, yet the log keeps the argument as it was passed,
    // as an unsigned number: 4289449455.
    const HBRUSH solid = CreateSolidBrush(0xFFABCDEF);
    const LOGBRUSH hatched{BS_HATCHED, 0x0000FF, HS_CROSS};
    const HBRUSH indirect = CreateBrushIndirect(&hatched);
    // Without a structure there are no fields to log, so the entry has an empty argument list and
    // the result 0.
    const HBRUSH none = CreateBrushIndirect(nullptr);
    const HFONT font = CreateFontA(-12, 0, 900, 0, FW_BOLD, 1, 0, 0, 0, 2, 3, 4, 5, "Serif");
    // A null face name drops the quoted text from the entry, while the thirteen numbers stay.
    const HFONT unnamed = CreateFontA(10, 1, 2, 3, 4, 0, 1, 1, 6, 7, 8, 9, 10, nullptr);
    GetDeviceCaps(dc, LOGPIXELSX);
    // 7 x 5 / 2 = 17.5 is rounded to 18, and a divisor of 0 gives -1.
    MulDiv(7, 5, 2);
    MulDiv(1, 1, 0);
    // The log shows the full 16777248, but the context keeps the lower 24 bits, so reading the
    // colour back gives 0x20 = 32. Each setter returns the value it replaces.
    SetTextColor(dc, 0x1000020);
    GetTextColor(dc);
    SetBkColor(dc, 0x30405);
    GetBkColor(dc);
    SetBkMode(dc, TRANSPARENT);
    GetBkMode(dc);
    GetTextColor(0);
    // The bitmap is taken out of the context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, original);
    DeleteObject(bitmap);
    DeleteObject(pen);
    DeleteObject(solid);
    DeleteObject(indirect);
    DeleteObject(font);
    DeleteObject(unnamed);
    DeleteDC(dc);
    ReleaseDC(w, wdc);
    // The second release of the same context finds nothing to release and returns 0.
    ReleaseDC(w, wdc);
    const std::vector<std::string> expected = {
        "GetDC(" + N(w) + ") = " + N(wdc),
        "CreateCompatibleDC(" + N(wdc) + ") = " + N(dc),
        "CreateCompatibleBitmap(" + N(dc) + ", 6, 5) = " + N(bitmap),
        "SelectObject(" + N(dc) + ", " + N(bitmap) + ") = " + N(original),
        "GetCurrentObject(" + N(dc) + ", 7) = " + N(current),
        "GetStockObject(0) = " + N(stock),
        "CreatePen(1, 1, 1193046) = " + N(pen),
        "CreateSolidBrush(4289449455) = " + N(solid),
        "CreateBrushIndirect(2, 255, 4) = " + N(indirect),
        "CreateBrushIndirect() = " + N(none),
        "CreateFontA(-12, 0, 900, 0, 700, 1, 0, 0, 0, 2, 3, 4, 5, \"Serif\") = " + N(font),
        "CreateFontA(10, 1, 2, 3, 4, 0, 1, 1, 6, 7, 8, 9, 10) = " + N(unnamed),
        "GetDeviceCaps(" + N(dc) + ", 88) = 96",
        "MulDiv(7, 5, 2) = 18",
        "MulDiv(1, 1, 0) = -1",
        "SetTextColor(" + N(dc) + ", 16777248) = 0",
        "GetTextColor(" + N(dc) + ") = 32",
        "SetBkColor(" + N(dc) + ", 197637) = 16777215",
        "GetBkColor(" + N(dc) + ") = 197637",
        "SetBkMode(" + N(dc) + ", 1) = 2",
        "GetBkMode(" + N(dc) + ") = 1",
        "GetTextColor(0) = 4294967295",
        "SelectObject(" + N(dc) + ", " + N(original) + ") = " + N(bitmap),
        "DeleteObject(" + N(bitmap) + ") = 1",
        "DeleteObject(" + N(pen) + ") = 1",
        "DeleteObject(" + N(solid) + ") = 1",
        "DeleteObject(" + N(indirect) + ") = 1",
        "DeleteObject(" + N(font) + ") = 1",
        "DeleteObject(" + N(unnamed) + ") = 1",
        "DeleteDC(" + N(dc) + ") = 1",
        "ReleaseDC(" + N(w) + ", " + N(wdc) + ") = 1",
        "ReleaseDC(" + N(w) + ", " + N(wdc) + ") = 0",
    };
    EXPECT_EQ(Texts(recorder.Calls()), expected);
    EXPECT_EQ(none, 0);
}

TEST(GdiRecorder, DrawingCallsAreRecordedWithTheirPointsAndText)
{
    const hDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 12);
    const HGDIOBJ original = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(0x00FF00);
    const POINTAPI points[3] = {{1, 2}, {-3, 4}, {5, 6}};
    const RECT area{1, 2, 7, 8};
    const uint8_t bits[4] = {1, 2, 3, 0};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const std::string d = N(dc);

    ScopedRecorder recorder;
    POINTAPI previous{};
    // The old position goes out through the pointer, which is not an argument in the log; it is
    // checked at the end and is (0, 0) for a new context.
    MoveToEx(dc, 3, 4, &previous);
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 9, 9);
    Polyline(dc, points, 3);
    // With null points or a count of 0 the entry has no point list, but the count is still logged.
    Polyline(dc, nullptr, 2);
    Polyline(dc, points, 0);
    // The list follows the count and not the array, so the third point does not appear.
    Polygon(dc, points, 2);
    Rectangle(dc, 1, 2, 3, 4);
    RoundRect(dc, 1, 2, 9, 8, 3, -4);
    Ellipse(dc, 4, 3, 2, 1);
    Arc(dc, 1, 2, 3, 4, 5, 6, 7, 8);
    Chord(dc, 2, 3, 4, 5, 6, 7, 8, 9);
    // A call on context 0 fails, and its arguments are logged all the same.
    Pie(0, 3, 4, 5, 6, 7, 8, 9, 10);
    // A rectangle is logged as its two corners, (1,2) and (7,8); a null one is left out.
    FillRect(dc, &area, brush);
    FillRect(dc, nullptr, brush);
    BitBlt(dc, 1, 2, 3, 4, dc, 5, 6, SRCCOPY);
    StretchBlt(dc, 1, 2, 3, 4, dc, 5, 6, -7, 8, SRCCOPY);
    SetPixel(dc, 2, 3, 0x10203);
    GetPixel(dc, 2, 3);
    // A position outside the bitmap gives 0xFFFFFFFF, logged as 4294967295.
    GetPixel(dc, -1, 3);
    // The text is cut to the given count, so "Hi there" with 2 is logged as "Hi". In the entry the
    // count stands before the text.
    TextOutA(0, 1, 2, "Hi there", 2);
    TextOutA(0, 1, 2, nullptr, 3);
    TransparentBlt(dc, 1, 2, 3, 4, dc, 5, 6, 7, 8, 0xABCDEF);
    AlphaBlend(dc, 1, 2, 3, 4, dc, 5, 6, 7, 8, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}.Packed());
    StretchDIBits(dc, 1, 2, 3, 4, 0, 0, 1, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY);
    // Even with null bits and header, the colour usage 5 and the operation 6 are logged, followed
    // by the result 0.
    StretchDIBits(dc, 1, 2, 3, 4, 0, 0, 1, 1, nullptr, nullptr, 5, 6);
    // Loader entries list width, height and error before the quoted name, and the result is the
    // bitmap. A failed load therefore reads 0, 0, the error number and = 0.
    const LoadedPicture missing = LoadPicture("/nonexistent/picture.bmp");
    const LoadedPicture resource = LoadResPicture("logo");
    const std::vector<std::string> expected = {
        "MoveToEx(" + d + ", 3, 4) = 1",
        "MoveToEx(" + d + ", 1, 1) = 1",
        "LineTo(" + d + ", 9, 9) = 1",
        "Polyline(" + d + ", [(1,2),(-3,4),(5,6)], 3) = 1",
        "Polyline(" + d + ", 2) = 0",
        "Polyline(" + d + ", 0) = 0",
        "Polygon(" + d + ", [(1,2),(-3,4)], 2) = 1",
        "Rectangle(" + d + ", 1, 2, 3, 4) = 1",
        "RoundRect(" + d + ", 1, 2, 9, 8, 3, -4) = 1",
        "Ellipse(" + d + ", 4, 3, 2, 1) = 1",
        "Arc(" + d + ", 1, 2, 3, 4, 5, 6, 7, 8) = 1",
        "Chord(" + d + ", 2, 3, 4, 5, 6, 7, 8, 9) = 1",
        "Pie(0, 3, 4, 5, 6, 7, 8, 9, 10) = 0",
        "FillRect(" + d + ", [(1,2),(7,8)], " + N(brush) + ") = 1",
        "FillRect(" + d + ", " + N(brush) + ") = 0",
        "BitBlt(" + d + ", 1, 2, 3, 4, " + d + ", 5, 6, 13369376) = 1",
        "StretchBlt(" + d + ", 1, 2, 3, 4, " + d + ", 5, 6, -7, 8, 13369376) = 1",
        "SetPixel(" + d + ", 2, 3, 66051) = 66051",
        "GetPixel(" + d + ", 2, 3) = 66051",
        "GetPixel(" + d + ", -1, 3) = 4294967295",
        "TextOutA(0, 1, 2, 2, \"Hi\") = 0",
        "TextOutA(0, 1, 2, 3) = 0",
        "TransparentBlt(" + d + ", 1, 2, 3, 4, " + d + ", 5, 6, 7, 8, 11259375) = 1",
        "AlphaBlend(" + d + ", 1, 2, 3, 4, " + d + ", 5, 6, 7, 8, 8388608) = 1",
        "StretchDIBits(" + d + ", 1, 2, 3, 4, 0, 0, 1, 1, 0, 13369376) = 1",
        "StretchDIBits(" + d + ", 1, 2, 3, 4, 0, 0, 1, 1, 5, 6) = 0",
        "LoadPicture(0, 0, 53, \"/nonexistent/picture.bmp\") = 0",
        "LoadResPicture(0, 0, 326, \"logo\") = 0",
    };
    EXPECT_EQ(Texts(recorder.Calls()), expected);
    EXPECT_EQ(previous, (POINTAPI{0, 0}));
    EXPECT_EQ(missing.Bitmap, 0);
    EXPECT_EQ(resource.Bitmap, 0);
    // Ends the log before the clean-up, whose calls are not part of the expected list.
    StopRecording();
    SelectObject(dc, original);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(GdiRecorder, CallsMadeWhileTheRecorderIsOffLeaveNoTrace)
{
    const hDC dc = CreateCompatibleDC(0);
    // The rest of the test means nothing if recording is still on, for instance from an earlier
    // test in the same process.
    ASSERT_FALSE(IsRecording());
    LineTo(dc, 1, 1);
    GetStockObject(BLACK_PEN);
    LoadResPicture("logo");
    // This also needs the log to hold nothing from earlier recorders.
    EXPECT_TRUE(RecordedCalls().empty());
    ScopedRecorder recorder;
    // The context was made with recording off, yet its deletion is logged, because each call is
    // recorded according to the state at that moment.
    DeleteDC(dc);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(recorder.Calls()[0].ToString(), "DeleteDC(" + N(dc) + ") = 1");
}
