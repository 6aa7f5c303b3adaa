// Command texts split as CommandLineToArgvW splits them.
#include "platform/process.h"

namespace platform {

std::vector<std::string> split_command_line(std::string_view command) {
  std::vector<std::string> args;
  if (command.empty()) return args;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  // The program name: up to the closing quote or the first blank, backslashes literal.
  std::string first;
  if (command[0] == '"') {
    i = 1;
    while (i < command.size() && command[i] != '"') first += command[i++];
    if (i < command.size()) ++i;
  } else {
    while (i < command.size() && !blank(command[i])) first += command[i++];
  }
  args.push_back(std::move(first));
  while (i < command.size() && blank(command[i])) ++i;

  // Quote runs: counting the opening quote, 3n quotes give n quotes and stay quoted;
  // 3n+1 give n and close; 3n+2 give n+1 and close.
  while (i < command.size()) {
    std::string arg;
    int quotes = 0;  // 0 outside quotes, 1 inside
    while (i < command.size()) {
      const char c = command[i];
      if (blank(c) && quotes == 0) break;
      if (c == '\\') {
        size_t n = 0;
        while (i < command.size() && command[i] == '\\') {
          ++n;
          ++i;
        }
        if (i < command.size() && command[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote to the code below.
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (c == '"') {
        ++quotes;
        ++i;
        while (i < command.size() && command[i] == '"') {
          if (++quotes == 3) {
            arg += '"';
            quotes = 0;
          }
          ++i;
        }
        if (quotes == 2) quotes = 0;
        continue;
      }
      arg += c;
      ++i;
    }
    args.push_back(std::move(arg));
    while (i < command.size() && blank(command[i])) ++i;
  }
  return args;
}

}  // namespace platform
