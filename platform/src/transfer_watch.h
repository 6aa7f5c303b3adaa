#pragma once
// The rules that give up a transfer on a silent or too slow server, over the bytes the
// transfer receives: shared by both hosts so they behave alike.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net.h"

namespace platform::detail {

// Counts only the time a transfer spends waiting on its server: time its reader spends
// elsewhere (a window handler run between two blocks, another download inside it) is not
// the server's fault.
class TransferWatch {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TransferWatch(const TransferLimits& limits, std::optional<Clock::time_point> deadline = {});

  // The transfer waited `waited` on the server and `bytes` came meanwhile.
  void note(Clock::duration waited, uint64_t bytes);
  // Whether the transfer must be given up at `now`: too slow, or past the deadline.
  bool expired(Clock::time_point now) const;
  // Why, in words for Transfer::failure().
  std::string why(Clock::time_point now) const;
  // `wanted` shortened so that a wait ends by the deadline (never below zero).
  Clock::duration bounded(Clock::time_point now, Clock::duration wanted) const;

 private:
  bool too_slow() const;

  uint64_t quota_ = 0;              // bytes a stretch must bring; 0: no low-speed rule
  Clock::duration stretch_{};       // the stretch of waiting over which they must come
  Clock::duration allowance_{};     // the current stretch (the first allows for connecting)
  Clock::duration waited_{};        // waited in the current stretch
  uint64_t got_ = 0;                // received in the current stretch
  int low_speed_bytes_ = 0, low_speed_seconds_ = 0;
  std::optional<Clock::time_point> deadline_;
};

}  // namespace platform::detail
