// Files, folders and drives through Win32's ANSI functions.
#include "platform/fs.h"

#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "host.h"
#include <shellapi.h>
#include "internal.h"
#include "platform/winpath.h"

namespace fs = std::filesystem;

namespace platform {

using win::ansi;
using win::fail;
using win::fail_last;

namespace {

// A path that is about to change: normal, and never reached through a link.
std::optional<std::string> change_path(std::string_view path) {
  auto p = win::normal_path(path);
  if (!p) return std::nullopt;
  const WinPath parent = WinPath(*p).parent();
  if (!parent.text().empty() && win::passes_link(parent.text())) {
    set_last_error(kErrorAccessDenied);
    return std::nullopt;
  }
  return p;
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> file_data(std::string_view path) {
  const auto p = win::normal_path(path);
  if (!p) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!::GetFileAttributesExA(ansi(*p).c_str(), GetFileExInfoStandard, &d)) {
    fail_last();
    return std::nullopt;
  }
  return d;
}

// Whether the process that made a temporary file is gone (a live or unknown one keeps it).
bool process_gone(DWORD id) {
  const win::UniqueHandle p{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)};
  if (!p) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  return ::GetExitCodeProcess(p.get(), &code) && code != STILL_ACTIVE;
}

// Temporaries left beside their target by a process that died before keeping or discarding
// them; each folder is looked at once per process. One still open stays (Windows refuses).
void sweep_stale(const WinPath& folder) {
  static std::mutex lock;
  static std::set<std::string> seen;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!seen.insert(folder.text()).second) return;
  }
  std::vector<std::string> stale;
  WIN32_FIND_DATAA d;
  const HANDLE first = ::FindFirstFileA(ansi(folder.join(".~qv*").text()).c_str(), &d);
  if (first == INVALID_HANDLE_VALUE) return;
  const win::UniqueFind f{first};
  do {
    const std::string name = win::utf8(d.cFileName);
    const uint32_t owner = detail::temp_owner(name);
    if (owner && owner != ::GetCurrentProcessId() && !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        process_gone(owner))
      stale.push_back(name);
  } while (::FindNextFileA(f.get(), &d));
  for (const std::string& n : stale) {
    // Another run may have swept it first.
    (void)::DeleteFileA(ansi(folder.join(n).text()).c_str());
  }
}

// A name beside `target` that no one can guess, for a file created exclusively; what an
// earlier run's crash left in that folder goes first.
std::string name_beside(const std::string& target) {
  static std::random_device seed;
  static std::mt19937_64 draw(seed());
  const WinPath folder = WinPath(target).parent();
  sweep_stale(folder);
  return folder.join(detail::temp_name(::GetCurrentProcessId(), draw())).text();
}

void describe(FindData& out, const WIN32_FIND_DATAA& d, bool with_sizes) {
  out.name = win::utf8(d.cFileName);
  out.attributes = d.dwFileAttributes;
  out.size = with_sizes ? (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow : 0;
  out.write_time = with_sizes ? win::filetime_value(d.ftLastWriteTime) : 0;
}

}  // namespace

uint32_t get_attributes(std::string_view path) {
  const auto p = win::normal_path(path);
  if (!p) return kInvalidAttributes;
  const DWORD a = ::GetFileAttributesA(ansi(*p).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) fail_last();
  return a;
}

bool set_attributes(std::string_view path, uint32_t attributes) {
  const auto p = change_path(path);
  if (!p) return false;
  return ::SetFileAttributesA(ansi(*p).c_str(), attributes) || fail_last();
}

std::optional<uint64_t> get_write_time(std::string_view path) {
  const auto d = file_data(path);
  if (!d) return std::nullopt;
  return win::filetime_value(d->ftLastWriteTime);
}

