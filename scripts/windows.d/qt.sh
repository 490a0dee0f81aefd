# Step 2, the toolchain's Qt: a static Qt with only what a dialog needs, built
# once from Debian's qt6-base into $cache/qt-<version>-<key>, the key made of
# the version, the options and the toolchain file.
# shellcheck shell=bash

qt_version=6.4.2
qt_source_package=qt6-base
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF
  -DFEATURE_directwrite3=OFF -DFEATURE_pkg_config=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF -DFEATURE_freetype=OFF
)
qt_key=$(printf '%s\n' "$qt_version" "${qt_options[@]}" | cat - "$toolchain" | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-$qt_key

# The Qt build may be given a time limit: TAVREL_QT_BUILD_BUDGET (seconds from
# the start of the Qt build, by hand) or TAVREL_QT_BUILD_DEADLINE (seconds
# since the epoch; .ci/run sets it from CI's own deadline); the budget wins
# when both are given. Out of time, the build stops where it is, its folder is
# kept for the next run to go on from, and the script ends with status 75
# after the line "Qt cross build did not fit in the CI time".
qt_build_ends_at() {
  if [ -n "${TAVREL_QT_BUILD_BUDGET:-}" ]; then
    echo $(($(date +%s) + TAVREL_QT_BUILD_BUDGET))
  elif [ -n "${TAVREL_QT_BUILD_DEADLINE:-}" ]; then
    echo "$TAVREL_QT_BUILD_DEADLINE"
  fi
}

# configure_qt WORK: Debian's source with Debian's patches, configured in WORK.
configure_qt() {
  local work=$1 src patch
  fetch_source qt6-base "$qt_source_package" ||
    not_run "$windows_status_sources" "the source package $qt_source_package could not be fetched"
  rm -rf "$work" && mkdir -p "$work"
  log "building Qt $qt_version for Windows once (about half an hour on two cores) into $qt_prefix"
  tar -xf "$cache"/src/qt6-base/qt6-base_*.orig.tar.xz -C "$work"
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  tar -xf "$cache"/src/qt6-base/qt6-base_*.debian.tar.xz -C "$src"
  while read -r patch; do
    case $patch in ''|\#*) continue ;; esac
    patch -d "$src" -p1 -s < "$src/debian/patches/$patch"
  done < "$src/debian/patches/series"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" > "$work/configure.log"
  touch "$work/.configured"
}

# compile_qt WORK ENDS_AT: builds the configured Qt in WORK, by ENDS_AT
# (seconds since the epoch) when that is not empty; its status is the build's,
# 124 or 137 when the time ran out. Its caller tests it, so every way out
# returns by hand.
compile_qt() {
  local work=$1 ends_at=$2 left
  if [ -z "$ends_at" ]; then
    cmake --build "$work/build" -j "$jobs" >> "$work/build.log"
    return
  fi
  left=$((ends_at - $(date +%s)))
  [ "$left" -gt 0 ] || return 124
  log "building Qt within $left s"
  # Ninja, stopped, removes the outputs of the steps it interrupted; the
  # finished ones stay for the next run.
  timeout --kill-after=60 "$left" cmake --build "$work/build" -j "$jobs" >> "$work/build.log"
}

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then return 0; fi
  local work=$cache/work/qt-$qt_version-$qt_key started=$SECONDS ends_at given=""
  ends_at=$(qt_build_ends_at)
  if [ -n "$ends_at" ]; then
    given=$((ends_at - $(date +%s)))
    [ "$given" -gt 0 ] || given=0
  fi
  # A build that an earlier run left unfinished goes on where it stopped.
  if [ ! -f "$work/.configured" ]; then
    configure_qt "$work"
  else
    log "going on with the Qt build left in $work"
  fi
  local status=0
  compile_qt "$work" "$ends_at" || status=$?
  if [ "$status" != 0 ]; then
    # timeout's statuses: stopped at the limit, or killed a minute after it.
    if [ -n "$ends_at" ] && { [ "$status" = 124 ] || [ "$status" = 137 ]; }; then
      not_run "$windows_status_qt_out_of_time" "Qt cross build did not fit in the CI time: $given s" \
              "(stopped after $((SECONDS - started)) s; $work is kept to go on from)"
    fi
    tail -n 30 "$work/build.log" >&2
    not_run "$windows_status_toolchain_build" "the Qt build failed with status $status ($work is kept)"
  fi
  cmake --install "$work/build" > /dev/null
  rm -rf "$work"
  touch "$qt_prefix/.complete"
  log "Qt built in $((SECONDS - started)) s"
}
