// The programs and tools of the suite as a user starts them: a request for their usage, a
// parameter they do not know, a machine.ini with faults, a machine folder or a date they
// cannot use.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine_fixture.h"
#include "platform/machine.h"
#include "platform/startup.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

TEST(UsageRequest, AUsageWordAnywhereInTheCommandText) {
  struct Case {
    const char* text;
    bool usage;
  };
  const Case cases[] = {
      {"/?", true},
      {"-?", true},
      {"--help", true},
      {"--HELP", true},
      {"  /?  ", true},
      {"/U:C /?", true},
      {"c:\\tavelo\\clean.exe\t--Help", true},
      {"\"C:\\Program Files\\x.exe\" -?", true},
      {"", false},
      {"/AUTO", false},
      {"/??", false},
      {"/?x", false},
      {"-h", false},  // attrib's "remove hidden"
      {"/-help", false},  // revampo's own help window
      {"help", false},
      {"--helper", false},
      {"/U:?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::asks_for_usage(c.text), c.usage) << c.text;
}

TEST(DateOfText, OnlyCalendarDaysWrittenYearMonthDay) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"2024-03-04", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"1601-01-01", true},
      {"9999-12-31", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"2024-04-31", false},
      {"2024-13-01", false}, {"2024-00-10", false}, {"2024-01-00", false}, {"2024-3-4", false},
      {"24-03-04", false},   {"2024/03/04", false}, {"2024-03-04 ", false}, {"hier", false},
      {"1600-12-31", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::date_of_text(c.text).has_value(), c.valid) << c.text;
  const auto d = platform::date_of_text("2024-02-29");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->year, 2024);
  EXPECT_EQ(d->month, 2);
  EXPECT_EQ(d->day, 29);
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Every entry below a folder with its size: what a run added, removed or changed in size.
std::map<std::string, uintmax_t> contents(const fs::path& root) {
  std::map<std::string, uintmax_t> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const bool file = it->is_regular_file(ec);
    out[fs::relative(it->path(), root).string()] = file ? it->file_size(ec) : 0;
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

const char* const kPrograms[] = {"tavelo", "clean", "revampo", "reg", "attrib"};

class ProgramStart : public MachineTest {
 protected:
  // `env` adds to or replaces the run's own variables.
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::optional<std::string>& command = {}, const std::map<std::string, std::string>& env = {}) {
    std::map<std::string, std::string> vars = {{"QUELVO_UI", "headless"},
                                               {"QUELVO_MACHINE", root_.string()},
                                               {"QUELVO_DATE", "2024-03-04"},
                                               {"QUELVO_TRANSCRIPT", transcript().string()}};
    for (const auto& [name, value] : env) vars[name] = value;
    test_host::ProgramRun r;
    r.program = fs::path(QUELVO_BIN_DIR) / program;
    r.env.assign(vars.begin(), vars.end());
    r.args = args;
    r.command = command;
    r.output = folder() / "out.txt";
    r.errors = folder() / "err.txt";
    Outcome o;
    o.code = test_host::run_program(r);
    o.out = read(r.output);
    o.err = read(r.errors);
    return o;
  }
  fs::path transcript() const { return folder() / "transcript.jsonl"; }
  fs::path ini() const { return root_ / "machine.ini"; }
  // The line of a warning about machine.ini.
  std::string warning(const std::string& what) const { return ini().string() + ", " + what; }
  // A machine as the programs make it, its update folder answered so that the cleaner asks nothing.
  void make_machine() {
    ASSERT_EQ(
        run("reg", {"add", "HKLM\\Software\\Quelvo\\Quelvo", "/v", "RépertoireMiseAJour", "/d", "-", "/f"}).code, 0);
  }
};

