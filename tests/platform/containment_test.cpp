// Nothing outside the machine is ever written or deleted: every change refuses a link on
// its way, temporaries cannot be planted, the bin stays the bin, and the drive that maps
// the host's root is read-only unless machine.ini grants writes.
#include <algorithm>
#include <functional>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A host folder outside the machine, with one file and one folder in it.
class Containment : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    outside_ = folder() / "outside";
    fs::create_directories(outside_ / "od");
    write(outside_ / "victim.txt", "precious");
    write(outside_ / "od" / "inner.txt", "precious");
    write(drive('C') / "mine.txt", "mine");
  }
  // The outside folder exactly as SetUp left it.
  void expect_outside_untouched(const std::string& what) {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(outside_))
      names.push_back(fs::relative(e.path(), outside_).generic_string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"od", "od/inner.txt", "victim.txt"})) << what;
    EXPECT_EQ(read(outside_ / "victim.txt"), "precious") << what;
  }
  fs::path outside_;
};

struct Change {
  const char* name;
  std::function<bool()> run;
};

// Every kind of change, aimed through `via` (a Windows folder that leads outside).
std::vector<Change> changes_through(const std::string& via) {
  return {
      {"delete_file", [=] { return delete_file(via + "\\victim.txt"); }},
      {"remove_directory", [=] { return remove_directory(via + "\\od"); }},
      {"shell_delete for good", [=] { return shell_delete(via + "\\victim.txt", false) == 0; }},
      {"shell_delete a folder", [=] { return shell_delete(via + "\\od", false) == 0; }},
      {"shell_delete to the bin", [=] { return shell_delete(via + "\\victim.txt", true) == 0; }},
      {"set_attributes", [=] { return set_attributes(via + "\\victim.txt", kAttrReadOnly); }},
      {"set_write_time", [=] { return set_write_time(via + "\\victim.txt", 130000000000000000ull); }},
      {"create_directory", [=] { return create_directory(via + "\\new"); }},
      {"create_directories", [=] { return create_directories(via + "\\new\\deeper"); }},
      {"copy_file onto", [=] { return copy_file("C:\\mine.txt", via + "\\victim.txt", false); }},
      {"copy_file beside", [=] { return copy_file("C:\\mine.txt", via + "\\new.txt", false); }},
      {"copy_file_beside", [=] { return copy_file_beside("C:\\mine.txt", via + "\\victim.txt").has_value(); }},
      {"move_file out", [=] { return move_file(via + "\\victim.txt", "C:\\taken.txt"); }},
      {"move_file in", [=] { return move_file("C:\\mine.txt", via + "\\mine.txt"); }},
      {"move_file_replacing", [=] { return move_file_replacing("C:\\mine.txt", via + "\\victim.txt"); }},
      {"profile write", [=] { return write_private_profile_string("s", "k", "v", via + "\\victim.txt"); }},
      {"profile write of a new file", [=] { return write_private_profile_string("s", "k", "v", via + "\\new.ini"); }},
  };
}

TEST_F(Containment, NoChangePassesThroughALinkInTheMiddleOfAPath) {
  ASSERT_TRUE(test_host::make_link(outside_, drive('C') / "L2", true));
  fs::create_directories(drive('C') / "real");
  // A relative link that climbs out of the drive.
  ASSERT_TRUE(test_host::make_link(fs::path("../../../..") / outside_.filename(), drive('C') / "real" / "deeper", true));
  for (const char* via : {"C:\\L2", "C:\\l2", "C:\\real\\deeper"}) {
    for (const Change& c : changes_through(via)) {
      set_last_error(0);
      EXPECT_FALSE(c.run()) << c.name << " via " << via;
      EXPECT_EQ(last_error(), kErrorAccessDenied) << c.name << " via " << via;
      expect_outside_untouched(std::string(c.name) + " via " + via);
    }
  }
  EXPECT_EQ(read(drive('C') / "mine.txt"), "mine");
  // Reading through the link still works, as on Windows.
  EXPECT_EQ(get_file_size("C:\\L2\\victim.txt"), 8u);
  // A link itself is an entry: it goes, its target stays.
  EXPECT_TRUE(remove_directory("C:\\L2"));
  expect_outside_untouched("the link removed");
}

