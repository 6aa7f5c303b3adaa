// The download procedure against real servers on loopback: what lands on the disk, what the
// status line and the dialogs say, and that nothing broken or forged replaces a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <forms/forms.h>
#include <forms/renderer.h>
#include <nlohmann/json.hpp>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/net.h>

#include "machine_fixture.h"
#include "machine_ini.h"
#include "octets.h"
#include "port_ferme.h"
#include "rendu_essai.h"
#include "serveurs.h"
#include "signature.h"
#include "transcript.h"
#include "modules/versions.h"
#include "transfer/httpftp.h"
#include "modules/miseajour.h"

namespace {

namespace fs = std::filesystem;

using banc::journal;

const std::string kPareFeu =
    "Soit il n'y a pas de connexion Internet, soit votre logiciel Firewall empêche Tavelo de se connecter à "
    "Internet! Merci de débloquer tavelo.exe dans votre Firewall. Sur aide.quelvo.test, sous Tavelo, il y a une "
    "solution pour comprendre comment débloquer Tavelo dans le Firewall !";
const std::string kModeEmploi =
    "Voulez-vous afficher une page Web contenant un mode d'emploi pour débloquer TAVELO dans votre firewall";
const std::string kPageAide = "http://aide.quelvo.test:8080/v4/panne/Internet/Firewall_tavelo.htm";
const std::string kTitre = "TAVELO -2147220504";
const std::string kInterrompu = "Téléchargement interrompu : le fichier n'est pas arrivé en entier.";
const std::string kRefuse = "Téléchargement refusé : le fichier n'est pas authentique.";

std::string TousLesOctets() {
  std::string s;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Two byte strings alike, or where they part (a whole file would not fit in a report).
::testing::AssertionResult MemesOctets(const std::string& lu, const std::string& attendu) {
  if (lu == attendu) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < lu.size() && i < attendu.size() && lu[i] == attendu[i]) ++i;
  return ::testing::AssertionFailure() << lu.size() << " bytes read, " << attendu.size() << " expected, first difference at "
                                       << i;
}

// A machine with drive C, a connection, the help site at a fixed address, and a folder that
// the servers serve, whose files are signed with the test key.
class Telechargement : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Machine(true);
    fs::create_directories(drive('C') / "tavelo" / "import");
    depot_ = root_ / "depot";
    fs::create_directories(depot_);
    banc::Installe(env());
    fenetre_ = std::make_unique<forms::Form>("Main");
    fenetre_->add(forms::Kind::Label, "message");
    Oublie();
  }
  void TearDown() override {
    journal() = banc::Journal();
    fenetre_.reset();
    MachineTest::TearDown();
  }

  void Machine(bool connectee) {
    use_machine_ini(MachineIni().connected(connectee).drive('C', 3).server("help", "http://aide.quelvo.test:8080/").text());
  }

  // A file of the server, signed unless told otherwise.
  void Publie(const std::string& nom, const std::string& contenu, bool signe = true) {
    write(depot_ / nom, contenu);
    if (signe) Signe(depot_ / nom);
  }
  static void Signe(const fs::path& fichier) { ASSERT_TRUE(SigneFichier(fichier)) << "signing " << fichier; }

  ServeurLocal& Serveur(const std::string& schema) {
    if (schema == "ftp") {
      if (!ftp_) ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_);
      return *ftp_;
    }
    if (!http_) http_ = std::make_unique<ServeurLocal>("serveur_http.py", depot_);
    return *http_;
  }
  std::string Adresse(const std::string& schema, const std::string& chemin) {
    if (schema == "file") return "file://" + depot_.string() + chemin;
    return Serveur(schema).base(schema) + chemin;
  }

  // A new journal: boxes take their first button unless answered, the status line is watched.
  void Oublie() {
    journal() = banc::Journal();
    journal().sansReponse = 0;
    journal().fenetre = fenetre_.get();
  }

  // Runs the download inside the runtime, as the window's handlers do.
  // True when the file was replaced by the genuine copy.
  bool Telecharge(const std::string& adresse, const std::string& local, const std::string& pendant = {},
                  const std::string& apres = {}, const std::string& empreinte = {}) {
    bool remplace = false;
    forms::Run(0, nullptr, [&] { remplace = tavelo::Telecharge((*fenetre_)["message"], adresse, local, pendant, apres, empreinte); });
    return remplace;
  }

  fs::path Import(const std::string& nom) { return drive('C') / "tavelo" / "import" / nom; }
  // Everything in the import folder: no temporary may stay behind.
  std::vector<std::string> ContenuImport() {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(drive('C') / "tavelo" / "import")) noms.push_back(e.path().filename());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  std::string Message() { return (*fenetre_)["message"].caption(); }
  std::vector<std::string> Textes() { return journal().messages; }
  std::string Authentique(const std::string& nom) {
    return "Le fichier téléchargé « " + nom + " » n'est pas authentique. Il a été écarté et l'ancien fichier est "
                                              "conservé.";
  }

  fs::path depot_;
  std::unique_ptr<ServeurLocal> ftp_, http_;
  std::unique_ptr<forms::Form> fenetre_;
};

// ---- contents: every byte arrives, in blocks of at most 4096, over every scheme ----

struct Contenu {
  const char* nom;
  std::string (*octets)();
};
const Contenu kContenus[] = {
    {"vide", [] { return std::string(); }},
    {"un_bloc", [] { return Octets(4096); }},
    {"un_bloc_et_un_octet", [] { return Octets(4097, 2); }},
    {"tous_les_octets", TousLesOctets},
    {"trois_mega", [] { return Octets(3 * 1024 * 1024 + 17, 3); }},  // outruns the reader: held and resumed
};

void PrintTo(const Contenu& c, std::ostream* os) { *os << c.nom; }

