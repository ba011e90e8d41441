/*
 * Checks the main window's rules as plain function calls: the plot step for a key, drag or wheel
 * turn, the command for a key, and the texts of list entries and error boxes. Most tests run a
 * table of inputs through one function, and plot steps are compared in ExpectStep. The table
 * WindowCommands is checked from several sides: against a written-out copy, for its own
 * consistency, against the picture files, and against CommandForKey. WheelNotches carries a rest
 * from one event to the next, so its cases each start with a fresh object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/modCodePage.h"
#include "shell/modMainWindow.h"

namespace quorvane {
namespace {

// The parts of a step that its kind uses.
void ExpectStep(const PlotStep& Actual, PlotStep::Kind Action, const vellumkit::POINT3D& Vector, double Factor,
                int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    // A failed ASSERT leaves this helper but not the calling test, so the parts of a wrong kind
    // are not compared and the caller's loop goes on with its next case.
    ASSERT_EQ(Actual.Action, Action);
    if (Action == PlotStep::PS_Translate) {
        // Tolerant of rounding, because the expected decimals need not match a computed product
        // bit for bit: 3 * 0.2 in doubles is slightly more than 0.6.
        EXPECT_DOUBLE_EQ(Actual.Vector.x, Vector.x);
        EXPECT_DOUBLE_EQ(Actual.Vector.y, Vector.y);
        EXPECT_DOUBLE_EQ(Actual.Vector.z, Vector.z);
    } else if (Action == PlotStep::PS_Stretch) {
        // Compared exactly, unlike the vector: a key and a wheel notch must give the very same
        // double, not a neighbouring one.
        EXPECT_EQ(Actual.Factor, Factor);
    } else if (Action == PlotStep::PS_Rotate) {
        // Whole degrees within one turn, so ten degrees backwards is expected as 350, not -10.
        EXPECT_EQ(Actual.Alpha, Alpha);
        EXPECT_EQ(Actual.Beta, Beta);
        EXPECT_EQ(Actual.Gamma, Gamma);
    }
}

// The members an Action does not use are filled in but never compared, such as the Factor of 1 in
// a row that rotates.
struct KeyCase {
    const char* Name;
    int32_t KeyCode;
    PlotStep::Kind Action;
    vellumkit::POINT3D Vector;
    double Factor;
    int32_t Alpha, Beta, Gamma;
};

TEST(PlotKeys, EveryKeyOfTheTableHasItsStep)
{
    // Opposite keys undo each other, which is why they stand in pairs: 0.5 and -0.5 add up to 0,
    // 10 and 350 degrees make a full turn, and 1.5 times 1 / 1.5 is 1.
    const KeyCase cases[] = {
        {"Up", VK_UP, PlotStep::PS_Translate, {0, 0.5, 0}, 1, 0, 0, 0},
        {"Down", VK_DOWN, PlotStep::PS_Translate, {0, -0.5, 0}, 1, 0, 0, 0},
        {"Left", VK_LEFT, PlotStep::PS_Translate, {-0.5, 0, 0}, 1, 0, 0, 0},
        {"Right", VK_RIGHT, PlotStep::PS_Translate, {0.5, 0, 0}, 1, 0, 0, 0},
        {"Page Up", VK_PRIOR, PlotStep::PS_Translate, {0, 0, 0.5}, 1, 0, 0, 0},
        {"Page Down", VK_NEXT, PlotStep::PS_Translate, {0, 0, -0.5}, 1, 0, 0, 0},
        {"keypad *", VK_MULTIPLY, PlotStep::PS_Stretch, {0, 0, 0}, 1.5, 0, 0, 0},
        {"keypad /", VK_DIVIDE, PlotStep::PS_Stretch, {0, 0, 0}, 1 / 1.5, 0, 0, 0},
        {"keypad 8", VK_NUMPAD8, PlotStep::PS_Rotate, {0, 0, 0}, 1, 10, 0, 0},
        {"keypad 2", VK_NUMPAD2, PlotStep::PS_Rotate, {0, 0, 0}, 1, 350, 0, 0},
        {"keypad 4", VK_NUMPAD4, PlotStep::PS_Rotate, {0, 0, 0}, 1, 0, 10, 0},
        {"keypad 6", VK_NUMPAD6, PlotStep::PS_Rotate, {0, 0, 0}, 1, 0, 350, 0},
        {"keypad 7", VK_NUMPAD7, PlotStep::PS_Rotate, {0, 0, 0}, 1, 0, 0, 10},
        {"keypad 3", VK_NUMPAD3, PlotStep::PS_Rotate, {0, 0, 0}, 1, 0, 0, 350},
        {"keypad 5", VK_NUMPAD5, PlotStep::PS_Rebuild, {0, 0, 0}, 1, 0, 0, 0},
        // keys that only repaint
        {"F1", VK_F1, PlotStep::PS_None, {0, 0, 0}, 1, 0, 0, 0},
        {"F5", VK_F5, PlotStep::PS_None, {0, 0, 0}, 1, 0, 0, 0},
        {"the 8 above the letters", '8', PlotStep::PS_None, {0, 0, 0}, 1, 0, 0, 0},
        {"Enter", VK_RETURN, PlotStep::PS_None, {0, 0, 0}, 1, 0, 0, 0},
    };
    for (const KeyCase& c : cases) {
        // Failures are reported from lines inside ExpectStep that are the same for every row, so
        // the trace is what tells which key failed.
        SCOPED_TRACE(c.Name);
        ExpectStep(StepForKey(c.KeyCode), c.Action, c.Vector, c.Factor, c.Alpha, c.Beta, c.Gamma);
    }
}

TEST(PlotKeys, OnlyF1F3AndF5AreWindowCommands)
{
    EXPECT_EQ(CommandForKey(VK_F1), WC_About);
    EXPECT_EQ(CommandForKey(VK_F3), WC_Settings);
    EXPECT_EQ(CommandForKey(VK_F5), WC_Repaint);
    // 113, 115 and 117 are F2, F4 and F6, the neighbours of the three command keys. 0 must give no
    // command although table rows without a key store 0 as their VirtualKey.
    for (int32_t other : {113, 115, 117, int32_t{VK_UP}, int32_t{VK_NUMPAD5}, 0})
        EXPECT_EQ(CommandForKey(other), WC_None) << other;
}

// A text of the command table as an expectation compares it; "(none)" for a missing one.
std::string TextOrNone(const char* Text) { return Text != nullptr ? std::string(Text) : std::string("(none)"); }

// The window's commands as the README describes the toolbar, from the left, and the keys.
TEST(WindowCommandTable, HoldsTheToolbarInFourGroupsThenTheRedrawKey)
{
    // Image has no member here because it follows from Key; the next test derives it.
    struct Expected {
        WindowCommand Command;
        const char* Key;  // nullptr: no button
        bool GroupStart;
        const char* Tooltip;
        int32_t VirtualKey;
    };
    // GroupStart puts a gap before a button, so three true values split eight buttons into groups
    // of 4, 2, 1 and 1. The first button has false, although it opens the first group.
    const Expected expected[] = {
        {WC_ShutDown, "SHUTDOWN", false, "Exit Program", 0},
        {WC_ClearCollection, "CLEAR", false, "Clear Collection", 0},
        {WC_LoadCollection, "LOAD", false, "Load Collection", 0},
        {WC_SaveCollection, "SAVE", false, "Save Collection", 0},
        {WC_ExportPlot, "EXPORT", true, "Export Plot", 0},
        {WC_PrintPlot, "PRINT", false, "Print Plot", 0},
        {WC_Settings, "SETTINGS", true, "Settings", VK_F3},
        {WC_About, "INFO", true, "About", VK_F1},
        {WC_Repaint, nullptr, false, nullptr, VK_F5},
    };
    // A wrong row count is reported without ending the test, and the loop stops at the shorter
    // table, so the shared rows are still compared and neither array is read past its end.
    EXPECT_EQ(std::size(WindowCommands), std::size(expected));
    for (std::size_t i = 0; i < std::min(std::size(WindowCommands), std::size(expected)); ++i) {
        const WindowCommandRow& row = WindowCommands[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.Command, want.Command);
        // Comparing the bare pointers would compare addresses, not letters, and making a
        // std::string from nullptr is undefined; TextOrNone avoids both.
        EXPECT_EQ(TextOrNone(row.Key), TextOrNone(want.Key));
        EXPECT_EQ(row.GroupStart, want.GroupStart);
        EXPECT_EQ(TextOrNone(row.Tooltip), TextOrNone(want.Tooltip));
        EXPECT_EQ(row.VirtualKey, want.VirtualKey);
    }
}

TEST(WindowCommandTable, EveryCommandOnceInItsOrderWithAButtonOrAKey)
{
    std::set<std::string> keys;
    std::set<int32_t> virtualKeys;
    bool firstButton = true;
    for (std::size_t i = 0; i < WindowCommandCount; ++i) {
        const WindowCommandRow& row = WindowCommands[i];
        SCOPED_TRACE(row.Key != nullptr ? row.Key : "no button");
        // Row i holds the command with value i + 1, so the first row is 1. A command inserted into
        // the enumeration needs its row at the same place in the table.
        EXPECT_EQ(row.Command, static_cast<WindowCommand>(i + 1)) << "in the order of WindowCommand";
        EXPECT_TRUE(row.Key != nullptr || row.VirtualKey != 0) << "a command runs by a button or a key";
        if (row.VirtualKey != 0) {
            EXPECT_TRUE(virtualKeys.insert(row.VirtualKey).second) << "one command for a key";
        }
        // A row without a button may not carry parts of one. The continue also keeps the null Key
        // away from the string operations below.
        if (row.Key == nullptr) {
            EXPECT_EQ(row.Tooltip, nullptr);
            EXPECT_EQ(row.Image, nullptr);
            EXPECT_FALSE(row.GroupStart);
            continue;
        }
        EXPECT_TRUE(keys.insert(row.Key).second) << "one button for a key";
        // Has to be an ASSERT, since strlen of a null pointer is undefined. It ends the whole
        // test, not just this row; the same holds for Image below.
        ASSERT_NE(row.Tooltip, nullptr);
        EXPECT_GT(std::strlen(row.Tooltip), 0u);
        ASSERT_NE(row.Image, nullptr);
        EXPECT_EQ(std::string(row.Image), ":/quorvane/toolbar/" + std::string(row.Key) + ".png");
        // firstButton turns false only after a row with a button, so a row without one at the top
        // of the table would not use it up.
        EXPECT_FALSE(firstButton && row.GroupStart) << "no gap before the first button";
        firstButton = false;
    }
}

TEST(WindowCommandTable, EveryButtonHasItsPicture)
{
    // The toolbar images are rendered from images/<key>.svg, one for each key CMake lists.
    const std::string resources = std::string(QUORVANE_SOURCE_DIR) + "/app/resources/";
    // A listing that cannot be opened reads as an empty text, which then fails at the search for
    // the marker.
    std::ifstream listing(resources + "CMakeLists.txt");
    const std::string cmake((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
    // The space at the end is part of the search, so the first key has to follow the variable's
    // name on the same line of CMakeLists.txt.
    const std::string marker = "set(QUORVANE_TOOLBAR_KEYS ";
    const std::string::size_type from = cmake.find(marker);
    ASSERT_NE(from, std::string::npos);
    const std::string::size_type first = from + marker.size();
    // Takes the text from behind the marker up to the next closing parenthesis: "A B" from
    // "set(QUORVANE_TOOLBAR_KEYS A B)". A parenthesis in a comment inside the list would cut it
    // short.
    std::istringstream keys(cmake.substr(first, cmake.find(')', first) - first));
    // Reading by >> splits at blanks and line breaks alike, so the keys may run over several
    // lines. The set drops order and repeats, which the comparison below therefore ignores.
    std::set<std::string> listed{std::istream_iterator<std::string>(keys), std::istream_iterator<std::string>()};
    std::set<std::string> buttons;
    for (const WindowCommandRow& row : WindowCommands)
        if (row.Key != nullptr) {
            buttons.insert(row.Key);
            EXPECT_TRUE(std::ifstream(resources + "images/" + row.Key + ".svg").good()) << row.Key;
        }
    // Equality works both ways: a button missing from the CMake list fails, and so does a listed
    // key that no button uses.
    EXPECT_EQ(listed, buttons);
}

TEST(WindowCommandTable, KeysRunTheCommandsOfTheirRowsAndNoOthers)
{
    // The first loop shows that each key in the table reaches its command, the second that no
    // other key reaches one.
    for (const WindowCommandRow& row : WindowCommands) {
        if (row.VirtualKey != 0) {
            EXPECT_EQ(CommandForKey(row.VirtualKey), row.Command) << row.VirtualKey;
        }
    }
    // Virtual-key codes fit in one byte, so this covers them all and one value below.
    for (int32_t key = -1; key <= 255; ++key) {
        const bool inTable = std::any_of(std::begin(WindowCommands), std::end(WindowCommands),
                                         [key](const WindowCommandRow& row) { return row.VirtualKey == key; });
        // 0 needs its own condition: rows without a key store 0, so inTable is true for it, yet it
        // must not run the first such row's command.
        if (key == 0 || !inTable) {
            EXPECT_EQ(CommandForKey(key), WC_None) << key;
        }
    }
}

// X and Y are the pointer's position now, LastX and LastY the one before; the step depends on the
// difference. Y grows downwards, so 45 after 50 is a move up by 5.
struct DragCase {
    const char* Name;
    int32_t Buttons, Modifiers, X, Y, LastX, LastY;
    PlotStep::Kind Action;
    vellumkit::POINT3D Vector;
    int32_t Alpha, Beta, Gamma;
};

TEST(PlotDrag, ButtonsAndModifiersChooseTheStep)
{
    // With the left button, 110 - 100 = 10 pixels give 10 / 5 = 2 in x. With the right one,
    // movement to the right and upwards adds up in z: 8 up give 8 / 4 = 2, and 3 right with 3 down
    // give 0. Turns are one degree a pixel, so 1000 to the right is -1000 + 3 * 360 = 80. Ctrl
    // alone makes the left button turn; together with Shift or Alt it moves.
    const DragCase cases[] = {
        // moves: a fifth of the distance with the left button, a quarter in z with the right
        {"left, 10 to the right", PB_Left, 0, 110, 50, 100, 50, PlotStep::PS_Translate, {2, 0, 0}, 0, 0, 0},
        {"left, 5 up", PB_Left, 0, 100, 45, 100, 50, PlotStep::PS_Translate, {0, 1, 0}, 0, 0, 0},
        {"left with Shift and Ctrl moves",
         PB_Left,
         MK_Shift | MK_Ctrl,
         110,
         50,
         100,
         50,
         PlotStep::PS_Translate,
         {2, 0, 0},
         0,
         0,
         0},
        {"left with Ctrl and Alt moves",
         PB_Left,
         MK_Ctrl | MK_Alt,
         103,
         50,
         100,
         50,
         PlotStep::PS_Translate,
         {0.6, 0, 0},
         0,
         0,
         0},
        {"right, 8 up", PB_Right, 0, 100, 42, 100, 50, PlotStep::PS_Translate, {0, 0, 2}, 0, 0, 0},
        {"right, 3 right and 3 down cancel",
         PB_Right,
         MK_Shift,
         103,
         53,
         100,
         50,
         PlotStep::PS_Translate,
         {0, 0, 0},
         0,
         0,
         0},
        // turns about x and y
        {"Ctrl-left, 10 to the left", PB_Left, MK_Ctrl, 90, 50, 100, 50, PlotStep::PS_Rotate, {}, 0, 10, 0},
        {"Ctrl-left, 10 to the right", PB_Left, MK_Ctrl, 110, 50, 100, 50, PlotStep::PS_Rotate, {}, 0, 350, 0},
        {"Ctrl-left, 20 up", PB_Left, MK_Ctrl, 100, 30, 100, 50, PlotStep::PS_Rotate, {}, 20, 0, 0},
        {"middle, any modifier", PB_Middle, MK_Shift, 90, 60, 100, 50, PlotStep::PS_Rotate, {}, 350, 10, 0},
        {"Ctrl-left, 1000 to the right", PB_Left, MK_Ctrl, 1100, 50, 100, 50, PlotStep::PS_Rotate, {}, 0, 80, 0},
        // turns about z
        {"Ctrl-right, 10 right", PB_Right, MK_Ctrl, 110, 50, 100, 50, PlotStep::PS_Rotate, {}, 0, 0, 10},
        {"left and right, 5 down", PB_Left | PB_Right, MK_Alt, 100, 55, 100, 50, PlotStep::PS_Rotate, {}, 0, 0, 355},
        // nothing
        {"no button", 0, MK_Ctrl, 150, 50, 100, 50, PlotStep::PS_None, {}, 0, 0, 0},
        {"left and middle", PB_Left | PB_Middle, 0, 150, 50, 100, 50, PlotStep::PS_None, {}, 0, 0, 0},
        {"all three", PB_Left | PB_Right | PB_Middle, 0, 150, 50, 100, 50, PlotStep::PS_None, {}, 0, 0, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The 1 only fills the Factor parameter, as no drag in the table stretches.
        ExpectStep(StepForDrag(c.Buttons, c.Modifiers, c.X, c.Y, c.LastX, c.LastY), c.Action, c.Vector, 1, c.Alpha,
                   c.Beta, c.Gamma);
    }
}

TEST(PlotDrag, DegreesAreReducedIntoOneTurnAlsoBelowMinus360)
{
    // The input is 64 bits wide because the difference of two 32-bit positions can leave the
    // 32-bit range. The % of C++ keeps the sign: -725 % 360 is -5, and one more turn gives 355,
    // while -360 must stay 0 and not become 360.
    const std::pair<int64_t, int32_t> cases[] = {{0, 0},    {10, 10},    {-10, 350}, {360, 0},
                                                 {-360, 0}, {-725, 355}, {725, 5},   {-2147483649LL, 231}};
    for (const auto& [degrees, reduced] : cases)
        EXPECT_EQ(ReduceDegrees(degrees), reduced) << degrees;
}

// --- The wheel over the plot --------------------------------------------------------------------

TEST(PlotWheel, ANotchAwayIsKeypadStarsZoomAndOneTowardIsKeypadSlashs)
{
    // The expected factors are taken from the keys instead of written out, so wheel and keypad are
    // held to each other even if the zoom changes.
    const PlotStep in = StepForKey(VK_MULTIPLY), out = StepForKey(VK_DIVIDE);
    ASSERT_EQ(in.Action, PlotStep::PS_Stretch);
    // Only the sign of the count matters here: 3 notches give one step with the same factor as 1.
    ExpectStep(StepForWheelNotch(1), PlotStep::PS_Stretch, {}, in.Factor, 0, 0, 0);
    ExpectStep(StepForWheelNotch(3), PlotStep::PS_Stretch, {}, in.Factor, 0, 0, 0);
    ExpectStep(StepForWheelNotch(-1), PlotStep::PS_Stretch, {}, out.Factor, 0, 0, 0);
    ExpectStep(StepForWheelNotch(-2), PlotStep::PS_Stretch, {}, out.Factor, 0, 0, 0);
    EXPECT_EQ(StepForWheelNotch(0).Action, PlotStep::PS_None);
}

TEST(PlotWheel, SmallDeltasAddUpToNotchesAndTheRestWaitsForTheNextEvent)
{
    // For {90, 60, 90}, 90 is less than a notch and counts 0, 90 + 60 = 150 counts 1 and leaves
    // 30, and 30 + 90 = 120 counts 1 and leaves 0. For {90, -30} the change of direction drops the
    // 90 first, so -30 is left and not 60.
    const struct {
        const char* Name;
        std::vector<int32_t> Deltas;   // one event each, eighths of a degree
        std::vector<int32_t> Notches;  // what each event counts
        // Has the sign of the turn. For the two extreme deltas the notches are capped, but the
        // rest is still the remainder of the full delta: 2147483647 % 120 = 7 and -2147483648 %
        // 120 = -8.
        int32_t Rest;                  // kept after the last
    } cases[] = {
        // an ordinary wheel: a notch an event
        {"a notch away", {120}, {1}, 0},
        {"a notch toward", {-120}, {-1}, 0},
        {"two notches in one event", {240}, {2}, 0},
        {"a notch and a half", {180}, {1}, 60},
        // a high-resolution wheel
        {"four steps of 30 make a notch", {30, 30, 30, 30}, {0, 0, 0, 1}, 0},
        {"three steps of 30 make none", {30, 30, 30}, {0, 0, 0}, 90},
        {"four steps of -30 make a notch toward", {-30, -30, -30, -30}, {0, 0, 0, -1}, 0},
        {"eight steps of 15", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0},
        {"the rest counts in the next notch", {90, 60, 90}, {0, 1, 1}, 0},
        {"no delta keeps the rest", {90, 0}, {0, 0}, 90},
        // a turn back starts from 0
        {"back by 30 after 90 away", {90, -30}, {0, 0}, -30},
        {"back by a notch after 90 away", {90, -120}, {0, -1}, 0},
        {"away again after 90 back", {-90, 30, 30, 30, 30}, {0, 0, 0, 0, 1}, 0},
        {"a notch and back", {120, -120}, {1, -1}, 0},
        // a device gone wrong
        {"the largest delta", {INT32_MAX}, {kMaxWheelNotches}, INT32_MAX % WheelNotch},
        {"the smallest delta", {INT32_MIN}, {-kMaxWheelNotches}, INT32_MIN % WheelNotch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.Deltas.size(), c.Notches.size());
        WheelNotches wheel;
        std::vector<int32_t> notches;
        for (int32_t delta : c.Deltas)
            notches.push_back(wheel.Add(delta));
        // Compares event by event, so a notch counted too early or too late fails even if the sum
        // is right.
        EXPECT_EQ(notches, c.Notches);
        EXPECT_EQ(wheel.Rest(), c.Rest);
    }
}

TEST(ListEntries, TextIsTheFormulaAfterZEquals)
{
    EXPECT_EQ(EntryText("x*y"), "z = x*y");
    EXPECT_EQ(FormulaOfEntry("z = x*y"), "x*y");
    // The entry of an empty formula is exactly the four characters that get dropped, so nothing is
    // left.
    EXPECT_EQ(FormulaOfEntry(EntryText("")), "");
    // only a collection file holds shorter entries: they have no formula part
    for (const char* shortEntry : {"", "a", "z =", "z ="})
        EXPECT_EQ(FormulaOfEntry(shortEntry), "") << shortEntry;
    // the first four characters are dropped whatever they are
    EXPECT_EQ(FormulaOfEntry("abcdSIN(x)"), "SIN(x)");
}

TEST(ListEntries, KeyIsSecondsSinceMidnightThenTheRandomNumber)
{
    // The two texts are joined without a separator: "41235.52" and "0.7055475" here, "12" and "1"
    // in the last case.
    EXPECT_EQ(EntryKey(41235.52f, 0.7055475f), "41235.520.7055475");
    EXPECT_EQ(EntryKey(0.0f, 0.5f), "00.5");
    EXPECT_EQ(EntryKey(86399.99f, 3.5e-06f), "86399.993.5E-06");
    EXPECT_EQ(EntryKey(12.0f, 1.0f), "121");
}

TEST(ListEntries, KeyTextsAreTheShortestOfOneToSevenDigitsThatReadBack)
{
    // The plain search over the digit counts, against the keys for times and random numbers
    // of every size: the key's texts must not depend on how that search is shortened.
    const auto reference = [](float Value) {
        char text[32];
        // Some floats need up to nine digits to read back; for those the loop runs out and the
        // seven-digit text stands.
        for (int digits = 1; digits <= 7; ++digits) {
            // For 0.25 one digit gives "0.2", which reads back as another number, and two give
            // "0.25", which ends the search. G also drops trailing zeros.
            std::snprintf(text, sizeof text, "%.*G", digits, static_cast<double>(Value));
            if (std::strtof(text, nullptr) == Value)
                break;
        }
        return std::string(text);
    };
    std::mt19937 source(20261225);
    std::uniform_real_distribution<float> seconds(0.0f, 86400.0f), random(0.0f, 1.0f);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 25000; ++i) {
        float any = 0.0f;
        // Clearing the lowest exponent bit along with the sign keeps the exponent from being all
        // ones, the pattern of infinities and NaNs.
        const uint32_t pattern = bits(source) & 0x7F7FFFFFu;  // finite, not negative
        std::memcpy(&any, &pattern, sizeof any);
        // The float just above 0.25 is about 0.25000003, which seven digits cannot tell from 0.25,
        // so each round also covers a value that never reads back.
        for (const float value : {seconds(source), random(source), any, std::nextafter(0.25f, 1.0f)}) {
            // The fixed second number always adds "1", which leaves the text of the first as the
            // only thing under test.
            ASSERT_EQ(EntryKey(value, 1.0f), reference(value) + "1") << value;
        }
    }
}

TEST(ListEntries, FreshKeysAvoidTakenOnes)
{
    std::set<std::string> taken;
    for (int i = 0; i < 2000; ++i) {
        // FreshEntryKey only asks whether a key is taken; recording the new one is the caller's
        // part, done by the insert below.
        const std::string key = FreshEntryKey([&](const std::string& k) { return taken.count(k) != 0; });
        EXPECT_TRUE(taken.insert(key).second) << key;
    }
}

TEST(ErrorBox, TextNamesSourceThenDescriptionOnTheNextLine)
{
    EXPECT_EQ(
        ErrorMessageText("CPlotFunction::Parser::Parse", "Error in function: Function contains invalid term."),
        "An error has occurred in CPlotFunction::Parser::Parse\r\nError in function: Function contains invalid term.");
    EXPECT_STREQ(ErrorTitle, "Error!");
}

TEST(ErrorBox, FormulaLengthRefusalGroupsTheDigitsByThousands)
{
    // The first length is one byte over the limit. The last needs three commas and more than 32
    // bits.
    const struct {
        std::size_t Bytes;
        const char* Said;
    } cases[] = {
        {1048577, "The formula is 1,048,577 bytes long in UTF-8; a formula has at most 1,048,576."},
        {10485760, "The formula is 10,485,760 bytes long in UTF-8; a formula has at most 1,048,576."},
        {123456789012, "The formula is 123,456,789,012 bytes long in UTF-8; a formula has at most 1,048,576."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormulaLengthRefusal(c.Bytes), c.Said);
}

TEST(FormulaText, CharactersOutsideTheCodePageAreFound)
{
    EXPECT_EQ(FirstCharacterOutsideCodePage(u"x*y\u00B0SIN(x)\u20AC"), std::nullopt);  // ° and € exist
    EXPECT_EQ(FirstCharacterOutsideCodePage(u"x\u2264y"), char32_t{0x2264});           // ≤
    EXPECT_EQ(FirstCharacterOutsideCodePage(u"\u221Ax*y"), char32_t{0x221A});          // √
    EXPECT_EQ(FirstCharacterOutsideCodePage(u"x*y\U0001F600"), char32_t{0x1F600});     // a pair is one
    // Half of a surrogate pair on its own is reported as itself. The string is built from a number
    // because a literal cannot name a lone surrogate.
    EXPECT_EQ(FirstCharacterOutsideCodePage(std::u16string(1, char16_t{0xD800})), char32_t{0xD800});
    EXPECT_EQ(CodePointName(0x221A), "U+221A");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace quorvane
