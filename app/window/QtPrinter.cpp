/*
 * Carries one print job from its first mark on the page to its end. The painter is opened at
 * construction and stays open while text and pictures are drawn at positions the caller sets;
 * EndDoc closes it, which completes the job.
 */
#include "window/QtPrinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <vellumkit/gdi.h>

#include "window/Controls.h"
#include "window/QtText.h"

namespace quorvane {

// m_Device is declared before m_Painter, so it exists when the painter begins on it and outlives
// the painter at destruction.
QtPrinter::QtPrinter(std::unique_ptr<QPrinter> Device) : m_Device(std::move(Device)), m_Painter(m_Device.get()) {}

QtPrinter::~QtPrinter()
{
    // The abort must come before end(), which would otherwise finish the job as if it were
    // complete.
    if (!m_bEnded && m_Painter.isActive()) {
        m_Device->abort();
        m_Painter.end();
    }
}

void QtPrinter::Print(const std::string& Text)
{
    const QFontMetricsF metrics(m_Painter.font(), m_Device.get());
    // drawText places the baseline, so the ascent is added to make m_dY the top of the line.
    m_Painter.drawText(QPointF(m_dX, m_dY + metrics.ascent()), QStringFromAnsi(Text));
    m_dX = 0;
    m_dY += metrics.lineSpacing();
}

void QtPrinter::SetFont(const std::string& Name, double PointSize)
{
    const QString family = QStringFromAnsi(Name);
    // Without the family asked for, the fixed-pitch face the formula box has.
    QFont font = QFontDatabase::hasFamily(family) ? QFont(family) : FixedFont(PointSize);
    font.setPointSizeF(PointSize);
    m_Painter.setFont(font);
}

bool QtPrinter::StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                           int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight)
{
    const vellumkit::gdi::ImageView pixels = vellumkit::gdi::ContextPixels(Source);
    if (pixels.Pixels == nullptr || !m_Painter.isActive())
        return false;
    // This QImage wraps the context's pixels without copying them, so it must not outlive this
    // call.
    const QImage image(reinterpret_cast<const uchar*>(pixels.Pixels), pixels.Width, pixels.Height, pixels.BytesPerLine,
                       QImage::Format_RGB32);
    // Nearest pixel, as the platform's stretching does: the wireframe stays crisp.
    m_Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_Painter.drawImage(QRect(DestLeft, DestTop, DestWidth, DestHeight), image,
                        QRect(SrcLeft, SrcTop, SrcWidth, SrcHeight));
    return true;
}

void QtPrinter::EndDoc()
{
    m_bEnded = true;
    m_Painter.end();
}

}  // namespace quorvane
