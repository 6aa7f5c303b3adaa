// The wallpaper of the simulated desktop is a recorded event.
#include "platform/desktop.h"

#include "internal.h"
#include "platform/events.h"

namespace platform {

bool set_desktop_wallpaper(std::string_view windows_path) {
  const Event e{Event::Kind::Wallpaper, std::string(windows_path), false, 0};
  detail::record_event(e);
  return true;
}

}  // namespace platform
