// The attribute side store in the machine root, for entries whose host keeps no user
// attributes: one line per host path, under the machine's file lock.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "host.h"
#include "platform/machine.h"
#include "store_file.h"

namespace fs = std::filesystem;

namespace platform::host {

namespace {

fs::path side_store_file() { return machine_root() / "attributes.txt"; }

std::map<std::string, uint32_t> read_side_store() {
  std::map<std::string, uint32_t> out;
  std::ifstream in(side_store_file());
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    out[line.substr(tab + 1)] = static_cast<uint32_t>(std::strtoul(line.substr(0, tab).c_str(), nullptr, 16));
  }
  return out;
}

// Read-modify-write of the side store under its lock, replaced in one rename.
template <typename Change>
bool update_side_store(Change change) {
  const fs::path file = side_store_file();
  detail::ExclusiveLock lock(detail::lock_path_for(file));
  if (!lock.held()) return false;
  auto store = read_side_store();
  if (!change(store)) return true;
  std::string text;
  char buf[16];
  for (const auto& [path, value] : store) {
    std::snprintf(buf, sizeof buf, "0x%x", value);
    text += buf;
    text += '\t';
    text += path;
    text += '\n';
  }
  return detail::replace_file(file, text);
}

std::string store_key(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

}  // namespace

std::optional<uint32_t> side_attributes(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(side_store_file(), ec)) return std::nullopt;
  const auto store = read_side_store();
  if (auto it = store.find(store_key(path)); it != store.end()) return it->second;
  return std::nullopt;
}

bool set_side_attributes(const fs::path& path, uint32_t attributes) {
  return update_side_store([&](auto& store) {
    store[store_key(path)] = attributes;
    return true;
  });
}

void forget_side_attributes(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(side_store_file(), ec)) return;
  // A stale line names a path that no longer exists: harmless until the name is reused.
  (void)update_side_store([&](auto& store) { return store.erase(store_key(path)) > 0; });
}

}  // namespace platform::host
