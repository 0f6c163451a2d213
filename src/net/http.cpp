#include "net/http.h"

#include <algorithm>
#include <vector>

namespace verev::net {

std::optional<UrlParts> SplitUrl(u16view url, SchemeStep step) {
  static constexpr u16view kScheme = u"http://";
  if (step == SchemeStep::kRequire && !StartsWithNoCase(url, kScheme)) return std::nullopt;
  if (step != SchemeStep::kNone) url.remove_prefix(std::min(url.size(), kScheme.size()));

  UrlParts parts;
  const size_t slash = url.find(u'/');
  u16view host = url.substr(0, slash);
  if (slash != u16view::npos) parts.object = u16(url.substr(slash + 1));
  const size_t colon = host.find(u':');
  if (colon != u16view::npos) {
    const int32_t port = ParseLeadingInt(host.substr(colon + 1));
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

bool IsTrustedUrl(u16view url, const std::array<u16, 3>& trustedDomains) {
  for (const u16& domain : trustedDomains) {
    if (!domain.empty() && url.find(domain) != u16view::npos) return true;
  }
  return false;
}

bool IsRejectedStatus(u16view statusText) { return ParseLeadingInt(statusText) == 404; }

int ProgressPercent(uint64_t total, uint32_t length) {
  if (length == 0) return 100;
  return static_cast<int>(total * 100 / length);
}

BodyOutcome CopyBody(uint32_t length, size_t chunkBytes, const BodySteps& steps) {
  BodyOutcome outcome;
  std::vector<uint8_t> buffer(chunkBytes);
  bool writeFailed = false;
  bool cancelled = false;
  for (;;) {
    const std::optional<size_t> got = steps.read(buffer);
    if (!got) break;
    if (!steps.write(std::span<const uint8_t>(buffer.data(), *got))) {
      writeFailed = true;
      break;
    }
    outcome.total += *got;
    if (steps.progress) steps.progress(ProgressPercent(outcome.total, length));
    if (steps.cancelled && steps.cancelled()) {
      cancelled = true;
      break;
    }
    if (!steps.seek(outcome.total) || *got == 0) break;
  }
  outcome.complete = !writeFailed && !cancelled && outcome.total >= length;
  return outcome;
}

}  // namespace verev::net