TEST_F(Containment, TheHostRootDriveIsReadOnlyUnlessGranted) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the drive of the host's root is the simulated machine's";
  const std::string z = std::string(1, host_root_drive()) + ":" + [&] {
    std::string w;
    for (auto& part : outside_.relative_path()) w += "\\" + part.string();
    return w;
  }();
  EXPECT_EQ(get_file_size(z + "\\victim.txt"), 8u);  // listings and reads stay possible
  for (const Change& c : changes_through(z)) {
    EXPECT_FALSE(c.run()) << c.name;
    EXPECT_EQ(last_error(), kErrorAccessDenied) << c.name;
    expect_outside_untouched(c.name);
  }
  // machine.ini's windows folder on that drive creates nothing at start-up.
  use_machine_ini("[system]\nwindows=" + z + "\\created\n[drives]\nC=3\n");
  (void)machine_root();
  (void)windows_folder();
  (void)get_attributes("C:\\");
  EXPECT_FALSE(fs::exists(outside_ / "created"));

  use_machine_ini("[system]\nhostwrite=1\n[drives]\nC=3\n");
  EXPECT_TRUE(create_directory(z + "\\granted"));
  EXPECT_TRUE(fs::is_directory(outside_ / "granted"));
}

// What a user who is not an administrator cannot change: the Windows folder (its Temp
// folder aside) and the folders all users share, as the Shell Folders values "Common ..."
// name them; a folder beside them stays open.
TEST_F(Containment, FoldersOfAllUsersRefuseAUserWhoIsNotAnAdministrator) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "a user who is not an administrator is the simulated machine's machine.ini";
  const std::string shared = "C:\\Documents and Settings\\All Users\\Bureau";
  use_machine_ini("[system]\nplatform=nt\nversion=6.0\nadmin=1\n[drives]\nC=3\n");
  RegKey key;
  ASSERT_EQ(reg_create_key(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           kKeyAllAccess0x3F, key),
            0);
  ASSERT_EQ(key.set("Common Desktop", kRegSz, shared + std::string(1, '\0')), 0);
  key.close();
  for (const char* dossier : {"Documents and Settings/All Users/Bureau", "Documents and Settings/All Users/Bureau2"}) {
    fs::create_directories(drive('C') / dossier / "od");
    write(drive('C') / dossier / "victim.txt", "precious");
    write(drive('C') / dossier / "od" / "inner.txt", "precious");
  }
  use_machine_ini("[system]\nplatform=nt\nversion=6.0\nwindows=C:\\WINDOWS\nadmin=0\n[drives]\nC=3\n");
  const fs::path bureau = drive('C') / "Documents and Settings" / "All Users" / "Bureau";
  for (const std::string& via : {shared, std::string("c:\\documents and settings\\all users\\BUREAU\\od\\..")}) {
    for (const Change& c : changes_through(via)) {
      set_last_error(0);
      EXPECT_FALSE(c.run()) << c.name << " via " << via;
      EXPECT_EQ(last_error(), kErrorAccessDenied) << c.name << " via " << via;
      EXPECT_EQ(read(bureau / "victim.txt"), "precious") << c.name;
      EXPECT_TRUE(fs::exists(bureau / "od" / "inner.txt")) << c.name;
    }
  }
  EXPECT_EQ(read(drive('C') / "mine.txt"), "mine");
  EXPECT_EQ(get_file_size(shared + "\\victim.txt").value_or(0), 8u) << last_error();  // reading stays possible
  EXPECT_FALSE(create_directory("C:\\Documents and Settings\\All Users\\Bureau"));  // the folder itself too

  // The Windows folder too, but for its Temp folder.
  fs::create_directories(drive('C') / "WINDOWS" / "Temp");
  EXPECT_FALSE(create_directory("C:\\WINDOWS\\menu démarrer"));
  EXPECT_FALSE(copy_file("C:\\mine.txt", "C:\\windows\\mine.txt", false));
  EXPECT_TRUE(copy_file("C:\\mine.txt", "C:\\WINDOWS\\Temp\\mine.txt", false));
  EXPECT_TRUE(delete_file("C:\\WINDOWS\\Temp\\mine.txt"));

  // A folder whose name only begins like the shared one, and the same folder for an administrator.
  EXPECT_TRUE(copy_file("C:\\mine.txt", "C:\\Documents and Settings\\All Users\\Bureau2\\mine.txt", false));
  use_machine_ini("[system]\nplatform=nt\nversion=6.0\nadmin=1\n[drives]\nC=3\n");
  EXPECT_TRUE(copy_file("C:\\mine.txt", shared + "\\mine.txt", false));
}

