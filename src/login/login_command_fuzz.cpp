// The login page's "app:" addresses, cut as the login window cuts them. The
// record a "loadgame" address leads to must reach the hall as it was built: the
// hall keys its tabs by that text and compares it with what it holds.
#include <cstddef>
#include <cstdint>

#include "base/fuzz_input.h"
#include "login/login_command.h"
#include "protocol/account_record.h"

using namespace verev;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const u16 url = in.RestText();
  const u16 qqEntry = QqEntryUrl(u"http://127.0.0.1:18173/");

  const LoginNavigation nav = ClassifyLoginNavigation(url, qqEntry);
  if (url.substr(0, 4) != u"app:")
    VEREV_FUZZ_CHECK(nav == LoginNavigation::kProceed || nav == LoginNavigation::kOpenQqLogin);

  const LoadGameCommand cmd = CutLoadGame(url);
  VEREV_FUZZ_CHECK(cmd.server.find(u'S') == u16::npos);
  if (nav == LoginNavigation::kLoadGame) {
    const u16 record = cmd.Record();
    const std::vector<uint8_t> block = protocol::AccountRecordBytes(record);
    const std::optional<u16> received = protocol::DecodeAccountRecord(block.data(), block.size());
    VEREV_FUZZ_CHECK(received && *received == record);
    // The refusal names the account and server the record holds.
    const u16 refusal = DuplicateLoginMessage(cmd.account, cmd.server);
    VEREV_FUZZ_CHECK(refusal.find(cmd.account) != u16::npos);
  }

  // The account field's escapes: never a NUL that was not already there, and
  // text without '%' is kept as it is.
  const u16 decoded = DecodeAccountField(url);
  if (url.find(u'\0') == u16::npos) VEREV_FUZZ_CHECK(decoded.find(u'\0') == u16::npos);
  if (url.find(u'%') == u16::npos) VEREV_FUZZ_CHECK(decoded == url);
  return 0;
}
