// journal.log in the machine root: what a user would have seen started or opened.
#include <fcntl.h>
#include <unistd.h>

#include "internal.h"
#include "platform/events.h"
#include "platform/machine.h"

namespace platform {

void journal_append(const Event& event) {
  if (event.kind != Event::Kind::Start && event.kind != Event::Kind::Open && event.kind != Event::Kind::Wallpaper)
    return;
  const std::string line = detail::journal_line(event) + "\n";
  const std::filesystem::path file = machine_root() / "journal.log";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // One write per line so that several processes of the suite never interleave a line.
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

}  // namespace platform