TEST_F(Containment, PlantedTemporaryNamesCannotRedirectAWrite) {
  fs::create_directories(drive('C') / "tavelo");
  const fs::path ini = drive('C') / "tavelo" / "tavelo.ini";
  write(ini, "[TAVELO]\r\nCompteur=1\r\n");
  // Links under every name an earlier scheme would have used.
  const std::string pid = std::to_string(test_host::own_process_id());
  for (const std::string& name : {"tavelo.ini.~" + pid, ".~copy" + pid + ".x.txt"})
    ASSERT_TRUE(test_host::make_link(outside_ / "victim.txt", drive('C') / "tavelo" / name, false));
  ASSERT_TRUE(write_private_profile_string("TAVELO", "Compteur", "2", "C:\\tavelo\\tavelo.ini"));
  ASSERT_TRUE(copy_file("C:\\mine.txt", "C:\\tavelo\\x.txt", false));
  expect_outside_untouched("planted");
  EXPECT_FALSE(fs::is_symlink(ini));
  EXPECT_EQ(read(ini), "[TAVELO]\r\nCompteur=2\r\n");

  // A settings file that is itself a link is replaced by a file; its target stays.
  fs::remove(ini);
  ASSERT_TRUE(test_host::make_link(outside_ / "victim.txt", ini, false));
  ASSERT_TRUE(write_private_profile_string("TAVELO", "Compteur", "3", "C:\\tavelo\\tavelo.ini"));
  EXPECT_FALSE(fs::is_symlink(ini));
  expect_outside_untouched("settings file a link");
}

