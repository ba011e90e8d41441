// Opening the toolkit's library, libvellumkit-toolkit, from the folder this library was
// loaded from: the build tree's drawing folder, or the library folder it is installed in.
#include "gdi_toolkit.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#ifndef VELLUMKIT_TOOLKIT_FILE
#error "VELLUMKIT_TOOLKIT_FILE names the toolkit library's file"
#endif

namespace vellumkit::gdi::detail {

namespace {

// The folder of the file this function's code was loaded from, with its final '/'; empty
// when the loader cannot tell.
std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const Toolkit* Open()
{
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "vellumkit: cannot tell where the library lies, so %s cannot be found\n",
                     VELLUMKIT_TOOLKIT_FILE);
        return nullptr;
    }
    const std::string path = folder + VELLUMKIT_TOOLKIT_FILE;
    // Never closed: its code is in use until the process ends.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vellumkit: %s\n", dlerror());
        return nullptr;
    }
    using Entry = const Toolkit* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "vellumkit_toolkit"));
    const Toolkit* toolkit = entry ? entry() : nullptr;
    if (!toolkit || toolkit->Version != kToolkitVersion) {
        std::fprintf(stderr, "vellumkit: %s is not the toolkit of this library\n", path.c_str());
        return nullptr;
    }
    return toolkit;
}

}  // namespace

const Toolkit* OpenToolkit()
{
    // Opened once for all threads; a failure is not tried again.
    static const Toolkit* const toolkit = Open();
    return toolkit;
}

bool ToolkitPresent()
{
    void* gui = dlopen(VELLUMKIT_TOOLKIT_GUI_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (!gui)
        return false;
    dlclose(gui);  // drops only the reference RTLD_NOLOAD took
    return true;
}

}  // namespace vellumkit::gdi::detail
