// journal.log in the machine root: what happened on the machine, one JSON object a line.
#include <filesystem>

#include "host.h"
#include "internal.h"
#include "platform/events.h"
#include "platform/machine.h"

namespace platform {

void journal_append(const Event& event) {
  const std::string line = detail::journal_line(event) + "\n";
  const std::filesystem::path file = machine_root() / "journal.log";
  const win::UniqueHandle h = win::own_file(::CreateFileW(file.c_str(), FILE_APPEND_DATA,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A record for people and tests, never a reason to refuse a start: a line that cannot be
  // written is dropped. One write per line, so processes never interleave a line.
  if (!h) return;
  DWORD written = 0;
  (void)::WriteFile(h.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace platform
