// Writes the batch benchmark's input: a collection file of N formulas for quorvane-render
// --collection (PREFIX.functions), the same formulas one a line (PREFIX-quorvane.txt) for N
// separate renderer runs, and in gnuplot's syntax (PREFIX-gnuplot.txt) for N gnuplot runs.
//
//   make_batch N PREFIX
//
// The formulas are eight shapes with coefficients (@ and #) that change from one entry to the next, so
// no two of the first thousands are alike.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "collections/CCollectionDoc.h"

namespace {

struct Shape {
    const char* quorvane;  // with @ and # for the coefficients
    const char* gnuplot;
};

constexpr Shape kShapes[] = {
    {"@*x*y+SIN(#*x)", "@*x*y+sin(#*x)"},
    {"@*x*x-#*y*y", "@*x*x-#*y*y"},
    {"SIN(@*x)*COS(#*y)*4", "sin(@*x)*cos(#*y)*4"},
    {"EXP(0-(x*x+y*y)/@)*COS(#*x*y)*8", "exp(0-(x*x+y*y)/@)*cos(#*x*y)*8"},
    {"SQR(ABS(@*x*y))+#", "sqrt(abs(@*x*y))+#"},
    {"(x+@)*(y-#)/(x*x+y*y+1)", "(x+@)*(y-#)/(x*x+y*y+1)"},
    {"LN(x*x+@)*#", "log(x*x+@)*#"},
    {"ATN(@*x)*ATN(#*y)*5", "atan(@*x)*atan(#*y)*5"},
};

std::string Replace(std::string text, char name, const std::string& value)
{
    for (std::string::size_type at; (at = text.find(name)) != std::string::npos;)
        text.replace(at, 1, value);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_batch N PREFIX\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::string prefix = argv[2];
    std::vector<std::string> entries;
    std::ofstream quorvane(prefix + "-quorvane.txt"), gnuplot(prefix + "-gnuplot.txt");
    for (int i = 0; i < count; ++i) {
        const Shape& shape = kShapes[i % std::size(kShapes)];
        const std::string a = std::to_string(1 + (i / 8) % 9) + "." + std::to_string((i / 72) % 10);
        const std::string b = std::to_string(1 + (i / 720) % 5) + ".5";
        const std::string formula = Replace(Replace(shape.quorvane, '@', a), '#', b);
        entries.push_back("z = " + formula);
        quorvane << formula << "\n";
        gnuplot << Replace(Replace(shape.gnuplot, '@', a), '#', b) << "\n";
    }
    quorvane::CCollectionDoc doc;
    doc.SetData(entries);
    if (!doc.Save(prefix + ".functions") || !quorvane || !gnuplot) {
        std::fprintf(stderr, "make_batch: cannot write the files\n");
        return 1;
    }
    return 0;
}
