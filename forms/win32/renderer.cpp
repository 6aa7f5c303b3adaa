// The Win32 renderer: one top-level window per shown form, one child window per control,
// synchronised lazily from the model whenever the program lets events run. User input goes
// to the model's user_* functions; the next sync draws the result.
#include "picture.h"
#include "win32_internal.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "forms/list_mirror.h"
#include "platform/events.h"

namespace forms {
namespace win32 {
namespace {

constexpr const char* kFormClass = "QuelvoForm";
constexpr const char* kPanelClass = "QuelvoPanel";

// A real pass over the message queue costs a system call or two; DoEvents in a tight loop
// only needs one every few milliseconds to keep the windows painted and responsive.
constexpr ULONGLONG kCheckEveryMs = 2;

struct FormView;

struct ControlView {
  Control* control = nullptr;  // nullptr once the form is unloaded
  FormView* form = nullptr;
  HWND hwnd = nullptr;  // nullptr for timers
  WNDPROC base_proc = nullptr;
  bool dirty = true;
  bool syncing = false;  // the renderer is writing the control: its notifications are not the user's
  bool created_multi_line = false;
  // What was last given to the window, so that a sync only touches what changed.
  std::string caption, tooltip, text;
  bool has_tooltip = false;
  RECT rect{-1, -1, -1, -1};
  HFONT font = nullptr;
  DWORD ex_style = 0;
  ListMirror mirror;
  int synced_top = -1;
  bool reselect = false;  // the user clicked the list: compare every line's selection
  Picture picture;
  bool timer_armed = false;
  bool in_timer = false;
};

struct FormView {
  Form* form = nullptr;
  HWND hwnd = nullptr;
  HWND tooltips = nullptr;
  std::vector<std::unique_ptr<ControlView>> views;
  std::vector<ControlView*> dirty;
  bool form_dirty = true;
  bool needs_build = false;
  std::string caption;
  Picture picture;
  std::string icon_path;
  HICON icon = nullptr;
  DWORD style = 0;
  RECT place{-1, -1, -1, -1};  // the model's position and client size last applied, in twips
  ~FormView() {
    if (hwnd) DestroyWindow(hwnd);  // the children and the tool tips go with it
    if (icon) DestroyIcon(icon);
  }
};

LRESULT CALLBACK form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK panel_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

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

class Win32Renderer;
Win32Renderer* the_renderer = nullptr;

class Win32Renderer final : public retained::Views<Win32Renderer, FormView, ControlView> {
 public:
  Win32Renderer() {
    clear_end();
    the_renderer = this;
    instance_ = GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi_ <= 0) dpi_ = 96;
    WNDCLASSEXA form_class{};
    form_class.cbSize = sizeof form_class;
    form_class.style = CS_DBLCLKS;
    form_class.lpfnWndProc = form_proc;
    form_class.hInstance = instance_;
    form_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form_class.lpszClassName = kFormClass;
    RegisterClassExA(&form_class);
    WNDCLASSEXA panel_class = form_class;
    panel_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    panel_class.lpfnWndProc = panel_proc;
    panel_class.lpszClassName = kPanelClass;
    RegisterClassExA(&panel_class);
  }

  ~Win32Renderer() override {
    detach_all();
    release_gdi();
    if (the_renderer == this) the_renderer = nullptr;
  }

  std::string name() const override { return "win32"; }

  void form_shown(Form& form) override {
    FormView& fv = view_of(form);
    sync_form(fv);
    for (auto& cv : fv.views) sync_control(*cv);
    fv.dirty.clear();
    ShowWindow(fv.hwnd, SW_SHOW);
    SetForegroundWindow(fv.hwnd);
    UpdateWindow(fv.hwnd);
    layout_check(fv);
  }

  void form_hidden(Form& form) override {
    auto* fv = static_cast<FormView*>(form.renderer_data);
    if (fv && fv->hwnd) ShowWindow(fv->hwnd, SW_HIDE);
  }

  void do_events() override {
    ULONGLONG now = GetTickCount64();
    if (now - last_check_ms_ < kCheckEveryMs) return;
    last_check_ms_ = now;
    sync();
    pump();
    rethrow_end();
  }

  void wait_events() override {
    sync();
    wait();
    last_check_ms_ = GetTickCount64();
    rethrow_end();
  }

