// vdrive.exe: the window driver for shell scripts. One command per run; results on
// stdout as UTF-8, diagnostics on stderr, exit status 0 on success, 1 when the thing
// asked for failed (no window, time-out, no answer), 2 for a bad command line.
//
//   vdrive wait-window SELECT [--timeout MS]     prints the window handle
//   vdrive wait-gone SELECT [--timeout MS]
//   vdrive find SELECT                           handle, pid, class and title per line
//   vdrive children SELECT                       handle, id, class, visibility, text
//   vdrive text SELECT [--id N]                  the window text
//   vdrive info SELECT [--id N]                  rectangle, styles, parent, owner, ...
//   vdrive pid SELECT
//   vdrive click SELECT (--id N | --caption C) [--mouse]
//   vdrive click-at SELECT --x X --y Y [--post]  client coordinates
//   vdrive send SELECT --msg M [--wparam W] [--lparam L] [--timeout MS]   prints the answer
//   vdrive post SELECT --msg M [--wparam W] [--lparam L]
//   vdrive copydata SELECT --text T [--tag N] [--no-nul]                prints the answer
//   vdrive keys CHORD...                         e.g. Ctrl+Shift+F5 Enter 0x41
//   vdrive type TEXT
//   vdrive float SELECT [--id N]                 screenshots only: out of its parent, kept
//                                                where it is, and to the top
//                                                (driver FloatOutOfParent)
//   vdrive http PATH [--port P]                  GET on the platform server: status, body
//                                                (exit status 1 also for a 4xx/5xx answer)
//
// SELECT is --hwnd H, or any of --title T, --contains T, --class C, --pid N, --visible
// (the first top-level window that matches). Numbers take 0x for hexadecimal.
#include <cstdio>
#include <cwchar>
#include <map>
#include <set>

#include "windriver.h"

namespace verev::driver {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

class Args {
 public:
  Args(int argc, wchar_t** argv) {
    static const std::set<std::wstring> kFlags = {L"--mouse", L"--post", L"--no-nul",
                                                  L"--visible"};
    for (int i = 2; i < argc; ++i) {
      const std::wstring a = argv[i];
      if (kFlags.count(a)) {
        flags_.insert(a);
      } else if (a.rfind(L"--", 0) == 0 && i + 1 < argc) {
        options_[a] = argv[++i];
      } else if (a.rfind(L"--", 0) == 0) {
        bad_ = true;  // an option without its value
      } else {
        positional_.push_back(a);
      }
    }
  }

  bool Bad() const { return bad_; }
  bool Has(const std::wstring& name) const { return options_.count(name) != 0; }
  bool Flag(const std::wstring& name) const { return flags_.count(name) != 0; }
  std::wstring Text(const std::wstring& name) const {
    const auto it = options_.find(name);
    return it == options_.end() ? std::wstring() : it->second;
  }
  // A number option; `fallback` when absent, nullopt when present but not a number.
  std::optional<long long> Number(const std::wstring& name, long long fallback) const {
    if (!Has(name)) return fallback;
    const std::wstring& s = options_.at(name);
    wchar_t* end = nullptr;
    const long long value = wcstoll(s.c_str(), &end, 0);
    if (s.empty() || *end != L'\0') return std::nullopt;
    return value;
  }
  const std::vector<std::wstring>& Positional() const { return positional_; }

