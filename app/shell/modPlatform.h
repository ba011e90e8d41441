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

// Replacing a file without losing it: a replacement is written to a staging file beside the
// target and renamed over it only once complete, so a write that fails part-way (a full disk)
// leaves the old file as it was.
// - ResolvedPath: through symbolic links, the file Path names; Path itself when it names
//   nothing yet.
// - MakeStagingFile: a new, empty file with a unique name in Target's folder; empty when none
//   can be made there (a folder the user cannot write, say).
// - ReplaceWithStaged: gives Staging the permissions of Target (those of a new file when there
//   is no Target) and renames it over Target; false, with Staging removed, when that fails.
std::string ResolvedPath(const std::string& Path);
std::string MakeStagingFile(const std::string& Target);
bool ReplaceWithStaged(const std::string& Staging, const std::string& Target);

}  // namespace quorvane
