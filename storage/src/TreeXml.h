#pragma once

// The text rules of the key tree's XML form.

#include <string>
#include <string_view>

namespace scrivory::detail {

// Character by character: a code above 128, "<" and ">" become "&#<decimal code>;", "&"
// becomes "&amp;", everything else (code 128 too, quotes, tabs, line ends) stays.
std::string EscapeXml(std::string_view Text);

// One left-to-right pass; text produced by a reference is not read again:
// - "&amp;" becomes "&";
// - "&#" with a ";" among the five characters after the "&" becomes the character whose code
//   is the number between them, which must be decimal and 0..255, else a RaisedError;
// - any other "&", and every other character, stands for itself.
std::string UnescapeXml(std::string_view Text);

}  // namespace scrivory::detail
