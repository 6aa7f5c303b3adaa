#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/error.h"

using namespace platform;

namespace {

constexpr RegRoot kLM = RegRoot::LocalMachine;
constexpr RegRoot kCU = RegRoot::CurrentUser;

class Registry : public MachineTest {
 protected:
  // A machine described by its machine.ini alone (a new default one also gets the keys of
  // its XP layout): the stores start empty.
  void SetUp() override {
    MachineTest::SetUp();
    use_machine_ini("[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\n[drives]\nC=3\n");
  }
  std::filesystem::path hive(RegRoot root) {
    return platform::machine_root() / "registry" / (root == kLM ? "HKLM.reg" : "HKCU.reg");
  }
  void not_admin() {
    use_machine_ini("[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\nadmin=0\n[drives]\nC=3\n");
  }
  static std::string text_of(const RegKey& key, std::string_view name) {
    uint32_t type = 0, size = 0;
    std::string data;
    if (key.query_info(name, type, size) != 0 || key.query(name, type, data, size) != 0) return "<none>";
    return reg_sz_text(data);
  }
};

TEST_F(Registry, NamesIgnoreCaseAndKeepIt) {
  RegKey key;
  ASSERT_EQ(reg_create_key(kLM, "Software\\Quelvo\\Quelvo", kKeyAllAccess0x3F, key), 0);
  ASSERT_EQ(key.set("RépertoireMiseAJour", kRegSz, reg_sz_bytes("c:\\tavelo\\import")), 0);

  RegKey again;
  ASSERT_EQ(reg_open_key(kLM, "SOFTWARE\\quelvo\\QUELVO", kKeyRead, again), 0);
  EXPECT_EQ(again.path(), "Software\\Quelvo\\Quelvo");
  EXPECT_EQ(text_of(again, "RÉPERTOIREMISEAJOUR"), "c:\\tavelo\\import");
  // Setting through another case replaces the value and keeps the first name.
  RegKey writer;
  ASSERT_EQ(reg_create_key(kLM, "software\\QUELVO\\quelvo\\Nouveau", kKeyAllAccess0x3F, writer), 0);
  EXPECT_EQ(writer.path(), "Software\\Quelvo\\Quelvo\\Nouveau");
  ASSERT_EQ(again.values().size(), 1u);
  ASSERT_EQ(key.set("répertoiremiseajour", kRegSz, reg_sz_bytes("d:\\")), 0);
  const auto values = again.values();
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "RépertoireMiseAJour");
  EXPECT_EQ(reg_sz_text(values[0].data), "d:\\");
  EXPECT_EQ(again.subkeys(), std::vector<std::string>{"Nouveau"});
}

TEST_F(Registry, StoreKeepsTheAnsiCodePage) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the simulated machine's store file; Windows keeps its own hives";
  RegKey key;
  ASSERT_EQ(reg_create_key(kLM, "Software\\Quelvo\\Quelvo", kKeyAllAccess0x3F, key), 0);
  ASSERT_EQ(key.set("RépertoireMiseAJour", kRegSz, reg_sz_bytes("c:\\tavelo\\import")), 0);
  EXPECT_NE(read(hive(kLM)).find("R\xE9pertoireMiseAJour"), std::string::npos);
}

TEST_F(Registry, ValuesKeepTheirType) {
  RegKey key;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Quelvo\\clean", kKeyAllAccess0x3F, key), 0);
  struct Case {
    const char* name;
    uint32_t type;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"", kRegSz, reg_sz_bytes("défaut")},
      {"Sz", kRegSz, reg_sz_bytes("Nettoyés €")},
      {"Expand", kRegExpandSz, reg_sz_bytes("%TEMP%\\x")},
      {"Dword", kRegDword, std::string("\x2A\0\0\0", 4)},
      {"Qword", kRegQword, std::string("\1\2\3\4\5\6\7\x08", 8)},
      {"Binary", kRegBinary, std::string("\0\n\r%\"[]\xFF", 8)},
      {"Multi", kRegMultiSz, std::string("a\0b\xE9\0\0", 6)},
      {"Empty", kRegBinary, std::string()},
  };
  for (const auto& c : cases) ASSERT_EQ(key.set(c.name, c.type, c.data), 0) << c.name;
  RegKey reader;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Quelvo\\clean", kKeyRead, reader), 0);
  for (const auto& c : cases) {
    uint32_t type = 0, size = 0;
    ASSERT_EQ(reader.query_info(c.name, type, size), 0) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.data.size()) << c.name;
    std::string data;
    EXPECT_EQ(reader.query(c.name, type, data, size), 0) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  const auto values = reader.values();
  ASSERT_EQ(values.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(values[i].name, cases[i].name);
}

