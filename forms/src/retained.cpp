#include "forms/retained.h"

#include <optional>

#include "forms/runtime.h"

namespace forms::retained {

namespace {
std::optional<EndProgram> pending_end;
int depth = 0;
}  // namespace

bool guarded(const std::function<void()>& action) {
  if (pending_end) return false;
  ++depth;
  bool ended = false;
  try {
    action();
  } catch (const EndProgram& end) {
    pending_end = end;
    ended = true;
  } catch (...) {
    // A handler's failure stays inside the handler, as the programs expect.
  }
  --depth;
  return ended;
}

bool ending() { return pending_end.has_value(); }

int callback_depth() { return depth; }

void rethrow_end() {
  if (!pending_end) return;
  EndProgram end = *pending_end;
  pending_end.reset();
  throw end;
}

void clear_end() { pending_end.reset(); }

}  // namespace forms::retained
