// Evaluates a formula with Calcwright, keeps the result in a Scrivory key tree and projects a
// point with Vellumkit's transform math: one call into each installed library.

#include <cstdio>
#include <memory>

#include <calcwright/calcwright.h>
#include <scrivory/Scrivory.h>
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

    std::printf("%s %g\n", tree.Item("Result")->Value().c_str(), strip[0].x);
    return value == 10 && strip[0].x == 2 ? 0 : 1;
}
