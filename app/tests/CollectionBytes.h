#pragma once
// The bytes of a collection file's header, as tests write them by hand and read them back.

#include <cstddef>
#include <cstring>
#include <string>

#include "collections/CCollectionDoc.h"

namespace quorvane {

// A header field as stored: Text (ASCII here) as UTF-16LE, filled up with spaces to 50 units.
inline std::string FieldBytes(const std::string& Text)
{
    std::string bytes;
    for (std::size_t i = 0; i < CollectionFieldUnits; ++i) {
        bytes += i < Text.size() ? Text[i] : ' ';
        bytes += '\0';
    }
    return bytes;
}

inline std::string DateBytes(double Date)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &Date, 8);
    return bytes;
}

inline std::string HeaderBytes(const std::string& Author, const std::string& Title, double Created, double Changed)
{
    return FieldBytes(Author) + FieldBytes(Title) + DateBytes(Created) + DateBytes(Changed);
}

// The document's header as the 216 bytes it is stored as.
inline std::string RawHeader(const CCollectionDoc& Doc)
{
    return std::string(reinterpret_cast<const char*>(&Doc.Header()), CollectionHeaderSize);
}

}  // namespace quorvane
