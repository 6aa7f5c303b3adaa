// The network layer on its own: transfers from loopback servers read in blocks, complete
// ends told from cut ones, and the signature and digest checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <platform/net.h>

#include "machine_fixture.h"
#include "serveurs.h"

namespace {

namespace fs = std::filesystem;

struct Fetched {
  bool opened = false;
  bool complete = false;
  bool timed_out = false;  // the open's or the transfer's
  std::string failure;
  std::string body;
};

Fetched fetch(platform::NetSession& session, const std::string& url, size_t block = 4096) {
  Fetched f;
  std::unique_ptr<platform::Transfer> t = session.open(url);
  if (!t) {
    f.timed_out = session.timed_out();
    return f;
  }
  f.opened = true;
  std::string buf(block, '\0');
  while (true) {
    const size_t n = t->read(buf.data(), buf.size());
    EXPECT_LE(n, block);
    if (n == 0 && t->finished()) break;
    f.body.append(buf.data(), n);
  }
  f.complete = t->complete();
  f.timed_out = t->timed_out();
  f.failure = t->failure();
  EXPECT_EQ(f.complete, t->failure().empty()) << t->failure();
  return f;
}

// file:///tmp/a on Linux, file:///C:/a on Windows.
std::string file_url(const fs::path& p) {
  const std::string g = p.generic_string();
  return "file://" + std::string(g.starts_with('/') ? "" : "/") + g;
}

std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return s;
}

class Net : public ::testing::Test {
 protected:
  void SetUp() override {
    served_ = test_host::make_scratch_folder("/tmp/quelvo-net-XXXXXX");
  }
  void TearDown() override {
    http_.reset();
    ftp_.reset();
    std::error_code ec;
    fs::remove_all(served_, ec);
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(served_ / name, std::ios::binary) << bytes;
  }
  std::string http(const std::string& path) {
    if (!http_) http_ = std::make_unique<ServeurLocal>("serveur_http.py", served_);
    return http_->base("http") + path;
  }
  std::string ftp(const std::string& path) {
    if (!ftp_) ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", served_);
    return ftp_->base("ftp") + path;
  }
  // An FTP server started with `option` (--debit=N, --bloque, --muet).
  std::string ftp_with(const std::string& option, const std::string& path) {
    auto& s = odd_ftp_[option];
    if (!s) s = std::make_unique<ServeurLocal>("serveur_ftp.py", served_, option);
    return s->base("ftp") + path;
  }

  fs::path served_;
  std::unique_ptr<ServeurLocal> http_, ftp_;
  std::map<std::string, std::unique_ptr<ServeurLocal>> odd_ftp_;
};

TEST_F(Net, TheAgentIsTheNameGiven) {
  platform::NetSession session("tavelo");
  ASSERT_TRUE(session.valid());
  EXPECT_EQ(fetch(session, http("/agent")).body, "tavelo");
}

// A length announced, chunks ended with their zero chunk: complete. Either cut short: the
// bytes that came are read, and the end is not complete.
TEST_F(Net, CompleteEndsAreToldFromCutOnes) {
  const std::string bytes = pattern(100000);
  put("f.bin", bytes);
  platform::NetSession session("test");
  struct Case {
    std::string url;
    bool complete;
  };
  for (const Case& c : {Case{http("/f.bin"), true}, Case{http("/morceaux/f.bin"), true},
                        Case{http("/coupe/f.bin"), false}, Case{http("/morceaux-coupes/f.bin"), false},
                        Case{ftp("/f.bin"), true}}) {
    const Fetched f = fetch(session, c.url);
    EXPECT_TRUE(f.opened) << c.url;
    EXPECT_EQ(f.complete, c.complete) << c.url;
    if (c.complete)
      EXPECT_TRUE(f.body == bytes) << c.url << ": " << f.body.size() << " bytes";
    else
      EXPECT_TRUE(f.body.size() <= bytes.size() && f.body == bytes.substr(0, f.body.size())) << c.url;
  }
}

