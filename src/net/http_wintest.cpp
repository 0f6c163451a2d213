// The HTTP helpers against the local platform server and its fault modes.
#include "net/http_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "windriver.h"

namespace verev::net {
namespace {

using driver::ControlClient;

// The body that the server's "body" mode is compared against in these tests: byte i is i mod 256.
// With n = 300000 the comparison checks the value at every position, not only the length.
std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(char(i % 256));
  return s;
}

// Each test runs against the control server named by the environment, with the server reset before
// and after the test. Every file handed out by File is deleted in TearDown before the per-process
// temporary folder.
class NetHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<ControlClient> control = ControlClient::FromEnvironment();
    // Without a control client the test is skipped rather than failed.
    if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set (run through tools/wine/run_e2e.sh)";
    control_.emplace(*control);
    // Reset is asserted so that a test never runs on server state it did not set up itself.
    ASSERT_TRUE(control_->Reset());
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id gives each test process its own folder. CreateDirectoryW failing because the
    // folder already exists is ignored.
    folder_ = std::wstring(temp) + L"verev_net_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    // The files are deleted first, because RemoveDirectoryW fails on a folder that is not empty.
    for (const std::wstring& f : files_) ::DeleteFileW(f.c_str());
    if (!folder_.empty()) ::RemoveDirectoryW(folder_.c_str());
    if (control_) control_->Reset();
  }

  std::wstring Url(std::wstring_view pathAndQuery) const { return control_->BaseUrl() + std::wstring(pathAndQuery); }
  // Records the full path so TearDown deletes it. A name asked for twice is recorded twice, and
  // the second DeleteFileW then simply fails.
  std::wstring File(const wchar_t* name) {
    files_.push_back(folder_ + name);
    return files_.back();
  }
  // Tells the server how to answer `path`. A refused rule ends the test at once, with the path in
  // the message.
  void Rule(const wchar_t* path, const wchar_t* mode,
            const std::vector<std::pair<std::wstring, std::wstring>>& params = {}) {
    ASSERT_TRUE(control_->SetRule(path, mode, params)) << "rule for " << ToUtf8(AsU16(path));
  }
  // Gives -1 when the count cannot be read, which no expected count matches.
  int Count(const char* path) const { return control_->CountRequests(path).value_or(-1); }
  // Gives an empty log when it cannot be read, so every find returns npos and each EXPECT_NE on
  // the log fails.
  std::string Log() const { return control_->Log().value_or(""); }

  std::optional<ControlClient> control_;
  std::wstring folder_;
  std::vector<std::wstring> files_;
};

// 300000 bytes in 512-byte reads take 586 reads, each well under one percent. So the progress
// callback must get at most one call per percent value, strictly rising and ending at 100.
TEST_F(NetHttp, DownloadWritesTheExactBytesWithProgressAndTheFixedRequest) {
  // 586 chunks of 512 bytes: progress is handed on once per percent, not per chunk.
  Rule(L"/dl/body.bin", L"body", {{L"size", L"300000"}});
  std::vector<int> p;
  DownloadContext context;
  DownloadRequest r;
  r.url = Url(L"/dl/body.bin");
  r.path = File(L"body.bin");
  r.context = &context;
  r.progress = [&p](int percent) { p.push_back(percent); };

  EXPECT_TRUE(HttpDownloadToFile(r));
  EXPECT_TRUE(context.Succeeded());
  EXPECT_EQ(driver::ReadFileBytes(r.path), Pattern(300000));

  // At most 101 distinct values fit from 0 to 100. Requiring at least 90 shows that progress comes
  // close to once per percent rather than in a few jumps.
  ASSERT_GE(p.size(), 90u);
  EXPECT_LE(p.size(), 101u);
  for (size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i - 1], p[i]) << "progress repeated or went back at " << i;
  EXPECT_EQ(p.back(), 100);

  // The server log is searched as text for the request line and the headers that every download
  // sends.
  const std::string log = Log();
  EXPECT_NE(log.find("\"method\": \"GET\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"version\": \"HTTP/1.1\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"user_agent\": \"KWM\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"Accept-Language\": \"zh-cn\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"Content-Type\": \"application/x-www-form-urlencoded\""), std::string::npos) << log;
}

