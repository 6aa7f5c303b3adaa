// Files, folders and drives of the simulated machine on a POSIX host.
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "host.h"
#include "internal.h"
#include "platform/error.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";
constexpr uint32_t kStoredMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr uint64_t kEpochDifference = 11644473600ULL;  // seconds from 1601 to 1970

bool fail(uint32_t code) {
  set_last_error(code);
  return false;
}

// ---- attributes: user.DOSATTRIB, or a side store where the host has no user xattrs ----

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

void write_side_store(const std::map<std::string, uint32_t>& store) {
  const fs::path file = side_store_file();
  const fs::path tmp = file.string() + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    char buf[16];
    for (const auto& [path, value] : store) {
      std::snprintf(buf, sizeof buf, "0x%x", value);
      out << buf << '\t' << path << '\n';
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
}

std::string store_key(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

std::optional<uint32_t> read_dos(const fs::path& p) {
  char buf[64];
  const ssize_t n = ::lgetxattr(p.c_str(), kDosAttrib, buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    if (n > 2 && buf[0] == '0' && (buf[1] == 'x' || buf[1] == 'X'))
      return static_cast<uint32_t>(std::strtoul(buf + 2, nullptr, 16)) & kStoredMask;
  }
  std::error_code ec;
  if (fs::exists(side_store_file(), ec)) {
    const auto store = read_side_store();
    if (auto it = store.find(store_key(p)); it != store.end()) return it->second;
  }
  return std::nullopt;
}

bool write_dos(const fs::path& p, uint32_t value) {
  value &= kStoredMask;
  char buf[16];
  const int len = std::snprintf(buf, sizeof buf, "0x%x", value);
  if (::lsetxattr(p.c_str(), kDosAttrib, buf, static_cast<size_t>(len), 0) == 0) return true;
  auto store = read_side_store();
  store[store_key(p)] = value;
  write_side_store(store);
  return true;
}

void forget_dos(const fs::path& p) {
  std::error_code ec;
  if (!fs::exists(side_store_file(), ec)) return;
  auto store = read_side_store();
  if (store.erase(store_key(p))) write_side_store(store);
}

uint32_t attributes_of(const fs::path& p, const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return kAttrReparsePoint;
  const std::optional<uint32_t> dos = read_dos(p);
  if (S_ISDIR(st.st_mode)) return kAttrDirectory | dos.value_or(0);
  if (!dos) return kAttrArchive;
  return *dos ? *dos : kAttrNormal;
}

uint64_t filetime_of(const struct stat& st) {
  const auto secs = static_cast<uint64_t>(static_cast<int64_t>(st.st_mtim.tv_sec) + static_cast<int64_t>(kEpochDifference));
  return secs * 10000000ULL + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// ---- resolution ----

// The host path of a Windows path, matching each component without regard to case.
std::optional<fs::path> resolve_parsed(const detail::WindowsPath& wp, uint32_t* error) {
  const std::optional<host::Drive> drive = host::find_drive(wp.drive);
  if (!drive) {
    if (error) *error = kErrorPathNotFound;
    return std::nullopt;
  }
  if (drive->no_media) {
    if (error) *error = kErrorNotReady;
    return std::nullopt;
  }
  fs::path path = drive->root;
  bool missing = false;
  struct stat st;
  for (const std::string& comp : wp.components) {
    fs::path exact = path / comp;
    if (missing || ::lstat(exact.c_str(), &st) == 0) {
      path = std::move(exact);
      continue;
    }
    std::string found;
    if (DIR* d = ::opendir(path.c_str())) {
      while (const dirent* e = ::readdir(d)) {
        if (detail::names_equal(e->d_name, comp)) {
          found = e->d_name;
          break;
        }
      }
      ::closedir(d);
    }
    if (found.empty()) {
      missing = true;
      path = std::move(exact);
    } else {
      path /= found;
    }
  }
  return path;
}

std::optional<fs::path> host_path(std::string_view windows_path) {
  uint32_t error = kErrorPathNotFound;
  const auto wp = detail::parse_windows_path(windows_path, false, &error);
  std::optional<fs::path> p = wp ? resolve_parsed(*wp, &error) : std::nullopt;
  if (!p) set_last_error(error);
  return p;
}

// Windows tells "file not found" from "path not found" by whether the folder exists.
uint32_t missing_error(const fs::path& p) {
  struct stat st;
  const fs::path parent = p.parent_path();
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrorFileNotFound : kErrorPathNotFound;
}

bool parent_exists(const fs::path& p) {
  struct stat st;
  const fs::path parent = p.parent_path();
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool set_mtime(const fs::path& p, const struct timespec& when, bool follow) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = when;
  return ::utimensat(AT_FDCWD, p.c_str(), times, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

// Copies a regular file's bytes, time and attributes; writes beside the target then renames.
bool copy_contents(const fs::path& from, const fs::path& to, const struct stat& src_st) {
  const fs::path tmp = to.parent_path() / (".~copy" + std::to_string(::getpid()) + "." + to.filename().string());
  std::error_code ec;
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return fail(ec.value() == ENOSPC ? 112u : static_cast<uint32_t>(kErrorAccessDenied));
  }
  set_mtime(tmp, src_st.st_mtim, true);
  if (const auto dos = read_dos(from)) write_dos(tmp, *dos | kAttrArchive);
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    fs::remove(tmp, ec);
    return fail(kErrorAccessDenied);
  }
  return true;
}

// A move to another file system: the tree is copied (links as links) and the source removed.
bool copy_tree(const fs::path& from, const fs::path& to) {
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    fs::copy_symlink(from, to, ec);
    return !ec;
  }
  if (S_ISDIR(st.st_mode)) {
    if (::mkdir(to.c_str(), 0777) != 0) return false;
    if (DIR* d = ::opendir(from.c_str())) {
      bool ok = true;
      while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        ok = copy_tree(from / e->d_name, to / e->d_name) && ok;
      }
      ::closedir(d);
      if (!ok) return false;
    }
    if (const auto dos = read_dos(from)) write_dos(to, *dos);
    set_mtime(to, st.st_mtim, true);
    return true;
  }
  return copy_contents(from, to, st);
}

bool move_host(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) {
    forget_dos(from);
    return true;
  }
  if (errno != EXDEV) return fail(errno == ENOENT ? kErrorPathNotFound : kErrorAccessDenied);
  if (!copy_tree(from, to)) {
    std::error_code ec;
    fs::remove_all(to, ec);
    return fail(kErrorAccessDenied);
  }
  std::error_code ec;
  fs::remove_all(from, ec);
  return true;
}

}  // namespace

