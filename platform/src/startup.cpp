// The suite's common start: usage requests, the machine's warnings and errors, and the date.
#include "platform/startup.h"

#include <algorithm>
#include <string>

#include "internal.h"
#include "platform/machine.h"
#include "platform/text.h"

namespace platform {

bool is_usage_word(std::string_view word) {
  return word == "/?" || word == "-?" || ansi_iequals(word, "--help");
}

bool asks_for_usage(std::string_view command_text) {
  for (size_t at = 0; at < command_text.size();) {
    const size_t end = std::min(command_text.find_first_of(" \t", at), command_text.size());
    if (is_usage_word(command_text.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

std::optional<int> program_start(int argc, char** argv, std::string_view usage) {
  if (asks_for_usage(detail::own_command_text_kept(argc, argv))) {
    write_output(usage);
    return 0;
  }
  // The date first: a run on the wrong day must not even make its machine.
  const std::string date = detail::date_setting_error(environment_variable("QUELVO_DATE"));
  if (!date.empty()) {
    write_error(date + "\n");
    return kExitMachine;
  }
  const MachineCheck check = machine_check();
  for (const std::string& w : check.warnings) write_error(w + "\n");
  if (!check.error.empty()) {
    write_error(check.error + "\n");
    return kExitMachine;
  }
  return std::nullopt;
}

std::optional<Date> date_of_text(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (text[i] - '0');
    }
  }
  const Date d{fields[0], fields[1], fields[2]};
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Windows counts its dates from 1601.
  if (d.year < 1601 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > days[d.month - 1]) return std::nullopt;
  return d;
}

namespace detail {

std::string date_setting_error(std::string_view value) {
  if (value.empty() || date_of_text(value)) return {};
  return "QUELVO_DATE : « " + std::string(value) + " » n'est pas une date valide de la forme AAAA-MM-JJ";
}

}  // namespace detail

}  // namespace platform
