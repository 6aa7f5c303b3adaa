// Linked into programs of a build that has the FLTK renderer: offers it to Run under "fltk".
// The renderer is a module loaded when a program first asks for real windows, so that a run
// that ends before showing any never maps the toolkit and the X libraries it brings.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "forms/renderer.h"
#include "platform/library.h"
#include "platform/machine.h"

// Where the build puts the module; without it, only beside the program.
#ifndef QUELVO_FLTK_MODULE
#define QUELVO_FLTK_MODULE "forms_fltk.so"
#endif

namespace {

// Beside the program first (a build folder moved whole), then where the build put it (a
// program copied onto a simulated machine).
std::unique_ptr<platform::Library> open_module(std::string& why) {
  const std::filesystem::path built = QUELVO_FLTK_MODULE;
  const std::filesystem::path beside = platform::program_identity().host_path.parent_path() / built.filename();
  std::error_code ec;
  if (!beside.empty() && beside.has_parent_path() && std::filesystem::exists(beside, ec))
    if (auto module = platform::Library::open(beside.string(), &why)) return module;
  return platform::Library::open(built.string(), &why);
}

// Nothing (said once on standard error) when the module is missing or broken: Run then
// goes on without a display.
std::unique_ptr<forms::Renderer> load_fltk_renderer() {
  static std::string why;
  static const std::unique_ptr<platform::Library> module = open_module(why);
  using Make = forms::Renderer* (*)();
  const auto make = module ? reinterpret_cast<Make>(module->symbol("quelvo_make_fltk_renderer")) : nullptr;
  if (!make) {
    if (module) why = "no entry point quelvo_make_fltk_renderer";
    if (!why.empty()) std::fprintf(stderr, "forms: the FLTK renderer cannot be loaded: %s\n", why.c_str());
    why.clear();
    return nullptr;
  }
  return std::unique_ptr<forms::Renderer>(make());
}

[[maybe_unused]] const bool registered = (forms::register_renderer("fltk", &load_fltk_renderer), true);

}  // namespace
