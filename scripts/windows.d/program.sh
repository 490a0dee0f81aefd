# Step 3, the program: build-windows/tavrel.exe (static Qt and C++ runtime: it
# needs no DLL but Windows' own and the client library it loads), configured
# with its tests against the cached Qt, Connector/C and Wine prefix.
# shellcheck shell=bash disable=SC2034

version=$(sed -n 's/^project(tavrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
build_dir=$root/build-windows

configure_program() {
  cmake -S "$root" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DTAVREL_CONNECTOR_C="$connector_prefix" -DTAVREL_BUILD_BENCH=OFF \
    -DTAVREL_BUILD_TESTS=ON -DTAVREL_WINE_PREFIX="$wine_prefix" \
    -DTAVREL_LINUX_PROGRAM="$root/build/tavrel" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run" > /dev/null
}

build_program() {
  configure_program
  cmake --build "$build_dir" --target tavrel
}
