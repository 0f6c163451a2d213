// Crashes in a chosen way so that tests can look at the dump it leaves.
//   crash_on_purpose av        access violation on the main thread
//   crash_on_purpose thread    access violation on a worker thread
//   crash_on_purpose nested    the dump library itself faults while writing
//   crash_on_purpose snapshot  asks for a dump without any exception, then exits 7
#include <windows.h>

#include <cstring>

#include "app/crash_dump_win.h"

namespace {

volatile int* g_nowhere = nullptr;

void Fault() { *g_nowhere = 1; }

DWORD WINAPI FaultOnThread(void*) {
  Fault();
  return 0;
}

BOOL WINAPI FaultingWriter(HANDLE, DWORD, HANDLE, int, void*, void*, void*) {
  Fault();
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(verev::CrashDumpFilter);
  const wchar_t* mode = argc > 1 ? argv[1] : L"av";
  if (!wcscmp(mode, L"thread")) {
    HANDLE t = CreateThread(nullptr, 0, FaultOnThread, nullptr, 0, nullptr);
    WaitForSingleObject(t, 10000);
    return 3;
  }
  if (!wcscmp(mode, L"nested")) verev::SetMiniDumpWriterForTesting(FaultingWriter);
  if (!wcscmp(mode, L"snapshot")) {
    HANDLE file = CreateFileW(L"snapshot.dmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    verev::WriteCrashDump(file, nullptr);
    CloseHandle(file);
    return 7;
  }
  Fault();
  return 0;
}
