// Placeholder so that the window can be built before the transfers: shows the texts of a
// download that finds no connection and fetches nothing. Replaced by the real transfer.
#include "transfer/httpftp.h"

#include <platform/machine.h>

namespace tavelo {

void Telecharge(forms::Form& fenetre, std::string_view, std::string_view, std::string_view pendant,
                std::string_view apres) {
  fenetre["message"].set_caption(std::string(pendant.empty() ? "Pas de connexion Internet" : apres));
}

bool ConnexionPresente() { return platform::connected_state(); }

}  // namespace tavelo
