// reg: reads and sets the simulated machine's registry with the syntax and the
// output of Windows' reg.exe (query, add, delete, export, import).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/startup.h"
#include "platform/text.h"

using namespace platform;

namespace {

constexpr const char* kSuccess = "The operation completed successfully.";
constexpr const char* kNotFound = "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kDenied = "ERROR: Access is denied.";
constexpr const char* kBadParameter = "ERROR: The parameter is incorrect.";

struct KeyName {
  RegRoot root = RegRoot::CurrentUser;
  std::string sub;  // without the root, no leading or trailing backslash
};

std::string root_name(RegRoot root) {
  return root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string full_name(RegRoot root, const std::string& sub) {
  return sub.empty() ? root_name(root) : root_name(root) + "\\" + sub;
}

std::optional<KeyName> parse_key(std::string_view text) {
  const size_t slash = text.find('\\');
  const std::string_view head = text.substr(0, slash);
  KeyName key;
  if (ansi_iequals(head, "HKLM") || ansi_iequals(head, "HKEY_LOCAL_MACHINE"))
    key.root = RegRoot::LocalMachine;
  else if (ansi_iequals(head, "HKCU") || ansi_iequals(head, "HKEY_CURRENT_USER"))
    key.root = RegRoot::CurrentUser;
  else
    return std::nullopt;
  if (slash != std::string_view::npos) key.sub = std::string(text.substr(slash + 1));
  while (!key.sub.empty() && key.sub.back() == '\\') key.sub.pop_back();
  return key;
}

int syntax_error(std::string_view op) {
  std::cerr << "ERROR: Invalid syntax.\nType \"REG " << op << " /?\" for usage.\n";
  return 1;
}

int invalid_key(std::string_view op) {
  std::cerr << "ERROR: Invalid key name.\nType \"REG " << op << " /?\" for usage.\n";
  return 1;
}

bool is_switch(std::string_view arg, std::string_view name) {
  return arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') && ansi_iequals(arg.substr(1), name);
}

bool ask(const std::string& question) {
  std::cout << question << " (Yes/No)? " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  answer = trim(answer);
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// The name of the key as stored (the case it was created with).
std::string stored_name(const RegKey& key) { return full_name(key.root(), key.path()); }

// ---- value data as reg.exe shows it --------------------------------------------------

uint64_t little_endian(std::string_view bytes) {
  uint64_t v = 0;
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return v;
}

std::string hex_bytes(std::string_view bytes, bool upper, std::string_view sep) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += sep;
    const auto c = static_cast<unsigned char>(bytes[i]);
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

std::string type_name(uint32_t type) {
  switch (type) {
    case kRegNone: return "REG_NONE";
    case kRegSz: return "REG_SZ";
    case kRegExpandSz: return "REG_EXPAND_SZ";
    case kRegBinary: return "REG_BINARY";
    case kRegDword: return "REG_DWORD";
    case kRegMultiSz: return "REG_MULTI_SZ";
    case kRegQword: return "REG_QWORD";
    default: return "REG_UNKNOWN";
  }
}

std::optional<uint32_t> type_of(std::string_view name) {
  for (uint32_t t : {kRegNone, kRegSz, kRegExpandSz, kRegBinary, kRegDword, kRegMultiSz, kRegQword})
    if (ansi_iequals(name, type_name(t))) return t;
  return std::nullopt;
}

std::vector<std::string> multi_sz_items(std::string_view bytes) {
  std::vector<std::string> items;
  while (!bytes.empty()) {
    const size_t nul = bytes.find('\0');
    const std::string_view item = bytes.substr(0, nul);
    if (item.empty()) break;
    items.push_back(from_ansi(item));
    if (nul == std::string_view::npos) break;
    bytes.remove_prefix(nul + 1);
  }
  return items;
}

std::string shown_data(uint32_t type, std::string_view data) {
  char buf[32];
  switch (type) {
    case kRegSz:
    case kRegExpandSz:
      return reg_sz_text(data);
    case kRegDword:
      std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(little_endian(data.substr(0, 4))));
      return buf;
    case kRegQword:
      std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(little_endian(data.substr(0, 8))));
      return buf;
    case kRegMultiSz: {
      std::string out;
      for (const auto& item : multi_sz_items(data)) out += (out.empty() ? "" : "\\0") + item;
      return out;
    }
    default:
      return hex_bytes(data, true, "");
  }
}

void print_value(const RegValue& v) {
  std::cout << "    " << (v.name.empty() ? "(Default)" : v.name) << "    " << type_name(v.type) << "    "
            << shown_data(v.type, v.data) << "\n";
}

// ---- query ----------------------------------------------------------------------------

void query_all(const RegKey& key, bool recurse) {
  if (recurse) {
    // One reading of the store for the whole tree.
    for (const auto& k : key.tree()) {
      std::cout << full_name(key.root(), k.path) << "\n";
      for (const auto& v : k.values) print_value(v);
      std::cout << "\n";
    }
    return;
  }
  std::cout << stored_name(key) << "\n";
  const auto values = key.values();
  for (const auto& v : values) print_value(v);
  if (!values.empty()) std::cout << "\n";
  const auto subs = key.subkeys();
  for (const auto& sub : subs)
    std::cout << full_name(key.root(), key.path().empty() ? sub : key.path() + "\\" + sub) << "\n";
  if (!subs.empty()) std::cout << "\n";
}

int run_query(const std::vector<std::string>& args) {
  if (args.empty()) return syntax_error("QUERY");
  const auto key_name = parse_key(args[0]);
  if (!key_name) return invalid_key("QUERY");
  std::optional<std::string> value;
  bool recurse = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (is_switch(args[i], "v") && i + 1 < args.size() && !value)
      value = args[++i];
    else if (is_switch(args[i], "ve") && !value)
      value = "";
    else if (is_switch(args[i], "s"))
      recurse = true;
    else
      return syntax_error("QUERY");
  }
  RegKey key;
  if (reg_open_key(key_name->root, key_name->sub, kKeyRead, key) != 0) {
    std::cerr << kNotFound << "\n";
    return 1;
  }
  std::cout << "\n";
  if (!value) {
    query_all(key, recurse);
    return 0;
  }
  uint32_t type = 0, size = 0;
  std::string data;
  if (key.query_info(*value, type, size) != 0 || key.query(*value, type, data, size) != 0) {
    if (value->empty()) {
      // reg.exe shows an unset default value rather than failing.
      std::cout << stored_name(key) << "\n    (Default)    REG_SZ    (value not set)\n\n";
      return 0;
    }
    std::cout.flush();
    std::cerr << kNotFound << "\n";
    return 1;
  }
  std::string shown_name = *value;
  for (const auto& v : key.values())
    if (ansi_iequals(v.name, *value)) shown_name = v.name;
  std::cout << stored_name(key) << "\n";
  print_value(RegValue{shown_name, type, data});
  std::cout << "\n";
  return 0;
}

