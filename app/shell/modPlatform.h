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
// - a symbolic link is written through: the file it names is replaced (made, when the link
//   dangles) and the link stays; a loop of links is refused with its reason;
// - a file the user may not write (read-only) is refused, although a rename could replace it;
// - Write puts the whole content into the file name it is given: a staging file beside the
//   target, named after it (".plot.png.quorvane-staging-Ab12Cd" for "plot.png"; a name too long
//   for that keeps its start and a hash of the whole), held open and locked by this writer until
//   it is synced to the disk and renamed over the target, with the target's permissions; the
//   folder is synced after the rename. So a write that fails part-way (a full disk, a file-size
//   limit, a kill, a power cut) leaves the old file whole;
// - only where the folder may not be written is the target written in place: the content is
//   staged in memory, and the target is first given its new length, so that a full disk fails
//   before any old byte is overwritten; a target that cannot be given its length is not
//   written. A kill during such a write can leave the file part new;
// - after any failure no staging file is left. Staging files of the same target whose writer
//   is gone (a regular file of this user, by its exact name, whose lock is free) are removed;
//   nothing else is, never the file of a writer that is only slow.
// Returns an empty text on success, else the reason in a few words: "not an ordinary file",
// "the file is read-only", or the system's text for the error that stopped it.
std::string ReplaceFile(const std::string& Path, const std::function<bool(const std::string& FileName)>& Write);

// A write beyond the process's file-size limit then fails (EFBIG) like a write to a full disk,
// and is handled as such, instead of ending the process by its signal. Called once by main.
void TreatFileSizeLimitAsWriteFailure();

// ReplaceFile with Bytes as the whole new content.
std::string WriteWholeFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

}  // namespace quorvane
