#include "net/client_download_dialog_win.h"

#include <commctrl.h>

#include <mutex>
#include <optional>

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "fw/process_win.h"
#include "net/http_win.h"
#include "net/update_config.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::net {

// What the dialog and its worker share. The worker keeps it alive for as long
// as it runs, so the dialog may end (and go) while a read is still blocked.
struct ClientDownloadJob {
  DownloadContext context;
  std::wstring configUrl;
  std::wstring configPath;
  std::wstring clientPath;
  std::array<u16, 3> trustedDomains;

  // Reports reach the dialog only while it has not let go of the job.
  void Post(UINT message, WPARAM wp) {
    std::lock_guard lock(mutex_);
    if (target_) ::PostMessageW(target_, message, wp, 0);
  }
  void Attach(HWND dialog) {
    std::lock_guard lock(mutex_);
    target_ = dialog;
  }
  // After this no report is posted; the running download stops at its next
  // step and nothing downloaded is started.
  void Abandon() {
    {
      std::lock_guard lock(mutex_);
      target_ = nullptr;
    }
    context.Cancel();
  }

 private:
  std::mutex mutex_;
  HWND target_ = nullptr;
};

namespace {

u16 DecodeAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::wstring out(bytes.size(), L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                      static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return AsU16(out);
}

// The configuration's bytes, read and deleted; nullopt when the file cannot be
// read or is larger than a configuration can be.
std::optional<std::string> TakeConfigBytes(const std::wstring& path) {
  fw::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  std::optional<std::string> bytes;
  if (file) {
    std::string buffer(kUpdateConfigMaxBytes + 1, '\0');
    DWORD got = 0;
    if (::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
        got <= kUpdateConfigMaxBytes) {
      buffer.resize(got);
      bytes = std::move(buffer);
    }
  }
  file.reset();
  ::DeleteFileW(path.c_str());
  return bytes;
}

void RunJob(ClientDownloadJob& job) {
  DownloadRequest config;
  config.url = job.configUrl;
  config.path = job.configPath;
  config.chunkBytes = kClientChunkBytes;
  config.scheme = SchemeStep::kSkip;
  config.requireTrusted = false;  // the update server is configuration
  config.context = &job.context;
  if (!HttpDownloadToFile(config)) {
    job.Post(kClientConfigFailedMessage, 0);
    return;
  }
  const std::optional<std::string> bytes = TakeConfigBytes(job.configPath);
  const u16 address = bytes ? ParseUpdateConfig(*bytes, DecodeAnsi).updateAddress : u16();

  bool started = false;
  if (ShouldDownloadClient(address, job.trustedDomains)) {
    DownloadRequest client;
    client.url = AsWide(address);
    client.path = job.clientPath;
    client.chunkBytes = kClientChunkBytes;
    client.scheme = SchemeStep::kSkip;
    client.trustedDomains = job.trustedDomains;
    client.context = &job.context;
    client.progress = [&job](int percent) { job.Post(kClientProgressMessage, static_cast<WPARAM>(percent)); };
    // Only a complete file, and never once the player cancelled.
    if (HttpDownloadToFile(client) && !job.context.Cancelled()) {
      LaunchProcess(job.clientPath.c_str());
      started = true;
    }
  }
  job.Post(kClientDoneMessage, started ? 1 : 0);
  // Fails while the started client still runs from it; a cancelled download
  // leaves its partial file alone, as the file may be a newer dialog's by now.
  if (!job.context.Cancelled()) ::DeleteFileW(job.clientPath.c_str());
}

DWORD WINAPI WorkerThread(void* parameter) {
  std::unique_ptr<std::shared_ptr<ClientDownloadJob>> job(static_cast<std::shared_ptr<ClientDownloadJob>*>(parameter));
  try {
    RunJob(**job);
  } catch (...) {
    (*job)->Post(kClientDoneMessage, 0);  // nothing may leave the thread
  }
  return 0;
}

std::wstring TempFolder(const std::wstring& given) {
  if (!given.empty()) return given;
  wchar_t folder[kClientPathUnits] = {};
  const DWORD n = ::GetTempPathW(kClientPathUnits, folder);
  return n > 0 && n < kClientPathUnits ? std::wstring(folder, n) : std::wstring();
}

}  // namespace

ClientDownloadSetup MakeClientDownloadSetup(const PlatformConfig& platform) {
  ClientDownloadSetup setup;
  setup.updateConfigUrl = AsWide(platform.UpdateConfigUrl());
  setup.trustedDomains = platform.trustedDomains;
  setup.configFolder = ExeFolder();
  return setup;
}

INT_PTR RunClientDownloadDialog(const std::wstring& clientName, HWND parent, const ClientDownloadSetup& setup) {
  ClientDownloadDialog dialog(clientName, parent, setup);
  return dialog.DoModal();
}

ClientDownloadDialog::ClientDownloadDialog(std::wstring clientName, HWND parent, ClientDownloadSetup setup)
    : SkinnedDialog(IDD_CLIENT_DOWNLOAD, parent), clientName_(std::move(clientName)), setup_(std::move(setup)) {}

ClientDownloadDialog::~ClientDownloadDialog() {
  StopWorker();
  // Before the controls' objects go, so that none outlives its window's subclass.
  if (hwnd()) ::DestroyWindow(hwnd());
}

