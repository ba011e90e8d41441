#pragma once
// modPlatform: what the shell asks of the operating system besides files and dialogs.

#include <string>

namespace quorvane {

// The folder that holds the running executable (the folder of /proc/self/exe), without a
// trailing separator; "." when the executable cannot be found.
std::string ProgramFolder();

// True when Path names an existing ordinary file that is not hidden. On Linux:
// - "ordinary" is a regular file, reached through symbolic links; directories, devices, FIFOs
//   and sockets are not ordinary;
// - "hidden" is a name (the last component of Path) that begins with ".";
// - there is no system-file attribute, so no file is refused as a system file.
// Any error while examining the path gives false.
bool IsOrdinaryFile(const std::string& Path);

}  // namespace quorvane
