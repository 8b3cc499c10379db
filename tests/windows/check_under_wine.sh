#!/usr/bin/env bash
# Checks the Windows packages under wine, in a wine prefix of its own that is removed after:
# rul-lsp.exe from the .zip answers initialize, publishes one diagnostic and shuts down (through
# the client library that `npm ci` installs in tests/editors); the installer installs silently,
# with the packed VS Code extension, puts the programs on the PATH and runs rulc from there,
# and its uninstaller removes them again.
#   tests/windows/check_under_wine.sh <tarsel-tools.zip> <installer.exe>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
zip=$(realpath "$1")
installer=$(realpath "$2")

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tarsel-wine.XXXXXX")
export WINEPREFIX
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fail() { echo "wine check: $*" >&2; exit 1; }

# A 64-bit prefix; the message about a missing 32-bit layer is of no concern here.
timeout 300 wineboot --init >/dev/null 2>&1 || fail "wineboot --init failed"
timeout 300 wineserver -w

mkdir -p "$WINEPREFIX/drive_c/zip" "$WINEPREFIX/drive_c/rules"
(cd "$WINEPREFIX/drive_c/zip" && cmake -E tar xf "$zip")
lsp=$(find "$WINEPREFIX/drive_c/zip" -name rul-lsp.exe | head -1)
[ -n "$lsp" ] || fail "the .zip has no rul-lsp.exe"
(cd "$WINEPREFIX/drive_c/rules" && node "$here/lsp_smoke.mjs" file:///C:/rules wine "$lsp")
timeout 60 wineserver -w

timeout 120 wine "$installer" /S || fail "the installer failed (status $?)"
timeout 60 wineserver -w
dir="$WINEPREFIX/drive_c/Program Files/Tarsel tools"
for f in rulc.exe ruld.exe rul-lsp.exe Uninstall.exe README.md docs/manual.md examples/porch.rul \
         editors/vscode/package.json editors/vim/syntax/rul.vim; do
  [ -f "$dir/$f" ] || fail "the installer did not install $f"
done
compgen -G "$dir/editors/tarsel-rules-*.vsix" >/dev/null ||
  fail "the installer did not install the VS Code extension (editors/tarsel-rules-*.vsix)"

# The version the programs print is written once, in common/config.h.
version=$(sed -n 's/.*program_version = "\(.*\)".*/\1/p' "$here/../../common/config.h")
run() { timeout 60 wine "$@" 2>&1 | tr -d '\r'; }
out=$(run 'C:\Program Files\Tarsel tools\rulc.exe' -v)
[ "$out" = 'C:\Program Files\Tarsel tools\rulc.exe: version '"$version" ] ||
  fail "rulc -v from the installed folder printed: $out"
# A new command prompt finds the programs on the PATH the installer set.
out=$(run cmd /c 'rulc -v & ruld -v')
[ "$out" = "rulc: version $version"$'\n'"ruld: version $version" ] ||
  fail "rulc -v and ruld -v on the PATH printed: $out"

# The uninstaller copies itself away and returns at once; wineserver -w waits for it.
timeout 120 wine 'C:\Program Files\Tarsel tools\Uninstall.exe' /S || fail "the uninstaller failed"
timeout 60 wineserver -w
[ ! -e "$dir/rulc.exe" ] || fail "the uninstaller left rulc.exe"
path=$(timeout 60 wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH | tr -d '\r')
case "$path" in *Tarsel*) fail "the uninstaller left the folder on the PATH: $path" ;; esac
echo "wine check: rul-lsp.exe of the .zip, the installer, the PATH and the uninstaller work"
