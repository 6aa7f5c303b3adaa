#pragma once
// What the platform tells the layer above about things a user would see or hear:
// the forms runtime puts them in its transcript, and may take over pauses.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct Event {
  enum class Kind { Start, Open, Sleep, Beep, Wallpaper };
  Kind kind;
  std::string text;  // Start: the exact command text; Open: the url; Wallpaper: the picture path
  bool run = false;  // Start: whether a host program ran
  uint32_t ms = 0;   // Sleep
};

// The observer answers true when it has handled the event itself (a headless run
// records a Sleep and goes on at once, so the platform must not block).
using EventObserver = std::function<bool(const Event&)>;
void set_event_observer(EventObserver observer);

// Appends one JSON object line to the machine's journal.log (start and open events).
void journal_append(const Event& event);

}  // namespace platform
