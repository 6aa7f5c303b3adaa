// Input from the windows: the window procedures, the controls' notifications, keys and the
// mouse pointer. What the user does goes to the model's user_* functions.
#include "views.h"

#include <string>

namespace forms::win32 {

ControlView* control_view(HWND hwnd) {
  return hwnd ? reinterpret_cast<ControlView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) : nullptr;
}

LPCSTR cursor_name(int pointer) {
  switch (pointer) {
    case vbArrow:
      return IDC_ARROW;
    case 2:
      return IDC_CROSS;
    case 3:
      return IDC_IBEAM;
    case vbIconPointer:
    case 5:
    case 15:
      return IDC_SIZEALL;
    case 6:
      return IDC_SIZENESW;
    case 7:
      return IDC_SIZENS;
    case 8:
      return IDC_SIZENWSE;
    case 9:
      return IDC_SIZEWE;
    case 10:
      return IDC_UPARROW;
    case vbHourglass:
      return IDC_WAIT;
    case 12:
      return IDC_NO;
    case 13:
      return IDC_APPSTARTING;
    case 14:
      return IDC_HELP;
    case 99:
      return IDC_HAND;
    default:
      return nullptr;
  }
}

std::string window_text(HWND hwnd) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Notifications of a control to its form or panel.
void command(ControlView& cv, int code) {
  if (cv.syncing || !cv.control || ending()) return;
  Control* c = cv.control;
  switch (c->kind()) {
    case Kind::CommandButton:
      // A second click in quick succession is a click too.
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) guarded([c] { c->user_click(); });
      break;
    case Kind::CheckBox:
    case Kind::OptionButton:
      if (code == BN_CLICKED) guarded([c] { c->user_click(); });
      if (code == BN_DOUBLECLICKED) guarded([c] { c->user_dbl_click(); });
      break;
    case Kind::Label:
    case Kind::Image:
      if (code == STN_CLICKED) guarded([c] { c->user_click(); });
      if (code == STN_DBLCLK) guarded([c] { c->user_dbl_click(); });
      break;
    case Kind::ListBox:
      if (code == LBN_SELCHANGE) {
        const bool multi = c->multi_select() != MultiSelect::None;
        auto line = static_cast<int>(SendMessageA(cv.hwnd, multi ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
        cv.reselect = true;
        if (line >= 0 && line < c->list_count()) guarded([c, line] { c->user_select(line); });
        if (cv.control) c->form().control_changed(c);
      }
      if (code == LBN_DBLCLK) guarded([c] { c->user_dbl_click(); });
      break;
    case Kind::TextBox:
      if (code == EN_CHANGE) {
        std::string text = model_text(window_text(cv.hwnd));
        cv.text = text;  // what the window shows already
        guarded([c, &text] { c->user_type(std::move(text)); });
      }
      break;
    default:
      break;
  }
  if (the_renderer) the_renderer->handled();
}

// Enter and Escape are the form's default and cancel buttons (a multi-line text box keeps
// Enter); Tab and the access keys move between controls as in a dialog.
bool Win32Renderer::key_message(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  FormView* fv = nullptr;
  for (auto& [form, view] : views_)
    if (view->hwnd == top) fv = view.get();
  if (!fv || !fv->form) return false;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    ControlView* focus = control_view(msg.hwnd);
    if (msg.wParam == VK_RETURN && focus && focus->control && focus->control->kind() == Kind::TextBox &&
        focus->created_multi_line)
      return false;
    Form* form = fv->form;
    if (msg.wParam == VK_RETURN)
      guarded([form] { form->user_key_enter(); });
    else
      guarded([form] { form->user_key_escape(); });
    handled();
    return true;
  }
  return IsDialogMessageA(top, &msg) != 0;
}

