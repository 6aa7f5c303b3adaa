// Module 6, end to end: the installed assistant against a release tree on a loopback FTP
// server, with a record equal to its own version, newer, or newer with a forged program.
#include <algorithm>
#include <fstream>

#include "depot.h"
#include "ketrolib.h"

namespace {

namespace fs = std::filesystem;
using programme::json;

class Assistant : public depot::ReleaseServie {
 protected:
  void SetUp() override {
    ReleaseServie::SetUp();
    Installe({{"Semaine", "9"}, {"Connet", "2"}});
    // The installer there is a placeholder: its start is recorded, not run.
    write(Tavelo("Revampo.exe"), "installer placeholder");
    fs::create_directories(Tavelo("import"));
    IniEcrit("REVAMPO", "version", "203", "c:\\tavelo\\import\\revampo.ini");
  }
  // The served record says `version` for the published tavelo.exe.
  void ServeurAnnonce(const std::string& version) {
    std::string texte = read(depot_ / "download" / "tavelo.ini");
    const size_t debut = texte.find("version=") + 8;
    texte.replace(debut, texte.find('\r', debut) - debut, version);
    Sert("tavelo.ini", texte);
  }
  std::string Message() const { return Evenements("dump").at(0)["controls"]["message"]["caption"]; }
};

const char* const kScript = "click Command2\nclick Command9\nclick Faire\ndump\n";

TEST_F(Assistant, TheSameVersionOnTheServerSaysSoAndFetchesNothingElse) {
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  EXPECT_EQ(Message(), "Vous avez déjà le dernière version de tavelo.exe (4.0.12)");
  EXPECT_EQ(Ini("LastExec"), "OKmaj");
  EXPECT_EQ(Ini("Dexec"), "1");
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.exe")));
  EXPECT_TRUE(Evenements("start").empty());
  EXPECT_EQ(transcript_events(root_ / "journal.log", "update"),
            (std::vector<json>{{{"event", "update"}, {"result", "up to date"}}}));
}

TEST_F(Assistant, ANewerVersionIsFetchedAndHandedToTheUpdateInstaller) {
  ServeurAnnonce("4013");
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  const std::vector<json> starts = Evenements("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["command"], "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"");
  EXPECT_TRUE(read(Tavelo("import/tavelo.exe")) == read(depot_ / "download" / "tavelo.exe"));
  EXPECT_EQ(IniLit("TAVELO", "version", "c:\\tavelo\\import\\tavelo.ini"), "4013");
  EXPECT_TRUE(read(Tavelo("import/clean.exe")) == read(depot_ / "download" / "clean.exe"));
  EXPECT_TRUE(read(Tavelo("Revampo.exe")) == "installer placeholder");  // its record is current: kept
  const fs::path groupe = drive_c() / "WINDOWS" / "menu démarrer" / "programmes" / "Quelvo";
  EXPECT_EQ(read(groupe / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));
  EXPECT_EQ(read(groupe / "Mettre à jour Tavelo.lnk"), read(depot_ / "download" / "maj.url"));
  EXPECT_EQ(Ini("LastExec"), "OKmaj");
  EXPECT_EQ(Ini("Dexec"), "1");
  EXPECT_EQ(Evenements("end").size(), 1u);

  // The journal tells it with the transcript's very fields: the download of the program with
  // its bytes, the hand-over, the module's result.
  const std::vector<json> journal = transcript_events(root_ / "journal.log");
  EXPECT_EQ(journal, journaled_events(transcript_events(Transcript())));
  const auto programme = std::find_if(journal.begin(), journal.end(), [](const json& e) {
    return e["event"] == "download" && e["target"] == "c:\\tavelo\\import\\tavelo.exe";
  });
  ASSERT_NE(programme, journal.end()) << read(root_ / "journal.log");
  EXPECT_EQ((*programme)["verdict"], "ok");
  EXPECT_EQ((*programme)["bytes"], fs::file_size(depot_ / "download" / "tavelo.exe"));
  EXPECT_NE((*programme)["url"].get<std::string>().find("/tavelo.exe"), std::string::npos);
  const std::vector<json> fin(journal.end() - 3, journal.end());
  EXPECT_EQ(fin, (std::vector<json>{
                     {{"event", "start"}, {"command", starts[0]["command"]}, {"run", false}},
                     {{"event", "handover"}, {"command", starts[0]["command"]}, {"started", true}},
                     {{"event", "update"}, {"result", "handed over"}}}));
}

TEST_F(Assistant, ANewerRecordWithAForgedProgramHandsNothingOver) {
  ServeurAnnonce("4013");
  const fs::path programme = depot_ / "download" / "tavelo.exe";
  const std::string vrai = read(programme);
  std::ofstream(programme, std::ios::binary | std::ios::app) << 'x';
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  write(programme, vrai);
  EXPECT_TRUE(Evenements("start").empty());
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.exe")));
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.ini")));  // no record for a program not there
  EXPECT_EQ(Message(), "La nouvelle version de Tavelo n'a pas pu être téléchargée. Réessayez plus tard.");
  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Ini("Dexec"), "unknown");

