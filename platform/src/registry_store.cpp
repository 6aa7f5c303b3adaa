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

std::string_view parent_of(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace

HiveValue* HiveKey::find_value(std::string_view name) {
  for (auto& v : values)
    if (ansi_bytes_iequals(v.name, name)) return &v;
  return nullptr;
}

Hive::Hive() {
  keys_.push_back(HiveKey{});
  index_.emplace("", 0);
}

std::string normalize_key_path(std::string_view path) {
  std::string out;
  while (!path.empty()) {
    const size_t slash = path.find('\\');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) {
      if (!out.empty()) out += '\\';
      out += part;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

HiveKey* Hive::find(std::string_view path) {
  const auto it = index_.find(ansi_bytes_upper(normalize_key_path(path)));
  return it == index_.end() ? nullptr : &keys_[it->second];
}

HiveKey& Hive::ensure(std::string_view path) {
  const std::string norm = normalize_key_path(path);
  size_t at = 0;  // the root
  std::string built;
  size_t pos = 0;
  while (pos < norm.size()) {
    size_t slash = norm.find('\\', pos);
    if (slash == std::string::npos) slash = norm.size();
    const std::string_view part = std::string_view(norm).substr(pos, slash - pos);
    std::string candidate = built.empty() ? std::string(part) : built + "\\" + std::string(part);
    const std::string upper = ansi_bytes_upper(candidate);
    const auto it = index_.find(upper);
    if (it != index_.end()) {
      at = it->second;
    } else {
      keys_.push_back(HiveKey{candidate, {}});
      at = keys_.size() - 1;
      index_.emplace(upper, at);
    }
    built = keys_[at].path;
    pos = slash + 1;
  }
  return keys_[at];
}

bool Hive::erase_tree(std::string_view path) {
  const std::string upper = ansi_bytes_upper(normalize_key_path(path));
  if (upper.empty() || !index_.count(upper)) return false;
  const std::string prefix = upper + "\\";
  std::erase_if(keys_, [&](const HiveKey& k) {
    const std::string u = ansi_bytes_upper(k.path);
    return u == upper || u.starts_with(prefix);
  });
  reindex();
  return true;
}

std::vector<std::string> Hive::children(std::string_view path) const {
  const std::string parent = ansi_bytes_upper(normalize_key_path(path));
  std::vector<std::string> names;
  for (const auto& k : keys_) {
    if (k.path.empty()) continue;
    if (ansi_bytes_upper(parent_of(k.path)) != parent) continue;
    const size_t slash = k.path.rfind('\\');
    names.push_back(slash == std::string::npos ? k.path : k.path.substr(slash + 1));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ansi_bytes_upper(a) < ansi_bytes_upper(b); });
  return names;
}

void Hive::reindex() {
  index_.clear();
  for (size_t i = 0; i < keys_.size(); ++i) index_.emplace(ansi_bytes_upper(keys_[i].path), i);
  if (!index_.count("")) {
    keys_.insert(keys_.begin(), HiveKey{});
    reindex();
  }
}

Hive Hive::parse(std::string_view text) {
  Hive hive;
  HiveKey* current = &hive.keys_[0];
  size_t current_index = 0;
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
      if (close == std::string_view::npos) {
        current = nullptr;  // values below a damaged key line have no home
        continue;
      }
      hive.ensure(unescape(line.substr(1, close - 1)));
      current_index = hive.index_.at(ansi_bytes_upper(normalize_key_path(unescape(line.substr(1, close - 1)))));
      current = &hive.keys_[current_index];
    } else if (line.front() == '"' && current) {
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
      if (!seen[current_index].insert(ansi_bytes_upper(name)).second) continue;
      current->values.push_back(HiveValue{std::move(name), static_cast<uint32_t>(type), unescape(rest.substr(colon + 1))});
    }
    // ensure() may have grown the vector; keep pointing at the right key.
    if (current) current = &hive.keys_[current_index];
  }
  return hive;
}

std::string Hive::serialize() const {
  std::string out(kHeader);
  for (const auto& k : keys_) {
    if (k.path.empty() && k.values.empty()) continue;
    out += '[';
    escape(out, k.path);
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
