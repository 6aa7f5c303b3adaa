#include "beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "host.h"
#include "internal.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/machine.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform::host {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  // Nothing was written through a folder descriptor: a close error has nothing to lose.
  if (fd_ >= 0) ::close(fd_);
}

uint32_t windows_error(int errno_value) {
  switch (errno_value) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EISDIR: return kErrorAccessDenied;
    case ENAMETOOLONG: return kErrorInvalidName;
    case ENOSPC: return kErrorDiskFull;
    case EROFS: return 19;    // ERROR_WRITE_PROTECT
    case EBUSY: case ETXTBSY: return kErrorSharingViolation;
    default: return kErrorAccessDenied;  // ELOOP (a link on the way), EACCES, EPERM, EXDEV...
  }
}

namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// A listing of `folder` from its start, on a descriptor of its own.
DirPtr list_folder(int folder) {
  const int fd = ::dup(folder);
  if (fd < 0) return nullptr;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return nullptr;
  }
  ::rewinddir(d);  // the duplicate shares the original's position
  return DirPtr(d);
}

bool is_dot(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

}  // namespace

UniqueFd open_child_folder(int folder, const std::string& name, uint32_t* error) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return UniqueFd(fd);
  const int e = errno;
  if (error) {
    struct stat st;
    if (e == ELOOP || (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
      *error = kErrorAccessDenied;
    else
      *error = e == ENOENT || e == ENOTDIR ? kErrorPathNotFound : windows_error(e);
  }
  return UniqueFd();
}

namespace {

bool drive_writable(const Drive& drive) {
  if (drive.letter != host_root_drive()) return true;
  const std::string grant = machine_setting("system", "hostwrite", "0");
  return grant == "1";
}

thread_local bool as_the_system = false;

// Whether `inner` is `outer` or lies below it.
bool within(const detail::WindowsPath& inner, const detail::WindowsPath& outer) {
  if (outer.components.empty() || std::toupper(outer.drive) != std::toupper(inner.drive) ||
      !ansi_iequals(outer.share, inner.share) ||
      outer.components.size() > inner.components.size())
    return false;
  return std::equal(outer.components.begin(), outer.components.end(), inner.components.begin(),
                    [](const std::string& a, const std::string& b) { return ansi_iequals(a, b); });
}

// The folders that only an administrator may change: the Windows folder (but its Temp
// folder, open to every user as on Windows) and the folders shared by all users that the
// Shell Folders values "Common ..." name (desktop, Start menu...). Only asked for a user
// who is not an administrator, so it reads the registry each time it is made.
class AdminFolders {
 public:
  AdminFolders() {
    if (const auto windows = detail::parse_windows_path(windows_folder(), false, nullptr)) {
      windows_ = *windows;
      temp_ = *windows;
      temp_->components.push_back("Temp");
    }
    RegKey key;
    if (reg_open_key(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     kKeyRead, key) != 0)
      return;
    for (const RegValue& v : key.values()) {
      if (v.type != kRegSz || !ansi_iequals(std::string_view(v.name).substr(0, 7), "Common ")) continue;
      std::string data = v.data;
      if (!data.empty() && data.back() == '\0') data.pop_back();
      if (auto shared = detail::parse_windows_path(from_ansi(data), false, nullptr)) shared_.push_back(std::move(*shared));
    }
  }
  // Whether `path` lies in one of them.
  bool contain(const detail::WindowsPath& path) const {
    if (windows_ && within(path, *windows_) && !within(path, *temp_)) return true;
    return std::any_of(shared_.begin(), shared_.end(), [&](const detail::WindowsPath& s) { return within(path, s); });
  }

 private:
  std::optional<detail::WindowsPath> windows_, temp_;
  std::vector<detail::WindowsPath> shared_;
};

// The folders of `components` (all but the last) from `root`, then the last name.
std::optional<Site> descend(UniqueFd folder, const std::vector<std::string>& components, fs::path path,
                            uint32_t* error) {
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    const std::optional<std::string> actual = find_name(folder.get(), components[i]);
    if (!actual) {
      if (error) *error = kErrorPathNotFound;
      return std::nullopt;
    }
    folder = open_child_folder(folder.get(), *actual, error);
    if (!folder.valid()) return std::nullopt;
    path /= *actual;
  }
  Site site;
  if (!components.empty()) {
    site.name = find_name(folder.get(), components.back()).value_or(components.back());
    path /= site.name;
  }
  site.folder = std::move(folder);
  site.path = std::move(path);
  return site;
}

UniqueFd open_root(const fs::path& root, uint32_t* error) {
  // A drive's root may itself be a link, resolved once here.
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && error) *error = kErrorPathNotFound;
  return UniqueFd(fd);
}

}  // namespace

