// Libraries through the Windows loader.
#include "platform/library.h"

#include "host.h"

namespace platform {

std::unique_ptr<Library> Library::open(const std::string& name, std::string* why) {
  HMODULE module = ::LoadLibraryA(win::ansi(name).c_str());
  if (!module) {
    if (why) *why = name + ": cannot be loaded (" + error_description(::GetLastError()) + ")";
    return nullptr;
  }
  // Pinned, never unloaded: a library may leave handlers that run until the process ends.
  HMODULE pinned = nullptr;
  (void)::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, win::ansi(name).c_str(), &pinned);
  return std::unique_ptr<Library>(new Library(module));
}

Library::~Library() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

void* Library::symbol(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace platform
