#pragma once
// Bytes for the download tests: reproducible contents of any size, and their SHA-256 as a
// record names it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/net.h>

inline std::string Octets(size_t taille, unsigned graine = 1) {
  std::string s(taille, '\0');
  uint32_t x = graine * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

inline std::string Sha256(const std::string& octets) {
  platform::ContentCheck c(true);
  c.add(octets);
  return c.sha256();
}
