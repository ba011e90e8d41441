#pragma once
// QtPrinter: one print job on a QPrinter. Text goes onto the page at the print position, line
// by line; pictures of the platform layer's contexts are stretched onto it pixel for pixel.
// Units are the printer's pixels. Destroying the job without EndDoc abandons it.

#include <memory>

#include <QPainter>
#include <QPrinter>

#include "shell/Desktop.h"

namespace quorvane {

class QtPrinter final : public Printer {
public:
    // Starts the job on Device (a printer chosen in the print dialog, or a PDF file).
    explicit QtPrinter(std::unique_ptr<QPrinter> Device);
    ~QtPrinter() override;

    void Print(const std::string& Text) override;
    void SetCurrentX(double X) override { m_dX = X; }
    void SetCurrentY(double Y) override { m_dY = Y; }
    // A family that is not installed gives the system's fixed-pitch font of that size.
    void SetFont(const std::string& Name, double PointSize) override;
    bool StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                    int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight) override;
    double TwipsPerPixelX() const override { return 1440.0 / m_Device->resolution(); }
    double TwipsPerPixelY() const override { return 1440.0 / m_Device->resolution(); }
    void EndDoc() override;

private:
    std::unique_ptr<QPrinter> m_Device;
    QPainter m_Painter;
    double m_dX = 0;
    double m_dY = 0;
    bool m_bEnded = false;
};

}  // namespace quorvane