class Contenus : public Telechargement, public ::testing::WithParamInterface<std::tuple<const char*, Contenu>> {};

TEST_P(Contenus, ArriveIdentiqueBlocParBloc) {
  const auto& [schema, contenu] = GetParam();
  const std::string octets = contenu.octets();
  Publie("revampo.exe", octets);
  write(Import("revampo.exe"), "ancienne version");

  EXPECT_TRUE(Telecharge(Adresse(schema, "/revampo.exe"), "C:\\Tavelo\\Import\\REVAMPO.EXE", {}, {}, Sha256(octets)));

  EXPECT_TRUE(MemesOctets(read(Import("revampo.exe")), octets));
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"revampo.exe"});
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement terminé");
  ASSERT_FALSE(banc::EtatsACession().empty());
  EXPECT_EQ(banc::EtatsACession()[0], "Téléchargement en cours");
  // One yield for the start text, one once the file is created, one per block of 4096
  // bytes at most (and the read that finds the end).
  EXPECT_GE(journal().cessions, 2 + static_cast<int>((octets.size() + 4095) / 4096));
  EXPECT_EQ(journal().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
  // A program stays a program on the host.
  EXPECT_NE(fs::status(Import("revampo.exe")).permissions() & fs::perms::owner_exec, fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(Schemas, Contenus,
                         ::testing::Combine(::testing::Values("ftp", "http", "file"), ::testing::ValuesIn(kContenus)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nom;
                         });

// ---- the status line: the table of start, end and no-connection texts ----

struct CasTextes {
  const char* nom;
  const char* pendant;
  const char* apres;
  bool connectee;
  const char* debut;
  const char* fin;
};
const CasTextes kTextes[] = {
    {"defaut", "", "", true, "Téléchargement en cours", "Téléchargement terminé"},
    {"defaut_sans_connexion", "", "", false, "Téléchargement en cours", "Pas de connexion Internet"},
    {"verification", "Vérification de la version", "Vérification terminée", true, "Vérification de la version",
     "Vérification terminée"},
    {"verification_sans_connexion", "Vérification de la version", "Vérification terminée", false,
     "Vérification de la version", "Vérification terminée"},
    {"debut_seul", "Téléchargement en cours: ~ 17 Mb", "", true, "Téléchargement en cours: ~ 17 Mb", ""},
    {"debut_seul_sans_connexion", "Téléchargement", "", false, "Téléchargement", ""},
    // An end text without a start text is not used: the defaults decide.
    {"fin_seule", "", "Fini", true, "Téléchargement en cours", "Téléchargement terminé"},
};

void PrintTo(const CasTextes& c, std::ostream* os) { *os << c.nom; }

class TextesDuMessage : public Telechargement, public ::testing::WithParamInterface<CasTextes> {};

TEST_P(TextesDuMessage, DebutPuisFin) {
  const CasTextes& t = GetParam();
  Machine(t.connectee);
  Publie("clean.ini", "[CLEAN]\r\nversion=7\r\n");
  write(Import("temp.ini"), "[CLEAN]\r\nversion=5\r\n");

  Telecharge(Adresse("ftp", "/clean.ini"), "C:\\tavelo\\import\\temp.ini", t.pendant, t.apres);

  ASSERT_FALSE(banc::EtatsACession().empty());
  EXPECT_EQ(banc::EtatsACession()[0], t.debut);
  EXPECT_EQ(Message(), t.fin);
  EXPECT_EQ(read(Import("temp.ini")), t.connectee ? "[CLEAN]\r\nversion=7\r\n" : "[CLEAN]\r\nversion=5\r\n");
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(journal().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
}

INSTANTIATE_TEST_SUITE_P(Tableau, TextesDuMessage, ::testing::ValuesIn(kTextes),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Telechargement, AdresseOuCheminVideNeFaitRien) {
  for (const auto& [adresse, local] : {std::pair<std::string, std::string>{"", "C:\\tavelo\\import\\a.ini"},
                                       {Adresse("ftp", "/a.ini"), ""}}) {
    journal().fil.clear();
    Telecharge(adresse, local, "Vérification de la version", "Vérification terminée");
    EXPECT_EQ(banc::EtatsACession().at(0), "Vérification de la version");
    EXPECT_EQ(Message(), "Vérification terminée");
  }
  EXPECT_TRUE(Textes().empty());
  EXPECT_TRUE(ContenuImport().empty());
}

// ---- refused addresses: the two boxes, the help page on Yes, the old file untouched ----

class AdresseRefusee : public Telechargement,
                       public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 public:
  std::string AdresseDe(const std::string& cas) {
    if (cas == "ftp_absent") return Adresse("ftp", "/absent.exe");
    if (cas == "http_absent") return Adresse("http", "/absent.exe");
    if (cas == "file_absent") return Adresse("file", "/absent.exe");
    if (cas == "charabia") return Adresse("http", "/charabia.exe");
    // A port where nothing listens, held so that no other test's server takes it.
    return "http://127.0.0.1:" + std::to_string(ferme_.port()) + "/revampo.exe";
  }

 private:
  PortFerme ferme_;
};

TEST_P(AdresseRefusee, DeuxBoitesEtLaPageSurOui) {
  const auto& [cas, reponse] = GetParam();
  Publie("revampo.exe", "nouvelle");
  write(Import("revampo.exe"), "ancienne");
  const std::string adresse = AdresseDe(cas);
  journal().reponses = {forms::vbOK, reponse};

  Telecharge(adresse, "C:\\tavelo\\import\\revampo.exe", {}, {}, Sha256("nouvelle"));

  ASSERT_EQ(journal().messages.size(), 2u);
  EXPECT_EQ(journal().messages[0], kPareFeu);
  EXPECT_EQ(journal().titres[0], kTitre);
  EXPECT_EQ(journal().boutons[0], forms::vbOKOnly);
  EXPECT_EQ(journal().messages[1], kModeEmploi);
  EXPECT_EQ(journal().titres[1], "TAVELO");
  EXPECT_EQ(journal().boutons[1], forms::vbYesNo);
  EXPECT_EQ(journal().pages, reponse == forms::vbYes ? std::vector<std::string>{kPageAide} : std::vector<std::string>{});
  EXPECT_EQ(read(Import("revampo.exe")), "ancienne");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"revampo.exe"});
  EXPECT_EQ(Message(), "Téléchargement terminé");
  EXPECT_EQ(journal().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
}

INSTANTIATE_TEST_SUITE_P(Cas, AdresseRefusee,
                         ::testing::Combine(::testing::Values("ftp_absent", "http_absent", "file_absent", "charabia",
                                                              "port_ferme"),
                                            ::testing::Values(forms::vbYes, forms::vbNo)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == forms::vbYes ? "_oui" : "_non");
                         });

