// The window driver: what an end-to-end test (or vdrive.exe in a shell script) needs
// to play the user and the other processes against verev.exe under Wine.
//
// Everything here works across processes: windows are found by enumeration, texts are
// read with WM_GETTEXT (which Windows and Wine marshal between processes), messages
// are sent with a time-out so that a hung target fails the test instead of hanging it,
// and keys and mouse clicks go through SendInput, so low-level hooks see them as they
// would see a real keyboard (flagged as injected).
//
// Failures are values (nullptr, std::nullopt, false), never exceptions: the callers
// are GoogleTest bodies and a command-line tool, both of which report and go on.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verev::driver {

// ---- waiting -----------------------------------------------------------------------

// Polls `done` every `pollMs` until it answers true or `timeoutMs` has passed; answers
// whether it became true. Pumps this thread's messages while waiting, so a test
// thread that owns windows (or a hook) keeps them responsive.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs = 20);

// Handles this thread's pending messages once.
void PumpMessages();

// ---- finding windows -----------------------------------------------------------------

// What a window must match; empty / zero fields match anything.
struct WindowQuery {
  std::wstring title;          // whole window text, exact
  std::wstring titleContains;  // part of the window text
  std::wstring className;      // window class name, exact (case-insensitive, as Windows)
  DWORD processId = 0;         // owning process
  int controlId = 0;           // GetDlgCtrlID (children only; 0 = any)
  bool visibleOnly = false;
};

bool Matches(HWND window, const WindowQuery& query);

// Top-level windows in Z order, and the first of them (nullptr when none).
std::vector<HWND> FindTopWindows(const WindowQuery& query);
HWND FindTopWindow(const WindowQuery& query);
HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs);
// Waits until `window` is destroyed; true if it is gone in time.
bool WaitForWindowGone(HWND window, DWORD timeoutMs);

// All descendants of `parent` (children, grandchildren, ...) in EnumChildWindows order.
std::vector<HWND> ChildWindows(HWND parent);
// Only the direct children.
std::vector<HWND> DirectChildren(HWND parent);
HWND FindChild(HWND parent, const WindowQuery& query);
HWND ChildById(HWND parent, int controlId);  // any depth, unlike GetDlgItem

// ---- reading windows ---------------------------------------------------------------

std::wstring WindowText(HWND window);  // WM_GETTEXT with a time-out; empty on failure
std::wstring ClassName(HWND window);

struct WindowInfo {
  HWND handle = nullptr;
  std::wstring title;
  std::wstring className;
  RECT rect{};        // screen coordinates
  RECT clientRect{};  // client coordinates (left = top = 0)
  LONG style = 0;
  LONG exStyle = 0;
  HWND parent = nullptr;  // GetAncestor(GA_PARENT); the desktop counts as none
  HWND owner = nullptr;   // GetWindow(GW_OWNER)
  bool visible = false;   // IsWindowVisible: the window and all its ancestors
  bool enabled = false;
  int controlId = 0;
  DWORD processId = 0;
  DWORD threadId = 0;
};

std::optional<WindowInfo> DescribeWindow(HWND window);
DWORD WindowProcessId(HWND window);  // 0 for no window

// ---- pictures ------------------------------------------------------------------------

// For screenshots only: Wine draws no child window of another process, so a window that
// another process embedded (a game frame in the hall) shows as an unpainted area. This
// takes `window` out of its parent, if it has one, and leaves it where it was on the
// screen, as a top-level window owned by the parent's top-level window; then puts it
// above every window that is not top-most, without activating it (again when
// something, such as its owner, came over it). Its visibility does not change.
bool FloatOutOfParent(HWND window);

// ---- messages ------------------------------------------------------------------------

constexpr DWORD kDefaultSendTimeoutMs = 5000;

// SendMessageTimeoutW (SMTO_ABORTIFHUNG); the receiver's answer, nullopt when the window
// is gone, hung or did not answer in time.
std::optional<LRESULT> Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            DWORD timeoutMs = kDefaultSendTimeoutMs);
bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A WM_COPYDATA whose data is UTF-16 text. With `withTerminator` the NUL unit is part
// of the data (cbData = 2 * (units + 1)), which is how verev's processes send text;
// without it a test can send text that a careless receiver would read past.
struct CopyData {
  ULONG_PTR tag = 0;  // dwData
  std::wstring text;
  bool withTerminator = true;
  HWND sender = nullptr;  // wParam: the window that sends (may be none)
};
std::optional<LRESULT> SendCopyData(HWND window, const CopyData& data,
                                    DWORD timeoutMs = kDefaultSendTimeoutMs);

// ---- clicks ----------------------------------------------------------------------------

enum class ClickMode {
  kPostBmClick,  // BM_CLICK posted to the button: no focus or position needed
  kMouse,        // real input: cursor to the centre of the control, left button down/up
};

bool ClickButton(HWND button, ClickMode mode = ClickMode::kPostBmClick);
bool ClickById(HWND parent, int controlId, ClickMode mode = ClickMode::kPostBmClick);
// The first descendant whose window text equals `caption` ('&' mnemonics ignored).
bool ClickByCaption(HWND parent, std::wstring_view caption,
                    ClickMode mode = ClickMode::kPostBmClick);
// Real left click at a point in `window`'s client coordinates (for owner-drawn areas
// such as a tab strip); false, without clicking, when another top-level window covers
// that point.
bool MouseClickAt(HWND window, POINT client);
// The same as posted WM_LBUTTONDOWN / WM_LBUTTONUP, without moving the real cursor.
bool PostClickAt(HWND window, POINT client);

// ---- keys ------------------------------------------------------------------------------

// Modifier bits as verev stores hotkeys: Alt = 1, Ctrl = 2, Shift = 4.
enum Modifier : int { kAlt = 1, kCtrl = 2, kShift = 4 };

