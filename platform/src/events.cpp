#include "platform/events.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include "internal.h"
#include "platform/machine.h"

namespace platform {

namespace {
EventObserver& observer() {
  static EventObserver instance;
  return instance;
}
}  // namespace

void set_event_observer(EventObserver obs) { observer() = std::move(obs); }

std::string_view event_name(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::Start: return "start";
    case Event::Kind::Open: return "open";
    case Event::Kind::Sleep: return "sleep";
    case Event::Kind::Beep: return "beep";
    case Event::Kind::Wallpaper: return "wallpaper";
    case Event::Kind::Download: return "download";
    case Event::Kind::Install: return "install";
    case Event::Kind::Update: return "update";
    case Event::Kind::Handover: return "handover";
    case Event::Kind::Replace: return "replace";
    case Event::Kind::Delete: return "delete";
  }
  return {};
}

std::vector<EventField> event_fields(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Start: return {{"command", event.text}, {"run", event.run}};
    case Event::Kind::Open: return {{"url", event.text}};
    case Event::Kind::Sleep: return {{"ms", int64_t{event.ms}}};
    case Event::Kind::Beep: return {};
    case Event::Kind::Wallpaper: return {{"picture", event.text}};
    default: return event.more;
  }
}

bool journaled(Event::Kind kind) { return kind != Event::Kind::Sleep && kind != Event::Kind::Beep; }

namespace {
std::string text_of(std::string_view text) { return std::string(text); }
// Counts beyond what a signed 64-bit field holds cannot occur on a disk; they stay at the top.
int64_t whole(uint64_t n) { return n > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(n); }
}  // namespace

Event download_event(std::string_view url, std::string_view target, uint64_t bytes, std::string_view verdict) {
  return {Event::Kind::Download, {}, false, 0,
          {{"url", text_of(url)}, {"target", text_of(target)}, {"bytes", whole(bytes)}, {"verdict", text_of(verdict)}}};
}

Event install_event(std::string_view result, std::string_view cause) {
  return {Event::Kind::Install, {}, false, 0, {{"result", text_of(result)}, {"cause", text_of(cause)}}};
}

Event update_event(std::string_view result) {
  return {Event::Kind::Update, {}, false, 0, {{"result", text_of(result)}}};
}

Event handover_event(std::string_view command, bool started) {
  return {Event::Kind::Handover, {}, false, 0, {{"command", text_of(command)}, {"started", started}}};
}

Event replace_event(std::string_view source, std::string_view target, std::string_view result) {
  return {Event::Kind::Replace, {}, false, 0,
          {{"source", text_of(source)}, {"target", text_of(target)}, {"result", text_of(result)}}};
}

Event delete_event(std::string_view folder, uint64_t count, uint64_t bytes, bool to_bin) {
  return {Event::Kind::Delete, {}, false, 0,
          {{"folder", text_of(folder)}, {"count", whole(count)}, {"bytes", whole(bytes)},
           {"to", std::string(to_bin ? "bin" : "permanent")}}};
}

void record(const Event& event) { detail::record_event(event); }

void sleep_ms(uint32_t ms) {
  Event e{Event::Kind::Sleep, {}, false, ms};
  if (detail::notify_observer(e)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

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
  (void)notify_observer(event);  // what happened happened, whatever the observer says
  if (journaled(event.kind)) journal_append(event);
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
  std::string line = "{\"event\":\"";
  line += event_name(event.kind);
  line += '"';
  for (const EventField& field : event_fields(event)) {
    line += ",\"" + field.name + "\":";
    if (const auto* text = std::get_if<std::string>(&field.value))
      line += '"' + json_escape(*text) + '"';
    else if (const auto* number = std::get_if<int64_t>(&field.value))
      line += std::to_string(*number);
    else
      line += std::get<bool>(field.value) ? "true" : "false";
  }
  return line + "}";
}

}  // namespace detail
}  // namespace platform