TEST_F(Registry, QuerySemantics) {
  RegKey key;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Q", kKeyAllAccess0x3F, key), 0);
  ASSERT_EQ(key.set("Txt", kRegSz, reg_sz_bytes("abc")), 0);
  uint32_t type = 0, size = 0;
  std::string data = "untouched";
  ASSERT_EQ(key.query_info("Txt", type, size), 0);
  EXPECT_EQ(size, 4u);  // the terminating zero counts
  EXPECT_EQ(key.query("Txt", type, data, 3), static_cast<long>(kErrorMoreData));
  EXPECT_EQ(data, "untouched");
  EXPECT_EQ(key.query_info("absent", type, size), static_cast<long>(kErrorFileNotFound));
  EXPECT_EQ(key.query_info("", type, size), static_cast<long>(kErrorFileNotFound));  // unset default value
  EXPECT_EQ(key.delete_value("absent"), static_cast<long>(kErrorFileNotFound));
  EXPECT_EQ(key.delete_value("TXT"), 0);
  EXPECT_EQ(key.query_info("Txt", type, size), static_cast<long>(kErrorFileNotFound));

  RegKey missing;
  EXPECT_EQ(reg_open_key(kCU, "Software\\Absent", kKeyRead, missing), static_cast<long>(kErrorFileNotFound));
  EXPECT_FALSE(missing.valid());
  EXPECT_EQ(missing.query_info("x", type, size), static_cast<long>(kErrorInvalidHandle));

  // A key opened for reading cannot be written.
  RegKey reader;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Q", kKeyRead, reader), 0);
  EXPECT_EQ(reader.set("x", kRegSz, reg_sz_bytes("y")), static_cast<long>(kErrorAccessDenied));
  // The two roots are separate stores.
  RegKey other;
  EXPECT_EQ(reg_open_key(kLM, "Software\\Q", kKeyRead, other), static_cast<long>(kErrorFileNotFound));
}

