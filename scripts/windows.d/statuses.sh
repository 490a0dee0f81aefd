# The statuses with which scripts/windows ends when the cross toolchain (Qt,
# Connector/C, the Wine prefix of the tests) was not made, so that tavrel.exe
# was neither built nor tried: one for each reason. scripts/windows, and the
# scripts that run it (scripts/test, .ci/run), read them from here.
# shellcheck shell=bash disable=SC2034

windows_status_qt_out_of_time=75   # the Qt build did not fit in the time it was given
windows_status_packages=76         # Debian packages could not be installed
windows_status_sources=77          # a source package (Qt's, MariaDB's) could not be fetched
windows_status_toolchain_build=78  # building Qt, Connector/C or the Wine prefix failed

# windows_not_run_reason STATUS: the reason in words; false for any other
# status, which is scripts/windows' success or a failure of the program.
windows_not_run_reason() {
  case $1 in
    "$windows_status_qt_out_of_time") echo "the Qt build did not fit in the time it was given" ;;
    "$windows_status_packages") echo "Debian packages could not be installed" ;;
    "$windows_status_sources") echo "a source package could not be fetched" ;;
    "$windows_status_toolchain_build") echo "building Qt, Connector/C or the Wine prefix failed" ;;
    *) return 1 ;;
  esac
}
