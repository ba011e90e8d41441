// The window tests at a device pixel ratio above 1: Qt scales every screen by 2
// (QT_SCALE_FACTOR) on its offscreen platform with two screens, TwoScreens.json, whose own
// ratios of 1 and 0.75 make 2 and 1.5. Set before the application is made, whatever the
// environment says, since the tests count the pixels of those ratios.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUORVANE_TWO_SCREENS);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