// A string stored without its final zero reads with it, as Windows adds it.
TEST_F(Registry, StringWithoutItsFinalZeroReadsWhole) {
  RegKey key;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Q", kKeyAllAccess0x3F, key), 0);
  struct Case {
    const char* name;
    uint32_t type;
    std::string stored;
    std::string read;
  };
  const Case cases[] = {
      {"bare", kRegSz, "abc", std::string("abc\0", 4)},
      {"ended", kRegSz, std::string("abc\0", 4), std::string("abc\0", 4)},
      {"expand", kRegExpandSz, "%TEMP%", std::string("%TEMP%\0", 7)},
      {"empty", kRegSz, "", ""},
      {"binary", kRegBinary, "abc", "abc"},
  };
  for (const auto& c : cases) ASSERT_EQ(key.set(c.name, c.type, c.stored), 0) << c.name;
  for (const auto& c : cases) {
    uint32_t type = 0, size = 0;
    ASSERT_EQ(key.query_info(c.name, type, size), 0) << c.name;
    EXPECT_EQ(size, c.read.size()) << c.name;
    std::string data;
    if (size > 0) {
      EXPECT_EQ(key.query(c.name, type, data, size - 1), static_cast<long>(kErrorMoreData)) << c.name;
    }
    ASSERT_EQ(key.query(c.name, type, data, size), 0) << c.name;
    EXPECT_EQ(data, c.read) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  // A listing reads it as a query does, with its final zero.
  const auto values = key.values();
  const auto bare = std::find_if(values.begin(), values.end(), [](const RegValue& v) { return v.name == "bare"; });
  ASSERT_NE(bare, values.end());
  EXPECT_EQ(bare->data, std::string("abc\0", 4));
}

TEST_F(Registry, SubkeysAndTreeDeletion) {
  for (const char* path : {"Software\\Q\\zeta", "Software\\Q\\Alpha\\deep", "Software\\Q\\beta", "Software\\Qx"}) {
    RegKey k;
    ASSERT_EQ(reg_create_key(kCU, path, kKeyAllAccess0x3F, k), 0) << path;
  }
  RegKey q;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Q", kKeyRead, q), 0);
  EXPECT_EQ(q.subkeys(), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(reg_delete_tree(kCU, "software\\q\\ALPHA"), 0);
  EXPECT_EQ(q.subkeys(), (std::vector<std::string>{"beta", "zeta"}));
  RegKey gone;
  EXPECT_EQ(reg_open_key(kCU, "Software\\Q\\Alpha\\deep", kKeyRead, gone), static_cast<long>(kErrorFileNotFound));
  EXPECT_EQ(reg_delete_tree(kCU, "Software\\Q\\Alpha"), static_cast<long>(kErrorFileNotFound));
  EXPECT_EQ(reg_delete_tree(kCU, "Software\\Q"), 0);
  RegKey sibling;
  EXPECT_EQ(reg_open_key(kCU, "Software\\Qx", kKeyRead, sibling), 0);  // a prefix is not a parent
}

TEST_F(Registry, UserWhoIsNotAdministrator) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the user's rights come from machine.ini only on the simulated machine";
  RegKey seed;
  ASSERT_EQ(reg_create_key(kLM, "Software\\Quelvo\\Quelvo", kKeyAllAccess0x3F, seed), 0);
  ASSERT_EQ(seed.set("RépertoireMiseAJour", kRegSz, reg_sz_bytes("c:\\x")), 0);
  not_admin();
  RegKey key;
  EXPECT_EQ(reg_open_key(kLM, "Software\\Quelvo\\Quelvo", kKeyAllAccess0x3F, key),
            static_cast<long>(kErrorAccessDenied));
  EXPECT_EQ(reg_create_key(kLM, "Software\\Quelvo\\Quelvo", kKeyAllAccess0x3F, key),
            static_cast<long>(kErrorAccessDenied));
  EXPECT_EQ(reg_create_key(kLM, "Software\\New", kKeyRead, key), static_cast<long>(kErrorAccessDenied));
  EXPECT_EQ(reg_delete_tree(kLM, "Software\\Quelvo"), static_cast<long>(kErrorAccessDenied));
  // Reading stays allowed; so does everything under HKEY_CURRENT_USER.
  ASSERT_EQ(reg_open_key(kLM, "Software\\Quelvo\\Quelvo", kKeyRead, key), 0);
  EXPECT_EQ(text_of(key, "RépertoireMiseAJour"), "c:\\x");
  RegKey user;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Quelvo", kKeyAllAccess0x3F, user), 0);
  EXPECT_EQ(user.set("v", kRegSz, reg_sz_bytes("1")), 0);
}

TEST_F(Registry, DamagedStoreReadsWhatItCan) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the simulated machine's store file; Windows keeps its own hives";
  std::filesystem::create_directories(hive(kCU).parent_path());
  std::string garbage;
  for (int i = 0; i < 2048; ++i) garbage += static_cast<char>((i * 131) % 256);
  write(hive(kCU), garbage +
                       "\n[Software\\Good]\n"
                       "\"ok\"=1:fine%00\n"
                       "\"ok\"=1:second wins never%00\n"
                       "\"bad type\"=x:1\n"
                       "\"no colon\"=1\n"
                       "\"unterminated=1:x\n"
                       "[Software\\Broken\n"
                       "\"orphan\"=1:x%00\n"
                       "[Software\\Deep\\Below]\r\n"
                       "\"crlf\"=4:%01%00%00%00\r\n"
                       "\"cut\"=1:%4");
  RegKey good;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Good", kKeyRead, good), 0);
  EXPECT_EQ(text_of(good, "ok"), "fine");
  ASSERT_EQ(good.values().size(), 1u);
  RegKey deep;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Deep\\Below", kKeyRead, deep), 0);  // parents come implicitly
  uint32_t type = 0, size = 0;
  EXPECT_EQ(deep.query_info("crlf", type, size), 0);
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(text_of(deep, "cut"), "%4");
  // A write rewrites the store in its own form; what was readable is still there.
  RegKey w;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Good", kKeyAllAccess0x3F, w), 0);
  ASSERT_EQ(w.set("new", kRegSz, reg_sz_bytes("1")), 0);
  EXPECT_EQ(text_of(good, "ok"), "fine");
  EXPECT_EQ(text_of(good, "new"), "1");
  EXPECT_EQ(text_of(deep, "cut"), "%4");
}

TEST_F(Registry, EmptyMachineHasEmptyStores) {
  RegKey root;
  ASSERT_EQ(reg_open_key(kCU, "", kKeyRead, root), 0);
  EXPECT_TRUE(root.subkeys().empty());
  EXPECT_FALSE(std::filesystem::exists(hive(kCU)));  // reading creates nothing
}

