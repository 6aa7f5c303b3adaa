#pragma once
// What the runtime's own sources share and nobody else sees.
#include <memory>
#include <string>

#include "forms/renderer.h"

namespace forms::detail {

// A script that cannot be followed stops the run (status 2). Not a std::exception, so that
// handlers catching those let it pass, like EndProgram.
struct ScriptError {
  std::string message;
};

// Nanoseconds of the steady clock.
long long now_ns();

std::unique_ptr<Renderer> make_headless_renderer();

// The transcript file from QUELVO_TRANSCRIPT, or empty when none is written.
const std::string& transcript_path();

}  // namespace forms::detail
