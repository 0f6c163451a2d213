/*
 * Cuts request addresses into host, port and object name, decides whether the host an address
 * connects to equals or lies under a listed domain, and copies response bodies through
 * caller-supplied read, write and seek steps. IsTrustedUrl cuts the host again with stricter rules
 * than SplitUrl, so only names made of letters, digits, hyphens and dots are compared. CopyBody
 * owns the loop and a ProgressTracker, while every byte of I/O comes from the BodySteps it is
 * given.
 */
#include "net/http.h"

#include <algorithm>
#include <vector>

namespace verev::net {

std::optional<UrlParts> SplitUrl(u16view url, SchemeStep step) {
  static constexpr u16view kScheme = u"http://";
  if (step == SchemeStep::kRequire && !StartsWithNoCase(url, kScheme)) return std::nullopt;
  // The prefix removal is capped by min, so an address shorter than seven units becomes empty and
  // is then refused for an empty host.
  if (step != SchemeStep::kNone) url.remove_prefix(std::min(url.size(), kScheme.size()));

  UrlParts parts;
  const size_t slash = url.find(u'/');
  u16view host = url.substr(0, slash);
  if (slash != u16view::npos) parts.object = u16(url.substr(slash + 1));
  const size_t colon = host.find(u':');
  if (colon != u16view::npos) {
    const int32_t port = ParseLeadingInt(host.substr(colon + 1));
    // The range is checked before narrowing to 16 bits, so 70000 is refused instead of becoming
    // port 4464.
    if (port < 0 || port > 0xFFFF) return std::nullopt;
    parts.port = static_cast<uint16_t>(port);
    host = host.substr(0, colon);
  }
  if (host.empty() || host.size() > kMaxHostUnits || parts.object.size() > kMaxObjectUnits) {
    return std::nullopt;
  }
  parts.host = u16(host);
  return parts;
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsHostChar(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'.';
}

u16view WithoutTrailingDot(u16view name) {
  if (!name.empty() && name.back() == u'.') name.remove_suffix(1);
  return name;
}

// Letters, digits, '-' and '.', without an empty label.
bool IsPlainHostName(u16view host) {
  if (host.empty() || host.front() == u'.' || host.back() == u'.') return false;
  if (host.find(u"..") != u16view::npos) return false;
  return std::all_of(host.begin(), host.end(), IsHostChar);
}

bool IsAddressLiteral(u16view name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return IsDigit(c) || c == u'.'; });
}

// The host an "http://" address connects to, when it is a plain name.
std::optional<u16view> PlainHostOf(u16view url) {
  static constexpr u16view kScheme = u"http://";
  if (!StartsWithNoCase(url, kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  // The authority ends only at the first '/', so '?', '#', '@' or '\' stay in it and later fail
  // IsHostChar.
  const u16view authority = url.substr(0, url.find(u'/'));
  const size_t colon = authority.find(u':');
  const u16view host = WithoutTrailingDot(authority.substr(0, colon));
  if (colon != u16view::npos) {
    const u16view port = authority.substr(colon + 1);
    // Unlike SplitUrl, the port must be non-empty and all digits, so ":81x" or a bare ":" is
    // refused here.
    if (port.empty() || !std::all_of(port.begin(), port.end(), IsDigit)) return std::nullopt;
    // A port the connection would refuse to cut: nothing is reached, nothing trusted.
    if (ParseLeadingInt(port) > 0xFFFF) return std::nullopt;
  }
  if (host.size() > kMaxHostUnits || !IsPlainHostName(host)) return std::nullopt;
  return host;
}

bool HostMatches(u16view host, u16view domain) {
  domain = WithoutTrailingDot(domain);
  if (domain.empty()) return false;
  if (EqualsNoCase(host, domain)) return true;
  // The size test also keeps the index below from going negative. Example: host "dl.ex.test" (10)
  // and domain "ex.test" (7) give dot = 2, host[2] is '.', and the tail matches.
  if (IsAddressLiteral(domain) || host.size() <= domain.size()) return false;
  const size_t dot = host.size() - domain.size() - 1;
  return host[dot] == u'.' && EqualsNoCase(host.substr(dot + 1), domain);
}

}  // namespace

bool IsTrustedUrl(u16view url, const std::array<u16, 3>& trustedDomains) {
  const std::optional<u16view> host = PlainHostOf(url);
  if (!host) return false;
  return std::any_of(trustedDomains.begin(), trustedDomains.end(),
                     [&](const u16& domain) { return HostMatches(*host, domain); });
}

// ParseLeadingInt reads the whole leading number, so "4040" is not 404.
bool IsRejectedStatus(u16view statusText) { return ParseLeadingInt(statusText) == 404; }

int ProgressPercent(uint64_t total, uint32_t length) {
  // This also covers length 0, which would otherwise divide by zero. Example: 512 of 1000 gives
  // 51.
  if (total >= length) return 100;
  return static_cast<int>(total * 100 / length);  // total < 2^32: the product fits
}

std::optional<int> ProgressTracker::Update(uint64_t total) {
  const int percent = ProgressPercent(total, length_);
  // last_ starts at -1, so the first call always hands its figure on.
  if (percent == last_) return std::nullopt;
  last_ = percent;
  return percent;
}

// Each pass reads, writes, counts, reports, checks for a cancel, then seeks. A 0-byte read still
// passes through write and progress before ending the loop, which is how an empty body reports 100
// once. Example: 1300 bytes in 512-byte chunks report 39, 78 and 100.
BodyOutcome CopyBody(uint32_t length, size_t chunkBytes, const BodySteps& steps) {
  BodyOutcome outcome;
  std::vector<uint8_t> buffer(chunkBytes);
  bool writeFailed = false;
  bool cancelled = false;
  ProgressTracker tracker(length);
  for (;;) {
    const std::optional<size_t> got = steps.read(buffer);
    if (!got) break;
    if (!steps.write(std::span<const uint8_t>(buffer.data(), *got))) {
      writeFailed = true;
      break;
    }
    outcome.total += *got;
    if (steps.progress) {
      if (const std::optional<int> percent = tracker.Update(outcome.total)) steps.progress(*percent);
    }
    // The chunk just read is already written when a cancel is seen, yet the outcome is not
    // complete even if every byte arrived.
    if (steps.cancelled && steps.cancelled()) {
      cancelled = true;
      break;
    }
    if (!steps.seek(outcome.total) || *got == 0) break;
  }
  // Bytes beyond the announced length are kept and still count as complete.
  outcome.complete = !writeFailed && !cancelled && outcome.total >= length;
  return outcome;
}

}  // namespace verev::net