// ---- a test build: only this machine ----

// A build that trusts the public test key fetches nothing from another machine: one box
// says why, the firewall boxes do not follow, and the old file stays.
TEST_F(Telechargement, UneVersionDeTestNeTelechargeQueDepuisCetOrdinateur) {
  if (!platform::loopback_only_build()) GTEST_SKIP() << "a release build fetches from anywhere";
  Publie("revampo.exe", "nouvelle");
  const std::string port = std::to_string(Serveur("ftp").port());
  for (const std::string& adresse : std::vector<std::string>{"ftp://192.0.2.1/revampo.exe", "ftp://ftp.quelvo.ch/revampo.exe", "ftp:///revampo.exe",
        "ftp://127.0.0.1@192.0.2.1:" + port + "/revampo.exe", "ftp://127.0.0.1.quelvo.test:" + port + "/revampo.exe"}) {
    Oublie();
    write(Import("revampo.exe"), "ancienne");

    EXPECT_FALSE(Telecharge(adresse, "C:\\tavelo\\import\\revampo.exe", {}, {}, Sha256("nouvelle"))) << adresse;

    ASSERT_EQ(journal().messages.size(), 1u) << adresse;
    EXPECT_EQ(journal().messages[0], "Cette version de Tavelo est une version de test : elle ne télécharge que depuis "
                                    "cet ordinateur. L'adresse « " + adresse + " » est refusée.");
    EXPECT_EQ(journal().titres[0], kTitre);
    EXPECT_EQ(journal().boutons[0], forms::vbOKOnly | forms::vbExclamation);
    EXPECT_TRUE(journal().pages.empty());
    EXPECT_EQ(read(Import("revampo.exe")), "ancienne");
    EXPECT_EQ(ContenuImport(), std::vector<std::string>{"revampo.exe"});
    EXPECT_EQ(Message(), "Téléchargement terminé");
    EXPECT_EQ(journal().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
  }
  // This machine by its name is this machine.
  Oublie();
  EXPECT_TRUE(Telecharge("ftp://localhost:" + port + "/revampo.exe", "C:\\tavelo\\import\\revampo.exe", {}, {}, Sha256("nouvelle")));
  EXPECT_EQ(read(Import("revampo.exe")), "nouvelle");
  EXPECT_TRUE(Textes().empty());
}

// ---- the local side ----

TEST_F(Telechargement, DossierLocalAbsentNeCreeRien) {
  Publie("clean.ini", "[CLEAN]\r\nversion=7\r\n");
  EXPECT_FALSE(Telecharge(Adresse("ftp", "/clean.ini"), "C:\\tavelo\\absent\\clean.ini"));
  EXPECT_FALSE(fs::exists(drive('C') / "tavelo" / "absent"));
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement terminé");
}

TEST_F(Telechargement, FichierLocalEnLectureSeuleReste) {
  Publie("clean.ini", "[CLEAN]\r\nversion=7\r\n");
  write(Import("clean.ini"), "[CLEAN]\r\nversion=5\r\n");
  ASSERT_TRUE(platform::set_attributes("C:\\tavelo\\import\\clean.ini", platform::kAttrReadOnly));
  EXPECT_FALSE(Telecharge(Adresse("ftp", "/clean.ini"), "C:\\tavelo\\import\\clean.ini"));
  EXPECT_EQ(read(Import("clean.ini")), "[CLEAN]\r\nversion=5\r\n");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"clean.ini"});
  EXPECT_EQ(Message(), "Téléchargement terminé");
}

// Half of the announced length, or every chunk but the closing one: a cut transfer, even
// when the bytes that came are the whole file and properly signed.
TEST_F(Telechargement, TransfertCoupeGardeLAncienFichier) {
  Publie("clean.exe", Octets(200000));
  for (const char* chemin : {"/coupe/clean.exe", "/morceaux-coupes/clean.exe"}) {
    write(Import("clean.exe"), "ancienne version intacte");
    EXPECT_FALSE(Telecharge(Adresse("http", chemin), "C:\\tavelo\\import\\clean.exe", {}, {}, Sha256(Octets(200000))))
        << chemin;
    EXPECT_EQ(read(Import("clean.exe")), "ancienne version intacte") << chemin;
    EXPECT_EQ(ContenuImport(), std::vector<std::string>{"clean.exe"});
    EXPECT_TRUE(Textes().empty()) << chemin;  // not a forgery: the transfer broke off
    // A cut transfer never reads as done, whatever texts the caller gave.
    EXPECT_EQ(Message(), kInterrompu) << chemin;
    EXPECT_FALSE(Telecharge(Adresse("http", chemin), "C:\\tavelo\\import\\clean.exe", "Téléchargement 8 sur 13", "",
                            Sha256(Octets(200000))));
    EXPECT_EQ(Message(), kInterrompu) << chemin;
  }
}

