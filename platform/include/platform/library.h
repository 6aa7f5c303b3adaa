#pragma once
// LoadLibrary and GetProcAddress: host libraries loaded when a program first needs them, not
// at its start, so that a run that ends early never maps them (nor what they bring along).
#include <memory>
#include <string>

namespace platform {

class Library {
 public:
  // A library by file name (searched where the host looks for libraries) or by path;
  // nothing when it cannot be loaded, and `why` (when given) says why.
  [[nodiscard]] static std::unique_ptr<Library> open(const std::string& name, std::string* why = nullptr);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The address of a function or object the library exports; nullptr when it has none.
  void* symbol(const char* name) const;

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace platform
