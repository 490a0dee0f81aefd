#!/usr/bin/env bash
# cmake --install into a fresh folder, as into the ERP's: the program there
# reads and writes the ERP.INI beside it, and the menu entry names it.
set -euo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix="$dir/ERP da loja"
cmake --install "$build" --prefix "$prefix" >/dev/null
printf '[TAVREL]\r\nHOST=\r\nUSUARIO=OPER\r\n' >"$prefix/ERP.INI"
status=0
env -i PATH=/usr/bin:/bin "$prefix/tavrel" >"$dir/out" 2>"$dir/err" || status=$?
fail() { echo "install_test: $*" >&2; exit 1; }
[ "$status" = 3 ] || fail "status $status, not 3 (not started): $(cat "$dir/err")"
grep -q '^USUARIO=oper' "$prefix/ERP.INI" || fail "ERP.INI beside the program not written back"
grep -q '^tavrel: not started: ' "$dir/out" || fail "no summary line: $(cat "$dir/out")"
entry="$prefix/share/applications/tavrel.desktop"
grep -qx "Exec=\"$prefix/tavrel\"" "$entry" || fail "the menu entry does not name the program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -s "$icon" ] || fail "no icon at $icon"
echo "install_test: ok"