  void run_modal(Form& form) override {
    auto* fv = static_cast<FormView*>(form.renderer_data);
    // The other windows wait for this one, as under a modal show.
    std::vector<HWND> disabled;
    for (auto& [other, view] : views_) {
      if (view.get() == fv || !view->hwnd || !IsWindowVisible(view->hwnd) || !IsWindowEnabled(view->hwnd)) continue;
      EnableWindow(view->hwnd, FALSE);
      disabled.push_back(view->hwnd);
    }
    auto enable = [&] {
      for (HWND hwnd : disabled)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    };
    try {
      while (form.loaded() && form.visible() && form.renderer_data) {
        sync();
        wait();
        rethrow_end();
      }
    } catch (...) {
      enable();
      throw;
    }
    enable();
  }

  void main_loop() override {
    loop_until_unloaded([this] { wait(); });
  }

  DialogResult message_box(const std::string& text, int flags, const std::string& title) override {
    sync();
    DialogResult result;
    result.answer = show_message_box(owner(), text, flags, title.empty() ? App().Title : title);
    rethrow_end();
    return result;
  }

  InputResult input_box(const std::string& prompt, const std::string& title, const std::string& default_text) override {
    sync();
    InputResult result;
    bool ok = show_input_box(owner(), prompt, title.empty() ? App().Title : title, default_text, result.text, dpi_);
    rethrow_end();
    if (!ok) {
      result.cancelled = true;
      result.text.clear();
    }
    return result;
  }

  bool platform_event(const platform::Event& event) override {
    switch (event.kind) {
      case platform::Event::Kind::Beep:
        MessageBeep(MB_OK);
        return true;
      case platform::Event::Kind::Sleep:
        // The pause blocks the window: show its latest state first.
        sync();
        for (auto& [form, fv] : views_)
          if (fv->hwnd) UpdateWindow(fv->hwnd);
        return false;
      default:
        return false;
    }
  }

  void screen_pointer_changed(int pointer) override {
    screen_pointer_ = pointer;
    // At once, even if the program does not let events run before its long work.
    LPCSTR name = cursor_name(pointer);
    SetCursor(LoadCursorA(nullptr, name ? name : IDC_ARROW));
  }

  int screen_width_twips() override { return pixels_to_twips(GetSystemMetrics(SM_CXSCREEN), dpi_); }
  int screen_height_twips() override { return pixels_to_twips(GetSystemMetrics(SM_CYSCREEN), dpi_); }

  // ---- what the window procedures call ----

  // After a handler ran from a window procedure: the model's changes are drawn now, for a
  // modal loop that is not ours (a message box) may be running.
  void handled() {
    if (callback_depth() == 0) sync();
  }

  LRESULT surface_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& done);
  void timer_message(FormView& fv, WPARAM id);
  void paint_surface(HWND hwnd, HDC dc, const RECT& area);
  void paint_under(ControlView& cv, HDC dc, const RECT& area);
  void draw_item(ControlView& cv, const DRAWITEMSTRUCT& item);
  void paint_frame(ControlView& cv, HDC dc);
  bool set_cursor(HWND over);
  bool key_message(MSG& msg);
  void layout_check(FormView& fv);

  int dpi() const { return dpi_; }

 private:
  friend Views;
  int px(int twips) const { return twips_to_pixels(twips, dpi_); }

  HWND owner() const {
    HWND active = GetActiveWindow();
    if (active) return active;
    for (auto& [form, fv] : views_)
      if (fv->hwnd && IsWindowVisible(fv->hwnd)) return fv->hwnd;
    return nullptr;
  }

  static bool on_screen(const FormView& fv) { return fv.hwnd && IsWindowVisible(fv.hwnd); }

  // Every pending message, then back to the program.
  void pump() {
    MSG msg;
    while (!ending() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;  // the program ends by its forms, never by a quit message
      if (key_message(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    sync();
  }

  // Waits for input or a due timer, at most a quarter of a second so that End and pauses stay responsive.
  void wait() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
      MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    pump();
  }

  FormView& view_of(Form& form) {
    if (FormView* known = known_view(form)) return *known;
    auto fv = std::make_unique<FormView>();
    fv->form = &form;
    fv->style = form_style(form);
    fv->hwnd = CreateWindowExA(form_ex_style(form), kFormClass, "", fv->style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                               nullptr, nullptr, instance_, nullptr);
    SetWindowLongPtrA(fv->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fv.get()));
    fv->tooltips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fv->hwnd, nullptr,
                                   instance_, nullptr);
    return adopt(form, std::move(fv));
  }

