// Libraries through the dynamic loader.
#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<Library> Library::open(const std::string& name, std::string* why) {
  // Never unmapped, even when the handle is closed: a library may have left handlers
  // (exit, fonts, toolkits) that run until the process ends.
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    if (why) {
      const char* error = ::dlerror();
      *why = error ? error : name + ": cannot be loaded";
    }
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(handle));
}

Library::~Library() { ::dlclose(handle_); }

void* Library::symbol(const char* name) const { return ::dlsym(handle_, name); }

}  // namespace platform
