#pragma once
// modMainWindow: the main window's rules that need no widget — its commands (toolbar buttons
// and the keys that run them), the key and drag tables and the wheel's notches that move, turn
// and zoom the plot, the list entries' texts and keys, and the error message. The window
// translates its toolkit's events into the codes below and carries out the steps.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <string>

#include <vellumkit/Types.h>

namespace quorvane {

class CPlotFunction;

// Virtual-key codes of the keys the window handles.
enum VirtualKey : int32_t {
    VK_RETURN = 13,
    VK_PRIOR = 33,  // Page Up
    VK_NEXT = 34,   // Page Down
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_NUMPAD2 = 98,
    VK_NUMPAD3 = 99,
    VK_NUMPAD4 = 100,
    VK_NUMPAD5 = 101,
    VK_NUMPAD6 = 102,
    VK_NUMPAD7 = 103,
    VK_NUMPAD8 = 104,
    VK_MULTIPLY = 106,  // keypad *
    VK_DIVIDE = 111,    // keypad /
    VK_F1 = 112,
    VK_F3 = 114,
    VK_F5 = 116,
};

// Pointer buttons held and modifier keys, as bit sets.
enum PointerButton : int32_t {
    PB_Left = 1,
    PB_Right = 2,
    PB_Middle = 4,
};
enum ModifierKey : int32_t {
    MK_Shift = 1,
    MK_Ctrl = 2,
    MK_Alt = 4,
};

// One change of the picture: a move, a zoom, a turn or a full rebuild of the formula.
struct PlotStep {
    enum Kind : int32_t { PS_None, PS_Translate, PS_Stretch, PS_Rotate, PS_Rebuild };
    Kind Action = PS_None;
    vellumkit::POINT3D Vector{0, 0, 0};  // PS_Translate
    double Factor = 1;                   // PS_Stretch
    int32_t Alpha = 0;                   // PS_Rotate: about x, y and z, whole degrees 0..359
    int32_t Beta = 0;
    int32_t Gamma = 0;
};

// The window's commands: the toolbar's buttons, and a redraw that only a key runs.
enum WindowCommand : int32_t {
    WC_None,
    WC_ShutDown,
    WC_ClearCollection,
    WC_LoadCollection,
    WC_SaveCollection,
    WC_ExportPlot,
    WC_PrintPlot,
    WC_Settings,
    WC_About,
    WC_Repaint,
};

// One command of the window, as its toolbar button and its key show it.
struct WindowCommandRow {
    WindowCommand Command;
    const char* Key;      // the button's key, also its object name; nullptr: the command has no button
    bool GroupStart;      // the button begins a group: a gap stands between it and the one before
    const char* Tooltip;  // nullptr without a button
    const char* Image;    // the button's image resource; nullptr without a button
    int32_t VirtualKey;   // the key that runs it whatever has the focus; 0: none
};

// Every command once, in the order of WindowCommand (WC_None has no row): the toolbar's
// buttons from the left in four groups, then the commands that only a key runs.
inline constexpr WindowCommandRow WindowCommands[] = {
    {WC_ShutDown, "SHUTDOWN", false, "Exit Program", ":/quorvane/toolbar/SHUTDOWN.png", 0},
    {WC_ClearCollection, "CLEAR", false, "Clear Collection", ":/quorvane/toolbar/CLEAR.png", 0},
    {WC_LoadCollection, "LOAD", false, "Load Collection", ":/quorvane/toolbar/LOAD.png", 0},
    {WC_SaveCollection, "SAVE", false, "Save Collection", ":/quorvane/toolbar/SAVE.png", 0},
    {WC_ExportPlot, "EXPORT", true, "Export Plot", ":/quorvane/toolbar/EXPORT.png", 0},
    {WC_PrintPlot, "PRINT", false, "Print Plot", ":/quorvane/toolbar/PRINT.png", 0},
    {WC_Settings, "SETTINGS", true, "Settings", ":/quorvane/toolbar/SETTINGS.png", VK_F3},
    {WC_About, "INFO", true, "About", ":/quorvane/toolbar/INFO.png", VK_F1},
    {WC_Repaint, nullptr, false, nullptr, nullptr, VK_F5},
};
inline constexpr std::size_t WindowCommandCount = std::size(WindowCommands);

// What the window does first for a key, whatever has the focus: the command whose VirtualKey it
// is (F3, F1, F5); WC_None for every other key.
WindowCommand CommandForKey(int32_t KeyCode);

// The step for a key once the plot has a space and the formula box is not focused: arrows and
// Page Up/Down move by 0.5, keypad * and / zoom by 1.5, keypad 8 2 4 6 7 3 turn by 10 degrees,
// keypad 5 rebuilds. PS_None for every other key. Every key that gets this far is repainted.
PlotStep StepForKey(int32_t KeyCode);

// The step for one pointer move over the plot from (LastX, LastY) to (X, Y), in pixels:
// - left: move by a fifth of the distance in x and y; Ctrl-left (exactly Ctrl) or middle: turn
//   about x and y by the distance in degrees;
// - right: move in z by a quarter of the distance right plus up; Ctrl-right (exactly Ctrl) or
//   left and right together: turn about z by that distance;
// - no button or any other combination: PS_None, and the last position stays where it was.
PlotStep StepForDrag(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y, int32_t LastX, int32_t LastY);

// The vertical wheel over the plot, counted in notches. Deltas are the toolkit's angle deltas
// in eighths of a degree (positive: the wheel turned away from the user); a notch is
// WheelNotch of them, as an ordinary wheel reports it in one event.
// - A high-resolution wheel's smaller deltas add up; each whole notch they reach counts and
//   the rest is kept for the next event.
// - A delta against the direction of the rest drops the rest: a turn back starts from 0.
// - One event counts at most kMaxWheelNotches notches, so that a device reporting an absurd
//   delta cannot hold the window in thousands of steps; the excess is dropped.
inline constexpr int32_t WheelNotch = 120;
inline constexpr int32_t kMaxWheelNotches = 10;
class WheelNotches {
public:
    // Adds Delta to the rest; the whole notches reached, positive away from the user, negative
    // toward; 0 while the rest is short of a notch (and for a Delta of 0).
    int32_t Add(int32_t Delta);
    // The part of a notch kept, -119..119, with the sign of its direction.
    int32_t Rest() const { return m_lRest; }

private:
    int32_t m_lRest = 0;
};

// The step of one notch of the wheel: keypad *'s (zoom in) for a notch away from the user
// (Notch > 0), keypad /'s for one toward the user; PS_None for 0.
PlotStep StepForWheelNotch(int32_t Notch);

// A difference in degrees as a turn of 0..359 degrees, also below -360.
int32_t ReduceDegrees(int64_t Degrees);

// Carries the step out on the plot's space with the plot helpers. Raises what they raise
// (the space's range error for a mesh it no longer holds is passed over by the helpers).
void ApplyStep(CPlotFunction& Plot, const PlotStep& Step);

// A list entry: "z = " followed by the formula.
std::string EntryText(const std::string& Formula);
// The formula of an entry: its text without the first four characters; the empty text for an
// entry shorter than that (only a collection file can hold one).
std::string FormulaOfEntry(const std::string& Entry);

// The key of a list entry: the seconds since midnight and a random number from 0 to 1, both
// single precision, each as its shortest decimal text of at most 7 significant digits
// ("41235.52" followed by "0.7055475").
std::string EntryKey(float SecondsSinceMidnight, float Random);
// A key that Taken does not know yet, from the local clock and the program's random source.
std::string FreshEntryKey(const std::function<bool(const std::string& Key)>& Taken);

// The message box of a failure: "An error has occurred in " + Source + CR LF + Description,
// titled "Error!", with the error icon.
inline constexpr const char* ErrorTitle = "Error!";
std::string ErrorMessageText(const std::string& Source, const std::string& Description);

// The description in that box for a formula of Bytes bytes of UTF-8, more than kMaxFormulaBytes
// (modFormulaLimits), which Add and Display refuse: "The formula is 1,048,577 bytes long in
// UTF-8; a formula has at most 1,048,576."
std::string FormulaLengthRefusal(std::size_t Bytes);

// The box that tells of a save or an export that failed: title "Error", and What ("Sorry:
// Unable to save the collection."), then on a line of its own the file (a path in the file
// system's UTF-8, shown in the code page) and the reason.
inline constexpr const char* FailureTitle = "Error";
std::string FailureMessage(const std::string& What, const std::string& Path, const std::string& Reason);
// The reason a failure gives in that box: "Out of memory" for std::bad_alloc (short enough to
// need no memory of its own), else the failure's what(); never raises for lack of memory.
std::string FailureReason(const std::exception& Failure);

}  // namespace quorvane
