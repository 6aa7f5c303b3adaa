// The assistant's one download procedure. What it fetches lands in a file beside the target
// and replaces it only once it came whole and proved genuine: signed with the build's key
// (NAME.minisig beside NAME) and, for a program, matching the sha256 its version record
// names. A broken or forged download never takes the place of the file the user had.
#include "transfer/httpftp.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/net.h>
#include <platform/process.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "shell/etat.h"

namespace tavelo {

namespace {

constexpr long vbObjectError = -2147221504L;
constexpr size_t kBloc = 4096;
// A signature or a version record is a few lines; anything longer is not one.
constexpr size_t kPetitFichier = 64 * 1024;

// Title of the failure boxes: the program's name and its error number.
std::string TitreErreur() { return "TAVELO " + std::to_string(vbObjectError + 1000); }

bool FinitPar(std::string_view texte, std::string_view fin) {
  return texte.size() >= fin.size() && platform::ansi_iequals(texte.substr(texte.size() - fin.size()), fin);
}

// A small file fetched whole into memory, letting window events run between blocks; nothing
// when the address is refused, the transfer breaks off or the file is too long.
std::optional<std::string> LitPetitFichier(platform::NetSession& session, const std::string& adresse) {
  std::unique_ptr<platform::Transfer> transfert = session.open(adresse);
  if (!transfert) return std::nullopt;
  std::string contenu;
  char bloc[kBloc];
  for (;;) {
    const size_t lus = transfert->read(bloc, sizeof bloc);
    forms::DoEvents();
    if (lus == 0 && transfert->finished()) break;
    contenu.append(bloc, lus);
    if (contenu.size() > kPetitFichier) return std::nullopt;
  }
  if (!transfert->complete()) return std::nullopt;
  return contenu;
}

// Whether the bytes checked by `empreinte` are signed by the build's key: the signature
// lies beside the file on the server.
bool Signe(platform::NetSession& session, const std::string& adresse, platform::ContentCheck& empreinte) {
  const std::optional<std::string> signature = LitPetitFichier(session, adresse + ".minisig");
  return signature && empreinte.signed_by(*signature);
}

// The first `sha256` key of a version record, any section; empty when there is none.
std::string EmpreinteDeFiche(std::string_view fiche) {
  while (!fiche.empty()) {
    const size_t fin = fiche.find('\n');
    std::string_view ligne = fiche.substr(0, fin);
    fiche.remove_prefix(fin == std::string_view::npos ? fiche.size() : fin + 1);
    ligne = platform::trim_left(platform::trim_right(ligne, " \t\r"), " \t");
    const size_t egal = ligne.find('=');
    if (ligne.empty() || ligne.front() == '[' || ligne.front() == ';' || egal == std::string_view::npos) continue;
    if (!platform::ansi_iequals(platform::trim(ligne.substr(0, egal), " \t"), "sha256")) continue;
    std::string valeur = platform::trim(ligne.substr(egal + 1), " \t");
    if (valeur.size() >= 2 && valeur.front() == '"' && valeur.back() == '"') valeur = valeur.substr(1, valeur.size() - 2);
    return valeur;
  }
  return {};
}

// A program must also match the sha256 that its version record on the server names (the
// address with ".exe" replaced by ".ini"). No record, or no sha256 in it: nothing to match.
// A record that is there but not genuine binds to nothing anyone could trust: refused.
bool ConformeASaFiche(platform::NetSession& session, std::string_view adresse, platform::ContentCheck& empreinte) {
  if (!FinitPar(adresse, ".exe")) return true;
  const std::string fiche_adresse = std::string(adresse.substr(0, adresse.size() - 4)) + ".ini";
  const std::optional<std::string> fiche = LitPetitFichier(session, fiche_adresse);
  if (!fiche) return true;
  platform::ContentCheck fiche_empreinte;
  fiche_empreinte.add(*fiche);
  if (!Signe(session, fiche_adresse, fiche_empreinte)) return false;
  const std::string attendue = EmpreinteDeFiche(*fiche);
  return attendue.empty() || platform::ansi_iequals(attendue, empreinte.sha256());
}

enum class Resultat { Remplace, Echec, SansConnexion };

using Horloge = std::chrono::steady_clock;

// The time the downloads of a bounded stretch still have; nothing outside one.
std::optional<Horloge::duration>& TempsRestant() {
  static std::optional<Horloge::duration> restant;
  return restant;
}

// Within a bounded stretch: the session's deadline is the time left, and what this download
// takes is spent from it.
class TempsCompte {
 public:
  explicit TempsCompte(platform::NetSession& session) : debut_(Horloge::now()) {
    if (TempsRestant()) session.set_deadline(debut_ + *TempsRestant());
  }
  ~TempsCompte() {
    if (TempsRestant())
      *TempsRestant() = std::max(Horloge::duration::zero(), *TempsRestant() - (Horloge::now() - debut_));
  }
  TempsCompte(const TempsCompte&) = delete;
  TempsCompte& operator=(const TempsCompte&) = delete;

