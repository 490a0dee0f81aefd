#!/usr/bin/env bash
# cmake --install into a fresh folder, as into the ERP's: the program there
# reads and writes the ERP.INI beside it, and the menu entry names it, for
# prefixes that hold what the entry's format must escape.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

# What a launcher makes of the Exec line: the string escapes first, then the
# quoting of its arguments; field codes would be expanded, "%%" is "%".
exec_arguments() {
  python3 - "$1" <<'PY'
import sys
value = sys.argv[1]
# The string escapes.
text, i = "", 0
while i < len(value):
    c = value[i]
    if c == "\\" and i + 1 < len(value):
        text += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
        i += 2
    else:
        text += c
        i += 1
# The arguments: quoted ones take \" \` \$ \\ as the character itself.
args, arg, i, quoted, started = [], "", 0, False, False
while i < len(text):
    c = text[i]
    if quoted:
        if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
            arg += text[i + 1]; i += 2; continue
        if c == '"':
            quoted = False
        else:
            arg += c
    elif c == '"':
        quoted, started = True, True
    elif c == " ":
        if started or arg:
            args.append(arg)
        arg, started = "", False
    else:
        if c in "\\\"`$":
            sys.exit("reserved character %r outside quotes" % c)
        arg += c
        started = True
    i += 1
if quoted:
    sys.exit("unterminated quote")
if started or arg:
    args.append(arg)
print("\0".join(a.replace("%%", "%") for a in args), end="")
PY
}

# The string value of a key, its escapes undone.
string_value() {
  python3 -c 'import sys,re; v=sys.argv[1]; print(re.sub(r"\\(.)", lambda m: {"s":" ","n":"\n","t":"\t","r":"\r"}.get(m.group(1), m.group(1)), v), end="")' "$1"
}

# The entry as it names the program in PREFIX: valid, and read back to the
# very path; the icon's path too.
check_entry() {
  local prefix=$1 entry=$2 exec_line path_line icon
  [ -f "$entry" ] || fail "no menu entry for prefix [$prefix]"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >"$dir/validate" 2>&1 ||
      fail "invalid menu entry for prefix [$prefix]: $(cat "$dir/validate")"
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ "$(exec_arguments "$exec_line")" = "$prefix/tavrel" ] ||
    fail "Exec=$exec_line does not name [$prefix/tavrel]"
  path_line=$(sed -n 's/^Path=//p' "$entry")
  [ "$(string_value "$path_line")" = "$prefix" ] || fail "Path=$path_line is not [$prefix]"
  icon=$(string_value "$(sed -n 's/^Icon=//p' "$entry")")
  [ "$icon" = "$prefix/share/icons/hicolor/scalable/apps/tavrel.svg" ] || fail "Icon names [$icon]"
}

check_prefix() {
  local prefix=$1 status=0 entry exec_line
  cmake --install "$build" --prefix "$prefix" >/dev/null
  printf '[TAVREL]\r\nHOST=\r\nUSUARIO=OPER\r\n' >"$prefix/ERP.INI"
  entry="$prefix/share/applications/tavrel.desktop"
  check_entry "$prefix" "$entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -s "$(string_value "$(sed -n 's/^Icon=//p' "$entry")")" ] || fail "no icon installed"
  # The program the entry names, started as a scheduler would.
  status=0
  env -i PATH=/usr/bin:/bin "$(exec_arguments "$exec_line")" >"$dir/out" 2>"$dir/err" || status=$?
  [ "$status" = 3 ] || fail "status $status, not 3 (not started): $(cat "$dir/err")"
  grep -q '^USUARIO=oper' "$prefix/ERP.INI" || fail "ERP.INI beside the program not written back"
  grep -q '^tavrel: not started: ' "$dir/out" || fail "no summary line: $(cat "$dir/out")"
  rm -rf "$prefix"
}

check_prefix "$dir/ERP da loja"
check_prefix "$dir/erp \$HOME \"aspas\" 'um' \`x\` 100% a&b #1 (2) <3> | ~"
# cmake --install itself cannot install into a folder whose name holds a
# backslash or a semicolon (it reads them as separators), so for those the
# entry alone is written, by the same script the install runs.
for prefix in "$dir/\\\\servidor\\erp\\\\" "$dir/erp;1 \\\$x\\\"" "$dir/tab	e linha"; do
  cmake -DTAVREL_DIR="$prefix" -DTAVREL_ICON="$prefix/share/icons/hicolor/scalable/apps/tavrel.svg" \
    -DTAVREL_TEMPLATE="$here/../app/install/tavrel.desktop.in" -DTAVREL_ENTRY="$dir/entry.desktop" \
    -P "$here/../app/install/desktop_entry.cmake" >/dev/null
  check_entry "$prefix" "$dir/entry.desktop"
done
echo "install_test: ok"
