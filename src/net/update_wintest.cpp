// The update check's Windows side: file digest, registry state, and the
// configuration fetched from the local platform server.
#include "net/update_win.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>

#include "net/http_win.h"
#include "windriver.h"

namespace verev::net {
namespace {

// Naming the folder after the process id keeps concurrent test runs apart; CreateDirectoryW
// failing on an existing folder is harmless.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"verev_update_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

TEST(NetDigest, FileDigestAndUnopenableFile) {
  const std::wstring folder = TempFolder();
  // A name that cannot be written in the ANSI code page checks that FileMd5Hex opens files by wide
  // path.
  const std::wstring abc = folder + L"摘要 abc.bin";  // a name outside the ANSI code page
  const std::wstring empty = folder + L"empty.bin";
  ASSERT_TRUE(driver::WriteFileBytes(abc, "abc"));
  ASSERT_TRUE(driver::WriteFileBytes(empty, ""));
  std::wstring hex;
  EXPECT_TRUE(FileMd5Hex(abc, hex));
  // The well-known MD5 digests of "abc" and of empty input confirm 32 lower-case digits.
  EXPECT_EQ(hex, L"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(FileMd5Hex(empty, hex));
  EXPECT_EQ(hex, L"d41d8cd98f00b204e9800998ecf8427e");
  // A sentinel value shows that a failed open leaves `hex` unchanged.
  hex = L"kept";
  EXPECT_FALSE(FileMd5Hex(folder + L"missing.bin", hex));
  EXPECT_EQ(hex, L"kept");
  ::DeleteFileW(abc.c_str());
  ::DeleteFileW(empty.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

// The update state in a scratch key of the current user, never the machine's.
class NetUpdateState : public ::testing::Test {
 protected:
  void SetUp() override {
    key_.root = HKEY_CURRENT_USER;
    // A per-process subkey under the current user keeps the machine-wide state untouched; deleting
    // it first clears leftovers from an aborted run.
    key_.subkey = L"Software\\verev-test\\net-" + std::to_wstring(::GetCurrentProcessId());
    ::SHDeleteKeyW(HKEY_CURRENT_USER, key_.subkey.c_str());
  }
  void TearDown() override { ::SHDeleteKeyW(HKEY_CURRENT_USER, key_.subkey.c_str()); }

  // Reads any value type up to 64 bytes. It returns nullopt when the value is missing or too large
  // for the buffer.
  std::optional<std::string> Raw(const wchar_t* name, DWORD* type = nullptr) const {
    BYTE data[64] = {};
    DWORD size = sizeof data;
    DWORD t = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key_.subkey.c_str(), name, RRF_RT_ANY, &t, data, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    if (type) *type = t;
    return std::string(reinterpret_cast<char*>(data), size);
  }
  // RegSetKeyValueW creates the subkey if needed, so tests can plant values before any call has
  // created the key.
  void SetRaw(const wchar_t* name, const std::string& bytes) const {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key_.subkey.c_str(), name, REG_BINARY, bytes.data(),
                                static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  static SYSTEMTIME Now() {
    SYSTEMTIME t{};
    ::GetSystemTime(&t);
    return t;
  }

  UpdateStateKey key_;
};

TEST_F(NetUpdateState, UpdateTimeIsTodaysUtcSystemTimeAndStopsTodaysCheck) {
  // The gate's open creates the empty key; the missing values read as zeros, which count as due.
  EXPECT_TRUE(IsUpdateCheckDue(key_));  // nothing stored yet (the key is created)
  ASSERT_TRUE(WriteUpdateTime(key_));
  DWORD type = 0;
  const std::optional<std::string> raw = Raw(L"UpdTime", &type);
  ASSERT_TRUE(raw);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(raw->size(), 16u);
  SYSTEMTIME stored{};
  // The 16 stored bytes share SYSTEMTIME's layout, so a plain copy recovers the fields.
  std::memcpy(&stored, raw->data(), 16);
  const SYSTEMTIME now = Now();
  EXPECT_EQ(stored.wYear, now.wYear);
  EXPECT_EQ(stored.wMonth, now.wMonth);
  EXPECT_EQ(stored.wDay, now.wDay);
  EXPECT_FALSE(IsUpdateCheckDue(key_));

  // The same date a year earlier is another day.
  stored.wYear = static_cast<WORD>(stored.wYear - 1);
  SetRaw(L"UpdTime", std::string(reinterpret_cast<char*>(&stored), 16));
  EXPECT_TRUE(IsUpdateCheckDue(key_));
}

TEST_F(NetUpdateState, DisabledWeekdaysBlockOnlyTheirDays) {
  const BYTE today = static_cast<BYTE>(Now().wDayOfWeek);
  const BYTE other = static_cast<BYTE>((today + 1) % 7);
  const BYTE third = static_cast<BYTE>((today + 2) % 7);
  // Today sits in the middle byte here and blocks the check.
  SetRaw(L"DisableDays", std::string{char(other), char(today), char(third), 0});
  EXPECT_FALSE(IsUpdateCheckDue(key_));
  // Today appears in none of the bytes, so the check is due.
  SetRaw(L"DisableDays", std::string{char(other), char(third), char(other), 0});
  EXPECT_TRUE(IsUpdateCheckDue(key_));
  // All zeros never block, even if today is Sunday.
  SetRaw(L"DisableDays", std::string(4, '\0'));
  EXPECT_TRUE(IsUpdateCheckDue(key_));
}

TEST_F(NetUpdateState, WrittenDisableDaysAreThreeWeekdaysAndAZero) {
  ASSERT_TRUE(WriteDisableDays(key_));
  DWORD type = 0;
  const std::optional<std::string> raw = Raw(L"DisableDays", &type);
  ASSERT_TRUE(raw);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(raw->size(), 4u);
  // Read in the stored order e, c, d; c must differ from both of the others.
  const uint8_t e = uint8_t((*raw)[0]), c = uint8_t((*raw)[1]), d = uint8_t((*raw)[2]);
  EXPECT_LT(e, 7);
  EXPECT_LT(c, 7);
  EXPECT_LT(d, 7);
  EXPECT_NE(c, d);
  EXPECT_NE(c, e);
  EXPECT_EQ((*raw)[3], 0);
}

TEST_F(NetUpdateState, AKeyThatCannotBeOpenedAnswersFalseEverywhere) {
  UpdateStateKey bad;
  // An invalid root handle makes RegCreateKeyExW fail, so all three calls take their failure path.
  bad.root = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x7FFF1234));  // no such key handle
  EXPECT_FALSE(IsUpdateCheckDue(bad));
  EXPECT_FALSE(WriteUpdateTime(bad));
  EXPECT_FALSE(WriteDisableDays(bad));
}

class NetUpdateCheck : public NetUpdateState {
 protected:
  void SetUp() override {
    NetUpdateState::SetUp();
    // These tests need the control server named by the environment; without it they are skipped
    // rather than failed.
    std::optional<driver::ControlClient> control = driver::ControlClient::FromEnvironment();
    if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set (run through tools/wine/run_e2e.sh)";
    control_.emplace(*control);
    // The server is reset before the download and again after it, so request counts in each test
    // start from zero.
    ASSERT_TRUE(control_->Reset());
    folder_ = TempFolder();
    setup_.configUrl = control_->BaseUrl() + L"/update/ConfigEfVintro.htm";
    // The executable is downloaded from the server, so its digest matches the key the server's
    // configuration announces.
    setup_.exePath = folder_ + L"EfVintro.exe";
    setup_.stateKey = key_;
    // The executable the server's configuration describes.
    DownloadRequest r;
    r.url = control_->BaseUrl() + L"/download/EfVintro.exe";
    r.path = setup_.exePath;
    ASSERT_TRUE(HttpDownloadToFile(r));
    ASSERT_TRUE(control_->Reset());
  }
  void TearDown() override {
    if (!folder_.empty()) {
      ::DeleteFileW(setup_.exePath.c_str());
      ::RemoveDirectoryW(folder_.c_str());
    }
    if (control_) control_->Reset();
    NetUpdateState::TearDown();
  }
  // Returns -1 when the server cannot report a count, which no expectation accepts.
  int ConfigRequests() const { return control_->CountRequests("/update/ConfigEfVintro.htm").value_or(-1); }
  void ConfigText(const std::wstring& text) {
    ASSERT_TRUE(control_->SetRule(L"/update/ConfigEfVintro.htm", L"body", {{L"text", text}}));
  }

  std::optional<driver::ControlClient> control_;
  std::wstring folder_;
  UpdateCheckSetup setup_;
};

TEST_F(NetUpdateCheck, SameExecutableMeansNoUpdateAndTheTargetIsRefreshed) {
  setup_.forced = true;
  // The "old" values show that a successful fetch replaces both fields of the target.
  UpdateTarget target{L"old", L"old"};
  EXPECT_EQ(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(ConfigRequests(), 1);
  EXPECT_EQ(target.address, control_->BaseUrl() + L"/download/EfVintro.exe");
  std::wstring digest;
  ASSERT_TRUE(FileMd5Hex(setup_.exePath, digest));
  // The configured key equals the local key of the downloaded file, hence no update.
  EXPECT_EQ(target.versionKey, digest.substr(0, 28) + L"3001");

  // Any other executable is an update.
  ASSERT_TRUE(driver::WriteFileBytes(setup_.exePath, "another build"));
  EXPECT_NE(CheckForUpdateWith(setup_, target), 0);
}

TEST_F(NetUpdateCheck, OnlyTheBytesThatArrivedDecide) {
  setup_.forced = true;
  ASSERT_TRUE(driver::WriteFileBytes(setup_.exePath, "an older build"));
  // A configuration planted where the Part's steps would read it back names
  // this very executable: it must play no part.
  std::wstring digest;
  ASSERT_TRUE(FileMd5Hex(setup_.exePath, digest));
  // A configuration file placed beside the executable names its current digest. If it were read,
  // the check would find no update and would pick up the other address.
  const std::wstring planted = folder_ + L"ConfigEfVintro.htm";
  ASSERT_TRUE(driver::WriteFileBytes(planted, "[VerKey]\r\nEfVintro=" + ToUtf8(AsU16(digest)) + "\r\nUpdAddr=http://evil.host/x.exe\r\n"));
  UpdateTarget target;
  EXPECT_NE(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(target.address, control_->BaseUrl() + L"/download/EfVintro.exe");
  ::DeleteFileW(planted.c_str());

  // An answer far longer than any configuration is not read at all.
  ASSERT_TRUE(control_->SetRule(L"/update/ConfigEfVintro.htm", L"body", {{L"size", L"70000"}}));
  target = UpdateTarget{L"kept", L"kept"};
  EXPECT_EQ(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(target.address, L"kept");
}

TEST_F(NetUpdateCheck, ConfiguredKeyCases) {
  std::wstring digest;
  ASSERT_TRUE(FileMd5Hex(setup_.exePath, digest));
  const std::wstring local = digest.substr(0, 28) + L"3001";
  std::wstring upper = local;
  for (wchar_t& ch : upper) ch = static_cast<wchar_t>(::towupper(ch));
  const struct {
    std::wstring text;
    int update;
    std::wstring address;
  } cases[] = {
      {L"[VerKey]\r\nEfVintro=" + upper + L"\r\nUpdAddr=http://127.0.0.1/x.exe\r\n", 0, L"http://127.0.0.1/x.exe"},
      {L"[VerKey]\r\nEfVintro=" + digest + L"\r\nUpdAddr=http://127.0.0.1/y.exe\r\n", 1, L"http://127.0.0.1/y.exe"},
      {L"[VerKey]\r\nEfVintro=\r\nUpdAddr=http://127.0.0.1/z.exe\r\n", 0, L"http://127.0.0.1/z.exe"},
      {L"[Other]\r\nEfVintro=ffff\r\n", 0, L""},
  };
  setup_.forced = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(AsU16(c.text)));
    ConfigText(c.text);
    UpdateTarget target{L"old", L"old"};
    EXPECT_EQ(CheckForUpdateWith(setup_, target) != 0, c.update != 0);
    EXPECT_EQ(target.address, c.address);
  }
}

TEST_F(NetUpdateCheck, FailuresMeanNoUpdateEvenWhenForced) {
  setup_.forced = true;
  UpdateTarget target{L"old", L"old"};
  // A 404 counts as a failed fetch, so the target keeps "old" even though the check was forced.
  ASSERT_TRUE(control_->SetRule(L"/update/ConfigEfVintro.htm", L"404"));
  EXPECT_EQ(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(target.address, L"old") << "a failed fetch keeps the previous address";

  // Restores the default answer, so the fetch succeeds and only the missing executable can block
  // the update.
  ASSERT_TRUE(control_->SetRule(L"/update/ConfigEfVintro.htm", L"none"));
  UpdateCheckSetup unreadable = setup_;
  unreadable.exePath = folder_ + L"no such.exe";
  EXPECT_EQ(CheckForUpdateWith(unreadable, target), 0) << "no local key, no update";
  EXPECT_EQ(target.address, control_->BaseUrl() + L"/download/EfVintro.exe");
}

TEST_F(NetUpdateCheck, AutomaticCheckHonoursRolesAndTheDailyGate) {
  ASSERT_TRUE(driver::WriteFileBytes(setup_.exePath, "an older build"));  // the server would offer an update
  UpdateTarget target;
  // Each of these roles returns 0 before fetching; the request count below confirms that none
  // reached the server.
  for (StartRole role : {StartRole::kFirstRun, StartRole::kChannel, StartRole::kUninstall, StartRole::kGameTab}) {
    setup_.role = role;
    EXPECT_EQ(CheckForUpdateWith(setup_, target), 0) << int(role);
  }
  EXPECT_EQ(ConfigRequests(), 0);

  // kShortcut does not skip, and the fresh state key is due, so the check fetches the
  // configuration and reports an update.
  setup_.role = StartRole::kShortcut;
  EXPECT_NE(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(ConfigRequests(), 1);

  // Updated today: no network access at all.
  ASSERT_TRUE(WriteUpdateTime(key_));
  EXPECT_EQ(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(ConfigRequests(), 1);

  // A forced check ignores the gate.
  setup_.forced = true;
  EXPECT_NE(CheckForUpdateWith(setup_, target), 0);
  EXPECT_EQ(ConfigRequests(), 2);
}

}  // namespace
}  // namespace verev::net