bool Win32Renderer::set_cursor(HWND over) {
  int pointer = screen_pointer_;
  if (pointer == vbDefault) {
    if (ControlView* cv = control_view(over); cv && cv->control && GetParent(over)) pointer = cv->control->mouse_pointer();
  }
  if (pointer == vbDefault) {
    HWND top = GetAncestor(over, GA_ROOT);
    for (auto& [form, fv] : views_)
      if (fv->hwnd == top && fv->form) pointer = fv->form->mouse_pointer();
  }
  LPCSTR name = cursor_name(pointer);
  if (!name) return false;
  SetCursor(LoadCursorA(nullptr, name));
  return true;
}

// What forms and panels share: their controls' notifications, drawing and colours.
LRESULT Win32Renderer::surface_message(HWND, UINT message, WPARAM wparam, LPARAM lparam, bool& done) {
  done = true;
  switch (message) {
    case WM_COMMAND:
      if (ControlView* cv = control_view(reinterpret_cast<HWND>(lparam))) {
        command(*cv, HIWORD(wparam));
        return 0;
      }
      break;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (ControlView* cv = control_view(item.hwndItem)) {
        draw_item(*cv, item);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      ControlView* cv = control_view(reinterpret_cast<HWND>(lparam));
      if (!cv || !cv->control) break;
      Control& c = *cv->control;
      auto dc = reinterpret_cast<HDC>(wparam);
      // A locked or disabled text box still shows its own colours.
      COLORREF back = colour_ref(c.backcolor());
      SetTextColor(dc, colour_ref(c.forecolor()));
      SetBkColor(dc, back);
      return reinterpret_cast<LRESULT>(brush_for(back));
    }
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT && set_cursor(reinterpret_cast<HWND>(wparam))) return TRUE;
      break;
    default:
      break;
  }
  done = false;
  return 0;
}

LRESULT CALLBACK form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32Renderer* r = the_renderer;
  auto* fv = reinterpret_cast<FormView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!r || !fv) return DefWindowProcA(hwnd, message, wparam, lparam);
  bool done = false;
  LRESULT result = r->surface_message(hwnd, message, wparam, lparam, done);
  if (done) return result;
  switch (message) {
    case WM_CLOSE:
      // The model decides: QueryUnload and Unload may keep the window.
      if (fv->form && !ending()) {
        Form* form = fv->form;
        guarded([form] { form->user_close(); });
        r->handled();
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(hwnd, &area);
      r->paint_surface(hwnd, reinterpret_cast<HDC>(wparam), area);
      return 1;
    }
    case WM_TIMER:
      r->timer_message(*fv, wparam);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK panel_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32Renderer* r = the_renderer;
  ControlView* cv = control_view(hwnd);
  if (!r || !cv || !cv->control) return DefWindowProcA(hwnd, message, wparam, lparam);
  bool done = false;
  LRESULT result = r->surface_message(hwnd, message, wparam, lparam, done);
  if (done) return result;
  Control* c = cv->control;
  switch (message) {
    case WM_ERASEBKGND:
      if (c->kind() == Kind::Frame) return 1;  // painted whole in WM_PAINT
      {
        RECT area;
        GetClientRect(hwnd, &area);
        r->paint_surface(hwnd, reinterpret_cast<HDC>(wparam), area);
      }
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (c->kind() == Kind::Frame) r->paint_frame(*cv, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONUP:
      if (!ending()) guarded([c] { c->user_click(); });
      r->handled();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (!ending()) guarded([c] { c->user_dbl_click(); });
      r->handled();
      return 0;
    case WM_MOUSEMOVE:
      if (c->on_mouse_move && !ending()) guarded([c] { c->user_mouse_move(); });
      r->handled();
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

// Every control window passes here first: mouse moves reach the model.
LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlView* cv = control_view(hwnd);
  if (!cv || !cv->base_proc) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (message == WM_MOUSEMOVE && cv->control && cv->control->on_mouse_move && !ending()) {
    Control* c = cv->control;
    guarded([c] { c->user_mouse_move(); });
    if (the_renderer) the_renderer->handled();
  }
  return CallWindowProcA(cv->base_proc, hwnd, message, wparam, lparam);
}

}  // namespace forms::win32
