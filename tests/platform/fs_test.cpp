#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::set<std::string> find_names(const std::string& pattern, bool with_sizes = true) {
  std::set<std::string> names;
  FindHandle h = find_first(pattern, with_sizes);
  if (!h.valid()) return names;
  FindData d;
  while (h.next(d)) names.insert(d.name);
  return names;
}

std::map<std::string, FindData> find_all(const std::string& pattern, bool with_sizes) {
  std::map<std::string, FindData> out;
  FindHandle h = find_first(pattern, with_sizes);
  FindData d;
  while (h.next(d)) out[d.name] = d;
  return out;
}

}  // namespace

TEST_F(MachineTest, FindPatterns) {
  for (const char* n : {"a.txt", "B.TXT", "readme", "c.tmp", "archive.tar.gz", "x.txtx", "ab"})
    write(drive('C') / "d" / n, "1");
  using Names = std::set<std::string>;
  struct Case {
    const char* pattern;
    Names expected;
  };
  const Case cases[] = {
      {"C:\\d\\*", {".", "..", "a.txt", "B.TXT", "readme", "c.tmp", "archive.tar.gz", "x.txtx", "ab"}},
      {"C:\\d\\*.*", {".", "..", "a.txt", "B.TXT", "readme", "c.tmp", "archive.tar.gz", "x.txtx", "ab"}},
      {"C:\\d\\*.txt", {"a.txt", "B.TXT"}},
      {"C:\\D\\*.TMP", {"c.tmp"}},
      {"C:\\d\\?.txt", {"a.txt", "B.TXT"}},
      {"C:\\d\\??", {"..", "ab"}},
      {"C:\\d\\*.gz", {"archive.tar.gz"}},
      {"C:\\d\\*.", {".", "..", "readme", "ab"}},
      {"C:\\d\\readme.*", {"readme"}},
      {"C:\\d\\A.TXT", {"a.txt"}},
      {"C:\\d\\a*", {"a.txt", "archive.tar.gz", "ab"}},
  };
  for (const auto& c : cases) EXPECT_EQ(find_names(c.pattern), c.expected) << c.pattern;
  // A drive root has no "." and "..".
  write(drive('C') / "root.txt", "1");
  EXPECT_EQ(find_names("C:\\*.txt"), Names{"root.txt"});
  EXPECT_EQ(find_names("C:\\*").count(".."), 0u);
}

TEST_F(MachineTest, FindFailuresSetTheWindowsError) {
  write(drive('C') / "d" / "a.txt", "1");
  FindHandle none = find_first("C:\\d\\*.zip");
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  FindHandle missing = find_first("C:\\nowhere\\*");
  EXPECT_FALSE(missing.valid());
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  FindHandle h = find_first("C:\\d\\a.txt");
  FindData d;
  ASSERT_TRUE(h.next(d));
  EXPECT_FALSE(h.next(d));
  EXPECT_EQ(last_error(), kErrorNoMoreFiles);
}

TEST_F(MachineTest, FindWithAndWithoutSizes) {
  write(drive('C') / "d" / "f.bin", std::string(1234, 'x'));
  fs::create_directories(drive('C') / "d" / "sub");
  ASSERT_TRUE(test_host::make_link(drive('C') / "d" / "sub", drive('C') / "d" / "link", true));
  ASSERT_TRUE(set_attributes("C:\\d\\f.bin", kAttrHidden | kAttrReadOnly));
  const auto full = find_all("C:\\d\\*", true);
  EXPECT_EQ(full.at("f.bin").size, 1234u);
  EXPECT_EQ(full.at("f.bin").attributes, kAttrHidden | kAttrReadOnly);
  EXPECT_EQ(full.at("f.bin").write_time, *get_write_time("C:\\d\\f.bin"));
  EXPECT_EQ(full.at("sub").attributes, kAttrDirectory);
  EXPECT_EQ(full.at("link").attributes, kAttrReparsePoint | kAttrDirectory);
  EXPECT_TRUE(full.at("..").attributes & kAttrDirectory);
  const auto lean = find_all("C:\\d\\*", false);
  EXPECT_EQ(lean.at("f.bin").size, 0u);
  EXPECT_EQ(lean.at("f.bin").write_time, 0u);
  EXPECT_FALSE(lean.at("f.bin").attributes & kAttrDirectory);
  EXPECT_EQ(lean.at("sub").attributes, kAttrDirectory);
  EXPECT_EQ(lean.at("link").attributes, kAttrReparsePoint | kAttrDirectory);
}