TEST_F(NetHttp, AnswersThatMustFailAndThoseThatCount) {
  const struct {
    const wchar_t* mode;
    std::vector<std::pair<std::wstring, std::wstring>> params;
    bool ok;
    std::optional<std::string> fileAfter;  // nullopt: do not look at it
  } cases[] = {
      {L"404", {}, false, std::nullopt},
      {L"chunked", {{L"size", L"2000"}}, false, std::nullopt},
      // An error answer with a body and its length is a download like any other.
      {L"500", {{L"text", L"server trouble"}}, true, std::string("server trouble")},
      {L"body", {{L"size", L"0"}}, true, std::string()},
      // Cut short: failure, and what arrived stays on disk for the caller.
      {L"short", {{L"size", L"3000"}, {L"cut", L"1000"}}, false, Pattern(1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(AsU16(c.mode)));
    Rule(L"/dl/fault.bin", c.mode, c.params);
    DownloadContext context;
    DownloadRequest r;
    r.url = Url(L"/dl/fault.bin");
    r.path = File(L"fault.bin");
    r.context = &context;
    // In every case the return value and the context's success flag must agree.
    EXPECT_EQ(HttpDownloadToFile(r), c.ok);
    EXPECT_EQ(context.Succeeded(), c.ok);
    // For "short", the 1000 bytes that did arrive must be on disk, showing that a cut download
    // leaves its part behind.
    if (c.fileAfter) {
      EXPECT_EQ(driver::ReadFileBytes(r.path), *c.fileAfter);
    }
    ::DeleteFileW(r.path.c_str());
  }
}

// The same context serves both downloads. Its success flag from the first must be cleared when the
// second begins, so after the 404 it reads false.
TEST_F(NetHttp, ASuccessFlagFromAnEarlierDownloadDoesNotSurviveAFailedOne) {
  Rule(L"/dl/one.bin", L"body", {{L"size", L"100"}});
  Rule(L"/dl/two.bin", L"404");
  DownloadContext context;
  DownloadRequest r;
  r.path = File(L"reuse.bin");
  r.context = &context;
  r.url = Url(L"/dl/one.bin");
  ASSERT_TRUE(HttpDownloadToFile(r));
  ASSERT_TRUE(context.Succeeded());
  r.url = Url(L"/dl/two.bin");
  EXPECT_FALSE(HttpDownloadToFile(r));
  EXPECT_FALSE(context.Succeeded());
}

TEST_F(NetHttp, AddressWithPortAndNoPathRequestsTheRoot) {
  DownloadRequest r;
  // Url("") is the bare scheme, host and port; the log must show the request target "/".
  r.url = Url(L"");
  r.path = File(L"root.htm");
  EXPECT_TRUE(HttpDownloadToFile(r));
  EXPECT_NE(Log().find("\"target\": \"/\""), std::string::npos) << Log();
}

TEST_F(NetHttp, UpdateConfigurationAddressWithoutSchemeIsUsedWhole) {
  DownloadRequest r;
  r.url = std::wstring(L"127.0.0.1:") + std::to_wstring(control_->Port()) + L"/update/ConfigEfVintro.htm";
  r.scheme = SchemeStep::kNone;
  r.requireTrusted = false;
  r.path = File(L"ConfigEfVintro.htm");
  EXPECT_TRUE(HttpDownloadToFile(r));
  const std::optional<std::string> text = driver::ReadFileBytes(r.path);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("[VerKey]"), std::string::npos);
}

TEST_F(NetHttp, UntrustedAddressIsRefusedWithoutAnyRequest) {
  // 127.1 reaches the local server but contains none of the trusted strings.
  const std::wstring untrusted = L"http://127.1:" + std::to_wstring(control_->Port()) + L"/dl/u.bin";
  Rule(L"/dl/u.bin", L"body", {{L"size", L"10"}});
  DownloadContext context;
  DownloadRequest r;
  r.url = untrusted;
  r.path = File(L"untrusted.bin");
  r.context = &context;
  // The download and the text fetch must both refuse. The request count of 0 proves nothing was
  // sent, and the missing file proves the destination was never opened for writing.
  EXPECT_FALSE(HttpDownloadToFile(r));
  EXPECT_FALSE(context.Succeeded());
  std::wstring text = L"unchanged";
  EXPECT_FALSE(HttpFetchText(untrusted, text));
  EXPECT_EQ(text, L"unchanged");
  EXPECT_EQ(Count("/dl/u.bin"), 0);
  EXPECT_EQ(::GetFileAttributesW(r.path.c_str()), INVALID_FILE_ATTRIBUTES);

  // The same address does reach the server when no trust is asked for, so the
  // refusal above is the trusted test's doing.
  r.requireTrusted = false;
  // The count rising to 1 shows the same address reaches the server once no trust is required.
  EXPECT_TRUE(HttpDownloadToFile(r));
  EXPECT_EQ(Count("/dl/u.bin"), 1);
}