  // The journal names the refused download and the module's result, and no hand-over.
  const std::vector<json> journal = transcript_events(root_ / "journal.log");
  EXPECT_EQ(journal, journaled_events(transcript_events(Transcript())));
  std::vector<std::string> programmes;
  for (const json& e : journal)
    if (e["event"] == "download" && e["target"] == "c:\\tavelo\\import\\tavelo.exe")
      programmes.push_back(e["verdict"].get<std::string>() + " " + std::to_string(e["bytes"].get<int64_t>()));
  EXPECT_EQ(programmes, std::vector<std::string>{"not genuine " + std::to_string(vrai.size() + 1)});
  EXPECT_TRUE(transcript_events(root_ / "journal.log", "handover").empty());
  EXPECT_EQ(journal.back(), (json{{"event", "update"}, {"result", "not downloaded"}}));
}

// The whole chain as a user lives it: the next release fetched, handed to the real update
// installer, which puts it in place of the running copy and starts it; the new copy says
// it is up to date and ends.
TEST_F(Assistant, TheNextReleaseTakesThePlaceOfTheRunningCopyAndSaysSo) {
  const fs::path suivant = fs::path(QUELVO_BIN_DIR) / "tavelo_suivant";
  ServeurPublie(suivant, "4013");
  fs::copy_file(fs::path(QUELVO_BIN_DIR) / "revampo", Tavelo("Revampo.exe"), fs::copy_options::overwrite_existing);
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);

  // The new assistant says it is up to date, then lets go of its flag.
  const auto aJour = [&] {
    for (const json& e : Evenements("msgbox"))
      if (e["text"] == "Votre programme est maintenant à jour !") return true;
    return false;
  };
  ASSERT_TRUE(Attend(aJour)) << read(Transcript());
  ASSERT_TRUE(Attend([&] { return !Tourne("tavelo"); })) << read(Transcript());
  std::vector<std::string> journal;
  std::istringstream in(read(root_ / "journal.log"));
  for (std::string ligne; std::getline(in, ligne);)
    if (const json e = json::parse(ligne); e["event"] == "start") journal.push_back(e["command"]);
  ASSERT_EQ(journal.size(), 2u) << read(root_ / "journal.log");
  // The old copy writes its start of the installer once the installer runs, so the
  // installer's start of the new copy may come first.
  const std::string passation = "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"";
  if (journal[1] == passation) std::swap(journal[0], journal[1]);
  EXPECT_EQ(journal[0], passation);
  EXPECT_NE(journal[1].find("c:\\tavelo\\tavelo.exe"), std::string::npos) << journal[1];

  EXPECT_TRUE(read(Executable()) == read(suivant));
  std::vector<std::string> boites;
  for (const json& e : Evenements("msgbox")) boites.push_back(e["text"]);
  // A version seen for the first time says first what a firewall asks of the user.
  ASSERT_EQ(boites.size(), 2u);
  EXPECT_EQ(boites[0].rfind("La procédure suivante est nécessaire", 0), 0u) << boites[0];
  EXPECT_EQ(boites[1], "Votre programme est maintenant à jour !");
  EXPECT_EQ(Ini("Version"), "4013");
  EXPECT_EQ(Ini("LastExec"), "OK");
  // The new copy sees its own version in the waiting record: nothing more to hand over.
  EXPECT_EQ(IniLit("TAVELO", "version", "c:\\tavelo\\import\\tavelo.ini"), "4013");
}

}  // namespace
