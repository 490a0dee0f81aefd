# Step 5, the tests: everything that build-windows/ holds, run under Wine by
# CTest beside the Linux program they compare with; and the window's picture.
# shellcheck shell=bash

# What the tests compare the Windows program with: the Linux one, built.
build_linux_program() {
  "$root/scripts/install-deps"
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target tavrel
}

run_tests() {
  build_linux_program
  cmake --build "$build_dir"
  (cd "$build_dir" && ctest --output-on-failure -j "$jobs" "$@")
}

# docs/window-wine.png, the window under Wine.
take_screenshot() {
  bash "$root/tests/windows/program_wine_test.sh" --screenshot "$build_dir/tavrel.exe" \
    "$connector_prefix/lib/mariadb/libmariadb.dll" "$root/docs/window-wine.png"
}