std::optional<fs::path> resolve_path(std::string_view windows_path) { return host_path(windows_path); }

std::string windows_path_of(const fs::path& host) {
  std::error_code ec;
  const fs::path p = fs::absolute(host, ec).lexically_normal();
  auto inside = [](const fs::path& path, const fs::path& root) -> std::optional<fs::path> {
    const fs::path rel = path.lexically_relative(root);
    if (rel.empty()) return std::nullopt;
    const auto first = *rel.begin();
    if (first == "..") return std::nullopt;
    return rel == "." ? fs::path() : rel;
  };
  auto format = [](char letter, const fs::path& rel) {
    std::string out{letter, ':'};
    for (const auto& part : rel) {
      if (part.empty() || part == "/") continue;
      out += '\\';
      out += part.string();
    }
    return out.size() == 2 ? out + '\\' : out;
  };
  const auto& drives = host::machine_drives();
  for (const auto& d : drives) {
    if (auto rel = inside(p, fs::absolute(d.root, ec).lexically_normal())) return format(d.letter, *rel);
  }
  const fs::path canon = fs::weakly_canonical(p, ec);
  for (const auto& d : drives) {
    const fs::path root = fs::weakly_canonical(d.root, ec);
    if (auto rel = inside(canon, root)) return format(d.letter, *rel);
  }
  return format(host_root_drive(), p.relative_path());
}

uint32_t get_attributes(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return kInvalidAttributes;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) {
    set_last_error(missing_error(*p));
    return kInvalidAttributes;
  }
  return attributes_of(*p, st);
}

bool set_attributes(std::string_view path, uint32_t attributes) {
  const auto p = host_path(path);
  if (!p) return false;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) return fail(missing_error(*p));
  return write_dos(*p, attributes);
}