// ---- add ------------------------------------------------------------------------------

std::optional<uint64_t> parse_number(std::string_view s, uint64_t max) {
  if (s.empty()) return std::nullopt;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (const char c : s) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return std::nullopt;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return v;
}

std::string le_bytes(uint64_t v, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

std::optional<std::string> parse_hex(std::string_view s) {
  if (s.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); i += 2) {
    const auto v = parse_number("0x" + std::string(s.substr(i, 2)), 0xFF);
    if (!v) return std::nullopt;
    out += static_cast<char>(*v);
  }
  return out;
}

int run_add(const std::vector<std::string>& args) {
  if (args.empty()) return syntax_error("ADD");
  const auto key_name = parse_key(args[0]);
  if (!key_name || key_name->sub.empty()) return invalid_key("ADD");
  std::optional<std::string> value, data;
  std::string type_text = "REG_SZ", separator = "\\0";
  bool force = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool has_next = i + 1 < args.size();
    if (is_switch(args[i], "v") && has_next && !value) value = args[++i];
    else if (is_switch(args[i], "ve") && !value) value = "";
    else if (is_switch(args[i], "t") && has_next) type_text = args[++i];
    else if (is_switch(args[i], "s") && has_next) separator = args[++i];
    else if (is_switch(args[i], "d") && has_next) data = args[++i];
    else if (is_switch(args[i], "f")) force = true;
    else return syntax_error("ADD");
  }
  const auto type = type_of(type_text);
  if (!type) {
    std::cerr << "ERROR: Invalid syntax.\nType \"REG ADD /?\" for usage.\n";
    return 1;
  }
  std::string bytes;
  const std::string text = data.value_or("");
  switch (*type) {
    case kRegDword:
    case kRegQword: {
      const bool dword = *type == kRegDword;
      const auto n = parse_number(text.empty() ? "0" : text, dword ? 0xFFFFFFFFull : ~0ull);
      if (!n) {
        std::cerr << "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\n";
        return 1;
      }
      bytes = le_bytes(*n, dword ? 4 : 8);
      break;
    }
    case kRegBinary:
    case kRegNone: {
      const auto hex = parse_hex(text);
      if (!hex) {
        std::cerr << "ERROR: Invalid syntax.\nType \"REG ADD /?\" for usage.\n";
        return 1;
      }
      bytes = *hex;
      break;
    }
    case kRegMultiSz: {
      size_t pos = 0;
      while (!text.empty()) {
        const size_t at = separator.empty() ? std::string::npos : text.find(separator, pos);
        bytes += to_ansi(text.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
        bytes += '\0';
        if (at == std::string::npos) break;
        pos = at + separator.size();
      }
      bytes += '\0';
      break;
    }
    default:
      bytes = reg_sz_bytes(text);
  }
  RegKey key;
  const long opened = reg_create_key(key_name->root, key_name->sub, kKeyAllAccess0x3F, key);
  if (opened != 0) {
    std::cerr << (opened == kErrorAccessDenied ? kDenied : opened == kErrorInvalidParameter ? kBadParameter : kNotFound)
              << "\n";
    return 1;
  }
  if (value) {
    uint32_t t = 0, size = 0;
    if (!force && key.query_info(*value, t, size) == 0 &&
        !ask("Value " + (value->empty() ? std::string("(Default)") : *value) + " exists, overwrite")) {
      std::cout << "The operation was canceled by the user.\n";
      return 0;
    }
    const long set = key.set(*value, *type, bytes);
    if (set != 0) {
      std::cerr << (set == kErrorAccessDenied ? kDenied : kNotFound) << "\n";
      return 1;
    }
  }
  std::cout << kSuccess << "\n";
  return 0;
}

