#include "platform/registry.h"

#include "platform/error.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "registry_store.h"
#include "store_file.h"

namespace platform {

namespace {

constexpr long kErrorKeyDeleted = 1018;

// Rights that change something; a user who is not an administrator holds none of
// them on HKEY_LOCAL_MACHINE.
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kChangingRights = kKeySetValue | 0x0004 /* create sub-key */ | 0x0020 /* create link */ |
                                     0x00010000 /* delete */ | 0x00040000 /* write DAC */ |
                                     0x00080000 /* write owner */;

bool refused(RegRoot root, uint32_t access) {
  return root == RegRoot::LocalMachine && (access & kChangingRights) != 0 && !user_is_admin();
}

// A string stored without its final zero (reg import can store one) is read with it added,
// size included, as RegQueryValueEx and RegEnumValue give it.
std::string read_data(const detail::HiveValue& v) {
  if ((v.type == kRegSz || v.type == kRegExpandSz) && !v.data.empty() && v.data.back() != '\0') return v.data + '\0';
  return v.data;
}

detail::Hive load(RegRoot root) {
  const auto bytes = detail::read_file_bytes(detail::hive_file(root));
  return bytes ? detail::Hive::parse(*bytes) : detail::Hive();
}

// Read-modify-write of one hive under its lock. `change` answers a status and
// whether it changed anything.
template <typename Change>
long modify(RegRoot root, Change change) {
  const std::filesystem::path file = detail::hive_file(root);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path lock_file = file;
  lock_file.replace_extension(".lock");
  detail::ExclusiveLock lock(lock_file);
  if (!lock.held()) return kErrorAccessDenied;
  detail::Hive hive = load(root);
  bool changed = false;
  const long status = change(hive, changed);
  if (status != 0 || !changed) return status;
  return detail::replace_file(file, hive.serialize()) ? 0 : static_cast<long>(kErrorAccessDenied);
}

}  // namespace

// The stored value of an open key, read afresh from its hive; a Windows status.
long RegKey::lookup(std::string_view value_name, detail::HiveValue& out) const {
  if (!open_) return kErrorInvalidHandle;
  detail::Hive hive = load(root_);
  detail::HiveKey* key = hive.find(to_ansi(path_));
  if (!key) return kErrorKeyDeleted;
  const detail::HiveValue* v = key->find_value(to_ansi(value_name));
  if (!v) return kErrorFileNotFound;
  out = *v;
  out.data = read_data(*v);
  return 0;
}

long RegKey::query_info(std::string_view value_name, uint32_t& type, uint32_t& size) const {
  detail::HiveValue v;
  if (const long status = lookup(value_name, v)) return status;
  type = v.type;
  size = static_cast<uint32_t>(v.data.size());
  return 0;
}

long RegKey::query(std::string_view value_name, uint32_t& type, std::string& data, uint32_t size) const {
  detail::HiveValue v;
  if (const long status = lookup(value_name, v)) return status;
  type = v.type;
  if (size < v.data.size()) return kErrorMoreData;
  data = std::move(v.data);
  return 0;
}

long RegKey::set(std::string_view value_name, uint32_t type, std::string_view data) {
  if (!open_) return kErrorInvalidHandle;
  if ((access_ & kKeySetValue) == 0 || refused(root_, access_)) return kErrorAccessDenied;
  const std::string path = to_ansi(path_);
  const std::string name = to_ansi(value_name);
  return modify(root_, [&](detail::Hive& hive, bool& changed) -> long {
    detail::HiveKey* key = hive.find(path);
    if (!key) return kErrorKeyDeleted;
    if (detail::HiveValue* v = key->find_value(name)) {
      v->type = type;  // the value keeps the case of its first name
      v->data = std::string(data);
    } else {
      key->values.push_back(detail::HiveValue{name, type, std::string(data)});
    }
    changed = true;
    return 0;
  });
}

long RegKey::delete_value(std::string_view value_name) {
  if (!open_) return kErrorInvalidHandle;
  if ((access_ & kKeySetValue) == 0 || refused(root_, access_)) return kErrorAccessDenied;
  const std::string path = to_ansi(path_);
  const std::string name = to_ansi(value_name);
  return modify(root_, [&](detail::Hive& hive, bool& changed) -> long {
    detail::HiveKey* key = hive.find(path);
    if (!key) return kErrorKeyDeleted;
    const size_t before = key->values.size();
    std::erase_if(key->values, [&](const detail::HiveValue& v) { return ansi_bytes_iequals(v.name, name); });
    changed = key->values.size() != before;
    return changed ? 0 : static_cast<long>(kErrorFileNotFound);
  });
}

std::vector<std::string> RegKey::subkeys() const {
  std::vector<std::string> out;
  if (!open_) return out;
  detail::Hive hive = load(root_);
  const detail::HiveKey* key = hive.find(to_ansi(path_));
  if (!key) return out;
  for (const detail::HiveKey* child : hive.children(*key)) out.push_back(from_ansi(child->name));
  return out;
}

std::vector<RegValue> RegKey::values() const {
  std::vector<RegValue> out;
  if (!open_) return out;
  detail::Hive hive = load(root_);
  if (const detail::HiveKey* key = hive.find(to_ansi(path_)))
    for (const auto& v : key->values) out.push_back(RegValue{from_ansi(v.name), v.type, read_data(v)});
  return out;
}

std::vector<RegTreeKey> RegKey::tree() const {
  std::vector<RegTreeKey> out;
  if (!open_) return out;
  detail::Hive hive = load(root_);
  const detail::HiveKey* top = hive.find(to_ansi(path_));
  if (!top) return out;
  // Depth first: a key, then each key below it with everything below that one.
  std::vector<const detail::HiveKey*> pending{top};
  while (!pending.empty()) {
    const detail::HiveKey* key = pending.back();
    pending.pop_back();
    RegTreeKey& entry = out.emplace_back();
    entry.path = from_ansi(hive.path_of(*key));
    for (const auto& v : key->values) entry.values.push_back(RegValue{from_ansi(v.name), v.type, read_data(v)});
    const auto below = hive.children(*key);
    pending.insert(pending.end(), below.rbegin(), below.rend());
  }
  return out;
}

long reg_open_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out) {
  out.close();
  if (refused(root, access)) return kErrorAccessDenied;
  detail::Hive hive = load(root);
  const detail::HiveKey* key = hive.find(to_ansi(subkey));
  if (!key) return kErrorFileNotFound;
  out.root_ = root;
  out.path_ = from_ansi(hive.path_of(*key));
  out.access_ = access;
  out.open_ = true;
  return 0;
}

