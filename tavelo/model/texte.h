#pragma once
// Page texts built from fragments, each preceded by its number of line breaks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ketrolib.h"

namespace tavelo {

struct Fragment {
  int sauts;
  const char* texte;
};

template <size_t N>
std::string Texte(const Fragment (&fragments)[N]) {
  std::string t;
  for (const Fragment& f : fragments) t += (f.sauts > 0 ? SautsLigne(Valeur(static_cast<int16_t>(f.sauts))) : "") + f.texte;
  return t;
}

}  // namespace tavelo
