#pragma once
// The assistant's one download procedure and its connection test. The status line is the
// window's red label `message`.
#include <chrono>
#include <optional>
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