// ---- signatures: whatever is not signed by the build's key is set aside ----

void Retouche(const fs::path& f, size_t ligne, const std::function<void(std::string&)>& change) {
  std::ifstream in(f, std::ios::binary);
  std::vector<std::string> lignes;
  for (std::string l; std::getline(in, l);) lignes.push_back(l);
  in.close();
  change(lignes.at(ligne));
  std::ofstream out(f, std::ios::binary);
  for (const auto& l : lignes) out << l << '\n';
}

// A key pair of someone else, made for the test.
fs::path AutreCle(const fs::path& dossier) {
  const fs::path cle = dossier / "autre.key";
  const CommandRun r = run_command("minisign -G -W -f -p '" + (dossier / "autre.pub").string() + "' -s '" +
                                   cle.string() + "' </dev/null >/dev/null 2>&1 && echo ok");
  EXPECT_EQ(r.out, "ok\n");
  return cle;
}

struct Contrefacon {
  const char* nom;
  // Spoils the signed file `f` of the server (or its signature); `dossier` is for scratch files.
  void (*gate)(const fs::path& f, const fs::path& dossier);
};

const Contrefacon kContrefacons[] = {
    {"sans_signature", [](const fs::path& f, const fs::path&) { fs::remove(f.string() + ".minisig"); }},
    {"fichier_modifie",
     [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::binary | std::ios::app) << 'x'; }},
    {"signature_d_un_autre_fichier",
     [](const fs::path& f, const fs::path& dossier) {
       const fs::path autre = dossier / "autre.bin";
       std::ofstream(autre) << "autre";
       ASSERT_TRUE(SigneFichier(autre));
       fs::copy_file(autre.string() + ".minisig", f.string() + ".minisig", fs::copy_options::overwrite_existing);
     }},
    {"autre_cle", [](const fs::path& f, const fs::path& dossier) { ASSERT_TRUE(SigneFichier(f, AutreCle(dossier))); }},
    {"commentaire_de_confiance_modifie",
     [](const fs::path& f, const fs::path&) {
       Retouche(f.string() + ".minisig", 2, [](std::string& l) { l += " falsifié"; });
     }},
    {"signature_modifiee",
     [](const fs::path& f, const fs::path&) {
       Retouche(f.string() + ".minisig", 1, [](std::string& l) { l[40] = l[40] == 'A' ? 'B' : 'A'; });
     }},
    // The legacy form signs the whole file, which a download never keeps in memory.
    {"format_non_prehache", [](const fs::path& f, const fs::path&) { ASSERT_TRUE(SigneFichier(f, {}, "-l")); }},
    {"signature_tronquee",
     [](const fs::path& f, const fs::path&) { Retouche(f.string() + ".minisig", 1, [](std::string& l) { l.resize(40); }); }},
    {"signature_vide", [](const fs::path& f, const fs::path&) { std::ofstream(f.string() + ".minisig", std::ios::trunc); }},
    // Genuine, but for another file: a record of another tool, or a picture, offered in its place.
    {"signee_pour_un_autre_nom",
     [](const fs::path& f, const fs::path& dossier) {
       const fs::path autre = dossier / "l096.tav";
       fs::copy_file(f, autre, fs::copy_options::overwrite_existing);
       ASSERT_TRUE(SigneFichier(autre));
       fs::copy_file(autre.string() + ".minisig", f.string() + ".minisig", fs::copy_options::overwrite_existing);
     }},
    {"commentaire_sans_nom", [](const fs::path& f, const fs::path&) { ASSERT_TRUE(SigneFichier(f, {}, "-t 'version 9'")); }},
};

void PrintTo(const Contrefacon& c, std::ostream* os) { *os << c.nom; }

class Contrefacons : public Telechargement,
                     public ::testing::WithParamInterface<std::tuple<const char*, Contrefacon>> {};

TEST_P(Contrefacons, EcarteeEtLAncienFichierReste) {
  const auto& [schema, c] = GetParam();
  Publie("spybots.ini", "[SPYBOTS]\r\nversion=9\r\n");
  c.gate(depot_ / "spybots.ini", root_);
  write(Import("spybots.ini"), "[SPYBOTS]\r\nversion=3\r\n");

  EXPECT_FALSE(Telecharge(Adresse(schema, "/spybots.ini"), "C:\\tavelo\\import\\spybots.ini",
                          "Vérification de la version", "Vérification terminée"));

  EXPECT_EQ(read(Import("spybots.ini")), "[SPYBOTS]\r\nversion=3\r\n");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"spybots.ini"});
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_EQ(journal().messages[0], Authentique("spybots.ini"));
  EXPECT_EQ(journal().titres[0], kTitre);
  EXPECT_EQ(Message(), kRefuse);
}

INSTANTIATE_TEST_SUITE_P(Cas, Contrefacons,
                         ::testing::Combine(::testing::Values("ftp", "http"), ::testing::ValuesIn(kContrefacons)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nom;
                         });

TEST_F(Telechargement, NouveauFichierNonAuthentiqueNeLaisseRien) {
  Publie("cwshredder.exe", "programme", false);
  Telecharge(Adresse("ftp", "/cwshredder.exe"), "C:\\tavelo\\import\\cwshredder.exe", {}, {}, Sha256("programme"));
  EXPECT_TRUE(ContenuImport().empty());
  EXPECT_EQ(Textes(), std::vector<std::string>{Authentique("cwshredder.exe")});
  EXPECT_EQ(Message(), kRefuse);
}

