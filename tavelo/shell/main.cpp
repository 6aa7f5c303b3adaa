// The assistant's program: who it is, then its window.
#include <filesystem>
#include <system_error>

#include <platform/machine.h>

#include "shell/tavelo.h"

int main(int argc, char** argv) {
  // The executable itself, so that the program knows its own folder whatever the current
  // folder is; the first argument when the host cannot tell.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    exe = argc > 0 && argv[0] ? std::filesystem::path(argv[0]) : std::filesystem::path("tavelo");
    exe = std::filesystem::absolute(exe, ec);
  }
  platform::set_program_identity(exe, QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR, QUELVO_VERSION_REVISION);
  return tavelo::Demarre(argc, argv);
}
