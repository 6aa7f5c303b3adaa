#pragma once
// Files, folders and drives of the simulated machine, addressed by Windows paths
// (UTF-8 text). Every call sets last_error() on failure.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File attributes with Windows' values.
enum : uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrReparsePoint = 0x400,  // a symbolic link: walks never enter it
  kInvalidAttributes = 0xFFFFFFFF,
};

// Windows path to host path: drive letter, then each component matched without
// regard to case (a missing component keeps the case given); ".." stops at the
// drive root. Nothing for an invalid name (<>|"?* , bad drive, relative path).
std::optional<std::filesystem::path> resolve_path(std::string_view windows_path);
// Host path to Windows path: inside a drive folder gives that drive, else the
// drive that maps the host's root (Z: unless taken).
std::string windows_path_of(const std::filesystem::path& host_path);
// The letter of the drive that maps the host's root ("Z"); never offered for cleaning.
char host_root_drive();

// GetFileAttributes: kInvalidAttributes on failure. Links report kAttrReparsePoint.
uint32_t get_attributes(std::string_view path);
// SetFileAttributes: read-only, hidden, system (and archive/normal) persist.
[[nodiscard]] bool set_attributes(std::string_view path, uint32_t attributes);

// Last-modification time as a FILETIME-like count of 100 ns since 1601 (UTC).
std::optional<uint64_t> get_write_time(std::string_view path);
[[nodiscard]] bool set_write_time(std::string_view path, uint64_t filetime);
std::optional<uint64_t> get_file_size(std::string_view path);

// FindFirstFile/FindNextFile: entries of the folder of `pattern` whose names match
// its last component with * and ? (without regard to case; "*.*" matches all).
// "." and ".." are listed for folders other than a drive root, as on Windows.
struct FindData {
  std::string name;       // UTF-8
  uint32_t attributes = 0;
  uint64_t size = 0;      // filled only when the caller asks for it
  uint64_t write_time = 0;
};
class FindHandle {
 public:
  FindHandle() = default;
  FindHandle(FindHandle&&) noexcept;
  FindHandle& operator=(FindHandle&&) noexcept;
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle();
  bool valid() const { return impl_ != nullptr; }
  // Next matching entry; false at the end (last_error kErrorNoMoreFiles).
  [[nodiscard]] bool next(FindData& out);
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  friend FindHandle find_first(std::string_view, bool, bool);
};
// Beneath a drive's root, nothing that writes, creates, renames, changes attributes or
// deletes passes through a link (kErrorAccessDenied); the drive that maps the host's
// root refuses every change unless machine.ini grants writes ([system] hostwrite=1). On
// the simulated machine nothing changes a file in place that has other names (a hard
// link), whose change would show under them too: attributes and times are refused
// (kErrorAccessDenied), and a write of the whole file makes a new one under the name given.
// A full path longer than MAX_PATH (259 characters and the terminating zero) is refused by
// every call with kErrorFilenameExcedRange, as the ANSI calls refuse it.

// Invalid handle when the folder cannot be listed (missing, no medium: kErrorNotReady).
// with_sizes=false leaves size and write_time 0 so a census lists without stat calls.
// through_links=false is for walks that delete what they list: the folder is reached
// as a change would be, never through a link (kErrorAccessDenied).
[[nodiscard]] FindHandle find_first(std::string_view pattern, bool with_sizes = true, bool through_links = true);

// CopyFile: keeps the source's modification time and attributes; fails when
// fail_if_exists and the target exists, or the target is read-only.
[[nodiscard]] bool copy_file(std::string_view from, std::string_view to, bool fail_if_exists);
// CopyFile into a new file beside `to`, created exclusively under a name no one can
// guess; its Windows path. A copy that a crash leaves there is removed by a later run.
[[nodiscard]] std::optional<std::string> copy_file_beside(std::string_view from, std::string_view to);
// A new file beside a target, created exclusively under a name no one can guess, that
// replaces the target in one rename once it is whole (keep) or goes without a trace
// (discard, or the end of the object). Nothing (last_error set) when the target's folder
// is missing or the target cannot be replaced (a folder, read-only). A program (".exe")
// stays runnable on the host.
class StagedFile {
 public:
  [[nodiscard]] static std::optional<StagedFile> create(std::string_view target);
  StagedFile(StagedFile&&) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  ~StagedFile();
  [[nodiscard]] bool write(std::string_view bytes);
  // Flushes it to the disk and renames it over the target; false (and gone) when refused.
  [[nodiscard]] bool keep();
  void discard();
  struct Impl;

 private:
  explicit StagedFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
// MoveFile: rename or move (also across drives); fails when the target exists.
[[nodiscard]] bool move_file(std::string_view from, std::string_view to);
// MoveFileEx with MOVEFILE_REPLACE_EXISTING: one rename over an existing file, so there
// is never a moment without one; refused over a read-only file or a folder, and over the
// file of a program that is running (kErrorSharingViolation), as Windows refuses it.
[[nodiscard]] bool move_file_replacing(std::string_view from, std::string_view to);
// DeleteFile: refused on a read-only file (kErrorAccessDenied) or on a folder; a link is
// removed as a link.
[[nodiscard]] bool delete_file(std::string_view path);
[[nodiscard]] bool create_directory(std::string_view path);
// SHCreateDirectoryEx: every missing folder of `path` made in one walk down it, what is
// there already left as it is; true when the path is a folder at the end. Fails, making
// nothing, for a path past MAX_PATH (kErrorFilenameExcedRange); a file on the way fails
// with kErrorPathNotFound, a file at the end with kErrorAlreadyExists, and a folder that
// may not be made as create_directory fails.
[[nodiscard]] bool create_directories(std::string_view path);
// RemoveDirectory: only an empty folder; a link to a folder is removed as a link.
[[nodiscard]] bool remove_directory(std::string_view path);

// GetLogicalDriveStrings: "C:\<NUL>D:\<NUL>...<NUL>" as a list of roots ("C:\").
std::vector<std::string> logical_drives();
// GetDriveType of a root ("C:\"): 1 no root folder, 2 removable, 3 fixed, 4 remote,
// 5 CD-ROM, 6 RAM disk, 0 unknown.
int drive_type(std::string_view root);

// SHFileOperation(FO_DELETE, FOF_SILENT|FOF_NOCONFIRMATION|FOF_NOERRORUI[|FOF_ALLOWUNDO]):
// to_recycle_bin moves the file into the drive's recycle folder with what is needed to
// restore it; otherwise it is removed for good (read-only files included, as the shell
// does). Returns 0 on success, else a non-zero code. Never shows anything.
[[nodiscard]] int shell_delete(std::string_view path, bool to_recycle_bin);

// The shell's recycle folder of a drive (host path) and what it holds, for tests and users.
struct RecycledItem {
  std::string original_path;
  std::filesystem::path stored;
};
std::vector<RecycledItem> recycle_bin_items(char drive);
// Whether a folder is a drive's Recycle Bin, which walks of the cleaner never enter.
bool is_recycle_bin(std::string_view folder);

}  // namespace platform
