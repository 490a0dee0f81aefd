# Step 4, the package: dist/tavrel-<version>-win64.zip for the Windows user,
# the program, the client library and a short text, with Windows' line ends
# and UTF-8's byte order mark, by which every Notepad reads its accents.
# shellcheck shell=bash

make_dist() {
  local stage
  stage=$(mktemp -d)
  x86_64-w64-mingw32-strip -o "$stage/tavrel.exe" "$build_dir/tavrel.exe"
  cp "$connector_prefix/lib/mariadb/libmariadb.dll" "$stage/"
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$root/app/windows/README.txt"; } > "$stage/README.txt"
  mkdir -p "$root/dist"
  rm -f "$root/dist/tavrel-$version-win64.zip"
  (cd "$stage" && zip -q -X "$root/dist/tavrel-$version-win64.zip" tavrel.exe libmariadb.dll README.txt)
  rm -rf "$stage"
  log "dist/tavrel-$version-win64.zip"
}