std::optional<uint64_t> get_write_time(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return std::nullopt;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) {
    set_last_error(missing_error(*p));
    return std::nullopt;
  }
  return filetime_of(st);
}

bool set_write_time(std::string_view path, uint64_t filetime) {
  const auto p = host_path(path);
  if (!p) return false;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) return fail(missing_error(*p));
  struct timespec when;
  when.tv_sec = static_cast<time_t>(static_cast<int64_t>(filetime / 10000000ULL) - static_cast<int64_t>(kEpochDifference));
  when.tv_nsec = static_cast<long>((filetime % 10000000ULL) * 100);
  if (!set_mtime(*p, when, false)) return fail(kErrorAccessDenied);
  return true;
}

std::optional<uint64_t> get_file_size(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return std::nullopt;
  struct stat st;
  if (::stat(p->c_str(), &st) != 0) {
    set_last_error(missing_error(*p));
    return std::nullopt;
  }
  return S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
}

// ---- find ----

struct FindHandle::Impl {
  DIR* dir = nullptr;
  fs::path folder;
  detail::NamePattern pattern{""};
  bool with_sizes = true;
  int dots = 2;  // "." and ".." still to give: 0 both, 1 "..", 2 none
  bool has_pending = false;
  FindData pending;

  ~Impl() {
    if (dir) ::closedir(dir);
  }

  void fill(FindData& out, const fs::path& full, unsigned char type) {
    if (with_sizes) {
      struct stat st;
      if (::lstat(full.c_str(), &st) == 0) {
        out.attributes = attributes_of(full, st);
        out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        out.write_time = filetime_of(st);
        return;
      }
    }
    // The census path: the entry type from the listing itself, no call per entry.
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::lstat(full.c_str(), &st) == 0)
        type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    out.attributes = type == DT_LNK ? kAttrReparsePoint : type == DT_DIR ? kAttrDirectory : kAttrArchive;
  }

  bool advance(FindData& out) {
    while (dots < 2) {
      const char* name = dots == 0 ? "." : "..";
      ++dots;
      if (!pattern.matches(name)) continue;
      out = FindData{};
      out.name = name;
      fill(out, dots == 1 ? folder : folder.parent_path(), DT_DIR);
      out.attributes |= kAttrDirectory;
      return true;
    }
    while (const dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
      if (!pattern.matches(e->d_name)) continue;
      out = FindData{};
      out.name = e->d_name;
      fill(out, folder / e->d_name, e->d_type);
      return true;
    }
    return false;
  }
};

FindHandle::FindHandle(FindHandle&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }

FindHandle& FindHandle::operator=(FindHandle&& other) noexcept {
  if (this != &other) {
    delete impl_;
    impl_ = other.impl_;
    other.impl_ = nullptr;
  }
  return *this;
}

FindHandle::~FindHandle() { delete impl_; }

bool FindHandle::valid() const { return impl_ != nullptr; }

bool FindHandle::next(FindData& out) {
  if (!impl_) return fail(kErrorInvalidHandle);
  if (impl_->has_pending) {
    out = std::move(impl_->pending);
    impl_->has_pending = false;
    return true;
  }
  if (impl_->advance(out)) return true;
  return fail(kErrorNoMoreFiles);
}

FindHandle find_first(std::string_view pattern, bool with_sizes) {
  FindHandle handle;
  uint32_t error = kErrorPathNotFound;
  auto wp = detail::parse_windows_path(pattern, true, &error);
  if (!wp) {
    set_last_error(error);
    return handle;
  }
  if (wp->components.empty()) {
    // "C:\" names no entry to look for.
    const auto drive = host::find_drive(wp->drive);
    set_last_error(!drive ? kErrorPathNotFound : drive->no_media ? kErrorNotReady : kErrorFileNotFound);
    return handle;
  }
  const std::string name_pattern = wp->components.back();
  wp->components.pop_back();
  const bool at_root = wp->components.empty();
  const auto folder = resolve_parsed(*wp, &error);
  if (!folder) {
    set_last_error(error);
    return handle;
  }
  auto impl = std::make_unique<FindHandle::Impl>();
  impl->dir = ::opendir(folder->c_str());
  if (!impl->dir) {
    set_last_error(errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound);
    return handle;
  }
  impl->folder = *folder;
  impl->pattern = detail::NamePattern(name_pattern);
  impl->with_sizes = with_sizes;
  impl->dots = at_root ? 2 : 0;
  if (!impl->advance(impl->pending)) {
    set_last_error(kErrorFileNotFound);
    return handle;
  }
  impl->has_pending = true;
  handle.impl_ = impl.release();
  return handle;
}

