#pragma once
// The short name of the running Windows version.
#include <string>

namespace tavelo {

// "95", "98", "Me", "NT 3.51", "NT 4.0", "2000", "XP1" (5.1), "XP" (other 5.x), "VISTA", or ""
// for anything else. Callers test the first two letters ("XP", "20") or the whole text.
// `servicePack`, when given, receives the service-pack text.
std::string VersionWindows(std::string* servicePack = nullptr);

}  // namespace tavelo
