// Programs start without the toolkit: the FLTK renderer is a module beside them, loaded when
// a window is first shown, and neither it nor the network library is among what the
// program needs to start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine_fixture.h"

namespace {

const std::string kBin = QUELVO_BIN_DIR;

// The libraries an ELF file needs at its start, one name per line.
std::string needed(const std::string& file) {
  const CommandRun r = run_command("readelf -dW '" + file + "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
  EXPECT_EQ(r.status, 0) << file;
  return r.out;
}

TEST(FltkModule, TheProgramNeedsNeitherTheToolkitNorTheNetworkToStart) {
  if (!std::filesystem::exists(kBin + "/forms_fltk.so")) GTEST_SKIP() << "no FLTK renderer in this build";
  const std::string program = needed(kBin + "/forms_demo");
  ASSERT_NE(program.find("libc.so"), std::string::npos) << program;
  for (const char* library : {"libfltk", "libX11", "libXft", "libfontconfig", "libcurl"})
    EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;

  const std::string module = needed(kBin + "/forms_fltk.so");
  EXPECT_NE(module.find("libfltk"), std::string::npos) << module;
  EXPECT_NE(module.find("libfontconfig"), std::string::npos) << module;
}

}  // namespace
