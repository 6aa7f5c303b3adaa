#include "registry_store.h"

#include <algorithm>
#include <unordered_set>

#include "platform/machine.h"
#include "platform/text.h"

namespace platform::detail {

namespace {

constexpr std::string_view kHeader = "QUELVO REGISTRY 1\n";

void escape(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '[' || c == ']') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_digit(s[i + 1]);
      const int lo = hex_digit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Calls `each` with every component of a key path in turn, skipping empty ones.
template <typename Each>
void for_each_component(std::string_view path, Each each) {
  while (!path.empty()) {
    const size_t slash = path.find('\\');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) each(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
}

constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

HiveValue* HiveKey::find_value(std::string_view name) {
  for (auto& v : values)
    if (ansi_bytes_iequals(v.name, name)) return &v;
  return nullptr;
}

bool key_path_allowed(std::string_view path) {
  size_t depth = 0;
  bool allowed = true;
  for_each_component(path, [&](std::string_view part) {
    if (part.size() > kMaxKeyNameLength || ++depth > kMaxKeyDepth) allowed = false;
  });
  return allowed;
}

Hive::Hive() { keys_.push_back(HiveKey{}); }

std::string normalize_key_path(std::string_view path) {
  std::string out;
  for_each_component(path, [&](std::string_view part) {
    if (!out.empty()) out += '\\';
    out += part;
  });
  return out;
}

size_t Hive::index_of(std::string_view path) const {
  size_t at = 0;  // the root
  for_each_component(path, [&](std::string_view part) {
    if (at == kNone) return;
    const auto& below = keys_[at].children;
    const auto it = below.find(ansi_bytes_upper(part));
    at = it == below.end() ? kNone : it->second;
  });
  return at;
}

HiveKey* Hive::find(std::string_view path) {
  const size_t at = index_of(path);
  return at == kNone ? nullptr : &keys_[at];
}

HiveKey* Hive::ensure(std::string_view path) {
  if (!key_path_allowed(path)) return nullptr;
  size_t at = 0;
  for_each_component(path, [&](std::string_view part) {
    std::string upper = ansi_bytes_upper(part);
    const auto it = keys_[at].children.find(upper);
    if (it != keys_[at].children.end()) {
      at = it->second;
      return;
    }
    const size_t added = keys_.size();
    keys_[at].children.emplace(std::move(upper), added);
    keys_.push_back(HiveKey{std::string(part), at, {}, {}});
    at = added;
  });
  return &keys_[at];
}

bool Hive::erase_tree(std::string_view path) {
  const size_t top = index_of(path);
  if (top == kNone || top == 0) return false;
  keys_[keys_[top].parent].children.erase(ansi_bytes_upper(keys_[top].name));
  // Parents come first, so one pass finds everything below `top`.
  std::vector<bool> gone(keys_.size(), false);
  gone[top] = true;
  for (size_t i = top + 1; i < keys_.size(); ++i) gone[i] = gone[keys_[i].parent];
  std::vector<size_t> moved(keys_.size(), kNone);
  size_t kept = 0;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (gone[i]) continue;
    moved[i] = kept;
    if (kept != i) keys_[kept] = std::move(keys_[i]);
    keys_[kept].parent = moved[keys_[kept].parent];
    ++kept;
  }
  keys_.resize(kept);
  for (auto& k : keys_)
    for (auto& [name, child] : k.children) child = moved[child];
  return true;
}

std::vector<const HiveKey*> Hive::children(const HiveKey& key) const {
  std::vector<std::pair<std::string_view, size_t>> sorted(key.children.begin(), key.children.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<const HiveKey*> out;
  out.reserve(sorted.size());
  for (const auto& [upper, at] : sorted) out.push_back(&keys_[at]);
  return out;
}

std::string Hive::path_of(const HiveKey& key) const {
  std::vector<const HiveKey*> chain;
  for (const HiveKey* k = &key; k != &keys_[0]; k = &keys_[k->parent]) chain.push_back(k);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) out += '\\';
    out += (*it)->name;
  }
  return out;
}

Hive Hive::parse(std::string_view text) {
  Hive hive;
  size_t current = 0;  // the key that the value lines below belong to
  // Upper-cased value names already read, per key: the first of two wins.
  std::unordered_map<size_t, std::unordered_set<std::string>> seen;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const size_t close = line.rfind(']');
      // Values below a damaged key line, or below a key Windows could not hold, have no home.
      const HiveKey* key = close == std::string_view::npos ? nullptr : hive.ensure(unescape(line.substr(1, close - 1)));
      current = key ? static_cast<size_t>(key - hive.keys_.data()) : kNone;
    } else if (line.front() == '"' && current != kNone) {
      const size_t close = line.find('"', 1);
      if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=') continue;
      const std::string_view rest = line.substr(close + 2);
      const size_t colon = rest.find(':');
      if (colon == std::string_view::npos || colon == 0 || colon > 10) continue;
      uint64_t type = 0;
      bool digits = true;
      for (const char c : rest.substr(0, colon)) {
        if (c < '0' || c > '9') digits = false;
        type = type * 10 + static_cast<uint64_t>(c - '0');
      }
      if (!digits || type > 0xFFFFFFFFu) continue;
      std::string name = unescape(line.substr(1, close - 1));
      if (!seen[current].insert(ansi_bytes_upper(name)).second) continue;
      hive.keys_[current].values.push_back(
          HiveValue{std::move(name), static_cast<uint32_t>(type), unescape(rest.substr(colon + 1))});
    }
  }
  return hive;
}

std::string Hive::serialize() const {
  std::string out(kHeader);
  for (const auto& k : keys_) {
    if (&k == &keys_[0] && k.values.empty()) continue;
    out += '[';
    escape(out, path_of(k));
    out += "]\n";
    for (const auto& v : k.values) {
      out += '"';
      escape(out, v.name);
      out += "\"=" + std::to_string(v.type) + ":";
      escape(out, v.data);
      out += '\n';
    }
  }
  return out;
}

std::filesystem::path hive_file(RegRoot root) {
  return machine_root() / "registry" / (root == RegRoot::LocalMachine ? "HKLM.reg" : "HKCU.reg");
}

}  // namespace platform::detail
