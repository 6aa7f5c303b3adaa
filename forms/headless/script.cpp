#include "script.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "forms/runtime.h"
#include "platform/text.h"

namespace forms::headless {
namespace {

struct VerbWord {
  Verb verb;
  const char* word;
};
constexpr VerbWord verb_words[] = {{Verb::Click, "click"}, {Verb::DblClick, "dblclick"}, {Verb::Select, "select"},
                                   {Verb::Type, "type"},   {Verb::Answer, "answer"},     {Verb::Timer, "timer"},
                                   {Verb::Key, "key"},     {Verb::Dump, "dump"},         {Verb::Close, "close"}};

// What answer may say besides "text:...", and the button each word presses.
struct AnswerWord {
  const char* word;
  int code;
};
constexpr AnswerWord answer_words[] = {{"OK", vbOK},       {"Cancel", vbCancel}, {"Yes", vbYes},      {"No", vbNo},
                                       {"Abort", vbAbort}, {"Retry", vbRetry},   {"Ignore", vbIgnore}};

std::string trim(const std::string& s) { return platform::trim(s, " \t\r"); }

// The next blank-separated word of rest, which keeps what follows.
std::string word(std::string& rest) {
  rest.erase(0, std::min(rest.find_first_not_of(" \t"), rest.size()));
  size_t end = rest.find_first_of(" \t");
  std::string w = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return w;
}

bool whole_number(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::atoi(s.c_str());
  return true;
}

ScriptLine parse_action(int number, std::string rest, int yield) {
  ScriptLine l;
  l.number = number;
  l.yield = yield;
  const std::string v = word(rest);
  if (v.empty()) line_error(number, "@yield needs an action");
  auto known =
      std::find_if(std::begin(verb_words), std::end(verb_words), [&](const VerbWord& w) { return v == w.word; });
  if (known == std::end(verb_words)) line_error(number, "unknown action: " + v);
  l.verb = known->verb;
  switch (l.verb) {
    case Verb::Click:
    case Verb::DblClick:
    case Verb::Select: {
      l.name = word(rest);
      if (l.name.empty()) line_error(number, v + " needs a control name");
      std::string entry = word(rest);
      if (!entry.empty() && !whole_number(entry, l.entry)) line_error(number, "not an entry number: " + entry);
      if (l.verb == Verb::Select && l.entry < 0) line_error(number, "select needs an entry number");
      if (!trim(rest).empty()) line_error(number, "unexpected text after " + v);
      break;
    }
    case Verb::Type: {
      rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
      size_t end = rest.find_first_of(" \t");
      l.name = rest.substr(0, end);
      if (l.name.empty()) line_error(number, "type needs a control name");
      // The text is the rest of the line after one blank, blanks kept.
      l.arg = end == std::string::npos ? std::string() : rest.substr(end + 1);
      while (!l.arg.empty() && l.arg.back() == '\r') l.arg.pop_back();
      break;
    }
    case Verb::Answer:
      l.arg = trim(rest);
      if (l.arg.rfind("text:", 0) != 0 && !answer_code(l.arg)) line_error(number, "unknown answer: " + l.arg);
      break;
    case Verb::Timer:
      l.name = word(rest);
      if (l.name.empty()) line_error(number, "timer needs a control name");
      if (!trim(rest).empty()) line_error(number, "unexpected text after timer");
      break;
    case Verb::Key:
      l.arg = trim(rest);
      if (l.arg != "Escape" && l.arg != "Enter") line_error(number, "key is Escape or Enter, not: " + l.arg);
      break;
    case Verb::Dump:
    case Verb::Close:
      if (!trim(rest).empty()) line_error(number, "unexpected text after " + v);
      break;
  }
  return l;
}

}  // namespace

const char* verb_name(Verb verb) {
  for (const VerbWord& w : verb_words)
    if (w.verb == verb) return w.word;
  return "";
}

int answer_code(const std::string& word) {
  for (const AnswerWord& a : answer_words)
    if (word == a.word) return a.code;
  return 0;
}

void line_error(int number, const std::string& message) {
  throw ScriptError{"line " + std::to_string(number) + ": " + message};
}

std::vector<ScriptLine> parse_script(std::istream& in) {
  std::vector<ScriptLine> lines;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string t = trim(raw);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] == '@') {
      std::string rest = t;
      std::string w = word(rest);
      if (w != "@yield") line_error(number, "unknown directive: " + w);
      int n = 0;
      std::string count = word(rest);
      if (!whole_number(count, n) || n < 1) line_error(number, "@yield needs a count of 1 or more, not: " + count);
      lines.push_back(parse_action(number, rest, n));
    } else {
      // Keep the raw line so that type keeps the text's own blanks.
      std::string rest = raw.substr(raw.find_first_not_of(" \t"));
      lines.push_back(parse_action(number, rest, 0));
    }
  }
  return lines;
}

}  // namespace forms::headless