struct KeyChord {
  WORD vk = 0;
  int modifiers = 0;
};

// Presses the modifiers, then the key, and releases all in reverse order, as one
// SendInput call; true when every event was inserted.
bool SendKey(const KeyChord& chord);
bool SendKeyDown(WORD vk);
bool SendKeyUp(WORD vk);
// Types text as Unicode key events (KEYEVENTF_UNICODE).
bool TypeText(std::wstring_view text);

// "Ctrl+Shift+F5", "alt+x", "0x41", "Space": names are case-insensitive; modifiers are
// Ctrl/Control, Shift, Alt; keys are one letter or digit, F1..F24, a name from
// KeyNames() or a number (decimal or 0x hex). nullopt when anything is not understood.
std::optional<KeyChord> ParseKeyChord(std::wstring_view text);
std::wstring FormatKeyChord(const KeyChord& chord);

// ---- processes -------------------------------------------------------------------------

// A move-only owner of a kernel handle.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : h_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }

  HANDLE Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  HANDLE Release();
  void Reset(HANDLE h = nullptr);

 private:
  HANDLE h_ = nullptr;
};

struct StartOptions {
  std::wstring workingDirectory;  // empty: the caller's
  bool showWindow = true;         // false: SW_HIDE in STARTUPINFO
};

// A child process that is ended when its owner goes away: a test that fails half-way
// must not leave a verev.exe running into the next test.
class Process {
 public:
  // Starts `exe` with the command line "\"exe\" arguments" (arguments verbatim).
  static std::optional<Process> Start(const std::wstring& exe, const std::wstring& arguments,
                                      const StartOptions& options = {});

  Process(Process&&) noexcept = default;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  DWORD Id() const { return id_; }
  HANDLE NativeHandle() const { return process_.Get(); }
  bool Running() const;
  // True when the process ended within `timeoutMs`.
  bool WaitForExit(DWORD timeoutMs) const;
  // The exit code once it has ended; nullopt while it runs.
  std::optional<DWORD> ExitCode() const;
  // Ends it (if running) and waits for the end; true when it is not running afterwards.
  bool Terminate(UINT exitCode = 0xDEAD);
  // Waits until the process has created a top-level window matching `query`.
  HWND WaitForWindow(WindowQuery query, DWORD timeoutMs) const;

 private:
  Process(Handle process, DWORD id) : process_(std::move(process)), id_(id) {}
  Handle process_;
  DWORD id_ = 0;
};

// The folder of the running executable, with a trailing backslash, and a file in it:
// test programs and verev.exe are built beside the test runners.
std::wstring ExeFolder();
std::wstring BesideThisExe(std::wstring_view fileName);

// ---- files and processes a test looks at -------------------------------------------------

// A whole file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::wstring& path);
// Writes (replaces) a whole file; false when it could not be written completely.
bool WriteFileBytes(const std::wstring& path, std::string_view bytes);
// The file the fake xdg-open of run_e2e.sh appends every opened address to, as a
// Windows path (Wine shows the Unix root as drive Z:); empty outside such a run.
std::wstring BrowserLogPath();
// The processes whose parent is `parent`.
std::vector<DWORD> ChildProcesses(DWORD parent);

// ---- the platform server's control API ---------------------------------------------------

struct HttpReply {
  int status = 0;
  std::string body;  // bytes as received
};

// A GET to http://127.0.0.1:port + pathAndQuery through WinINet, without cache or
// cookies; nullopt when the server cannot be reached or does not answer in time.
std::optional<HttpReply> HttpGet(unsigned short port, std::wstring_view pathAndQuery,
                                 DWORD timeoutMs = 5000);
// The same request as a POST with `body`.
std::optional<HttpReply> HttpPost(unsigned short port, std::wstring_view pathAndQuery,
                                  std::string_view body, DWORD timeoutMs = 5000);

// Percent-encodes everything but unreserved characters (UTF-8 first).
std::wstring UrlEncode(std::wstring_view text);

// The test hooks of tools/platform_server/server.py under /__control/.
class ControlClient {
 public:
  explicit ControlClient(unsigned short port) : port_(port) {}
  // The port from the environment variable VEREV_SERVER_PORT; nullopt when unset/bad.
  static std::optional<ControlClient> FromEnvironment();

  unsigned short Port() const { return port_; }
  std::wstring BaseUrl() const;  // "http://127.0.0.1:PORT"

  // GET /__control/log: the JSON text of every request recorded so far.
  std::optional<std::string> Log() const;
  // GET /__control/reset: forgets the log and every rule.
  bool Reset() const;
  // GET /__control/rule?path=PATH&mode=MODE&key=value...: how PATH answers from now on.
  bool SetRule(std::wstring_view path, std::wstring_view mode,
               const std::vector<std::pair<std::wstring, std::wstring>>& parameters = {}) const;
  // The same, with `body` (posted) as the answer's body, e.g. a whole executable.
  bool SetRuleBody(std::wstring_view path, std::wstring_view mode, std::string_view body,
                   const std::vector<std::pair<std::wstring, std::wstring>>& parameters = {}) const;
  // How many logged requests had this path (the part before '?'), from Log().
  std::optional<int> CountRequests(std::string_view path) const;
  // Waits (inside the server) until at least `count` requests of `path` are logged, or
  // `timeoutMs` has passed; answers how many there are then.
  std::optional<int> WaitForRequests(std::string_view path, int count, DWORD timeoutMs) const;

 private:
  unsigned short port_;
};

// Counts entries "path": "<path>" in a control log (JSON text); exposed for tests.
int CountPathInLog(std::string_view logJson, std::string_view path);

}  // namespace verev::driver