std::optional<std::vector<std::string>> folder_names(int folder) {
  DirPtr d = list_folder(folder);
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d.get()))
    if (!is_dot(e->d_name)) names.emplace_back(e->d_name);
  return names;
}

std::optional<std::string> find_name(int folder, std::string_view name) {
  const std::string exact(name);
  struct stat st;
  if (::fstatat(folder, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  DirPtr d = list_folder(folder);
  if (!d) return std::nullopt;
  while (const dirent* e = ::readdir(d.get()))
    if (!is_dot(e->d_name) && detail::names_equal(e->d_name, name)) return std::string(e->d_name);
  return std::nullopt;
}

AsTheSystem::AsTheSystem() : before_(as_the_system) { as_the_system = true; }
AsTheSystem::~AsTheSystem() { as_the_system = before_; }

std::optional<Site> open_site(const detail::WindowsPath& path, uint32_t* error) {
  const std::optional<Drive> drive = ready_root(path, error);
  if (!drive) return std::nullopt;
  // A user who is not an administrator changes nothing in the folders all users share.
  if (!drive_writable(*drive) || (!as_the_system && !user_is_admin() && AdminFolders().contain(path))) {
    if (error) *error = kErrorAccessDenied;
    return std::nullopt;
  }
  UniqueFd root = open_root(drive->root, error);
  if (!root.valid()) return std::nullopt;
  return descend(std::move(root), path.components, drive->root, error);
}

bool create_folders(const detail::WindowsPath& path, uint32_t* error) {
  const std::optional<Drive> drive = ready_root(path, error);
  if (!drive) return false;
  UniqueFd folder = open_root(drive->root, error);
  if (!folder.valid()) return false;
  const bool writable = drive_writable(*drive);
  std::optional<AdminFolders> restricted;  // read once, when a folder is first missing
  detail::WindowsPath reached{path.drive, path.share, {}};
  auto refuse = [&](uint32_t code) {
    if (error) *error = code;
    return false;
  };
  for (const std::string& name : path.components) {
    reached.components.push_back(name);
    const bool last = reached.components.size() == path.components.size();
    std::optional<std::string> actual = find_name(folder.get(), name);
    if (!actual) {
      if (!restricted && !as_the_system && !user_is_admin()) restricted.emplace();
      if (!writable || (restricted && restricted->contain(reached))) return refuse(kErrorAccessDenied);
      // Made meanwhile by another process: then it is taken like one that was there.
      if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return refuse(windows_error(errno));
      actual = name;
    }
    if (last) {
      // What is there is only read, so it may be a link: Windows reports a link to a
      // folder as a folder.
      struct stat st;
      if (::fstatat(folder.get(), actual->c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) return true;
      return refuse(kErrorAlreadyExists);
    }
    folder = open_child_folder(folder.get(), *actual, error);
    if (!folder.valid()) return false;
  }
  return true;  // a drive's root
}

UniqueFd open_folder(const detail::WindowsPath& path, uint32_t* error) {
  std::optional<Site> site = open_site(path, error);
  if (!site) return UniqueFd();
  if (site->name.empty()) return std::move(site->folder);
  return open_child_folder(site->folder.get(), site->name, error);
}

std::optional<Site> open_host_site(const fs::path& path, uint32_t* error) {
  auto below = [](const fs::path& p, const fs::path& root) -> std::optional<std::vector<std::string>> {
    const fs::path rel = p.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::vector<std::string> parts;
    for (const auto& part : rel)
      if (part != ".") parts.push_back(part.string());
    return parts;
  };
  const fs::path p = path.lexically_normal();
  for (const Drive& d : machine_drives())
    if (auto parts = below(p, d.root)) return open_site(detail::WindowsPath{d.letter, {}, std::move(*parts)}, error);
  for (const auto& [share, root] : machine_shares())
    if (auto parts = below(p, root)) return open_site(detail::WindowsPath{0, share, std::move(*parts)}, error);
  if (below(p, machine_root())) {
    // The machine's own files: its owner's layout, not a user's folder.
    UniqueFd folder = open_root(p.parent_path(), error);
    if (!folder.valid()) return std::nullopt;
    Site site;
    site.folder = std::move(folder);
    site.name = p.filename().string();
    site.path = p;
    return site;
  }
  auto parts = below(p, "/");
  if (!parts) {
    if (error) *error = kErrorPathNotFound;
    return std::nullopt;
  }
  return open_site(detail::WindowsPath{host_root_drive(), {}, std::move(*parts)}, error);
}

bool has_other_names(const struct stat& st) { return !S_ISDIR(st.st_mode) && st.st_nlink > 1; }

bool append_line(int fd, std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 1);
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (has_other_names(st)) {
    errno = EMLINK;
    return false;
  }
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes.push_back('\n');
  bytes.append(line);
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool remove_tree(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
  bool ok = true;
  {
    uint32_t ignored = 0;
    const UniqueFd sub = open_child_folder(folder, name, &ignored);
    if (!sub.valid()) return false;
    const std::optional<std::vector<std::string>> names = folder_names(sub.get());
    if (!names) return false;
    for (const std::string& n : *names) ok = remove_tree(sub.get(), n) && ok;
  }
  return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 && ok;
}

// ---- temporary files ----

namespace {

uint64_t random_value() {
  unsigned char bytes[8] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {
    // No entropy source: the exclusive creation still keeps a planted name out.
    static unsigned counter = 0;
    const auto mix = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^ ++counter ^
                     static_cast<unsigned long long>(::time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  uint64_t value = 0;
  for (unsigned char b : bytes) value = value << 8 | b;
  return value;
}

// Temporaries left by a process that died before keeping or discarding them; each
// folder is looked at once per process.
void sweep_stale(int folder) {
  struct stat st;
  if (::fstat(folder, &st) != 0) return;
  static std::mutex lock;
  static std::set<std::pair<dev_t, ino_t>> seen;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!seen.insert({st.st_dev, st.st_ino}).second) return;
  }
  DirPtr d = list_folder(folder);
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d.get())) {
    const pid_t owner = static_cast<pid_t>(detail::temp_owner(e->d_name));
    if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) stale.emplace_back(e->d_name);
  }
  for (const std::string& n : stale) {
    // Another run may have swept it first.
    (void)::unlinkat(folder, n.c_str(), 0);
  }
}

}  // namespace