// ---- delete ---------------------------------------------------------------------------

int run_delete(const std::vector<std::string>& args) {
  if (args.empty()) return syntax_error("DELETE");
  const auto key_name = parse_key(args[0]);
  if (!key_name || key_name->sub.empty()) return invalid_key("DELETE");
  std::optional<std::string> value;
  bool all_values = false, force = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (is_switch(args[i], "v") && i + 1 < args.size() && !value && !all_values) value = args[++i];
    else if (is_switch(args[i], "ve") && !value && !all_values) value = "";
    else if (is_switch(args[i], "va") && !value) all_values = true;
    else if (is_switch(args[i], "f")) force = true;
    else return syntax_error("DELETE");
  }
  RegKey key;
  const long opened = reg_open_key(key_name->root, key_name->sub, kKeyAllAccess0x3F, key);
  if (opened != 0) {
    std::cerr << (opened == kErrorAccessDenied ? kDenied : kNotFound) << "\n";
    return 1;
  }
  const std::string name = stored_name(key);
  if (!value && !all_values) {
    if (!force && !ask("Permanently delete the registry key " + name)) {
      std::cout << "The operation was canceled by the user.\n";
      return 0;
    }
    const long status = reg_delete_tree(key_name->root, key_name->sub);
    if (status != 0) {
      std::cerr << (status == kErrorAccessDenied ? kDenied : kNotFound) << "\n";
      return 1;
    }
  } else if (all_values) {
    if (!force && !ask("Delete all values under the registry key " + name)) {
      std::cout << "The operation was canceled by the user.\n";
      return 0;
    }
    bool denied = false;
    for (const auto& v : key.values()) denied |= key.delete_value(v.name) == kErrorAccessDenied;
    if (denied) {
      std::cerr << kDenied << "\n";
      return 1;
    }
  } else {
    uint32_t t = 0, size = 0;
    if (key.query_info(*value, t, size) != 0) {
      std::cerr << kNotFound << "\n";
      return 1;
    }
    if (!force && !ask("Delete the registry value " + (value->empty() ? std::string("(Default)") : *value))) {
      std::cout << "The operation was canceled by the user.\n";
      return 0;
    }
    const long status = key.delete_value(*value);
    if (status != 0) {
      std::cerr << (status == kErrorAccessDenied ? kDenied : kNotFound) << "\n";
      return 1;
    }
  }
  std::cout << kSuccess << "\n";
  return 0;
}

