// Quorvane, the desktop program: loads the main window and runs until it closes.

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "shell/modGlobals.h"
#include "shell/modPlatform.h"
#include "window/QtDesktop.h"
#include "window/dlgMain.h"

namespace {

// Without a display Qt can only abort with its own trace; say what is missing instead.
bool HasDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!HasDisplay()) {
        std::fputs("quorvane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it inside a desktop session, or with a virtual one: xvfb-run quorvane\n",
                   stderr);
        return 1;
    }
    quorvane::TreatFileSizeLimitAsWriteFailure();
    quorvane::SetCommandLineText(quorvane::JoinCommandLine(argc, argv));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    // The menu entry installed with the program, so that desktops match its windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvane.Quorvane"));

    quorvane::QtDesktop desktop;
    quorvane::dlgMain window(desktop);
    desktop.SetParent(&window);
    window.show();
    return QApplication::exec();
}
