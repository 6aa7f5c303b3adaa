#include "platform/events.h"

#include <utility>

#include "internal.h"

namespace platform {

namespace {
EventObserver& observer() {
  static EventObserver instance;
  return instance;
}
}  // namespace

void set_event_observer(EventObserver obs) { observer() = std::move(obs); }

namespace detail {

bool notify_observer(const Event& event) {
  const EventObserver& obs = observer();
  if (!obs) return false;
  try {
    return obs(event);
  } catch (...) {
    return false;
  }
}

void record_event(const Event& event) {
  (void)notify_observer(event);  // the start or page happens whatever the observer says
  journal_append(event);
}

std::string json_escape(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string journal_line(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Start:
      return std::string("{\"event\":\"start\",\"command\":\"") + json_escape(event.text) + "\",\"run\":" +
             (event.run ? "true" : "false") + "}";
    case Event::Kind::Open:
      return "{\"event\":\"open\",\"url\":\"" + json_escape(event.text) + "\"}";
    case Event::Kind::Wallpaper:
      return "{\"event\":\"wallpaper\",\"path\":\"" + json_escape(event.text) + "\"}";
    case Event::Kind::Sleep:
      return "{\"event\":\"sleep\",\"ms\":" + std::to_string(event.ms) + "}";
    case Event::Kind::Beep:
      return "{\"event\":\"beep\"}";
  }
  return {};
}

}  // namespace detail
}  // namespace platform