TEST_F(NetHttp, SlowDownloadCanBeCancelled) {
  // The server spreads 65536 bytes in 512-byte pieces over 20 s, so the download is still running
  // when it is cancelled.
  Rule(L"/dl/slow.bin", L"slow", {{L"size", L"65536"}, {L"chunk", L"512"}, {L"total_ms", L"20000"}});
  DownloadContext context;
  DownloadRequest r;
  r.url = Url(L"/dl/slow.bin");
  r.path = File(L"slow.bin");
  r.context = &context;
  std::optional<bool> result;
  std::thread worker([&] { result = HttpDownloadToFile(r); });
  // Let some of the body arrive first.
  for (int i = 0; i < 100; ++i) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(r.path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow >= 1024) break;
    ::Sleep(50);
  }
  // The join must end within 3 s of the cancel, far below the roughly 20 s the whole body would
  // take.
  const auto cancelAt = std::chrono::steady_clock::now();
  context.Cancel();
  context.Cancel();  // a second cancel is harmless
  worker.join();
  const auto took = std::chrono::steady_clock::now() - cancelAt;
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_FALSE(context.Succeeded());
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 3000);
  const std::optional<std::string> partial = driver::ReadFileBytes(r.path);
  ASSERT_TRUE(partial);
  // A partial file stays on disk and is shorter than the full body.
  EXPECT_LT(partial->size(), 65536u);

  // A cancelled context starts nothing more.
  const int before = Count("/dl/slow.bin");
  // A later call with the cancelled context must send nothing, so the server's count stays as it
  // was before.
  EXPECT_FALSE(HttpDownloadToFile(r));
  EXPECT_EQ(Count("/dl/slow.bin"), before);
}

TEST_F(NetHttp, AStalledServerEndsTheRequestAfterItsTimeout) {
  // The server waits 8000 ms before answering, against a 1000 ms timeout. The limit of 6000 ms
  // leaves room for more than one 1 s timeout, yet stays below the server's wait.
  Rule(L"/dl/stalled.bin", L"body", {{L"size", L"100"}, {L"wait_ms", L"8000"}});
  DownloadRequest r;
  r.url = Url(L"/dl/stalled.bin");
  r.path = File(L"stalled.bin");
  r.timeoutMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(HttpDownloadToFile(r));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(took.count(), 6000) << "the receive time-out did not end the wait for the answer";
}

TEST_F(NetHttp, FetchTextLimitsAndFaults) {
  std::wstring text;
  // A plain body must come back as the same text.
  Rule(L"/t/ok.txt", L"body", {{L"text", L"a|b|c"}});
  EXPECT_TRUE(HttpFetchText(Url(L"/t/ok.txt"), text));
  EXPECT_EQ(text, L"a|b|c");

  const struct {
    const wchar_t* mode;
    std::vector<std::pair<std::wstring, std::wstring>> params;
    bool ok;
    size_t units;
  } cases[] = {
      {L"body", {{L"text", std::wstring(1023, L'x')}}, true, 1023},
      {L"body", {{L"text", std::wstring(1024, L'x')}}, false, 0},
      {L"body", {{L"text", L""}}, true, 0},
      {L"404", {}, false, 0},
      {L"chunked", {{L"text", L"short enough"}}, false, 0},
      {L"short", {{L"text", L"0123456789"}, {L"cut", L"4"}}, false, 0},
      {L"500", {{L"text", L"oops"}}, true, 4},
  };
  for (const auto& c : cases) {
    // Three cases share the mode "body", so the trace also gives the length of the first
    // parameter's value.
    SCOPED_TRACE(ToUtf8(AsU16(c.mode)) + " " + std::to_string(c.params.empty() ? 0 : c.params[0].second.size()));
    Rule(L"/t/case.txt", c.mode, c.params);
    std::wstring out = L"before";
    EXPECT_EQ(HttpFetchText(Url(L"/t/case.txt"), out), c.ok);
    // On success only the length is checked; on failure the text must be exactly what it was
    // before the call.
    if (c.ok) {
      EXPECT_EQ(out.size(), c.units);
    } else {
      EXPECT_EQ(out, L"before");
    }
  }
}

