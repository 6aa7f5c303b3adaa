// The layout check of the screenshot runs: a caption that does not fit its control, or a
// control that lies outside its container, is a defect that a picture shows only to whoever
// looks closely.
#include "views.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace forms::win32 {

// With QUELVO_LAYOUT_CHECK naming a file, appends what the captions of a shown window need
// against the room their controls give (measured with the font the control draws with, and
// the face Windows chose for it), and whether each shown control lies inside its container.
void Win32Renderer::layout_check(FormView& fv) {
  static const char* path = std::getenv("QUELVO_LAYOUT_CHECK");
  if (!path || !*path || !fv.form || !fv.hwnd) return;
  static std::set<std::string> written;
  std::string out;
  auto emit = [&](const nlohmann::json& j) {
    std::string line = j.dump();
    if (written.insert(line).second) out += line + "\n";
  };
  auto box = [](const RECT& r) { return nlohmann::json::array({r.left, r.top, r.right - r.left, r.bottom - r.top}); };
  HDC dc = GetDC(fv.hwnd);
  for (const auto& cv : fv.views) {
    if (!cv->control || !cv->hwnd || !cv->control->shown()) continue;
    const Control& c = *cv->control;
    HWND parent = GetParent(cv->hwnd);
    RECT place, room;
    GetWindowRect(cv->hwnd, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    GetClientRect(parent, &room);
    // A borderless panel is only a surface; what counts is that its controls show.
    if (!(c.kind() == Kind::PictureBox && !c.border())) {
      const bool inside = place.left >= room.left && place.top >= room.top && place.right <= room.right &&
                          place.bottom <= room.bottom;
      emit({{"form", fv.form->name()}, {"control", c.dump_name()}, {"check", "place"}, {"ok", inside},
            {"place", box(place)}, {"room", box(room)}});
    }
    const Kind kind = c.kind();
    const bool captioned = kind == Kind::Label || kind == Kind::CheckBox || kind == Kind::OptionButton ||
                           kind == Kind::Frame || kind == Kind::CommandButton;
    if (!captioned || c.caption().empty()) continue;
    RECT area;
    GetClientRect(cv->hwnd, &area);
    const int check = MulDiv(13 + 4, dpi_, 96);  // the box or circle and the gap after it
    switch (kind) {
      case Kind::CheckBox:
      case Kind::OptionButton:
        area.left += check;
        break;
      case Kind::CommandButton:
        // The 3-D edge, the default outline and the caption's side margins, as drawn.
        InflateRect(&area, c.is_default() ? -5 : -4, c.is_default() ? -3 : -2);
        break;
      default:
        break;
    }
    HGDIOBJ old = SelectObject(dc, font_for(c.font(), dpi_));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (kind == Kind::Frame) area = RECT{8, 0, area.right - 8, metrics.tmHeight};
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    const std::string caption = ansi_text(c.caption());
    RECT need{0, 0, kind == Kind::Frame ? 0 : area.right - area.left, 0};
    DrawTextA(dc, caption.c_str(), -1, &need, DT_CALCRECT | (kind == Kind::Frame ? DT_SINGLELINE : DT_WORDBREAK));
    SelectObject(dc, old);
    const int need_w = need.right - need.left, need_h = need.bottom - need.top;
    const int room_w = area.right - area.left, room_h = area.bottom - area.top;
    emit({{"form", fv.form->name()}, {"control", c.dump_name()}, {"check", "caption"},
          {"ok", need_w <= room_w && need_h <= room_h}, {"caption", c.caption()}, {"need", {need_w, need_h}},
          {"room", {room_w, room_h}}, {"face", c.font().name}, {"font", model_text(face)},
          {"size", -font_height(c.font().size, dpi_)}});
  }
  ReleaseDC(fv.hwnd, dc);
  if (!out.empty()) std::ofstream(path, std::ios::app) << out;
}

}  // namespace forms::win32
