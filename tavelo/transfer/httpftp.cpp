// The assistant's one download procedure. What it fetches lands beside the target (or in
// memory, for a version record) and takes the place of what was there only once it came
// whole and proved genuine: signed with the build's key for the very name asked for
// (NAME.minisig beside NAME) and, for a program, with the sha256 that its version record
// names. A broken or forged download never takes the place of the file the user had, and
// never reads as a success.
#include "transfer/httpftp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <platform/error.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/net.h>
#include <platform/process.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "transfer/serveurs.h"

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

// The status line after a failure on the way, in place of the text afterwards.
std::string_view TexteDeLIssue(Issue issue) {
  switch (issue) {
    case Issue::Interrompu:
      return "Téléchargement interrompu : le fichier n'est pas arrivé en entier.";
    case Issue::Delai:
      return "Téléchargement abandonné : le serveur ne répond plus.";
    case Issue::DisquePlein:
      return "Téléchargement impossible : le disque est plein.";
    case Issue::NonEnregistre:
      return "Téléchargement impossible : le fichier n'a pas pu être enregistré.";
    case Issue::NonAuthentique:
      return "Téléchargement refusé : le fichier n'est pas authentique.";
    default:
      return {};
  }
}

// The word journal.log and the transcript give for what became of a download.
std::string_view Verdict(Issue issue) {
  switch (issue) {
    case Issue::Remplace: return "ok";
    case Issue::SansConnexion: return "no connection";
    case Issue::Injoignable: return "unreachable";
    case Issue::HorsMachine: return "beyond this machine";
    case Issue::Interrompu: return "cut";
    case Issue::Delai: return "timed out";
    case Issue::DisquePlein: return "disk full";
    case Issue::NonEnregistre: return "not saved";
    case Issue::NonAuthentique: return "not genuine";
    case Issue::Ancienne: return "older version";
    case Issue::NonCree: break;
  }
  return "failed";
}

Issue EcritureRefusee() {
  return platform::last_error() == platform::kErrorDiskFull ? Issue::DisquePlein : Issue::NonEnregistre;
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

// Whether the bytes checked by `empreinte` are signed by the build's key for the name
// asked for: the signature lies beside the file on the server.
bool Signe(platform::NetSession& session, const std::string& adresse, platform::ContentCheck& empreinte) {
  const std::optional<std::string> signature = LitPetitFichier(session, adresse + ".minisig");
  return signature && empreinte.signed_by(*signature, NomDansAdresse(adresse));
}

void AdresseRefuseeDit() {
  forms::MsgBox("Soit il n'y a pas de connexion Internet, soit votre logiciel Firewall empêche Tavelo de se "
                "connecter à Internet! Merci de débloquer tavelo.exe dans votre Firewall. Sur " +
                    ServeurHote("help") +
                    ", sous Tavelo, il y a une solution pour comprendre comment débloquer Tavelo dans le Firewall !",
                forms::vbOKOnly, TitreErreur());
  if (forms::MsgBox("Voulez-vous afficher une page Web contenant un mode d'emploi pour débloquer TAVELO dans votre "
                    "firewall",
                    forms::vbYesNo, "TAVELO") == forms::vbYes)
    platform::open_page(ServeurAdresse("help", "/v4/panne/Internet/Firewall_tavelo.htm"));
}

void NonAuthentiqueDit(std::string_view nom) {
  forms::MsgBox("Le fichier téléchargé « " + std::string(nom) +
                    " » n'est pas authentique. Il a été écarté et l'ancien fichier est conservé.",
                forms::vbOKOnly | forms::vbExclamation, TitreErreur());
}

// Where the bytes of one download go: `recoit` takes each block (an Issue other than
// Remplace stops the transfer), `garde` puts the whole in place once genuine.
struct Destination {
  std::function<Issue(std::string_view)> recoit;
  std::function<Issue()> garde;
  std::string nom;  // as the user knows it, for the box of a forgery
};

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
// `ouvre` makes the destination once the address has opened (nothing: it cannot be made).
// `octets` counts what came of the file itself.
Issue Transfere(std::string_view adresse, const Exigences& exigences,
                const std::function<std::optional<Destination>()>& ouvre, uint64_t& octets) {
  const std::string_view sha256Attendu = exigences.empreinte;
  // A machine without a connection never even sets the network library up.
  if (!platform::connected_state()) return Issue::SansConnexion;
  platform::NetSession session(forms::App().EXEName);
  const TempsCompte compte(session);
  if (!session.valid()) {
    if (exigences.boites)
      forms::MsgBox(
        "Une erreur est survenue lors de la demande d'ouverture d'Internet. Ouvrez Internet manuellement, puis "
        "redémarrez Tavelo !",
        forms::vbOKOnly, TitreErreur());
    return Issue::Injoignable;
  }
  // A test build trusts a key anyone can sign with: it fetches from this machine only.
  if (!platform::transfer_permitted(adresse)) {
    if (exigences.boites)
      forms::MsgBox("Cette version de Tavelo est une version de test : elle ne télécharge que depuis cet ordinateur. "
                    "L'adresse « " + std::string(adresse) + " » est refusée.",
                    forms::vbOKOnly | forms::vbExclamation, TitreErreur());
    return Issue::HorsMachine;
  }
  std::unique_ptr<platform::Transfer> transfert = session.open(adresse);
  if (!transfert) {
    if (exigences.boites) AdresseRefuseeDit();
    return session.timed_out() ? Issue::Delai : Issue::Injoignable;
  }
  std::optional<Destination> destination = ouvre();
  if (!destination) return Issue::NonCree;
  forms::DoEvents();
  platform::ContentCheck empreinte(!sha256Attendu.empty());
  char bloc[kBloc];
  for (;;) {
    const size_t lus = transfert->read(bloc, sizeof bloc);
    forms::DoEvents();
    if (lus == 0) {
      if (transfert->finished()) break;
      continue;  // nothing came yet: the window keeps running meanwhile
    }
    const std::string_view recus(bloc, lus);
    octets += lus;
    if (const Issue issue = destination->recoit(recus); issue != Issue::Remplace) {
      if (issue == Issue::NonAuthentique && exigences.boites) NonAuthentiqueDit(destination->nom);
      return issue;
    }
    empreinte.add(recus);
  }
  if (!transfert->complete()) return transfert->timed_out() ? Issue::Delai : Issue::Interrompu;
  transfert.reset();

  if (!Signe(session, std::string(adresse), empreinte) ||
      (!sha256Attendu.empty() && !platform::ansi_iequals(sha256Attendu, empreinte.sha256()))) {
    if (exigences.boites) NonAuthentiqueDit(destination->nom);
    return Issue::NonAuthentique;
  }
  return destination->garde();
}

// The status line and the pointer around one download, and its line in the journal
// (`cible`: the file it replaces, empty for a record read into memory); the outcome is the
// caller's.
Issue TelechargeAvecTextes(forms::Control& message, std::string_view adresse, std::string_view local,
                           std::string_view cible, std::string_view pendant, std::string_view apres,
                           const Exigences& exigences, const std::function<std::optional<Destination>()>& ouvre) {
  forms::SetScreenMousePointer(forms::vbHourglass);
  const bool textesDefaut = pendant.empty();
  message.set_caption(textesDefaut ? "Téléchargement en cours" : std::string(pendant));
  forms::DoEvents();
  Issue issue = Issue::NonCree;
  uint64_t octets = 0;
  bool nonDemande = false;
  if (!adresse.empty() && !local.empty()) {
    // A program is taken only against the sha256 of its record: without one, it is not even fetched.
    nonDemande = FinitPar(local, ".exe") && exigences.empreinte.empty();
    issue = nonDemande ? Issue::NonAuthentique : Transfere(adresse, exigences, ouvre, octets);
  }
  platform::record(platform::download_event(adresse, cible, octets, nonDemande ? "refused" : Verdict(issue)));
  std::string fin = textesDefaut ? "Téléchargement terminé" : std::string(apres);
  if (issue == Issue::SansConnexion && textesDefaut) fin = "Pas de connexion Internet";
  if (const std::string_view echec = TexteDeLIssue(issue); !echec.empty()) fin = echec;
  message.set_caption(fin);
  forms::SetScreenMousePointer(forms::vbDefault);
  return issue;
}

}  // namespace

