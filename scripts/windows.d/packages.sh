# Step 1: the Debian packages the cross build and its tests need.
# shellcheck shell=bash

windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 fonts-wine
                  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools cmake ninja-build xz-utils zip unzip
                  dpkg-dev patch xvfb xdotool x11-utils netpbm googletest binutils-mingw-w64-x86-64
                  mariadb-server mariadb-client openssl libmariadb-dev)

install_packages() {
  local missing=() p
  for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" != 0 ] && sudo=sudo
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
