#pragma once
// Page texts built from fragments, each preceded by its number of line breaks.
#include <cstdint>
#include <span>
#include <string>

#include "ketrolib.h"

namespace tavelo {

struct Fragment {
  int sauts;
  const char* texte;
};

inline std::string Texte(std::span<const Fragment> fragments) {
  std::string t;
  for (const Fragment& f : fragments) t += (f.sauts > 0 ? SautsLigne(Valeur(static_cast<int16_t>(f.sauts))) : "") + f.texte;
  return t;
}

}  // namespace tavelo