TEST_F(MachineTest, NoMediaDriveCannotBeListed) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "a drive without media is the simulated machine's machine.ini";
  use_machine_ini("[drives]\nA=2,nomedia\nC=3\n");
  EXPECT_TRUE(fs::is_directory(drive('A')));
  EXPECT_EQ(drive_type("A:\\"), 2);
  FindHandle h = find_first("A:\\*.*");
  EXPECT_FALSE(h.valid());
  EXPECT_EQ(last_error(), kErrorNotReady);
  EXPECT_EQ(get_attributes("A:\\x.txt"), kInvalidAttributes);
  EXPECT_EQ(last_error(), kErrorNotReady);
  EXPECT_EQ(logical_drives(), (std::vector<std::string>{"A:\\", "C:\\"}));
  EXPECT_EQ(drive_type("Q:\\"), 1);
  EXPECT_EQ(drive_type("C:\\"), 3);
}

TEST_F(MachineTest, LinksAreReportedAsLinksAndDeletedAsLinks) {
  const fs::path target = root_ / "precious";
  write(target / "keep.txt", "data");
  write(root_ / "precious.txt", "data");
  fs::create_directories(drive('C') / "d");
  ASSERT_TRUE(test_host::make_link(target, drive('C') / "d" / "dirlink", true));
  ASSERT_TRUE(test_host::make_link(root_ / "precious.txt", drive('C') / "d" / "filelink", false));
  // As Windows reports them: a link to a folder is a directory and a reparse point.
  EXPECT_EQ(get_attributes("C:\\d\\dirlink"), kAttrReparsePoint | kAttrDirectory);
  EXPECT_EQ(get_attributes("C:\\d\\filelink"), kAttrReparsePoint);

  EXPECT_TRUE(delete_file("C:\\d\\filelink"));
  EXPECT_TRUE(remove_directory("C:\\d\\dirlink"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive('C') / "d" / "dirlink")));
  EXPECT_EQ(read(target / "keep.txt"), "data");
  EXPECT_EQ(read(root_ / "precious.txt"), "data");

  // Deleting a folder for good removes a link inside it, not what the link points to.
  ASSERT_TRUE(test_host::make_link(target, drive('C') / "d" / "again", true));
  EXPECT_EQ(shell_delete("C:\\d", false), 0);
  EXPECT_FALSE(fs::exists(drive('C') / "d"));
  EXPECT_EQ(read(target / "keep.txt"), "data");
}

TEST_F(MachineTest, ReadOnlyRefusesPlainDeletionAndAttributesSurviveARestart) {
  write(drive('C') / "boot.ini", "[boot loader]");
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrArchive);
  ASSERT_TRUE(set_attributes("C:\\BOOT.INI", kAttrReadOnly | kAttrHidden | kAttrSystem));
  machine_reload();
  EXPECT_EQ(get_attributes("c:\\boot.ini"), kAttrReadOnly | kAttrHidden | kAttrSystem);
  EXPECT_FALSE(delete_file("C:\\boot.ini"));
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  EXPECT_TRUE(fs::exists(drive('C') / "boot.ini"));
  ASSERT_TRUE(set_attributes("C:\\boot.ini", kAttrNormal));
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrNormal);
  EXPECT_TRUE(delete_file("C:\\boot.ini"));
  EXPECT_FALSE(delete_file("C:\\boot.ini"));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  EXPECT_FALSE(delete_file("C:\\nowhere\\boot.ini"));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
}

