// The widgets behind the controls and the way user input reaches the model.
#include "widgets.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "forms/runtime.h"

namespace forms::fltk {

void Picture::load(const std::string& host_path) {
  if (host_path == path) return;
  if (image) image->release();
  image = nullptr;
  path = host_path;
  if (path.empty()) return;
  image = Fl_Shared_Image::get(path.c_str());
  if (image && (image->w() <= 0 || image->h() <= 0)) {
    image->release();
    image = nullptr;
  }
}

Picture::~Picture() {
  if (image) image->release();
}

ControlView::~ControlView() = default;

FormView::~FormView() {
  // The widgets go with the window, before the text buffers of the views they use.
  delete window;
  window = nullptr;
  for (auto& view : views) {
    delete view->buffer;
    view->buffer = nullptr;
  }
}

Fl_Cursor cursor_for(int pointer) {
  switch (pointer) {
    case vbArrow:
      return FL_CURSOR_ARROW;
    case 2:
      return FL_CURSOR_CROSS;
    case 3:
      return FL_CURSOR_INSERT;
    case vbIconPointer:
    case 5:
      return FL_CURSOR_MOVE;
    case 6:
      return FL_CURSOR_NESW;
    case 7:
      return FL_CURSOR_NS;
    case 8:
      return FL_CURSOR_NWSE;
    case 9:
      return FL_CURSOR_WE;
    case 10:
      return FL_CURSOR_N;
    case vbHourglass:
    case 13:
      return FL_CURSOR_WAIT;
    case 14:
      return FL_CURSOR_HELP;
    case 99:
      return FL_CURSOR_HAND;
    default:
      return FL_CURSOR_DEFAULT;
  }
}

// ---- the window ----

FormWindow::FormWindow(FormView* v, int w, int h) : Fl_Double_Window(w, h), view(v) {
  callback([](Fl_Widget*, void* data) {
    auto* self = static_cast<FormWindow*>(data);
    // Escape is the cancel button's, never the close box's.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (ending()) return;
    Form* form = self->view->form;
    guarded([form] { form->user_close(); });
  }, this);
}

int FormWindow::handle(int event) {
  if (event == FL_SHORTCUT && !ending()) {
    int key = Fl::event_key();
    Form* form = view->form;
    if (key == FL_Enter || key == FL_KP_Enter) {
      guarded([form] { form->user_key_enter(); });
      return 1;
    }
    if (key == FL_Escape) {
      guarded([form] { form->user_key_escape(); });
      return 1;
    }
  }
  return Fl_Double_Window::handle(event);
}

void FormWindow::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) {
    draw_box(FL_FLAT_BOX, 0, 0, w(), h(), color());
    if (view->picture.image) view->picture.image->draw(0, 0, w(), h(), 0, 0);
  }
  // Children that need it only; a full redraw has damage ALL and draws them all.
  if (damage() & ~FL_DAMAGE_CHILD) {
    for (int i = 0; i < children(); ++i) {
      Fl_Widget& child = *this->child(i);
      draw_child(child);
      draw_outside_label(child);
    }
  } else {
    for (int i = 0; i < children(); ++i) update_child(*this->child(i));
  }
  layout_check(*view);
}

// ---- captions ----

namespace {
// A widget's body drawn by FLTK without its caption, which is drawn here in its area.
template <class Draw>
void draw_with_caption(Fl_Widget& w, const ControlView& view, Draw body) {
  const Fl_Labeltype type = w.labeltype();
  w.labeltype(FL_NO_LABEL);
  body();
  w.labeltype(type);
  const Area a = caption_area(view);
  w.draw_label(a.x, a.y, a.w, a.h, w.align());
}
}  // namespace

Area caption_area(const ControlView& view) {
  const Fl_Widget& w = *view.widget;
  const Fl_Boxtype box = w.box();
  Area a{w.x() + Fl::box_dx(box), w.y() + Fl::box_dy(box), w.w() - Fl::box_dw(box), w.h() - Fl::box_dh(box)};
  switch (view.control->kind()) {
    case Kind::CheckBox:
    case Kind::OptionButton: {
      // The indicator as FLTK draws it: two pixels in, as wide as the font is high.
      const int lead = 2 + w.labelsize() + 2;
      a.x += lead;
      a.w -= lead;
      break;
    }
    case Kind::CommandButton:
      // The 3-D edge and the focus rectangle.
      a.x += 2;
      a.w -= 4;
      break;
    case Kind::Frame: {
      // One line over the engraved top edge, clear of its corners.
      fl_font(w.labelfont(), w.labelsize());
      a = Area{w.x() + 8, w.y(), w.w() - 16, fl_height()};
      break;
    }
    default:
      break;
  }
  if (a.w < 0) a.w = 0;
  if (a.h < 0) a.h = 0;
  return a;
}

