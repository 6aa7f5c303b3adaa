#pragma once
// The views behind the forms and controls and the renderer that keeps them in step with the
// model: what the Win32 renderer's sources share beyond the brushes, fonts and dialogs.
#include "picture.h"
#include "win32_internal.h"

#include <memory>
#include <string>
#include <vector>

#include "forms/list_mirror.h"

namespace forms::win32 {

inline constexpr const char* kFormClass = "QuelvoForm";
inline constexpr const char* kPanelClass = "QuelvoPanel";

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

// The window procedures of forms, of panels (frames and picture boxes) and of every control
// window, in front of its class's own.
LRESULT CALLBACK form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK panel_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The view a control window belongs to; nullptr for any other window.
ControlView* control_view(HWND hwnd);
// The system cursor of a mouse pointer of the model; nullptr for the default pointer.
LPCSTR cursor_name(int pointer);
std::string window_text(HWND hwnd);
// A control's notification to its form or panel, passed on to the model.
void command(ControlView& cv, int code);

class Win32Renderer;
// The renderer while it exists: the window procedures reach it here.
extern Win32Renderer* the_renderer;

class Win32Renderer final : public retained::Views<Win32Renderer, FormView, ControlView> {
 public:
  Win32Renderer();
  ~Win32Renderer() override;

  std::string name() const override { return "win32"; }

  void form_shown(Form& form) override;
  void form_hidden(Form& form) override;
  void do_events() override;
  void wait_events() override;
  void run_modal(Form& form) override;
  void main_loop() override;
  DialogResult message_box(const std::string& text, int flags, const std::string& title) override;
  InputResult input_box(const std::string& prompt, const std::string& title, const std::string& default_text) override;
  bool platform_event(const platform::Event& event) override;
  void screen_pointer_changed(int pointer) override;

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

  // The message loop (renderer.cpp).
  HWND owner() const;
  static bool on_screen(const FormView& fv) { return fv.hwnd && IsWindowVisible(fv.hwnd); }
  void pump();
  void wait();

  // The windows of forms and controls (controls.cpp).
  FormView& view_of(Form& form);
  static DWORD form_style(const Form& form);
  static DWORD form_ex_style(const Form& form);
  void make_widgets(FormView&, const std::vector<ControlView*>& fresh);
  HWND parent_for(ControlView& cv);
  void create_window(ControlView& cv);
  void detach(FormView& fv);

  // Timers (timers.cpp).
  void arm_timer(ControlView& cv);

  // The model drawn into the windows (sync.cpp).
  void synced(FormView& fv, bool controls_changed);
  void sync_form(FormView& fv);
  void set_ex_style(ControlView& cv, DWORD ex);
  void sync_control(ControlView& cv);
  void sync_tooltip(ControlView& cv);
  void sync_list(ControlView& cv);
  void sync_text(ControlView& cv);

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

}  // namespace forms::win32
