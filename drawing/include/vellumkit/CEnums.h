// Global object with the library's named constants.
#pragma once

#include "vellumkit/Types.h"

namespace vellumkit {

class CEnums {
public:
    // Always 0. Note: 0 is also the first slot of every table, so a caller that
    // uses it to mean "no object" must make sure another object takes slot 0 first.
    static constexpr HANDLE NULL_HANDLE() { return 0; }
};

}  // namespace vellumkit
