/*
 * Checks that the fonts FixedFont and ChooseFixedFont return resolve to a fixed-pitch face,
 * whatever fonts the machine has. A QFont is a request, so the tests pass it through QFontInfo,
 * which reports the face Qt matched, and Face puts that into the failure messages. FixedFont is
 * tried with the machine's own system font, while ChooseFixedFont takes the system font as an
 * argument, so a proportional, missing or fixed-pitch one can be put in. Expectations branch on
 * whether Lucida Console is installed, since it takes precedence. The last test looks at two
 * controls of a real dlgMain.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>

#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "window/Controls.h"
#include "window/dlgMain.h"

namespace quorvane {
namespace {

const QString LucidaConsole = QStringLiteral("Lucida Console");

// The face a font resolves to on this machine, as a message names it.
std::string Face(const QFont& Font)
{
    const QFontInfo info(Font);
    return info.family().toStdString() + (info.fixedPitch() ? " (fixed-pitch)" : " (proportional)");
}

// An installed family whose face is proportional: a system fixed-pitch font that is not.
QString ProportionalFamily()
{
    // Both the database's flag and the resolved face must say proportional, because the caller
    // needs a font that QFontInfo will report as not fixed-pitch. With no such family the result
    // is an empty string, which the caller turns into a failed assertion.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin))
        if (!QFontDatabase::isFixedPitch(family) && !QFontInfo(QFont(family)).fixedPitch())
            return family;
    return QString();
}

TEST(FixedFontTest, FaceIsFixedPitchAtEverySizeTheWindowsUse)
{
    for (const double size : {8.25, 9.0, 10.0, 12.0}) {
        SCOPED_TRACE(size);
        const QFont font = FixedFont(size);
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << Face(font);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), size);
        EXPECT_FALSE(font.underline());
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
    }
}

TEST(FixedFontTest, KeepsLucidaConsoleOrASystemFixedFontThatIsFixedPitch)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont font = FixedFont(9);
    // The order of the branches is the precedence under test: Lucida Console wins even where the
    // system font is fixed-pitch, and the system font counts only after it.
    if (QFontDatabase::hasFamily(LucidaConsole)) {
        EXPECT_EQ(font.family(), LucidaConsole);
    } else if (QFontInfo(system).fixedPitch()) {
        EXPECT_EQ(font.family(), system.family()) << "the system's choice stands where it is fixed-pitch";
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(system).family());
    } else {
        EXPECT_NE(QFontInfo(font).family(), QFontInfo(system).family()) << Face(system) << " is replaced";
    }
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << Face(font);
}

TEST(FixedFontTest, ASystemFixedFontThatIsProportionalGivesWayToAFixedPitchFamily)
{
    const QString proportional = ProportionalFamily();
    ASSERT_FALSE(proportional.isEmpty()) << "no proportional family installed";
    // A family that does not exist makes Qt substitute another. The sans serif hint steers that
    // choice towards a proportional face, and the assertion in the loop confirms it before the
    // font is used.
    QFont missing(QStringLiteral("Quorvane No Such Family"));
    missing.setStyleHint(QFont::SansSerif);
    for (const QFont& system : {QFont(proportional), missing}) {
        SCOPED_TRACE(system.family().toStdString());
        ASSERT_FALSE(QFontInfo(system).fixedPitch()) << Face(system);
        for (const double size : {8.25, 9.0}) {
            const QFont font = ChooseFixedFont(system, size);
            EXPECT_TRUE(QFontInfo(font).fixedPitch()) << Face(font);
            EXPECT_DOUBLE_EQ(font.pointSizeF(), size);
            // The first of the common fixed-pitch families, where it is installed.
            if (QFontDatabase::hasFamily(LucidaConsole)) {
                EXPECT_EQ(font.family(), LucidaConsole);
            } else if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono"))) {
                EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans Mono");
            }
        }
    }
}

TEST(FixedFontTest, ASystemFixedFontThatIsFixedPitchIsKeptAsItIs)
{
    if (QFontDatabase::hasFamily(LucidaConsole))
        GTEST_SKIP() << "Lucida Console is installed and taken first";
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        QFont system(family);
        system.setPointSizeF(9);
        // The database may call a family fixed-pitch while the 9 point request resolves to another
        // face, so a family has to pass both checks to be a fair case.
        if (!QFontDatabase::isFixedPitch(family) || !QFontInfo(system).fixedPitch())
            continue;
        SCOPED_TRACE(family.toStdString());
        const QFont font = ChooseFixedFont(system, 9);
        // Compares the whole request, not just the family, so a changed size, weight or style
        // would fail here too.
        EXPECT_TRUE(font == system) << font.toString().toStdString();
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(system).family());
    }
}

TEST(FixedFontTest, FormulaBoxAndItsLabelHaveAFixedPitchFace)
{
    KeepSharedState kept;
    TestFolder folder;
    ScriptedDesktop desktop;
    dlgMain window(desktop, folder.Path());
    window.show();
    const auto* formula = window.findChild<QLineEdit*>(QStringLiteral("txtFormula"));
    const auto* zEquals = window.findChild<QLabel*>(QStringLiteral("lblZEquals"));
    ASSERT_NE(formula, nullptr);
    ASSERT_NE(zEquals, nullptr);
    EXPECT_TRUE(QFontInfo(formula->font()).fixedPitch()) << Face(formula->font());
    EXPECT_TRUE(QFontInfo(zEquals->font()).fixedPitch()) << Face(zEquals->font());
    EXPECT_EQ(QFontInfo(formula->font()).family(), QFontInfo(FixedFont(8.25)).family());
    EXPECT_EQ(QFontInfo(zEquals->font()).family(), QFontInfo(FixedFont(9)).family());
    EXPECT_DOUBLE_EQ(formula->font().pointSizeF(), 8.25);
    EXPECT_DOUBLE_EQ(zEquals->font().pointSizeF(), 9.0);
}

}  // namespace
}  // namespace quorvane
