# Step 2, the toolchain's Wine prefix of the tests, once into
# $cache/wine-prefix: no Mono or Gecko, and Wine's own fonts where Windows
# programs look for them ("MS Sans Serif" among them).
# shellcheck shell=bash

wine_prefix=$cache/wine-prefix

make_wine_prefix() {
  if [ -f "$wine_prefix/.complete" ]; then return 0; fi
  log "making the Wine prefix $wine_prefix"
  rm -rf "$wine_prefix"
  WINEPREFIX=$wine_prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all \
    WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver -w
  cp /usr/share/wine/fonts/* "$wine_prefix/drive_c/windows/Fonts/"
  touch "$wine_prefix/.complete"
}
