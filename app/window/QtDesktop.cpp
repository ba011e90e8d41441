#include "window/QtDesktop.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QUrl>

#include <vellumkit/gdi.h>

#include "window/QtText.h"

namespace quorvane {

namespace {

// A printer job on a QPrinter: text goes to the page at the print position, line by line;
// pictures of the platform layer's contexts are stretched onto it.
class QtPrinter final : public Printer {
public:
    explicit QtPrinter(std::unique_ptr<QPrinter> Device) : m_Device(std::move(Device)), m_Painter(m_Device.get()) {}
    ~QtPrinter() override
    {
        if (!m_bEnded && m_Painter.isActive()) {
            m_Device->abort();
            m_Painter.end();
        }
    }

    void Print(const std::string& Text) override
    {
        const QFontMetricsF metrics(m_Painter.font(), m_Device.get());
        m_Painter.drawText(QPointF(m_dX, m_dY + metrics.ascent()), QStringFromAnsi(Text));
        m_dX = 0;
        m_dY += metrics.lineSpacing();
    }
    void SetCurrentX(double X) override { m_dX = X; }
    void SetCurrentY(double Y) override { m_dY = Y; }
    void SetFont(const std::string& Name, double PointSize) override
    {
        QFont font(QStringFromAnsi(Name));
        font.setPointSizeF(PointSize);
        m_Painter.setFont(font);
    }
    bool StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                    int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight) override
    {
        const vellumkit::gdi::ImageView pixels = vellumkit::gdi::ContextPixels(Source);
        if (pixels.Pixels == nullptr)
            return false;
        const QImage image(reinterpret_cast<const uchar*>(pixels.Pixels), pixels.Width, pixels.Height,
                           pixels.BytesPerLine, QImage::Format_RGB32);
        // Nearest pixel, as the platform's stretching does: the wireframe stays crisp.
        m_Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_Painter.drawImage(QRect(DestLeft, DestTop, DestWidth, DestHeight), image,
                            QRect(SrcLeft, SrcTop, SrcWidth, SrcHeight));
        return true;
    }
    double TwipsPerPixelX() const override { return 1440.0 / m_Device->logicalDpiX(); }
    double TwipsPerPixelY() const override { return 1440.0 / m_Device->logicalDpiY(); }
    void EndDoc() override
    {
        m_bEnded = true;
        m_Painter.end();
    }

private:
    std::unique_ptr<QPrinter> m_Device;
    QPainter m_Painter;
    double m_dX = 0;
    double m_dY = 0;
    bool m_bEnded = false;
};

QMessageBox::Icon QtIcon(MessageIcon Icon)
{
    switch (Icon) {
    case MI_Error: return QMessageBox::Critical;
    case MI_Warning: return QMessageBox::Warning;
    case MI_Information: return QMessageBox::Information;
    case MI_Question: return QMessageBox::Question;
    case MI_None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString QtDesktop::QtFilter(const std::string& Filter)
{
    const QStringList parts = QStringFromAnsi(Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (i + 1 >= parts.size()) {
            filters << parts[i];
            break;
        }
        // Qt separates several patterns of one filter by blanks, Windows by semicolons.
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtDesktop::OpenFileDialog(const std::string& Filter, const std::string& Title)
{
    const QString path = QFileDialog::getOpenFileName(m_Parent, QStringFromAnsi(Title), QString(), QtFilter(Filter));
    if (path.isEmpty())
        return std::nullopt;
    return PathFromQString(path);
}

std::optional<std::string> QtDesktop::SaveFileDialog(const std::string& Filter, const std::string& Title)
{
    const QString path = QFileDialog::getSaveFileName(m_Parent, QStringFromAnsi(Title), QString(), QtFilter(Filter));
    if (path.isEmpty())
        return std::nullopt;
    return PathFromQString(path);
}

std::optional<uint32_t> QtDesktop::ChooseColour(const std::string& Title)
{
    const QColor colour = QColorDialog::getColor(Qt::white, m_Parent, QStringFromAnsi(Title));
    if (!colour.isValid())
        return std::nullopt;
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

void QtDesktop::ShowMessage(const std::string& Text, const std::string& Title, MessageIcon Icon)
{
    // The program's messages break lines with CR LF; Qt breaks them at LF.
    QString text = QStringFromAnsi(Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QtIcon(Icon), QStringFromAnsi(Title), text, QMessageBox::Ok, m_Parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::string> QtDesktop::InputBox(const std::string& Prompt, const std::string& Title,
                                               const std::string& Proposed)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(m_Parent, QStringFromAnsi(Title), QStringFromAnsi(Prompt),
                                                 QLineEdit::Normal, QStringFromAnsi(Proposed), &accepted);
    if (!accepted)
        return std::nullopt;
    return AnsiFromQString(answer);
}

std::unique_ptr<Printer> QtDesktop::ShowPrintDialog()
{
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(device.get(), m_Parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    auto printer = std::make_unique<QtPrinter>(std::move(device));
    return printer;
}

bool QtDesktop::OpenLink(const std::string& Address)
{
    return QDesktopServices::openUrl(QUrl(QStringFromAnsi(Address)));
}

}  // namespace quorvane
