# What every step of scripts/windows shares: the cache, the MinGW-w64
# toolchain file, how a step speaks and how a step of the toolchain fails.
# shellcheck shell=bash disable=SC2034

# Everything built once lives outside the clone, the Wine prefix of the tests too.
cache=${TAVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel-windows}
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

log() { echo "windows: $*"; }

# not_run STATUS MESSAGE...: ends the script with one of the statuses of
# statuses.sh, the message on standard error.
not_run() {
  local status=$1
  shift
  echo "windows: $*" >&2
  exit "$status"
}

# toolchain_part STATUS WHAT FUNCTION: makes one part of the toolchain (the
# packages, Qt, Connector/C, the Wine prefix) in a subshell in which any
# failing command ends it. A part that fails for a reason it names itself
# (not_run) ends the script with that reason's status; any other failure with
# STATUS. It must be called as a command of its own, not in a condition or
# after || or &&, where bash would not end the subshell on a failing command.
toolchain_part() {
  local status=$1 what=$2 part=$3 failed
  set +e
  (set -e; "$part")
  failed=$?
  set -e
  [ "$failed" = 0 ] && return 0
  windows_not_run_reason "$failed" > /dev/null && exit "$failed"
  not_run "$status" "the cross toolchain could not be made here ($what failed with status $failed)"
}
