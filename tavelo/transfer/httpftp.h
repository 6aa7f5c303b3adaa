#pragma once
// The assistant's one download procedure and its connection test. Each download tells its
// progress in the status line it is given (the window's red label `message`).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <forms/forms.h>

namespace tavelo {

// What became of one download.
enum class Issue {
  Remplace,        // the genuine copy is in place
  SansConnexion,   // the machine reports no connection: nothing tried
  Injoignable,     // the network could not be set up, or the server refused the address
  HorsMachine,     // a test build asked for a server beyond this machine: nothing tried
  NonCree,         // no address or path, or the local file could not be made
  Interrompu,      // the transfer broke off before the end
  Delai,           // the server stayed silent or too slow, and was given up
  DisquePlein,     // the copy could not be written for want of space
  NonEnregistre,   // the copy could not be written for another reason
  NonAuthentique,  // not signed for this name, too long for a record, or not the program its record names
  Ancienne,        // genuine, but older than the copy in place (decided by the caller's records)
};

// Where a caller that says failures itself learns of them: with one, the boxes are left out,
// and the first failure is kept here.
struct Echec {
  std::optional<Issue> issue;
  std::string fichier;  // its name on the server
  // Keeps the first failure; false, for the caller to return.
  bool Note(Issue i, std::string_view nom) {
    if (!issue) {
      issue = i;
      fichier = std::string(nom);
    }
    return false;
  }
};

// What a download must prove, and whether its failures are said in boxes.
struct Exigences {
  // For a program (a local name ending in ".exe"): the SHA-256 that its version record
  // names. A program without one is refused unfetched.
  std::string_view empreinte = {};
  // False: a caller that says the failure itself; the status line still tells it.
  bool boites = true;
};

// Copies the file at `adresse` into the local file `local`, block by block, letting window
// events run between blocks. `pendant` empty: the default texts; otherwise `pendant` while
// downloading and `apres` (possibly empty) afterwards and when there is no connection. A
// download that fails on the way (cut short, not genuine, the disk full) says so in the
// status line instead of the text afterwards. When the outcome is not Remplace, the file
// that was there is untouched.
Issue TelechargeIssue(forms::Control& message, std::string_view adresse, std::string_view local,
                      std::string_view pendant = {}, std::string_view apres = {}, Exigences exigences = {});

// The same, true when `local` now holds the genuine copy just fetched; every failure has been
// said to the user already.
bool Telecharge(forms::Control& message, std::string_view adresse, std::string_view local,
                std::string_view pendant = {}, std::string_view apres = {}, std::string_view empreinte = {});

// The same for a small file (a version record, at most 64 KB), fetched whole into memory:
// its bytes when they came whole and genuine, otherwise nothing (and `issue` says why).
std::optional<std::string> TelechargeTexte(forms::Control& message, std::string_view adresse,
                                           std::string_view pendant = {}, std::string_view apres = {},
                                           bool boites = true, Issue* issue = nullptr);

// The status line's text when a newer copy is refused because the one in place is newer.
inline constexpr std::string_view kTexteVersionAncienne =
    "Téléchargement refusé : la version proposée est plus ancienne que celle déjà installée.";

// The name the server gives the file at `adresse`: what follows its last "/", escapes
// decoded. A signature must name it.
std::string NomDansAdresse(std::string_view adresse);

// The platform's connected-state test.
bool ConnexionPresente();

// While it lives, the downloads together take at most `duree`: each is given up (a time-out)
// once the time left is spent. Only the time of the downloads counts, not the user's in the
// dialogs between them. The start-up bounds its downloads so, and its window shows in time
// however slowly a server trickles.
class TelechargementsBornes {
 public:
  explicit TelechargementsBornes(std::chrono::steady_clock::duration duree);
  ~TelechargementsBornes();
  TelechargementsBornes(const TelechargementsBornes&) = delete;
  TelechargementsBornes& operator=(const TelechargementsBornes&) = delete;

 private:
  std::optional<std::chrono::steady_clock::duration> avant_;
};

}  // namespace tavelo
