#!/usr/bin/env bash
# Every C++ source and header the repository tracks is formatted as .clang-format says.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 "$2" --style=file --dry-run --Werror
