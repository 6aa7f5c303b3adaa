#pragma once
// The readable account of a headless run on standard output, for when no transcript is
// written.
#include <nlohmann/json.hpp>

#include "forms/form.h"

namespace forms::headless {

// One line (a dump: a few) for an event of the transcript.
void narrate_event(const nlohmann::json& event);

// The window as it shows: caption, then each control on screen with its caption or text
// (list entries in order, selected ones marked with *).
void narrate_window(const Form& form);

}  // namespace forms::headless
