#include "narration.h"

#include <cstdio>
#include <string>

#include "forms/renderer.h"

namespace forms::headless {
namespace {

// A value as JSON writes it. Texts may hold bytes that are not UTF-8 (a command line can
// hold anything): they show as U+FFFD rather than ending the run.
std::string shown(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Form* find_form(const std::string& name) {
  for (Form* f : Form::loaded_forms())
    if (f->name() == name) return f;
  return nullptr;
}

}  // namespace

void narrate_event(const nlohmann::json& e) {
  std::string kind = e.value("event", "");
  auto s = [&](const char* key) { return e.contains(key) ? shown(e[key]) : std::string("\"\""); };
  if (kind == "show") {
    Form* f = find_form(e["form"].get<std::string>());
    std::printf("[window] %s %s\n", e["form"].get<std::string>().c_str(), f ? shown(f->caption()).c_str() : "");
  } else if (kind == "unload") {
    std::printf("[closed] %s\n", e["form"].get<std::string>().c_str());
  } else if (kind == "msgbox") {
    std::printf("[message] %s %s (%s, %s) -> %s%s\n", s("title").c_str(), s("text").c_str(),
                e["icon"].get<std::string>().c_str(), e["buttons"].get<std::string>().c_str(),
                e["answer"].get<std::string>().c_str(), e.value("default", false) ? " (nobody answered)" : "");
  } else if (kind == "inputbox") {
    std::printf("[input] %s %s [%s] -> %s\n", s("title").c_str(), s("prompt").c_str(), s("value").c_str(),
                s("answer").c_str());
  } else if (kind == "dump") {
    std::printf("[state] %s %s\n", e["form"].get<std::string>().c_str(), s("caption").c_str());
    for (auto& [name, c] : e["controls"].items()) {
      if (c.contains("visible") && !c["visible"].get<bool>()) continue;
      std::string what = c.contains("caption") ? shown(c["caption"]) : c.contains("text") ? shown(c["text"]) : "";
      std::printf("  %s %s%s\n", name.c_str(), what.c_str(),
                  c.contains("enabled") && !c["enabled"].get<bool>() ? " (disabled)" : "");
    }
  } else {
    std::printf("[%s] %s\n", kind.c_str(), shown(e).c_str());
  }
  std::fflush(stdout);
}

void narrate_window(const Form& form) {
  const nlohmann::json dump = dump_form(form);
  std::printf("[shows] %s %s\n", form.name().c_str(), nlohmann::json(form.caption()).dump().c_str());
  // Place on the form in twips, and the panel (container on the form itself) holding it.
  struct Place {
    int left, top, right, bottom;
    const Control* panel;
  };
  auto place_of = [](const Control& c) {
    Place p{c.left(), c.top(), 0, 0, &c};
    for (const Control* k = c.container(); k; k = k->container()) {
      p.left += k->left();
      p.top += k->top();
      p.panel = k;
    }
    p.right = p.left + c.width();
    p.bottom = p.top + c.height();
    return p;
  };
  const auto& controls = form.controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control* c = controls[i].get();
    bool on_screen = c->kind() != Kind::Timer;
    for (const Control* p = c; p && on_screen; p = p->container()) on_screen = p->visible();
    if (!on_screen) continue;
    // A visible panel made later lies in front: what it covers whole does not show.
    const Place at = place_of(*c);
    bool covered = false;
    size_t panel_index = 0;
    while (panel_index < controls.size() && controls[panel_index].get() != at.panel) ++panel_index;
    for (size_t j = panel_index + 1; j < controls.size() && !covered; ++j) {
      const Control* front = controls[j].get();
      if (front->container() || !front->visible() || front == at.panel) continue;
      if (front->kind() != Kind::PictureBox && front->kind() != Kind::Frame) continue;
      const Place f = place_of(*front);
      covered = f.left <= at.left && f.top <= at.top && f.right >= at.right && f.bottom >= at.bottom;
    }
    if (covered) continue;
    const nlohmann::json& d = dump["controls"][c->dump_name()];
    std::string what;
    if (d.contains("items")) {
      for (size_t i = 0; i < d["items"].size(); ++i)
        what += (i ? ", " : "") + d["items"][i].get<std::string>() + (d["selected"][i].get<bool>() ? "*" : "");
      what = "[" + what + "]";
    } else if (d.contains("text")) {
      what = d["text"].dump();
    } else if (d.contains("caption") && !d["caption"].get<std::string>().empty()) {
      what = d["caption"].dump();
    } else {
      continue;  // a panel or frame without a caption: its controls are listed
    }
    if (d.contains("value") && (d["value"] == 1 || d["value"] == true)) what = "[x] " + what;
    else if (d.contains("value")) what = "[ ] " + what;
    std::printf("  %s %s%s\n", c->dump_name().c_str(), what.c_str(), c->enabled() ? "" : " (disabled)");
  }
}

}  // namespace forms::headless
