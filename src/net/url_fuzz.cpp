// Addresses come from configuration and from servers. Cutting one never reads
// outside it, and an address called trusted connects to exactly the host that
// was trusted. The progress of a body stays within 0..100 whatever the server
// announces and sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/fuzz_input.h"
#include "net/http.h"

using namespace verev;
using namespace verev::net;

namespace {

bool Under(u16view host, u16view domain) {
  if (!domain.empty() && domain.back() == u'.') domain.remove_suffix(1);
  if (domain.empty()) return false;
  if (EqualsNoCase(host, domain)) return true;
  return host.size() > domain.size() && host[host.size() - domain.size() - 1] == u'.' &&
         EqualsNoCase(host.substr(host.size() - domain.size()), domain);
}

void CheckProgress(fuzz::Input& in) {
  const uint32_t length = in.Uint32();
  std::vector<uint32_t> chunks;
  while (!in.Empty() && chunks.size() < 64) chunks.push_back(in.Uint32());
  size_t next = 0;
  std::vector<int> shown;
  BodySteps steps;
  steps.read = [&](std::span<uint8_t>) -> std::optional<size_t> {
    if (next == chunks.size()) return size_t{0};
    return chunks[next++];
  };
  steps.write = [](std::span<const uint8_t>) { return true; };
  steps.seek = [](uint64_t) { return true; };
  steps.progress = [&](int percent) { shown.push_back(percent); };
  // The reads claim sizes beyond the buffer on purpose: the arithmetic must hold
  // for any total, so the chunk buffer is one byte and never touched.
  const BodyOutcome outcome = CopyBody(length, 1, steps);
  for (size_t i = 0; i < shown.size(); ++i) {
    VEREV_FUZZ_CHECK(shown[i] >= 0 && shown[i] <= 100);
    if (i > 0) VEREV_FUZZ_CHECK(shown[i] > shown[i - 1]);
  }
  VEREV_FUZZ_CHECK(outcome.complete == (outcome.total >= length));
  if (outcome.complete) VEREV_FUZZ_CHECK(!shown.empty() && shown.back() == 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::array<u16, 3> trusted{in.Field(), in.Field(), in.Field()};
  const u16 url = in.Field();

  for (SchemeStep step : {SchemeStep::kRequire, SchemeStep::kSkip, SchemeStep::kNone}) {
    if (const std::optional<UrlParts> parts = SplitUrl(url, step)) {
      VEREV_FUZZ_CHECK(!parts->host.empty() && parts->host.size() <= kMaxHostUnits);
      VEREV_FUZZ_CHECK(parts->object.size() <= kMaxObjectUnits);
      VEREV_FUZZ_CHECK(url.find(parts->host) != u16::npos);
    }
  }

  // What a trusted address connects to is a trusted host. A trusted address
  // that cannot be cut (its path longer than a request carries) connects nowhere.
  const std::optional<UrlParts> parts = SplitUrl(url, SchemeStep::kRequire);
  if (IsTrustedUrl(url, trusted) && parts) {
    u16view host = parts->host;
    if (!host.empty() && host.back() == u'.') host.remove_suffix(1);
    VEREV_FUZZ_CHECK(Under(host, trusted[0]) || Under(host, trusted[1]) || Under(host, trusted[2]));
    for (char16_t c : host)
      VEREV_FUZZ_CHECK((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'.');
  }

  (void)IsRejectedStatus(url);
  CheckProgress(in);
  return 0;
}
