#pragma once
// modPlatform: what the shell asks of the operating system besides files and dialogs.

#include <cstdint>
#include <string>
#include <vector>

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

// The one way the program writes a whole file (an exported picture, the renderer's output):
// - only an ordinary file, or a symbolic link to one, is replaced; anything else that stands at
//   Path (a folder, a pipe, a device) is refused with "not an ordinary file";
// - the bytes go to a staging file beside the target, which is renamed over it once complete,
//   so a failed write leaves the old file whole and no staging file behind.
// Empty on success, else the reason in a few words (the system's text for its error).
std::string WriteWholeFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

}  // namespace quorvane