// ---- changes ----

bool copy_file(std::string_view from, std::string_view to, bool fail_if_exists) {
  const auto src = host_path(from);
  if (!src) return false;
  const auto dst = host_path(to);
  if (!dst) return false;
  struct stat st;
  if (::stat(src->c_str(), &st) != 0) return fail(missing_error(*src));
  if (S_ISDIR(st.st_mode)) return fail(kErrorAccessDenied);
  if (!parent_exists(*dst)) return fail(kErrorPathNotFound);
  struct stat dst_st;
  if (::lstat(dst->c_str(), &dst_st) == 0) {
    if (fail_if_exists) return fail(kErrorFileExists);
    if (S_ISDIR(dst_st.st_mode)) return fail(kErrorAccessDenied);
    if (dst_st.st_ino == st.st_ino && dst_st.st_dev == st.st_dev) return fail(kErrorSharingViolation);
    if (attributes_of(*dst, dst_st) & kAttrReadOnly) return fail(kErrorAccessDenied);
  }
  return copy_contents(*src, *dst, st);
}

bool move_file(std::string_view from, std::string_view to) {
  const auto src = host_path(from);
  if (!src) return false;
  auto dst = host_path(to);
  if (!dst) return false;
  struct stat st, dst_st;
  if (::lstat(src->c_str(), &st) != 0) return fail(missing_error(*src));
  if (!parent_exists(*dst)) return fail(kErrorPathNotFound);
  if (::lstat(dst->c_str(), &dst_st) == 0) {
    if (dst_st.st_ino != st.st_ino || dst_st.st_dev != st.st_dev) return fail(kErrorAlreadyExists);
    // The same file under another case: a rename to the case given.
    const auto wp = detail::parse_windows_path(to, false, nullptr);
    dst = dst->parent_path() / wp->components.back();
  }
  return move_host(*src, *dst);
}

bool delete_file(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return false;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) return fail(missing_error(*p));
  if (S_ISDIR(st.st_mode)) return fail(kErrorAccessDenied);
  if (!S_ISLNK(st.st_mode) && (attributes_of(*p, st) & kAttrReadOnly)) return fail(kErrorAccessDenied);
  if (::unlink(p->c_str()) != 0) return fail(kErrorAccessDenied);
  forget_dos(*p);
  return true;
}

bool create_directory(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return false;
  struct stat st;
  if (::lstat(p->c_str(), &st) == 0) return fail(kErrorAlreadyExists);
  if (!parent_exists(*p)) return fail(kErrorPathNotFound);
  if (::mkdir(p->c_str(), 0777) != 0) return fail(kErrorAccessDenied);
  return true;
}

bool remove_directory(std::string_view path) {
  const auto p = host_path(path);
  if (!p) return false;
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) return fail(missing_error(*p));
  if (S_ISLNK(st.st_mode)) {
    if (::unlink(p->c_str()) != 0) return fail(kErrorAccessDenied);
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return fail(kErrorDirectory);
  if (attributes_of(*p, st) & kAttrReadOnly) return fail(kErrorAccessDenied);
  if (::rmdir(p->c_str()) != 0) return fail(errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : kErrorAccessDenied);
  forget_dos(*p);
  return true;
}

std::vector<std::string> logical_drives() {
  std::vector<std::string> out;
  for (const auto& d : host::machine_drives()) out.push_back(std::string{d.letter, ':', '\\'});
  return out;
}

