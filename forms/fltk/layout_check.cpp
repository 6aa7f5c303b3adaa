// The layout check of the screenshot runs: a caption that does not fit its control, or a
// control that lies outside the window, is a defect that a picture shows only to whoever
// looks closely. Measured with the widgets' own fonts, as they draw.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "fonts.h"
#include "widgets.h"

namespace forms::fltk {

namespace {

bool has_caption(Kind kind) {
  return kind == Kind::Label || kind == Kind::CheckBox || kind == Kind::OptionButton || kind == Kind::Frame ||
         kind == Kind::CommandButton;
}

// Shown on screen: the control and every container holding it are visible.
bool shown(const Control& c) {
  for (const Control* p = &c; p; p = p->container())
    if (!p->visible()) return false;
  return true;
}

Area intersect(const Area& a, const Area& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int r = std::min(a.x + a.w, b.x + b.w), d = std::min(a.y + a.h, b.y + b.h);
  return Area{x, y, std::max(0, r - x), std::max(0, d - y)};
}

nlohmann::json box(const Area& a) { return nlohmann::json::array({a.x, a.y, a.w, a.h}); }

}  // namespace

void layout_check(FormView& fv) {
  static const char* path = std::getenv("QUELVO_LAYOUT_CHECK");
  if (!path || !*path || !fv.form || !fv.window) return;
  static std::set<std::string> written;
  const Area client{0, 0, fv.window->w(), fv.window->h()};
  std::string out;
  auto emit = [&](const nlohmann::json& j) {
    std::string line = j.dump();
    if (written.insert(line).second) out += line + "\n";
  };
  for (const auto& cv : fv.views) {
    const Control& c = *cv->control;
    Fl_Widget* w = cv->widget;
    if (!w || !shown(c)) continue;
    const Area place{w->x(), w->y(), w->w(), w->h()};
    // A borderless panel is only a surface; what counts is that its controls show.
    if (!(c.kind() == Kind::PictureBox && !c.border())) {
      Area room = client;
      if (Fl_Group* parent = w->parent(); parent && parent != fv.window) {
        const Fl_Boxtype b = parent->box();
        room = intersect(room, Area{parent->x() + Fl::box_dx(b), parent->y() + Fl::box_dy(b), parent->w() - Fl::box_dw(b),
                                    parent->h() - Fl::box_dh(b)});
      }
      const bool inside = place.x >= room.x && place.y >= room.y && place.x + place.w <= room.x + room.w &&
                          place.y + place.h <= room.y + room.h;
      emit({{"form", fv.form->name()}, {"control", c.dump_name()}, {"check", "place"}, {"ok", inside},
            {"place", box(place)}, {"room", box(room)}});
    }
    if (!has_caption(c.kind()) || c.caption().empty()) continue;
    const Area area = caption_area(*cv);
    int need_w = caption_wraps(*cv) ? area.w : 0, need_h = 0;
    w->measure_label(need_w, need_h);
    const bool fits = need_w <= area.w && need_h <= area.h;
    emit({{"form", fv.form->name()}, {"control", c.dump_name()}, {"check", "caption"}, {"ok", fits},
          {"caption", c.caption()}, {"need", {need_w, need_h}}, {"room", {area.w, area.h}},
          {"face", c.font().name}, {"font", font_file(w->labelfont())}, {"size", w->labelsize()}});
  }
  if (out.empty()) return;
  std::ofstream(path, std::ios::app) << out;
}

}  // namespace forms::fltk
