// journal.log in the machine root: what happened on the machine, one JSON object a line.
#include <fcntl.h>
#include <unistd.h>

#include "beneath.h"
#include "internal.h"
#include "platform/events.h"
#include "platform/machine.h"

namespace platform {

void journal_append(const Event& event) {
  const std::string line = detail::journal_line(event) + "\n";
  const std::filesystem::path file = machine_root() / "journal.log";
  const host::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  // The journal is a record for people and tests, never a reason to refuse a start: a
  // line that cannot be written is dropped.
  if (!fd.valid()) return;
  (void)host::append_line(fd.get(), line);
}

}  // namespace platform
