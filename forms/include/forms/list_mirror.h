#pragma once
// A renderer's copy of a list box kept in step with the model at the cost of what changed:
// lines added at the end and taken from the front touch only those lines; any other change
// rebuilds the copy.
#include <cstddef>
#include <string>

#include "forms/control.h"

namespace forms {

class ListMirror {
 public:
  // What the renderer's copy can do; lines are 0-based.
  struct Sink {
    virtual ~Sink() = default;
    virtual void clear() = 0;
    virtual void remove_first() = 0;
    virtual void append(const std::string& line) = 0;
    virtual bool selected(int line) const = 0;
    virtual void select(int line, bool on) = 0;
  };
  // Brings `sink` in step with `list`; true when its lines changed.
  bool sync(const Control& list, Sink& sink);

 private:
  size_t count_ = 0;
  Control::ListEdits edits_;
  bool synced_ = false;
};

}  // namespace forms