std::string repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// `levels` components named `name`, joined by backslashes.
std::string deep_path(size_t levels, const std::string& name = "k") {
  std::string path = name;
  for (size_t i = 1; i < levels; ++i) path += "\\" + name;
  return path;
}

TEST_F(Registry, NamesAndDepthWindowsRefuses) {
  struct Case {
    std::string path;
    long status;
  };
  const Case cases[] = {
      {"Software\\" + std::string(255, 'n'), 0},
      {"Software\\" + std::string(256, 'n'), kErrorInvalidParameter},
      {"Software\\" + std::string(300, 'n') + "\\Below", kErrorInvalidParameter},
      {"Software\\" + repeat("é", 255), 0},  // characters count, not UTF-8 bytes
      {"Software\\" + repeat("é", 256), kErrorInvalidParameter},
      {deep_path(512, "a"), 0},
      {deep_path(513, "b"), kErrorInvalidParameter},
      {deep_path(4000, "c"), kErrorInvalidParameter},
      {"Software\\\\\\Below\\", 0},  // empty components are no levels
  };
  for (const auto& c : cases) {
    RegKey key;
    EXPECT_EQ(reg_create_key(kCU, c.path, kKeyAllAccess0x3F, key), c.status) << c.path.size();
    EXPECT_EQ(key.valid(), c.status == 0) << c.path.size();
    RegKey opened;
    EXPECT_EQ(reg_open_key(kCU, c.path, kKeyRead, opened), c.status == 0 ? 0 : static_cast<long>(kErrorFileNotFound))
        << c.path.size();
  }
  // A refused key leaves none of the keys above it behind.
  RegKey top;
  EXPECT_EQ(reg_open_key(kCU, "b", kKeyRead, top), static_cast<long>(kErrorFileNotFound));
  EXPECT_EQ(reg_open_key(kCU, "c", kKeyRead, top), static_cast<long>(kErrorFileNotFound));
  ASSERT_EQ(reg_open_key(kCU, deep_path(512, "a"), kKeyRead, top), 0);
  EXPECT_EQ(top.path(), deep_path(512, "a"));
}

TEST_F(Registry, StoreWithKeysWindowsCannotHoldReadsTheRest) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the simulated machine's store file; Windows keeps its own hives";
  // Keys written by hand or by an older store: each such key line is skipped, with
  // the values below it; the keys above it come only from lines of their own.
  std::filesystem::create_directories(hive(kCU).parent_path());
  write(hive(kCU), "QUELVO REGISTRY 1\n"
                   "[Software\\Good]\n\"ok\"=1:fine%00\n"
                   "[" + deep_path(4000, "deep") + "]\n\"lost\"=1:x%00\n"
                   "[" + deep_path(20000, "a") + "]\n"
                   "[Software\\" + std::string(256, 'n') + "]\n\"lost\"=1:x%00\n"
                   "[" + deep_path(512, "z") + "]\n\"last\"=1:512%00\n"
                   "[" + deep_path(513, "z") + "]\n\"lost\"=1:x%00\n"
                   "[Software\\After]\n\"ok\"=1:after%00\n");
  RegKey key;
  ASSERT_EQ(reg_open_key(kCU, "Software\\Good", kKeyRead, key), 0);
  EXPECT_EQ(text_of(key, "ok"), "fine");
  ASSERT_EQ(reg_open_key(kCU, "Software\\After", kKeyRead, key), 0);
  EXPECT_EQ(text_of(key, "ok"), "after");
  ASSERT_EQ(reg_open_key(kCU, deep_path(512, "z"), kKeyRead, key), 0);
  EXPECT_EQ(text_of(key, "last"), "512");
  EXPECT_TRUE(key.subkeys().empty());
  for (const std::string& absent : {std::string("deep"), std::string("a"), "Software\\" + std::string(256, 'n')})
    EXPECT_EQ(reg_open_key(kCU, absent, kKeyRead, key), static_cast<long>(kErrorFileNotFound)) << absent.size();
  RegKey software;
  ASSERT_EQ(reg_open_key(kCU, "Software", kKeyRead, software), 0);
  EXPECT_EQ(software.subkeys(), (std::vector<std::string>{"After", "Good"}));
  // The next write leaves them out of the store.
  RegKey w;
  ASSERT_EQ(reg_create_key(kCU, "Software\\Good", kKeyAllAccess0x3F, w), 0);
  ASSERT_EQ(w.set("new", kRegSz, reg_sz_bytes("1")), 0);
  const std::string stored = read(hive(kCU));
  EXPECT_EQ(stored.find("deep\\deep"), std::string::npos);
  EXPECT_EQ(stored.find("lost"), std::string::npos);
  EXPECT_NE(stored.find("\"last\"=1:512%00"), std::string::npos);
}

