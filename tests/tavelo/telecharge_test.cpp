// The download procedure against real servers on loopback: what lands on the disk, what the
// status line and the dialogs say, and that nothing broken or forged replaces a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <forms/forms.h>
#include <forms/renderer.h>
#include <nlohmann/json.hpp>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/machine.h>

#include "machine_fixture.h"
#include "rendu_muet.h"
#include "serveurs.h"
#include "signature.h"
#include "transfer/httpftp.h"

namespace {

namespace fs = std::filesystem;

struct Boite {
  std::string texte, titre;
  int options = 0;
};

// What the download did that a user would see.
struct Vu {
  std::vector<Boite> boites;
  std::deque<int> reponses;  // answers to the next message boxes; OK / Yes when none
  std::vector<std::string> pages;
  std::vector<int> pointeurs;  // screen pointer changes, in order
  int cessions = 0;            // DoEvents
  std::vector<std::string> messagesACession;  // the status line at each DoEvents
  std::function<void()> aChaqueCession;
  forms::Form* fenetre = nullptr;
};

Vu& vu() {
  static Vu v;
  return v;
}

class RenduEssai : public RenduMuet {
 public:
  void do_events() override {
    Vu& v = vu();
    ++v.cessions;
    if (v.fenetre && v.messagesACession.size() < 8) v.messagesACession.push_back((*v.fenetre)["message"].caption());
    if (v.aChaqueCession) v.aChaqueCession();
  }
  forms::DialogResult message_box(const std::string& text, int flags, const std::string& title) override {
    Vu& v = vu();
    v.boites.push_back({text, title, flags});
    int r = forms::msgbox_buttons(flags).front();
    if (!v.reponses.empty()) {
      r = v.reponses.front();
      v.reponses.pop_front();
    }
    return {r, false};
  }
  bool platform_event(const platform::Event& e) override {
    if (e.kind == platform::Event::Kind::Open) vu().pages.push_back(e.text);
    return true;
  }
  void screen_pointer_changed(int p) override { vu().pointeurs.push_back(p); }
  int screen_height_twips() override { return 768 * 15; }
};

const std::string kPareFeu =
    "Soit il n'y a pas de connexion Internet, soit votre logiciel Firewall empêche Tavelo de se connecter à "
    "Internet! Merci de débloquer tavelo.exe dans votre Firewall. Sur aide.quelvo.test, sous Tavelo, il y a une "
    "solution pour comprendre comment débloquer Tavelo dans le Firewall !";
const std::string kModeEmploi =
    "Voulez-vous afficher une page Web contenant un mode d'emploi pour débloquer TAVELO dans votre firewall";
const std::string kPageAide = "http://aide.quelvo.test:8080/v4/panne/Internet/Firewall_tavelo.htm";
const std::string kTitre = "TAVELO -2147220504";

std::string Octets(size_t taille, unsigned graine = 1) {
  std::string s(taille, '\0');
  uint32_t x = graine * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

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
    forms::register_renderer("essai", [] { return std::make_unique<RenduEssai>(); });
    ::setenv("QUELVO_UI", "essai", 1);
    ::unsetenv("QUELVO_TRANSCRIPT");
    ::unsetenv("QUELVO_SCRIPT");
    vu() = Vu();
    fenetre_ = std::make_unique<forms::Form>("Main");
    fenetre_->add(forms::Kind::Label, "message");
    vu().fenetre = fenetre_.get();
  }
  void TearDown() override {
    vu() = Vu();
    fenetre_.reset();
    MachineTest::TearDown();
  }

