#pragma once
// What the runtime's own sources share and nobody else sees.
#include "forms/renderer.h"

namespace forms::detail {

// Nanoseconds of the steady clock.
long long now_ns();

}  // namespace forms::detail
