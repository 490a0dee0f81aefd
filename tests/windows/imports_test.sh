#!/usr/bin/env bash
# tavrel.exe needs no DLL but Windows' own: Qt and the C and C++ runtimes are
# linked in, and the client library is loaded at run time, not imported. Its
# manifest names Windows 10 and 11 (one id for both) and no earlier Windows,
# which its imports (SHCORE.dll, the WinRT core set) and its Qt do not serve.
#   imports_test.sh EXE
set -euo pipefail
exe=$1
mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p')
[ ${#dlls[@]} -gt 0 ] || { echo "FAIL: objdump lists no DLL of $exe" >&2; exit 1; }
windows_own='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|msvcrt|setupapi|netapi32|userenv|wtsapi32|mpr|d3d9|d3d11|d3d12|dxgi|dcomp|uiautomationcore|authz|shcore|crypt32|secur32|bcrypt|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
for dll in "${dlls[@]}"; do
  if ! printf '%s\n' "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$windows_own"; then
    echo "FAIL: $exe imports $dll, which is not Windows' own" >&2
    status=1
  fi
done
# The manifest is in the executable as text.
mapfile -t systems < <(grep -aoE 'supportedOS Id="\{[0-9a-f-]+\}"' "$exe" | sort -u)
windows_10_and_11='supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'
if [ "${systems[*]}" != "$windows_10_and_11" ]; then
  echo "FAIL: the manifest names ${systems[*]:-no system}, not Windows 10 and 11 alone" >&2
  status=1
fi
echo "$exe imports: ${dlls[*]}"
echo "$exe manifest: ${systems[*]}"
exit $status