  void Machine(bool connectee) {
    use_machine_ini(std::string("[system]\nconnected=") + (connectee ? "1" : "0") +
                    "\n[drives]\nC=3\n[servers]\nhelp=http://aide.quelvo.test:8080/\n");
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

  // Runs the download inside the runtime, as the window's handlers do.
  // True when the file was replaced by the genuine copy.
  bool Telecharge(const std::string& adresse, const std::string& local, const std::string& pendant = {},
                  const std::string& apres = {}) {
    bool remplace = false;
    forms::Run(0, nullptr, [&] { remplace = tavelo::Telecharge(*fenetre_, adresse, local, pendant, apres); });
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
  std::vector<std::string> Textes() {
    std::vector<std::string> t;
    for (const auto& b : vu().boites) t.push_back(b.texte);
    return t;
  }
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

  EXPECT_TRUE(Telecharge(Adresse(schema, "/revampo.exe"), "C:\\Tavelo\\Import\\REVAMPO.EXE"));

  EXPECT_TRUE(MemesOctets(read(Import("revampo.exe")), octets));
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"revampo.exe"});
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement terminé");
  ASSERT_FALSE(vu().messagesACession.empty());
  EXPECT_EQ(vu().messagesACession[0], "Téléchargement en cours");
  // One yield for the start text, one once the file is created, one per block of 4096
  // bytes at most (and the read that finds the end).
  EXPECT_GE(vu().cessions, 2 + static_cast<int>((octets.size() + 4095) / 4096));
  EXPECT_EQ(vu().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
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

  ASSERT_FALSE(vu().messagesACession.empty());
  EXPECT_EQ(vu().messagesACession[0], t.debut);
  EXPECT_EQ(Message(), t.fin);
  EXPECT_EQ(read(Import("temp.ini")), t.connectee ? "[CLEAN]\r\nversion=7\r\n" : "[CLEAN]\r\nversion=5\r\n");
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(vu().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
}

INSTANTIATE_TEST_SUITE_P(Tableau, TextesDuMessage, ::testing::ValuesIn(kTextes),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Telechargement, AdresseOuCheminVideNeFaitRien) {
  for (const auto& [adresse, local] : {std::pair<std::string, std::string>{"", "C:\\tavelo\\import\\a.ini"},
                                       {Adresse("ftp", "/a.ini"), ""}}) {
    vu().messagesACession.clear();
    Telecharge(adresse, local, "Vérification de la version", "Vérification terminée");
    EXPECT_EQ(vu().messagesACession.at(0), "Vérification de la version");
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
    if (cas == "sans_hote") return "ftp:///absent.exe";
    if (cas == "charabia") return Adresse("http", "/charabia.exe");
    // A port where nothing listens: the one the http server had, once it has stopped.
    const std::string adresse = Adresse("http", "/revampo.exe");
    http_.reset();
    return adresse;
  }
};

TEST_P(AdresseRefusee, DeuxBoitesEtLaPageSurOui) {
  const auto& [cas, reponse] = GetParam();
  Publie("revampo.exe", "nouvelle");
  write(Import("revampo.exe"), "ancienne");
  const std::string adresse = AdresseDe(cas);
  vu().reponses = {forms::vbOK, reponse};

  Telecharge(adresse, "C:\\tavelo\\import\\revampo.exe");

  ASSERT_EQ(vu().boites.size(), 2u);
  EXPECT_EQ(vu().boites[0].texte, kPareFeu);
  EXPECT_EQ(vu().boites[0].titre, kTitre);
  EXPECT_EQ(vu().boites[0].options, forms::vbOKOnly);
  EXPECT_EQ(vu().boites[1].texte, kModeEmploi);
  EXPECT_EQ(vu().boites[1].titre, "TAVELO");
  EXPECT_EQ(vu().boites[1].options, forms::vbYesNo);
  EXPECT_EQ(vu().pages, reponse == forms::vbYes ? std::vector<std::string>{kPageAide} : std::vector<std::string>{});
  EXPECT_EQ(read(Import("revampo.exe")), "ancienne");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"revampo.exe"});
  EXPECT_EQ(Message(), "Téléchargement terminé");
  EXPECT_EQ(vu().pointeurs, (std::vector<int>{forms::vbHourglass, forms::vbDefault}));
}

INSTANTIATE_TEST_SUITE_P(Cas, AdresseRefusee,
                         ::testing::Combine(::testing::Values("ftp_absent", "http_absent", "file_absent", "sans_hote",
                                                              "charabia", "port_ferme"),
                                            ::testing::Values(forms::vbYes, forms::vbNo)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == forms::vbYes ? "_oui" : "_non");
                         });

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
    EXPECT_FALSE(Telecharge(Adresse("http", chemin), "C:\\tavelo\\import\\clean.exe")) << chemin;
    EXPECT_EQ(read(Import("clean.exe")), "ancienne version intacte") << chemin;
    EXPECT_EQ(ContenuImport(), std::vector<std::string>{"clean.exe"});
    EXPECT_TRUE(Textes().empty()) << chemin;  // not a forgery: the transfer broke off
    EXPECT_EQ(Message(), "Téléchargement terminé");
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
  ASSERT_EQ(vu().boites.size(), 1u);
  EXPECT_EQ(vu().boites[0].texte, Authentique("spybots.ini"));
  EXPECT_EQ(vu().boites[0].titre, kTitre);
  EXPECT_EQ(Message(), "Vérification terminée");
}

INSTANTIATE_TEST_SUITE_P(Cas, Contrefacons,
                         ::testing::Combine(::testing::Values("ftp", "http"), ::testing::ValuesIn(kContrefacons)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nom;
                         });

