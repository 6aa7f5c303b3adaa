#pragma once
// The one place that decides where a change may land. Beneath a drive's root, nothing
// that writes, creates, renames, changes attributes or deletes passes through a link:
// each folder on the way is opened relative to the one before, refusing links, so a
// folder swapped for a link in between changes nothing outside the drive. Reads may
// still follow links, as Windows does.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal.h"
#include "platform/fs.h"

// Only named by reference here, so the header stays free of the host's system headers.
struct stat;

namespace platform::host {

// An owned file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// The Windows error a failed host call stands for; the one table of the POSIX host.
uint32_t windows_error(int errno_value);

// Where a change happens: the folder that holds the entry, reached without passing
// through a link, and the entry's name in it as the disk spells it (as given when it
// does not exist yet). `name` is empty for a drive's root, which cannot be changed.
struct Site {
  UniqueFd folder;
  std::string name;
  std::filesystem::path path;  // host path, for the attribute store and the bin's index
};

// The site of a Windows path. Fails with kErrorPathNotFound when a folder on the way is
// missing, kErrorAccessDenied when one is a link or the drive is read-only (the drive
// that maps the host's root, unless machine.ini grants writes), or when the user is not
// an administrator and the path lies in a folder only an administrator may change.
std::optional<Site> open_site(const detail::WindowsPath& path, uint32_t* error);

// While one lives, changes on this thread are made by the system rather than the user
// (the machine making its own Windows folders): the user's rights do not apply.
class AsTheSystem {
 public:
  AsTheSystem();
  ~AsTheSystem();
  AsTheSystem(const AsTheSystem&) = delete;
  AsTheSystem& operator=(const AsTheSystem&) = delete;

 private:
  bool before_;
};
// The site of a host path: beneath a drive as above; the machine's own files (registry,
// attribute store) are opened plainly.
std::optional<Site> open_host_site(const std::filesystem::path& path, uint32_t* error);
// Each missing folder of `path` made in one walk down it, each folder on the way opened
// relative to the one before and never through a link; true when the path is a folder at
// the end. Errors as open_site gives them for a folder that must be made, and
// kErrorAlreadyExists when the path is a file.
bool create_folders(const detail::WindowsPath& path, uint32_t* error);
// A folder opened beneath a drive's root without passing through a link (the folder
// itself included): walks that delete list it through this descriptor.
UniqueFd open_folder(const detail::WindowsPath& path, uint32_t* error);

// A folder opened to be listed, as find-first and the walk reach it: as a read (its path
// may pass through links) or as a change (open_folder). Errors as find-first gives them.
struct Listing {
  UniqueFd fd;
  std::filesystem::path path;  // host path
};
std::optional<Listing> open_listing(const detail::WindowsPath& folder, bool through_links, uint32_t* error);

// An entry of a listing described from its type in the listing (`type` a dirent d_type):
// a folder, a file or a link, with no call per entry; with_attributes reads the stored
// attributes, size and time.
void describe_entry(FindData& out, const std::filesystem::path& full, unsigned char type, bool with_attributes);

// The names in `folder` but "." and "..", listed from its start on a descriptor of its
// own; nothing when it cannot be listed.
std::optional<std::vector<std::string>> folder_names(int folder);

// The entry of `folder` whose name equals `name` without regard to case; the exact name
// first, then a listing.
std::optional<std::string> find_name(int folder, std::string_view name);

// One folder below `folder`, never through a link (the folder itself a link is refused:
// kErrorAccessDenied).
UniqueFd open_child_folder(int folder, const std::string& name, uint32_t* error);

// Removes an entry and, for a folder, everything under it, relative to `folder`; links
// go as links. Read-only entries go too, as the shell removes them.
bool remove_tree(int folder, const std::string& name);

// Whether a file has names besides the one it was reached by (a hard link): a change
// made in place would show under every name, some perhaps outside the machine. Folders
// count their subfolders' ".." and never qualify.
bool has_other_names(const struct stat& st);

// Appends one line in a single write, so that processes never interleave one, to a file
// opened for reading and appending. A writer killed within its write may leave only the
// start of its line (a write can stop at a page's end); the line then begins with a line
// break of its own, so that the cut line does not swallow it. Refused (false) for a file
// that has other names.
bool append_line(int fd, std::string_view line);

// A file created exclusively beside its target under a name no one can guess, then
// either kept (renamed over the target in one step) or discarded. A run that finds
// temporaries of a process that no longer exists removes them.
class TempFile {
 public:
  static std::optional<TempFile> create(int folder, std::string_view target_name, uint32_t* error);
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  bool write(std::string_view bytes);
  // Flushes to the disk and renames over `target_name` (replace) or onto a name that
  // must not exist yet. The object is then spent.
  bool keep(std::string_view target_name, bool replace = true);
  void discard();
  // Flushes and closes the file under its own name, for a caller that renames it later
  // (a stale one is swept once its process is gone).
  bool keep_as_is();

 private:
  bool flush_and_close();
  // Spends the object; a failed end removes the temporary, errno kept.
  bool finish(bool ok);
  TempFile(int folder, UniqueFd fd, std::string name) : folder_(folder), fd_(std::move(fd)), name_(std::move(name)) {}
  int folder_ = -1;  // borrowed: the caller's folder outlives the object
  UniqueFd fd_;
  std::string name_;
};

}  // namespace platform::host
