#pragma once
// The assistant's one download procedure and its connection test. The status line is the
// window's red label `message`.
#include <string_view>

#include <forms/forms.h>

namespace tavelo {

// Copies the file at `adresse` into the local file `local`, block by block, letting window
// events run between blocks. `pendant` empty: the default texts; otherwise `pendant` while
// downloading and `apres` (possibly empty) afterwards and when there is no connection.
// True when `local` now holds the genuine copy just fetched; otherwise the file that was
// there is untouched. Every failure has been said to the user already.
bool Telecharge(forms::Form& fenetre, std::string_view adresse, std::string_view local,
                std::string_view pendant = {}, std::string_view apres = {});

// The platform's connected-state test.
bool ConnexionPresente();

}  // namespace tavelo
