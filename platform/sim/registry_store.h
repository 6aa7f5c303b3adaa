#pragma once
// The registry store's hive files: one text file per root in the machine root
// (registry/HKLM.reg, registry/HKCU.reg), Windows-1252, one line per key or value.
//
//   QUELVO REGISTRY 1
//   [Software\Quelvo\Quelvo]
//   "RépertoireMiseAJour"=1:c:\tavelo\import%00
//
// A key line is its full path between brackets; a value line is its quoted name,
// its type number and its raw bytes. Bytes below 0x20, 0x7F, '%', '"', '[' and ']'
// are written %HH, so every key and value stays on one line whatever it holds.
// Lines that do not parse are skipped, so a damaged file reads what it can.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace platform::detail {

struct HiveValue {
  std::string name;  // Windows-1252
  uint32_t type = kRegSz;
  std::string data;
};

struct HiveKey {
  std::string name;  // Windows-1252, the case it was created with; "" for the root
  size_t parent = 0;  // the root is its own parent
  std::vector<HiveValue> values;
  std::unordered_map<std::string, size_t> children;  // upper-cased name -> key
  HiveValue* find_value(std::string_view name);
};

// What Windows accepts below a root: names of at most 255 characters, at most 512 levels.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;
bool key_path_allowed(std::string_view ansi_path);

// Keys form a tree: each knows its name and its parent, never its whole path, so that
// reading and looking up stay linear in the length of the text however deep keys go.
// A key always comes after its parent in keys().
class Hive {
 public:
  Hive();
  static Hive parse(std::string_view text);
  std::string serialize() const;

  HiveKey* find(std::string_view path);
  // Creates the key and the keys above it; existing keys keep their case.
  // Null when the path breaks Windows' limits.
  HiveKey* ensure(std::string_view path);
  // Removes the key and everything below it; false when it does not exist.
  bool erase_tree(std::string_view path);
  // Keys right below `key`, sorted by name without regard to case.
  std::vector<const HiveKey*> children(const HiveKey& key) const;
  // Components joined by '\', "" for the root.
  std::string path_of(const HiveKey& key) const;
  const std::vector<HiveKey>& keys() const { return keys_; }

 private:
  size_t index_of(std::string_view path) const;
  std::vector<HiveKey> keys_;
};

// Splits on '\', drops empty components (a leading or doubled backslash).
std::string normalize_key_path(std::string_view ansi_path);

std::filesystem::path hive_file(RegRoot root);

}  // namespace platform::detail
