#pragma once
// What the tests of the Ad-Aware and Spybot modules share: the window on a machine of a
// given Windows, with or without drive D, the tools' placeholders, a download server on
// loopback, and the test renderer's thread of yields, beeps, pauses and starts.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/serveurs.h"
#include "../support/signature.h"
#include "banc.h"
#include "ketrolib.h"

namespace espions {

namespace fs = std::filesystem;

// What happened, in order, as the test renderer's thread has it.
inline std::vector<std::string>& fil() { return banc::journal().fil; }

// A machine's Windows as machine.ini gives it.
struct Windows {
  const char* nom;
  const char* plateforme;
  const char* version;
};
inline const Windows kWindows[] = {
    {"95", "9x", "4.0"},       {"98", "9x", "4.10"},  {"Me", "9x", "4.90"}, {"NT 4.0", "nt", "4.0"},
    {"2000", "nt", "5.0"},     {"XP", "nt", "5.1"},   {"Vista", "nt", "6.0"},
};
inline const Windows kXP = kWindows[5];
inline void PrintTo(const Windows& w, std::ostream* os) { *os << w.nom; }

inline const char* const kQuestion = "Voulez-vous vérifier si il existe une nouvelle version disponible sur Internet ?";
inline const char* const kAstuce = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";

class Espions : public banc::Fenetre {
 protected:
  static void TearDownTestSuite() {
    ftp_.reset();
    depot_.reset();
  }
  void SetUp() override {
    banc::Fenetre::SetUp();
    banc::journal().fenetre = f_.get();
    if (depot_)
      for (const auto& e : fs::directory_iterator(depot_->path())) fs::remove_all(e.path());
  }
  // The machine: its Windows, whether drive D is listed, and its download server: the
  // loopback one (connected) or none (not connected, a closed address). The assistant is
  // installed, with its update folder.
  void Prepare(bool lecteurD, bool serveur, const Windows& w = kXP) {
    MachineIni ini = banc::Ini().windows(w.plateforme, w.version).connected(serveur);
    if (lecteurD) ini.drive('D', 3);
    Machine(ini.server("download", serveur ? Serveur().base("ftp") : std::string("ftp://127.0.0.1:9")));
    fs::create_directories(C("tavelo/import"));
  }

  // A tool's placeholder under the drives' folders ("d/Program Files/...").
  void Place(const std::string& relatif) { write(Lecteurs() / relatif, "placeholder"); }
  fs::path Lecteurs() { return root_ / "drives"; }

  // A version record: `section` with `version` (no version key when null).
  static std::string Fiche(const std::string& section, const char* version) {
    return "[" + section + "]\r\n" + (version ? std::string("version=") + version + "\r\n" : std::string());
  }
  // The download server's copy of a file, signed.
  void Publie(const std::string& nom, const std::string& contenu) {
    Serveur();
    write(depot_->path() / nom, contenu);
    ASSERT_TRUE(SigneFichier(depot_->path() / nom)) << nom;
    ASSERT_TRUE(LiePaire(depot_->path(), nom)) << nom;
  }
  // The server takes a while to start: one serves a whole suite, its folder emptied for each test.
  ServeurLocal& Serveur() {
    if (!ftp_) {
      depot_ = std::make_unique<ScratchFolder>();
      ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_->path());
    }
    return *ftp_;
  }

  // Clicks Exécuter on the page of `code`, in connection mode `mode`, started with /AUTO (or
  // by hand); the answers go to the boxes in turn. True when the program ended.
  bool Execute(const std::string& code, const Valeur& mode, std::vector<int> reponses = {}, bool automatique = true) {
    banc::journal().reponses.assign(reponses.begin(), reponses.end());
    return Lance(
        [&] {
          Page(code);
          fil().clear();
          f().ModeConnexion = mode;
          f()["Faire"].user_click();
        },
        automatique ? "/AUTO" : "");
  }

  // Every file under `dossier` with its contents, links as their targets; nothing below a link.
  static std::map<std::string, std::string> Instantane(const fs::path& dossier) {
    std::map<std::string, std::string> vu;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dossier, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string nom = fs::relative(it->path(), dossier).string();
      if (it->is_symlink()) {
        vu[nom] = "-> " + fs::read_symlink(it->path()).string();
      } else if (it->is_regular_file()) {
        vu[nom] = read(it->path());
      } else {
        vu[nom] = "/";
      }
    }
    return vu;
  }

  // A tool that cannot start: a link to nowhere where the tool would be.
  void LienCasse(const std::string& relatif) {
    fs::create_directories((Lecteurs() / relatif).parent_path());
    fs::create_symlink(root_ / "nulle/part.exe", Lecteurs() / relatif);
  }
  // Clicks Exécuter on the page of `code` when the tool refuses to start: one box naming
  // `fichier`, nothing started, the program still running, the counter `compteur` as it was
  // (`avant`, or "0" once the module ran), the proposal `proposition` and the page kept.
  void DemarrageRateVerifie(const std::string& code, const Valeur& mode, const char* compteur, const char* avant,
                            const char* proposition, const std::string& fichier) {
    if (*avant) tavelo::EtatEcrit(compteur, avant);
    tavelo::EtatEcrit("Proposition", proposition);
    EXPECT_FALSE(Execute(code, mode));
    EXPECT_FALSE(banc::journal().fin);
    EXPECT_TRUE(banc::journal().demarres.empty());
    ASSERT_EQ(banc::journal().messages.size(), 1u);
    EXPECT_NE(banc::journal().messages[0].find(fichier), std::string::npos) << banc::journal().messages[0];
    EXPECT_EQ(tavelo::EtatLit(compteur, true), *avant ? avant : "0");
    EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
    EXPECT_EQ(tavelo::EtatLit("Proposition"), proposition);
    EXPECT_EQ(f().CodeModule, code);
  }

  // Runs `etape` once `prepare` has arranged the drives, given a folder outside them that it
  // may link to; then nothing outside may have changed, nor anything on the drives but the
  // assistant's own folder.
  void SeulTaveloChange(const std::function<void(const fs::path& ailleurs)>& prepare,
                        const std::function<void()>& etape) {
    const fs::path ailleurs = folder() / "ailleurs";
    fs::create_directories(ailleurs);
    prepare(ailleurs);
    const auto avant = HorsTavelo(Instantane(Lecteurs()));
    const auto dehors = Instantane(ailleurs);
    etape();
    EXPECT_EQ(Instantane(ailleurs), dehors);
    EXPECT_EQ(HorsTavelo(Instantane(Lecteurs())), avant);
  }

  inline static std::unique_ptr<ScratchFolder> depot_;
  inline static std::unique_ptr<ServeurLocal> ftp_;

 private:
  static std::map<std::string, std::string> HorsTavelo(std::map<std::string, std::string> vu) {
    std::erase_if(vu, [](const auto& e) { return e.first.rfind("c/tavelo", 0) == 0; });
    return vu;
  }
};

}  // namespace espions
