/*
 * Reads the login page's navigation addresses as plain values. ClassifyLoginNavigation looks only
 * at the "app:" prefix and an 8-unit command word at a fixed position; other addresses are checked
 * against the QQ entry address. For "loadgame", FieldsOf splits off the account field and the game
 * page, DecodeAccountField undoes %XX escapes, and CutLoadGame cuts the decoded field at the
 * server mark and the next dash into server, middle and account. Small helpers build the refusal
 * text, choose the minimize action and form the QQ entry address.
 */
#include "login/login_command.h"

#include "protocol/account_record.h"

namespace verev {
namespace {

constexpr size_t kWordStart = 6;
constexpr size_t kWordLength = 8;
// 6 + 8 + 1: the field starts after one separator unit, whose value is never checked.
constexpr size_t kFieldStart = 15;
constexpr char16_t kServerMark[] = u"服-";
constexpr char16_t kMiddleBracket = u'》';
// At most 4 units after the bracket are kept.
constexpr size_t kMiddleKeep = 4;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Only upper-case 'S' is dropped; e.g. "SS3s" becomes "3s".
u16 RemoveUpperS(u16view s) {
  u16 out;
  for (char16_t c : s)
    if (c != u'S') out += c;
  return out;
}

// Without the bracket the middle stays as it is; with it, up to 4 units after the first bracket
// remain, e.g. "《甲》乙丙丁戊己" gives "乙丙丁戊".
u16 ShortenMiddle(u16view middle) {
  const size_t bracket = middle.find(kMiddleBracket);
  if (bracket == u16view::npos) return u16(middle);
  return u16(middle.substr(bracket + 1, kMiddleKeep));
}

// The text between "app://loadgame|" and the next '|', and everything after
// that '|'; both empty without it.
struct LoadGameFields {
  u16view account;
  u16view gamePage;
};

LoadGameFields FieldsOf(u16view url) {
  if (url.size() <= kFieldStart) return {};
  const size_t bar = url.find(u'|', kFieldStart);
  if (bar == u16view::npos) return {};
  return {url.substr(kFieldStart, bar - kFieldStart), url.substr(bar + 1)};
}

}  // namespace

LoginNavigation ClassifyLoginNavigation(u16view url, u16view qqEntryUrl) {
  // substr clamps, so addresses shorter than 4 units just compare unequal.
  if (url.substr(0, 4) != u"app:") {
    // An empty entry address is skipped, because find of an empty view would match every address.
    if (!qqEntryUrl.empty() && url.find(qqEntryUrl) != u16view::npos) return LoginNavigation::kOpenQqLogin;
    return LoginNavigation::kProceed;
  }
  const u16view word = url.size() > kWordStart ? url.substr(kWordStart, kWordLength) : u16view();
  if (word == u"loadgame") {
    // The record travels as NUL-terminated text: the hall would read it shorter
    // than it was built, so its refusal and its comparison would disagree.
    if (FieldsOf(url).account.find(u'\0') != u16view::npos) return LoginNavigation::kIgnoredCommand;
    return LoginNavigation::kLoadGame;
  }
  if (word == u"exitgame") return LoginNavigation::kExitGame;
  if (word == u"minimize") return LoginNavigation::kMinimize;
  return LoginNavigation::kIgnoredCommand;
}

u16 DecodeAccountField(u16view field) {
  // Without '%' there is nothing to decode, so the field comes back unchanged.
  if (field.find(u'%') == u16view::npos) return u16(field);
  std::string bytes;
  for (size_t i = 0; i < field.size(); ++i) {
    // Both hex digits must be present and valid; otherwise the '%' is kept as a plain character,
    // e.g. in "100%".
    if (field[i] == u'%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 && HexValue(field[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
      i += 2;
      continue;
    }
    // Plain characters keep their own UTF-8 form, surrogate pairs included.
    size_t len = 1;
    // A high surrogate with a following unit is converted together with it, so the pair becomes
    // one UTF-8 sequence.
    if (field[i] >= 0xD800 && field[i] <= 0xDBFF && i + 1 < field.size()) len = 2;
    bytes += ToUtf8(field.substr(i, len));
    i += len - 1;
  }
  u16 decoded;
  // Escapes that do not form valid UTF-8, such as "%FF", leave the whole field undecoded.
  if (!FromUtf8(bytes, decoded)) return u16(field);
  // The record travels as NUL-terminated text: an escaped NUL would cut it short
  // on the hall's side while the rest of the field still counted here.
  if (decoded.find(u'\0') != u16::npos) return u16(field);
  return decoded;
}

LoadGameCommand CutLoadGame(u16view url) {
  const LoadGameFields fields = FieldsOf(url);
  const u16 a = DecodeAccountField(fields.account);

  // Worked example "S12服-双线》二区-player7": the mark is at s = 3, the middle starts at m = 5 and the
  // next dash is at d = 10, giving server "12", middle "二区" and account "player7".
  const size_t mark = a.find(kServerMark);
  const long s = mark == u16::npos ? -1 : static_cast<long>(mark);
  // Without the mark, s = -1 and m = 1, so the middle starts at the second character: "abc-def"
  // gives middle "bc" and account "def".
  const long m = s + 2;
  long d = -1;
  if (m >= 0 && m < static_cast<long>(a.size())) {
    const size_t dash = a.find(u'-', static_cast<size_t>(m));
    if (dash != u16::npos) d = static_cast<long>(dash);
  }

  LoadGameCommand cmd;
  cmd.server = RemoveUpperS(s < 0 ? u16view() : u16view(a).substr(0, static_cast<size_t>(s)));
  // Without a dash after m the middle is empty and the whole decoded field becomes the account.
  const u16 middle = (d < 0 || d < m) ? u16() : a.substr(static_cast<size_t>(m), static_cast<size_t>(d - m));
  cmd.middle = ShortenMiddle(middle);
  cmd.account = d < 0 ? a : a.substr(static_cast<size_t>(d) + 1);
  cmd.gamePageUrl = u16(fields.gamePage);
  return cmd;
}

u16 LoadGameCommand::Record() const { return protocol::EncodeAccountRecord(server, middle, account); }

u16 DuplicateLoginMessage(u16view account, u16view server) {
  return u"账号 " + u16(account) + u" 已在 " + u16(server) + u"服 登录，同一账号不能在一服重复登录";
}

MinimizeAction MinimizeActionFor(int tabIndex, bool userAccountControlOn) {
  // Any tab after the first gives up the login; on the first tab, User Account Control chooses
  // between minimising the login window and minimising the hall.
  if (tabIndex > 0) return MinimizeAction::kGiveUpLogin;
  return userAccountControlOn ? MinimizeAction::kMinimizeLoginWindow : MinimizeAction::kMinimizeHall;
}

u16 QqEntryUrl(u16view callbackSite) {
  while (!callbackSite.empty() && callbackSite.back() == u'/') callbackSite.remove_suffix(1);
  return u16(callbackSite) + u"/qq.aspx?";
}

}  // namespace verev