// Usage on standard output and exit 0, before anything else: a machine folder stays as it
// was, an empty one empty (no machine.ini, no C:\tavelo, no registry, no journal).
TEST_F(ProgramStart, UsageRequestsPrintUsageAndTouchNothing) {
  const std::map<std::string, std::string> first_line = {{"tavelo", "Utilisation : tavelo [/AUTO]"},
                                                         {"clean", "Utilisation : clean [/SYM"},
                                                         {"revampo", "Utilisation : revampo \"NOUVEAU\""},
                                                         {"reg", "REG opération [liste de paramètres]"},
                                                         {"attrib", "Affiche ou modifie les attributs"}};
  for (const bool made : {false, true}) {
    if (made) make_machine();
    const auto before = contents(root_);
    ASSERT_EQ(before.empty(), !made);
    for (const char* program : kPrograms) {
      struct Request {
        std::vector<std::string> args;
        std::optional<std::string> command;
      };
      std::vector<Request> requests = {{{"--help"}, {}}, {{"/?"}, {}}, {{"-?"}, {}}, {{"--HELP"}, {}}};
      // As Windows passes it, and after parameters the program knows.
      requests.push_back({{}, "c:\\tavelo\\" + std::string(program) + ".exe /?"});
      requests.push_back({{std::string(program) == "reg" ? "query" : "/AUTO", "/?"}, {}});
      for (const Request& q : requests) {
        const std::string label =
            std::string(program) + " " + (q.command ? *q.command : q.args[0]) + (made ? " (machine)" : "");
        const Outcome o = run(program, q.args, q.command);
        EXPECT_EQ(o.code, 0) << label;
        EXPECT_NE(o.out.find(first_line.at(program)), std::string::npos) << label << "\n" << o.out;
        EXPECT_EQ(o.err, "") << label;
        if (std::string(program) != "reg" && std::string(program) != "attrib") {
          EXPECT_NE(o.out.find("QUELVO_SCRIPT"), std::string::npos) << label;
        }
        EXPECT_EQ(contents(root_), before) << label;
        EXPECT_FALSE(fs::exists(transcript())) << label;
      }
    }
  }
}

// A parameter the program does not know: its message as before, then a non-zero exit.
TEST_F(ProgramStart, UnknownParametersEndWithTheirMessageAndAFailure) {
  make_machine();
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int code;
    const char* told;  // in the transcript or on standard error
  };
  const Case cases[] = {
      {"clean", {"/X"}, platform::kExitCommandLine, "Je ne comprend pas le paramètre \\\"/X\\\" !"},
      {"clean", {"/U:C", "-h"}, platform::kExitCommandLine, "Je ne comprend pas le paramètre \\\"-h\\\" !"},
      {"revampo", {"c:\\a.exe"}, platform::kExitCommandLine, "Donnez le programme source entre guillements"},
      {"revampo", {"/-nimporte"}, platform::kExitCommandLine, "{\"event\":\"end\"}"},
      {"reg", {"frobnicate"}, 1, "ERROR: Invalid syntax."},
      {"attrib", {"a", "b"}, 1, "Paramètre incorrect - b"},
  };
  for (const Case& c : cases) {
    fs::remove(transcript());
    const Outcome o = run(c.program, c.args);
    const std::string label = std::string(c.program) + " " + c.args[0];
    EXPECT_EQ(o.code, c.code) << label;
    const std::string told = read(transcript()) + o.out + o.err;
    EXPECT_NE(told.find(c.told), std::string::npos) << label << "\n" << told;
  }
  // An unknown command of revampo ends silently: no message box.
  fs::remove(transcript());
  run("revampo", {"/-nimporte"});
  EXPECT_EQ(read(transcript()).find("msgbox"), std::string::npos);
}

