// The registry through advapi32's ANSI functions. A RegKey keeps where it points and the
// rights it was opened with; each call opens the key afresh with those rights, so that a key
// deleted meanwhile answers as Windows answers for it.
#include "platform/registry.h"

#include "host.h"

namespace platform {

using win::ansi;

namespace {

HKEY root_key(RegRoot root) { return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

long open_native(RegRoot root, const std::string& path, uint32_t access, win::UniqueKey& out) {
  HKEY k = nullptr;
  const LONG status = ::RegOpenKeyExA(root_key(root), ansi(path).c_str(), 0, access, &k);
  if (status == ERROR_SUCCESS) out.reset(k);
  return status;
}

// The name of a key as it was created: the last component of what enumerating its parent
// gives for it.
std::string created_name(HKEY parent, std::string_view name) {
  char buf[256];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof buf;
    if (::RegEnumKeyExA(parent, i, buf, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string found = win::utf8(std::string_view(buf, n));
    if (ansi_iequals(found, name)) return found;
  }
  return std::string(name);
}

// A sub-key path with each component in the case it was created with.
std::string created_path(RegRoot root, std::string_view subkey) {
  std::string out;
  win::UniqueKey parent;
  HKEY at = root_key(root);
  size_t b = 0;
  while (b <= subkey.size()) {
    size_t e = subkey.find('\\', b);
    if (e == std::string_view::npos) e = subkey.size();
    const std::string_view part = subkey.substr(b, e - b);
    b = e + 1;
    if (part.empty()) continue;
    const std::string name = created_name(at, part);
    if (!out.empty()) out += '\\';
    out += name;
    HKEY next = nullptr;
    if (::RegOpenKeyExA(at, ansi(name).c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &next) != ERROR_SUCCESS) {
      // The rest as given: what cannot be listed keeps the case of the caller.
      if (b < subkey.size()) out += "\\" + std::string(subkey.substr(b));
      break;
    }
    parent.reset(next);
    at = next;
  }
  return out;
}

std::vector<RegValue> values_of(HKEY key) {
  std::vector<RegValue> out;
  DWORD count = 0, longest_name = 0, longest_data = 0;
  if (::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest_name,
                         &longest_data, nullptr, nullptr) != ERROR_SUCCESS)
    return out;
  std::string name(longest_name + 1, '\0');
  std::string data(longest_data, '\0');
  for (DWORD i = 0; i < count; ++i) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (::RegEnumValueA(key, i, name.data(), &name_size, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                        &data_size) != ERROR_SUCCESS)
      break;
    out.push_back(RegValue{win::utf8(std::string_view(name.data(), name_size)), type, data.substr(0, data_size)});
  }
  return out;
}

std::vector<std::string> subkeys_of(HKEY key) {
  std::vector<std::string> out;
  char buf[256];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof buf;
    if (::RegEnumKeyExA(key, i, buf, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.push_back(win::utf8(std::string_view(buf, n)));
  }
  return out;
}

}  // namespace

long RegKey::query_info(std::string_view value_name, uint32_t& type, uint32_t& size) const {
  if (!open_) return kErrorInvalidHandle;
  win::UniqueKey key;
  if (const long status = open_native(root_, path_, access_, key)) return status;
  DWORD t = 0, n = 0;
  const LONG status = ::RegQueryValueExA(key.get(), ansi(value_name).c_str(), nullptr, &t, nullptr, &n);
  if (status != ERROR_SUCCESS) return status;
  type = t;
  size = n;
  return 0;
}

long RegKey::query(std::string_view value_name, uint32_t& type, std::string& data, uint32_t size) const {
  if (!open_) return kErrorInvalidHandle;
  win::UniqueKey key;
  if (const long status = open_native(root_, path_, access_, key)) return status;
  std::string buf(size, '\0');
  DWORD t = 0, n = size;
  const LONG status = ::RegQueryValueExA(key.get(), ansi(value_name).c_str(), nullptr, &t,
                                         reinterpret_cast<BYTE*>(buf.data()), &n);
  if (status != ERROR_SUCCESS) return status;
  buf.resize(n);
  type = t;
  data = std::move(buf);
  return 0;
}

long RegKey::set(std::string_view value_name, uint32_t type, std::string_view data) {
  if (!open_) return kErrorInvalidHandle;
  win::UniqueKey key;
  if (const long status = open_native(root_, path_, access_, key)) return status;
  return ::RegSetValueExA(key.get(), ansi(value_name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

long RegKey::delete_value(std::string_view value_name) {
  if (!open_) return kErrorInvalidHandle;
  win::UniqueKey key;
  if (const long status = open_native(root_, path_, access_, key)) return status;
  return ::RegDeleteValueA(key.get(), ansi(value_name).c_str());
}

std::vector<std::string> RegKey::subkeys() const {
  win::UniqueKey key;
  if (!open_ || open_native(root_, path_, access_, key) != 0) return {};
  return subkeys_of(key.get());
}

std::vector<RegValue> RegKey::values() const {
  win::UniqueKey key;
  if (!open_ || open_native(root_, path_, access_, key) != 0) return {};
  return values_of(key.get());
}

std::vector<RegTreeKey> RegKey::tree() const {
  std::vector<RegTreeKey> out;
  if (!open_) return out;
  // Depth first: a key, then each key below it with everything below that one.
  std::vector<std::string> pending{path_};
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    win::UniqueKey key;
    if (open_native(root_, path, KEY_READ, key) != 0) continue;
    RegTreeKey& entry = out.emplace_back();
    entry.path = path;
    entry.values = values_of(key.get());
    const std::vector<std::string> below = subkeys_of(key.get());
    for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(path.empty() ? *it : path + "\\" + *it);
  }
  return out;
}

long reg_open_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out) {
  out.close();
  win::UniqueKey key;
  const std::string path(subkey);
  if (const long status = open_native(root, path, access, key)) return status;
  out.root_ = root;
  out.path_ = created_path(root, path);
  out.access_ = access;
  out.open_ = true;
  return 0;
}

long reg_create_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out) {
  out.close();
  HKEY k = nullptr;
  const LONG status = ::RegCreateKeyExA(root_key(root), ansi(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        access, nullptr, &k, nullptr);
  if (status != ERROR_SUCCESS) return status;
  const win::UniqueKey key(k);
  out.root_ = root;
  out.path_ = created_path(root, std::string(subkey));
  out.access_ = access;
  out.open_ = true;
  return 0;
}

long reg_delete_tree(RegRoot root, std::string_view subkey) {
  const std::string path(subkey);
  if (path.find_first_not_of('\\') == std::string::npos) return kErrorAccessDenied;  // a root cannot go
  // RegDeleteTree removes what is below; the key itself goes with RegDeleteKeyEx.
  win::UniqueKey key;
  if (const long status = open_native(root, path, KEY_ALL_ACCESS, key)) return status;
  if (const LONG status = ::RegDeleteTreeA(key.get(), nullptr); status != ERROR_SUCCESS) return status;
  key.reset();
  return ::RegDeleteKeyExA(root_key(root), ansi(path).c_str(), 0, 0);
}

}  // namespace platform
