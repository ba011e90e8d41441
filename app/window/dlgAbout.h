#pragma once
// dlgAbout: the About box — the logo, the program's name and version, its description and
// legal notice, and a link to the program's web address that the desktop opens.

#include <cstdint>

#include <QDialog>

#include "shell/Desktop.h"

class QLabel;
class QPushButton;

namespace quorvane {

class dlgAbout final : public QDialog {
public:
    // Centred on Parent when it is shown.
    dlgAbout(Desktop& Desktop, QWidget* Parent);

    static constexpr int32_t WindowWidth = 273;
    static constexpr int32_t WindowHeight = 201;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    Desktop& m_Desktop;
    QLabel* picLogo = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblLink = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace quorvane
