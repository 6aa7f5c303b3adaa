// Files, folders and drives of the simulated machine on a POSIX host.
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "beneath.h"
#include "files.h"
#include "host.h"
#include "internal.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

using host::change_site;
using host::kEpochDifference;
using host::move_entry;
using host::write_dos_at;

namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";
constexpr uint32_t kStoredMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

bool fail(uint32_t code) {
  set_last_error(code);
  return false;
}

// ---- attributes: user.DOSATTRIB, or the machine's side store where the host has no user xattrs ----

std::optional<uint32_t> read_dos(const fs::path& p) {
  char buf[64];
  const ssize_t n = ::lgetxattr(p.c_str(), kDosAttrib, buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    if (n > 2 && buf[0] == '0' && (buf[1] == 'x' || buf[1] == 'X'))
      return static_cast<uint32_t>(std::strtoul(buf + 2, nullptr, 16)) & kStoredMask;
  }
  return host::side_attributes(p);
}

bool write_dos_fd(int fd, uint32_t value) {
  char buf[16];
  const int len = std::snprintf(buf, sizeof buf, "0x%x", value & kStoredMask);
  return ::fsetxattr(fd, kDosAttrib, buf, static_cast<size_t>(len), 0) == 0;
}

const char* entry_of(const host::Site& s) { return s.name.empty() ? "." : s.name.c_str(); }

}  // namespace

// The entry is opened without following a link, so a link (which holds no user attributes)
// lands in the side store.
bool host::write_dos_at(int folder, const char* name, const fs::path& host_path, uint32_t value) {
  const host::UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.valid()) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || host::has_other_names(st)) return false;
    if (write_dos_fd(fd.get(), value)) return true;
  }
  return set_side_attributes(host_path, value & kStoredMask);
}