// Two manual-reset events that start unsignalled, as StartPing takes them. Signalled with the
// default 0 ms only tests the state without waiting.
class PingEvents {
 public:
  PingEvents()
      : taken_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  HANDLE taken() const { return taken_.get(); }
  HANDLE done() const { return done_.get(); }
  bool Signalled(HANDLE h, DWORD ms = 0) const { return ::WaitForSingleObject(h, ms) == WAIT_OBJECT_0; }

 private:
  fw::UniqueHandle taken_, done_;
};

TEST_F(NetHttp, PingReachesTheServerWithItsQueryAndHandsOver) {
  PingEvents e;
  const std::wstring query = L"/active.htm?tag=efvintro&ver=3.0.0.1&count=7";
  StartPing(Url(query), e.taken(), e.done());
  EXPECT_FALSE(e.Signalled(e.taken())) << "the hand-over event is reset before StartPing returns";
  // Allows up to 10 s for the request to end, then up to 5 s for the server to count exactly one.
  // The log must hold the full query unchanged.
  EXPECT_TRUE(e.Signalled(e.done(), 10000));
  EXPECT_EQ(control_->WaitForRequests("/active.htm", 1, 5000), 1);
  EXPECT_NE(Log().find("\"target\": \"/active.htm?tag=efvintro&ver=3.0.0.1&count=7\""), std::string::npos) << Log();

  // The scheme may be written in capitals.
  PingEvents upper;
  std::wstring capital = Url(L"/install.htm?tag=efvintro&ver=3.0.0.1&count=1");
  // Replacing the first four characters turns "http" into "HTTP", leaving the rest of the address
  // as it was.
  capital.replace(0, 4, L"HTTP");
  StartPing(capital, upper.taken(), upper.done());
  EXPECT_TRUE(upper.Signalled(upper.done(), 10000));
  EXPECT_EQ(control_->WaitForRequests("/install.htm", 1, 5000), 1);
}

TEST_F(NetHttp, PingThatCannotBeSentStillSignalsDone) {
  std::wstring https = Url(L"/uninstall.htm?count=1");
  // Replacing "http" with "https" turns it into an address that SendGetRequest refuses.
  https.replace(0, 4, L"https");
  // At 600 'p's alone, the address is past the 511-unit limit, so it is never sent.
  const std::wstring tooLong = Url(L"/uninstall.htm?pad=") + std::wstring(600, L'p');
  // A port with nothing listening (the server's own port + 1 is not ours to assume: use 9).
  const std::wstring unreachable = L"http://127.0.0.1:9/uninstall.htm?count=1";
  for (const std::wstring& url : {https, tooLong, unreachable}) {
    SCOPED_TRACE(ToUtf8(AsU16(url.substr(0, 60))));
    PingEvents e;
    StartPing(url, e.taken(), e.done());
    // The 30 s wait matches kRequestTimeoutMs, which an attempt on the unreachable port may take
    // in full. Done must be signalled each time, and taken must end up unsignalled.
    EXPECT_TRUE(e.Signalled(e.done(), 30000));
    EXPECT_FALSE(e.Signalled(e.taken()));
  }
  EXPECT_FALSE(SendGetRequest(https));
  // None of the three addresses, nor the direct https call, may reach the server.
  EXPECT_EQ(Count("/uninstall.htm"), 0);
}

TEST_F(NetHttp, PingSenderHandsOverThroughItsOwnEvents) {
  // PingSender creates and owns its two events, so only the address is passed.
  const PingSender pings;
  pings.Start(Url(L"/active.htm?tag=websina&ver=3.0.0.1&count=3"));
  EXPECT_TRUE(pings.WaitDone(10000));
  EXPECT_EQ(control_->WaitForRequests("/active.htm", 1, 5000), 1);
  EXPECT_NE(Log().find("tag=websina&ver=3.0.0.1&count=3"), std::string::npos) << Log();
}

// ---- a benchmark, not a test: run only by tools/bench/wine_bench.sh download ----------

using BenchClock = std::chrono::steady_clock;

double SecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// The reference: what any program would write to fetch a body with WinINet, the
// same request, the same read size and the same kind of file writes, without
// anything of ours. The number of bytes written; 0 on failure.
uint64_t BareWinInetDownload(const std::wstring& host, INTERNET_PORT port, const std::wstring& object,
                             const std::wstring& path, size_t chunkBytes) {
  // A failure anywhere in this chain leaves `request` null, which the check below catches, and 0
  // is then returned.
  HINTERNET internet = InternetOpenW(L"KWM", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(internet, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request =
      HttpOpenRequestW(connection, L"GET", object.c_str(), L"HTTP/1.1", nullptr, nullptr, INTERNET_FLAG_RELOAD, 0);
  uint64_t total = 0;
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (request && file && HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
    std::vector<char> buffer(chunkBytes);
    DWORD got = 0;
    // The loop ends on a read error or when a read gives 0 bytes at the end of the body. A short
    // write stops it as well, so `total` counts only bytes written.
    while (InternetReadFile(request, buffer.data(), static_cast<DWORD>(buffer.size()), &got) && got > 0) {
      if (std::fwrite(buffer.data(), 1, got, file) != got) break;
      total += got;
    }
  }
  if (file) std::fclose(file);
  // Closes the handles in the reverse order of opening, skipping any that are null.
  for (HINTERNET h : {request, connection, internet})
    if (h) InternetCloseHandle(h);
  return total;
}

// Takes its own copy so that sorting leaves the caller's order alone. For an even count it
// averages the two middle values: {3, 1, 2, 4} sorts to {1, 2, 3, 4} and gives 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class HttpBench : public NetHttp {};

// The DISABLED_ prefix keeps gtest from running this test unless asked. It fetches a 64 MiB body
// seven times for each read size, 1024 bytes and then 512.
TEST_F(HttpBench, DISABLED_DownloadToFileAgainstABareWinInetLoop) {
  constexpr uint32_t kBodyBytes = 64u << 20;
  constexpr int kRounds = 7;
  Rule(L"/bench/body.bin", L"body", {{L"size", std::to_wstring(kBodyBytes)}});
  const std::wstring ours = File(L"ours.bin");
  const std::wstring bare = File(L"bare.bin");
  for (size_t chunk : {size_t{1024}, size_t{512}}) {
    std::vector<double> oursSeconds, bareSeconds, ratios;
    for (int round = 0; round < kRounds; ++round) {
      double oursTime = 0, bareTime = 0;
      // Alternating which goes first, so that neither always finds the server warm.
      for (int turn = 0; turn < 2; ++turn) {
        // The condition is true for turn 0 in even rounds and for turn 1 in odd rounds. So round 0
        // runs ours first, round 1 runs the bare loop first, and so on.
        if ((turn == 0) == (round % 2 == 0)) {
          DownloadContext context;
          int progressCalls = 0;
          DownloadRequest r;
          r.url = Url(L"/bench/body.bin");
          r.path = ours;
          r.chunkBytes = chunk;
          r.context = &context;
          r.progress = [&](int) { ++progressCalls; };
          const auto start = BenchClock::now();
          ASSERT_TRUE(HttpDownloadToFile(r));
          oursTime = SecondsSince(start);
          ASSERT_TRUE(context.Succeeded());
          // A 64 MiB body takes 65536 or 131072 reads, so every percent from 0 to 100 is crossed
          // once: 101 calls.
          EXPECT_EQ(progressCalls, 101);
        } else {
          const auto start = BenchClock::now();
          ASSERT_EQ(BareWinInetDownload(L"127.0.0.1", control_->Port(), L"bench/body.bin", bare, chunk), kBodyBytes);
          bareTime = SecondsSince(start);
        }
      }
      oursSeconds.push_back(oursTime);
      bareSeconds.push_back(bareTime);
      // Each ratio pairs two runs from the same round, so the median ratio compares runs made
      // under similar conditions.
      ratios.push_back(oursTime / bareTime);
    }
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExW(ours.c_str(), GetFileExInfoStandard, &attributes));
    // Only the low 32 bits are checked, which is enough for a 64 MiB file.
    EXPECT_EQ(attributes.nFileSizeLow, kBodyBytes);
    const double mib = kBodyBytes / 1048576.0;
    std::printf("  %u MiB in %zu-byte reads, %d alternating runs each: HttpDownloadToFile median %.3f s (%.1f MiB/s), "
                "bare WinINet loop median %.3f s (%.1f MiB/s); ours/bare median of the run pairs %.3f "
                "(min %.3f, max %.3f)\n",
                kBodyBytes >> 20, chunk, kRounds, Median(oursSeconds), mib / Median(oursSeconds), Median(bareSeconds),
                mib / Median(bareSeconds), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    // Flushing makes the line appear even if a later ASSERT ends the test.
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace verev::net
