#include "minisign.h"

#include <cstring>

#include "platform/text.h"
#include <vector>

namespace platform::detail {

namespace {

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The lines of a text, without their LF or CR LF ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out;
}

template <size_t N>
void take(std::array<uint8_t, N>& to, const std::string& from, size_t offset) {
  std::memcpy(to.data(), from.data() + offset, N);
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding only at the very end, and at most two.
      if (c == '=' && i + 4 == text.size() && k >= 2 && (k == 3 || text[i + 3] == '=')) {
        v[k] = 0;
        ++pad;
        continue;
      }
      v[k] = base64_value(c);
      if (v[k] < 0) return std::nullopt;
    }
    const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    out += static_cast<char>((n >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

std::optional<MinisignKey> parse_minisign_key(std::string_view text) {
  std::string_view line;
  for (std::string_view l : lines_of(text))
    if (!l.empty() && l.substr(0, kUntrusted.size()) != kUntrusted) {
      line = l;
      break;
    }
  const std::optional<std::string> raw = base64_decode(line);
  if (!raw || raw->size() != 2 + 8 + 32 || raw->compare(0, 2, "Ed") != 0) return std::nullopt;
  MinisignKey key;
  take(key.key_id, *raw, 2);
  take(key.public_key, *raw, 10);
  return key;
}

std::optional<MinisignSignature> parse_minisign_signature(std::string_view text) {
  std::vector<std::string_view> lines = lines_of(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() != 4 || lines[0].substr(0, kUntrusted.size()) != kUntrusted ||
      lines[2].substr(0, kTrusted.size()) != kTrusted)
    return std::nullopt;
  const std::optional<std::string> sig = base64_decode(lines[1]);
  const std::optional<std::string> global = base64_decode(lines[3]);
  if (!sig || sig->size() != 2 + 8 + 64 || !global || global->size() != 64) return std::nullopt;
  MinisignSignature out;
  if (sig->compare(0, 2, "ED") == 0)
    out.prehashed = true;
  else if (sig->compare(0, 2, "Ed") != 0)
    return std::nullopt;
  take(out.key_id, *sig, 2);
  take(out.signature, *sig, 10);
  out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  take(out.global_signature, *global, 0);
  return out;
}

bool trusted_comment_names(std::string_view comment, std::string_view file_name) {
  constexpr std::string_view kFile = "file:";
  while (true) {
    const size_t tab = comment.find('\t');
    const std::string_view field = comment.substr(0, tab);
    if (field.substr(0, kFile.size()) == kFile && ansi_iequals(field.substr(kFile.size()), file_name)) return true;
    if (tab == std::string_view::npos) return false;
    comment.remove_prefix(tab + 1);
  }
}

}  // namespace platform::detail