// Each fault of machine.ini is one French line on standard error naming the file and the
// line; a good file says nothing.
TEST_F(ProgramStart, MachineIniFaultsAreWarnedLineByLine) {
  struct Case {
    const char* ini;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"; réglages\n[system]\nplatform = 9x   ; the old family\nversion=4.10\nbuild=2222\nservicepack=\n"
       "windows=C:\\WINDOWS\\\nsystem=C:\\WINDOWS\\SYSTEM\nsystemdrive=c:\ncleanboot=2\ndpi=120\nconnected=0\n"
       "admin=1\nhostwrite=0\n[drives]\nc=3\nA=2,nomedia\nD=5\n[servers]\ndownload=ftp://127.0.0.1:2121\n"
       "HELP=http://aide.essai/\n[shares]\n\\\\Serveur\\Apps=partage\n",
       {}},
      {"junk\n[system]\n", {"ligne 1 : ligne incomprise « junk »"}},
      {"x=1\n[system]\n", {"ligne 1 : ligne incomprise « x=1 »"}},
      {"[sytem]\nplatform=nt\n", {"ligne 1 : section inconnue [sytem]"}},
      {"[system]\nconected=0\n", {"ligne 2 : clé inconnue « conected » dans [system]"}},
      {"[system]\nplatform=mac\n", {"ligne 2 : valeur « mac » invalide pour platform ; attendu : nt ou 9x"}},
      {"[system]\nversion=abc\n",
       {"ligne 2 : valeur « abc » invalide pour version ; attendu : majeur.mineur, par exemple 5.1"}},
      {"[system]\nversion=5.\n",
       {"ligne 2 : valeur « 5. » invalide pour version ; attendu : majeur.mineur, par exemple 5.1"}},
      {"[system]\nconnected=2\n", {"ligne 2 : valeur « 2 » invalide pour connected ; attendu : 0 ou 1"}},
      {"[system]\nadmin=oui\n", {"ligne 2 : valeur « oui » invalide pour admin ; attendu : 0 ou 1"}},
      {"[system]\ncleanboot=3\n", {"ligne 2 : valeur « 3 » invalide pour cleanboot ; attendu : 0, 1 ou 2"}},
      {"[system]\ndpi=0\n",
       {"ligne 2 : valeur « 0 » invalide pour dpi ; attendu : un nombre entier positif, par exemple 96"}},
      {"[system]\nbuild=xp\n", {"ligne 2 : valeur « xp » invalide pour build ; attendu : un nombre entier"}},
      {"[system]\nsystemdrive=C\n",
       {"ligne 2 : valeur « C » invalide pour systemdrive ; attendu : une lettre suivie de deux-points, par exemple "
        "C:"}},
      {"[system]\nwindows=WINDOWS\n",
       {"ligne 2 : valeur « WINDOWS » invalide pour windows ; attendu : un dossier complet, par exemple "
        "C:\\WINDOWS"}},
      {"[drives]\nC=3\nD=9\n",
       {"ligne 3 : valeur « 9 » invalide pour D ; attendu : un type de 0 à 6 (3 : disque dur), suivi au besoin de "
        ",nomedia"}},
      {"[drives]\nA=2,nomedai\n",
       {"ligne 2 : valeur « 2,nomedai » invalide pour A ; attendu : un type de 0 à 6 (3 : disque dur), suivi au besoin "
        "de ,nomedia"}},
      {"[drives]\nCD=5\n", {"ligne 2 : clé inconnue « CD » dans [drives]"}},
      {"[servers]\ndownlod=ftp://127.0.0.1:2121\n", {"ligne 2 : clé inconnue « downlod » dans [servers]"}},
      {"[servers]\ndownload=127.0.0.1\n",
       {"ligne 2 : valeur « 127.0.0.1 » invalide pour download ; attendu : une adresse, par exemple "
        "ftp://127.0.0.1:2121"}},
      {"[shares]\nServeur=/srv\n", {"ligne 2 : clé inconnue « Serveur » dans [shares]"}},
      // In file order, several at once.
      {"[system]\nplatform=mac\n[sytem]\nx=1\n[system]\nconected=0\n",
       {"ligne 2 : valeur « mac » invalide pour platform ; attendu : nt ou 9x", "ligne 3 : section inconnue [sytem]",
        "ligne 6 : clé inconnue « conected » dans [system]"}},
  };
  for (const Case& c : cases) {
    use_machine_ini(c.ini);
    for (char letter : {'a', 'c', 'd'}) fs::create_directories(root_ / "drives" / std::string(1, letter));
    const Outcome o = run("reg", {"query", "HKCU\\Software\\Quelvo"});
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(warning(w));
    std::vector<std::string> got;
    for (const std::string& line : lines_of(o.err))
      if (line.starts_with(ini().string())) got.push_back(line);
    EXPECT_EQ(got, expected) << c.ini;
  }
}

