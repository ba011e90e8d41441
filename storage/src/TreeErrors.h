#pragma once

// The errors the key tree and its XML form raise.

namespace scrivory::detail {

[[noreturn]] void RaiseMissingParent();
[[noreturn]] void RaiseMissingKey();
[[noreturn]] void RaiseBadReference();

}  // namespace scrivory::detail
