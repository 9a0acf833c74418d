#!/usr/bin/env bash
# Fails when the folders of the app include each other in a cycle, and names the cycle.
#   scripts/check-include-cycles.sh [APP_DIR]     (default: app/ beside this script)
#
# A folder depends on another when one of its sources or headers has a line
# `#include "other/…"` and other/ is a folder of APP_DIR; includes of the engine ("easel/…"),
# of the folder's own files and of system headers are not dependencies. Each cycle found is
# printed with, for every step, one include that makes it:
#   include cycle between app folders: menu -> picturelist -> menu
#     menu/MenuScene.cpp includes picturelist/DrawingListScene.h
#     picturelist/DrawingListScene.cpp includes menu/MenuScene.h
# Exits 0 with a one-line summary when there is none, 1 when there is one, 2 on a usage error.
set -euo pipefail

app=${1:-$(dirname "$0")/../app}
if [ ! -d "$app" ]; then
  echo "check-include-cycles: no folder $app" >&2
  exit 2
fi
cd "$app"

folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
# "from to file target" for every include of another app folder, sorted so the output is stable.
edges=$(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort |
  while IFS= read -r file; do
    sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)/\([^"]*\)".*|\1 \1/\2|p' \
      "$file" | while read -r target path; do
      from=${file%%/*}
      if [ "$target" != "$from" ] && [ -d "$target" ]; then echo "$from $target $file $path"; fi
    done
  done)

awk -v folders="$folders" '
  # The first include that makes each folder dependency is kept as its witness.
  NF == 4 && !(($1, $2) in witness) {
    witness[$1, $2] = $3 " includes " $4
    next_[$1] = next_[$1] " " $2
    ++dependencies
  }
  # Depth-first walk; reaching a folder still on the path closes a cycle.
  function visit(f,    list, n, i, t, j, k, cycle) {
    state[f] = 1
    path[++depth] = f
    n = split(next_[f], list, " ")
    for (i = 1; i <= n; ++i) {
      t = list[i]
      if (state[t] == 1) {
        for (j = depth; path[j] != t; --j) {}
        cycle = t
        for (k = j + 1; k <= depth; ++k) cycle = cycle " -> " path[k]
        printf "include cycle between app folders: %s -> %s\n", cycle, t
        for (k = j; k < depth; ++k) printf "  %s\n", witness[path[k], path[k + 1]]
        printf "  %s\n", witness[f, t]
        ++cycles
      } else if (state[t] == 0) {
        visit(t)
      }
    }
    --depth
    state[f] = 2
  }
  END {
    count = split(folders, all, "\n")
    for (i = 1; i <= count; ++i) if (state[all[i]] == 0) visit(all[i])
    if (cycles) exit 1
    printf "no include cycle between the %d app folders (%d folder dependencies)\n", count, dependencies
  }
' <<<"$edges"
