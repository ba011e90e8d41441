// Evaluates a formula with Calcwright, keeps the result in a Scrivory key tree and projects a
// point with Vellumkit's transform math: one call into each installed library. It also draws an
// ellipse, which Vellumkit leaves to its toolkit library, found beside the installed library.

#include <cstdio>
#include <memory>

#include <calcwright/calcwright.h>
#include <scrivory/Scrivory.h>
#include <vellumkit/gdi.h>
#include <vellumkit/vellumkit.h>

int main()
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", 3);
    if (parser.ParseInfix("x*x+1") != calcwright::PE_NoError)
        return 1;
    const double value = parser.Execute();

    scrivory::CTree tree;
    tree.Add("Result", std::to_string(value));

    std::vector<vellumkit::POINT3D> strip{vellumkit::CConstructors::MakeVertex(1, 2, 3)};
    vellumkit::modTransform::TranslateStrip(strip, vellumkit::CConstructors::MakeVertex(1, 1, 1));

    namespace gdi = vellumkit::gdi;
    const vellumkit::hDC dc = gdi::CreateCompatibleDC(0);
    const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 20, 20);
    gdi::SelectObject(dc, bitmap);
    gdi::SelectObject(dc, gdi::GetStockObject(gdi::WHITE_BRUSH));
    const bool ellipse =
        gdi::Ellipse(dc, 2, 2, 18, 18) == 1 && gdi::GetPixel(dc, 10, 10) == 0xFFFFFF && gdi::GetPixel(dc, 0, 0) == 0;

    std::printf("%s %g %s\n", tree.Item("Result")->Value().c_str(), strip[0].x, ellipse ? "ellipse" : "no ellipse");
    return value == 10 && strip[0].x == 2 && ellipse ? 0 : 1;
}
