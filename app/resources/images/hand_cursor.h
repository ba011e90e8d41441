// The pointing hand cursor (:/quorvane/HAND.png, 32x32) and its hot spot: the pixel at the
// tip of the index finger, counted from the image's top left corner.
#pragma once

namespace quorvane {
inline constexpr int HandHotSpotX = 11, HandHotSpotY = 1;
}
