#pragma once
// SystemParametersInfo(SPI_SETDESKWALLPAPER): the simulated machine records the change.
#include <string_view>

namespace platform {

[[nodiscard]] bool set_desktop_wallpaper(std::string_view windows_path);

}  // namespace platform