long reg_create_key(RegRoot root, std::string_view subkey, uint32_t access, RegKey& out) {
  out.close();
  if (refused(root, access)) return kErrorAccessDenied;
  const std::string path = to_ansi(subkey);
  // Windows refuses a name over 255 characters or a key more than 512 levels deep.
  if (!detail::key_path_allowed(path)) return kErrorInvalidParameter;
  std::string created;
  long status = 0;
  {
    detail::Hive hive = load(root);
    if (const detail::HiveKey* key = hive.find(path)) created = hive.path_of(*key);
  }
  if (created.empty() && !detail::normalize_key_path(path).empty()) {
    // Creating a key below HKEY_LOCAL_MACHINE is itself a change the user may lack.
    if (root == RegRoot::LocalMachine && !user_is_admin()) return kErrorAccessDenied;
    status = modify(root, [&](detail::Hive& hive, bool& changed) -> long {
      changed = hive.find(path) == nullptr;
      const detail::HiveKey* key = hive.ensure(path);
      if (!key) return kErrorInvalidParameter;
      created = hive.path_of(*key);
      return 0;
    });
  }
  if (status != 0) return status;
  out.root_ = root;
  out.path_ = from_ansi(created);
  out.access_ = access;
  out.open_ = true;
  return 0;
}

long reg_delete_tree(RegRoot root, std::string_view subkey) {
  if (refused(root, kChangingRights)) return kErrorAccessDenied;
  const std::string path = to_ansi(subkey);
  if (detail::normalize_key_path(path).empty()) return kErrorAccessDenied;  // a root cannot go
  return modify(root, [&](detail::Hive& hive, bool& changed) -> long {
    changed = hive.erase_tree(path);
    return changed ? 0 : static_cast<long>(kErrorFileNotFound);
  });
}

}  // namespace platform
