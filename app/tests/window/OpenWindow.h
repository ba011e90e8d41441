#pragma once
// OpenWindowTest: one main window over a scripted desktop, with its settings in a folder of its
// own, made when a test first asks for it. The shared values and objects are put back as they
// were after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QString>
#include <QTest>

#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "plot/CPlotFunction.h"
#include "shell/modGlobals.h"
#include "window/PlotArea.h"
#include "window/dlgMain.h"

namespace quorvane {

class OpenWindowTest : public ::testing::Test {
protected:
    OpenWindowTest()
    {
        LastOpen.clear();
        SetCommandLineText(std::string());
    }
    ~OpenWindowTest() override { m_Window.reset(); }

    dlgMain& Window()
    {
        if (!m_Window) {
            m_Window = std::make_unique<dlgMain>(Desktop, Folder.Path());
            m_Window->show();
            m_Window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_Window.get()));
        }
        return *m_Window;
    }
    PlotArea* Plot() { return Window().findChild<PlotArea*>(QStringLiteral("picPlot")); }
    CPlotFunction& Plotter() { return Window().Plotter(); }

    KeepSharedState Kept;  // made first, put back after the window has gone
    TestFolder Folder;
    ScriptedDesktop Desktop;

private:
    std::unique_ptr<dlgMain> m_Window;
};

}  // namespace quorvane