int drive_type(std::string_view root) {
  if (root.size() < 2 || root[1] != ':' || root.size() > 3 || (root.size() == 3 && root[2] != '\\' && root[2] != '/'))
    return 1;
  const auto d = host::find_drive(root[0]);
  if (!d) return 1;
  struct stat st;
  if (::stat(d->root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 1;
  return d->type;
}

// ---- recycle bin ----

namespace {

constexpr const char* kRecycleIndex = "INFO.txt";

std::optional<fs::path> recycle_folder(char drive_letter, bool create) {
  const auto drive = host::find_drive(drive_letter);
  if (!drive || drive->no_media || drive->letter == host_root_drive()) return std::nullopt;
  const OsVersion v = os_version();
  const char* name = v.platform_id == 1 ? "RECYCLED" : v.major >= 6 ? "$Recycle.Bin" : "RECYCLER";
  detail::WindowsPath wp{drive->letter, {name}};
  auto folder = resolve_parsed(wp, nullptr);
  if (!folder) return std::nullopt;
  struct stat st;
  if (::stat(folder->c_str(), &st) != 0) {
    if (!create || ::mkdir(folder->c_str(), 0777) != 0) return std::nullopt;
    write_dos(*folder, kAttrHidden | kAttrSystem);
  }
  return folder;
}

struct IndexLine {
  std::string stored;
  std::string original;
};

std::vector<IndexLine> read_index(const fs::path& folder) {
  std::vector<IndexLine> out;
  std::ifstream in(folder / kRecycleIndex, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const size_t tab2 = line.find('\t', tab + 1);
    out.push_back({line.substr(0, tab), line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1)});
  }
  return out;
}

}  // namespace

int shell_delete(std::string_view path, bool to_recycle_bin) {
  const auto p = host_path(path);
  if (!p) return static_cast<int>(last_error());
  struct stat st;
  if (::lstat(p->c_str(), &st) != 0) {
    set_last_error(missing_error(*p));
    return static_cast<int>(last_error());
  }
  if (!to_recycle_bin) {
    std::error_code ec;
    fs::remove_all(*p, ec);  // never follows links: a link goes, its target stays
    if (ec) {
      set_last_error(kErrorAccessDenied);
      return static_cast<int>(kErrorAccessDenied);
    }
    forget_dos(*p);
    return 0;
  }
  const auto wp = detail::parse_windows_path(path, false, nullptr);
  const auto folder = recycle_folder(wp->drive, true);
  if (!folder) {
    set_last_error(kErrorAccessDenied);
    return static_cast<int>(kErrorAccessDenied);
  }
  // Stored as Windows names them: D, the drive letter, a running number, the extension.
  // The number goes on from the last one this process gave for that folder, so that a
  // run that recycles thousands of files does not read the index once per file; the
  // probe below still skips a name that another process has taken meanwhile.
  static std::map<fs::path, size_t> next_numbers;
  auto known = next_numbers.find(*folder);
  if (known == next_numbers.end()) known = next_numbers.emplace(*folder, read_index(*folder).size() + 1).first;
  size_t& number = known->second;
  const std::string ext = S_ISDIR(st.st_mode) ? std::string() : p->extension().string();
  const char letter = static_cast<char>(wp->drive - 'A' + 'a');
  fs::path stored;
  std::string stored_name;
  struct stat probe;
  do {
    stored_name = std::string("D") + letter + std::to_string(number++) + ext;
    stored = *folder / stored_name;
  } while (::lstat(stored.c_str(), &probe) == 0);
  if (!move_host(*p, stored)) return static_cast<int>(last_error());
  const auto t = static_cast<uint64_t>(::time(nullptr));
  std::ofstream out(*folder / kRecycleIndex, std::ios::binary | std::ios::app);
  out << stored_name << '\t' << windows_path_of(*p) << '\t' << (t + kEpochDifference) * 10000000ULL
      << "\r\n";
  return out ? 0 : static_cast<int>(kErrorAccessDenied);
}

std::vector<RecycledItem> recycle_bin_items(char drive) {
  std::vector<RecycledItem> out;
  const auto folder = recycle_folder(drive, false);
  if (!folder) return out;
  struct stat st;
  for (auto& line : read_index(*folder)) {
    fs::path stored = *folder / line.stored;
    if (::lstat(stored.c_str(), &st) == 0) out.push_back({std::move(line.original), std::move(stored)});
  }
  return out;
}

}  // namespace platform
