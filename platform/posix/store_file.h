#pragma once
// Whole-file storage shared by the machine's stores (profile files, registry store,
// attributes): readers take a file in one read, writers hold an exclusive lock across
// processes around their read-modify-write and replace the file in one rename.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// The whole file; nothing when it does not exist or cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& file);

// An exclusive lock on `lock_file` (created when missing), held until destruction.
// Other processes and other threads of this process wait for it.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::filesystem::path& lock_file);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  bool held() const { return handle_ != -1; }

 private:
  intptr_t handle_ = -1;
};

// Writes `bytes` to a temporary file beside `target`, flushes it to the disk and
// renames it over `target`: a reader sees the old file or the new one, never half.
bool replace_file(const std::filesystem::path& target, std::string_view bytes);

// The lock file that guards `file`, kept in the machine root so that user folders
// never see it.
std::filesystem::path lock_path_for(const std::filesystem::path& file);

}  // namespace platform::detail