 private:
  std::map<std::wstring, std::wstring> options_;
  std::set<std::wstring> flags_;
  std::vector<std::wstring> positional_;
  bool bad_ = false;
};

void Print(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  fwrite(utf8.data(), 1, utf8.size(), stdout);
  fputc('\n', stdout);
}

int Fail(const char* what) {
  fprintf(stderr, "vdrive: %s\n", what);
  return kFailed;
}

int Usage(const char* what) {
  fprintf(stderr, "vdrive: %s (see the comment at the top of vdrive_main.cpp)\n", what);
  return kUsage;
}

std::wstring HandleText(HWND window) {
  wchar_t buffer[24];
  swprintf(buffer, 24, L"0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  return buffer;
}

std::optional<WindowQuery> QueryOf(const Args& args) {
  WindowQuery query;
  query.title = args.Text(L"--title");
  query.titleContains = args.Text(L"--contains");
  query.className = args.Text(L"--class");
  query.visibleOnly = args.Flag(L"--visible");
  const auto pid = args.Number(L"--pid", 0);
  if (!pid) return std::nullopt;
  query.processId = static_cast<DWORD>(*pid);
  return query;
}

// The window named by SELECT (waiting up to --timeout, default 0, when `wait`), then its
// child --id when `withChild` and --id is given.
HWND Select(const Args& args, bool withChild, bool wait = true) {
  HWND window = nullptr;
  if (args.Has(L"--hwnd")) {
    const auto h = args.Number(L"--hwnd", 0);
    window = h ? reinterpret_cast<HWND>(static_cast<UINT_PTR>(*h)) : nullptr;
    if (!IsWindow(window)) return nullptr;
  } else {
    const auto query = QueryOf(args);
    const auto timeout = args.Number(L"--timeout", 0);
    if (!query || !timeout) return nullptr;
    window = wait ? WaitForTopWindow(*query, static_cast<DWORD>(*timeout))
                  : FindTopWindow(*query);
  }
  if (window != nullptr && withChild && args.Has(L"--id")) {
    const auto id = args.Number(L"--id", 0);
    window = id ? ChildById(window, static_cast<int>(*id)) : nullptr;
  }
  return window;
}

int WaitWindow(const Args& args) {
  HWND window = Select(args, false);
  if (window == nullptr) return Fail("no such window");
  Print(HandleText(window));
  return kOk;
}

int WaitGone(const Args& args) {
  HWND window = Select(args, false, false);
  if (window == nullptr) return kOk;
  const auto timeout = args.Number(L"--timeout", 5000);
  if (!timeout) return Usage("bad --timeout");
  return WaitForWindowGone(window, static_cast<DWORD>(*timeout)) ? kOk : Fail("still there");
}

int Find(const Args& args) {
  const auto query = QueryOf(args);
  if (!query) return Usage("bad --pid");
  const std::vector<HWND> windows = FindTopWindows(*query);
  for (HWND w : windows) {
    Print(HandleText(w) + L" " + std::to_wstring(WindowProcessId(w)) + L" " + ClassName(w) +
          L" \"" + WindowText(w) + L"\"");
  }
  return windows.empty() ? Fail("no such window") : kOk;
}

int Children(const Args& args) {
  HWND window = Select(args, false);
  if (window == nullptr) return Fail("no such window");
  for (HWND c : ChildWindows(window)) {
    Print(HandleText(c) + L" " + std::to_wstring(GetDlgCtrlID(c)) + L" " + ClassName(c) +
          (IsWindowVisible(c) ? L" visible" : L" hidden") + L" \"" + WindowText(c) + L"\"");
  }
  return kOk;
}

int Text(const Args& args) {
  HWND window = Select(args, true);
  if (window == nullptr) return Fail("no such window");
  Print(WindowText(window));
  return kOk;
}

std::wstring RectText(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " +
         std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
}

int Info(const Args& args) {
  const auto info = DescribeWindow(Select(args, true));
  if (!info) return Fail("no such window");
  wchar_t styles[48];
  swprintf(styles, 48, L"style 0x%08lX exstyle 0x%08lX", static_cast<unsigned long>(info->style),
           static_cast<unsigned long>(info->exStyle));
  Print(L"hwnd " + HandleText(info->handle));
  Print(L"title " + info->title);
  Print(L"class " + info->className);
  Print(L"rect " + RectText(info->rect));
  Print(L"client " + RectText(info->clientRect));
  Print(styles);
  Print(L"parent " + HandleText(info->parent));
  Print(L"owner " + HandleText(info->owner));
  Print(std::wstring(L"visible ") + (info->visible ? L"1" : L"0"));
  Print(std::wstring(L"enabled ") + (info->enabled ? L"1" : L"0"));
  Print(L"id " + std::to_wstring(info->controlId));
  Print(L"pid " + std::to_wstring(info->processId));
  return kOk;
}

int Pid(const Args& args) {
  HWND window = Select(args, false);
  if (window == nullptr) return Fail("no such window");
  Print(std::to_wstring(WindowProcessId(window)));
  return kOk;
}

int Click(const Args& args) {
  HWND window = Select(args, false);
  if (window == nullptr) return Fail("no such window");
  const ClickMode mode = args.Flag(L"--mouse") ? ClickMode::kMouse : ClickMode::kPostBmClick;
  if (args.Has(L"--id")) {
    const auto id = args.Number(L"--id", 0);
    if (!id) return Usage("bad --id");
    return ClickById(window, static_cast<int>(*id), mode) ? kOk : Fail("no such control");
  }
  if (args.Has(L"--caption")) {
    return ClickByCaption(window, args.Text(L"--caption"), mode) ? kOk : Fail("no such control");
  }
  return Usage("click needs --id or --caption");
}

int ClickAt(const Args& args) {
  HWND window = Select(args, true);
  if (window == nullptr) return Fail("no such window");
  const auto x = args.Number(L"--x", -1);
  const auto y = args.Number(L"--y", -1);
  if (!x || !y || *x < 0 || *y < 0) return Usage("click-at needs --x and --y");
  const POINT at{static_cast<LONG>(*x), static_cast<LONG>(*y)};
  const bool done = args.Flag(L"--post") ? PostClickAt(window, at) : MouseClickAt(window, at);
  return done ? kOk : Fail("click failed");
}

struct MessageArgs {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::optional<MessageArgs> MessageOf(const Args& args) {
  const auto message = args.Number(L"--msg", -1);
  const auto wParam = args.Number(L"--wparam", 0);
  const auto lParam = args.Number(L"--lparam", 0);
  if (!message || *message < 0 || !wParam || !lParam) return std::nullopt;
  return MessageArgs{static_cast<UINT>(*message), static_cast<WPARAM>(*wParam),
                     static_cast<LPARAM>(*lParam)};
}

int SendOrPost(const Args& args, bool send) {
  const auto m = MessageOf(args);
  if (!m) return Usage("needs --msg (and numeric --wparam/--lparam)");
  HWND window = Select(args, true);
  if (window == nullptr) return Fail("no such window");
  if (!send) return Post(window, m->message, m->wParam, m->lParam) ? kOk : Fail("post failed");
  const auto answer = Send(window, m->message, m->wParam, m->lParam);
  if (!answer) return Fail("no answer");
  Print(std::to_wstring(*answer));
  return kOk;
}

int SendCopy(const Args& args) {
  const auto tag = args.Number(L"--tag", 0);
  if (!tag || !args.Has(L"--text")) return Usage("copydata needs --text (and numeric --tag)");
  HWND window = Select(args, true);
  if (window == nullptr) return Fail("no such window");
  CopyData data;
  data.tag = static_cast<ULONG_PTR>(*tag);
  data.text = args.Text(L"--text");
  data.withTerminator = !args.Flag(L"--no-nul");
  const auto answer = SendCopyData(window, data);
  if (!answer) return Fail("no answer");
  Print(std::to_wstring(*answer));
  return kOk;
}

int Float(const Args& args) {
  HWND window = Select(args, true);
  if (window == nullptr) return Fail("no such window");
  return FloatOutOfParent(window) ? kOk : Fail("it could not be moved out or to the top");
}

int Keys(const Args& args) {
  if (args.Positional().empty()) return Usage("keys needs at least one chord");
  std::vector<KeyChord> chords;
  for (const std::wstring& text : args.Positional()) {
    const auto chord = ParseKeyChord(text);
    if (!chord) return Usage("a key chord is not understood");
    chords.push_back(*chord);
  }
  for (const KeyChord& chord : chords) {
    if (!SendKey(chord)) return Fail("SendInput refused a key");
  }
  return kOk;
}

int Type(const Args& args) {
  if (args.Positional().size() != 1) return Usage("type needs one text");
  return TypeText(args.Positional().front()) ? kOk : Fail("SendInput refused a key");
}

int Http(const Args& args) {
  if (args.Positional().size() != 1) return Usage("http needs one path");
  std::optional<ControlClient> control = ControlClient::FromEnvironment();
  if (args.Has(L"--port")) {
    const auto port = args.Number(L"--port", 0);
    if (!port || *port <= 0 || *port > 65535) return Usage("bad --port");
    control = ControlClient(static_cast<unsigned short>(*port));
  }
  if (!control) return Usage("no --port and no VEREV_SERVER_PORT");
  const auto reply = HttpGet(control->Port(), args.Positional().front());
  if (!reply) return Fail("no answer from the server");
  printf("%d\n", reply->status);
  fwrite(reply->body.data(), 1, reply->body.size(), stdout);
  fputc('\n', stdout);
  return reply->status < 400 ? kOk : kFailed;
}

int Run(int argc, wchar_t** argv) {
  if (argc < 2) return Usage("no command");
  const Args args(argc, argv);
  if (args.Bad()) return Usage("an option lacks its value");
  using Command = int (*)(const Args&);
  static const std::map<std::wstring, Command> kCommands = {
      {L"wait-window", WaitWindow},
      {L"wait-gone", WaitGone},
      {L"find", Find},
      {L"children", Children},
      {L"text", Text},
      {L"info", Info},
      {L"pid", Pid},
      {L"click", Click},
      {L"click-at", ClickAt},
      {L"send", [](const Args& a) { return SendOrPost(a, true); }},
      {L"post", [](const Args& a) { return SendOrPost(a, false); }},
      {L"copydata", SendCopy},
      {L"float", Float},
      {L"keys", Keys},
      {L"type", Type},
      {L"http", Http},
  };
  const auto it = kCommands.find(argv[1]);
  if (it == kCommands.end()) return Usage("unknown command");
  return it->second(args);
}

}  // namespace
}  // namespace verev::driver

int wmain(int argc, wchar_t** argv) {
  const int status = verev::driver::Run(argc, argv);
  fflush(stdout);
  return status;
}
