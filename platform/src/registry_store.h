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
  std::string path;  // Windows-1252, components joined by '\', "" for the root
  std::vector<HiveValue> values;
  HiveValue* find_value(std::string_view name);
};

class Hive {
 public:
  Hive();
  static Hive parse(std::string_view text);
  std::string serialize() const;

  HiveKey* find(std::string_view path);
  // Creates the key and the keys above it; existing keys keep their case.
  HiveKey& ensure(std::string_view path);
  // Removes the key and everything below it; false when it does not exist.
  bool erase_tree(std::string_view path);
  // Names of the keys right below `path`, sorted without regard to case.
  std::vector<std::string> children(std::string_view path) const;
  const std::vector<HiveKey>& keys() const { return keys_; }

 private:
  void reindex();
  std::vector<HiveKey> keys_;
  std::unordered_map<std::string, size_t> index_;  // upper-cased path -> key
};

// Splits on '\', drops empty components (a leading or doubled backslash).
std::string normalize_key_path(std::string_view ansi_path);

std::filesystem::path hive_file(RegRoot root);

}  // namespace platform::detail
