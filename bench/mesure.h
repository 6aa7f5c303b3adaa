#pragma once
// What the benchmarks share: the median of their runs and the files they set up.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mesure {

// The middle run, or the mean of the two middle ones: one slow run does not move it.
inline double Mediane(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Writes `texte` as it stands, making the folders on the way.
inline void Ecrit(const std::filesystem::path& p, const std::string& texte) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << texte;
}

}  // namespace mesure
