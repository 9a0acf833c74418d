#!/usr/bin/env bash
# One check of an installed Dabble:
#   check_install.sh CHECK BUILD_DIR [DESKTOP_VALIDATOR] [APPSTREAMCLI] [LINTIAN] [EMULATOR]
# CHECK: files | desktop-entry | metainfo | runs | package. Installs the build into a fresh prefix
# first (package: builds the .deb with CPack instead). EMULATOR runs the installed programs of a
# cross build (qemu-user).
# Exit 0 when the check passes, 77 (skipped) when its validator is not installed, 1 otherwise.
set -uo pipefail
check=$1 build=$2 desktop_validate=${3:-} appstreamcli=${4:-} lintian=${5:-} emulator=${6:-}
run=()
[ -z "$emulator" ] || run=("$emulator")
app_id=com.dabble.dabble

prefix=$(mktemp -d "${TMPDIR:-/tmp}/dabble-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The .deb as a distribution would judge it: lintian finds no error (warnings are shown).
if [ "$check" = package ]; then
  [ -n "$lintian" ] || { echo "lintian is not installed: the package not checked"; exit 77; }
  cpack --config "$build/CPackConfig.cmake" -B "$prefix" >"$prefix/cpack.log" 2>&1 \
    || { cat "$prefix/cpack.log"; fail "cpack could not build the package"; }
  deb=$(ls "$prefix"/dabble_*.deb) || fail "cpack wrote no .deb"
  report=$("$lintian" --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges")
  echo "lintian $(basename "$deb"):"; echo "${report:-  (nothing to say)}"
  ! grep -q "^E:" <<<"$report" || fail "lintian finds errors"
  contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read $deb"
  grep -q "usr/share/man/man1/dabble.1.gz" <<<"$contents" || fail "no manual page"
  exit 0
fi
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"; rm -f "$prefix.log"; exit 1
fi
rm -f "$prefix.log"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml

case $check in
  files)
    for f in bin/dabble libexec/dabble/dabble-window share/dabble/assets/recWhite.png share/dabble/assets/scene_bgm1.mp3 \
             share/applications/$app_id.desktop share/icons/hicolor/scalable/apps/$app_id.svg \
             share/metainfo/$app_id.metainfo.xml share/doc/dabble/copyright \
             share/doc/dabble/changelog.gz share/man/man1/dabble.1.gz; do
      [ -e "$prefix/$f" ] || fail "$f is not installed"
    done
    [ -x "$prefix/bin/dabble" ] || fail "bin/dabble is not executable"
    [ -x "$prefix/libexec/dabble/dabble-window" ] || fail "the window player is not executable"
    grep -q "^Exec=dabble$" "$desktop" || fail "the desktop entry does not start dabble"
    grep -q "^Icon=$app_id$" "$desktop" || fail "the desktop entry names another icon"
    for key in Name GenericName Comment Keywords; do
      grep -q "^$key\[ko\]=" "$desktop" || fail "the desktop entry has no $key[ko]"
    done
    echo "every file in place under $prefix" ;;
  desktop-entry)
    [ -n "$desktop_validate" ] || { echo "desktop-file-validate is not installed: desktop entry not validated"; exit 77; }
    "$desktop_validate" "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
    echo "desktop entry valid" ;;
  metainfo)
    [ -n "$appstreamcli" ] || { echo "appstreamcli is not installed: AppStream metadata not validated"; exit 77; }
    "$appstreamcli" validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"
    for tag in "<project_license>" '<url type="homepage">' "<screenshot "; do
      grep -q "$tag" "$metainfo" || fail "the metadata has no $tag"
    done
    echo "AppStream metadata valid" ;;
  runs)
    # The installed program finds its own pack: no --assets, and no asset missing on the way.
    printf 'wait 3.5\nshot menu.png\nquit\n' >"$prefix/script.txt"
    out=$("${run[@]}" "$prefix/bin/dabble" --headless --script "$prefix/script.txt" --out "$prefix/shots" \
          --data-dir "$prefix/data" 2>&1) || fail "installed dabble failed: $out"
    grep -q "player: assets from $prefix/share/dabble/assets" <<<"$out" \
      || fail "installed dabble did not use its installed pack: $out"
    grep -q "scene: MenuScene" <<<"$out" || fail "no menu: $out"
    ! grep -q "missing asset" <<<"$out" || fail "assets missing: $out"
    [ -s "$prefix/shots/menu.png" ] || fail "no screenshot"
    # The window mode reaches the installed window player, which says there is no display.
    window_player=$prefix/libexec/dabble/dabble-window
    without_display() {
      DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy "${run[@]}" "$@" \
        --data-dir "$prefix/data" 2>&1
    }
    out=$(without_display "$prefix/bin/dabble") && fail "a window without a display: $out"
    if [ -n "$emulator" ]; then
      # An emulated dabble cannot exec another emulated program (no binfmt): it must name the
      # installed window player, which then runs through the emulator by itself.
      grep -q "cannot start the window player $window_player" <<<"$out" \
        || fail "dabble did not look for its installed window player: $out"
      out=$(without_display "$window_player") && fail "a window without a display: $out"
    fi
    grep -q "try dabble --headless" <<<"$out" || fail "the window player did not start: $out"
    echo "installed dabble runs on $prefix/share/dabble/assets and starts its window player" ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