// A program without the sha256 of a record is refused before anything is asked of the server.
TEST_F(Telechargement, UnProgrammeSansEmpreinteNEstPasDemande) {
  const fs::path envois = root_ / "envois.txt";
  ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_, "--journal=" + envois.string());
  Publie("cwshredder.exe", "programme");
  write(Import("cwshredder.exe"), "ancien");
  EXPECT_FALSE(Telecharge(Adresse("ftp", "/cwshredder.exe"), "C:\\tavelo\\import\\cwshredder.exe"));
  EXPECT_EQ(read(Import("cwshredder.exe")), "ancien");
  EXPECT_FALSE(fs::exists(envois)) << read(envois);
  EXPECT_EQ(Message(), kRefuse);
}

TEST_F(Telechargement, SignatureAvecFinsDeLigneWindowsAcceptee) {
  Publie("clean.ini", "[CLEAN]\r\nversion=8\r\n");
  const fs::path sig = depot_ / "clean.ini.minisig";
  std::string texte = read(sig), crlf;
  for (char c : texte) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write(sig, crlf);
  Telecharge(Adresse("ftp", "/clean.ini"), "C:\\tavelo\\import\\clean.ini");
  EXPECT_EQ(read(Import("clean.ini")), "[CLEAN]\r\nversion=8\r\n");
  EXPECT_TRUE(Textes().empty());
}

// ---- a program and its version record: hostile records, over FTP and HTTP ----

const std::string kSansEmpreinte = "Téléchargement refusé : la fiche de version ne donne pas l'empreinte du programme.";
const std::string kSansVersion = "Téléchargement refusé : la fiche de version ne donne pas de version valable.";

struct CasFiche {
  const char* nom;
  // The record beside clean.exe on the server: "" none; {SHA} stands for the program's true
  // SHA-256 (lower-case hex), {SHA_MAJ} for it in upper case.
  std::string fiche;
  bool signee;
  const char* locale;    // the local record before: "" none
  bool accepte;
  std::string message;   // the status line at the end
  std::string boite;     // the file the forgery box names, "" none
};

const std::string kTropLongue = "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n" + std::string(70000, ';') + "\r\n";

const CasFiche kCasFiches[] = {
    {"empreinte_juste", "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n", true, "[CLEAN]\r\nversion=5\r\n", true,
     "Téléchargement terminé", ""},
    {"empreinte_en_majuscules", "[CLEAN]\r\nversion=7\r\nSHA256 = {SHA_MAJ}\r\n", true, "", true,
     "Téléchargement terminé", ""},
    {"meme_version", "[CLEAN]\r\nversion=5\r\nsha256={SHA}\r\n", true, "[CLEAN]\r\nversion=5\r\n", true,
     "Téléchargement terminé", ""},
    {"empreinte_fausse",
     "[CLEAN]\r\nversion=7\r\nsha256=0000000000000000000000000000000000000000000000000000000000000000\r\n", true,
     "[CLEAN]\r\nversion=5\r\n", false, kRefuse, "clean.exe"},
    {"empreinte_dans_une_autre_section", "[CLEAN]\r\nversion=7\r\n[X]\r\nsha256={SHA}\r\n", true, "", false,
     kSansEmpreinte, ""},
    {"fiche_sans_empreinte", "[CLEAN]\r\nversion=7\r\n", true, "[CLEAN]\r\nversion=5\r\n", false, kSansEmpreinte, ""},
    {"fiche_non_signee", "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n", false, "", false, kRefuse, "clean.ini"},
    {"fiche_trop_longue", kTropLongue, true, "", false, kRefuse, "clean.ini"},
    {"version_plus_ancienne", "[CLEAN]\r\nversion=5\r\nsha256={SHA}\r\n", true, "[CLEAN]\r\nversion=17\r\n", false,
     std::string(tavelo::kTexteVersionAncienne), ""},
    {"version_illisible", "[CLEAN]\r\nversion=abc\r\nsha256={SHA}\r\n", true, "", false, kSansVersion, ""},
    {"version_d_une_autre_section", "[CWSHREDDER]\r\nversion=9\r\nsha256={SHA}\r\n", true, "", false, kSansVersion,
     ""},
    // A local record that cannot be read holds nothing back.
    {"fiche_locale_illisible", "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n", true, "[CLEAN]\r\nversion=x\r\n", true,
     "Téléchargement terminé", ""},
};

std::string Remplace(std::string texte, const std::string& quoi, const std::string& par) {
  for (size_t i; (i = texte.find(quoi)) != std::string::npos;) texte.replace(i, quoi.size(), par);
  return texte;
}

void PrintTo(const CasFiche& c, std::ostream* os) { *os << c.nom; }

// The download server of the machine is one of the test's servers.
class ProgrammeEtFiche : public Telechargement {
 protected:
  void ServeurDeTelechargement(const std::string& schema) {
    use_machine_ini("[system]\nconnected=1\n[drives]\nC=3\n[servers]\nhelp=http://aide.quelvo.test:8080/\ndownload=" +
                    Adresse(schema, "") + "\n");
  }
  bool OutilTelecharge() {
    bool remplace = false;
    forms::Run(0, nullptr, [&] { remplace = tavelo::OutilTelecharge((*fenetre_)["message"], "clean", "clean"); });
    return remplace;
  }
  std::string Fiche(const std::string& modele, const std::string& programme) {
    const std::string sha = Sha256(programme);
    std::string maj = sha;
    for (auto& c : maj) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Remplace(Remplace(modele, "{SHA_MAJ}", maj), "{SHA}", sha);
  }
};

class FichesHostiles : public ProgrammeEtFiche,
                       public ::testing::WithParamInterface<std::tuple<const char*, CasFiche>> {};

