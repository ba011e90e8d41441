#pragma once
// modPlatform: what the shell asks of the operating system besides files and dialogs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {

// The folder that holds the running executable (the folder of /proc/self/exe), without a
// trailing separator; "." when the executable cannot be found.
std::string ProgramFolder();

// True when the process may create files in the folder Folder.
bool IsWritableFolder(const std::string& Folder);

// True when Path names an existing ordinary file that is not hidden. On Linux:
// - "ordinary" is a regular file, reached through symbolic links; directories, devices, FIFOs
//   and sockets are not ordinary;
// - "hidden" is a name (the last component of Path) that begins with ".";
// - there is no system-file attribute, so no file is refused as a system file.
// Any error while examining the path gives false.
bool IsOrdinaryFile(const std::string& Path);

// The program's one rule for writing a whole file — a collection, the settings, an exported
// picture, the renderer's output:
// - Path must name an ordinary file, a symbolic link to one, or nothing yet; a folder, a pipe,
//   a device or a socket is refused and nothing is written;
// - a file the user may not write (read-only) is refused, although a rename could replace it;
// - Write puts the whole content into the file name it is given: a staging file beside the
//   target (through a link, beside the file the link names), named after it
//   (".plot.png.quorvane-Ab12Cd" for "plot.png"), which is renamed over the target, with the
//   target's permissions, once Write reports success; so a write that fails part-way (a full
//   disk, a file-size limit) leaves the old file whole;
// - where no staging file can be made (a folder the user cannot write, a name at the system's
//   length limit), the content is staged in memory, and the target is first given its new
//   length, so that a full disk fails before any old byte is overwritten, then written in
//   place; a target that cannot be given its length is not written;
// - after any failure no staging file is left, and staging files of the same target that an
//   earlier process left (a killed one) are removed; nothing else is.
// Returns an empty text on success, else the reason in a few words: "not an ordinary file",
// "the file is read-only", or the system's text for the error that stopped it.
std::string ReplaceFile(const std::string& Path, const std::function<bool(const std::string& FileName)>& Write);

// A write beyond the process's file-size limit then fails (EFBIG) like a write to a full disk,
// and is handled as such, instead of ending the process by its signal. Called once by main.
void TreatFileSizeLimitAsWriteFailure();

// ReplaceFile with Bytes as the whole new content.
std::string WriteWholeFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

}  // namespace quorvane