  static DWORD form_style(const Form& form) {
    DWORD style = WS_CLIPCHILDREN;
    switch (form.border_style()) {
      case BorderStyle::None:
        return style | WS_POPUP;
      case BorderStyle::FixedDialog:
        style |= WS_CAPTION;
        break;
      case BorderStyle::FixedSingle:
        style |= WS_CAPTION | (form.min_button() ? WS_MINIMIZEBOX : 0) | (form.max_button() ? WS_MAXIMIZEBOX : 0);
        break;
      case BorderStyle::Sizable:
        style |= WS_CAPTION | WS_THICKFRAME | (form.min_button() ? WS_MINIMIZEBOX : 0) |
                 (form.max_button() ? WS_MAXIMIZEBOX : 0);
        break;
    }
    if (form.control_box()) style |= WS_SYSMENU;
    return style;
  }

  static DWORD form_ex_style(const Form& form) {
    return WS_EX_CONTROLPARENT | (form.border_style() == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0);
  }

  // Makes the windows of new controls, containers first so that their children find them.
  void make_widgets(FormView&, const std::vector<ControlView*>& fresh) {
    for (int pass = 0; pass < 2; ++pass)
      for (ControlView* cv : fresh) {
        bool container = cv->control->kind() == Kind::Frame || cv->control->kind() == Kind::PictureBox;
        if (container == (pass == 0)) create_window(*cv);
      }
  }

  HWND parent_for(ControlView& cv) {
    if (Control* container = cv.control->container()) {
      auto* ccv = static_cast<ControlView*>(container->renderer_data);
      if (ccv && ccv->hwnd) return ccv->hwnd;
    }
    return cv.form->hwnd;
  }

