#pragma once
// A renderer that shows nothing, for in-process tests: windows stay in the model, DoEvents
// and loops return at once, dialogs take the given default, and the screen is 1024 x 768.
// A suite's own renderer derives from it and records what that suite looks at.
#include <string>

#include <forms/renderer.h>
#include <forms/runtime.h>
#include <platform/events.h>

class RenduMuet : public forms::Renderer {
 public:
  std::string name() const override { return "essai"; }
  void form_shown(forms::Form&) override {}
  void form_hidden(forms::Form&) override {}
  void form_unloaded(forms::Form&) override {}
  void changed(forms::Form&, forms::Control*) override {}
  void do_events() override {}
  void run_modal(forms::Form&) override {}
  void main_loop() override {}
  forms::DialogResult message_box(const std::string&, int, const std::string&) override { return {forms::vbOK, false}; }
  forms::InputResult input_box(const std::string&, const std::string&, const std::string& d) override {
    return {d, false, true};
  }
  bool platform_event(const platform::Event&) override { return true; }
  void screen_pointer_changed(int) override {}
  int screen_width_twips() override { return 1024 * 15; }
  int screen_height_twips() override { return 768 * 15; }
};
