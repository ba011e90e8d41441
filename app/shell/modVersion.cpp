/*
 * Holds the program's version data in one shared record and formats it as the About text.
 */
#include "shell/modVersion.h"

namespace quorvane {

const VersionInfo& ProgramVersion()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const VersionInfo version{
        "Quorvane",
        QUORVANE_VERSION_MAJOR,
        QUORVANE_VERSION_MINOR,
        QUORVANE_VERSION_PATCH,
        "Plots spacial functions onto the screen.",
        "\xA9 2026 the Quorvane authors",
        "quorvane.org",
    };
    return version;
}

std::string AboutText(const VersionInfo& Version)
{
    return Version.Title + " version " + std::to_string(Version.Major) + "." + std::to_string(Version.Minor) + "." +
           std::to_string(Version.Revision) + "\r\n\r\n" + Version.Description + "\r\nCopyright " + Version.LegalNotice;
}

}  // namespace quorvane
