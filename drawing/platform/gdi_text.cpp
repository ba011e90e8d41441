// Text output, drawn by the toolkit (gdi_toolkit.h) in the selected font.
#include "gdi_internal.h"
#include "gdi_toolkit.h"

namespace vellumkit::gdi {
using namespace detail;

namespace {

int32_t TextOutImpl(hDC h, int32_t x, int32_t y, const char* text, int32_t count)
{
    ContextObject* dc = FindContext(h);
    // Null text passes only with a count of 0; a negative count is a failure, not a request to
    // measure the string.
    if (!dc || count < 0 || (count > 0 && !text))
        return 0;
    Image* image = TargetImage(*dc);
    // With no target image or no characters the call succeeds before the toolkit is opened, so a
    // missing library cannot fail it.
    if (!image || count == 0)
        return 1;
    const Toolkit* toolkit = OpenToolkit();
    if (!toolkit || !toolkit->DrawText(image->Target(), *dc, x, y, text, count))
        return 0;
    Drawn(*dc);
    return 1;
}

}  // namespace

int32_t TextOutA(hDC h, int32_t x, int32_t y, const char* text, int32_t count)
{
    return Recorded<&TextOutImpl>("TextOutA", h, x, y, text, count);
}

}  // namespace vellumkit::gdi
