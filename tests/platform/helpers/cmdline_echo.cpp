// Started by the process tests: writes what it received to the file QUELVO_TEST_ECHO names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process.h"

// With QUELVO_TEST_INSTANCE set it answers instead whether that program already runs.
int main(int argc, char** argv) {
  if (const char* name = std::getenv("QUELVO_TEST_INSTANCE")) return platform::previous_instance(name) ? 1 : 0;
  const char* target = std::getenv("QUELVO_TEST_ECHO");
  if (!target) return 2;
  const std::string text = platform::own_command_text(argc, argv);
  const char* machine = std::getenv("QUELVO_MACHINE");
  const bool removed = std::getenv("QUELVO_CMDLINE") == nullptr;
  const std::string tmp = std::string(target) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 3;
  std::fprintf(f, "%s\n%s\n%s\n", text.c_str(), machine ? machine : "", removed ? "removed" : "kept");
  std::fclose(f);
  return std::rename(tmp.c_str(), target) == 0 ? 0 : 4;
}