TEST_P(FichesHostiles, LeProgrammeNeVientQueSelonSaFiche) {
  const auto& [schema, c] = GetParam();
  ServeurDeTelechargement(schema);
  const std::string programme = Octets(10000, 7);
  Publie("clean.exe", programme);
  if (!c.fiche.empty()) Publie("clean.ini", Fiche(c.fiche, programme), c.signee);
  write(Import("clean.exe"), "ancien programme");
  if (*c.locale) write(Import("clean.ini"), c.locale);

  EXPECT_EQ(OutilTelecharge(), c.accepte);

  EXPECT_TRUE(MemesOctets(read(Import("clean.exe")), c.accepte ? programme : "ancien programme"));
  if (c.accepte)
    EXPECT_EQ(read(Import("clean.ini")), Fiche(c.fiche, programme)) << "the record follows its program";
  else if (*c.locale)
    EXPECT_EQ(read(Import("clean.ini")), c.locale) << "the local record stays";
  else
    EXPECT_FALSE(fs::exists(Import("clean.ini")));
  EXPECT_EQ(Textes(), c.boite.empty() ? std::vector<std::string>{} : std::vector<std::string>{Authentique(c.boite)});
  EXPECT_EQ(Message(), c.message);
  EXPECT_EQ(ContenuImport().size(), fs::exists(Import("clean.ini")) ? 2u : 1u) << "no temporary stays";
}

INSTANTIATE_TEST_SUITE_P(Tableau, FichesHostiles,
                         ::testing::Combine(::testing::Values("ftp", "http"), ::testing::ValuesIn(kCasFiches)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nom;
                         });

// No record on the server: the program is refused unfetched, after the boxes of a refused address.
TEST_F(ProgrammeEtFiche, SansFicheLeProgrammeEstRefuse) {
  ServeurDeTelechargement("ftp");
  Publie("clean.exe", Octets(1000));
  write(Import("clean.exe"), "ancien programme");
  EXPECT_FALSE(OutilTelecharge());
  EXPECT_EQ(read(Import("clean.exe")), "ancien programme");
  EXPECT_EQ(Textes(), (std::vector<std::string>{kPareFeu, kModeEmploi}));
}