  void create_window(ControlView& cv) {
    Control& c = *cv.control;
    const char* cls = nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    bool light = false;
    switch (c.kind()) {
      case Kind::Label:
      case Kind::Image:
        cls = "STATIC";
        style |= SS_OWNERDRAW | SS_NOTIFY;
        light = true;
        break;
      case Kind::CommandButton:
        cls = "BUTTON";
        style |= BS_OWNERDRAW | WS_TABSTOP;
        break;
      case Kind::CheckBox:
        cls = "BUTTON";
        style |= BS_3STATE | BS_MULTILINE | WS_TABSTOP;
        break;
      case Kind::OptionButton:
        // The model keeps the options of a container exclusive; the window only shows it.
        cls = "BUTTON";
        style |= BS_RADIOBUTTON | BS_MULTILINE | WS_TABSTOP;
        break;
      case Kind::ListBox:
        cls = "LISTBOX";
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        if (c.multi_select() == MultiSelect::Simple) style |= LBS_MULTIPLESEL;
        if (c.multi_select() == MultiSelect::Extended) style |= LBS_EXTENDEDSEL;
        break;
      case Kind::TextBox:
        cls = "EDIT";
        style |= WS_TABSTOP;
        if (c.multi_line()) {
          style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
          cv.created_multi_line = true;
        }
        if (!c.multi_line() || c.scroll_bars() == ScrollBars::Horizontal || c.scroll_bars() == ScrollBars::Both)
          style |= ES_AUTOHSCROLL;
        if (c.multi_line() && (c.scroll_bars() == ScrollBars::Vertical || c.scroll_bars() == ScrollBars::Both))
          style |= WS_VSCROLL;
        if (c.multi_line() && (c.scroll_bars() == ScrollBars::Horizontal || c.scroll_bars() == ScrollBars::Both))
          style |= WS_HSCROLL;
        if (c.alignment() == Alignment::Right) style |= ES_RIGHT;
        if (c.alignment() == Alignment::Center) style |= ES_CENTER;
        break;
      case Kind::Frame:
      case Kind::PictureBox:
        cls = kPanelClass;
        style |= WS_CLIPCHILDREN;
        break;
      case Kind::Timer:
        return;
    }
    DWORD ex = cls == kPanelClass ? WS_EX_CONTROLPARENT : 0;
    cv.hwnd = CreateWindowExA(ex, cls, "", style, 0, 0, 0, 0, parent_for(cv), nullptr, instance_, nullptr);
    SetWindowLongPtrA(cv.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cv));
    if (cls != kPanelClass)
      cv.base_proc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(cv.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_proc)));
    // Labels and images lie under the windowed controls, as on the programs' own windows.
    if (light) SetWindowPos(cv.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // Forgets the model's objects: the program may destroy its form after the unload.
  void detach(FormView& fv) {
    for (auto& cv : fv.views) {
      if (cv->timer_armed && fv.hwnd) KillTimer(fv.hwnd, reinterpret_cast<UINT_PTR>(cv.get()));
      cv->timer_armed = false;
      if (cv->control) cv->control->renderer_data = nullptr;
      cv->control = nullptr;
    }
    if (fv.hwnd) ShowWindow(fv.hwnd, SW_HIDE);
    if (fv.form) fv.form->renderer_data = nullptr;
    fv.form = nullptr;
    fv.dirty.clear();
  }

  void arm_timer(ControlView& cv) {
    HWND hwnd = cv.form->hwnd;
    const auto id = reinterpret_cast<UINT_PTR>(&cv);
    if (cv.timer_armed) KillTimer(hwnd, id);
    cv.timer_armed = false;
    if (cv.control && cv.control->timer_running()) {
      SetTimer(hwnd, id, static_cast<UINT>(cv.control->interval()), nullptr);
      cv.timer_armed = true;
    }
  }

  void synced(FormView& fv, bool controls_changed) {
    if (controls_changed && IsWindowVisible(fv.hwnd)) layout_check(fv);
  }

  void sync_form(FormView& fv) {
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

  void set_ex_style(ControlView& cv, DWORD ex) {
    if (cv.ex_style == ex) return;
    cv.ex_style = ex;
    DWORD keep = static_cast<DWORD>(GetWindowLongPtrA(cv.hwnd, GWL_EXSTYLE)) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLongPtrA(cv.hwnd, GWL_EXSTYLE, keep | ex);
    SetWindowPos(cv.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  void sync_control(ControlView& cv) {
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

  void sync_tooltip(ControlView& cv) {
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

  void sync_list(ControlView& cv) {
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

  void sync_text(ControlView& cv) {
    Control& c = *cv.control;
    SendMessageA(cv.hwnd, EM_SETREADONLY, c.locked() ? TRUE : FALSE, 0);
    if (cv.text != c.text()) {
      cv.text = c.text();
      SetWindowTextA(cv.hwnd, ansi_text(cv.text).c_str());
    }
  }

  HINSTANCE instance_ = nullptr;
  int dpi_ = 96;
  int screen_pointer_ = vbDefault;
  ULONGLONG last_check_ms_ = 0;

  friend LRESULT CALLBACK form_proc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK panel_proc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK control_proc(HWND, UINT, WPARAM, LPARAM);

 public:
  int screen_pointer() const { return screen_pointer_; }
};

// ---- input from the windows ----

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

void Win32Renderer::timer_message(FormView& fv, WPARAM id) {
  for (auto& view : fv.views) {
    ControlView* cv = view.get();
    if (reinterpret_cast<UINT_PTR>(cv) != id) continue;
    if (!cv->control || !cv->control->timer_running() || ending()) return;
    // A Timer handler that lets events run is not entered again by its own timer.
    if (cv->in_timer) return;
    cv->in_timer = true;
    Control* c = cv->control;
    guarded([c] { c->fire_timer(); });
    cv->in_timer = false;
    handled();
    return;
  }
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

}  // namespace

void* window_of(const Control& control) {
  auto* cv = static_cast<ControlView*>(control.renderer_data);
  return the_renderer && cv ? cv->hwnd : nullptr;
}

void* window_of(const Form& form) {
  auto* fv = static_cast<FormView*>(form.renderer_data);
  return the_renderer && fv ? fv->hwnd : nullptr;
}

}  // namespace win32

std::unique_ptr<Renderer> make_win32_renderer() { return std::make_unique<win32::Win32Renderer>(); }

}  // namespace forms