// ---- .reg files -----------------------------------------------------------------------

// A file named on the command line: a Windows path of the machine when it has a
// drive letter, else a path of the host.
std::filesystem::path file_path(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':')
    if (const auto host = resolve_path(name)) return *host;
  return std::filesystem::path(name);
}

std::string reg_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Windows-1252 strings of a value in the form a version 5 file stores them (UTF-16).
std::string wide_strings(std::string_view ansi) {
  std::string out;
  for (const char c : ansi) out += c == '\0' ? std::string(2, '\0') : utf16le_of(from_ansi(std::string_view(&c, 1)));
  return out;
}

std::string ansi_strings(std::string_view utf16) {
  std::string out;
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
    if (utf16[i] == '\0' && utf16[i + 1] == '\0') {
      out += '\0';
    } else {
      out += to_ansi(utf8_of_utf16le(utf16.substr(i, 2)));
    }
  }
  return out;
}

void export_key(const RegKey& key, std::string& out) {
  for (const auto& k : key.tree()) {
    out += "[" + full_name(key.root(), k.path) + "]\r\n";
    for (const auto& v : k.values) {
      out += v.name.empty() ? "@" : reg_quoted(v.name);
      out += "=";
      char buf[16];
      if (v.type == kRegSz && !v.data.empty() && v.data.back() == '\0' && v.data.find('\0') == v.data.size() - 1) {
        out += reg_quoted(reg_sz_text(v.data));
      } else if (v.type == kRegDword && v.data.size() == 4) {
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(little_endian(v.data)));
        out += buf;
      } else if (v.type == kRegBinary) {
        out += "hex:" + hex_bytes(v.data, false, ",");
      } else {
        const bool text = v.type == kRegSz || v.type == kRegExpandSz || v.type == kRegMultiSz;
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        out += buf + hex_bytes(text ? wide_strings(v.data) : v.data, false, ",");
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
}

int run_export(const std::vector<std::string>& args) {
  if (args.size() < 2) return syntax_error("EXPORT");
  const auto key_name = parse_key(args[0]);
  if (!key_name) return invalid_key("EXPORT");
  bool overwrite = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (is_switch(args[i], "y")) overwrite = true;
    else return syntax_error("EXPORT");
  }
  RegKey key;
  if (reg_open_key(key_name->root, key_name->sub, kKeyRead, key) != 0) {
    std::cerr << kNotFound << "\n";
    return 1;
  }
  const std::filesystem::path file = file_path(args[1]);
  std::error_code ec;
  if (!overwrite && std::filesystem::exists(file, ec) &&
      !ask("File " + args[1] + " already exists. Overwrite the file")) {
    std::cout << "The operation was canceled by the user.\n";
    return 0;
  }
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
  export_key(key, text);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "\xFF\xFE" << utf16le_of(text);
  out.close();
  if (!out) {
    std::cerr << "ERROR: Unable to write to the file. There may be a disk or file system error.\n";
    return 1;
  }
  std::cout << kSuccess << "\n";
  return 0;
}

// Parses one "..." string of a .reg file from `s`, which starts at the quote.
std::optional<std::string> read_quoted(std::string_view& s) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (s[i] == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out += s[i];
    }
  }
  return std::nullopt;
}