// The record that decided the update is the one the program must match: a server that
// answers the check with one record and then offers another program (an older one with
// its own genuine record) gets nothing installed, and nothing asks for the record again.
TEST_F(ProgrammeEtFiche, LeProgrammeSuitLaFicheQuiADecide) {
  const fs::path envois = root_ / "envois.txt";
  ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_, "--journal=" + envois.string());
  ServeurDeTelechargement("ftp");
  const std::string neuf = Octets(5000, 1), vieux = Octets(5000, 2);
  Publie("clean.exe", neuf);
  Publie("clean.ini", Fiche("[CLEAN]\r\nversion=9\r\nsha256={SHA}\r\n", neuf));
  write(Import("clean.ini"), "[CLEAN]\r\nversion=5\r\n");
  write(Import("clean.exe"), "ancien programme");

  forms::Run(0, nullptr, [&] {
    const tavelo::VersionsComparees v =
        tavelo::VersionCompare((*fenetre_)["message"], "CLEAN", "c:\\tavelo\\import\\clean.ini", "/clean.ini");
    ASSERT_TRUE(v.ServeurPlusRecent());
    // The server changes its mind between the check and the download.
    Publie("clean.exe", vieux);
    Publie("clean.ini", Fiche("[CLEAN]\r\nversion=6\r\nsha256={SHA}\r\n", vieux));
    EXPECT_FALSE(tavelo::OutilTelecharge((*fenetre_)["message"], "clean", "clean", *v.fiche));
  });

  EXPECT_EQ(read(Import("clean.exe")), "ancien programme");
  EXPECT_EQ(read(Import("clean.ini")), "[CLEAN]\r\nversion=5\r\n");
  EXPECT_EQ(Textes(), std::vector<std::string>{Authentique("clean.exe")});
  // The record was fetched once, for the check: /clean.ini never a second time. The server
  // writes a line once it has answered that the file went whole, so the download may end
  // before the last line is there: wait for the four (record, signature, program, signature).
  const auto lignes = [&] {
    const std::string j = fs::exists(envois) ? read(envois) : std::string();
    return std::count(j.begin(), j.end(), '\n');
  };
  for (int i = 0; i < 600 && lignes() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string journal = read(envois);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 4) << journal;
  EXPECT_NE(journal.find("/clean.exe\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("/clean.ini\n"), journal.rfind("/clean.ini\n")) << journal;
}

// A check that cannot fetch its record compares with what the previous one left in temp.ini,
// and a program is then held to that record: one it does not name is refused.
TEST_F(ProgrammeEtFiche, UneVerificationSansFicheSeTientACeQueLaPrecedenteALaisse) {
  ServeurDeTelechargement("ftp");
  Publie("clean.exe", Octets(1000));
  write(Import("temp.ini"), "[CLEAN]\r\nversion=99\r\nsha256=00\r\n");
  write(Import("clean.exe"), "ancien programme");
  forms::Run(0, nullptr, [&] {
    const tavelo::VersionsComparees v =
        tavelo::VersionCompare((*fenetre_)["message"], "CLEAN", "c:\\tavelo\\import\\clean.ini", "/clean.ini");
    EXPECT_TRUE(v.ServeurPlusRecent());
    ASSERT_TRUE(v.fiche.has_value());
    EXPECT_EQ(v.fiche->Empreinte("CLEAN"), "00");
    EXPECT_FALSE(tavelo::OutilTelecharge((*fenetre_)["message"], "clean", "clean", *v.fiche));
  });
  EXPECT_EQ(read(Import("temp.ini")), "[CLEAN]\r\nversion=99\r\nsha256=00\r\n") << "temp.ini keeps what it had";
  EXPECT_EQ(read(Import("clean.exe")), "ancien programme");
}

// The assistant itself is never replaced by an older one than the one running.
TEST_F(ProgrammeEtFiche, LAssistantNEstJamaisRemplaceParUnPlusAncien) {
  ServeurDeTelechargement("ftp");
  const std::string programme = Octets(3000, 5);
  Publie("tavelo.exe", programme);
  const int16_t courante = tavelo::VersionJointe();
  Publie("tavelo.ini", Fiche("[TAVELO]\r\nversion=" + std::to_string(courante - 1) + "\r\nsha256={SHA}\r\n", programme));
  bool remplace = true;
  forms::Run(0, nullptr, [&] { remplace = tavelo::OutilTelecharge((*fenetre_)["message"], "tavelo", "tavelo"); });
  EXPECT_FALSE(remplace);
  EXPECT_FALSE(fs::exists(Import("tavelo.exe")));
  EXPECT_EQ(Message(), tavelo::kTexteVersionAncienne);
}

// A record fetched for itself (a first record, the installer's record at start-up) never
// goes below the local one.
TEST_F(ProgrammeEtFiche, UneFicheNeDescendJamais) {
  ServeurDeTelechargement("http");
  Publie("revampo.ini", "[REVAMPO]\r\nversion=5\r\n");
  write(Import("revampo.ini"), "[REVAMPO]\r\nversion=17\r\n");
  bool remplace = true;
  forms::Run(0, nullptr, [&] {
    remplace = tavelo::FicheInstalle((*fenetre_)["message"], Adresse("http", "/revampo.ini"), "REVAMPO",
                                     "c:\\tavelo\\import\\revampo.ini");
  });
  EXPECT_FALSE(remplace);
  EXPECT_EQ(read(Import("revampo.ini")), "[REVAMPO]\r\nversion=17\r\n");
  EXPECT_EQ(Message(), tavelo::kTexteVersionAncienne);
  Publie("revampo.ini", "[REVAMPO]\r\nversion=18\r\n");
  forms::Run(0, nullptr, [&] {
    remplace = tavelo::FicheInstalle((*fenetre_)["message"], Adresse("http", "/revampo.ini"), "REVAMPO",
                                     "c:\\tavelo\\import\\revampo.ini");
  });
  EXPECT_TRUE(remplace);
  EXPECT_EQ(read(Import("revampo.ini")), "[REVAMPO]\r\nversion=18\r\n");
}

// A record is bound to nothing when it is fetched for itself (its target is no program).
TEST_F(Telechargement, UneFicheNEstPasLieeAUnProgramme) {
  Publie("clean.exe", "programme");
  Publie("clean.ini", "[CLEAN]\r\nversion=7\r\nsha256=00\r\n");
  Telecharge(Adresse("ftp", "/clean.ini"), "C:\\tavelo\\import\\clean.ini");
  EXPECT_EQ(read(Import("clean.ini")), "[CLEAN]\r\nversion=7\r\nsha256=00\r\n");
  EXPECT_TRUE(Textes().empty());
}

// A click during a download may start another one, which runs inside the first's yield:
// both files arrive whole, and the outer download still ends with its own text.
TEST_F(Telechargement, UnTelechargementDansUnAutre) {
  const std::string grand = Octets(300000, 4);
  Publie("spybots.exe", grand);
  Publie("spybots.ini", "[SPYBOTS]\r\nversion=4\r\n");
  const std::string interieur = Adresse("http", "/spybots.ini");
  bool lance = false;
  journal().aLaCession = [&](int cessions) {
    if (lance || cessions < 5) return;
    lance = true;
    tavelo::Telecharge((*fenetre_)["message"], interieur, "C:\\tavelo\\import\\spybots.ini", "Vérification de la version",
                       "Vérification terminée");
    EXPECT_EQ(Message(), "Vérification terminée");
  };
  Telecharge(Adresse("ftp", "/spybots.exe"), "C:\\tavelo\\import\\spybots.exe", {}, {}, Sha256(grand));
  EXPECT_TRUE(lance);
  EXPECT_TRUE(MemesOctets(read(Import("spybots.exe")), grand));
  EXPECT_EQ(read(Import("spybots.ini")), "[SPYBOTS]\r\nversion=4\r\n");
  EXPECT_EQ(ContenuImport(), (std::vector<std::string>{"spybots.exe", "spybots.ini"}));
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement terminé");
}

// ---- servers that keep the user waiting, and the window closed meanwhile ----

// The program ended during a download (the window closed, Quitter): the part received goes,
// the file that was there stays, and nothing of the download runs after.
TEST_F(Telechargement, UneFinPendantLeTelechargementEcarteLaPartieRecue) {
  Publie("clean.exe", Octets(100000));
  write(Import("clean.exe"), "ancienne version");
  std::vector<std::string> pendant;
  journal().aLaCession = [&](int cessions) {
    if (cessions < 8) return;
    pendant = ContenuImport();
    forms::End();
  };
  Telecharge(Adresse("http", "/goutte/clean.exe"), "C:\\tavelo\\import\\clean.exe", {}, {}, Sha256(Octets(100000)));
  EXPECT_EQ(pendant.size(), 2u) << "the partial file beside the old one";
  EXPECT_EQ(read(Import("clean.exe")), "ancienne version");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"clean.exe"});
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement en cours");  // the end text never came
}

// Within a bounded stretch (the start-up's), a server that trickles is given up once the
// time is spent, as a broken transfer: the old file stays, nothing is left beside it.
TEST_F(Telechargement, UnFiletDOctetsEstAbandonneAuBoutDuTempsImparti) {
  Publie("l096.tav", Octets(100000));
  write(Import("l096.tav"), "ancienne image");
  bool remplace = true;
  forms::Run(0, nullptr, [&] {
    const tavelo::TelechargementsBornes borne(std::chrono::seconds(2));
    remplace = tavelo::Telecharge((*fenetre_)["message"], Adresse("http", "/goutte/l096.tav"), "C:\\tavelo\\import\\l096.tav");
  });
  EXPECT_FALSE(remplace);
  EXPECT_EQ(read(Import("l096.tav")), "ancienne image");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"l096.tav"});
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement abandonné : le serveur ne répond plus.");  // never "terminé"
}

