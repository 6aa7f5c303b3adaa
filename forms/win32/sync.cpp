// The model drawn into the windows: a sync touches only what changed since it last ran.
#include "views.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace forms::win32 {

void Win32Renderer::synced(FormView& fv, bool controls_changed) {
  if (controls_changed && IsWindowVisible(fv.hwnd)) layout_check(fv);
}

void Win32Renderer::sync_form(FormView& fv) {
  fv.form_dirty = false;
  Form& f = *fv.form;
  if (fv.caption != f.caption() || GetWindowTextLengthA(fv.hwnd) == 0) {
    fv.caption = f.caption();
    SetWindowTextA(fv.hwnd, ansi_text(fv.caption).c_str());
  }
  // The model's client size is the window's; the frame around it is the system's. Only
  // the program's own moves move it: a window the user dragged stays where it was put.
  RECT place{f.left(), f.top(), f.scale_width(), f.scale_height()};
  if (!EqualRect(&place, &fv.place)) {
    fv.place = place;
    RECT outer{0, 0, std::max(1, px(f.scale_width())), std::max(1, px(f.scale_height()))};
    AdjustWindowRectEx(&outer, fv.style, FALSE, form_ex_style(f));
    SetWindowPos(fv.hwnd, nullptr, px(f.left()), px(f.top()), outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fv.picture.load(f.picture());
  if (fv.icon_path != f.icon()) {
    fv.icon_path = f.icon();
    if (fv.icon) DestroyIcon(fv.icon);
    fv.icon = nullptr;
    if (!fv.icon_path.empty()) {
      const std::string ansi = ansi_text(fv.icon_path);
      fv.icon = static_cast<HICON>(LoadImageA(nullptr, ansi.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    }
    SendMessageA(fv.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(fv.icon));
    SendMessageA(fv.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(fv.icon));
  }
  InvalidateRect(fv.hwnd, nullptr, TRUE);
}

void Win32Renderer::set_ex_style(ControlView& cv, DWORD ex) {
  if (cv.ex_style == ex) return;
  cv.ex_style = ex;
  DWORD keep = static_cast<DWORD>(GetWindowLongPtrA(cv.hwnd, GWL_EXSTYLE)) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  SetWindowLongPtrA(cv.hwnd, GWL_EXSTYLE, keep | ex);
  SetWindowPos(cv.hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Renderer::sync_control(ControlView& cv) {
  cv.dirty = false;
  if (!cv.control || !cv.hwnd) return;
  Control& c = *cv.control;
  cv.syncing = true;
  // Container: a control may be moved into another frame or panel.
  HWND parent = parent_for(cv);
  if (GetParent(cv.hwnd) != parent) SetParent(cv.hwnd, parent);
  RECT r{px(c.left()), px(c.top()), px(c.left()) + px(c.width()), px(c.top()) + px(c.height())};
  if (!EqualRect(&r, &cv.rect)) {
    cv.rect = r;
    SetWindowPos(cv.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (c.visible() != ((GetWindowLongPtrA(cv.hwnd, GWL_STYLE) & WS_VISIBLE) != 0))
    ShowWindow(cv.hwnd, c.visible() ? SW_SHOWNA : SW_HIDE);
  if (c.enabled() != (IsWindowEnabled(cv.hwnd) != 0)) EnableWindow(cv.hwnd, c.enabled() ? TRUE : FALSE);
  sync_tooltip(cv);
  HFONT font = font_for(c.font(), dpi_);
  if (font != cv.font) {
    cv.font = font;
    SendMessageA(cv.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  DWORD edge = 0;
  switch (c.kind()) {
    case Kind::Label:
      edge = c.border() ? WS_EX_STATICEDGE : 0;
      break;
    case Kind::ListBox:
    case Kind::TextBox:
    case Kind::PictureBox:
      edge = c.border() ? WS_EX_CLIENTEDGE : 0;
      break;
    default:
      break;
  }
  set_ex_style(cv, edge);

  switch (c.kind()) {
    case Kind::Label:
    case Kind::CommandButton:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::Frame:
      if (cv.caption != c.caption()) {
        cv.caption = c.caption();
        SetWindowTextA(cv.hwnd, ansi_text(cv.caption).c_str());
      }
      if (c.kind() == Kind::CheckBox) SendMessageA(cv.hwnd, BM_SETCHECK, static_cast<WPARAM>(c.value()), 0);
      if (c.kind() == Kind::OptionButton)
        SendMessageA(cv.hwnd, BM_SETCHECK, c.value() != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::Image:
    case Kind::PictureBox:
      cv.picture.load(c.picture());
      break;
    case Kind::ListBox:
      sync_list(cv);
      break;
    case Kind::TextBox:
      sync_text(cv);
      break;
    case Kind::Timer:
      break;
  }
  InvalidateRect(cv.hwnd, nullptr, TRUE);
  cv.syncing = false;
}

void Win32Renderer::sync_tooltip(ControlView& cv) {
  const std::string& tip = cv.control->tooltip();
  if (cv.tooltip == tip && (cv.has_tooltip || tip.empty())) return;
  cv.tooltip = tip;
  const std::string ansi = ansi_text(tip);
  TOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V2_SIZE;  // the size every version of the common controls takes
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = cv.form->hwnd;
  info.uId = reinterpret_cast<UINT_PTR>(cv.hwnd);
  info.lpszText = const_cast<char*>(ansi.c_str());
  if (tip.empty()) {
    SendMessageA(cv.form->tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    cv.has_tooltip = false;
  } else if (cv.has_tooltip) {
    SendMessageA(cv.form->tooltips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    cv.has_tooltip = SendMessageA(cv.form->tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
  }
}

void Win32Renderer::sync_list(ControlView& cv) {
  Control& c = *cv.control;
  const bool multi = c.multi_select() != MultiSelect::None;
  struct Lines : ListMirror::Sink {
    Lines(HWND h, bool m) : hwnd(h), multi(m) {}
    void clear() override { SendMessageA(hwnd, LB_RESETCONTENT, 0, 0); }
    void remove_first() override { SendMessageA(hwnd, LB_DELETESTRING, 0, 0); }
    void append(const std::string& line) override {
      SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ansi_text(line).c_str()));
    }
    bool selected(int line) const override {
      if (multi) return SendMessageA(hwnd, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0;
      return SendMessageA(hwnd, LB_GETCURSEL, 0, 0) == line;
    }
    void select(int line, bool on) override {
      if (multi)
        SendMessageA(hwnd, LB_SETSEL, on ? TRUE : FALSE, line);
      else
        SendMessageA(hwnd, LB_SETCURSEL, on ? static_cast<WPARAM>(line) : static_cast<WPARAM>(-1), 0);
    }
    HWND hwnd;
    bool multi;
  } lines(cv.hwnd, multi);
  // Redrawn once, after every line is in.
  SendMessageA(cv.hwnd, WM_SETREDRAW, FALSE, 0);
  if (cv.mirror.sync(c, lines)) cv.synced_top = -1;
  if (cv.reselect) {
    // The list box changed its own selection under the user's click: the model's holds.
    cv.reselect = false;
    for (int i = 0; i < c.list_count(); ++i)
      if (lines.selected(i) != c.selected(i)) lines.select(i, c.selected(i));
    if (!multi && c.list_index() < 0) lines.select(-1, false);
  }
  if (multi && c.list_index() >= 0) SendMessageA(cv.hwnd, LB_SETCARETINDEX, static_cast<WPARAM>(c.list_index()), TRUE);
  // Only the program's own changes of the top entry scroll; the user's scrolling stays.
  if (c.top_index() != cv.synced_top) {
    cv.synced_top = c.top_index();
    if (c.list_count() > 0)
      SendMessageA(cv.hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(std::clamp(c.top_index(), 0, c.list_count() - 1)), 0);
  }
  SendMessageA(cv.hwnd, WM_SETREDRAW, TRUE, 0);
}

void Win32Renderer::sync_text(ControlView& cv) {
  Control& c = *cv.control;
  SendMessageA(cv.hwnd, EM_SETREADONLY, c.locked() ? TRUE : FALSE, 0);
  if (cv.text != c.text()) {
    cv.text = c.text();
    SetWindowTextA(cv.hwnd, ansi_text(cv.text).c_str());
  }
}

}  // namespace forms::win32
