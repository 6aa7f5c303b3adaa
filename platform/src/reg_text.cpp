// REG_SZ data as the ANSI registry functions store it, for every host.
#include "platform/registry.h"
#include "platform/text.h"

namespace platform {

std::string reg_sz_bytes(std::string_view utf8) {
  std::string out = to_ansi(utf8);
  out += '\0';
  return out;
}

std::string reg_sz_text(std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  return from_ansi(bytes.substr(0, nul));
}

}  // namespace platform
