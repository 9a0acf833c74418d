#!/usr/bin/env bash
# Checks how the folders of the app include each other, and names every fault it finds:
# - no cycle between folders: a folder depends on another when one of its sources or headers has
#   a line `#include "other/…"` and other/ is a folder of APP_DIR (the engine's "easel/…", the
#   folder's own files and system headers are no dependency);
# - no screen's class is included outside its own folder but by navigation/, so that screens do
#   not know each other (a screen's class is a header whose class derives from ScreenLayer<…>).
#   scripts/check-app-includes.sh [APP_DIR]     (default: app/ beside this script)
#
#   include cycle between app folders: menu -> picturelist -> menu
#     menu/MenuScene.cpp includes picturelist/DrawingListScene.h
#     picturelist/DrawingListScene.cpp includes menu/MenuScene.h
#   another screen's class: menu/MenuScene.cpp includes picturelist/DrawingListScene.h (screens
#   go to each other through shell/Screens.h)
#
# Exits 0 with a one-line summary when all is well, 1 on a fault, 2 on a usage error.
set -euo pipefail

app=${1:-$(dirname "$0")/../app}
if [ ! -d "$app" ]; then
  echo "check-app-includes: no folder $app" >&2
  exit 2
fi
cd "$app"

folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
screens=$(grep -l '^class .*: public dabble::ScreenLayer<' -- */*.h 2>/dev/null | sort || true)
# "from to file target" for every include of another app folder, sorted so the output is stable.
edges=$(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort |
  while IFS= read -r file; do
    sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)/\([^"]*\)".*|\1 \1/\2|p' \
      "$file" | while read -r target path; do
      from=${file%%/*}
      if [ "$target" != "$from" ] && [ -d "$target" ]; then echo "$from $target $file $path"; fi
    done
  done)

awk -v folders="$folders" -v screens="$screens" '
  BEGIN {
    n = split(screens, list, "\n")
    for (i = 1; i <= n; ++i) isScreen[list[i]] = 1
  }
  NF == 4 && ($4 in isScreen) && $1 != "navigation" {
    printf "another screen'"'"'s class: %s includes %s", $3, $4
    print " (screens go to each other through shell/Screens.h)"
    ++faults
  }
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
        ++faults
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
    if (faults) exit 1
    printf "no include cycle between the %d app folders (%d folder dependencies)", count,
      dependencies
    print "; no screen includes another"
  }
' <<<"$edges"
