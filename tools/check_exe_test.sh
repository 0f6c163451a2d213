#!/bin/bash
# Tests of check_exe.sh on small executables built here with mingw-w64: one
# that must pass, and one for each way an executable can be unfit to ship.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/gui.cpp" <<'SRC'
#include <windows.h>
#include <string>
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::wstring s(L"x");
  return static_cast<int>(s.size()) + GetSystemMetrics(SM_CXSCREEN) * 0;
}
SRC
cat >"$work/console.cpp" <<'SRC'
int main() { return 0; }
SRC

build() {  # build OUTPUT COMPILER ARGS...
  local out=$1 cc=$2; shift 2
  if ! "$cc" "$@" -o "$work/$out" 2>"$work/$out.log"; then
    echo "could not build $out:"; cat "$work/$out.log"; exit 2
  fi
}
build good.exe i686-w64-mingw32-g++ "$work/gui.cpp" -municode -mwindows -static -static-libgcc -static-libstdc++
build console.exe i686-w64-mingw32-g++ "$work/console.cpp" -static
build shared.exe i686-w64-mingw32-g++ "$work/gui.cpp" -municode -mwindows -shared-libgcc
build wide.exe x86_64-w64-mingw32-g++ "$work/gui.cpp" -municode -mwindows -static

failed=0
expect() {  # expect EXE STATUS PATTERN — PATTERN is a line the report must hold
  local exe=$1 want=$2 pattern=$3 out status
  out=$("$here/check_exe.sh" "$work/$exe"); status=$?
  if [ "$status" -ne "$want" ] || ! grep -Eq "$pattern" <<<"$out"; then
    echo "FAIL $exe: status $status (want $want), no line matching '$pattern' in:"
    sed 's/^/    /' <<<"$out"
    failed=1
  else
    echo "ok   $exe: status $status, '$pattern'"
  fi
}
expect good.exe 0 '^ok +imports KERNEL32.dll$'
expect good.exe 0 'all checks passed'
expect console.exe 1 '^FAIL +Windows GUI subsystem'
expect shared.exe 1 '^FAIL +imports libstdc\+\+-6.dll'
expect shared.exe 1 '^FAIL +imports libgcc_s_.*dll'
expect wide.exe 1 '^FAIL +PE32 image'
expect wide.exe 1 '^FAIL +Intel 80386 machine'
"$here/check_exe.sh" "$work/missing.exe" >/dev/null 2>&1
[ $? -eq 2 ] && echo "ok   missing file: usage error" || { echo "FAIL missing file is not a usage error"; failed=1; }
exit $failed
