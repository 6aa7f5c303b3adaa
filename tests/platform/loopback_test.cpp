// The test build's rule: which addresses name this machine beyond doubt, read from the text
// alone, and which build the rule binds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <platform/net.h>

namespace {

struct Case {
  const char* url;
  bool loopback;
};

const Case kCases[] = {
    // This machine, as the programs and tests write it.
    {"ftp://127.0.0.1:2121/download/tavelo.ini", true},
    {"http://127.0.0.1/", true},
    {"ftp://127.0.0.1", true},
    {"ftp://127.0.0.1:/x", true},  // an empty port: the scheme's own
    {"ftps://127.255.3.9:990/x", true},
    {"HTTP://LOCALHOST:8080/x", true},
    {"ftp://localhost/x", true},
    {"http://[::1]:8080/x", true},
    {"http://[::1]/x", true},
    {"http://[0:0:0:0:0:0:0:1]/x", true},
    {"http://[0::1]/x", true},
    {"ftp://anonymous:secret@127.0.0.1:21/x", true},
    {"ftp://user@localhost/x", true},
    {"file:///tmp/quelvo/x.ini", true},
    {"file://localhost/tmp/x", true},
    {"ftp://127.0.0.1/a@b/c?d#e", true},  // after the path's slash, anything

    // Other machines.
    {"ftp://ftp.quelvo.ch/tavelo.ini", false},
    {"http://192.0.2.1/x", false},
    {"http://128.0.0.1/x", false},
    {"http://[2001:db8::1]/x", false},
    {"http://[::]/x", false},
    {"file://serveur/partage/x", false},  // a share: SMB to that machine
    // Names that merely look local: resolved, by DNS or by a hosts file.
    {"http://127.0.0.1.evil.example/x", false},
    {"http://localhost.evil.example/x", false},
    {"http://evil.localhost/x", false},
    {"http://localhost./x", false},
    {"http://127.0.0.1./x", false},
    // User information: the host is what follows the '@'; two of them split differently.
    {"http://127.0.0.1@192.0.2.1/x", false},
    {"http://127.0.0.1:80@192.0.2.1/x", false},
    {"http://localhost@evil.example/x", false},
    {"http://a@127.0.0.1@192.0.2.1/x", false},
    {"http://192.0.2.1@127.0.0.1@localhost/x", false},
    // Where parsers part ways: refused.
    {"http://127.0.0.1#@192.0.2.1/x", false},
    {"http://127.0.0.1?@192.0.2.1/x", false},
    {"http://192.0.2.1\\@127.0.0.1/x", false},
    {"http://127.0.0.1\\.evil.example/x", false},
    {"http://%31%32%37.0.0.1/x", false},
    {"http://127.0.0.1%2f@192.0.2.1/x", false},
    {"http://[::1%25lo]/x", false},  // a zone
    {"http://[::ffff:127.0.0.1]/x", false},
    {"http://[::1]x/x", false},
    {"http://[::1/x", false},
    {"http://[::1::]/x", false},
    {"http://[1:2:3:4:5:6:7:8:9]/x", false},
    // IPv4 forms that are 127.0.0.1 to some parsers and a name or another address to others.
    {"http://127.1/x", false},
    {"http://2130706433/x", false},
    {"http://0x7f.0.0.1/x", false},
    {"http://0177.0.0.1/x", false},
    {"http://0127.0.0.1/x", false},  // 87.0.0.1 read as octal
    {"http://127.000.000.001/x", false},
    {"http://127.0.0.256/x", false},
    {"http://127.0.0/x", false},
    {"http://127.0.0.1.1/x", false},
    {"http://127.0.0.1:80:80/x", false},
    {"http://127.0.0.1:8o/x", false},
    // Not an address with a host.
    {"ftp:///absent.exe", false},
    {"http://:80/x", false},
    {"http://user@/x", false},
    {"127.0.0.1/x", false},
    {"//127.0.0.1/x", false},
    {"http:/127.0.0.1/x", false},
    {"http:\\\\127.0.0.1\\x", false},
    {"file:/tmp/x", false},
    {"file://:21/tmp/x", false},
    {"", false},
    {"http://127.0.0.1 .evil.example/x", false},
};

TEST(LoopbackAddress, TableOfForms) {
  for (const Case& c : kCases) EXPECT_EQ(platform::loopback_address(c.url), c.loopback) << c.url;
}

// Bytes that the transfer escapes are checked as escaped: a host is never loopback by way of
// a character some parser would drop or fold.
TEST(LoopbackAddress, PermittedAsTheTransferWouldSendIt) {
  if (!platform::loopback_only_build()) GTEST_SKIP() << "a release build transfers from anywhere";
  for (const Case& c : kCases) EXPECT_EQ(platform::transfer_permitted(c.url), c.loopback) << c.url;
  for (const char* url : {"http://127.0.0.1\t/x", "http://local\xC4\xA5ost/x", "http://127.0.0.1\n.evil/x"})
    EXPECT_FALSE(platform::transfer_permitted(url)) << url;
}

// The rule binds exactly the builds whose key is the public test key.
TEST(LoopbackAddress, TheTestKeyMakesATestBuild) {
  std::ifstream pub(std::string(QUELVO_TEST_KEYS) + "/test.pub");
  std::string line, test_key;
  while (std::getline(pub, line))
    if (line.starts_with("RW")) test_key = line;
  ASSERT_FALSE(test_key.empty());
  EXPECT_EQ(platform::loopback_only_build(), platform::ContentCheck::build_public_key() == test_key);
  EXPECT_EQ(platform::transfer_permitted("ftp://ftp.quelvo.ch/x"), !platform::loopback_only_build());
}

}  // namespace
