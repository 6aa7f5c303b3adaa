#include "recycle_index.h"

namespace platform::detail {

std::string recycle_folder_name(const OsVersion& version) {
  return version.platform_id == 1 ? "RECYCLED" : version.major >= 6 ? "$Recycle.Bin" : "RECYCLER";
}

std::string recycled_name(char drive, size_t number, std::string_view extension) {
  const char letter = static_cast<char>(drive >= 'A' && drive <= 'Z' ? drive - 'A' + 'a' : drive);
  return std::string("D") + letter + std::to_string(number) + std::string(extension);
}

bool is_recycled_name(std::string_view name, char drive) {
  const char letter = static_cast<char>(drive >= 'A' && drive <= 'Z' ? drive - 'A' + 'a' : drive);
  return name.size() >= 3 && name[0] == 'D' && name[1] == letter && name[2] >= '0' && name[2] <= '9';
}

std::string recycle_index_line(std::string_view stored, std::string_view original, uint64_t filetime) {
  return std::string(stored) + '\t' + std::string(original) + '\t' + std::to_string(filetime) + "\r\n";
}

std::vector<RecycleIndexLine> parse_recycle_index(std::string_view text) {
  std::vector<RecycleIndexLine> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const size_t tab2 = line.find('\t', tab + 1);
    out.push_back({std::string(line.substr(0, tab)),
                   std::string(line.substr(tab + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab - 1))});
  }
  return out;
}

}  // namespace platform::detail
