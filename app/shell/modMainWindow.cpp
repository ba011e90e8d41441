/*
 * Maps keys, pointer drags and wheel turns to PlotStep values, and makes the texts and keys that
 * the window shows or stores. Input is first turned into a step by a lookup or a small calculation
 * that touches no plot; ApplyStep alone then changes one. Wheel notches reuse the zoom steps of
 * the key table, so both zoom by the same factor. Two kinds of state outlive a call: the remainder
 * in WheelNotches and the random source behind the entry keys.
 */
#include "shell/modMainWindow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <random>

#include <vellumkit/CConstructors.h>

#include "plot/CPlotFunction.h"
#include "plot/modFormulaLimits.h"
#include "plot/modPlot.h"
#include "shell/modCodePage.h"
#include "shell/modNumbers.h"

namespace quorvane {

namespace {

struct KeyRow {
    int32_t KeyCode;
    PlotStep Step;
};

PlotStep Move(double X, double Y, double Z) { return {PlotStep::PS_Translate, {X, Y, Z}}; }
PlotStep Zoom(double Factor) { return {PlotStep::PS_Stretch, {0, 0, 0}, Factor}; }
// The values follow the member order of PlotStep, so the unused vector and factor must be filled
// in before the angles.
PlotStep Turn(int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    return {PlotStep::PS_Rotate, {0, 0, 0}, 1, Alpha, Beta, Gamma};
}

// The plot keys; 350 degrees is a turn of 10 the other way.
const std::array<KeyRow, 15> kPlotKeys = {{
    {VK_UP, Move(0, 0.5, 0)},
    {VK_DOWN, Move(0, -0.5, 0)},
    {VK_LEFT, Move(-0.5, 0, 0)},
    {VK_RIGHT, Move(0.5, 0, 0)},
    {VK_PRIOR, Move(0, 0, 0.5)},
    {VK_NEXT, Move(0, 0, -0.5)},
    {VK_MULTIPLY, Zoom(1.5)},
    {VK_DIVIDE, Zoom(1 / 1.5)},
    {VK_NUMPAD8, Turn(10, 0, 0)},
    {VK_NUMPAD2, Turn(350, 0, 0)},
    {VK_NUMPAD4, Turn(0, 10, 0)},
    {VK_NUMPAD6, Turn(0, 350, 0)},
    {VK_NUMPAD7, Turn(0, 0, 10)},
    {VK_NUMPAD3, Turn(0, 0, 350)},
    {VK_NUMPAD5, {PlotStep::PS_Rebuild}},
}};

// The shortest of the texts with 1 to 7 significant digits that reads back as Value.
std::string SingleText(float Value)
{
    // No text of fewer digits than the shortest that reads back can read back, so the search
    // starts there: a key costs one or two conversions instead of up to seven, which a list of
    // a million entries feels.
    char text[32];
    int shortest = 1;
    if (const auto [end, error] = std::to_chars(text, text + sizeof text, Value, std::chars_format::scientific);
        error == std::errc()) {
        // Counting stops at the exponent, whose digits are not significant ones: 7.055475e-01
        // counts as 7.
        const char* const exponent = std::find(text, end, 'e');
        shortest = static_cast<int>(
            std::count_if(static_cast<const char*>(text), exponent, [](char c) { return c >= '0' && c <= '9'; }));
        // A float can need up to nine digits to read back. Such a value is held to seven, and the
        // loop then ends with the rounded seven-digit text.
        shortest = std::clamp(shortest, 1, 7);
    }
    for (int digits = shortest; digits <= 7; ++digits) {
        std::snprintf(text, sizeof text, "%.*G", digits, static_cast<double>(Value));
        if (std::strtof(text, nullptr) == Value)
            break;
    }
    return text;
}

float SecondsSinceMidnight()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The whole seconds are subtracted in double, because a float could not hold the time since
    // the epoch with its fraction. Late in the day the float result still has steps of 1/128
    // second.
    const double fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(seconds);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

float NextRandom()
{
    // Seeded once and kept between calls, so that successive calls continue one sequence.
    static std::minstd_rand source{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(source);
}

// The rows are in the order of the commands, so that a table of handlers can follow them.
constexpr bool InCommandOrder()
{
    // The row at index i must hold command i + 1, because WC_None is 0 and has no row.
    for (std::size_t i = 0; i < WindowCommandCount; ++i)
        if (WindowCommands[i].Command != static_cast<WindowCommand>(i + 1))
            return false;
    return true;
}
static_assert(InCommandOrder(), "WindowCommands holds every command once, in the order of WindowCommand");

}  // namespace

WindowCommand CommandForKey(int32_t KeyCode)
{
    // Commands without a key have 0 in their row, so without this test a key code of 0 would match
    // the first row and shut the program down.
    if (KeyCode == 0)
        return WC_None;
    for (const WindowCommandRow& row : WindowCommands)
        if (row.VirtualKey == KeyCode)
            return row.Command;
    return WC_None;
}

PlotStep StepForKey(int32_t KeyCode)
{
    for (const KeyRow& row : kPlotKeys)
        if (row.KeyCode == KeyCode)
            return row.Step;
    return {};
}

int32_t WheelNotches::Add(int32_t Delta)
{
    // With a rest of 30, a full notch back (-120) would otherwise sum to -90 and count as nothing;
    // dropping the rest makes it count as -1.
    if ((Delta > 0 && m_lRest < 0) || (Delta < 0 && m_lRest > 0))
        m_lRest = 0;
    // The sum is 64 bits wide so that an extreme Delta cannot overflow it. A rest of 100 and a
    // Delta of 50 give 150: one notch, with 30 kept.
    const int64_t sum = int64_t{m_lRest} + Delta;
    const int64_t notches = sum / WheelNotch;  // truncates toward zero: the rest keeps the sign
    m_lRest = static_cast<int32_t>(sum % WheelNotch);
    // Only the returned count is limited, since the rest was taken from the full sum: 2500 reaches
    // 20 notches, returns 10 and keeps 100.
    return static_cast<int32_t>(std::clamp<int64_t>(notches, -kMaxWheelNotches, kMaxWheelNotches));
}

// Only the sign matters: a count of 3 from Add still gives a single zoom step.
PlotStep StepForWheelNotch(int32_t Notch)
{
    if (Notch == 0)
        return {};
    return StepForKey(Notch > 0 ? VK_MULTIPLY : VK_DIVIDE);
}

int32_t ReduceDegrees(int64_t Degrees)
{
    // The remainder takes the sign of Degrees: -370 leaves -10, which becomes 350.
    const int64_t rest = Degrees % 360;
    return static_cast<int32_t>(rest < 0 ? rest + 360 : rest);
}

PlotStep StepForDrag(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y, int32_t LastX, int32_t LastY)
{
    // Other modifier bits are masked out, but Shift or Alt held together with Ctrl turns the drag
    // back into a move.
    const bool exactlyCtrl = (Modifiers & (MK_Shift | MK_Ctrl | MK_Alt)) == MK_Ctrl;
    const int64_t right = int64_t{X} - LastX;  // to the right is positive
    // Pixel rows count downward, so the difference is reversed to make upward positive.
    const int64_t up = int64_t{LastY} - Y;     // upward is positive

    // The rightward distance is negated to match the keypad: 10 pixels to the right turn by 350
    // about y, as keypad 6 does.
    const auto turnXY = [&] { return Turn(ReduceDegrees(up), ReduceDegrees(-right), 0); };
    const auto turnZ = [&] { return Turn(0, 0, ReduceDegrees(right + up)); };

    switch (Buttons & (PB_Left | PB_Right | PB_Middle)) {
    case PB_Left:
        return exactlyCtrl ? turnXY() : Move(static_cast<double>(right) / 5, static_cast<double>(up) / 5, 0);
    case PB_Right:
        return exactlyCtrl ? turnZ() : Move(0, 0, static_cast<double>(right + up) / 4);
    case PB_Middle:
        return turnXY();
    case PB_Left | PB_Right:
        return turnZ();
    default:
        return {};
    }
}

void ApplyStep(CPlotFunction& Plot, const PlotStep& Step)
{
    switch (Step.Action) {
    case PlotStep::PS_None:
        return;
    case PlotStep::PS_Translate:
        TranslatePlot(Plot, Step.Vector);
        return;
    case PlotStep::PS_Stretch:
        StretchPlot(Plot, Step.Factor);
        return;
    case PlotStep::PS_Rotate:
        RotatePlot(Plot, Step.Alpha, Step.Beta, Step.Gamma);
        return;
    case PlotStep::PS_Rebuild:
        Plot.SetFormula(Plot.Formula());
        return;
    }
}

std::string EntryText(const std::string& Formula) { return "z = " + Formula; }

// The length test keeps substr from throwing on a short entry. The first four characters are
// dropped without checking that they are "z = ".
std::string FormulaOfEntry(const std::string& Entry) { return Entry.size() < 4 ? std::string() : Entry.substr(4); }

std::string EntryKey(float SecondsSinceMidnight, float Random)
{
    // The two texts are joined with nothing between them, as in 41235.520.7055475.
    return SingleText(SecondsSinceMidnight) + SingleText(Random);
}

std::string FreshEntryKey(const std::function<bool(const std::string& Key)>& Taken)
{
    // Two entries made within the clock's resolution differ by their random part; a repeat of
    // both is drawn again.
    std::string key = EntryKey(SecondsSinceMidnight(), NextRandom());
    // An empty Taken accepts the first key, as calling an empty std::function would throw.
    // Otherwise the loop runs until Taken returns false.
    while (Taken && Taken(key))
        key = EntryKey(SecondsSinceMidnight(), NextRandom());
    return key;
}

std::string ErrorMessageText(const std::string& Source, const std::string& Description)
{
    return "An error has occurred in " + Source + "\r\n" + Description;
}

std::string FormulaLengthRefusal(std::size_t Bytes)
{
    return "The formula is " + GroupedNumber(Bytes) + " bytes long in UTF-8; a formula has at most " +
           GroupedNumber(kMaxFormulaBytes) + ".";
}

std::string FailureMessage(const std::string& What, const std::string& Path, const std::string& Reason)
{
    // Only Path is converted; What and Reason go in as they are, so they must already be in the
    // code page.
    return What + "\r\n" + AnsiFromUtf8(Path) + ": " + (Reason.empty() ? "the file could not be written" : Reason);
}

std::string FailureReason(const std::exception& Failure)
{
    // Casting a pointer gives null for another type instead of throwing, and it also recognises
    // classes derived from std::bad_alloc. Copying what() into a string can itself run out of
    // memory, hence the inner try.
    if (dynamic_cast<const std::bad_alloc*>(&Failure) == nullptr) {
        try {
            return Failure.what();
        } catch (const std::bad_alloc&) {
            // no memory left even for the failure's own words
        }
    }
    return "Out of memory";  // within the text's own storage: no allocation
}

}  // namespace quorvane
