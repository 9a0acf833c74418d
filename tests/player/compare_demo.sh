#!/usr/bin/env bash
# The built-in demo of a cross build, run through its emulator, against the same demo built for
# the build machine, at one frame size: every screenshot and every saved picture must be the same
# bytes, and the two logs the same lines.
#   compare_demo.sh FRAME BUILD_MACHINE_DABBLE TARGET_DABBLE ASSETS EMULATOR
set -uo pipefail
frame=$1 host=$2 target=$3 assets=$4 emulator=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/dabble-demo-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run NAME COMMAND...: the demo into $work/NAME, its log with that directory named RUN.
run() {
  local name=$1
  shift
  "$@" --headless --frame "$frame" --seed 1 --assets "$assets" --out "$work/$name/shots" \
    --data-dir "$work/$name/data" >"$work/$name.log" 2>&1 \
    || fail "the $name demo failed: $(tail -5 "$work/$name.log")"
  sed "s#$work/$name/#RUN/#g" "$work/$name.log" >"$work/$name.events"
}
run host "$host"
run target "$emulator" "$target"

pictures() { (cd "$work/$1" && find shots data -name '*.png' | sort); }
[ "$(pictures host)" = "$(pictures target)" ] \
  || fail "the two demos wrote different pictures: $(diff <(pictures host) <(pictures target))"
total=0 same=0 differing=()
while read -r picture; do
  total=$((total + 1))
  if cmp -s "$work/host/$picture" "$work/target/$picture"; then
    same=$((same + 1))
  else
    differing+=("$picture")
  fi
done < <(pictures host)
[ "$total" -gt 0 ] || fail "the demo wrote no picture"
echo "$frame: $same of $total pictures byte-identical (screenshots and saved pictures)"
[ ${#differing[@]} -eq 0 ] || fail "these differ: ${differing[*]}"
diff "$work/host.events" "$work/target.events" || fail "the two logs differ"
echo "$frame: the two logs are the same $(wc -l <"$work/host.events") lines"
