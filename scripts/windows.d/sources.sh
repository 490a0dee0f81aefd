# Step 2, the toolchain's sources: Debian's source packages of Qt and MariaDB,
# fetched once into $cache/src.
# shellcheck shell=bash

# apt-get with a private list of Debian's source packages: the system's own
# entries as deb-src, the system's configuration left as it is.
apt_sources() {
  local dir=$cache/apt
  if [ ! -s "$dir/sources/debian.sources" ]; then
    mkdir -p "$dir/sources" "$dir/lists/partial" || return 1
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
      sed 's/^Types:.*/Types: deb-src/' "$list" || return 1
      echo
    done > "$dir/sources/debian.sources" || return 1
  fi
  local sandbox=()
  # Downloads into folders of our own; apt's download user may not enter them.
  [ "$(id -u)" = 0 ] && sandbox=(-o APT::Sandbox::User=root)
  apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources" \
    -o Dir::State::Lists="$dir/lists" "${sandbox[@]}" "$@"
}

# fetch_source NAME WANTED: fetches the source package WANTED into
# $cache/src/NAME unless it is there; false when it cannot (the archive no
# longer has it, after one refresh of the lists, or the network is down).
# Callers test it, so every failure is returned by hand.
fetch_source() {
  local wanted=$2 dir=$cache/src/$1
  if [ -f "$dir/.fetched" ]; then return 0; fi
  log "fetching the source package $wanted"
  rm -rf "$dir" && mkdir -p "$dir" || return 1
  if [ ! -f "$cache/apt/.updated" ]; then
    apt_sources update -qq && touch "$cache/apt/.updated" || return 1
  fi
  if ! (cd "$dir" && apt_sources source --download-only -qq "$wanted"); then
    if ! apt_sources update -qq ||
       ! (cd "$dir" && apt_sources source --download-only -qq "$wanted"); then
      rm -rf "$dir"
      return 1
    fi
  fi
  touch "$dir/.fetched"
}