TEST_F(MachineTest, CopyKeepsModificationTimeAndAttributes) {
  write(drive('C') / "src" / "tool.exe", "binary");
  const uint64_t old_time = 128000000000000000ULL;  // 2006
  ASSERT_TRUE(set_write_time("C:\\src\\tool.exe", old_time));
  ASSERT_TRUE(set_attributes("C:\\src\\tool.exe", kAttrReadOnly));
  fs::create_directories(drive('C') / "dst");
  ASSERT_TRUE(copy_file("C:\\SRC\\tool.exe", "C:\\dst\\Tool.exe", true));
  EXPECT_EQ(read(drive('C') / "dst" / "Tool.exe"), "binary");
  EXPECT_EQ(get_write_time("C:\\dst\\tool.exe"), old_time);
  EXPECT_EQ(get_attributes("C:\\dst\\tool.exe"), kAttrReadOnly | kAttrArchive);
  // An existing target: refused when asked, and always when it is read-only.
  EXPECT_FALSE(copy_file("C:\\src\\tool.exe", "C:\\dst\\tool.exe", true));
  EXPECT_EQ(last_error(), kErrorFileExists);
  EXPECT_FALSE(copy_file("C:\\src\\tool.exe", "C:\\dst\\tool.exe", false));
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  ASSERT_TRUE(set_attributes("C:\\dst\\tool.exe", kAttrNormal));
  write(drive('C') / "src" / "tool.exe", "newer");
  EXPECT_TRUE(copy_file("C:\\src\\tool.exe", "C:\\dst\\tool.exe", false));
  EXPECT_EQ(read(drive('C') / "dst" / "Tool.exe"), "newer");
  EXPECT_FALSE(copy_file("C:\\src\\none.exe", "C:\\dst\\x.exe", false));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  EXPECT_FALSE(copy_file("C:\\src\\tool.exe", "C:\\nodir\\x.exe", false));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
}

TEST_F(MachineTest, WriteTimeRoundTripsAsFiletime) {
  write(drive('C') / "f", "x");
  // 2007-01-01 00:00:00 UTC is 1167609600 s after 1970.
  const uint64_t ft = (1167609600ULL + 11644473600ULL) * 10000000ULL + 1234500;
  ASSERT_TRUE(set_write_time("C:\\f", ft));
  EXPECT_EQ(get_write_time("C:\\f"), ft);
  // The host's own clock of the file says the same.
  const auto host_time = std::chrono::file_clock::to_sys(fs::last_write_time(drive('C') / "f"));
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(host_time.time_since_epoch()).count(), 1167609600);
}

TEST_F(MachineTest, MoveRenamesAndCrossesDrives) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "needs a second drive of the test's own: a real machine's drives are not ours";
  use_machine_ini("[drives]\nC=3\nD=3\n");
  write(drive('C') / "a" / "f.txt", "x");
  ASSERT_TRUE(set_attributes("C:\\a\\f.txt", kAttrHidden));
  EXPECT_TRUE(move_file("C:\\a\\f.txt", "C:\\a\\g.txt"));
  EXPECT_EQ(get_attributes("C:\\a\\g.txt"), kAttrHidden);
  EXPECT_TRUE(move_file("C:\\a\\g.txt", "C:\\a\\G.TXT"));  // a change of case only
  EXPECT_TRUE(fs::exists(drive('C') / "a" / "G.TXT"));
  EXPECT_TRUE(move_file("C:\\a", "D:\\b"));
  EXPECT_EQ(read(drive('D') / "b" / "G.TXT"), "x");
  write(drive('D') / "other.txt", "y");
  EXPECT_FALSE(move_file("D:\\other.txt", "D:\\b\\g.txt"));
  EXPECT_EQ(last_error(), kErrorAlreadyExists);
  EXPECT_FALSE(move_file("D:\\none", "D:\\z"));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
}

