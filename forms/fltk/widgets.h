#pragma once
// The FLTK widgets behind the controls. User input never changes a widget's state by
// itself: it goes to the model's user_* functions, and the next sync draws the result.
// The model's headers come first: X11's headers, which FLTK's pull in, define macros
// (None among them) that would otherwise clash with the model's names.
#include "forms/fltk.h"
#include "forms/form.h"
#include "forms/list_mirror.h"
#include "forms/retained.h"
#include "forms/runtime.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <functional>
#include <memory>
#include <deque>
#include <string>
#include <vector>

#ifdef None
#undef None
#endif

namespace forms::fltk {

struct FormView;

// Model code runs from FLTK's callbacks through guarded; the End it kept is rethrown once
// FLTK has returned to the renderer.
using retained::callback_depth;
using retained::clear_end;
using retained::ending;
using retained::guarded;
using retained::rethrow_end;

// A picture loaded from a host path, released with the view.
struct Picture {
  std::string path;
  Fl_Shared_Image* image = nullptr;
  void load(const std::string& host_path);
  ~Picture();
};

struct ControlView {
  Control* control = nullptr;
  FormView* form = nullptr;
  Fl_Widget* widget = nullptr;  // nullptr for timers
  Fl_Text_Buffer* buffer = nullptr;
  bool dirty = true;
  bool created_multi_line = false;
  bool created_editor = false;
  // What was last drawn, so that a sync only touches what changed.
  std::string caption, tooltip;
  ListMirror mirror;
  int synced_top = -1;
  Picture picture;
  bool timer_armed = false;
  bool in_timer = false;
  ~ControlView();
};

class FormWindow;

struct FormView {
  Form* form = nullptr;
  FormWindow* window = nullptr;
  std::vector<std::unique_ptr<ControlView>> views;
  std::vector<ControlView*> dirty;
  bool form_dirty = true;
  bool needs_build = false;
  std::string caption;
  Picture picture;
  Picture icon;
  int dpi = 96;
  ~FormView();
};

Fl_Cursor cursor_for(int pointer);

class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(FormView* view, int w, int h);
  int handle(int event) override;
  void draw() override;
  FormView* view;
};

// A container (frame or picture box): draws itself and clips its children to its area.
class ContainerGroup : public Fl_Group {
 public:
  ContainerGroup(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  void draw() override;
  ControlView* view;
};

class LabelBox : public Fl_Box {
 public:
  LabelBox(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  void draw() override;
  ControlView* view;
};

class CommandButton : public Fl_Button {
 public:
  CommandButton(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  void draw() override;
  ControlView* view;
};

// Check boxes and option buttons: a click goes to the model, which decides the value.
template <class Base>
class ToggleButton : public Base {
 public:
  ToggleButton(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  void draw() override;
  ControlView* view;
};
using CheckBox = ToggleButton<Fl_Check_Button>;
using OptionButton = ToggleButton<Fl_Round_Button>;

class ListBox : public Fl_Browser {
 public:
  ListBox(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  // Scrolls so that `line` (1-based) is at the top, without walking the lines above it:
  // every line has the same height.
  void show_from(int line);
  ControlView* view;
};

class TextInput : public Fl_Input {
 public:
  TextInput(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  ControlView* view;
};

class MultiTextInput : public Fl_Multiline_Input {
 public:
  MultiTextInput(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  ControlView* view;
};

class TextEditor : public Fl_Text_Editor {
 public:
  TextEditor(ControlView* view, int x, int y, int w, int h);
  int handle(int event) override;
  ControlView* view;
  bool locked = false;
};

// Mouse moves and the control's own pointer, shared by every widget kind.
void pointer_event(ControlView* view, int event);

// Where a widget draws its control's caption, in window coordinates. Drawing and the layout
// check both use it, so that what is measured is what is shown.
struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};
Area caption_area(const ControlView& view);
// Whether the caption wraps inside its area (a frame's caption is one line).
bool caption_wraps(const ControlView& view);

// With QUELVO_LAYOUT_CHECK naming a file, appends what the captions of a drawn window need
// against the room their controls give, and whether each shown control lies inside the
// window's client area and its container.
void layout_check(FormView& view);

}  // namespace forms::fltk
