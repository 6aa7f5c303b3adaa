#include "model/codes.h"

namespace tavelo {

int CodeNumero(const std::string& code) {
  if (code == "intro") return kCodeIntro;
  if (code == "vista") return kCodeVista;
  if (code == "noel") return kCodeNoel;
  // Exact texts only: "01" or " 1" name no page.
  if (code.empty() || code.size() > 4 || (code.size() > 1 && code[0] == '0')) return kCodeAucun;
  int n = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return kCodeAucun;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace tavelo
