#pragma once
// A small window with every kind of control, used by the tests of the form runtime and
// by the renderers' own checks. Its handlers write what ran into `log`.
#include <string>
#include <vector>

#include "forms/forms.h"

namespace demo {

class HelpForm : public forms::Form {
 public:
  HelpForm();
};

class DemoForm : public forms::Form {
 public:
  DemoForm();

  std::vector<std::string> log;
  int steps = 0;  // rounds of the long work done by bGo
  int ticks = 0;  // Timer1's firings
  bool stop_requested = false;
  HelpForm help;

 private:
  void work();
  void end_deep(int depth);
};

}  // namespace demo