std::optional<std::string> hex_list(std::string_view s) {
  std::string out, digits;
  for (const char c : s) {
    if (c == ',' ) {
      if (digits.empty()) continue;
      const auto v = parse_number("0x" + digits, 0xFF);
      if (!v) return std::nullopt;
      out += static_cast<char>(*v);
      digits.clear();
    } else if (c != ' ' && c != '\t') {
      digits += c;
    }
  }
  if (!digits.empty()) {
    const auto v = parse_number("0x" + digits, 0xFF);
    if (!v) return std::nullopt;
    out += static_cast<char>(*v);
  }
  return out;
}

int run_import(const std::vector<std::string>& args) {
  if (args.size() != 1) return syntax_error("IMPORT");
  std::ifstream in(file_path(args[0]), std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  if (!in) {
    std::cerr << "ERROR: Error opening the file. There may be a disk or file system error.\n";
    return 1;
  }
  std::string raw = buf.str();
  std::string text;
  if (raw.starts_with("\xFF\xFE")) text = utf8_of_utf16le(std::string_view(raw).substr(2));
  else if (raw.starts_with("\xEF\xBB\xBF")) text = raw.substr(3);
  else text = valid_utf8(raw) ? raw : from_ansi(raw);

  // Lines, with continuations (a trailing backslash) joined.
  std::vector<std::string> lines;
  {
    std::string line, pending;
    std::istringstream stream(text);
    while (std::getline(stream, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!pending.empty()) {
        line = pending + std::string(trim_left(line, " \t"));
        pending.clear();
      }
      if (!line.empty() && line.back() == '\\') {
        line.pop_back();
        pending = line;
        continue;
      }
      lines.push_back(line);
    }
    if (!pending.empty()) lines.push_back(pending);
  }
  size_t first = 0;
  while (first < lines.size() && trim(lines[first]).empty()) ++first;
  if (first == lines.size()) {
    std::cerr << "ERROR: Error opening the file. There may be a disk or file system error.\n";
    return 1;
  }
  const std::string header = trim(lines[first]);
  const bool wide = header == "Windows Registry Editor Version 5.00";
  if (!wide && header != "REGEDIT4") {
    std::cerr << "ERROR: Error opening the file. There may be a disk or file system error.\n";
    return 1;
  }
  bool failed = false;
  std::optional<RegKey> key;
  for (size_t i = first + 1; i < lines.size(); ++i) {
    const std::string line = trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      key.reset();
      const size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::string_view name = std::string_view(line).substr(1, close - 1);
      const bool remove = !name.empty() && name[0] == '-';
      if (remove) name.remove_prefix(1);
      const auto parsed = parse_key(name);
      if (!parsed) {
        failed = true;
        continue;
      }
      if (remove) {
        if (reg_delete_tree(parsed->root, parsed->sub) == kErrorAccessDenied) failed = true;
        continue;
      }
      RegKey opened;
      if (reg_create_key(parsed->root, parsed->sub, kKeyAllAccess0x3F, opened) == 0)
        key = std::move(opened);
      else
        failed = true;
      continue;
    }
    if (!key) continue;
    std::string_view rest = line;
    std::string name;
    if (rest[0] == '@') {
      rest.remove_prefix(1);
    } else {
      const auto n = read_quoted(rest);
      if (!n) continue;
      name = *n;
    }
    const size_t eq = rest.find('=');
    if (eq == std::string_view::npos) continue;
    rest = rest.substr(eq + 1);
    rest = trim_left(rest, " \t");
    if (rest == "-") {
      // A value already absent is what the line asks for.
      const long status = key->delete_value(name);
      if (status != 0 && status != kErrorFileNotFound) failed = true;
      continue;
    }
    uint32_t type = kRegSz;
    std::string data;
    if (!rest.empty() && rest[0] == '"') {
      const auto s = read_quoted(rest);
      if (!s) continue;
      data = reg_sz_bytes(*s);
    } else if (ansi_iequals(rest.substr(0, 6), "dword:")) {
      const auto n = parse_number("0x" + std::string(rest.substr(6)), 0xFFFFFFFFull);
      if (!n) continue;
      type = kRegDword;
      data = le_bytes(*n, 4);
    } else if (ansi_iequals(rest.substr(0, 4), "hex:")) {
      const auto bytes = hex_list(rest.substr(4));
      if (!bytes) continue;
      type = kRegBinary;
      data = *bytes;
    } else if (ansi_iequals(rest.substr(0, 4), "hex(")) {
      const size_t close = rest.find("):");
      if (close == std::string_view::npos) continue;
      const auto t = parse_number("0x" + std::string(rest.substr(4, close - 4)), 0xFFFFFFFFull);
      const auto bytes = hex_list(rest.substr(close + 2));
      if (!t || !bytes) continue;
      type = static_cast<uint32_t>(*t);
      data = *bytes;
      // Version 5 files hold strings as UTF-16; the store keeps the ANSI code page.
      if (wide && (type == kRegSz || type == kRegExpandSz || type == kRegMultiSz)) data = ansi_strings(data);
    } else {
      continue;
    }
    if (key->set(name, type, data) != 0) failed = true;
  }
  if (failed) {
    std::cerr << "ERROR: Error accessing the registry.\n";
    return 1;
  }
  std::cout << kSuccess << "\n";
  return 0;
}

