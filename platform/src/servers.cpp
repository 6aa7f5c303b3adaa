// Server base addresses: the build's, each overridable per machine in machine.ini.
#include <cstdio>
#include <map>
#include <set>

#include "platform/machine.h"
#include "platform/net.h"
#include "platform/text.h"

namespace platform {

namespace {

std::string build_server(std::string_view name) {
  static const std::map<std::string, std::string> builds = {
      {"DOWNLOAD", QUELVO_SERVER_DOWNLOAD}, {"RESCUE", QUELVO_SERVER_RESCUE},
      {"PRODUCT", QUELVO_SERVER_PRODUCT},   {"HELP", QUELVO_SERVER_HELP},
      {"MAKER", QUELVO_SERVER_MAKER},       {"SYMANTEC", QUELVO_SERVER_SYMANTEC},
      {"LAVASOFT", QUELVO_SERVER_LAVASOFT}, {"SPYBOT", QUELVO_SERVER_SPYBOT},
      {"OFFICE", QUELVO_SERVER_OFFICE},
  };
  const auto it = builds.find(ansi_upper(name));
  return it == builds.end() ? std::string() : it->second;
}

// The servers files are fetched from; the others are pages opened in the user's browser.
bool transfer_server(const std::string& upper_name) {
  return upper_name == "DOWNLOAD" || upper_name == "RESCUE" || upper_name == "PRODUCT";
}

// Said once a run for each server, so that whoever set it learns why nothing comes.
void warn_unless_permitted(std::string_view name, const std::string& address) {
  static std::set<std::string> warned;
  const std::string upper = ansi_upper(name);
  if (!transfer_server(upper) || transfer_permitted(address) || !warned.insert(upper).second) return;
  std::fprintf(stderr,
               "machine.ini: [servers] %s=%s is not a loopback address; this test build (it trusts the public "
               "test key) transfers only to 127.0.0.0/8, [::1] and localhost, so its downloads are refused\n",
               std::string(name).c_str(), address.c_str());
}

}  // namespace

std::string server_address(std::string_view name) {
  std::string v = machine_setting("servers", name);
  if (v.empty()) return build_server(name);
  warn_unless_permitted(name, v);
  return v;
}

}  // namespace platform