// A file of the machine that is also an outside file under another name (a hard link): a
// change made in place would land in the outside file too. What writes in place refuses such
// a file as it refuses a link; what replaces the whole file writes a new one, which cuts the
// link and leaves the outside file as it was.
TEST_F(Containment, NothingWritesInPlaceThroughAFileWithOtherNames) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the simulated machine's own model: on Windows a hard link is one file";
  enum class Outcome {
    Refused,   // fails with "Accès refusé.", the inside name still the outside file
    Dropped,   // nothing to answer, and nothing written
    Replaced,  // done on a new file under the inside name; the link is cut
  };
  struct Case {
    const char* name;
    std::function<fs::path()> inside;  // the name given to the outside file inside the machine
    std::function<bool()> run;
    Outcome outcome;
    std::function<bool()> done;  // for Replaced: the change is there to read
  };
  const std::string mine = "C:\\mine.txt";
  const Case cases[] = {
      {"append to the Recycle Bin's index", [&] { return drive('C') / "RECYCLER" / "INFO.txt"; },
       [&] { return shell_delete(mine, true) == 0; }, Outcome::Refused, nullptr},
      {"append to the journal", [&] { return root_ / "journal.log"; },
       [] {
         journal_append(Event{Event::Kind::Open, "http://127.0.0.1/aide.htm", false, 0});
         return true;
       },
       Outcome::Dropped, nullptr},
      {"attribute change, as the safe-mode edit begins", [&] { return drive('C') / "boot.ini"; },
       [] { return set_attributes("C:\\boot.ini", kAttrNormal); }, Outcome::Refused, nullptr},
      {"attribute change, as the safe-mode edit ends", [&] { return drive('C') / "boot.ini"; },
       [] { return set_attributes("C:\\boot.ini", kAttrSystem | kAttrHidden | kAttrReadOnly); }, Outcome::Refused,
       nullptr},
      {"write time", [&] { return drive('C') / "f.txt"; },
       [] { return set_write_time("C:\\f.txt", 130000000000000000ull); }, Outcome::Refused, nullptr},
      {"attribute store", [&] { return root_ / "attributes.txt"; },
       [&] {
         // A link holds no attributes of its own on the host: its attributes go to the store.
         return test_host::make_link(drive('C') / "mine.txt", drive('C') / "lien.txt", false) &&
                set_attributes("C:\\lien.txt", kAttrHidden);
       },
       Outcome::Replaced,
       [&] { return read(root_ / "attributes.txt").find("0x2\t" + (drive('C') / "lien.txt").string()) != std::string::npos; }},
      {"profile write", [&] { return drive('C') / "tavelo" / "tavelo.ini"; },
       [] { return write_private_profile_string("TAVELO", "Compteur", "2", "C:\\tavelo\\tavelo.ini"); }, Outcome::Replaced,
       [] {
         std::string value;
         get_private_profile_string("TAVELO", "Compteur", "", value, 64, "C:\\tavelo\\tavelo.ini");
         return value == "2";
       }},
      {"registry write", [&] { return root_ / "registry" / "HKCU.reg"; },
       [] {
         RegKey key;
         return reg_create_key(RegRoot::CurrentUser, "Software\\Quelvo", kKeyAllAccess0x3F, key) == 0 &&
                key.set("Compteur", kRegSz, std::string("2") + '\0') == 0;
       },
       Outcome::Replaced,
       [] {
         RegKey key;
         uint32_t type = 0;
         std::string data;
         return reg_open_key(RegRoot::CurrentUser, "Software\\Quelvo", kKeyRead, key) == 0 &&
                key.query("Compteur", type, data, 64) == 0 && data == std::string("2") + '\0';
       }},
      {"staged file", [&] { return drive('C') / "f.txt"; },
       [] {
         std::optional<StagedFile> staged = StagedFile::create("C:\\f.txt");
         return staged && staged->write("new") && staged->keep();
       },
       Outcome::Replaced, [&] { return read(drive('C') / "f.txt") == "new"; }},
      {"copy onto", [&] { return drive('C') / "f.txt"; }, [&] { return copy_file(mine, "C:\\f.txt", false); },
       Outcome::Replaced, [&] { return read(drive('C') / "f.txt") == "mine"; }},
  };
  for (const Case& c : cases) {
    SetUp();  // a machine and an outside folder of their own for each case
    const fs::path victim = outside_ / "victim.txt";
    const fs::path inside = c.inside();
    fs::create_directories(inside.parent_path());
    fs::remove(inside);
    fs::create_hard_link(victim, inside);
    const std::string outside_windows = windows_path_of(victim);
    const uint32_t attributes_before = get_attributes(outside_windows);
    const auto time_before = fs::last_write_time(victim);

    set_last_error(0);
    const bool ok = c.run();
    expect_outside_untouched(c.name);
    EXPECT_EQ(get_attributes(outside_windows), attributes_before) << c.name;
    EXPECT_EQ(fs::last_write_time(victim), time_before) << c.name;
    switch (c.outcome) {
      case Outcome::Refused:
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(last_error(), kErrorAccessDenied) << c.name;
        EXPECT_TRUE(fs::equivalent(inside, victim)) << c.name;
        break;
      case Outcome::Dropped:
        EXPECT_TRUE(ok) << c.name;
        EXPECT_TRUE(fs::equivalent(inside, victim)) << c.name;
        break;
      case Outcome::Replaced:
        EXPECT_TRUE(ok) << c.name << ": " << last_error();
        EXPECT_FALSE(fs::equivalent(inside, victim)) << c.name;
        EXPECT_TRUE(c.done()) << c.name;
        break;
    }
    EXPECT_EQ(read(drive('C') / "mine.txt"), "mine") << c.name;  // a refused deletion leaves the file in place
  }
}

