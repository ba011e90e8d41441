// Creation of a surface's back buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "vellumkit/Types.h"

namespace vellumkit {
class CBackBuffer;
}

namespace vellumkit::modClasses {

// A new back buffer on which CreateBuffer(MirrorDC, Width, Height) has been called.
std::shared_ptr<CBackBuffer> CreateBackBuffer(hDC MirrorDC, int32_t Width, int32_t Height);

}  // namespace vellumkit::modClasses
