#include "platform/winpath.h"

namespace platform {

// Backslash and colon are ASCII and never part of a UTF-8 sequence, so byte searches are
// character searches here.
size_t WinPath::last_separator() const { return text_.find_last_of("\\:"); }

WinPath WinPath::parent() const {
  const size_t at = last_separator();
  if (at == std::string::npos) return WinPath();
  return WinPath(std::string_view(text_).substr(0, text_[at] == ':' ? at + 1 : at));
}

std::string WinPath::name() const {
  const size_t at = last_separator();
  return at == std::string::npos ? text_ : text_.substr(at + 1);
}

std::string WinPath::stem() const {
  std::string n = name();
  const size_t dot = n.rfind('.');
  if (dot != std::string::npos) n.resize(dot);
  return n;
}

std::string WinPath::extension() const {
  const std::string n = name();
  const size_t dot = n.rfind('.');
  return dot == std::string::npos ? std::string() : n.substr(dot);
}

WinPath WinPath::with_separator() const {
  if (!text_.empty() && text_.back() == '\\') return *this;
  return WinPath(text_ + '\\');
}

WinPath WinPath::without_separator() const {
  if (text_.size() > 1 && text_.back() == '\\') return WinPath(std::string_view(text_).substr(0, text_.size() - 1));
  return *this;
}

WinPath WinPath::join(std::string_view child) const {
  std::string out = with_separator().text();
  while (!child.empty() && child.front() == '\\') child.remove_prefix(1);
  out += child;
  return WinPath(out);
}

}  // namespace platform
