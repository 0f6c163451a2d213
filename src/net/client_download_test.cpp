/*
 * Unit tests for the pure decisions behind the client download dialog. They cover the
 * configuration address and file name, the temporary path with its length and name limits, the
 * trusted-address check, the percent label, and the flow's states with the view and command each
 * event gives. Most tests run a table of cases in a loop and stream the failing input after the
 * expectation, so a failure names its case.
 */
#include "net/client_download.h"

#include <gtest/gtest.h>

namespace verev::net {
namespace {

const std::array<u16, 3> kTrusted = {u"vintro.test", u"127.0.0.1", u"localhost"};
constexpr char16_t kTemp[] = u"C:\\Users\\p\\AppData\\Local\\Temp\\";

// Every "EfVintro" in the update configuration address becomes the name, including in the host
// (third case). The match is case-sensitive: the lower-case "efvintro" in the fourth case is left
// unchanged.
TEST(ClientDownloadPaths, ConfigAddressReplacesEveryOwnName) {
  const struct {
    u16 updateConfigUrl;
    u16 name;
    u16 expected;
  } cases[] = {
      {u"http://upd.vintro.test/update/ConfigEfVintro.htm", u"Abc", u"http://upd.vintro.test/update/ConfigAbc.htm"},
      {u"http://127.0.0.1:18173/update/ConfigEfVintro.htm", u"Parvex",
       u"http://127.0.0.1:18173/update/ConfigParvex.htm"},
      {u"http://EfVintro.test/update/ConfigEfVintro.htm", u"Abc", u"http://Abc.test/update/ConfigAbc.htm"},
      {u"http://upd.test/update/Configefvintro.htm", u"Abc", u"http://upd.test/update/Configefvintro.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClientConfigUrl(c.updateConfigUrl, c.name), c.expected) << ToUtf8(c.updateConfigUrl);
  }
  EXPECT_EQ(ClientConfigFileName(u"Abc"), u"Abc.ini");
}

TEST(ClientDownloadPaths, TemporaryPath) {
  // kTemp is 30 units long, so the name is 260 - 4 (".exe") - 30 - 1 (the terminating zero) = 225
  // units. Folder plus name plus ".exe" then makes 259 units and the zero makes 260. One more
  // letter is refused.
  const u16 longName(260 - 4 - u16view(kTemp).size() - 1, u'a');  // the longest that fits
  const struct {
    u16 folder;
    u16 name;
    std::optional<u16> expected;
  } cases[] = {
      {kTemp, u"Abc", u16(kTemp) + u"Abc.exe"},
      {u"C:\\Temp", u"Abc", u16(u"C:\\Temp\\Abc.exe")},  // separator added
      {kTemp, u"帕维", u16(kTemp) + u"帕维.exe"},
      {kTemp, longName, u16(kTemp) + longName + u".exe"},
      {kTemp, longName + u"a", std::nullopt},          // 260 units: no room for the zero
      {u"", u"Abc", std::nullopt},                     // no temporary folder
      {kTemp, u"", std::nullopt},
      {kTemp, u"..\\..\\Windows\\x", std::nullopt},
      {kTemp, u"a/b", std::nullopt},
      {kTemp, u"C:x", std::nullopt},
      {kTemp, u"x:stream", std::nullopt},
      {kTemp, u"a*b", std::nullopt},
      {kTemp, u"a\tb", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClientTempPath(c.folder, c.name), c.expected) << ToUtf8(c.folder) << " + " << ToUtf8(c.name);
  }
}

// An empty address is refused even when every trusted entry is empty too, so an unset UpdAddr
// never starts a download.
TEST(ClientDownloadPaths, OnlyNonEmptyTrustedAddressesAreDownloaded) {
  EXPECT_TRUE(ShouldDownloadClient(u"http://dl.vintro.test/Abc.exe", kTrusted));
  EXPECT_FALSE(ShouldDownloadClient(u"http://evil.example/Abc.exe", kTrusted));
  EXPECT_FALSE(ShouldDownloadClient(u"", kTrusted));
  EXPECT_FALSE(ShouldDownloadClient(u"", {u"", u"", u""}));
}

// The label is a fixed text, two blanks, then the percent clamped to 0..100: 250 shows 100 and -3
// shows 0.
TEST(ClientDownloadLabel, TwoBlanksAndClampedPercent) {
  const struct {
    int percent;
    u16 expected;
  } cases[] = {
      {0, u"已加载  0%"}, {7, u"已加载  7%"}, {100, u"已加载  100%"}, {250, u"已加载  100%"}, {-3, u"已加载  0%"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClientPercentLabel(c.percent), c.expected) << c.percent;
  // Even the longest label, at 100%, stays below 16 units.
  EXPECT_LT(ClientPercentLabel(100).size(), 16u) << "fits the label's buffer";
}

// The expected views, one per flow state, compared whole against View().
const ClientDialogView kDownloadingView{u"游戏下载中...", false, true};
const ClientDialogView kIdleView{u"游戏下载中...", true, true};
const ClientDialogView kConfigFailedView{u"下载失败", false, true};
const ClientDialogView kDoneView{u"下载完成", true, false};
const ClientDialogView kFailedView{u"下载失败", true, false};

TEST(ClientDownloadFlow, SuccessfulDownload) {
  ClientDownloadFlow flow;
  ASSERT_TRUE(flow.Start(u"Abc", kTemp));
  EXPECT_EQ(flow.View(), kDownloadingView);
  EXPECT_EQ(flow.PercentLabel(), u"") << "empty before the first chunk";

  // OnProgress returns the clamped bar position together with its label. 130 comes back as
  // position 100 with the 100% label, and PercentLabel keeps the last one shown.
  EXPECT_EQ(flow.OnProgress(42), (ClientProgressShown{42, u"已加载  42%"}));
  EXPECT_EQ(flow.OnProgress(130), (ClientProgressShown{100, u"已加载  100%"}));
  EXPECT_EQ(flow.PercentLabel(), u"已加载  100%");

  flow.OnClientDone(true);
  EXPECT_EQ(flow.View(), kDoneView);
  // Once the download has ended, progress posted late returns nullopt and the dialog draws
  // nothing.
  EXPECT_FALSE(flow.OnProgress(50)) << "the download is over";
}

TEST(ClientDownloadFlow, StatesAndTheirButtons) {
  ClientDownloadFlow idle;
  // An empty name leaves the flow idle, with the template's view. A refused name or a missing
  // temporary folder goes to the failed view instead (below).
  EXPECT_FALSE(idle.Start(u"", kTemp)) << "no client name: no worker";
  EXPECT_EQ(idle.State(), ClientDownloadState::kIdle);
  EXPECT_EQ(idle.View(), kIdleView);

  ClientDownloadFlow configFailed;
  configFailed.Start(u"Abc", kTemp);
  configFailed.OnConfigFailed();
  EXPECT_EQ(configFailed.View(), kConfigFailedView);
  EXPECT_FALSE(configFailed.OnProgress(10));

  ClientDownloadFlow clientFailed;
  clientFailed.Start(u"Abc", kTemp);
  clientFailed.OnClientDone(false);
  EXPECT_EQ(clientFailed.View(), kFailedView);

  ClientDownloadFlow unsafe;
  EXPECT_FALSE(unsafe.Start(u"..\\x", kTemp)) << "a name that is no file name: nothing is downloaded";
  EXPECT_EQ(unsafe.View(), kFailedView);
  ClientDownloadFlow noTemp;
  EXPECT_FALSE(noTemp.Start(u"Abc", u""));
  EXPECT_EQ(noTemp.View(), kFailedView);
}

// Each state, and what OK, Cancel and WM_CLOSE do there.
TEST(ClientDownloadFlow, OkCancelAndClose) {
  // The flow is placed in each state through its public calls only, as the dialog would drive it.
  enum class Setup { kIdle, kDownloading, kConfigFailed, kDone, kFailed };
  enum class Event { kOk, kCancel, kClose };
  const ClientDialogCommand none{};
  const ClientDialogCommand endOk{ClientDialogEnd::kOk, false};
  const ClientDialogCommand endCancel{ClientDialogEnd::kCancel, false};
  const ClientDialogCommand cancelDownload{ClientDialogEnd::kCancel, true};
  const struct {
    Setup setup;
    Event event;
    ClientDialogCommand expected;
  } cases[] = {
      {Setup::kIdle, Event::kOk, endOk},
      {Setup::kIdle, Event::kCancel, endCancel},
      {Setup::kIdle, Event::kClose, endCancel},
      {Setup::kDownloading, Event::kOk, none},  // OK is disabled: Enter must not end it
      {Setup::kDownloading, Event::kCancel, cancelDownload},
      {Setup::kDownloading, Event::kClose, cancelDownload},
      {Setup::kConfigFailed, Event::kOk, none},
      {Setup::kConfigFailed, Event::kCancel, cancelDownload},
      {Setup::kConfigFailed, Event::kClose, cancelDownload},
      {Setup::kDone, Event::kOk, endOk},
      {Setup::kDone, Event::kClose, endCancel},
      {Setup::kDone, Event::kCancel, endCancel},
      {Setup::kFailed, Event::kOk, endOk},
      {Setup::kFailed, Event::kClose, endCancel},
  };
  for (const auto& c : cases) {
    ClientDownloadFlow flow;
    if (c.setup != Setup::kIdle) flow.Start(u"Abc", kTemp);
    if (c.setup == Setup::kConfigFailed) flow.OnConfigFailed();
    if (c.setup == Setup::kDone || c.setup == Setup::kFailed) flow.OnClientDone(c.setup == Setup::kDone);
    const auto run = [&] {
      switch (c.event) {
        case Event::kOk:
          return flow.OnOk();
        case Event::kCancel:
          return flow.OnCancel();
        case Event::kClose:
          break;
      }
      return flow.OnClose();
    };
    const ClientDialogCommand got = run();
    EXPECT_EQ(got, c.expected) << "setup " << int(c.setup) << " event " << int(c.event);
    // An ending command moves the flow to kEnded. After that it drops further Close and Cancel, a
    // late done report and late progress, so a worker that still posts cannot change what the
    // dialog shows.
    if (got.end != ClientDialogEnd::kNone) {
      EXPECT_EQ(flow.State(), ClientDownloadState::kEnded);
      // Once ended, nothing more happens: no second end, no late worker update.
      EXPECT_EQ(flow.OnClose(), none);
      EXPECT_EQ(flow.OnCancel(), none);
      flow.OnClientDone(true);
      EXPECT_EQ(flow.State(), ClientDownloadState::kEnded);
      EXPECT_FALSE(flow.OnProgress(90));
    }
  }
}

TEST(ClientDownloadFlow, EscapeIsSwallowed) {
  // 0x1B is the Escape virtual-key code and 0x0D is Enter. Only Escape is swallowed, so Enter
  // still reaches OK.
  EXPECT_TRUE(ClientDownloadFlow::SwallowsKeyDown(0x1B));
  EXPECT_FALSE(ClientDownloadFlow::SwallowsKeyDown(0x0D));
}

}  // namespace
}  // namespace verev::net
