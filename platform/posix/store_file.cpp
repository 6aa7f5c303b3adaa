#include "store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "beneath.h"
#include "platform/machine.h"

namespace platform::detail {

std::optional<std::string> read_file_bytes(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

ExclusiveLock::ExclusiveLock(const std::filesystem::path& lock_file) {
  std::error_code ec;
  std::filesystem::create_directories(lock_file.parent_path(), ec);
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return;
    }
  }
  handle_ = fd;
}

ExclusiveLock::~ExclusiveLock() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));  // closing releases the lock
}

namespace {

// Where posix/fs.cpp keeps a file's read-only, hidden and system attributes.
constexpr const char* kDosAttrib = "user.DOSATTRIB";

// The replacing file takes the attributes of the one it replaces before the rename, as
// a file updated in place on Windows keeps them. Attributes kept in the side store
// follow the name and need nothing.
void carry_attributes(int folder, const std::string& name, int to) {
  const host::UniqueFd from(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!from.valid()) return;
  char buf[64];
  const ssize_t n = ::fgetxattr(from.get(), kDosAttrib, buf, sizeof buf);
  // A host without user attributes refuses both calls; then the side store holds them.
  if (n > 0) (void)::fsetxattr(to, kDosAttrib, buf, static_cast<size_t>(n), 0);
}

}  // namespace

bool replace_file(const std::filesystem::path& target, std::string_view bytes) {
  uint32_t error = 0;
  std::optional<host::Site> site = host::open_host_site(target, &error);
  if (!site || site->name.empty()) return false;
  std::optional<host::TempFile> temp = host::TempFile::create(site->folder.get(), site->name, &error);
  if (!temp) return false;
  carry_attributes(site->folder.get(), site->name, temp->fd());
  return temp->write(bytes) && temp->keep(site->name);
}

std::filesystem::path lock_path_for(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
  if (ec) key = file;
  char name[32];
  std::snprintf(name, sizeof name, "%016zx.lock", std::hash<std::string>{}(key.string()));
  return machine_root() / "locks" / name;
}

}  // namespace platform::detail