TEST_F(Containment, StaleTemporariesOfDeadProcessesAreSweptAndNothingElse) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "temporaries of the simulated machine's own stores: Windows' profile functions keep none";
  const long child = test_host::ended_process_id();
  ASSERT_GT(child, 0);
  const fs::path folder = drive('C') / "tavelo";
  const std::string dead = ".~qv" + std::to_string(child) + "-0123456789abcdef";
  const std::string alive = ".~qv" + std::to_string(test_host::running_process_id()) + "-0123456789abcdef";
  for (const std::string& name : {dead, alive, std::string(".~qvmine"), std::string("report.~123")})
    write(folder / name, "x");
  ASSERT_TRUE(write_private_profile_string("s", "k", "v", "C:\\tavelo\\t.ini"));
  EXPECT_FALSE(fs::exists(folder / dead));
  for (const std::string& name : {alive, std::string(".~qvmine"), std::string("report.~123")})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST_F(Containment, ALinkedRecycleBinOrIndexIsRefused) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the bin's folder and index are the simulated machine's: Windows' shell keeps its own";
  write(drive('C') / "a.tmp", "a");
  fs::remove_all(drive('C') / "RECYCLER");
  ASSERT_TRUE(test_host::make_link(outside_, drive('C') / "RECYCLER", true));
  EXPECT_EQ(shell_delete("C:\\a.tmp", true), static_cast<int>(kErrorAccessDenied));
  EXPECT_TRUE(fs::exists(drive('C') / "a.tmp"));
  expect_outside_untouched("linked bin");

  fs::remove(drive('C') / "RECYCLER");
  fs::create_directories(drive('C') / "RECYCLER");
  ASSERT_TRUE(test_host::make_link(outside_ / "victim.txt", drive('C') / "RECYCLER" / "INFO.txt", false));
  EXPECT_EQ(shell_delete("C:\\a.tmp", true), static_cast<int>(kErrorAccessDenied));
  EXPECT_TRUE(fs::exists(drive('C') / "a.tmp"));
  expect_outside_untouched("linked index");
}

TEST_F(Containment, BinnedFilesAreAlwaysIndexed) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the bin's folder and index are the simulated machine's: Windows' shell keeps its own";
  // A file a crash left in the bin without its line is indexed by the next deletion.
  write(drive('C') / "RECYCLER" / "Dc7.tmp", "orphan");
  write(drive('C') / "RECYCLER" / "notes.txt", "not the bin's own");
  write(drive('C') / "a.tmp", "a");
  ASSERT_EQ(shell_delete("C:\\a.tmp", true), 0);
  std::vector<std::string> originals;
  for (const auto& item : recycle_bin_items('C')) originals.push_back(item.original_path);
  std::sort(originals.begin(), originals.end());
  EXPECT_EQ(originals, (std::vector<std::string>{"C:\\Dc7.tmp", "C:\\a.tmp"}));
  EXPECT_TRUE(is_recycle_bin("C:\\recycler"));
  EXPECT_TRUE(is_recycle_bin("D:\\RECYCLER\\"));
  EXPECT_FALSE(is_recycle_bin("C:\\x\\RECYCLER"));
}

TEST_F(Containment, AWalkThatDeletesNeverListsThroughALink) {
  ASSERT_TRUE(test_host::make_link(outside_, drive('C') / "L", true));
  FindHandle reading = find_first("C:\\L\\*.*", false);
  EXPECT_TRUE(reading.valid());
  FindHandle deleting = find_first("C:\\L\\*.*", false, /*through_links=*/false);
  EXPECT_FALSE(deleting.valid());
  EXPECT_EQ(last_error(), kErrorAccessDenied);
}

TEST_F(Containment, AStagedCopyHasANewNameAndReplacesInOneStep) {
  write(drive('C') / "app" / "prog.exe", "old");
  write(drive('C') / "app" / "prog.exe.new", "the user's own file");
  write(drive('C') / "import" / "prog.exe", "new");
  fs::permissions(drive('C') / "import" / "prog.exe", fs::perms::owner_all);
  const auto staged = copy_file_beside("C:\\import\\prog.exe", "C:\\app\\prog.exe");
  ASSERT_TRUE(staged);
  EXPECT_EQ(staged->rfind("C:\\app\\", 0), 0u) << *staged;
  EXPECT_EQ(staged->find("prog.exe.new"), std::string::npos);
  ASSERT_TRUE(move_file_replacing(*staged, "C:\\app\\prog.exe"));
  EXPECT_EQ(read(drive('C') / "app" / "prog.exe"), "new");
  EXPECT_TRUE((fs::status(drive('C') / "app" / "prog.exe").permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(read(drive('C') / "app" / "prog.exe.new"), "the user's own file");
  // Never over a read-only file.
  ASSERT_TRUE(set_attributes("C:\\app\\prog.exe", kAttrReadOnly));
  const auto again = copy_file_beside("C:\\import\\prog.exe", "C:\\app\\prog.exe");
  ASSERT_TRUE(again);
  EXPECT_FALSE(move_file_replacing(*again, "C:\\app\\prog.exe"));
  EXPECT_EQ(last_error(), kErrorAccessDenied);
}

}  // namespace
