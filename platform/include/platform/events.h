#pragma once
// What the platform and the programs tell the layer above about things a user would see,
// hear or want to know afterwards: the forms runtime puts them in its transcript, and may
// take over pauses; those that tell what happened also go to the machine's journal.log.
// One list of fields per event names them for both, so the two never disagree.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One named field of an event: a text, a whole number or a truth value.
struct EventField {
  std::string name;
  std::variant<std::string, int64_t, bool> value;
};

struct Event {
  enum class Kind { Start, Open, Sleep, Beep, Wallpaper, Download, Install, Update, Handover, Replace, Delete };
  Kind kind;
  std::string text;  // Start: the exact command text; Open: the url; Wallpaper: the picture path
  bool run = false;  // Start: whether a host program ran
  uint32_t ms = 0;   // Sleep
  std::vector<EventField> more = {};  // the programs' events (Download and after): their fields
};

// The event's name (the "event" field) and its other fields, in order.
std::string_view event_name(Event::Kind kind);
std::vector<EventField> event_fields(const Event& event);
// Whether the event also goes to journal.log: all but pauses and beeps.
bool journaled(Event::Kind kind);

// The programs' own events; the words of `verdict` and `result` are the program's.
Event download_event(std::string_view url, std::string_view target, uint64_t bytes, std::string_view verdict);
Event install_event(std::string_view result, std::string_view cause);
Event update_event(std::string_view result);
Event handover_event(std::string_view command, bool started);
Event replace_event(std::string_view source, std::string_view target, std::string_view result);
Event delete_event(std::string_view folder, uint64_t count, uint64_t bytes, bool to_bin);

// Tells the observer and, for a journaled kind, appends the event to journal.log.
void record(const Event& event);

// The observer answers true when it has handled the event itself (a headless run
// records a Sleep and goes on at once, so the platform must not block).
using EventObserver = std::function<bool(const Event&)>;
void set_event_observer(EventObserver observer);

// Appends one JSON object line to the machine's journal.log, whatever the kind.
void journal_append(const Event& event);

}  // namespace platform
