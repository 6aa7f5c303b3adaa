// The desktop's wallpaper through SystemParametersInfo, recorded as on the simulated machine.
#include "platform/desktop.h"

#include "host.h"
#include "internal.h"
#include "platform/events.h"

namespace platform {

bool set_desktop_wallpaper(std::string_view windows_path) {
  const Event e{Event::Kind::Wallpaper, std::string(windows_path), false, 0};
  detail::record_event(e);
  std::string path = win::ansi(windows_path);
  return ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) ||
         win::fail_last();
}

}  // namespace platform