TEST_F(Net, RefusedAddressesDoNotOpen) {
  put("here.bin", "x");
  platform::NetSession session("test");
  for (const std::string& url : {http("/missing.bin"), ftp("/missing.bin"), std::string("ftp:///here.bin"),
                                 file_url(served_ / "missing.bin"), http("/charabia"),
                                 std::string("gopher://127.0.0.1/here.bin")}) {
    const Fetched f = fetch(session, url);
    EXPECT_FALSE(f.opened) << url;
    EXPECT_FALSE(f.timed_out) << url;  // a refusal is no time-out
  }
  // The same session goes on serving after refusals, the FTP connection reused.
  EXPECT_EQ(fetch(session, ftp("/here.bin")).body, "x");
  EXPECT_EQ(fetch(session, file_url(served_ / "here.bin")).body, "x");
}

// A test build follows no redirection, even to its own server: where one leads is known only
// once it is followed. A release build follows it.
TEST_F(Net, ATestBuildFollowsNoRedirection) {
  put("here.bin", "x");
  platform::NetSession session("test");
  const Fetched f = fetch(session, http("/ailleurs/here.bin"));
  if (platform::loopback_only_build()) {
    EXPECT_FALSE(f.opened);
  } else {
    EXPECT_EQ(f.body, "x");
  }
  EXPECT_EQ(fetch(session, http("/here.bin")).body, "x");
}

// A reader slower than the network gets every byte in order, however small its blocks.
TEST_F(Net, SmallBlocksOfALargeFileArriveInOrder) {
  const std::string bytes = pattern(5 * 1024 * 1024 + 3);
  put("big.bin", bytes);
  platform::NetSession session("test");
  for (const std::string& url : {http("/big.bin"), ftp("/big.bin"), file_url(served_ / "big.bin")}) {
    const Fetched f = fetch(session, url, 1000);
    EXPECT_TRUE(f.complete) << url;
    EXPECT_TRUE(f.body == bytes) << url << ": " << f.body.size() << " bytes";
  }
}

// A developer's PATH often starts with another Python (an activated virtual environment, a
// version manager's folder) whose site lacks pyftpdlib. The launchers still start with the
// system's interpreter and its packages: here the first python3 on PATH is a virtual
// environment's that fails whatever it is asked.
TEST_F(Net, ServersStartWhateverPython3ComesFirstOnThePath) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the host's PATH reaches a Unix launcher only from a Unix test";
  const fs::path venv = test_host::make_scratch_folder("/tmp/quelvo-venv-XXXXXX");
  fs::create_directory(venv / "bin");
  std::ofstream(venv / "bin" / "python3") << "#!/bin/sh\nexit 1\n";
  fs::permissions(venv / "bin" / "python3", fs::perms::owner_all);
  std::ofstream(venv / "pyvenv.cfg") << "home = /usr/bin\ninclude-system-site-packages = false\n";
  const std::optional<std::string> path = test_host::get_env("PATH");
  test_host::set_env("PATH", (venv / "bin").string() + (path ? ":" + *path : ""));
  put("here.bin", "x");
  platform::NetSession session("test");
  std::string ftp_body, http_body;
  try {
    ftp_body = fetch(session, ftp("/here.bin")).body;
    http_body = fetch(session, http("/here.bin")).body;
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  if (path)
    test_host::set_env("PATH", *path);
  else
    test_host::unset_env("PATH");
  std::error_code ec;
  fs::remove_all(venv, ec);
  EXPECT_EQ(ftp_body, "x");
  EXPECT_EQ(http_body, "x");
}

// ---- servers that keep the reader waiting ----

// Limits of a few seconds, as a test can wait for: reaching the server in a second, then at
// least 100 bytes a second.
platform::TransferLimits quick_limits() {
  platform::TransferLimits l;
  l.connect_seconds = 1;
  l.low_speed_bytes = 100;
  l.low_speed_seconds = 1;
  return l;
}