TEST(ConnexionPresente, SuitLaMachine) {
  ThrowAwayMachine m;
  for (const char* valeur : {"1", "0"}) {
    std::ofstream(m.root() / "machine.ini", std::ios::binary) << "[system]\r\nconnected=" << valeur << "\r\n";
    platform::machine_reload();
    EXPECT_EQ(tavelo::ConnexionPresente(), std::string(valeur) == "1");
  }
}

}  // namespace

// ---- the journal: what became of each download ----

// Each download leaves one line in the machine's journal: the address, the file it replaces
// (none for a record read into memory), the bytes of the file that came, and the verdict.
TEST_F(ProgrammeEtFiche, LeJournalDitCeQueDevientChaqueTelechargement) {
  const std::string programme = Octets(5000, 3);
  Publie("clean.exe", programme);
  Publie("faux.exe", programme, false);
  Publie("clean.ini", "[CLEAN]\r\nversion=5\r\n");
  const std::string cible = "C:\\tavelo\\import\\clean.exe";
  struct Cas {
    const char* nom;
    std::function<void()> fait;
    std::string adresse, cible;
    int64_t octets;  // -1: fewer than the file has
    std::string verdict;
  };
  const std::vector<Cas> cas = {
      {"genuine", [&] { Telecharge(Adresse("ftp", "/clean.exe"), cible, {}, {}, Sha256(programme)); },
       Adresse("ftp", "/clean.exe"), cible, 5000, "ok"},
      {"a program without its sha256", [&] { Telecharge(Adresse("ftp", "/clean.exe"), cible); },
       Adresse("ftp", "/clean.exe"), cible, 0, "refused"},
      {"unsigned", [&] { Telecharge(Adresse("ftp", "/faux.exe"), cible, {}, {}, Sha256(programme)); },
       Adresse("ftp", "/faux.exe"), cible, 5000, "not genuine"},
      {"cut short", [&] { Telecharge(Adresse("http", "/coupe/clean.exe"), cible, {}, {}, Sha256(programme)); },
       Adresse("http", "/coupe/clean.exe"), cible, -1, "cut"},
      {"not on the server", [&] { Telecharge(Adresse("ftp", "/absent.exe"), cible, {}, {}, Sha256(programme)); },
       Adresse("ftp", "/absent.exe"), cible, 0, "unreachable"},
      {"a record, read into memory",
       [&] { forms::Run(0, nullptr, [&] { (void)tavelo::TelechargeTexte((*fenetre_)["message"], Adresse("ftp", "/clean.ini")); }); },
       Adresse("ftp", "/clean.ini"), "", 20, "ok"},
      {"no connection",
       [&] {
         Machine(false);
         Telecharge(Adresse("ftp", "/clean.exe"), cible, {}, {}, Sha256(programme));
       },
       Adresse("ftp", "/clean.exe"), cible, 0, "no connection"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    k.fait();
    const std::vector<nlohmann::json> lignes = transcript_events(root_ / "journal.log", "download");
    ASSERT_FALSE(lignes.empty());
    const nlohmann::json& e = lignes.back();
    EXPECT_EQ(e["url"], k.adresse);
    EXPECT_EQ(e["target"], k.cible);
    if (k.octets >= 0)
      EXPECT_EQ(e["bytes"], k.octets);
    else
      EXPECT_LT(e["bytes"].get<int64_t>(), static_cast<int64_t>(programme.size()));
    EXPECT_EQ(e["verdict"], k.verdict);
    EXPECT_EQ(e.size(), 5u) << e.dump();
  }
  EXPECT_EQ(transcript_events(root_ / "journal.log", "download").size(), cas.size());
}

// A program its record refuses is not fetched, and the journal says why.
TEST_F(ProgrammeEtFiche, LeJournalDitPourquoiUnProgrammeNEstPasDemande) {
  ServeurDeTelechargement("ftp");
  const std::string programme = Octets(3000, 5);
  Publie("tavelo.exe", programme);
  const int16_t courante = tavelo::VersionJointe();
  struct Cas {
    const char* nom;
    std::string fiche;
    const char* verdict;
  };
  const Cas cas[] = {
      {"older than the running one",
       Fiche("[TAVELO]\r\nversion=" + std::to_string(courante - 1) + "\r\nsha256={SHA}\r\n", programme),
       "older version"},
      {"no sha256", "[TAVELO]\r\nversion=" + std::to_string(courante + 1) + "\r\n", "refused"},
      {"no version", Fiche("[TAVELO]\r\nsha256={SHA}\r\n", programme), "refused"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    Publie("tavelo.ini", k.fiche);
    forms::Run(0, nullptr, [&] { (void)tavelo::OutilTelecharge((*fenetre_)["message"], "tavelo", "tavelo"); });
    const std::vector<nlohmann::json> lignes = transcript_events(root_ / "journal.log", "download");
    ASSERT_GE(lignes.size(), 2u);
    EXPECT_EQ(lignes[lignes.size() - 2]["verdict"], "ok");  // the record came
    const nlohmann::json& e = lignes.back();
    EXPECT_EQ(e["url"], Adresse("ftp", "/tavelo.exe"));
    EXPECT_EQ(e["target"], "c:\\tavelo\\import\\tavelo.exe");
    EXPECT_EQ(e["bytes"], 0);
    EXPECT_EQ(e["verdict"], k.verdict);
    EXPECT_FALSE(fs::exists(Import("tavelo.exe")));
  }
}
