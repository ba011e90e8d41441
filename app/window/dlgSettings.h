#pragma once
// dlgSettings: the settings dialog — line and background colour, notation, the space's view
// port, the x and y limits, the grid resolution and, in the group below them, the view options.
//
// - The caller sets the fields (SettingsFields) before showing it and reads them after it has
//   closed; one dialog serves the whole run and its fields keep their values between uses.
// - Showing it fills the controls afresh from the fields and the shared values.
// - Apply writes LineColour, BackColour, Notation and View itself, reads the text boxes into the
//   fields and sets ChangeUpdates; Cancel and Escape clear ChangeUpdates; the close box leaves
//   it as the previous use did.

#include <array>
#include <cstdint>
#include <iterator>

#include <QDialog>

#include "shell/Desktop.h"
#include "shell/modSettings.h"
#include "shell/modSettingsCommand.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane {

class dlgSettings final : public QDialog, public SettingsFields {
public:
    dlgSettings(Desktop& Desktop, QWidget* Parent);

    static constexpr int32_t WindowWidth = 289;
    // The dialog without the view options' group was 285 high; the group lies below the rest.
    static constexpr int32_t WindowHeight = 425;

    // Leaves without Apply or Cancel: ChangeUpdates keeps its value (the close box).
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fill();
    void Apply();
    void Cancel();
    void ChooseSwatchColour(QLabel* Swatch, uint32_t& Colour);
    static void ShowColour(QLabel* Swatch, uint32_t Colour);

    Desktop& m_Desktop;
    uint32_t m_lForeColour = 0;  // the swatches' colours, 0x00BBGGRR
    uint32_t m_lBackColour = 0;

    QLabel* picForeColour = nullptr;
    QLabel* picBackColour = nullptr;
    QRadioButton* optInfix = nullptr;
    QRadioButton* optPostfix = nullptr;
    QLineEdit* txtLeft = nullptr;
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtRight = nullptr;
    QLineEdit* txtBottom = nullptr;
    QLineEdit* txtMinX = nullptr;
    QLineEdit* txtMaxX = nullptr;
    QLineEdit* txtMinY = nullptr;
    QLineEdit* txtMaxY = nullptr;
    QLineEdit* txtResX = nullptr;
    QLineEdit* txtResY = nullptr;
    // The view options' check boxes, row for row as ViewOptionRows.
    std::array<QCheckBox*, std::size(ViewOptionRows)> m_ViewBoxes{};
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace quorvane
