#include "KeyPath.h"

namespace scrivory::detail {

bool SplitPath(std::string_view Path, std::string& ParentPath, std::string& LastKey)
{
    const size_t cut = Path.rfind(kPathSeparator);
    if (cut == std::string_view::npos) {
        ParentPath.clear();
        LastKey.assign(Path);
        return false;
    }
    ParentPath.assign(Path.substr(0, cut));
    LastKey.assign(Path.substr(cut + 1));
    return true;
}

}  // namespace scrivory::detail