// A drive folder that went is made again, empty, and said once, however often the program
// reads the machine; the next start has nothing to say. A machine whose machine.ini was
// written beforehand gets its drives made without a word.
TEST_F(ProgramStart, MissingDriveFolderIsMadeAndWarnedOnce) {
  use_machine_ini("[system]\nplatform=nt\n[drives]\nC=3\n");
  EXPECT_EQ(run("reg", {"add", "HKCU\\Software\\T", "/v", "x", "/d", "1", "/f"}).err, "");
  EXPECT_TRUE(fs::is_directory(root_ / "drives" / "c"));
  make_machine();
  use_machine_ini("[system]\nplatform=nt\n[drives]\nC=3\nD=5\n");
  const fs::path d = root_ / "drives" / "d";
  fs::remove_all(d);
  const Outcome o = run("clean", {"/X"});
  EXPECT_EQ(o.code, platform::kExitCommandLine);
  EXPECT_EQ(lines_of(o.err),
            std::vector<std::string>{warning("ligne 5 : le dossier du lecteur D: manquait (« " + d.string() +
                                             " ») ; il est créé vide")});
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_TRUE(fs::is_empty(d));
  EXPECT_EQ(run("clean", {"/X"}).err, "");
}

// A machine folder that cannot be made, or a date that is none: one line on standard error
// and exit 3 before any window, download or change.
TEST_F(ProgramStart, UnusableMachineOrDateStopsEveryProgram) {
  write(folder() / "fichier", "not a folder");
  const std::string under_file = (folder() / "fichier" / "machine").string();
  struct Case {
    std::map<std::string, std::string> env;
    std::string error;
  };
  const Case cases[] = {
      {{{"QUELVO_MACHINE", under_file}},
       "QUELVO_MACHINE : « " + under_file + " » : impossible de créer ou d'utiliser ce dossier de machine"},
      {{{"QUELVO_MACHINE", "/proc/nope"}},
       "QUELVO_MACHINE : « /proc/nope » : impossible de créer ou d'utiliser ce dossier de machine"},
      {{{"QUELVO_DATE", "2024-02-30"}},
       "QUELVO_DATE : « 2024-02-30 » n'est pas une date valide de la forme AAAA-MM-JJ"},
      {{{"QUELVO_DATE", "2024-3-4"}}, "QUELVO_DATE : « 2024-3-4 » n'est pas une date valide de la forme AAAA-MM-JJ"},
      {{{"QUELVO_DATE", "hier"}}, "QUELVO_DATE : « hier » n'est pas une date valide de la forme AAAA-MM-JJ"},
  };
  for (const Case& c : cases) {
    for (const char* program : kPrograms) {
      const std::string label = std::string(program) + " " + c.error;
      const std::vector<std::string> args =
          std::string(program) == "reg" ? std::vector<std::string>{"query", "HKCU\\Software"} : std::vector<std::string>{};
      const Outcome o = run(program, args, {}, c.env);
      EXPECT_EQ(o.code, platform::kExitMachine) << label;
      EXPECT_EQ(o.err, c.error + "\n") << label;
      EXPECT_EQ(o.out, "") << label;
      EXPECT_FALSE(fs::exists(transcript())) << label;
      EXPECT_TRUE(fs::is_empty(root_)) << label;  // the good machine folder: nothing made there either
    }
  }
}

}  // namespace
