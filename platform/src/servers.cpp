// Server base addresses: the build's, each overridable per machine in machine.ini.
#include <map>

#include "platform/machine.h"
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

}  // namespace

std::string server_address(std::string_view name) {
  std::string v = machine_setting("servers", name);
  return v.empty() ? build_server(name) : v;
}

}  // namespace platform
