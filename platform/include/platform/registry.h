#pragma once
// The registry store of the simulated machine: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
// Key and value names compare without regard to case and keep their case; values keep
// their type. Every write is atomic and safe with several processes. Texts are UTF-8;
// the store keeps Windows-1252 as a real registry of the ANSI functions would.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
struct HiveValue;
}

enum class RegRoot { LocalMachine, CurrentUser };

enum : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// Access rights 0x3F (query, set, create sub-key, enumerate, notify, create link)
// on HKEY_LOCAL_MACHINE are refused (kErrorAccessDenied) when the user is not an
// administrator; reading rights (0x20019) are always granted.
enum : uint32_t { kKeyAllAccess0x3F = 0x3F, kKeyRead = 0x20019 };

struct RegValue {
  std::string name;        // UTF-8, "" is the default value
  uint32_t type = kRegSz;
  std::string data;        // raw bytes as stored (REG_SZ: Windows-1252 with its terminating zero)
};

// A key and its values as one reading of the store found them.
struct RegTreeKey {
  std::string path;  // UTF-8, as created, "" for the root
  std::vector<RegValue> values;
};

class RegKey {
 public:
  RegKey() = default;
  RegKey(RegKey&&) noexcept;
  RegKey& operator=(RegKey&&) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey();
  bool valid() const { return open_; }
  void close();

  // RegQueryValueEx: type and size in bytes (REG_SZ counts its terminating zero).
  [[nodiscard]] long query_info(std::string_view value_name, uint32_t& type, uint32_t& size) const;
  // The raw data; fails with kErrorMoreData when `size` is smaller than needed.
  [[nodiscard]] long query(std::string_view value_name, uint32_t& type, std::string& data, uint32_t size) const;
  // RegSetValueEx with raw bytes (REG_SZ: Windows-1252 plus terminating zero).
  [[nodiscard]] long set(std::string_view value_name, uint32_t type, std::string_view data);
  [[nodiscard]] long delete_value(std::string_view value_name);
  std::vector<std::string> subkeys() const;     // names as created
  std::vector<RegValue> values() const;
  // This key and every key below it from a single reading of the store: each key
  // before the keys below it, sub-keys in the order subkeys() gives.
  std::vector<RegTreeKey> tree() const;

  RegRoot root() const { return root_; }
  const std::string& path() const { return path_; }

 private:
  long lookup(std::string_view value_name, detail::HiveValue& out) const;
  friend long reg_open_key(RegRoot, std::string_view, uint32_t, RegKey&);
  friend long reg_create_key(RegRoot, std::string_view, uint32_t, RegKey&);
  RegRoot root_ = RegRoot::CurrentUser;
  std::string path_;
  uint32_t access_ = 0;
  bool open_ = false;
};

// Return Windows status codes: 0 success, 2 missing, 5 access denied...
[[nodiscard]] long reg_open_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out);
[[nodiscard]] long reg_create_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out);
// Deletes a key and everything below it (reg delete /f).
[[nodiscard]] long reg_delete_tree(RegRoot root, std::string_view subkey);

// Convenience for REG_SZ texts in UTF-8.
std::string reg_sz_bytes(std::string_view utf8);
std::string reg_sz_text(std::string_view bytes);

}  // namespace platform