TEST_F(Registry, TreeListsEachKeyBeforeTheKeysBelowIt) {
  const std::vector<std::string> made = {"Software\\T\\zeta\\Z1", "Software\\T\\Alpha\\deep", "Software\\T\\beta",
                                         "Software\\Gone\\X",         "Software\\T\\Alpha\\Card", "Software\\Tx"};
  for (const auto& path : made) {
    RegKey k;
    ASSERT_EQ(reg_create_key(kCU, path, kKeyAllAccess0x3F, k), 0) << path;
    ASSERT_EQ(k.set("at", kRegSz, reg_sz_bytes(path)), 0);
  }
  // Taking a tree out of the middle of the store leaves the keys made after it whole.
  ASSERT_EQ(reg_delete_tree(kCU, "Software\\Gone"), 0);
  RegKey t;
  ASSERT_EQ(reg_open_key(kCU, "software\\t", kKeyRead, t), 0);
  std::vector<std::string> listed;
  for (const auto& k : t.tree()) {
    listed.push_back(k.path);
    if (std::find(made.begin(), made.end(), k.path) == made.end()) {
      EXPECT_TRUE(k.values.empty()) << k.path;  // made on the way to a key below it
    } else {
      ASSERT_EQ(k.values.size(), 1u) << k.path;
      EXPECT_EQ(reg_sz_text(k.values[0].data), k.path);
    }
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"Software\\T", "Software\\T\\Alpha", "Software\\T\\Alpha\\Card",
                                              "Software\\T\\Alpha\\deep", "Software\\T\\beta", "Software\\T\\zeta",
                                              "Software\\T\\zeta\\Z1"}));
  RegKey root;
  ASSERT_EQ(reg_open_key(kCU, "", kKeyRead, root), 0);
  EXPECT_EQ(root.tree().size(), 10u);  // the root, Software, Tx and the seven above
  RegKey closed;
  EXPECT_TRUE(closed.tree().empty());
}

// Two processes add 1,000 values each to one hive while this one reads it.
TEST_F(Registry, TwoProcessesWriteOneHive) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "reads the simulated machine's store file while it is written";
  const int kCount = 1000;
  (void)platform::machine_root();
  std::vector<test_host::Child> children;
  for (const char* prefix : {"a", "b"}) {
    children.push_back(test_host::start_child(std::string(QUELVO_BIN_DIR) + "/platform_store_writer",
                                              {"registry", "HKLM", prefix, std::to_string(kCount)}));
    ASSERT_TRUE(test_host::child_running(children.back()));
  }
  size_t reads = 0, last_values = 0;
  int running = 2;
  while (running > 0) {
    const std::string text = read(hive(kLM));
    if (!text.empty()) {
      ++reads;
      ASSERT_TRUE(text.starts_with("QUELVO REGISTRY 1\n"));
      ASSERT_TRUE(text.ends_with("\n"));
      size_t values = 0;
      for (size_t pos = text.find('\n') + 1; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        ASSERT_TRUE(line.starts_with("[Software") || line.starts_with("\"")) << line;
        if (line[0] == '"') {
          ASSERT_TRUE(line.ends_with("%00")) << line;
          ++values;
        }
        pos = end + 1;
      }
      ASSERT_GE(values, last_values);
      last_values = values;
      RegKey k;
      if (reads % 8 == 0 && reg_open_key(kLM, "Software\\Quelvo\\Charge", kKeyRead, k) == 0) {
        EXPECT_GE(k.values().size(), values);
      }
    }
    running = reap_children(children);
  }
  EXPECT_GT(reads, 0u);
  RegKey key;
  ASSERT_EQ(reg_open_key(kLM, "Software\\Quelvo\\Charge", kKeyRead, key), 0);
  EXPECT_EQ(key.values().size(), 2u * kCount);
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < kCount; ++i) {
      const std::string name = prefix + std::to_string(i);
      ASSERT_EQ(text_of(key, name), "valeur " + name);
    }
}

}  // namespace