void ClientDownloadDialog::DoDataExchange() {
  SubclassControl(IDC_DOWNLOAD_PROGRESS, progressBar_);
  SubclassControl(IDOK, okButton_);
  SubclassControl(IDCANCEL, cancelButton_);
  SubclassControl(IDC_DOWNLOAD_PERCENT, percentLabel_);
}

void ClientDownloadDialog::SkinWindow() {
  ApplySkin(skin::TitledFrameStyle(), {.background = skin::LoadSkinBitmap(fw::Instance(), IDP_FRAME_LIGHT),
                                       .close = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE)});
}

BOOL ClientDownloadDialog::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  SkinWindow();
  SetTitleText(WidePtr(kClientDownloadingTitle));
  const std::wstring tempFolder = TempFolder(setup_.tempFolder);
  if (!flow_.Start(AsU16(clientName_), AsU16(tempFolder))) {
    ShowView();  // idle: as the template has it; refused name: "下载失败"
    return TRUE;
  }
  tempPath_ = AsWide(*ClientTempPath(AsU16(tempFolder), AsU16(clientName_)));
  StartWorker();
  ::EnableWindow(okButton_.hwnd(), FALSE);
  buttonStrip_ = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  okButton_.SetImageStrip(buttonStrip_.get(), true);
  cancelButton_.SetImageStrip(buttonStrip_.get(), true);
  okButton_.text_ = L"确定";
  cancelButton_.text_ = L"取消";
  percentLabel_.text_.clear();
  percentLabel_.textColor_ = kClientPercentColour;
  percentLabel_.fontHeight_ = kClientPercentFontHeight;
  progressBar_.SetImages(skin::LoadSkinBitmap(fw::Instance(), IDP_PROGRESS_TRACK),
                         skin::LoadSkinBitmap(fw::Instance(), IDP_PROGRESS_FILL));
  return TRUE;
}

void ClientDownloadDialog::StartWorker() {
  job_ = std::make_shared<ClientDownloadJob>();
  job_->configUrl = AsWide(ClientConfigUrl(AsU16(setup_.updateConfigUrl), AsU16(clientName_)));
  job_->configPath = setup_.configFolder + L"\\" + AsWide(ClientConfigFileName(AsU16(clientName_)));
  job_->clientPath = tempPath_;
  job_->trustedDomains = setup_.trustedDomains;
  job_->Attach(hwnd());
  auto handover = std::make_unique<std::shared_ptr<ClientDownloadJob>>(job_);
  worker_.reset(::CreateThread(nullptr, 0, WorkerThread, handover.get(), 0, nullptr));
  if (worker_) {
    handover.release();  // the thread owns it now
  } else {
    flow_.OnClientDone(false);
    ShowView();
  }
}

// Lets the worker go without waiting for it: a read blocked in WinINet may take
// long to return, and the player's Cancel is answered now.
void ClientDownloadDialog::StopWorker() {
  if (job_) job_->Abandon();
  job_.reset();
  worker_.reset();
}

void ClientDownloadDialog::ShowView() {
  const ClientDialogView view = flow_.View();
  SetTitleText(WidePtr(view.title));
  ::EnableWindow(okButton_.hwnd(), view.okEnabled);
  ::EnableWindow(cancelButton_.hwnd(), view.cancelEnabled);
  ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void ClientDownloadDialog::OnProgress(int percent) {
  const std::optional<ClientProgressShown> shown = flow_.OnProgress(percent);
  if (!shown) return;
  ::SendMessageW(progressBar_.hwnd(), PBM_SETPOS, static_cast<WPARAM>(shown->position), 0);
  percentLabel_.text_ = AsWide(shown->label);
  ::InvalidateRect(percentLabel_.hwnd(), nullptr, FALSE);
  ::UpdateWindow(percentLabel_.hwnd());
}

void ClientDownloadDialog::Run(const ClientDialogCommand& command) {
  if (command.cancelDownload) StopWorker();
  if (command.end == ClientDialogEnd::kOk) EndDialog(IDOK);
  if (command.end == ClientDialogEnd::kCancel) EndDialog(IDCANCEL);
}

void ClientDownloadDialog::OnOK() { Run(flow_.OnOk()); }

// Esc and other cancel requests that are not the button itself do nothing.
void ClientDownloadDialog::OnCancel() {}

bool ClientDownloadDialog::PreTranslateMessage(MSG& msg) {
  if (msg.message == WM_KEYDOWN && ClientDownloadFlow::SwallowsKeyDown(static_cast<unsigned>(msg.wParam))) {
    return true;
  }
  return SkinnedDialog::PreTranslateMessage(msg);
}

bool ClientDownloadDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED && lp != 0) {
        Run(flow_.OnCancel());
        result = 0;
        return true;
      }
      break;
    case WM_CLOSE:
      Run(flow_.OnClose());
      result = 0;
      return true;
    case WM_SYSCOMMAND:
      // The skinned close button and Alt+F4 arrive as SC_CLOSE: both are WM_CLOSE.
      if ((wp & 0xFFF0) == SC_CLOSE) {
        Run(flow_.OnClose());
        result = 0;
        return true;
      }
      break;
    case kClientProgressMessage:
      OnProgress(static_cast<int>(wp));
      result = 0;
      return true;
    case kClientConfigFailedMessage:
      flow_.OnConfigFailed();
      ShowView();
      result = 0;
      return true;
    case kClientDoneMessage:
      flow_.OnClientDone(wp != 0);
      ShowView();
      result = 0;
      return true;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::net
