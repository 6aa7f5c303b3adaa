#pragma once
// The module codes that name the assistant's pages.
#include <string>

namespace tavelo {

// A module code as a number, for the dispatch of the buttons that act on it: "1" to "9999"
// give their number, the named codes the constants below, any other text kCodeAucun.
inline constexpr int kCodeAucun = -1;
inline constexpr int kCodeIntro = -2;
inline constexpr int kCodeVista = -3;
inline constexpr int kCodeNoel = -4;
int CodeNumero(const std::string& code);

}  // namespace tavelo
