// Painting: the surfaces of forms and panels, and the owner-drawn controls (buttons,
// labels, images and frames) in the classic look.
#include "views.h"

#include <algorithm>
#include <string>

namespace forms::win32 {

// The background of a form or panel: its colour and its picture, for the area given in its
// own client coordinates.
void Win32Renderer::paint_surface(HWND hwnd, HDC dc, const RECT& area) {
  int32_t colour = vbButtonFace;
  const Picture* picture = nullptr;
  if (GetParent(hwnd) == nullptr) {
    auto* fv = reinterpret_cast<FormView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (fv && fv->form) {
      colour = fv->form->backcolor();
      picture = &fv->picture;
    }
  } else if (ControlView* cv = control_view(hwnd); cv && cv->control) {
    colour = cv->control->backcolor();
    if (cv->control->kind() == Kind::PictureBox) picture = &cv->picture;
  }
  FillRect(dc, &area, brush_for(colour_ref(colour)));
  if (picture) picture->draw(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, area.left, area.top);
}

// What lies under a transparent control: its container's surface at the control's place.
void Win32Renderer::paint_under(ControlView& cv, HDC dc, const RECT& area) {
  HWND parent = GetParent(cv.hwnd);
  POINT at{0, 0};
  MapWindowPoints(cv.hwnd, parent, &at, 1);
  const int saved = SaveDC(dc);
  SetWindowOrgEx(dc, at.x, at.y, nullptr);
  RECT there = area;
  OffsetRect(&there, at.x, at.y);
  paint_surface(parent, dc, there);
  RestoreDC(dc, saved);
}

void Win32Renderer::draw_item(ControlView& cv, const DRAWITEMSTRUCT& item) {
  if (!cv.control) return;
  Control& c = *cv.control;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0 || !c.enabled();
  HGDIOBJ old_font = SelectObject(dc, font_for(c.font(), dpi_));
  SetBkMode(dc, TRANSPARENT);
  const std::string caption = ansi_text(c.caption());
  switch (c.kind()) {
    case Kind::CommandButton: {
      const bool pushed = (item.itemState & ODS_SELECTED) != 0;
      paint_under(cv, dc, r);
      if (c.is_default() && !disabled) {
        // The default button wears a dark outline, as on Windows.
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
      }
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED | DFCS_FLAT : 0));
      RECT face = r;
      InflateRect(&face, -2, -2);
      FillRect(dc, &face, brush_for(colour_ref(c.graphical() ? c.backcolor() : vbButtonFace)));
      RECT text = face;
      InflateRect(&text, -2, 0);
      if (pushed) OffsetRect(&text, 1, 1);
      // Wrapped captions are centred as a block; on a button lower than a line the line
      // stays centred, over the 3-D edge rather than cut at it.
      RECT measure = text;
      DrawTextA(dc, caption.c_str(), -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
      const int lines = measure.bottom - measure.top;
      text.top += ((text.bottom - text.top) - lines) / 2;
      text.bottom = text.top + lines;
      if (disabled) {
        OffsetRect(&text, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, caption.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
        OffsetRect(&text, -1, -1);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      } else {
        SetTextColor(dc, RGB(0, 0, 0));
      }
      DrawTextA(dc, caption.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK);
      if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = face;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
      }
      break;
    }
    case Kind::Label: {
      if (c.transparent())
        paint_under(cv, dc, r);
      else
        FillRect(dc, &r, brush_for(colour_ref(c.backcolor())));
      UINT align = c.alignment() == Alignment::Right ? DT_RIGHT : c.alignment() == Alignment::Center ? DT_CENTER : DT_LEFT;
      SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : colour_ref(c.forecolor()));
      DrawTextA(dc, caption.c_str(), -1, &r, align | DT_WORDBREAK | DT_EXPANDTABS);
      break;
    }
    case Kind::Image:
      paint_under(cv, dc, r);
      cv.picture.draw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
      break;
    default:
      break;
  }
  SelectObject(dc, old_font);
}

// A frame: its caption over an engraved line, as the classic group box.
void Win32Renderer::paint_frame(ControlView& cv, HDC dc) {
  Control& c = *cv.control;
  RECT r;
  GetClientRect(cv.hwnd, &r);
  if (c.transparent())
    paint_under(cv, dc, r);
  else
    FillRect(dc, &r, brush_for(colour_ref(c.backcolor())));
  HGDIOBJ old_font = SelectObject(dc, font_for(c.font(), dpi_));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  RECT edge = r;
  edge.top += metrics.tmHeight / 2;
  DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  const std::string caption = ansi_text(c.caption());
  if (!caption.empty()) {
    RECT text{r.left + 8, r.top, r.right - 8, r.top + metrics.tmHeight};
    RECT measure = text;
    DrawTextA(dc, caption.c_str(), -1, &measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    RECT clear{measure.left - 2, text.top, std::min(measure.right + 2, text.right), text.bottom};
    FillRect(dc, &clear, brush_for(colour_ref(c.backcolor())));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c.enabled() ? colour_ref(c.forecolor()) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, caption.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old_font);
}

}  // namespace forms::win32
