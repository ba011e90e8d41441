// The toolkit library's one exported symbol: its table.
#include "qt_toolkit.h"

namespace {

using namespace vellumkit::gdi;

// Filled by position: ReadFile and ReadResource share a signature, so swapping them would still
// compile and leave the version unchanged.
constexpr VellumkitToolkit kToolkit{
    vellumkit::joint::kJointVersion,
    &qt::StrokePolyline,
    &qt::FillPolygon,
    &qt::FillBox,
    &qt::DrawShape,
    &qt::DrawScaled,
    &qt::DrawText,
    &qt::ReadFile,
    &qt::ReadResource,
    &qt::DefaultDotsPerMetre,
    &qt::ScreenDotsPerInch,
};

}  // namespace

// C linkage keeps the name unmangled for lookup after dlopen; the table is static, so callers
// never free it and the pointer lasts while the library stays loaded.
extern "C" __attribute__((visibility("default"))) const VellumkitToolkit* vellumkit_toolkit() { return &kToolkit; }
