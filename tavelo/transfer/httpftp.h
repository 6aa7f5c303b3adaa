#pragma once
// The assistant's one download procedure and its connection test. The status line is the
// window's red label `message`.
#include <optional>
#include <string>
#include <string_view>

#include <forms/forms.h>

namespace tavelo {

// Copies the file at `adresse` into the local file `local`, block by block, letting window
// events run between blocks. `pendant` empty: the default texts; otherwise `pendant` while
// downloading and `apres` (possibly empty) afterwards and when there is no connection. A
// download that fails on the way (cut short, not genuine, the disk full) says so in the
// status line instead of the text afterwards.
// A program (a local name ending in ".exe") is taken only when its bytes have the SHA-256
// `empreinte` that its version record names: without one it is refused unfetched.
// True when `local` now holds the genuine copy just fetched; otherwise the file that was
// there is untouched. Every failure has been said to the user already.
bool Telecharge(forms::Form& fenetre, std::string_view adresse, std::string_view local,
                std::string_view pendant = {}, std::string_view apres = {}, std::string_view empreinte = {});

// The same for a small file (a version record, at most 64 KB), fetched whole into memory:
// its bytes when they came whole and genuine, otherwise nothing.
std::optional<std::string> TelechargeTexte(forms::Form& fenetre, std::string_view adresse,
                                           std::string_view pendant = {}, std::string_view apres = {});

// The status line's text when a newer copy is refused because the one in place is newer.
inline constexpr std::string_view kTexteVersionAncienne =
    "Téléchargement refusé : la version proposée est plus ancienne que celle déjà installée.";

// The platform's connected-state test.
bool ConnexionPresente();

}  // namespace tavelo