namespace {

void forget_dos(const fs::path& p) { host::forget_side_attributes(p); }

// A link answers as Windows answers for a symbolic link or junction: a reparse point,
// and a directory when it leads to one. Walks and deletions never enter it either way.
uint32_t link_attributes(const fs::path& p) {
  struct stat target;
  const bool folder = ::stat(p.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  return folder ? uint32_t{kAttrReparsePoint | kAttrDirectory} : uint32_t{kAttrReparsePoint};
}

uint32_t attributes_of(const fs::path& p, const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return link_attributes(p);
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
  const std::optional<host::Drive> drive = host::ready_root(wp, error);
  if (!drive) return std::nullopt;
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

bool fail_errno() { return fail(host::windows_error(errno)); }

}  // namespace

std::optional<host::Site> host::change_site(std::string_view windows_path) {
  uint32_t error = kErrorPathNotFound;
  const auto wp = detail::parse_windows_path(windows_path, false, &error);
  std::optional<Site> site = wp ? open_site(*wp, &error) : std::nullopt;
  if (!site) set_last_error(error);
  return site;
}

namespace {

// The entry of a site (the drive's root for an empty name), a link not followed.
bool stat_entry(const host::Site& s, struct stat& st) {
  return ::fstatat(s.folder.get(), entry_of(s), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

host::EntryKind kind_of(int folder, const char* name) {
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return host::EntryKind::missing;
  return S_ISDIR(st.st_mode) ? host::EntryKind::folder : host::EntryKind::other;
}

}  // namespace

host::EntryKind host::entry_kind(const Site& s) { return kind_of(s.folder.get(), entry_of(s)); }

host::EntryKind host::entry_kind(int folder, const std::string& name) { return kind_of(folder, name.c_str()); }

bool host::make_folder(int folder, const std::string& name) { return ::mkdirat(folder, name.c_str(), 0777) == 0; }

std::optional<std::string> host::read_file_at(int folder, const std::string& name) {
  const UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

bool host::append_line_at(int folder, const std::string& name, std::string_view line) {
  const UniqueFd fd(::openat(folder, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
  return fd.valid() && append_line(fd.get(), line);
}

namespace {

bool set_mtime_at(int folder, const char* name, const struct timespec& when) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = when;
  return ::utimensat(folder, name, times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool copy_bytes(int in, int out) {
  char buf[1 << 17];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// A regular file's bytes, mode, time and attributes into `to_name` of `to_folder`,
// written as a temporary beside it and renamed into place (over an existing file only
// when `replace`).
// With `staged`, the copy stays under its temporary name, given back there.
bool copy_contents(int in, const struct stat& src_st, std::optional<uint32_t> dos, int to_folder,
                   const std::string& to_name, const fs::path& to_path, bool replace, std::string* staged = nullptr) {
  uint32_t error = kErrorAccessDenied;
  std::optional<host::TempFile> temp = host::TempFile::create(to_folder, to_name, &error);
  if (!temp) return fail(error);
  if (!copy_bytes(in, temp->fd())) return fail_errno();
  // Programs must stay programs: the mode comes along with the bytes.
  if (::fchmod(temp->fd(), src_st.st_mode & 07777) != 0) return fail_errno();
  const struct timespec times[2] = {{0, UTIME_OMIT}, src_st.st_mtim};
  if (::futimens(temp->fd(), times) != 0) return fail_errno();
  const bool dos_on_file = !dos || write_dos_fd(temp->fd(), *dos | kAttrArchive);
  if (staged) {
    *staged = temp->name();
    if (!dos_on_file || !temp->keep_as_is()) return fail(dos_on_file ? host::windows_error(errno) : kErrorAccessDenied);
    return true;
  }
  if (!temp->keep(to_name, replace)) return fail_errno();
  if (!dos_on_file && !write_dos_at(to_folder, to_name.c_str(), to_path, *dos | kAttrArchive)) return fail(kErrorAccessDenied);
  return true;
}

// A move to another file system: the tree is copied (links as links), relative to the
// folders already opened, so nothing on the way can be swapped for a link.
bool copy_tree(int from_folder, const std::string& from_name, const fs::path& from_path, int to_folder,
               const std::string& to_name, const fs::path& to_path) {
  struct stat st;
  if (::fstatat(from_folder, from_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t n = ::readlinkat(from_folder, from_name.c_str(), target.data(), target.size());
    if (n < 0) return false;
    target.resize(static_cast<size_t>(n));
    return ::symlinkat(target.c_str(), to_folder, to_name.c_str()) == 0;
  }
  const std::optional<uint32_t> dos = read_dos(from_path);
  if (S_ISDIR(st.st_mode)) {
    if (::mkdirat(to_folder, to_name.c_str(), 0777) != 0) return false;
    const host::UniqueFd from(::openat(from_folder, from_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const host::UniqueFd to(::openat(to_folder, to_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!from.valid() || !to.valid()) return false;
    const std::optional<std::vector<std::string>> names = host::folder_names(from.get());
    if (!names) return false;
    bool ok = true;
    for (const std::string& n : *names) ok = ok && copy_tree(from.get(), n, from_path / n, to.get(), n, to_path / n);
    if (!ok) return false;
    if (dos && !write_dos_at(to_folder, to_name.c_str(), to_path, *dos)) return false;
    return set_mtime_at(to_folder, to_name.c_str(), st.st_mtim);
  }
  const host::UniqueFd in(::openat(from_folder, from_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.valid()) return false;
  return copy_contents(in.get(), st, dos ? std::optional<uint32_t>(*dos & ~uint32_t{kAttrArchive}) : std::nullopt,
                       to_folder, to_name, to_path, false);
}

}  // namespace

bool host::move_entry(const Site& from, int to_folder, const std::string& to_name, const fs::path& to_path) {
  int r = ::renameat2(from.folder.get(), from.name.c_str(), to_folder, to_name.c_str(), RENAME_NOREPLACE);
  if (r != 0 && errno == EINVAL) r = ::renameat(from.folder.get(), from.name.c_str(), to_folder, to_name.c_str());
  if (r == 0) {
    forget_dos(from.path);
    return true;
  }
  if (errno != EXDEV) return fail(errno == ENOENT ? kErrorPathNotFound : host::windows_error(errno));
  if (!copy_tree(from.folder.get(), from.name, from.path, to_folder, to_name, to_path)) {
    // Best effort: a partial copy must not stay behind as if the move had happened.
    (void)host::remove_tree(to_folder, to_name);
    return fail(kErrorAccessDenied);
  }
  if (!host::remove_tree(from.folder.get(), from.name)) return fail(kErrorAccessDenied);  // the copy stays: nothing lost
  forget_dos(from.path);
  return true;
}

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
  const auto s = change_site(path);
  if (!s) return false;
  struct stat st;
  if (!stat_entry(*s, st)) return fail(kErrorFileNotFound);
  if (!write_dos_at(s->folder.get(), entry_of(*s), s->path, attributes)) return fail(kErrorAccessDenied);
  return true;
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
  const auto s = change_site(path);
  if (!s) return false;
  struct stat st;
  if (!stat_entry(*s, st)) return fail(kErrorFileNotFound);
  // The time belongs to the file, whichever of its names is given.
  if (host::has_other_names(st)) return fail(kErrorAccessDenied);
  struct timespec when;
  when.tv_sec = static_cast<time_t>(static_cast<int64_t>(filetime / 10000000ULL) - static_cast<int64_t>(kEpochDifference));
  when.tv_nsec = static_cast<long>((filetime % 10000000ULL) * 100);
  if (!set_mtime_at(s->folder.get(), entry_of(*s), when)) return fail(kErrorAccessDenied);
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

namespace host {

void describe_entry(FindData& out, const fs::path& full, unsigned char type, bool with_attributes) {
  if (with_attributes) {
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
  out.attributes = type == DT_LNK ? link_attributes(full) : type == DT_DIR ? kAttrDirectory : kAttrArchive;
}

std::optional<Listing> open_listing(const detail::WindowsPath& folder, bool through_links, uint32_t* error) {
  std::optional<fs::path> path = resolve_parsed(folder, error);
  if (!path) return std::nullopt;
  UniqueFd fd;
  if (through_links) {
    fd = UniqueFd(::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
      if (error) *error = errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
      return std::nullopt;
    }
  } else {
    fd = open_folder(folder, error);
    if (!fd.valid()) return std::nullopt;
  }
  return Listing{std::move(fd), std::move(*path)};
}

}  // namespace host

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

  void fill(FindData& out, const fs::path& full, unsigned char type) { host::describe_entry(out, full, type, with_sizes); }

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

FindHandle::FindHandle(FindHandle&&) noexcept = default;
FindHandle& FindHandle::operator=(FindHandle&&) noexcept = default;
FindHandle::~FindHandle() = default;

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

FindHandle find_first(std::string_view pattern, bool with_sizes, bool through_links) {
  FindHandle handle;
  uint32_t error = kErrorPathNotFound;
  auto wp = detail::parse_windows_path(pattern, true, &error);
  if (!wp) {
    set_last_error(error);
    return handle;
  }
  if (wp->components.empty()) {
    // "C:\" names no entry to look for.
    uint32_t root_error = kErrorFileNotFound;
    (void)host::ready_root(*wp, &root_error);
    set_last_error(root_error);
    return handle;
  }
  const std::string name_pattern = wp->components.back();
  wp->components.pop_back();
  const bool at_root = wp->components.empty();
  std::optional<host::Listing> folder = host::open_listing(*wp, through_links, &error);
  if (!folder) {
    set_last_error(error);
    return handle;
  }
  auto impl = std::make_unique<FindHandle::Impl>();
  impl->dir = ::fdopendir(folder->fd.get());
  if (!impl->dir) {
    set_last_error(errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound);
    return handle;
  }
  folder->fd.release();
  impl->folder = std::move(folder->path);
  impl->pattern = detail::NamePattern(name_pattern);
  impl->with_sizes = with_sizes;
  impl->dots = at_root ? 2 : 0;
  if (!impl->advance(impl->pending)) {
    set_last_error(kErrorFileNotFound);
    return handle;
  }
  impl->has_pending = true;
  handle.impl_ = std::move(impl);
  return handle;
}

// ---- changes ----

namespace {

// The two ends of a copy: the source (reading may follow links, as Windows does),
// opened, and the site of the target. Sets last_error on failure.
struct CopyEnds {
  fs::path src_path;
  struct stat st;
  host::UniqueFd in;
  host::Site dst;
};
std::optional<CopyEnds> open_copy(std::string_view from, std::string_view to) {
  const auto src = host_path(from);
  if (!src) return std::nullopt;
  auto dst = change_site(to);
  if (!dst) return std::nullopt;
  CopyEnds ends{*src, {}, {}, std::move(*dst)};
  if (::stat(src->c_str(), &ends.st) != 0) {
    fail(missing_error(*src));
    return std::nullopt;
  }
  if (S_ISDIR(ends.st.st_mode) || ends.dst.name.empty()) {
    fail(kErrorAccessDenied);
    return std::nullopt;
  }
  return ends;
}

bool open_source(CopyEnds& ends) {
  ends.in = host::UniqueFd(::open(ends.src_path.c_str(), O_RDONLY | O_CLOEXEC));
  return ends.in.valid() || fail_errno();
}

// The two ends of a move, both about to change, with the source's own status. Sets
// last_error on failure.
struct MoveEnds {
  host::Site src, dst;
  struct stat st;
};
std::optional<MoveEnds> open_move(std::string_view from, std::string_view to) {
  auto src = change_site(from);
  if (!src) return std::nullopt;
  auto dst = change_site(to);
  if (!dst) return std::nullopt;
  MoveEnds ends{std::move(*src), std::move(*dst), {}};
  if (ends.src.name.empty() || !stat_entry(ends.src, ends.st)) {
    fail(ends.src.name.empty() ? kErrorAccessDenied : kErrorFileNotFound);
    return std::nullopt;
  }
  if (ends.dst.name.empty()) {
    fail(kErrorAccessDenied);
    return std::nullopt;
  }
  return ends;
}

}  // namespace

bool copy_file(std::string_view from, std::string_view to, bool fail_if_exists) {
  std::optional<CopyEnds> c = open_copy(from, to);
  if (!c) return false;
  struct stat dst_st;
  if (stat_entry(c->dst, dst_st)) {
    if (fail_if_exists) return fail(kErrorFileExists);
    if (S_ISDIR(dst_st.st_mode)) return fail(kErrorAccessDenied);
    if (dst_st.st_ino == c->st.st_ino && dst_st.st_dev == c->st.st_dev) return fail(kErrorSharingViolation);
    if (attributes_of(c->dst.path, dst_st) & kAttrReadOnly) return fail(kErrorAccessDenied);
  }
  if (!open_source(*c)) return false;
  return copy_contents(c->in.get(), c->st, read_dos(c->src_path), c->dst.folder.get(), c->dst.name, c->dst.path,
                       !fail_if_exists);
}

std::optional<std::string> copy_file_beside(std::string_view from, std::string_view to) {
  std::optional<CopyEnds> c = open_copy(from, to);
  if (!c || !open_source(*c)) return std::nullopt;
  std::string staged;
  if (!copy_contents(c->in.get(), c->st, read_dos(c->src_path), c->dst.folder.get(), c->dst.name, c->dst.path, false,
                     &staged))
    return std::nullopt;
  return windows_path_of(c->dst.path.parent_path() / staged);
}

bool move_file(std::string_view from, std::string_view to) {
  const std::optional<MoveEnds> m = open_move(from, to);
  if (!m) return false;
  struct stat dst_st;
  std::string name = m->dst.name;
  if (stat_entry(m->dst, dst_st)) {
    if (dst_st.st_ino != m->st.st_ino || dst_st.st_dev != m->st.st_dev) return fail(kErrorAlreadyExists);
    // The same file under another case: a rename to the case given.
    name = detail::parse_windows_path(to, false, nullptr)->components.back();
  }
  return move_entry(m->src, m->dst.folder.get(), name, m->dst.path.parent_path() / name);
}

namespace {

// Whether a process runs the program in this file. Windows keeps such a file until the
// program has ended; the update installer waits on exactly that before it starts the new copy.
bool program_running(const struct stat& file) {
  if (!S_ISREG(file.st_mode) || (file.st_mode & S_IXUSR) == 0) return false;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
  if (!proc) return false;
  while (const dirent* e = ::readdir(proc.get())) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    struct stat exe;
    // A process that has ended (a zombie) no longer names its program.
    if (::stat((std::string("/proc/") + e->d_name + "/exe").c_str(), &exe) == 0 && exe.st_dev == file.st_dev &&
        exe.st_ino == file.st_ino)
      return true;
  }
  return false;
}

}  // namespace

bool move_file_replacing(std::string_view from, std::string_view to) {
  const std::optional<MoveEnds> m = open_move(from, to);
  if (!m) return false;
  if (S_ISDIR(m->st.st_mode)) return fail(kErrorAccessDenied);
  struct stat dst_st;
  if (!stat_entry(m->dst, dst_st)) return move_entry(m->src, m->dst.folder.get(), m->dst.name, m->dst.path);
  if (S_ISDIR(dst_st.st_mode) || (attributes_of(m->dst.path, dst_st) & kAttrReadOnly)) return fail(kErrorAccessDenied);
  if (program_running(dst_st)) return fail(kErrorSharingViolation);
  if (::renameat(m->src.folder.get(), m->src.name.c_str(), m->dst.folder.get(), m->dst.name.c_str()) != 0)
    return fail_errno();
  forget_dos(m->src.path);
  return true;
}

struct StagedFile::Impl {
  host::Site site;
  std::optional<host::TempFile> temp;  // borrows the site's folder: declared after it
  std::string pending;                 // small writes gathered into larger ones
  uint64_t written = 0, handed_to_disk = 0;

  static constexpr size_t kGather = 256 * 1024;
  static constexpr uint64_t kWriteBack = 8 * 1024 * 1024;

  bool flush() {
    if (pending.empty()) return true;
    if (!temp->write(pending)) return false;
    written += pending.size();
    pending.clear();
    // The disk starts on what came so far, so that the flush before the rename finds
    // little left to do.
    if (written - handed_to_disk >= kWriteBack) {
      (void)::sync_file_range(temp->fd(), static_cast<off_t>(handed_to_disk), static_cast<off_t>(written - handed_to_disk),
                              SYNC_FILE_RANGE_WRITE);
      handed_to_disk = written;
    }
    return true;
  }
};

std::optional<StagedFile> StagedFile::create(std::string_view target) {
  std::optional<host::Site> site = change_site(target);
  if (!site) return std::nullopt;
  struct stat st;
  if (site->name.empty()) {
    fail(kErrorAccessDenied);
    return std::nullopt;
  }
  // Windows refuses to open such a target for writing.
  if (stat_entry(*site, st) && (S_ISDIR(st.st_mode) || (attributes_of(site->path, st) & kAttrReadOnly))) {
    fail(kErrorAccessDenied);
    return std::nullopt;
  }
  uint32_t error = kErrorAccessDenied;
  std::optional<host::TempFile> temp = host::TempFile::create(site->folder.get(), site->name, &error);
  if (!temp) {
    fail(error);
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>(Impl{std::move(*site), std::move(temp), {}, 0, 0});
  impl->pending.reserve(Impl::kGather + 4096);
  const std::string_view name = impl->site.name;
  if (name.size() >= 4 && ansi_iequals(name.substr(name.size() - 4), ".exe")) (void)::fchmod(impl->temp->fd(), 0755);
  return StagedFile(std::move(impl));
}

StagedFile::StagedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() { discard(); }

bool StagedFile::write(std::string_view bytes) {
  if (!impl_ || !impl_->temp) return fail(kErrorInvalidHandle);
  impl_->pending.append(bytes);
  return impl_->pending.size() < Impl::kGather || impl_->flush() || fail_errno();
}

bool StagedFile::keep() {
  if (!impl_ || !impl_->temp) return fail(kErrorInvalidHandle);
  Impl& s = *impl_;
  struct stat st;
  // The target may have changed since the file was begun.
  if (stat_entry(s.site, st) && (S_ISDIR(st.st_mode) || (attributes_of(s.site.path, st) & kAttrReadOnly))) {
    discard();
    return fail(kErrorAccessDenied);
  }
  const bool ok = s.flush() && s.temp->keep(s.site.name);
  s.temp.reset();
  if (!ok) return fail_errno();
  forget_dos(s.site.path);  // a new file: the old one's attributes went with it
  return true;
}

void StagedFile::discard() {
  if (impl_) impl_->temp.reset();
}

bool delete_file(std::string_view path) {
  const auto s = change_site(path);
  if (!s) return false;
  struct stat st;
  if (s->name.empty()) return fail(kErrorAccessDenied);
  if (!stat_entry(*s, st)) return fail(kErrorFileNotFound);
  if (S_ISDIR(st.st_mode)) return fail(kErrorAccessDenied);
  if (!S_ISLNK(st.st_mode) && (attributes_of(s->path, st) & kAttrReadOnly)) return fail(kErrorAccessDenied);
  if (::unlinkat(s->folder.get(), s->name.c_str(), 0) != 0) return fail_errno();
  forget_dos(s->path);
  return true;
}

bool create_directory(std::string_view path) {
  const auto s = change_site(path);
  if (!s) return false;
  struct stat st;
  if (s->name.empty() || stat_entry(*s, st)) return fail(kErrorAlreadyExists);
  if (::mkdirat(s->folder.get(), s->name.c_str(), 0777) != 0) return fail_errno();
  return true;
}

bool create_directories(std::string_view path) {
  uint32_t error = kErrorPathNotFound;
  const auto wp = detail::parse_windows_path(path, false, &error);
  if (!wp || !host::create_folders(*wp, &error)) return fail(error);
  return true;
}

bool remove_directory(std::string_view path) {
  const auto s = change_site(path);
  if (!s) return false;
  struct stat st;
  if (s->name.empty()) return fail(kErrorAccessDenied);
  if (!stat_entry(*s, st)) return fail(kErrorFileNotFound);
  if (S_ISLNK(st.st_mode)) {
    if (::unlinkat(s->folder.get(), s->name.c_str(), 0) != 0) return fail_errno();
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return fail(kErrorDirectory);
  if (attributes_of(s->path, st) & kAttrReadOnly) return fail(kErrorAccessDenied);
  if (::unlinkat(s->folder.get(), s->name.c_str(), AT_REMOVEDIR) != 0)
    return fail(errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : host::windows_error(errno));
  forget_dos(s->path);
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

}  // namespace platform