// Whatever happens, a slow server's transfer ends, told apart as a time-out; this bound
// only proves it ended and is far above the limits.
constexpr auto kItEnded = std::chrono::seconds(60);

// Each of `urls` is given up as a time-out, and the session then goes on serving `fast`, a
// server that answers at once, under the same limits.
void ExpectGivenUp(platform::NetSession& session, const std::vector<std::string>& urls, const std::string& fast_url) {
  for (const std::string& url : urls) {
    const auto start = std::chrono::steady_clock::now();
    const Fetched f = fetch(session, url);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kItEnded) << url;
    EXPECT_FALSE(f.complete) << url;
    EXPECT_TRUE(f.timed_out) << url << ": " << f.failure;
  }
  const Fetched fast = fetch(session, fast_url);
  EXPECT_TRUE(fast.complete);
  EXPECT_FALSE(fast.timed_out);
}

// Trickles well below 100 bytes a second.
TEST_F(Net, TooSlowServersAreGivenUp) {
  put("f.bin", pattern(20000));
  platform::NetSession session("test", quick_limits());
  ExpectGivenUp(session, {http("/goutte/f.bin"), ftp_with("--debit=16", "/f.bin")}, ftp("/f.bin"));
}

// A transfer that stops after its first bytes, and servers that take the connection and
// never answer.
TEST_F(Net, SilentServersAreGivenUp) {
  put("f.bin", pattern(20000));
  platform::NetSession session("test", quick_limits());
  ExpectGivenUp(session,
                {http("/bloque/f.bin"), http("/muet/f.bin"), ftp_with("--bloque", "/f.bin"), ftp_with("--muet", "/f.bin")},
                ftp("/f.bin"));
}

// A refusal or a cut transfer is no time-out: the caller tells them apart. (A reply that is
// no HTTP at all is in RefusedAddressesDoNotOpen, which Wine's WinINet does not pass.)
TEST_F(Net, RefusalsAndCutsAreNoTimeOuts) {
  put("f.bin", pattern(20000));
  platform::NetSession session("test", quick_limits());
  for (const std::string& url : {http("/missing.bin"), ftp("/missing.bin"), http("/coupe/f.bin")}) {
    const Fetched f = fetch(session, url);
    EXPECT_FALSE(f.complete) << url;
    EXPECT_FALSE(f.timed_out) << url;
  }
}

// A server that keeps within the low-speed rule is given up at the session's deadline.
TEST_F(Net, TheDeadlineEndsATrickleThatKeepsWithinTheRule) {
  put("f.bin", pattern(20000));
  platform::TransferLimits lax = quick_limits();
  lax.low_speed_bytes = 1;
  lax.low_speed_seconds = 600;
  platform::NetSession session("test", lax);
  session.set_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(2));
  const Fetched f = fetch(session, http("/goutte/f.bin"));
  EXPECT_TRUE(f.opened);
  EXPECT_FALSE(f.complete);
  EXPECT_TRUE(f.timed_out) << f.failure;
  EXPECT_LT(f.body.size(), 20000u);
  // Past it, nothing more opens, and that too is a time-out.
  EXPECT_FALSE(fetch(session, http("/f.bin")).opened);
  EXPECT_TRUE(session.timed_out());
}

