#pragma once
// modVersion: the program's version information, as the About box shows it.

#include <cstdint>
#include <string>

namespace quorvane {

struct VersionInfo {
    std::string Title;  // "Quorvane"
    int32_t Major;      // from the build's project version
    int32_t Minor;
    int32_t Revision;
    std::string Description;  // "Plots spacial functions onto the screen."
    std::string LegalNotice;  // Windows-1252
    std::string WebAddress;   // the link of the About box
};

const VersionInfo& ProgramVersion();

// Title + " version " + major.minor.revision, CR LF, CR LF, the description, CR LF,
// "Copyright " + the legal notice.
std::string AboutText(const VersionInfo& Version);

}  // namespace quorvane