bool caption_wraps(const ControlView& view) { return view.control->kind() != Kind::Frame; }

// ---- containers ----

ContainerGroup::ContainerGroup(ControlView* v, int x, int y, int w, int h) : Fl_Group(x, y, w, h), view(v) {
  resizable(nullptr);
  align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);  // the caption is drawn by draw(), never outside
  end();
}

int ContainerGroup::handle(int event) {
  pointer_event(view, event);
  int used = Fl_Group::handle(event);
  if (event == FL_ENTER || event == FL_MOVE) return 1;  // so that moves over the panel reach it
  if (event == FL_PUSH && !used) return 1;
  if (event == FL_RELEASE && Fl::event_inside(this) && !ending()) {
    Control* c = view->control;
    if (Fl::event_clicks() > 0)
      guarded([c] { c->user_dbl_click(); });
    else
      guarded([c] { c->user_click(); });
    return 1;
  }
  return used;
}

void ContainerGroup::draw() {
  fl_push_clip(x(), y(), w(), h());
  const Control& c = *view->control;
  if (c.kind() == Kind::Frame) {
    // Caption over an engraved line, as the classic group box.
    if (!c.transparent()) fl_rectf(x(), y(), w(), h(), color());
    fl_font(labelfont(), labelsize());
    int top = y() + fl_height() / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
    if (label() && *label()) {
      int tw = 0, th = 0;
      fl_measure(label(), tw, th, 1);
      const Area a = caption_area(*view);
      fl_rectf(a.x - 2, a.y, std::min(tw, a.w) + 4, a.h, color());
      fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
      fl_draw(label(), a.x, a.y, a.w, a.h, FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP, nullptr, 1);
    }
  } else {
    draw_box();
    if (view->picture.image) {
      int b = Fl::box_dx(box());
      view->picture.image->draw(x() + b, y() + b, w() - 2 * b, h() - 2 * b, 0, 0);
    }
  }
  draw_children();
  fl_pop_clip();
}

// ---- labels and pictures ----

LabelBox::LabelBox(ControlView* v, int x, int y, int w, int h) : Fl_Box(x, y, w, h), view(v) {}

int LabelBox::handle(int event) {
  pointer_event(view, event);
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
      return 1;
    case FL_PUSH:
      return 1;
    case FL_RELEASE:
      if (Fl::event_inside(this) && !ending()) {
        Control* c = view->control;
        if (Fl::event_clicks() > 0)
          guarded([c] { c->user_dbl_click(); });
        else
          guarded([c] { c->user_click(); });
      }
      return 1;
    default:
      return Fl_Box::handle(event);
  }
}

void LabelBox::draw() {
  if (view->control->kind() == Kind::Image) {
    if (view->picture.image) {
      fl_push_clip(x(), y(), w(), h());
      view->picture.image->draw(x(), y(), w(), h(), 0, 0);
      fl_pop_clip();
    }
    return;
  }
  draw_with_caption(*this, *view, [this] { Fl_Box::draw(); });
}

// ---- buttons ----

CommandButton::CommandButton(ControlView* v, int x, int y, int w, int h) : Fl_Button(x, y, w, h), view(v) {
  callback([](Fl_Widget*, void* data) {
    Control* c = static_cast<ControlView*>(data)->control;
    guarded([c] { c->user_click(); });
  }, v);
}

int CommandButton::handle(int event) {
  pointer_event(view, event);
  if (ending() && (event == FL_PUSH || event == FL_KEYBOARD || event == FL_SHORTCUT)) return 0;
  return Fl_Button::handle(event);
}

void CommandButton::draw() {
  draw_with_caption(*this, *view, [this] { Fl_Button::draw(); });
  if (view->control->is_default() && active_r()) {
    // The default button wears a dark outline, as on Windows.
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
  }
}

template <class Base>
ToggleButton<Base>::ToggleButton(ControlView* v, int x, int y, int w, int h) : Base(x, y, w, h), view(v) {
  this->callback([](Fl_Widget* w, void* data) {
    auto* view = static_cast<ControlView*>(data);
    Control* c = view->control;
    // The widget toggled itself; the model decides (and runs Click once).
    static_cast<Fl_Button*>(w)->value(c->value() != 0);
    guarded([c] { c->user_click(); });
  }, v);
}

template <class Base>
int ToggleButton<Base>::handle(int event) {
  pointer_event(view, event);
  if (ending() && (event == FL_PUSH || event == FL_KEYBOARD || event == FL_SHORTCUT)) return 0;
  return Base::handle(event);
}

template <class Base>
void ToggleButton<Base>::draw() {
  draw_with_caption(*this, *view, [this] {
    // A disabled box keeps its own colour behind it, as on Windows; FLTK would draw it paler.
    const Fl_Boxtype b = this->box();
    if (this->active_r() || b != FL_FLAT_BOX) return Base::draw();
    fl_rectf(this->x(), this->y(), this->w(), this->h(), this->color());
    this->box(FL_NO_BOX);
    Base::draw();
    this->box(b);
  });
}

