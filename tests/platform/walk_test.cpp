#include <functional>
#include <set>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/walk.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Writes down every call of the walk, so a test reads the order the callers rely on.
class Journal : public WalkVisitor {
 public:
  std::vector<std::string> calls;
  std::set<std::string> links;  // full paths of the entries reported as links
  std::function<Visit(const WalkEntry&)> on_entry = [](const WalkEntry& e) {
    return e.name()[0] == '.' ? Visit::Next : Visit::Descend;
  };
  std::function<bool(const std::string&, const std::string&)> on_descend = [](auto&, auto&) { return true; };
  std::function<bool(Pace, const WalkEntry&)> on_pace = [](Pace, const WalkEntry&) { return true; };

  void enter(const std::string& folder) override { calls.push_back("enter " + folder); }
  void unlisted(const std::string& folder, uint32_t error) override {
    calls.push_back("unlisted " + folder + " " + std::to_string(error));
  }
  Visit entry(const WalkEntry& e) override {
    calls.push_back("entry " + e.folder() + e.name());
    if (e.is_link()) links.insert(e.folder() + e.name());
    return on_entry(e);
  }
  bool pace(Pace when, const WalkEntry& e) override {
    calls.push_back(std::string(when == Pace::BeforeEntry ? "before " : "after ") + e.name());
    return on_pace(when, e);
  }
  bool descend(const std::string& folder, const std::string& name) override {
    calls.push_back("descend " + folder + name);
    return on_descend(folder, name);
  }
  void leave(const std::string& folder) override { calls.push_back("leave " + folder); }

  // The calls without the pace hook, for tests about the order of visits.
  std::vector<std::string> visits() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (!c.starts_with("before ") && !c.starts_with("after ")) out.push_back(c);
    return out;
  }
};

using Calls = std::vector<std::string>;

class Walk : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    use_machine_ini("[drives]\nC=3\nD=3\nE=3\n");
  }
};

}  // namespace

// One entry per folder so that the listing order is known: dots first below the root,
// each folder's listing complete before its subfolders, leave after everything under it.
TEST_F(Walk, VisitsInFindFirstOrderAndPacesEachEntry) {
  write(drive('C') / "A" / "B" / "f.txt", "1");
  Journal j;
  walk_folder("C:\\A", j);
  EXPECT_EQ(j.calls, (Calls{
                         "enter C:\\A\\",
                         "before .", "entry C:\\A\\.", "after .",
                         "before ..", "entry C:\\A\\..", "after ..",
                         "before B", "entry C:\\A\\B", "after B",
                         "descend C:\\A\\B",
                         "enter C:\\A\\B\\",
                         "before .", "entry C:\\A\\B\\.", "after .",
                         "before ..", "entry C:\\A\\B\\..", "after ..",
                         "before f.txt", "entry C:\\A\\B\\f.txt", "after f.txt",
                         "leave C:\\A\\B\\",
                         "leave C:\\A\\",
                     }));
}

TEST_F(Walk, ADriveRootHasNoDotsAndAnEmptyOneIsUnlisted) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "needs two drives of the test's own, one empty: a real machine's drives are not ours";
  write(drive('D') / "f.txt", "1");
  fs::create_directories(drive('E'));
  Journal d;
  walk_folder("D:", d);
  EXPECT_EQ(d.visits(), (Calls{"enter D:\\", "entry D:\\f.txt", "leave D:\\"}));
  Journal e;
  walk_folder("E:\\", e);
  EXPECT_EQ(e.calls, (Calls{"enter E:\\", "unlisted E:\\ " + std::to_string(kErrorFileNotFound), "leave E:\\"}));
}

TEST_F(Walk, AMissingFolderIsUnlistedThenLeft) {
  Journal j;
  walk_folder("C:\\absent", j);
  EXPECT_EQ(j.calls,
            (Calls{"enter C:\\absent\\", "unlisted C:\\absent\\ " + std::to_string(kErrorPathNotFound), "leave C:\\absent\\"}));
}

// A link is an entry of its folder and nothing more, even when the visitor asks to go in.
TEST_F(Walk, LinksAreEntriesNeverEntered) {
  const fs::path outside = root_ / "outside";
  write(outside / "secret.txt", "x");
  write(drive('C') / "T" / "x.txt", "1");
  ASSERT_TRUE(test_host::make_link(outside, drive('C') / "T" / "dirlink", true));
  ASSERT_TRUE(test_host::make_link(outside / "secret.txt", drive('C') / "T" / "filelink", false));
  Journal j;
  walk_folder("C:\\T", j);
  EXPECT_EQ(j.links, (std::set<std::string>{"C:\\T\\dirlink", "C:\\T\\filelink"}));
  for (const auto& c : j.calls) {
    EXPECT_EQ(c.find("secret"), std::string::npos) << c;
    EXPECT_NE(c, "descend C:\\T\\dirlink");
  }
}

