// A registry key as the program holds it: its root, path and rights, no handle of the host's
// (each call opens the key afresh), so moving and closing one are the same on every host.
#include <utility>

#include "platform/registry.h"

namespace platform {

RegKey::RegKey(RegKey&& other) noexcept
    : root_(other.root_), path_(std::move(other.path_)), access_(other.access_), open_(other.open_) {
  other.open_ = false;
}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    root_ = other.root_;
    path_ = std::move(other.path_);
    access_ = other.access_;
    open_ = other.open_;
    other.open_ = false;
  }
  return *this;
}

RegKey::~RegKey() = default;

void RegKey::close() { open_ = false; }

}  // namespace platform
