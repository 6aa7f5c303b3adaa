#pragma once
// Tables of cases run as parameterised tests: each case a test of its own, on a fixture of
// its own, named after the case so that a failure says which one and a case can be run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace cas {

// A test name from a case's readable name. gtest takes letters, digits and '_' only: the
// accented letters lose their accent, every run of other characters becomes one '_'.
inline std::string Nom(std::string_view lisible) {
  // The two-byte UTF-8 letters from U+00C0 on, by their second byte; '\0' is no letter.
  using namespace std::string_view_literals;
  static constexpr std::string_view kSansAccent =
      "AAAAAAACEEEEIIII" "DNOOOOO\0OUUUUY\0s" "aaaaaaaceeeeiiii" "\0nooooo\0ouuuuy\0y"sv;
  std::string nom;
  bool coupe = false;
  auto ajoute = [&](char c) {
    if (coupe && !nom.empty()) nom += '_';
    nom += c;
    coupe = false;
  };
  for (size_t i = 0; i < lisible.size(); ++i) {
    const unsigned char c = lisible[i];
    const unsigned char suivant = i + 1 < lisible.size() ? lisible[i + 1] : 0;
    const char sansAccent = c == 0xC3 && suivant >= 0x80 && suivant < 0xC0 ? kSansAccent[suivant - 0x80] : '\0';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      ajoute(static_cast<char>(c));
    } else if (sansAccent != '\0') {
      ajoute(sansAccent);
      ++i;
    } else {
      coupe = true;
    }
  }
  return nom.empty() ? "_" : nom;
}

// Each value of `a` with each case of `b`, in the order of two nested loops.
template <class A, class TableB>
auto Produit(std::initializer_list<A> a, const TableB& b) {
  std::vector<std::tuple<A, std::decay_t<decltype(*std::begin(b))>>> produit;
  for (const A& x : a)
    for (const auto& y : b) produit.emplace_back(x, y);
  return produit;
}

// A text whose blanks and signs count, readable in a name: " 4" as "blank 4", "-1" as
// "minus 1", "1.0" as "1 dot 0", "" as "empty".
inline std::string Texte(std::string_view texte) {
  if (texte.empty()) return "empty";
  std::string lisible;
  for (char c : texte) {
    if (c == ' ')
      lisible += " blank ";
    else if (c == '-')
      lisible += " minus ";
    else if (c == '.')
      lisible += " dot ";
    else
      lisible += c;
  }
  return lisible;
}

// A case's readable name: as gtest prints it, by the PrintTo beside the case's type (which
// also keeps addresses and bytes out of the names ctest lists).
struct CommeImprime {
  template <class Cas>
  std::string operator()(const Cas& c) const {
    return ::testing::PrintToString(c);
  }
};

// The test names of a whole table, in its order. gtest refuses a name twice: cases whose
// names would meet get their rank among them after it.
template <class Table, class Lisible = CommeImprime>
std::vector<std::string> Noms(const Table& table, Lisible lisible = {}) {
  std::vector<std::string> bruts, noms;
  for (const auto& c : table) bruts.push_back(Nom(lisible(c)));
  for (const std::string& brut : bruts) {
    std::string nom = brut;
    if (std::count(bruts.begin(), bruts.end(), brut) > 1) {
      int rang = 0;
      do nom = brut + "_" + std::to_string(++rang);
      while (std::count(noms.begin(), noms.end(), nom) > 0 || std::count(bruts.begin(), bruts.end(), nom) > 0);
    }
    noms.push_back(nom);
  }
  return noms;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for the cases of `table`:
//   void PrintTo(const CasX& k, std::ostream* os) { *os << k.nom; }
//   INSTANTIATE_TEST_SUITE_P(Cas, Suite, ::testing::ValuesIn(kCas), cas::Nommes(kCas));
template <class Table, class Lisible = CommeImprime>
auto Nommes(const Table& table, Lisible lisible = {}) {
  return [noms = Noms(table, lisible)](const auto& info) { return noms.at(info.index); };
}

}  // namespace cas