TEST_F(MachineTest, FoldersCreateAndRemoveLikeWindows) {
  EXPECT_TRUE(create_directory("C:\\Neu"));
  EXPECT_FALSE(create_directory("c:\\neu"));
  EXPECT_EQ(last_error(), kErrorAlreadyExists);
  EXPECT_FALSE(create_directory("C:\\a\\b\\c"));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  write(drive('C') / "Neu" / "f", "x");
  EXPECT_FALSE(remove_directory("C:\\neu"));
  EXPECT_EQ(last_error(), kErrorDirNotEmpty);
  EXPECT_FALSE(delete_file("C:\\neu"));
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  EXPECT_TRUE(delete_file("C:\\neu\\F"));
  EXPECT_TRUE(remove_directory("C:\\NEU"));
  EXPECT_FALSE(fs::exists(drive('C') / "Neu"));
  EXPECT_EQ(get_file_size("C:\\neu"), std::nullopt);
}

TEST_F(MachineTest, RecycleBinKeepsWhatIsNeededToRestore) {
  write(drive('C') / "Temp" / "old.tmp", "junk");
  write(drive('C') / "Temp" / "ro.tmp", "junk2");
  ASSERT_TRUE(set_attributes("C:\\Temp\\ro.tmp", kAttrReadOnly));
  EXPECT_EQ(shell_delete("c:\\temp\\OLD.tmp", true), 0);
  EXPECT_EQ(shell_delete("C:\\Temp\\ro.tmp", true), 0);
  EXPECT_FALSE(fs::exists(drive('C') / "Temp" / "old.tmp"));
  EXPECT_FALSE(fs::exists(drive('C') / "Temp" / "ro.tmp"));
  // The Windows host lists no Recycle Bin: the shell keeps its own index of it.
  if (test_host::kSimulatedMachine) {
    const auto items = recycle_bin_items('C');
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].original_path, "C:\\Temp\\old.tmp");
    EXPECT_EQ(read(items[0].stored), "junk");
    EXPECT_EQ(items[0].stored.extension(), ".tmp");
    EXPECT_EQ(items[0].stored.parent_path(), drive('C') / "RECYCLER");
    EXPECT_EQ(items[1].original_path, "C:\\Temp\\ro.tmp");
    EXPECT_EQ(get_attributes("C:\\RECYCLER") & (kAttrHidden | kAttrSystem), kAttrHidden | kAttrSystem);
  }
  EXPECT_NE(shell_delete("C:\\Temp\\none.tmp", true), 0);
  // Permanent deletion takes read-only files too.
  write(drive('C') / "p.tmp", "x");
  ASSERT_TRUE(set_attributes("C:\\p.tmp", kAttrReadOnly));
  EXPECT_EQ(shell_delete("C:\\p.tmp", false), 0);
  EXPECT_FALSE(fs::exists(drive('C') / "p.tmp"));
}

// A deleter killed in the middle of writing its line leaves the index without its last
// line break; the next deletion's line must still read as a line of its own.
TEST_F(MachineTest, RecycleBinIndexCutByACrashStillIndexesTheNextFile) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the Windows shell keeps its own index of the bin";
  write(drive('C') / "RECYCLER" / "Dc1.tmp", "first");
  write(drive('C') / "RECYCLER" / "INFO.txt", "Dc1.tmp\tC:\\Temp\\a.tmp\t127000000000000000\r\nDc2.tmp\tC:\\Te");
  write(drive('C') / "Temp" / "b.tmp", "second");
  ASSERT_EQ(shell_delete("C:\\Temp\\b.tmp", true), 0);
  const auto items = recycle_bin_items('C');
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].original_path, "C:\\Temp\\a.tmp");
  EXPECT_EQ(items[1].original_path, "C:\\Temp\\b.tmp");
  EXPECT_EQ(read(items[1].stored), "second");
}

TEST_F(MachineTest, RecycleFolderFollowsTheWindowsVersion) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the Windows version is the simulated machine's machine.ini";
  use_machine_ini("[system]\nversion=6.0\n[drives]\nC=3\n");
  write(drive('C') / "f.log", "x");
  EXPECT_EQ(shell_delete("C:\\f.log", true), 0);
  const auto items = recycle_bin_items('C');
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].stored.parent_path(), drive('C') / "$Recycle.Bin");
}

