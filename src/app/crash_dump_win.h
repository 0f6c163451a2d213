// Crash dumps: one minidump beside the executable when an exception escapes.
#pragma once

#include <windows.h>

namespace verev {

// The process-wide unhandled-exception filter. Writes at most one dump per
// process, then lets the system's ordinary crash handling go on.
LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* pointers);

// The dump for a C++ exception that reached the entry point: the stack it came
// from is gone, so the dump has no exception of its own (the writer takes one
// of the moment). Shares the filter's one-dump-per-process rule.
void WriteEscapedExceptionDump();

// Writes a minidump of this process into `file`. With null pointers it raises
// (and catches) a breakpoint so that a dump can be taken without a crash.
void WriteCrashDump(HANDLE file, EXCEPTION_POINTERS* pointers);

// Tests replace the dump library's entry point to see how the writer copes
// with failures and faults inside it. Same shape as MiniDumpWriteDump.
using MiniDumpWriteFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, int, void*, void*, void*);
void SetMiniDumpWriterForTesting(MiniDumpWriteFn fn);

}  // namespace verev