// As reg.exe lays out its own, in the suite's language.
constexpr std::string_view kUsage =
    "\n"
    "REG opération [liste de paramètres]\n"
    "\n"
    "  opération == [ QUERY | ADD | DELETE | EXPORT | IMPORT ]\n"
    "\n"
    "Lit et modifie le registre de la machine simulée (QUELVO_MACHINE).\n"
    "\n"
    "  REG QUERY clé [/v valeur | /ve] [/s]\n"
    "  REG ADD clé [/v valeur | /ve] [/t type] [/s séparateur] [/d données] [/f]\n"
    "  REG DELETE clé [/v valeur | /ve | /va] [/f]\n"
    "  REG EXPORT clé fichier [/y]\n"
    "  REG IMPORT fichier\n"
    "\n"
    "  clé    HKLM\\chemin ou HKCU\\chemin (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER)\n"
    "  type   REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY,\n"
    "         REG_NONE\n"
    "\n"
    "Code de retour :\n"
    "\n"
    "  0 - Réussite\n"
    "  1 - Échec\n"
    "  3 - Dossier de la machine ou QUELVO_DATE inutilisable\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (const auto end = program_start(argc, argv, kUsage)) return *end;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "ERROR: Invalid syntax.\nType \"REG /?\" for usage.\n";
    return 1;
  }
  const std::string op = ansi_upper(args[0]);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  static const std::vector<std::pair<std::string, std::function<int(const std::vector<std::string>&)>>> ops = {
      {"QUERY", run_query}, {"ADD", run_add}, {"DELETE", run_delete}, {"EXPORT", run_export}, {"IMPORT", run_import}};
  for (const auto& [name, run] : ops) {
    if (op != name) continue;
    return run(rest);
  }
  std::cerr << "ERROR: Invalid syntax.\nType \"REG /?\" for usage.\n";
  return 1;
}