// The first folder: a read may pass through a link, a change may not.
TEST_F(Walk, TheFirstFolderThroughALinkOnlyWhenAsked) {
  write(root_ / "outside" / "a.txt", "1");
  fs::create_directories(drive('C'));
  ASSERT_TRUE(test_host::make_link(root_ / "outside", drive('C') / "L", true));
  Journal read;
  walk_folder("C:\\L", read, {.with_attributes = false, .through_links = true});
  EXPECT_NE(std::find(read.calls.begin(), read.calls.end(), "entry C:\\L\\a.txt"), read.calls.end());
  Journal change;
  walk_folder("C:\\L", change, {.with_attributes = false, .through_links = false});
  EXPECT_EQ(change.calls, (Calls{"enter C:\\L\\", "unlisted C:\\L\\ " + std::to_string(kErrorAccessDenied), "leave C:\\L\\"}));
}

// A folder swapped for a link after its parent was listed is not entered: the walk opens
// it relative to its parent and refuses the link.
TEST_F(Walk, AFolderSwappedForALinkInBetweenIsNotEntered) {
  const fs::path outside = root_ / "outside";
  write(outside / "secret.txt", "x");
  write(drive('C') / "P" / "S" / "mine.txt", "1");
  Journal j;
  j.on_descend = [&](const std::string&, const std::string& name) {
    if (name == "S") {
      fs::remove_all(drive('C') / "P" / "S");
      EXPECT_TRUE(test_host::make_link(outside, drive('C') / "P" / "S", true));
    }
    return true;
  };
  walk_folder("C:\\P", j);
  EXPECT_EQ(j.visits(), (Calls{"enter C:\\P\\", "entry C:\\P\\.", "entry C:\\P\\..", "entry C:\\P\\S", "descend C:\\P\\S",
                               "enter C:\\P\\S\\", "unlisted C:\\P\\S\\ " + std::to_string(kErrorAccessDenied),
                               "leave C:\\P\\S\\", "leave C:\\P\\"}));
}

TEST_F(Walk, LeaveEndsTheFolderAndPaceEndsOnlyItsListing) {
  write(drive('C') / "R" / "sub" / "deep.txt", "1");
  write(drive('C') / "R" / "f.txt", "1");
  struct Case {
    const char* name;
    bool leave;  // the visitor says Leave at f.txt, else the pace hook stops after it
  };
  for (const Case c : {Case{"leave", true}, Case{"pace", false}}) {
    Journal j;
    bool stopped = false;
    j.on_entry = [&](const WalkEntry& e) {
      if (e.name() == "f.txt") {
        stopped = true;
        return c.leave ? Visit::Leave : Visit::Next;
      }
      return e.name()[0] == '.' ? Visit::Next : Visit::Descend;
    };
    j.on_pace = [&](Pace when, const WalkEntry&) { return !(stopped && when == Pace::AfterEntry); };
    walk_folder("C:\\R", j);
    const Calls& calls = j.calls;
    const auto at = std::find(calls.begin(), calls.end(), "entry C:\\R\\f.txt");
    ASSERT_NE(at, calls.end()) << c.name;
    // Nothing more is listed in R after f.txt either way.
    const std::string in_r = "entry C:\\R\\";
    for (auto it = at + 1; it != calls.end(); ++it) {
      if (!it->starts_with(in_r)) continue;
      EXPECT_NE(it->find('\\', in_r.size()), std::string::npos) << c.name << ": " << *it;
    }
    EXPECT_EQ(calls.back(), "leave C:\\R\\") << c.name;
    const bool sub_listed = std::find(calls.begin(), calls.end(), "enter C:\\R\\sub\\") != calls.end();
    const bool sub_met = std::find(calls.begin(), at, "entry C:\\R\\sub") != at;
    if (c.leave) {
      EXPECT_FALSE(sub_listed) << c.name;  // Leave: no subfolder after it
      EXPECT_EQ(*(at + 1), "leave C:\\R\\") << c.name;  // and no pace after the entry
    } else {
      EXPECT_EQ(sub_listed, sub_met) << c.name;  // a subfolder met before the stop is still walked
    }
  }
}

TEST_F(Walk, StoredAttributesAndSizesOnDemand) {
  write(drive('C') / "A" / "ten.txt", "0123456789");
  ASSERT_TRUE(set_attributes("C:\\A\\ten.txt", kAttrHidden | kAttrReadOnly));
  struct Case {
    bool with_attributes;
    uint32_t expected;
  };
  for (const Case c : {Case{false, kAttrArchive}, Case{true, kAttrHidden | kAttrReadOnly}}) {
    Journal j;
    uint32_t seen = 0;
    std::optional<uint64_t> size;
    j.on_entry = [&](const WalkEntry& e) {
      if (e.name() == "ten.txt") {
        seen = e.attributes();
        size = e.size();
      }
      return Visit::Next;
    };
    walk_folder("C:\\A", j, {.with_attributes = c.with_attributes, .through_links = true});
    EXPECT_EQ(seen, c.expected) << c.with_attributes;
    EXPECT_EQ(size, std::optional<uint64_t>(10)) << c.with_attributes;
  }
}

TEST(NameMatches, FindFirstPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "a.txt", true},      {"*.*", "readme", true},    {"*.txt", "B.TXT", true},  {"*.txt", "x.txtx", false},
      {"?.txt", "ab.txt", false}, {"readme.*", "readme", true}, {"*.", "readme", true},   {"*.", "a.b", false},
      {"boot.ini", "BOOT.INI", true},
  };
  for (const Case& c : cases) EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}