// Time the reader spends elsewhere (a window handler between two blocks) is not the
// server's: a transfer read again after a pause longer than the limits goes on.
TEST_F(Net, AReaderBusyElsewhereIsNotASlowServer) {
  const std::string bytes = pattern(3 * 1024 * 1024);
  put("big.bin", bytes);
  platform::NetSession session("test", quick_limits());
  for (const std::string& url : {http("/big.bin"), ftp("/big.bin")}) {
    std::unique_ptr<platform::Transfer> t = session.open(url);
    ASSERT_TRUE(t) << url;
    std::string body, buf(4096, '\0');
    while (true) {
      const size_t n = t->read(buf.data(), buf.size());
      if (n == 0 && t->finished()) break;
      body.append(buf.data(), n);
      if (body.size() == 4096) std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    EXPECT_TRUE(t->complete()) << url << ": " << t->failure();
    EXPECT_FALSE(t->timed_out()) << url;
    EXPECT_TRUE(body == bytes) << url << ": " << body.size() << " bytes";
  }
}

TEST(TransferLimits, TheTestSeamsText) {
  const platform::TransferLimits base;
  struct Case {
    const char* text;
    bool valid;
    int connect, bytes, seconds, startup;
  };
  const Case cases[] = {
      {"", true, base.connect_seconds, base.low_speed_bytes, base.low_speed_seconds, base.startup_seconds},
      {"connect=2,slow=100/3,startup=4", true, 2, 100, 3, 4},
      {"slow=1/600", true, base.connect_seconds, 1, 600, base.startup_seconds},
      {"startup=5", true, base.connect_seconds, base.low_speed_bytes, base.low_speed_seconds, 5},
      {"connect=0", false, 0, 0, 0, 0},
      {"connect=-1", false, 0, 0, 0, 0},
      {"slow=100", false, 0, 0, 0, 0},
      {"slow=100/", false, 0, 0, 0, 0},
      {"connect=2s", false, 0, 0, 0, 0},
      {"connect=2,", false, 0, 0, 0, 0},
      {"speed=3", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<platform::TransferLimits> l = platform::parse_transfer_limits(c.text);
    ASSERT_EQ(l.has_value(), c.valid) << c.text;
    if (!l) continue;
    EXPECT_EQ(l->connect_seconds, c.connect) << c.text;
    EXPECT_EQ(l->low_speed_bytes, c.bytes) << c.text;
    EXPECT_EQ(l->low_speed_seconds, c.seconds) << c.text;
    EXPECT_EQ(l->startup_seconds, c.startup) << c.text;
  }
}

// ---- digests and signatures ----

TEST(ContentCheck, Sha256OfKnownTexts) {
  struct Case {
    std::vector<std::string> pieces;
    const char* hex;
  };
  for (const Case& c : {Case{{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                        Case{{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                        Case{{"a", "", "bc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}) {
    platform::ContentCheck check(true);
    for (const auto& p : c.pieces) check.add(p);
    EXPECT_EQ(check.sha256(), c.hex);
  }
  platform::ContentCheck without;
  without.add("abc");
  EXPECT_EQ(without.sha256(), "");
}

class Signatures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_host::make_scratch_folder("/tmp/quelvo-sig-XXXXXX");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The text of a minisign signature of `bytes` by the test key.
  std::string sign(const std::string& bytes, const std::string& options = {}, const std::string& name = "f") {
    const fs::path f = dir_ / name;
    std::ofstream(f, std::ios::binary) << bytes;
    const CommandRun r = run_command("minisign -S " + options + " -s '" QUELVO_TEST_KEYS "/test.key' -m '" + f.string() +
                                     "' </dev/null >/dev/null 2>&1 && cat '" + f.string() + ".minisig'");
    EXPECT_EQ(r.status, 0);
    return r.out;
  }
  // Whether `minisig` holds for `bytes` fetched as the file `name` ("f", the name signed).
  static bool check(const std::string& bytes, const std::string& minisig, std::string_view key = {},
                    std::string_view name = "f") {
    platform::ContentCheck c;
    for (size_t i = 0; i < bytes.size(); i += 7) c.add(std::string_view(bytes).substr(i, 7));
    return key.empty() ? c.signed_by(minisig, name) : c.signed_by(minisig, name, key);
  }
  fs::path dir_;
};

TEST_F(Signatures, TheBuildKeyIsTheTestKey) {
  std::ifstream in(QUELVO_TEST_KEYS "/test.pub");
  std::string comment, line;
  std::getline(in, comment);
  std::getline(in, line);
  EXPECT_EQ(platform::ContentCheck::build_public_key(), line);
}

TEST_F(Signatures, OnlyTheSignedBytesWithTheirTrustedCommentPass) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "signs with the host's minisign through a shell, which a Windows test has not";
  const std::string bytes = pattern(3000);
  const std::string sig = sign(bytes, "-t \"$(printf 'version 7\\tfile:f')\"");
  EXPECT_TRUE(check(bytes, sig));
  std::string crlf;
  for (char c : sig) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(check(bytes, crlf));

  EXPECT_FALSE(check(bytes + "x", sig));
  EXPECT_FALSE(check(bytes.substr(1), sig));
  std::string comment = sig;
  comment.replace(comment.find("version 7"), 9, "version 8");
  EXPECT_FALSE(check(bytes, comment));
  EXPECT_FALSE(check(bytes, sign(bytes, "-l"))) << "the legacy form is not taken";
  EXPECT_FALSE(check(bytes, ""));
  EXPECT_FALSE(check(bytes, sig.substr(0, sig.size() / 2)));
  // Another key: its id is not the one the signature names.
  const CommandRun gen = run_command("minisign -G -W -f -p '" + (dir_ / "o.pub").string() + "' -s '" +
                                     (dir_ / "o.key").string() + "' </dev/null >/dev/null 2>&1; sed -n 2p '" +
                                     (dir_ / "o.pub").string() + "'");
  ASSERT_EQ(gen.out.size(), 57u);
  const std::string other_key = gen.out.substr(0, 56);
  EXPECT_FALSE(check(bytes, sig, other_key));
  EXPECT_TRUE(check(bytes, sig, platform::ContentCheck::build_public_key()));
  EXPECT_FALSE(check(bytes, sig, "not a key"));
}

TEST_F(Signatures, TheTrustedCommentMustNameTheFileAskedFor) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "signs with the host's minisign through a shell, which a Windows test has not";
  const std::string bytes = pattern(100);
  const std::string by_default = sign(bytes);  // "timestamp:N<tab>file:f<tab>hashed"
  struct Case {
    std::string comment;  // empty: minisign's own
    std::string_view asked;
    bool genuine;
  };
  const Case cases[] = {
      {"", "f", true},
      {"", "F", true},  // names compare as Windows compares them
      {"", "g", false},
      {"", "", false},
      {"", "f.minisig", false},
      {"-t 'file:f'", "f", true},
      {"-t 'f'", "f", false},  // a bare name is no field
      {"-t 'xfile:f'", "f", false},
      {"-t 'file:f g'", "f", false},
      {"-t \"$(printf 'file:f g\\tversion:2')\"", "f g", true},
      {"-t \"$(printf 'version:2\\tfile:autre.exe')\"", "f", false},
  };
  for (const Case& c : cases) {
    const std::string sig = c.comment.empty() ? by_default : sign(bytes, c.comment);
    EXPECT_EQ(check(bytes, sig, {}, c.asked), c.genuine) << c.comment << " asked as '" << c.asked << "'";
  }
}

TEST_F(Signatures, NamesWithLettersBeyondAsciiCompareAsWindowsDoes) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "signs with the host's minisign through a shell, which a Windows test has not";
  const std::string bytes = pattern(100);
  const std::string sig = sign(bytes, {}, "Débloquez TAVELO.url");
  EXPECT_TRUE(check(bytes, sig, {}, "DÉBLOQUEZ tavelo.URL"));
  EXPECT_FALSE(check(bytes, sig, {}, "Debloquez TAVELO.url"));
}

}  // namespace

TEST(EscapedAddress, BlanksAndLettersBeyondAsciiOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"ftp://h/Débloquez TAVELO.url", "ftp://h/D%C3%A9bloquez%20TAVELO.url"},
      {"http://h:8080/a%20b/c?x=1&y=2#z", "http://h:8080/a%20b/c?x=1&y=2#z"},  // already escaped: untouched
      {"ftp://user:pw@h/tab\there", "ftp://user:pw@h/tab%09here"},
      {"file:///tmp/x\x7f", "file:///tmp/x%7F"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::escaped_address(in), out) << in;
}
