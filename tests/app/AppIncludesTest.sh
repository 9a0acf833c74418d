#!/usr/bin/env bash
# The app's include check on small trees of its own: a planted cycle is found and named with the
# includes that make it, an include in a comment or of the engine is no dependency, a screen's
# class included from another folder is named while navigation/ may include it, a clean tree
# passes, and a missing folder is a usage error.
#   AppIncludesTest.sh CHECK_SCRIPT
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
passes=0 failures=0
expect() {  # expect WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
run() {
  out=$("$check" "$tree" 2>&1)
  rc=$?
  echo "$out"
}

mkdir -p "$tree"/{alpha,beta,gamma,delta}
printf '#include "alpha/Own.h"\n#include "beta/B.h"\n' >"$tree/alpha/A.cpp"
printf '#pragma once\n' >"$tree/alpha/Own.h"
printf '#pragma once\n  #  include "gamma/C.h"  // spaced\n' >"$tree/beta/B.h"
printf '#include "alpha/A.h"\n// #include "delta/D.h" is only a comment\n' >"$tree/gamma/C.cpp"
printf '#include "alpha/A.h"\n#include "easel/node.h"\n#include <vector>\n' >"$tree/delta/D.cpp"

run
expect "a planted cycle fails the check" test $rc -eq 1
expect "the cycle is named in order" grep -qx 'include cycle between app folders: alpha -> beta -> gamma -> alpha' <<<"$out"
expect "each step names an include that makes it" \
  test "$(grep -c '^  alpha/A.cpp includes beta/B.h$\|^  beta/B.h includes gamma/C.h$\|^  gamma/C.cpp includes alpha/A.h$' <<<"$out")" -eq 3
expect "one fault only: a comment or the engine makes no dependency" test "$(wc -l <<<"$out")" -eq 4

sed -i '/alpha\/A.h/d' "$tree/gamma/C.cpp"
run
expect "without the cycle the check passes" test $rc -eq 0
expect "and says what it read" \
  grep -qx 'no include cycle between the 4 app folders (3 folder dependencies); no screen includes another' <<<"$out"

mkdir -p "$tree"/{epsilon,navigation}
printf '#pragma once\nclass EScene final : public dabble::ScreenLayer<EScene> {};\n' >"$tree/epsilon/EScene.h"
printf '#include "epsilon/EScene.h"\n' >"$tree/epsilon/EScene.cpp"
printf '#include "epsilon/EScene.h"\n' >"$tree/navigation/Screens.cpp"
printf '#include "epsilon/EScene.h"\n' >>"$tree/delta/D.cpp"
run
expect "a screen's class included by another folder fails the check" test $rc -eq 1
expect "the include is named, and only that one" \
  test "$out" = "another screen's class: delta/D.cpp includes epsilon/EScene.h (screens go to each other through shell/Screens.h)"

"$check" "$tree/none" >/dev/null 2>&1
expect "a missing folder is a usage error" test $? -eq 2

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