bool set_write_time(std::string_view path, uint64_t filetime) {
  const auto p = change_path(path);
  if (!p) return false;
  const win::UniqueHandle h = win::own_file(::CreateFileA(ansi(*p).c_str(), FILE_WRITE_ATTRIBUTES,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return fail_last();
  FILETIME t{static_cast<DWORD>(filetime), static_cast<DWORD>(filetime >> 32)};
  return ::SetFileTime(h.get(), nullptr, nullptr, &t) || fail_last();
}

std::optional<uint64_t> get_file_size(std::string_view path) {
  const auto d = file_data(path);
  if (!d) return std::nullopt;
  if (d->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (static_cast<uint64_t>(d->nFileSizeHigh) << 32) | d->nFileSizeLow;
}

// ---- find-first ----

struct FindHandle::Impl {
  win::UniqueFind find;
  WIN32_FIND_DATAA first{};
  bool pending = true;  // `first` not yet given out
  bool with_sizes = true;
};

FindHandle::FindHandle(FindHandle&&) noexcept = default;
FindHandle& FindHandle::operator=(FindHandle&&) noexcept = default;
FindHandle::~FindHandle() = default;

bool FindHandle::next(FindData& out) {
  if (!impl_) return fail(kErrorInvalidHandle);
  if (impl_->pending) {
    impl_->pending = false;
    describe(out, impl_->first, impl_->with_sizes);
    return true;
  }
  WIN32_FIND_DATAA d{};
  if (!::FindNextFileA(impl_->find.get(), &d)) return fail_last();
  describe(out, d, impl_->with_sizes);
  return true;
}

FindHandle find_first(std::string_view pattern, bool with_sizes, bool through_links) {
  FindHandle h;
  const auto p = win::normal_path(pattern, true);
  if (!p) return h;
  if (!through_links) {
    const WinPath folder = WinPath(*p).parent();
    if (!folder.text().empty() && win::passes_link(folder.text())) {
      set_last_error(kErrorAccessDenied);
      return h;
    }
  }
  auto impl = std::make_unique<FindHandle::Impl>();
  impl->with_sizes = with_sizes;
  HANDLE f = ::FindFirstFileExA(ansi(*p).c_str(), with_sizes ? FindExInfoStandard : FindExInfoBasic,
                                &impl->first, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (f == INVALID_HANDLE_VALUE) {
    fail_last();
    return h;
  }
  impl->find.reset(f);
  h.impl_ = std::move(impl);
  return h;
}

// ---- copies, moves, deletions ----

bool copy_file(std::string_view from, std::string_view to, bool fail_if_exists) {
  const auto src = win::normal_path(from);
  const auto dst = change_path(to);
  if (!src || !dst) return false;
  return ::CopyFileA(ansi(*src).c_str(), ansi(*dst).c_str(), fail_if_exists) || fail_last();
}

std::optional<std::string> copy_file_beside(std::string_view from, std::string_view to) {
  const auto src = win::normal_path(from);
  const auto dst = change_path(to);
  if (!src || !dst) return std::nullopt;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string beside = name_beside(*dst);
    if (::CopyFileA(ansi(*src).c_str(), ansi(beside).c_str(), TRUE)) return beside;
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  fail_last();
  return std::nullopt;
}

struct StagedFile::Impl {
  win::UniqueHandle file;
  std::string temp;
  std::string target;
};

StagedFile::StagedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedFile::StagedFile(StagedFile&&) noexcept = default;
StagedFile::~StagedFile() { discard(); }

std::optional<StagedFile> StagedFile::create(std::string_view target) {
  const auto dst = change_path(target);
  if (!dst) return std::nullopt;
  const DWORD a = ::GetFileAttributesA(ansi(*dst).c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    set_last_error(kErrorAccessDenied);
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->target = *dst;
  for (int attempt = 0; attempt < 16 && !impl->file; ++attempt) {
    impl->temp = name_beside(*dst);
    impl->file = win::own_file(::CreateFileA(ansi(impl->temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!impl->file && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!impl->file) {
    fail_last();
    return std::nullopt;
  }
  return StagedFile(std::move(impl));
}

bool StagedFile::write(std::string_view bytes) {
  if (!impl_ || !impl_->file) return fail(kErrorInvalidHandle);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(impl_->file.get(), bytes.data(), chunk, &written, nullptr)) return fail_last();
    bytes.remove_prefix(written);
  }
  return true;
}

bool StagedFile::keep() {
  if (!impl_ || !impl_->file) return fail(kErrorInvalidHandle);
  const bool flushed = ::FlushFileBuffers(impl_->file.get());
  impl_->file.reset();
  if (flushed && ::MoveFileExA(ansi(impl_->temp).c_str(), ansi(impl_->target).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    impl_.reset();
    return true;
  }
  fail_last();
  const uint32_t why = last_error();
  discard();
  set_last_error(why);
  return false;
}

void StagedFile::discard() {
  if (!impl_) return;
  impl_->file.reset();
  ::DeleteFileA(ansi(impl_->temp).c_str());
  impl_.reset();
}

bool move_file(std::string_view from, std::string_view to) {
  const auto src = change_path(from);
  const auto dst = change_path(to);
  if (!src || !dst) return false;
  return ::MoveFileExA(ansi(*src).c_str(), ansi(*dst).c_str(), MOVEFILE_COPY_ALLOWED) || fail_last();
}

bool move_file_replacing(std::string_view from, std::string_view to) {
  const auto src = change_path(from);
  const auto dst = change_path(to);
  if (!src || !dst) return false;
  return ::MoveFileExA(ansi(*src).c_str(), ansi(*dst).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) ||
         fail_last();
}

bool delete_file(std::string_view path) {
  const auto p = change_path(path);
  if (!p) return false;
  return ::DeleteFileA(ansi(*p).c_str()) || fail_last();
}

bool create_directory(std::string_view path) {
  const auto p = change_path(path);
  if (!p) return false;
  return ::CreateDirectoryA(ansi(*p).c_str(), nullptr) || fail_last();
}

bool create_directories(std::string_view path) {
  const auto p = win::normal_path(path);
  if (!p) return false;
  const auto wp = detail::parse_windows_path(*p, false, nullptr);
  if (!wp) return fail(kErrorInvalidName);
  // One walk down: the folders that are there are passed (never a link), the rest made.
  detail::WindowsPath reached{wp->drive, wp->share, {}};
  bool making = false;
  for (const std::string& name : wp->components) {
    reached.components.push_back(name);
    const bool last = reached.components.size() == wp->components.size();
    const std::string folder = ansi(detail::format_windows_path(reached));
    if (!making) {
      const DWORD a = ::GetFileAttributesA(folder.c_str());
      if (a != INVALID_FILE_ATTRIBUTES) {
        if (last) return (a & FILE_ATTRIBUTE_DIRECTORY) || fail(kErrorAlreadyExists);
        if (a & FILE_ATTRIBUTE_REPARSE_POINT) return fail(kErrorAccessDenied);
        if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return fail(kErrorPathNotFound);
        continue;
      }
      making = true;
    }
    // Made meanwhile by another process: then it is taken like one that was there.
    if (!::CreateDirectoryA(folder.c_str(), nullptr)) {
      const DWORD e = ::GetLastError();
      if (e == ERROR_ALREADY_EXISTS) continue;
      // Where the folder would go is not there (Wine says "file not found" for a drive that
      // is missing; Windows says "path not found").
      return e == ERROR_FILE_NOT_FOUND ? fail(kErrorPathNotFound) : fail_last();
    }
  }
  if (wp->components.empty() && ::GetFileAttributesA(ansi(*p).c_str()) == INVALID_FILE_ATTRIBUTES) return fail_last();
  return true;
}

bool remove_directory(std::string_view path) {
  const auto p = change_path(path);
  if (!p) return false;
  return ::RemoveDirectoryA(ansi(*p).c_str()) || fail_last();
}

std::vector<std::string> logical_drives() {
  std::vector<std::string> out;
  const DWORD mask = ::GetLogicalDrives();
  for (int i = 0; i < 26; ++i)
    if (mask & (1u << i)) out.push_back(std::string{static_cast<char>('A' + i), ':', '\\'});
  return out;
}

int drive_type(std::string_view root) { return static_cast<int>(::GetDriveTypeA(ansi(root).c_str())); }

// ---- the shell's deletion ----

int shell_delete(std::string_view path, bool to_recycle_bin) {
  const auto p = change_path(path);
  if (!p) return static_cast<int>(last_error());
  if (::GetFileAttributesA(ansi(*p).c_str()) == INVALID_FILE_ATTRIBUTES) {
    fail_last();
    return static_cast<int>(last_error());
  }
  std::string from = ansi(*p);
  from.append(2, '\0');  // a list of names, ended by an empty one
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | (to_recycle_bin ? FOF_ALLOWUNDO : 0);
  const int result = ::SHFileOperationA(&op);
  if (result == 0 && op.fAnyOperationsAborted) return static_cast<int>(kErrorAccessDenied);
  if (result != 0) set_last_error(static_cast<uint32_t>(result));
  return result;
}

// The shell keeps its own index of what it holds; Explorer shows it.
std::vector<RecycledItem> recycle_bin_items(char drive) {
  (void)drive;
  return {};
}

bool is_recycle_bin(std::string_view folder) {
  const auto wp = detail::parse_windows_path(folder, false, nullptr);
  if (!wp || wp->components.size() != 1) return false;
  const std::string& name = wp->components[0];
  return detail::names_equal(name, "RECYCLER") || detail::names_equal(name, "RECYCLED") ||
         detail::names_equal(name, "$Recycle.Bin");
}

}  // namespace platform