template class ToggleButton<Fl_Check_Button>;
template class ToggleButton<Fl_Round_Button>;

// ---- lists ----

ListBox::ListBox(ControlView* v, int x, int y, int w, int h) : Fl_Browser(x, y, w, h), view(v) {
  type(FL_MULTI_BROWSER);
  format_char(0);  // entries are shown as they are, '@' included
  column_char(0);
}

void ListBox::show_from(int line) {
  void* first = item_first();
  if (!first) return;
  position((line - 1) * item_height(first));
}

int ListBox::handle(int event) {
  pointer_event(view, event);
  int bx, by, bw, bh;
  bbox(bx, by, bw, bh);
  Control* c = view->control;
  switch (event) {
    case FL_PUSH: {
      if (!Fl::event_inside(bx, by, bw, bh)) return Fl_Browser::handle(event);  // scroll bars
      if (Fl::visible_focus()) take_focus();
      if (ending()) return 1;
      void* item = find_item(Fl::event_y());
      if (!item) return 1;
      int index = lineno(item) - 1;
      if (Fl::event_clicks() > 0)
        guarded([c] { c->user_dbl_click(); });
      else
        guarded([c, index] { c->user_select(index); });
      return 1;
    }
    case FL_DRAG:
    case FL_RELEASE:
      if (Fl::event_inside(bx, by, bw, bh)) return 1;
      return Fl_Browser::handle(event);
    case FL_KEYBOARD: {
      int key = Fl::event_key();
      if (key != FL_Up && key != FL_Down) return 0;
      if (ending()) return 1;
      int index = c->list_index() + (key == FL_Up ? -1 : 1);
      if (index < 0 || index >= c->list_count()) return 1;
      guarded([c, index] { c->user_select(index); });
      return 1;
    }
    default:
      return Fl_Browser::handle(event);
  }
}

// ---- text boxes ----

namespace {
void text_typed(ControlView* view, std::string widget_text) {
  if (ending()) return;
  Control* c = view->control;
  std::string text = to_model_text(widget_text);
  guarded([c, &text] { c->user_type(std::move(text)); });
}
}  // namespace

TextInput::TextInput(ControlView* v, int x, int y, int w, int h) : Fl_Input(x, y, w, h), view(v) {
  when(FL_WHEN_CHANGED);
  callback([](Fl_Widget* w, void* data) {
    text_typed(static_cast<ControlView*>(data), static_cast<Fl_Input*>(w)->value());
  }, v);
}

int TextInput::handle(int event) {
  pointer_event(view, event);
  return Fl_Input::handle(event);
}

MultiTextInput::MultiTextInput(ControlView* v, int x, int y, int w, int h)
    : Fl_Multiline_Input(x, y, w, h), view(v) {
  when(FL_WHEN_CHANGED);
  callback([](Fl_Widget* w, void* data) {
    text_typed(static_cast<ControlView*>(data), static_cast<Fl_Input*>(w)->value());
  }, v);
}

int MultiTextInput::handle(int event) {
  pointer_event(view, event);
  return Fl_Multiline_Input::handle(event);
}

TextEditor::TextEditor(ControlView* v, int x, int y, int w, int h) : Fl_Text_Editor(x, y, w, h), view(v) {
  when(FL_WHEN_CHANGED);
  callback([](Fl_Widget* w, void* data) {
    auto* editor = static_cast<Fl_Text_Editor*>(w);
    char* text = editor->buffer()->text();
    std::string copy = text ? text : "";
    free(text);
    text_typed(static_cast<ControlView*>(data), std::move(copy));
  }, v);
}

int TextEditor::handle(int event) {
  pointer_event(view, event);
  // A locked box lets the user read, scroll and copy, not change.
  if (locked && (event == FL_KEYBOARD || event == FL_PASTE)) return Fl_Text_Display::handle(event);
  return Fl_Text_Editor::handle(event);
}

// ---- pointer and mouse moves ----

void pointer_event(ControlView* view, int event) {
  if (event != FL_ENTER && event != FL_MOVE && event != FL_LEAVE) return;
  Control* c = view->control;
  if (event != FL_LEAVE && c->on_mouse_move && !ending()) guarded([c] { c->user_mouse_move(); });
  if (c->mouse_pointer() == vbDefault || !view->widget) return;
  Fl_Window* window = view->widget->window();
  if (!window) return;
  // The screen's pointer, when set, wins over the control's.
  if (ScreenMousePointer() != vbDefault) return;
  window->cursor(event == FL_LEAVE ? FL_CURSOR_DEFAULT : cursor_for(c->mouse_pointer()));
}

}  // namespace forms::fltk
