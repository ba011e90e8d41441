/*
 * Creates and initialises a back buffer in one step, handing the caller shared ownership.
 */
#include "modClasses.h"

#include "vellumkit/CBackBuffer.h"

namespace vellumkit::modClasses {

std::shared_ptr<CBackBuffer> CreateBackBuffer(hDC MirrorDC, int32_t Width, int32_t Height)
{
    auto buffer = std::make_shared<CBackBuffer>();
    buffer->CreateBuffer(MirrorDC, Width, Height);
    return buffer;
}

}  // namespace vellumkit::modClasses