TEST_F(Telechargement, NouveauFichierNonAuthentiqueNeLaisseRien) {
  Publie("cwshredder.exe", "programme", false);
  Telecharge(Adresse("ftp", "/cwshredder.exe"), "C:\\tavelo\\import\\cwshredder.exe");
  EXPECT_TRUE(ContenuImport().empty());
  EXPECT_EQ(Textes(), std::vector<std::string>{Authentique("cwshredder.exe")});
  EXPECT_EQ(Message(), "Téléchargement terminé");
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

// ---- a program and the sha256 of its version record ----

struct Fiche {
  const char* nom;
  const char* serveur;  // the program's file on the server
  const char* local;    // where it goes
  // The record beside the program on the server: "" none; {SHA} stands for the program's
  // true SHA-256 (lower-case hex), {SHA_MAJ} for it in upper case.
  const char* fiche;
  bool fiche_signee;
  bool accepte;
};

const Fiche kFiches[] = {
    {"empreinte_juste", "clean.exe", "clean.exe", "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n", true, true},
    {"empreinte_en_majuscules", "clean.exe", "clean.exe", "[CLEAN]\r\nversion=7\r\nSHA256 = {SHA_MAJ}\r\n", true,
     true},
    {"empreinte_fausse", "clean.exe", "clean.exe",
     "[CLEAN]\r\nversion=7\r\nsha256=0000000000000000000000000000000000000000000000000000000000000000\r\n", true,
     false},
    {"premiere_empreinte_compte", "clean.exe", "clean.exe",
     "[CLEAN]\r\nversion=7\r\n[AUTRE]\r\nsha256=00\r\n[CLEAN]\r\nsha256={SHA}\r\n", true, false},
    {"empreinte_dans_une_autre_section", "clean.exe", "clean.exe", "[CLEAN]\r\nversion=7\r\n[X]\r\nsha256={SHA}\r\n",
     true, true},
    {"fiche_sans_empreinte", "clean.exe", "clean.exe", "[CLEAN]\r\nversion=7\r\n", true, true},
    {"pas_de_fiche", "clean.exe", "clean.exe", "", true, true},
    {"fiche_non_signee", "clean.exe", "clean.exe", "[CLEAN]\r\nversion=7\r\nsha256={SHA}\r\n", false, false},
    // The record goes with the server's name: the SE installer lands under the current one's.
    {"autre_nom_local", "aawsepersonalse.exe", "aawsepersonal.exe",
     "[AAWSEPERSONAL]\r\nversion=2\r\nsha256=0000\r\n", true, false},
    {"autre_nom_local_juste", "aawsepersonalse.exe", "aawsepersonal.exe",
     "[AAWSEPERSONAL]\r\nversion=2\r\nsha256={SHA}\r\n", true, true},
};

std::string Remplace(std::string texte, const std::string& quoi, const std::string& par) {
  for (size_t i; (i = texte.find(quoi)) != std::string::npos;) texte.replace(i, quoi.size(), par);
  return texte;
}

void PrintTo(const Fiche& c, std::ostream* os) { *os << c.nom; }

class Fiches : public Telechargement, public ::testing::WithParamInterface<Fiche> {};

TEST_P(Fiches, LeProgrammeRespecteSaFiche) {
  const Fiche& f = GetParam();
  const std::string programme = Octets(10000, 7);
  Publie(f.serveur, programme);
  const std::string sha = run_command("sha256sum '" + (depot_ / f.serveur).string() + "' | cut -c1-64").out.substr(0, 64);
  ASSERT_EQ(sha.size(), 64u);
  std::string sha_maj = sha;
  for (auto& c : sha_maj) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string stem = fs::path(f.serveur).stem().string();
  if (*f.fiche) Publie(stem + ".ini", Remplace(Remplace(f.fiche, "{SHA_MAJ}", sha_maj), "{SHA}", sha), f.fiche_signee);
  write(Import(f.local), "ancien programme");

  Telecharge(Adresse("ftp", std::string("/") + f.serveur), std::string("C:\\tavelo\\import\\") + f.local);

  EXPECT_TRUE(MemesOctets(read(Import(f.local)), f.accepte ? programme : "ancien programme"));
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{f.local});
  EXPECT_EQ(Textes(), f.accepte ? std::vector<std::string>{} : std::vector<std::string>{Authentique(f.local)});
  EXPECT_EQ(Message(), "Téléchargement terminé");
}

INSTANTIATE_TEST_SUITE_P(Tableau, Fiches, ::testing::ValuesIn(kFiches),
                         [](const auto& info) { return std::string(info.param.nom); });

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
  vu().aChaqueCession = [&] {
    if (lance || vu().cessions < 5) return;
    lance = true;
    tavelo::Telecharge(*fenetre_, interieur, "C:\\tavelo\\import\\spybots.ini", "Vérification de la version",
                       "Vérification terminée");
    EXPECT_EQ(Message(), "Vérification terminée");
  };
  Telecharge(Adresse("ftp", "/spybots.exe"), "C:\\tavelo\\import\\spybots.exe");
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
  vu().aChaqueCession = [&] {
    if (vu().cessions < 8) return;
    pendant = ContenuImport();
    forms::End();
  };
  Telecharge(Adresse("http", "/goutte/clean.exe"), "C:\\tavelo\\import\\clean.exe");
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
    remplace = tavelo::Telecharge(*fenetre_, Adresse("http", "/goutte/l096.tav"), "C:\\tavelo\\import\\l096.tav");
  });
  EXPECT_FALSE(remplace);
  EXPECT_EQ(read(Import("l096.tav")), "ancienne image");
  EXPECT_EQ(ContenuImport(), std::vector<std::string>{"l096.tav"});
  EXPECT_TRUE(Textes().empty());
  EXPECT_EQ(Message(), "Téléchargement terminé");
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
