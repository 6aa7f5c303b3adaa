#include "platform/profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/text.h"

using namespace platform;

namespace {

class Profile : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::filesystem::create_directories(drive('C') / "tavelo");
    std::filesystem::create_directories(drive('C') / "WINDOWS");
  }
  std::filesystem::path host() { return drive('C') / "tavelo" / "tavelo.ini"; }
  static constexpr const char* kFile = "c:\\tavelo\\tavelo.ini";

  std::string get(std::string_view section, std::string_view key, std::string_view def = "?", size_t size = 255,
                  std::string_view file = kFile) {
    std::string out;
    const size_t n = get_private_profile_string(section, key, def, out, size, file);
    EXPECT_EQ(n, to_ansi(out).size());
    return out;
  }
};

TEST_F(Profile, ReadsAsWindowsDoes) {
  write(host(),
        "; comment=no\r\n"
        "top=outside any section\r\n"
        "[TAVELO]\r\n"
        "  Compteur  =  12  \r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Single='x'\r\n"
        "Mixed=\"x'\r\n"
        "Lone=\"\r\n"
        "Twice=\"\"a\"\"\r\n"
        "Empty=\r\n"
        "NoEquals\r\n"
        "dup=first\r\n"
        "DUP=second\r\n"
        "Equals=a=b\r\n"
        "\tTab\t=\tt\t\r\n"
        "[ Spaced ]\r\n"
        "k=spaced section\r\n"
        "[tavelo]\r\n"
        "Later=second section is never read\r\n"
        "Compteur=99\r\n"
        "[Unix]\n"
        "lf=line feeds only\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"TAVELO", "Compteur", "12"},
      {"tavelo", "COMPTEUR", "12"},
      {" TAVELO ", " Compteur ", "12"},
      {"TAVELO", "Quoted", "  spaced  "},
      {"TAVELO", "Single", "x"},
      {"TAVELO", "Mixed", "\"x'"},
      {"TAVELO", "Lone", "\""},
      {"TAVELO", "Twice", "\"a\""},
      {"TAVELO", "Empty", ""},
      {"TAVELO", "NoEquals", "?"},
      {"TAVELO", "dup", "first"},
      {"TAVELO", "Equals", "a=b"},
      {"TAVELO", "Tab", "t"},
      {"TAVELO", "Later", "?"},
      {"TAVELO", "Missing", "?"},
      {"Spaced", "k", "spaced section"},
      {"Unix", "lf", "line feeds only"},
      {"Nowhere", "top", "?"},
      {"Nowhere", "Compteur", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(Profile, DefaultAndBufferSize) {
  write(host(), "[S]\r\nlong=" + std::string(300, 'x') + "\r\naccents=" + std::string(300, '\xE9') + "\r\n");
  EXPECT_EQ(get("S", "absent", "unknown"), "unknown");
  EXPECT_EQ(get("S", "absent", "unknown   "), "unknown");  // trailing blanks of the default go
  EXPECT_EQ(get("S", "absent", "  unknown"), "  unknown");
  EXPECT_EQ(get("S", "long"), std::string(254, 'x'));
  EXPECT_EQ(get("S", "long", "", 10), std::string(9, 'x'));
  EXPECT_EQ(get("S", "absent", "unknown", 4), "unk");
  // The cut counts characters of the code page, not UTF-8 bytes.
  std::string out;
  EXPECT_EQ(get_private_profile_string("S", "accents", "", out, 255, kFile), 254u);
  EXPECT_EQ(ansi_length(out), 254u);
  EXPECT_EQ(out.size(), 508u);
  EXPECT_EQ(get_private_profile_string("S", "long", "", out, 0, kFile), 0u);
  EXPECT_EQ(out, "");
}

TEST_F(Profile, MissingFileOrFolderGivesTheDefault) {
  EXPECT_EQ(get("S", "k", "def", 255, "c:\\tavelo\\absent.ini"), "def");
  EXPECT_EQ(get("S", "k", "def", 255, "c:\\nowhere\\absent.ini"), "def");
  EXPECT_EQ(get("S", "k", "def", 255, "c:\\bad|name.ini"), "def");
  EXPECT_FALSE(write_private_profile_string("S", "k", "v", "c:\\nowhere\\x.ini"));
  EXPECT_FALSE(std::filesystem::exists(drive('C') / "nowhere"));
}

TEST_F(Profile, BareNameLivesInTheWindowsFolder) {
  ASSERT_TRUE(write_private_profile_string("S", "k", "v", "quelvo.ini"));
  EXPECT_EQ(read(drive('C') / "WINDOWS" / "quelvo.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(get("S", "k", "?", 255, "QUELVO.INI"), "v");
}

TEST_F(Profile, WindowsCodePageOnDiskUtf8InTheProgram) {
  ASSERT_TRUE(write_private_profile_string("Réglages", "RépertoireMiseAJour", "c:\\tavelo\\import€", kFile));
  EXPECT_EQ(read(host()), "[R\xE9glages]\r\nR\xE9pertoireMiseAJour=c:\\tavelo\\import\x80\r\n");
  EXPECT_EQ(get("RÉGLAGES", "répertoiremiseajour"), "c:\\tavelo\\import€");
  // A file written on Windows reads the same and is written back byte for byte.
  const std::string windows = "[Param\xE8tres]\r\nNom=Fran\xE7oise \x9C\x80\r\nAutre=1\r\n";
  write(host(), windows);
  EXPECT_EQ(get("Paramètres", "Nom"), "Françoise œ€");
  ASSERT_TRUE(write_private_profile_string("Paramètres", "Nom", "Françoise œ€", kFile));
  EXPECT_EQ(read(host()), windows);
}

TEST_F(Profile, WritesChangeOnlyWhatTheyAreAskedTo) {
  const std::string original =
      "; réglages\r\n"
      "[A]\r\n"
      "  Key = old  \r\n"
      "junk line without equals\n"
      "\r\n"
      "[B]\r\n"
      "x=1\r\n"
      "\r\n"
      "[A]\r\n"
      "key=second\r\n";
  struct Case {
    const char* name;
    const char* section;
    std::optional<const char*> key;
    std::optional<const char*> value;
    std::string expected;
  };
  const Case cases[] = {
      {"replace keeps the name's case", "a", "KEY", "new",
       "; réglages\r\n[A]\r\nKey=new\r\njunk line without equals\n\r\n[B]\r\nx=1\r\n\r\n[A]\r\nkey=second\r\n"},
      {"new key after the section's last line", "B", "y", "2",
       "; réglages\r\n[A]\r\n  Key = old  \r\njunk line without equals\n\r\n[B]\r\nx=1\r\ny=2\r\n\r\n[A]\r\nkey=second\r\n"},
      {"new section at the end", "C", "z", "3", original + "[C]\r\nz=3\r\n"},
      {"key deletion", "A", "key", std::nullopt,
       "; réglages\r\n[A]\r\njunk line without equals\n\r\n[B]\r\nx=1\r\n\r\n[A]\r\nkey=second\r\n"},
      {"section deletion takes every section of the name", "A", std::nullopt, std::nullopt,
       "; réglages\r\n[B]\r\nx=1\r\n\r\n"},
      {"deleting what is absent changes nothing", "B", "absent", std::nullopt, original},
      {"same value changes nothing", "A", "Key", "old", original},
  };
  for (const auto& c : cases) {
    write(host(), original);
    std::optional<std::string_view> key, value;
    if (c.key) key = *c.key;
    if (c.value) value = *c.value;
    EXPECT_TRUE(write_private_profile_string(c.section, key, value, kFile)) << c.name;
    EXPECT_EQ(read(host()), c.expected) << c.name;
  }
}

// Windows reads and updates in place a file with CR-only or LF-only line ends, or in
// UTF-16LE with its byte-order mark: new lines take the file's line ends and encoding.
TEST_F(Profile, WritesKeepTheFilesEncodingAndLineEnds) {
  struct Case {
    const char* eol;
    bool utf16;
  };
  const Case cases[] = {{"\r\n", false}, {"\n", false}, {"\r", false},
                        {"\r\n", true},  {"\n", true},  {"\r", true}};
  for (const auto& c : cases) {
    const std::string eol = c.eol;
    // UTF-16 keeps what the code page lacks on the lines a write does not touch.
    const std::string comment = c.utf16 ? "; ā 😀" : "; Réglages €";
    auto stored = [&](const std::string& text) { return c.utf16 ? "\xFF\xFE" + utf16le_of(text) : to_ansi(text); };
    const std::string what =
        std::string(c.utf16 ? "UTF-16 " : "ANSI ") + (eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CRLF");

    write(host(), stored(comment + eol + "[Réglages]" + eol + "k=old" + eol + "x=Œuvre" + eol));
    EXPECT_EQ(get("réglages", "X"), "Œuvre") << what;
    EXPECT_EQ(get("Réglages", "k"), "old") << what;
    ASSERT_TRUE(write_private_profile_string("Réglages", "k", "né", kFile)) << what;
    ASSERT_TRUE(write_private_profile_string("Réglages", "n", "1", kFile)) << what;
    ASSERT_TRUE(write_private_profile_string("T", "m", "ā", kFile)) << what;
    EXPECT_EQ(read(host()), stored(comment + eol + "[Réglages]" + eol + "k=né" + eol + "x=Œuvre" + eol + "n=1" + eol +
                                   "[T]" + eol + "m=?" + eol))
        << what;
    EXPECT_EQ(get("Réglages", "k"), "né") << what;
    EXPECT_EQ(get("T", "m"), "?") << what;

    // A last line without its line end gets the file's.
    write(host(), stored("[S]" + eol + "k=1"));
    ASSERT_TRUE(write_private_profile_string("S", "n", "2", kFile)) << what;
    EXPECT_EQ(read(host()), stored("[S]" + eol + "k=1" + eol + "n=2" + eol)) << what;
  }
}

// A read-only file is refused and stays as it was; a write keeps hidden and system.
TEST_F(Profile, WritesHonourTheFilesAttributes) {
  struct Case {
    uint32_t attributes;
    bool written;
  };
  const Case cases[] = {
      {kAttrHidden, true},   {kAttrSystem, true},   {kAttrHidden | kAttrSystem, true},
      {kAttrArchive, true},  {kAttrReadOnly, false}, {kAttrReadOnly | kAttrHidden | kAttrSystem, false},
  };
  const std::string original = "[S]\r\nk=old\r\n";
  struct Write {
    std::optional<std::string_view> key, value;
    std::string expected;
  };
  const Write writes[] = {
      {"k", "new", "[S]\r\nk=new\r\n"},
      {"n", "1", original + "n=1\r\n"},
      {"k", std::nullopt, "[S]\r\n"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    for (const auto& w : writes) {
      write(host(), original);
      ASSERT_TRUE(set_attributes(kFile, c.attributes));
      const uint32_t before = get_attributes(kFile);
      EXPECT_EQ(write_private_profile_string("S", w.key, w.value, kFile), c.written) << std::hex << c.attributes;
      if (!c.written) {
        EXPECT_EQ(last_error(), kErrorAccessDenied);
      }
      EXPECT_EQ(read(host()), c.written ? w.expected : original) << std::hex << c.attributes;
      EXPECT_EQ(get_attributes(kFile), before) << std::hex << c.attributes;
      ASSERT_TRUE(set_attributes(kFile, kAttrNormal));
    }
  }
  // Reading a read-only file is no write.
  ASSERT_TRUE(set_attributes(kFile, kAttrReadOnly));
  EXPECT_EQ(get("S", "k"), "old");
}

TEST_F(Profile, FileAndSectionCreatedOnFirstWrite) {
  ASSERT_TRUE(write_private_profile_string("TAVELO", "Compteur", "1", kFile));
  ASSERT_TRUE(write_private_profile_string("TAVELO", "Semaine", "", kFile));
  ASSERT_TRUE(write_private_profile_string("Autre", "k", "v", kFile));
  ASSERT_TRUE(write_private_profile_string("TAVELO", "Compteur", "2", kFile));
  EXPECT_EQ(read(host()), "[TAVELO]\r\nCompteur=2\r\nSemaine=\r\n[Autre]\r\nk=v\r\n");
  // An empty value is a value; a missing key is not.
  EXPECT_EQ(get("TAVELO", "Semaine", "unknown"), "");
  EXPECT_EQ(get("TAVELO", "Absent", "unknown"), "unknown");
  // A file without a final line end gets one before the new line.
  write(host(), "[S]\r\na=1");
  ASSERT_TRUE(write_private_profile_string("S", "b", "2", kFile));
  EXPECT_EQ(read(host()), "[S]\r\na=1\r\nb=2\r\n");
  // Deleting a section of a missing file creates nothing.
  ASSERT_TRUE(write_private_profile_string("S", std::nullopt, std::nullopt, "c:\\tavelo\\none.ini"));
  EXPECT_FALSE(std::filesystem::exists(drive('C') / "tavelo" / "none.ini"));
}

TEST_F(Profile, DamagedFilesReadAsWellAsTheyCan) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
  const std::string damaged = garbage + "\r\n[Broken\r\nk=in broken\r\n[S]\r\nbig=" + std::string(1 << 20, 'b') +
                              "\r\nafter=ok\r\n" + std::string("\0\0\0\r\n", 5) + "[T]\r\nz=\x01\x02\r\n";
  write(host(), damaged);
  EXPECT_EQ(get("S", "after"), "ok");
  EXPECT_EQ(get("S", "big"), std::string(254, 'b'));
  EXPECT_EQ(get("Broken", "k"), "?");
  EXPECT_EQ(get("T", "z"), "\x01\x02");
  ASSERT_TRUE(write_private_profile_string("T", "new", "1", kFile));
  const std::string after = read(host());
  EXPECT_EQ(after, damaged.substr(0, damaged.size()) + "new=1\r\n");
}

// Two processes add 1,000 keys each to one file while this one reads it: every
// read sees a whole file, and no key is lost.
TEST_F(Profile, TwoProcessesWriteOneFile) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "a whole-file replacement on every write is the simulated machine's promise; Windows rewrites the file in place";
  const int kCount = 1000;
  std::vector<test_host::Child> children;
  for (const char* prefix : {"a", "b"}) {
    children.push_back(test_host::start_child(std::string(QUELVO_BIN_DIR) + "/platform_store_writer",
                                              {"profile", kFile, prefix, std::to_string(kCount)}));
    ASSERT_TRUE(test_host::child_running(children.back()));
  }
  size_t reads = 0, last_keys = 0;
  int running = 2;
  while (running > 0) {
    const std::string text = read(host());
    if (!text.empty()) {
      ++reads;
      ASSERT_TRUE(text.starts_with("[Partag\xE9]\r\n")) << "read " << reads;
      ASSERT_TRUE(text.ends_with("\r\n")) << "read " << reads;
      size_t keys = 0;
      for (size_t pos = text.find("\r\n") + 2; pos < text.size();) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        ASSERT_EQ(line.substr(eq + 1), "valeur " + line.substr(0, eq));
        ++keys;
        pos = end + 2;
      }
      ASSERT_GE(keys, last_keys);
      last_keys = keys;
    }
    running = reap_children(children);
  }
  EXPECT_GT(reads, 0u);
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < kCount; ++i) {
      const std::string key = prefix + std::to_string(i);
      ASSERT_EQ(get("Partagé", key, "missing"), "valeur " + key);
    }
}

}  // namespace
