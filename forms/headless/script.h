#pragma once
// The script of QUELVO_SCRIPT as the headless renderer plays it: read whole before the run,
// so that a mistake anywhere stops it before the program does anything.
#include <istream>
#include <string>
#include <vector>

#include "forms/renderer.h"

namespace forms::headless {

enum class Verb { Click, DblClick, Select, Type, Answer, Timer, Key, Dump, Close };

// The word of the verb in a script.
const char* verb_name(Verb verb);

struct ScriptLine {
  int number = 0;
  int yield = 0;  // 0: wait until the program waits for the user
  Verb verb = Verb::Dump;
  std::string name;
  std::string arg;
  int entry = -1;  // list entry of select, click and dblclick
};

// The actions of the script in order; a line that cannot be read throws ScriptError
// ("line N: ...").
std::vector<ScriptLine> parse_script(std::istream& in);

// The button an answer word stands for (vbOK ... vbNo), 0 for another word.
int answer_code(const std::string& word);

// Stops the run for a line of the script that cannot be followed.
[[noreturn]] void line_error(int number, const std::string& message);

}  // namespace forms::headless
