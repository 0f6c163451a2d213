// The crash dump writer.
//
// mingw's i686 compiler has no __try/__except, so the writer's own handler is
// built from two pieces that together behave like a structured handler around
// the writer:
//  - a vectored handler that catches only the breakpoint the writer raises on
//    purpose (when asked for a dump without an exception in flight), writes the
//    dump with that breakpoint's context and resumes right after the raise;
//  - a temporary top-level filter that sees any other exception which escapes
//    the dump library while we write. Resuming such a fault would run broken
//    code again and the regular filter must not be entered twice, so the
//    process ends there with the fault's code.
#include "app/crash_dump_win.h"

#include <dbghelp.h>

#include <atomic>

#include "app/crash_dump.h"
#include "fw/process_win.h"

namespace verev {
namespace {

// The exception filter and the vectored handler are called by the system with no
// context of ours: what they share with the writer lives here, and only here.
std::atomic<bool> g_dumpWritten{false};
std::atomic<DWORD> g_writerThread{0};
HANDLE g_writerFile = nullptr;
bool g_expectingBreakpoint = false;
MiniDumpWriteFn g_testWriter = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_filterBeforeWriter = nullptr;

bool InsideWriter() { return g_writerThread.load() == GetCurrentThreadId(); }

void WriteWithPointers(HANDLE file, EXCEPTION_POINTERS* pointers) {
  MINIDUMP_EXCEPTION_INFORMATION info{};
  info.ThreadId = GetCurrentThreadId();
  info.ExceptionPointers = pointers;
  info.ClientPointers = TRUE;

  HMODULE library = LoadLibraryW(L"DbgHelp.dll");
  MiniDumpWriteFn write = g_testWriter;
  if (!write && library)
    write = reinterpret_cast<MiniDumpWriteFn>(reinterpret_cast<void*>(GetProcAddress(library, "MiniDumpWriteDump")));
  if (write) {
    for (DWORD type : kCrashDumpTypes) {
      if (write(GetCurrentProcess(), GetCurrentProcessId(), file, static_cast<int>(type), &info, nullptr, nullptr))
        break;
    }
  }
  if (library) FreeLibrary(library);
}

LONG CALLBACK CatchOwnBreakpoint(EXCEPTION_POINTERS* pointers) {
  if (!InsideWriter() || !g_expectingBreakpoint ||
      pointers->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT)
    return EXCEPTION_CONTINUE_SEARCH;
  g_expectingBreakpoint = false;
  WriteWithPointers(g_writerFile, pointers);
  // Some systems report a raised breakpoint like a trap, with the instruction
  // pointer moved back one byte before the raise's return point; resuming
  // there would run half an instruction. Resume at the return point.
  CONTEXT* context = pointers->ContextRecord;
  const auto raisedAt = static_cast<DWORD>(reinterpret_cast<DWORD_PTR>(pointers->ExceptionRecord->ExceptionAddress));
  if (context->Eip + 1 == raisedAt) context->Eip = raisedAt;
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI FaultInsideWriter(EXCEPTION_POINTERS* pointers) {
  if (InsideWriter()) TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
  return g_filterBeforeWriter ? g_filterBeforeWriter(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

// Installs the writer's handlers for the lifetime of one WriteCrashDump call.
class WriterGuard {
 public:
  explicit WriterGuard(HANDLE file) {
    g_writerFile = file;
    g_writerThread = GetCurrentThreadId();
    g_filterBeforeWriter = SetUnhandledExceptionFilter(FaultInsideWriter);
    vectored_ = AddVectoredExceptionHandler(1, CatchOwnBreakpoint);
  }
  ~WriterGuard() {
    if (vectored_) RemoveVectoredExceptionHandler(vectored_);
    SetUnhandledExceptionFilter(g_filterBeforeWriter);
    g_writerThread = 0;
    g_writerFile = nullptr;
  }
  WriterGuard(const WriterGuard&) = delete;
  WriterGuard& operator=(const WriterGuard&) = delete;

 private:
  void* vectored_ = nullptr;
};

}  // namespace

void SetMiniDumpWriterForTesting(MiniDumpWriteFn fn) { g_testWriter = fn; }

void WriteCrashDump(HANDLE file, EXCEPTION_POINTERS* pointers) {
  WriterGuard guard(file);
  if (!pointers) {
    g_expectingBreakpoint = true;
    RaiseException(EXCEPTION_BREAKPOINT, 0, 0, nullptr);
    g_expectingBreakpoint = false;
    return;
  }
  WriteWithPointers(file, pointers);
}

namespace {

void WriteDumpBesideExe(EXCEPTION_POINTERS* pointers) {
  const auto dumpPath = CrashDumpPath(AsU16(ExePath()));
  if (!dumpPath) return;
  HANDLE file = CreateFileW(AsWide(*dumpPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteCrashDump(file, pointers);
  CloseHandle(file);
}

}  // namespace

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* pointers) {
  if (g_dumpWritten.exchange(true)) return EXCEPTION_EXECUTE_HANDLER;
  WriteDumpBesideExe(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

void WriteEscapedExceptionDump() {
  if (g_dumpWritten.exchange(true)) return;
  WriteDumpBesideExe(nullptr);
}

}  // namespace verev
