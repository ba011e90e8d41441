// A toolkit library as one built for another version of the joint would be: its table
// carries another version. Each of its functions ends the process, so a loader that used
// any of them fails the test that opens it.
#include <cstdlib>

#include "toolkit_joint.h"

namespace {

template <class Function>
struct Aborting;
template <class R, class... A>
struct Aborting<R (*)(A...)> {
    static R Call(A...) { std::abort(); }
};

constexpr VellumkitToolkit kStale{
    vellumkit::joint::kJointVersion + 1,
    &Aborting<decltype(VellumkitToolkit::StrokePolyline)>::Call,
    &Aborting<decltype(VellumkitToolkit::FillPolygon)>::Call,
    &Aborting<decltype(VellumkitToolkit::FillBox)>::Call,
    &Aborting<decltype(VellumkitToolkit::DrawShape)>::Call,
    &Aborting<decltype(VellumkitToolkit::DrawScaled)>::Call,
    &Aborting<decltype(VellumkitToolkit::DrawText)>::Call,
    &Aborting<decltype(VellumkitToolkit::ReadFile)>::Call,
    &Aborting<decltype(VellumkitToolkit::ReadResource)>::Call,
    &Aborting<decltype(VellumkitToolkit::DefaultDotsPerMetre)>::Call,
    &Aborting<decltype(VellumkitToolkit::ScreenDotsPerInch)>::Call,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VellumkitToolkit* vellumkit_toolkit() { return &kStale; }