TEST_F(MachineTest, MoveToADriveOnAnotherFileSystemCopiesThenRemoves) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "mounts a drive of the test's own: a real machine's drives are not ours";
  std::unique_ptr<ScratchFolder> shm;
  try {
    shm = std::make_unique<ScratchFolder>("/dev/shm/quelvo-pf-XXXXXX");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no second file system";
  }
  const fs::path other = shm->path();
  fs::create_directories(root_ / "drives");
  ASSERT_TRUE(test_host::make_link(other, root_ / "drives" / "e", true));
  use_machine_ini("[drives]\nC=3\nE=2\n");
  write(drive('C') / "dir" / "f.txt", "content");
  write(drive('C') / "dir" / "sub" / "g.txt", "more");
  const uint64_t when = 127000000000000000ULL;
  ASSERT_TRUE(set_write_time("C:\\dir\\f.txt", when));
  ASSERT_TRUE(set_attributes("C:\\dir\\f.txt", kAttrHidden));
  EXPECT_TRUE(move_file("C:\\dir", "E:\\moved"));
  EXPECT_FALSE(fs::exists(drive('C') / "dir"));
  EXPECT_EQ(read(other / "moved" / "f.txt"), "content");
  EXPECT_EQ(read(other / "moved" / "sub" / "g.txt"), "more");
  EXPECT_EQ(get_write_time("E:\\moved\\f.txt"), when);
  EXPECT_TRUE(get_attributes("E:\\moved\\f.txt") & kAttrHidden);
}

TEST_F(MachineTest, DriveTypesAreKeptAsGivenAndAnythingElseIsUnknown) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "drive types are the simulated machine's machine.ini";
  use_machine_ini("[drives]\nC=3\nD=0\nE=5\nF=6\nG=7\nH=fixe\nI=33\nJ=4,nomedia\n");
  struct Case {
    const char* root;
    int type;
  } cases[] = {{"C:\\", 3}, {"D:\\", 0}, {"E:\\", 5}, {"F:\\", 6}, {"G:\\", 0}, {"H:\\", 0}, {"I:\\", 0}, {"J:\\", 4}};
  for (const Case& c : cases) EXPECT_EQ(drive_type(c.root), c.type) << c.root;
}

namespace {

// The names below C:\lim of a path of exactly `length` characters, in folders of at most
// 100 characters `c` each (a letter of the ANSI code page: "é" is one character of two bytes).
std::vector<std::string> names_of_length(size_t length, const std::string& c) {
  std::vector<std::string> names{"lim"};
  size_t used = std::string("C:\\lim").size();
  while (used < length) {
    const size_t n = std::min<size_t>(100, length - used - 1);
    std::string name;
    for (size_t i = 0; i < n; ++i) name += c;
    names.push_back(name);
    used += 1 + n;
  }
  return names;
}

std::string windows_path_from(const std::vector<std::string>& names) {
  std::string out = "C:";
  for (const std::string& n : names) out += "\\" + n;
  return out;
}

std::filesystem::path host_path_from(const std::vector<std::string>& names) {
  std::filesystem::path out = *resolve_path("C:\\");
  for (const std::string& n : names) out /= std::filesystem::path(std::u8string(n.begin(), n.end()));
  return out;
}

}  // namespace

