// The one folder walk on a POSIX host: each folder listed through its own descriptor in
// large reads, each subfolder opened relative to the folder listed before it and never
// through a link.
#include "platform/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "beneath.h"
#include "internal.h"
#include "platform/error.h"

namespace fs = std::filesystem;

namespace platform {

struct WalkAccess {
  static WalkEntry make(const std::string& folder, int fd) { return WalkEntry(folder, fd); }
  static FindData& data(WalkEntry& entry) { return entry.data_; }
};

std::optional<uint64_t> WalkEntry::size() const {
  struct stat st;
  if (::fstatat(fd_, data_.name.c_str(), &st, 0) != 0) {
    set_last_error(host::windows_error(errno));
    return std::nullopt;
  }
  return S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
}

namespace {

// One read of a listing takes a large folder in a few calls; the buffer serves the whole
// walk, since a folder's listing ends before its subfolders are walked.
constexpr size_t kListingBuffer = 64 * 1024;

bool is_dot(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

// A name a Windows path holds as one component; a folder named otherwise could not be
// addressed by what the visitor does with its entries.
bool windows_name(std::string_view name) {
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || ch == '<' || ch == '>' || ch == '|' || ch == '"' || ch == ':' || ch == '*' || ch == '?' ||
        ch == '\\')
      return false;
  }
  return true;
}

// The Windows error of a subfolder that could not be opened; a link is refused.
uint32_t open_error(int parent, const std::string& name, int e) {
  if (e == ELOOP || e == EACCES || e == EPERM) return kErrorAccessDenied;
  struct stat st;
  if (e == ENOTDIR && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return kErrorAccessDenied;
  return kErrorPathNotFound;
}

class Walker {
 public:
  Walker(WalkVisitor& visitor, const WalkOptions& options)
      : visitor_(visitor), options_(options), buffer_(kListingBuffer) {}

  // One folder whose opening was tried (`fd` invalid: `error` says why).
  void walk(const std::string& path, host::UniqueFd fd, const std::string& host_path, uint32_t error, bool root) {
    if (!fd.valid()) {
      visitor_.unlisted(path, error);
      visitor_.leave(path);
      return;
    }
    std::vector<std::string> subfolders;
    WalkEntry entry = WalkAccess::make(path, fd.get());
    FindData& data = WalkAccess::data(entry);
    bool leave_now = false;
    // Each entry between the two pace calls; false ends the listing.
    auto visit = [&]() {
      if (!visitor_.pace(Pace::BeforeEntry, entry)) return false;
      const Visit v = visitor_.entry(entry);
      if (v == Visit::Leave) {
        leave_now = true;
        return false;
      }
      if (v == Visit::Descend && entry.is_folder() && !is_dot(data.name.c_str())) subfolders.push_back(data.name);
      return visitor_.pace(Pace::AfterEntry, entry);
    };

    bool going = true;
    if (!root) {
      for (const char* dot : {".", ".."}) {
        data = FindData{};
        data.name = dot;
        if (options_.with_attributes) {
          const fs::path here(host_path);
          host::describe_entry(data, dot[1] ? here.parent_path() : here, DT_DIR, true);
        }
        data.attributes |= kAttrDirectory;
        if (!(going = visit())) break;
      }
    }
    bool any = !root;
    while (going) {
      const ssize_t n = ::getdents64(fd.get(), buffer_.data(), buffer_.size());
      if (n <= 0) break;  // an error ends the listing, as the end does
      for (ssize_t at = 0; going && at < n;) {
        const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.data() + at);
        at += d->d_reclen;
        if (is_dot(d->d_name)) continue;
        any = true;
        data = FindData{};
        data.name = d->d_name;
        if (!options_.with_attributes && d->d_type == DT_DIR)
          data.attributes = kAttrDirectory;
        else if (!options_.with_attributes && d->d_type == DT_REG)
          data.attributes = kAttrArchive;
        else
          host::describe_entry(data, fs::path(host_path + '/' + d->d_name), d->d_type, options_.with_attributes);
        going = visit();
      }
    }
    if (!any) {
      // A drive's root with nothing in it: find-first finds no file there.
      fd = host::UniqueFd();
      visitor_.unlisted(path, kErrorFileNotFound);
      visitor_.leave(path);
      return;
    }
    if (leave_now) {
      fd = host::UniqueFd();  // the folder may be about to go
      visitor_.leave(path);
      return;
    }

    for (const std::string& name : subfolders) {
      if (!visitor_.descend(path, name)) break;
      const std::string sub = path + name + '\\';
      visitor_.enter(sub);
      uint32_t sub_error = kErrorInvalidName;
      host::UniqueFd sub_fd;
      if (windows_name(name)) {
        sub_fd = host::UniqueFd(::openat(fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub_fd.valid()) sub_error = open_error(fd.get(), name, errno);
      }
      // Host paths are only for the entries that need a call of their own (links,
      // stored attributes): put together as plain text, never taken apart per folder.
      walk(sub, std::move(sub_fd), host_path + '/' + name, sub_error, false);
    }
    fd = host::UniqueFd();
    visitor_.leave(path);
  }

 private:
  WalkVisitor& visitor_;
  const WalkOptions& options_;
  std::vector<char> buffer_;
};

}  // namespace

void walk_folder(std::string_view folder, WalkVisitor& visitor, const WalkOptions& options) {
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  visitor.enter(path);
  uint32_t error = kErrorPathNotFound;
  std::optional<detail::WindowsPath> wp = detail::parse_windows_path(path, false, &error);
  std::optional<host::Listing> listing;
  if (wp) listing = host::open_listing(*wp, options.through_links, &error);
  Walker walker(visitor, options);
  if (!listing) {
    walker.walk(path, host::UniqueFd(), {}, error, false);
    return;
  }
  walker.walk(path, std::move(listing->fd), listing->path.string(), error, wp->components.empty());
}

}  // namespace platform