 private:
  Horloge::time_point debut_;
};

// Steps from the root handle to the end of the transfer; the caller shows what follows.
Resultat Transfere(std::string_view adresse, std::string_view local) {
  platform::NetSession session(forms::App().EXEName);
  const TempsCompte compte(session);
  if (!platform::connected_state()) return Resultat::SansConnexion;
  if (!session.valid()) {
    forms::MsgBox(
        "Une erreur est survenue lors de la demande d'ouverture d'Internet. Ouvrez Internet manuellement, puis "
        "redémarrez Tavelo !",
        forms::vbOKOnly, TitreErreur());
    return Resultat::Echec;
  }
  std::unique_ptr<platform::Transfer> transfert = session.open(adresse);
  if (!transfert) {
    forms::MsgBox("Soit il n'y a pas de connexion Internet, soit votre logiciel Firewall empêche Tavelo de se "
                  "connecter à Internet! Merci de débloquer tavelo.exe dans votre Firewall. Sur " +
                      ServeurHote("help") +
                      ", sous Tavelo, il y a une solution pour comprendre comment débloquer Tavelo dans le Firewall !",
                  forms::vbOKOnly, TitreErreur());
    if (forms::MsgBox("Voulez-vous afficher une page Web contenant un mode d'emploi pour débloquer TAVELO dans votre "
                      "firewall",
                      forms::vbYesNo, "TAVELO") == forms::vbYes)
      platform::open_page(ServeurAdresse("help", "/v4/panne/Internet/Firewall_tavelo.htm"));
    return Resultat::Echec;
  }

  // The old file stays in place until the new one is whole and genuine.
  std::optional<platform::StagedFile> fichier = platform::StagedFile::create(local);
  if (!fichier) return Resultat::Echec;
  forms::DoEvents();
  const bool programme = FinitPar(local, ".exe");
  platform::ContentCheck empreinte(programme);
  char bloc[kBloc];
  for (;;) {
    const size_t lus = transfert->read(bloc, sizeof bloc);
    forms::DoEvents();
    if (lus == 0) {
      if (transfert->finished()) break;
      continue;  // nothing came yet: the window keeps running meanwhile
    }
    const std::string_view octets(bloc, lus);
    if (!fichier->write(octets)) return Resultat::Echec;
    empreinte.add(octets);
  }
  if (!transfert->complete()) return Resultat::Echec;
  transfert.reset();

  if (!Signe(session, std::string(adresse), empreinte) || (programme && !ConformeASaFiche(session, adresse, empreinte))) {
    fichier->discard();
    forms::MsgBox("Le fichier téléchargé « " + platform::WinPath(local).name() +
                      " » n'est pas authentique. Il a été écarté et l'ancien fichier est conservé.",
                  forms::vbOKOnly | forms::vbExclamation, TitreErreur());
    return Resultat::Echec;
  }
  return fichier->keep() ? Resultat::Remplace : Resultat::Echec;
}

}  // namespace

bool Telecharge(forms::Form& fenetre, std::string_view adresse, std::string_view local, std::string_view pendant,
                std::string_view apres) {
  forms::SetScreenMousePointer(forms::vbHourglass);
  const bool textesDefaut = pendant.empty();
  fenetre["message"].set_caption(textesDefaut ? "Téléchargement en cours" : std::string(pendant));
  forms::DoEvents();
  Resultat resultat = Resultat::Echec;
  if (!adresse.empty() && !local.empty()) resultat = Transfere(adresse, local);
  if (resultat == Resultat::SansConnexion)
    fenetre["message"].set_caption(textesDefaut ? "Pas de connexion Internet" : std::string(apres));
  else
    fenetre["message"].set_caption(textesDefaut ? "Téléchargement terminé" : std::string(apres));
  forms::SetScreenMousePointer(forms::vbDefault);
  return resultat == Resultat::Remplace;
}

bool ConnexionPresente() { return platform::connected_state(); }

TelechargementsBornes::TelechargementsBornes(std::chrono::steady_clock::duration duree) : avant_(TempsRestant()) {
  TempsRestant() = avant_ ? std::min(*avant_, duree) : duree;
}

TelechargementsBornes::~TelechargementsBornes() { TempsRestant() = avant_; }

}  // namespace tavelo
