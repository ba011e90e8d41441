#pragma once
// DynamicCalls: the calls of a library opened with dlopen, bound by name, for the libraries
// Vellumkit opens only when a picture needs them (FreeType, fontconfig, cairo).

#include <dlfcn.h>

namespace vellumkit {

// Function = the symbol Name of Library, as the type of Function; false when it has none.
template <typename F>
bool Bind(void* Library, const char* Name, F& Function)
{
    Function = reinterpret_cast<F>(dlsym(Library, Name));
    return Function != nullptr;
}

}  // namespace vellumkit
