#!/bin/bash
# check_exe.sh PATH — checks that a built executable can ship on its own:
#   * a PE32 image (32-bit), for Intel 80386, Windows GUI subsystem;
#   * every DLL it imports is a part of Windows. In particular no DLL of the
#     mingw runtime (libstdc++, libgcc, libwinpthread): the player's machine
#     has none of them, and a missing import stops the program before main.
# Prints each check and exits 1 when any fails, 2 on usage errors.
set -u

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 PATH-TO-EXE" >&2
  exit 2
fi
exe=$1

if ! command -v file >/dev/null 2>&1; then
  echo "needs file" >&2
  exit 2
fi

# DLLs that every supported Windows version ships in its system folder.
ALLOWED="kernel32 user32 gdi32 gdiplus comctl32 msimg32 wininet ole32 oleaut32 shlwapi
shell32 winmm advapi32 comdlg32 version msvcrt ws2_32 urlmon uxtheme dsound imm32 rpcrt4
dbghelp ntdll crypt32 psapi winspool.drv"

failures=0
check() {  # check DESCRIPTION CONDITION-RESULT(0=ok) [DETAIL]
  if [ "$2" -eq 0 ]; then
    echo "ok    $1"
  else
    echo "FAIL  $1${3:+: $3}"
    failures=$((failures + 1))
  fi
}

kind=$(file -b "$exe")
# The first objdump that knows the image: an i686-only one cannot read a 64-bit
# image, and a 64-bit one must be reported as such, not as unreadable.
headers=
for tool in ${OBJDUMP:-} i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump objdump; do
  command -v "$tool" >/dev/null 2>&1 || continue
  headers=$("$tool" -p "$exe" 2>/dev/null) && [ -n "$headers" ] && break
  headers=
done
if [ -z "$headers" ]; then
  echo "FAIL  $exe is not a PE image objdump can read ($kind)"
  exit 1
fi

magic=$(awk '$1 == "Magic" { print $2; exit }' <<<"$headers")
[ "$magic" = "010b" ]; check "PE32 image (optional header magic 010b)" $? "magic ${magic:-missing}, file says: $kind"

format=$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$headers" | head -n1)
[[ "$format" == pei-i386 && "$kind" == *"Intel 80386"* ]]
check "Intel 80386 machine" $? "objdump format ${format:-unknown}, file says: $kind"

subsystem=$(awk '$1 == "Subsystem" { print $2; exit }' <<<"$headers")
[[ "$subsystem" =~ ^0*2$ ]]; check "Windows GUI subsystem" $? "subsystem ${subsystem:-missing}"

mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$headers" | tr -d '\r')
[ "${#dlls[@]}" -gt 0 ]; check "import table present (${#dlls[@]} DLLs)" $?

for dll in "${dlls[@]}"; do
  name=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  name=${name%.dll}
  found=1
  for allowed in $ALLOWED; do
    if [ "$name" = "$allowed" ]; then found=0; break; fi
  done
  check "imports $dll" $found "not a system DLL"
done

if [ "$failures" -gt 0 ]; then
  echo "$exe: $failures check(s) failed"
  exit 1
fi
echo "$exe: all checks passed"
