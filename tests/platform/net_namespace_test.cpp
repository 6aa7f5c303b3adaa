// A test build's refusal, watched where nothing can leave the machine: each address is opened
// by a probe in a network namespace of its own with no interface up (unshare -rn), under a
// spy preloaded into it that records every name resolution asked for and every Internet
// socket opened or connected. A refused address must leave that record empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <platform/net.h>

#include "test_host.h"

#ifndef QUELVO_NET_PROBE
#error "QUELVO_NET_PROBE, QUELVO_NET_SPY_LIB: the probe program and the spy library"
#endif

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// unshare from the PATH; empty when there is none.
fs::path find_unshare() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((fs::path(d) / "unshare").c_str(), X_OK) == 0) return fs::path(d) / "unshare";
  return {};
}

struct Probed {
  std::string said;                // the probe's line: "URL permitted|refused opened|failed"
  std::vector<std::string> spied;  // "resolve NAME", "socket inet", "connect ADDRESS RESULT"
};

class NetNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::loopback_only_build()) GTEST_SKIP() << "a release build transfers from anywhere";
    work_ = test_host::make_scratch_folder("/tmp/quelvo-netns-XXXXXX");
    unshare_ = find_unshare();
    if (unshare_.empty()) GTEST_SKIP() << "no unshare program (util-linux) on this host";
    // Only this machine's own interfaces are listed inside: no interface but lo, which is down.
    test_host::ProgramRun run{unshare_, {}, {}, {"-rn", "/bin/cat", "/proc/self/net/dev"}, work_ / "dev.txt"};
    if (test_host::run_program(run) != 0)
      GTEST_SKIP() << "no network namespace here (unshare -rn: " << read_all(work_ / "dev.txt") << ")";
    for (const std::string& line : lines_of(read_all(work_ / "dev.txt"))) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;  // the two heading lines
      const size_t name = line.find_first_not_of(' ');
      ASSERT_EQ(line.substr(name, colon - name), "lo") << "the namespace has an interface: " << line;
    }
  }
  void TearDown() override {
    std::error_code ec;
    if (!work_.empty()) fs::remove_all(work_, ec);
  }

  Probed probe(const std::string& url) {
    const fs::path spy = work_ / "spy.log", out = work_ / "probe.txt";
    fs::remove(spy);
    const char* asan = std::getenv("ASAN_OPTIONS");
    test_host::ProgramRun run{unshare_,
                              {{"LD_PRELOAD", QUELVO_NET_SPY_LIB},
                               {"QUELVO_NET_SPY", spy.string()},
                               // The spy comes before a sanitized probe's runtime: let it.
                               {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}},
                              {},
                              {"-rn", QUELVO_NET_PROBE, url},
                              out};
    EXPECT_EQ(test_host::run_program(run), 0) << read_all(out);
    Probed p;
    for (const std::string& line : lines_of(read_all(out)))
      if (line.starts_with(url + " ")) p.said = line.substr(url.size() + 1);
    p.spied = lines_of(read_all(spy));
    return p;
  }

  fs::path work_, unshare_;
};

// Other machines, by address and by name, and names that only look local: refused with
// nothing resolved and no socket, so not a byte could have left had a route existed.
TEST_F(NetNamespace, RefusedWithoutResolutionOrConnection) {
  for (const std::string url :
       {"http://192.0.2.1/tavelo.ini", "ftp://ftp.quelvo.ch/tavelo.ini", "https://www.quelvo.ch/tavelo.ini",
        "ftp://localhost.quelvo.test/tavelo.ini", "http://127.0.0.1.quelvo.test/tavelo.ini",
        "http://127.0.0.1@192.0.2.1/tavelo.ini", "ftp://[2001:db8::1]/tavelo.ini", "http://127.1/tavelo.ini",
        "ftp:///tavelo.ini"}) {
    const Probed p = probe(url);
    EXPECT_EQ(p.said, "refused failed") << url;
    EXPECT_TRUE(p.spied.empty()) << url << ": " << ::testing::PrintToString(p.spied);
  }
}

// The spy sees what curl, loaded at run time, does: a loopback address is tried, and in the
// namespace its connection finds no interface up (ENETUNREACH), not even a closed port.
TEST_F(NetNamespace, ALoopbackAddressIsTriedAndSeen) {
  const Probed p = probe("http://127.0.0.1:9/tavelo.ini");
  EXPECT_EQ(p.said, "permitted failed");
  EXPECT_NE(std::find(p.spied.begin(), p.spied.end(), "socket inet"), p.spied.end()) << ::testing::PrintToString(p.spied);
  EXPECT_NE(std::find(p.spied.begin(), p.spied.end(), "connect 127.0.0.1 " + std::to_string(ENETUNREACH)), p.spied.end())
      << ::testing::PrintToString(p.spied);
}

}  // namespace