std::string NomDansAdresse(std::string_view adresse) {
  adresse = adresse.substr(0, adresse.find_first_of("?#"));
  const size_t barre = adresse.rfind('/');
  if (barre != std::string_view::npos) adresse.remove_prefix(barre + 1);
  std::string nom;
  for (size_t i = 0; i < adresse.size(); ++i) {
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (adresse[i] == '%' && i + 2 < adresse.size() && hex(adresse[i + 1]) && hex(adresse[i + 2])) {
      nom += static_cast<char>(std::stoi(std::string(adresse.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      nom += adresse[i];
    }
  }
  return nom;
}

Issue TelechargeIssue(forms::Control& message, std::string_view adresse, std::string_view local, std::string_view pendant,
                      std::string_view apres, Exigences exigences) {
  // The old file stays in place until the new one is whole and genuine.
  std::optional<platform::StagedFile> fichier;
  const auto ouvre = [&]() -> std::optional<Destination> {
    std::optional<platform::StagedFile> cree = platform::StagedFile::create(local);
    if (!cree) return std::nullopt;
    fichier.emplace(std::move(*cree));
    return Destination{
        [&](std::string_view octets) { return fichier->write(octets) ? Issue::Remplace : EcritureRefusee(); },
        [&] { return fichier->keep() ? Issue::Remplace : EcritureRefusee(); },
        platform::WinPath(local).name()};
  };
  return TelechargeAvecTextes(message, adresse, local, local, pendant, apres, exigences, ouvre);
}

bool Telecharge(forms::Control& message, std::string_view adresse, std::string_view local, std::string_view pendant,
                std::string_view apres, std::string_view empreinte) {
  return TelechargeIssue(message, adresse, local, pendant, apres, {empreinte}) == Issue::Remplace;
}

std::optional<std::string> TelechargeTexte(forms::Control& message, std::string_view adresse, std::string_view pendant,
                                           std::string_view apres, bool boites, Issue* issue) {
  std::string contenu;
  const std::string nom = NomDansAdresse(adresse);
  const auto ouvre = [&]() -> std::optional<Destination> {
    return Destination{[&](std::string_view octets) {
                         contenu.append(octets);
                         return contenu.size() > kPetitFichier ? Issue::NonAuthentique : Issue::Remplace;
                       },
                       [] { return Issue::Remplace; }, nom};
  };
  const Issue fin = TelechargeAvecTextes(message, adresse, nom, {}, pendant, apres, {{}, boites}, ouvre);
  if (issue) *issue = fin;
  if (fin != Issue::Remplace) return std::nullopt;
  return contenu;
}

bool ConnexionPresente() { return platform::connected_state(); }

TelechargementsBornes::TelechargementsBornes(std::chrono::steady_clock::duration duree) : avant_(TempsRestant()) {
  TempsRestant() = avant_ ? std::min(*avant_, duree) : duree;
}

TelechargementsBornes::~TelechargementsBornes() { TempsRestant() = avant_; }

}  // namespace tavelo