// MAX_PATH as the ANSI calls count it: the full path, drive and terminating zero included,
// in characters of the code page, so 259 characters at most. A longer path is refused with
// Windows' own error before anything is looked at or made.
TEST_F(MachineTest, PathsPastMaxPathAreRefusedWithTheirOwnError) {
  write(drive('C') / "mine.txt", "mine");
  struct Case {
    const char* name;
    bool exists_before;  // the target is there (made by the host, which has no such limit)
    bool parent_before;  // its folder is there
    bool folder;         // makes a folder: real Windows keeps 12 characters of it for a short name
    std::function<bool(const std::string&)> run;
  };
  const Case cases[] = {
      {"create a folder", false, true, true, [](const std::string& p) { return create_directory(p); }},
      {"create a chain of folders", false, false, true, [](const std::string& p) { return create_directories(p); }},
      {"create a file", false, true, false,
       [](const std::string& p) {
         std::optional<StagedFile> f = StagedFile::create(p);
         return f && f->write("x") && f->keep();
       }},
      {"copy to a new file", false, true, false, [](const std::string& p) { return copy_file("C:\\mine.txt", p, true); }},
      {"open", true, true, false, [](const std::string& p) { return get_attributes(p) != kInvalidAttributes; }},
      {"open a listing", true, true, false, [](const std::string& p) { return find_first(p).valid(); }},
      {"open the host path", true, true, false, [](const std::string& p) { return resolve_path(p).has_value(); }},
  };
  for (const std::string letter : {"x", "é"}) {
    for (const size_t length : {size_t{259}, size_t{260}}) {
      for (const Case& c : cases) {
        const bool at_limit = length == 259;
        if (at_limit && c.folder && !test_host::kSimulatedMachine) continue;  // Windows' own 248 for folders
        SetUp();
        write(drive('C') / "mine.txt", "mine");
        const std::vector<std::string> names = names_of_length(length, letter);
        const std::string path = windows_path_from(names);
        ASSERT_EQ(ansi_length(path), length);
        const std::filesystem::path host = host_path_from(names);
        std::error_code ec;  // on Windows the host itself cannot make the longer one
        if (c.parent_before) std::filesystem::create_directories(host.parent_path(), ec);
        if (c.exists_before) write(host, "x");
        const std::string what = std::string(c.name) + ", " + std::to_string(length) + " × " + letter;
        set_last_error(0);
        const bool ok = c.run(path);
        if (at_limit) {
          EXPECT_TRUE(ok) << what << ": " << last_error();
          EXPECT_TRUE(std::filesystem::exists(host)) << what;
        } else {
          EXPECT_FALSE(ok) << what;
          EXPECT_EQ(last_error(), kErrorFilenameExcedRange) << what;
          EXPECT_EQ(std::filesystem::exists(host, ec), c.exists_before) << what;
          if (!c.parent_before) {
            EXPECT_FALSE(std::filesystem::exists(drive('C') / "lim")) << what;
          }
        }
      }
    }
  }
}

// Every missing folder of a path is made in one walk down it; what is already there stays,
// a file on the way stops it, and a drive that is not there makes nothing.
TEST_F(MachineTest, AChainOfFoldersIsCreatedInOneCall) {
  std::string path = "C:\\chaîne";
  std::vector<std::string> levels{path};
  for (int i = 1; i <= 20; ++i) levels.push_back(path += "\\Niveau " + std::to_string(i));
  ASSERT_TRUE(create_directories(path)) << last_error();
  for (const std::string& level : levels) EXPECT_EQ(get_attributes(level), kAttrDirectory) << level;
  EXPECT_TRUE(std::filesystem::is_directory(*resolve_path(path)));

  write(*resolve_path(levels[10]) / "garde.txt", "x");
  EXPECT_TRUE(create_directories(ansi_upper(path) + "\\Encore\\Plus"));  // existing levels matched without case
  EXPECT_EQ(read(*resolve_path(levels[10]) / "garde.txt"), "x");
  EXPECT_TRUE(std::filesystem::is_directory(*resolve_path(path + "\\Encore\\Plus")));
  EXPECT_TRUE(create_directories(path));  // all there already
  EXPECT_TRUE(create_directories("C:\\"));

  EXPECT_FALSE(create_directories(levels[10] + "\\garde.txt\\sous"));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  EXPECT_FALSE(create_directories(levels[10] + "\\garde.txt"));
  EXPECT_EQ(last_error(), kErrorAlreadyExists);
  EXPECT_FALSE(create_directories("Q:\\x\\y"));
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  EXPECT_FALSE(create_directories("C:\\a<b\\c"));
  EXPECT_EQ(last_error(), kErrorInvalidName);
}
