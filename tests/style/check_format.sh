#!/usr/bin/env bash
# Every C++ source and header of the repository is formatted as .clang-format says: the files
# git tracks and the new ones it does not ignore, as they stand in the working tree.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
cd "$1"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && printf '%s\0' "$file"
    done |
    xargs -0 -r "$2" --style=file --dry-run --Werror
