// The loopback rule of a test build: which addresses name this machine beyond doubt, told
// from their text alone. The same on every host, so that curl and WinINet refuse alike.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "minisign.h"
#include "platform/net.h"

#ifndef QUELVO_MINISIGN_PUBKEY
#error "QUELVO_MINISIGN_PUBKEY: the build's minisign public key"
#endif
#ifndef QUELVO_TEST_MINISIGN_PUBKEY
#error "QUELVO_TEST_MINISIGN_PUBKEY: the public test key of tests/keys"
#endif

namespace platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters only: no code page may fold some other letter into a host name's.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] | 0x20) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] | 0x20) : b[i];
    if (x != y) return false;
  }
  return true;
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// A number of 1 to 3 decimal digits, without leading zeros, at most `max`: what every URL
// parser reads alike ("010" is 8 to some, 10 to others).
std::optional<unsigned> plain_decimal(std::string_view text, unsigned max) {
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  unsigned v = 0;
  for (const char c : text) {
    if (!is_digit(c)) return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v <= max ? std::optional<unsigned>(v) : std::nullopt;
}

// Four plain decimal numbers, the first 127. The short and other-base forms (127.1,
// 2130706433, 0x7f.0.0.1, 0177.0.0.1) are read differently by different parsers, and a
// resolver may take them for names: refused.
bool loopback_ipv4(std::string_view host) {
  std::array<unsigned, 4> parts{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dot = host.find('.');
    if ((i < 3) == (dot == std::string_view::npos)) return false;
    const std::optional<unsigned> n = plain_decimal(host.substr(0, dot), 255);
    if (!n) return false;
    parts[i] = *n;
    host.remove_prefix(i < 3 ? dot + 1 : host.size());
  }
  return parts[0] == 127;
}

// The groups of an IPv6 address without its brackets, "::" for zeros; nothing for anything
// else (an embedded IPv4 form, a zone).
std::optional<std::array<uint16_t, 8>> parse_ipv6(std::string_view text) {
  std::array<uint16_t, 8> groups{};
  std::array<uint16_t, 8> head{}, tail{};
  size_t nhead = 0, ntail = 0;
  const size_t gap = text.find("::");
  if (gap != std::string_view::npos && text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
  auto read = [](std::string_view part, std::array<uint16_t, 8>& to, size_t& n) {
    if (part.empty()) return true;
    for (;;) {
      const size_t colon = part.find(':');
      const std::string_view g = part.substr(0, colon);
      if (g.empty() || g.size() > 4 || n == 8) return false;
      unsigned v = 0;
      for (const char c : g) {
        if (hex_value(c) < 0) return false;
        v = v * 16 + static_cast<unsigned>(hex_value(c));
      }
      to[n++] = static_cast<uint16_t>(v);
      if (colon == std::string_view::npos) return true;
      part.remove_prefix(colon + 1);
    }
  };
  if (gap == std::string_view::npos) {
    if (!read(text, head, nhead) || nhead != 8) return std::nullopt;
    return head;
  }
  if (!read(text.substr(0, gap), head, nhead) || !read(text.substr(gap + 2), tail, ntail) || nhead + ntail > 7)
    return std::nullopt;
  for (size_t i = 0; i < nhead; ++i) groups[i] = head[i];
  for (size_t i = 0; i < ntail; ++i) groups[8 - ntail + i] = tail[i];
  return groups;
}

bool loopback_ipv6(std::string_view text) {
  const auto groups = parse_ipv6(text);
  return groups && *groups == std::array<uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 1};
}

// A port: digits, or nothing (the scheme's own).
bool valid_port(std::string_view port) {
  for (const char c : port)
    if (!is_digit(c)) return false;
  return true;
}

}  // namespace

bool loopback_address(std::string_view url) {
  // scheme ":" "//" authority, the authority ending at the path's first slash.
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = url.substr(0, colon);
  for (const char c : scheme)
    if (!(is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '+' || c == '-' || c == '.')) return false;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find('/'));
  // Where parsers part ways: a query or fragment before the path (some end the host there,
  // some do not), a backslash (a slash to some), a percent escape, user information split
  // at its first or its last '@'.
  if (authority.find_first_of("?#\\%") != std::string_view::npos) return false;
  const size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    if (authority.find('@', at + 1) != std::string_view::npos) return false;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view after = host.substr(close + 1);
    if (!after.empty() && (after.front() != ':' || !valid_port(after.substr(1)))) return false;
    return loopback_ipv6(host.substr(1, close - 1));
  }
  const size_t port = host.find(':');
  if (port != std::string_view::npos) {
    if (!valid_port(host.substr(port + 1))) return false;
    host = host.substr(0, port);
  }
  // A local file names no host at all.
  if (host.empty()) return ascii_iequals(scheme, "file") && at == std::string_view::npos && port == std::string_view::npos;
  // "localhost" alone: "localhost." and "x.localhost" go to a resolver on some hosts.
  return ascii_iequals(host, "localhost") || loopback_ipv4(host);
}

bool loopback_only_build() {
  static const bool test_build = [] {
    const auto build = detail::parse_minisign_key(QUELVO_MINISIGN_PUBKEY);
    const auto test = detail::parse_minisign_key(QUELVO_TEST_MINISIGN_PUBKEY);
    // A key that cannot be read verifies nothing: no reason to let it reach further.
    return !build || !test || build->public_key == test->public_key;
  }();
  return test_build;
}

bool transfer_permitted(std::string_view url) {
  return !loopback_only_build() || loopback_address(escaped_address(url));
}

}  // namespace platform
