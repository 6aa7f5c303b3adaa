// The FLTK renderer: one window per shown form, one widget per control, synchronised
// lazily from the model whenever the program lets events run.
#include "widgets.h"

#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "dialogs.h"
#include "fonts.h"
#include "forms/fltk.h"
#include "forms/runtime.h"
#include "platform/events.h"
#include "platform/machine.h"

namespace forms {
namespace fltk {
namespace {

Fl_Color colour(int32_t c) {
  uint32_t rgb = colour_rgb(c);
  return fl_rgb_color(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
}

long long steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A real pass over the event queue costs a system call or two; DoEvents in a tight loop
// only needs one every few milliseconds to keep the windows painted and responsive.
constexpr long long kCheckEveryNs = 2'000'000;

void timer_fired(void* data);

class FltkRenderer final : public retained::Views<FltkRenderer, FormView, ControlView> {
 public:
  FltkRenderer() {
    clear_end();
    dpi_ = platform::screen_dpi();
    if (dpi_ <= 0) dpi_ = 96;
  }

  ~FltkRenderer() override {
    detach_all();
    Fl::check();
  }

  std::string name() const override { return "fltk"; }

  void form_shown(Form& form) override {
    FormView& fv = view_of(form);
    sync_form(fv);
    for (auto& cv : fv.views) sync_control(*cv);
    fv.dirty.clear();
    FormWindow* w = fv.window;
    if (form.modal() && !w->modal()) {
      if (w->shown()) w->hide();
      w->set_modal();
    } else if (!form.modal() && w->modal()) {
      if (w->shown()) w->hide();
      w->set_non_modal();
    }
    w->show();
    apply_cursor(fv);
  }

  void form_hidden(Form& form) override {
    auto* fv = static_cast<FormView*>(form.renderer_data);
    if (fv && fv->window) fv->window->hide();
  }

  void do_events() override {
    long long now = steady_ns();
    if (now - last_check_ns_ < kCheckEveryNs) return;
    last_check_ns_ = now;
    sync();
    Fl::check();
    rethrow_end();
  }

  void wait_events() override {
    sync();
    Fl::wait(0.25);  // wakes for input or a due timer; the bound keeps End and pauses responsive
    last_check_ns_ = steady_ns();
    rethrow_end();
  }

  void run_modal(Form& form) override {
    auto* fv = static_cast<FormView*>(form.renderer_data);
    if (fv && fv->window && !fv->window->modal()) {
      // The window was shown before the program asked for a modal show.
      fv->window->hide();
      fv->window->set_modal();
      fv->window->show();
    }
    while (form.loaded() && form.visible() && form.renderer_data) {
      sync();
      Fl::wait(0.25);
      rethrow_end();
    }
  }

  void main_loop() override {
    loop_until_unloaded([] { Fl::wait(0.25); });
  }

  DialogResult message_box(const std::string& text, int flags, const std::string& title) override {
    toolkit_ready();
    sync();
    DialogResult result;
    result.answer = show_message_box(text, flags, title.empty() ? App().Title : title, [this] { sync(); });
    rethrow_end();
    return result;
  }

  InputResult input_box(const std::string& prompt, const std::string& title, const std::string& default_text) override {
    toolkit_ready();
    sync();
    InputResult result;
    bool ok = show_input_box(prompt, title.empty() ? App().Title : title, default_text, result.text, [this] { sync(); });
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
        fl_beep();
        return true;
      case platform::Event::Kind::Sleep:
        // The pause blocks the window: show its latest state first.
        sync();
        Fl::check();
        Fl::flush();
        return false;
      default:
        return false;
    }
  }

  void screen_pointer_changed(int pointer) override {
    screen_pointer_ = pointer;
    for (auto& [form, fv] : views_) apply_cursor(*fv);
    Fl::flush();
  }

  int screen_width_twips() override {
    fl_open_display();
    return pixels_to_twips(Fl::w(), dpi_);
  }
  int screen_height_twips() override {
    fl_open_display();
    return pixels_to_twips(Fl::h(), dpi_);
  }

 private:
  friend Views;
  int px(int twips) const { return twips_to_pixels(twips, dpi_); }

  bool toolkit_ready_ = false;

  static bool on_screen(const FormView& fv) { return fv.window && fv.window->shown(); }

  // Fonts, pictures and dialogs are set up when something is first drawn: a program that
  // ends before showing anything (a served week at log-on) never pays for them.
  void toolkit_ready() {
    if (toolkit_ready_) return;
    toolkit_ready_ = true;
    fl_register_images();
    fonts_setup();
    dialog_setup(dpi_, font_face(Font{}));
  }

  FormView& view_of(Form& form) {
    toolkit_ready();
    if (FormView* known = known_view(form)) return *known;
    auto fv = std::make_unique<FormView>();
    fv->form = &form;
    fv->dpi = dpi_;
    Fl_Group::current(nullptr);
    fv->window = new FormWindow(fv.get(), std::max(1, px(form.scale_width())), std::max(1, px(form.scale_height())));
    fv->window->end();
    fv->window->resizable(nullptr);
    if (form.border_style() == BorderStyle::None) fv->window->border(0);
    return adopt(form, std::move(fv));
  }

  // Makes the widgets of new controls and puts every widget in its container.
  void make_widgets(FormView&, const std::vector<ControlView*>& fresh) {
    Fl_Group::current(nullptr);
    for (ControlView* cv : fresh) create_widget(*cv);
    // Labels and images are drawn on their container's surface, under the windowed controls.
    for (int pass = 0; pass < 2; ++pass) {
      for (ControlView* cv : fresh) {
        if (!cv->widget) continue;
        bool light = cv->control->kind() == Kind::Label || cv->control->kind() == Kind::Image;
        if (light != (pass == 0)) continue;
        Fl_Group* parent = parent_for(*cv);
        if (light) {
          // Under what is already there.
          int before = 0;
          while (before < parent->children() && is_light(parent->child(before))) ++before;
          parent->insert(*cv->widget, before);
        } else {
          parent->add(cv->widget);
        }
      }
    }
  }

  static bool is_light(Fl_Widget* w) { return dynamic_cast<LabelBox*>(w) != nullptr; }

  Fl_Group* parent_for(ControlView& cv) {
    Control* container = cv.control->container();
    if (container) {
      auto* ccv = static_cast<ControlView*>(container->renderer_data);
      if (ccv && ccv->widget && ccv->widget->as_group()) return ccv->widget->as_group();
    }
    return cv.form->window;
  }

  void create_widget(ControlView& cv) {
    Control& c = *cv.control;
    switch (c.kind()) {
      case Kind::Label:
      case Kind::Image:
        cv.widget = new LabelBox(&cv, 0, 0, 1, 1);
        break;
      case Kind::CommandButton:
        cv.widget = new CommandButton(&cv, 0, 0, 1, 1);
        break;
      case Kind::CheckBox:
        cv.widget = new CheckBox(&cv, 0, 0, 1, 1);
        break;
      case Kind::OptionButton:
        cv.widget = new OptionButton(&cv, 0, 0, 1, 1);
        break;
      case Kind::ListBox:
        cv.widget = new ListBox(&cv, 0, 0, 1, 1);
        break;
      case Kind::TextBox:
        if (c.multi_line() && c.scroll_bars() != ScrollBars::None) {
          auto* editor = new TextEditor(&cv, 0, 0, 1, 1);
          cv.buffer = new Fl_Text_Buffer();
          editor->buffer(cv.buffer);
          if (c.scroll_bars() == ScrollBars::Vertical) editor->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
          cv.widget = editor;
          cv.created_editor = true;
        } else if (c.multi_line()) {
          cv.widget = new MultiTextInput(&cv, 0, 0, 1, 1);
          cv.created_multi_line = true;
        } else {
          cv.widget = new TextInput(&cv, 0, 0, 1, 1);
        }
        break;
      case Kind::Frame:
      case Kind::PictureBox:
        cv.widget = new ContainerGroup(&cv, 0, 0, 1, 1);
        break;
      case Kind::Timer:
        cv.widget = nullptr;
        break;
    }
  }

  // Forgets the model's objects: the program may destroy its form after the unload.
  void detach(FormView& fv) {
    for (auto& cv : fv.views) {
      if (cv->timer_armed) Fl::remove_timeout(timer_fired, cv.get());
      cv->timer_armed = false;
      if (cv->control) cv->control->renderer_data = nullptr;
    }
    if (fv.window) fv.window->hide();
    if (fv.form) fv.form->renderer_data = nullptr;
    fv.dirty.clear();
  }

  void arm_timer(ControlView& cv) {
    if (cv.timer_armed) Fl::remove_timeout(timer_fired, &cv);
    cv.timer_armed = false;
    if (cv.control->timer_running()) {
      Fl::add_timeout(cv.control->interval() / 1000.0, timer_fired, &cv);
      cv.timer_armed = true;
    }
  }

  void apply_cursor(FormView& fv) {
    if (!fv.window || !fv.window->shown()) return;
    int pointer = screen_pointer_ != vbDefault ? screen_pointer_ : fv.form->mouse_pointer();
    fv.window->default_cursor(cursor_for(pointer));
  }

  void synced(FormView&, bool) {}

  void sync_form(FormView& fv) {
    fv.form_dirty = false;
    Form& f = *fv.form;
    FormWindow* w = fv.window;
    if (fv.caption != f.caption() || !w->label()) {
      fv.caption = f.caption();
      w->copy_label(fv.caption.c_str());
    }
    int cw = std::max(1, px(f.scale_width())), ch = std::max(1, px(f.scale_height()));
    int x = px(f.left()), y = px(f.top());
    if (w->w() != cw || w->h() != ch || w->x() != x || w->y() != y) w->resize(x, y, cw, ch);
    if (f.border_style() == BorderStyle::Sizable)
      w->size_range(1, 1);
    else
      w->size_range(cw, ch, cw, ch);
    w->color(colour(f.backcolor()));
    fv.picture.load(f.picture());
    fv.icon.load(f.icon());
    if (fv.icon.image && fv.icon.image->d() >= 3) {
      if (auto* rgb = dynamic_cast<Fl_RGB_Image*>(fv.icon.image->copy())) {
        w->icon(rgb);  // the window keeps its own copy
        delete rgb;
      }
    }
    apply_cursor(fv);
    w->redraw();
  }

  void expose(ControlView& cv, int x, int y, int w, int h) {
    if (w > 0 && h > 0) cv.form->window->damage(FL_DAMAGE_ALL, x, y, w, h);
  }

  void sync_control(ControlView& cv) {
    cv.dirty = false;
    Control& c = *cv.control;
    Fl_Widget* w = cv.widget;
    if (!w) return;

    // Container: a control may be moved into another frame or panel.
    Fl_Group* parent = parent_for(cv);
    if (w->parent() != parent) {
      if (w->parent()) w->parent()->remove(w);
      parent->add(w);
      cv.form->window->redraw();
    }
    int bx = 0, by = 0;
    if (parent != cv.form->window) {
      int inset = Fl::box_dx(parent->box());
      bx = parent->x() + inset;
      by = parent->y() + inset;
    }
    int X = bx + px(c.left()), Y = by + px(c.top()), W = px(c.width()), H = px(c.height());
    if (X != w->x() || Y != w->y() || W != w->w() || H != w->h()) {
      expose(cv, w->x(), w->y(), w->w(), w->h());
      w->resize(X, Y, W, H);
      expose(cv, X, Y, W, H);
    }
    if (c.visible() != (w->visible() != 0)) {
      if (c.visible())
        w->show();
      else
        w->hide();
      expose(cv, X, Y, W, H);
    }
    if (c.enabled() != (w->active() != 0)) {
      if (c.enabled())
        w->activate();
      else
        w->deactivate();
    }
    if (cv.tooltip != c.tooltip()) {
      cv.tooltip = c.tooltip();
      w->copy_tooltip(cv.tooltip.empty() ? nullptr : cv.tooltip.c_str());
    }
    const Font& font = c.font();
    Fl_Font face = font_face(font);
    int size = points_to_pixels(font.size, dpi_);
    w->labelfont(face);
    w->labelsize(size);

    switch (c.kind()) {
      case Kind::Label:
        sync_caption(cv);
        w->box(c.transparent() ? FL_NO_BOX : (c.border() ? FL_THIN_DOWN_BOX : FL_FLAT_BOX));
        w->color(colour(c.backcolor()));
        w->labelcolor(colour(c.forecolor()));
        w->align(alignment(c) | FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_WRAP);
        break;
      case Kind::Image:
        w->box(FL_NO_BOX);
        cv.picture.load(c.picture());
        break;
      case Kind::CommandButton: {
        sync_caption(cv);
        Fl_Color face_colour = colour(c.graphical() ? c.backcolor() : vbButtonFace);
        w->box(FL_UP_BOX);
        static_cast<Fl_Button*>(w)->down_box(FL_DOWN_BOX);
        w->color(face_colour);
        w->selection_color(face_colour);
        w->labelcolor(FL_BLACK);
        w->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        break;
      }
      case Kind::CheckBox:
      case Kind::OptionButton:
        sync_caption(cv);
        w->box(c.transparent() ? FL_NO_BOX : FL_FLAT_BOX);
        w->color(colour(c.backcolor()));
        w->labelcolor(colour(c.forecolor()));
        w->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        static_cast<Fl_Button*>(w)->value(c.value() != 0);
        break;
      case Kind::ListBox:
        sync_list(cv, face, size);
        break;
      case Kind::TextBox:
        sync_text(cv, face, size);
        break;
      case Kind::Frame:
        sync_caption(cv);
        w->box(FL_NO_BOX);
        w->color(colour(c.backcolor()));
        w->labelcolor(colour(c.forecolor()));
        break;
      case Kind::PictureBox:
        w->box(c.border() ? FL_DOWN_BOX : FL_FLAT_BOX);
        w->color(colour(c.backcolor()));
        cv.picture.load(c.picture());
        break;
      case Kind::Timer:
        break;
    }
    fit_caption(cv);
    w->redraw();
    if (w->box() == FL_NO_BOX) expose(cv, w->x(), w->y(), w->w(), w->h());
  }

  static Fl_Align alignment(const Control& c) {
    switch (c.alignment()) {
      case Alignment::Right:
        return FL_ALIGN_RIGHT;
      case Alignment::Center:
        return FL_ALIGN_CENTER;
      default:
        return FL_ALIGN_LEFT;
    }
  }

  // The controls keep the size the form gives them; a caption that the font of another
  // system wraps onto one line more than they hold is drawn a little smaller, down to three
  // quarters of its size, so that it shows whole.
  static void fit_caption(ControlView& cv) {
    Fl_Widget& w = *cv.widget;
    const Kind kind = cv.control->kind();
    const bool captioned = kind == Kind::Label || kind == Kind::CommandButton || kind == Kind::CheckBox ||
                           kind == Kind::OptionButton;
    if (!captioned || !caption_wraps(cv) || !w.label() || !*w.label()) return;
    const int smallest = (w.labelsize() * 3 + 3) / 4;
    for (int size = w.labelsize(); size > smallest; --size) {
      const Area room = caption_area(cv);
      int need_w = room.w, need_h = 0;
      w.measure_label(need_w, need_h);
      if (need_w <= room.w && need_h <= room.h) return;
      w.labelsize(size - 1);
    }
  }

  void sync_caption(ControlView& cv) {
    const std::string& caption = cv.control->caption();
    if (cv.caption == caption && cv.widget->label()) return;
    cv.caption = caption;
    cv.widget->copy_label(label_text(caption).c_str());
  }

  void sync_list(ControlView& cv, Fl_Font face, int size) {
    Control& c = *cv.control;
    auto* list = static_cast<ListBox*>(cv.widget);
    list->box(c.border() ? FL_DOWN_BOX : FL_FLAT_BOX);
    list->color(colour(c.backcolor()));
    list->textcolor(colour(c.forecolor()));
    list->textfont(face);
    list->textsize(size);
    struct Lines : ListMirror::Sink {
      explicit Lines(ListBox* l) : list(l) {}
      void clear() override { list->clear(); }
      void remove_first() override { list->remove(1); }
      void append(const std::string& line) override { list->add(line.c_str()); }
      bool selected(int line) const override { return list->selected(line + 1) != 0; }
      void select(int line, bool on) override { list->select(line + 1, on ? 1 : 0); }
      ListBox* list;
    } lines(list);
    if (cv.mirror.sync(c, lines)) cv.synced_top = -1;
    // Only the program's own changes of the top entry scroll; the user's scrolling stays.
    if (c.top_index() != cv.synced_top) {
      cv.synced_top = c.top_index();
      if (c.list_count() > 0) list->show_from(std::clamp(c.top_index(), 0, c.list_count() - 1) + 1);
    }
  }

  void sync_text(ControlView& cv, Fl_Font face, int size) {
    Control& c = *cv.control;
    std::string text = to_widget_text(c.text());
    Fl_Color back = colour(c.backcolor()), fore = colour(c.forecolor());
    if (cv.created_editor) {
      auto* editor = static_cast<TextEditor*>(cv.widget);
      editor->box(c.border() ? FL_DOWN_BOX : FL_FLAT_BOX);
      editor->color(back);
      editor->textcolor(fore);
      editor->textfont(face);
      editor->textsize(size);
      editor->locked = c.locked();
      char* current = cv.buffer->text();
      bool same = current && text == current;
      free(current);
      if (!same) cv.buffer->text(text.c_str());
    } else {
      auto* input = static_cast<Fl_Input_*>(cv.widget);
      input->box(c.border() ? FL_DOWN_BOX : FL_FLAT_BOX);
      input->color(back);
      input->textcolor(fore);
      input->textfont(face);
      input->textsize(size);
      input->readonly(c.locked() ? 1 : 0);
      const char* current = input->value();
      if (!current || text != current) input->value(text.c_str(), static_cast<int>(text.size()));
    }
  }

  int dpi_ = 96;
  int screen_pointer_ = vbDefault;
  long long last_check_ns_ = 0;
};

void timer_fired(void* data) {
  auto* cv = static_cast<ControlView*>(data);
  cv->timer_armed = false;
  if (ending()) return;
  Control* c = cv->control;
  if (!c->timer_running()) return;
  Fl::repeat_timeout(c->interval() / 1000.0, timer_fired, data);
  cv->timer_armed = true;
  // A Timer handler that lets events run is not entered again by its own timer.
  if (cv->in_timer) return;
  cv->in_timer = true;
  guarded([c] { c->fire_timer(); });
  cv->in_timer = false;
}

}  // namespace

Fl_Widget* widget_of(const Control& control) {
  auto* cv = static_cast<ControlView*>(control.renderer_data);
  return cv ? cv->widget : nullptr;
}

Fl_Window* window_of(const Form& form) {
  auto* fv = static_cast<FormView*>(form.renderer_data);
  return fv ? fv->window : nullptr;
}

}  // namespace fltk

std::unique_ptr<Renderer> make_fltk_renderer() { return std::make_unique<fltk::FltkRenderer>(); }

}  // namespace forms