std::optional<TempFile> TempFile::create(int folder, std::string_view target_name, uint32_t* error) {
  (void)target_name;  // the name stays short whatever the target's length
  sweep_stale(folder);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = detail::temp_name(static_cast<uint32_t>(::getpid()), random_value());
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return TempFile(folder, UniqueFd(fd), std::move(name));
    if (errno != EEXIST) {
      if (error) *error = windows_error(errno);
      return std::nullopt;
    }
  }
  if (error) *error = kErrorAccessDenied;
  return std::nullopt;
}

TempFile::TempFile(TempFile&& other) noexcept
    : folder_(other.folder_), fd_(std::move(other.fd_)), name_(std::move(other.name_)) {
  other.name_.clear();
}

TempFile::~TempFile() { discard(); }

bool TempFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TempFile::flush_and_close() {
  // The data reaches the disk before any rename: a crash leaves the old file or the new
  // one, never half of one.
  bool ok = ::fsync(fd_.get()) == 0;
  const int fd = fd_.release();
  // close() reports a write the disk refused late (NFS, quotas).
  return ::close(fd) == 0 && ok;
}

bool TempFile::finish(bool ok) {
  if (!ok) {
    const int e = errno;
    (void)::unlinkat(folder_, name_.c_str(), 0);  // best effort: a later sweep takes what is left
    errno = e;
  }
  name_.clear();
  return ok;
}

bool TempFile::keep_as_is() {
  if (name_.empty()) return false;
  return finish(flush_and_close());
}

bool TempFile::keep(std::string_view target_name, bool replace) {
  if (name_.empty()) return false;
  bool ok = flush_and_close();
  const std::string target(target_name);
  if (ok) {
    ok = replace ? ::renameat(folder_, name_.c_str(), folder_, target.c_str()) == 0
                 : ::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0;
  }
  return finish(ok);
}

void TempFile::discard() {
  if (name_.empty()) return;
  fd_ = UniqueFd();
  (void)::unlinkat(folder_, name_.c_str(), 0);  // best effort: a later sweep takes what is left
  name_.clear();
}

}  // namespace platform::host
