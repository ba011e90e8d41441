// The platform layer's picture loader and the screen's pixel size.
//
// Pictures are read with the toolkit's image reader: Windows bitmaps, PNG,
// JPEG and whatever other format it has a reader for. A picture reports its
// size in hundredths of a millimetre, from the resolution stored in the file;
// a file that stores none counts as 96 dots per inch.
#pragma once

#include <cstdint>
#include <string>

#include "vellumkit/gdi.h"

namespace vellumkit::gdi {

// The loader's failures, numbered as the classic runtime errors.
inline constexpr int32_t PICTURE_FILE_NOT_FOUND = 53;       // "File not found"
inline constexpr int32_t PICTURE_RESOURCE_NOT_FOUND = 326;  // "Resource with identifier '<name>' not found"
inline constexpr int32_t PICTURE_INVALID = 481;             // "Invalid picture"

struct LoadedPicture {
    // A new bitmap of the picture's pixels, owned by the caller (DeleteObject);
    // 0 on failure.
    HBITMAP Bitmap = 0;
    // The picture's size in hundredths of a millimetre.
    int32_t WidthHimetric = 0;
    int32_t HeightHimetric = 0;
    // 0, or one of the failures above with its description.
    int32_t Error = 0;
    std::string Description;
};

// Reads the file at Path (the file system's encoding, passed through). A
// missing or unreadable file gives PICTURE_FILE_NOT_FOUND, one that is not a
// picture the reader understands PICTURE_INVALID.
LoadedPicture LoadPicture(const std::string& Path);
// Reads the bitmap resource Name among the library's own resources. The
// library ships none, so every name gives PICTURE_RESOURCE_NOT_FOUND.
LoadedPicture LoadResPicture(const std::string& Name);

// The screen's size of a pixel in twips (1/1440 inch): 1440 / the primary
// screen's logical dots per inch while a GUI application runs, 15 (96 dots
// per inch) without one.
float ScreenTwipsPerPixelX();
float ScreenTwipsPerPixelY();

}  // namespace vellumkit::gdi
