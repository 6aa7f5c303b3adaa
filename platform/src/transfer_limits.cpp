// The limits of transfers and the watch that applies them, alike on every host.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net.h"
#include "transfer_watch.h"

namespace platform {

namespace {

bool positive(std::string_view text, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v <= 0) return false;
  out = v;
  return true;
}

}  // namespace

std::optional<TransferLimits> parse_transfer_limits(std::string_view text, TransferLimits limits) {
  if (text.empty()) return limits;
  for (bool more = true; more;) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    more = comma != std::string_view::npos;
    text.remove_prefix(more ? comma + 1 : text.size());
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "connect") {
      if (!positive(value, limits.connect_seconds)) return std::nullopt;
    } else if (key == "startup") {
      if (!positive(value, limits.startup_seconds)) return std::nullopt;
    } else if (key == "slow") {
      const size_t slash = value.find('/');
      if (slash == std::string_view::npos || !positive(value.substr(0, slash), limits.low_speed_bytes) ||
          !positive(value.substr(slash + 1), limits.low_speed_seconds))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return limits;
}

const TransferLimits& transfer_limits() {
  static const TransferLimits limits = [] {
    const char* seam = std::getenv("QUELVO_NET_LIMITS");
    if (!seam || !*seam) return TransferLimits{};
    if (std::optional<TransferLimits> l = parse_transfer_limits(seam)) return *l;
    std::fprintf(stderr, "network: QUELVO_NET_LIMITS=%s is malformed; the usual limits hold\n", seam);
    return TransferLimits{};
  }();
  return limits;
}

namespace detail {

TransferWatch::TransferWatch(const TransferLimits& limits, std::optional<Clock::time_point> deadline)
    : low_speed_bytes_(limits.low_speed_bytes), low_speed_seconds_(limits.low_speed_seconds), deadline_(deadline) {
  if (limits.low_speed_bytes > 0 && limits.low_speed_seconds > 0) {
    quota_ = static_cast<uint64_t>(limits.low_speed_bytes) * static_cast<uint64_t>(limits.low_speed_seconds);
    stretch_ = std::chrono::seconds(limits.low_speed_seconds);
    allowance_ = stretch_ + std::chrono::seconds(limits.connect_seconds > 0 ? limits.connect_seconds : 0);
  }
}

void TransferWatch::note(Clock::duration waited, uint64_t bytes) {
  if (quota_ == 0) return;
  waited_ += waited;
  got_ += bytes;
  // The stretch brought its share: a new one begins.
  if (got_ >= quota_) {
    waited_ = Clock::duration::zero();
    got_ = 0;
    allowance_ = stretch_;
  }
}

bool TransferWatch::too_slow() const { return quota_ != 0 && waited_ >= allowance_; }

bool TransferWatch::expired(Clock::time_point now) const { return too_slow() || (deadline_ && now >= *deadline_); }

std::string TransferWatch::why(Clock::time_point now) const {
  if (deadline_ && now >= *deadline_) return "transfer given up: its time is over";
  return "transfer given up: fewer than " + std::to_string(low_speed_bytes_) + " bytes a second over " +
         std::to_string(low_speed_seconds_) + " seconds";
}

TransferWatch::Clock::duration TransferWatch::bounded(Clock::time_point now, Clock::duration wanted) const {
  if (!deadline_) return wanted;
  if (now >= *deadline_) return Clock::duration::zero();
  return std::min(wanted, *deadline_ - now);
}

}  // namespace detail

}  // namespace platform
