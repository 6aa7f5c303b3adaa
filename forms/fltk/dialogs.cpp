// Message box and input box: small modal windows with the Windows layout and French buttons.
#include "widgets.h"
#include "dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "forms/fltk.h"
#include "forms/renderer.h"
#include "forms/runtime.h"

namespace forms::fltk {

namespace {

int dialog_dpi = 96;
Fl_Font dialog_font = FL_HELVETICA;

int scaled(int pixels_at_96) { return pixels_at_96 * dialog_dpi / 96; }
int font_size() { return points_to_pixels(8.25, dialog_dpi); }

class Icon : public Fl_Widget {
 public:
  Icon(int x, int y, int size, std::string kind) : Fl_Widget(x, y, size, size), kind_(std::move(kind)) {}
  void draw() override {
    int s = w();
    const char* mark = "i";
    Fl_Color fill = fl_rgb_color(0, 0, 255), ink = FL_WHITE;
    if (kind_ == "question") {
      mark = "?";
    } else if (kind_ == "critical") {
      mark = "X";
      fill = fl_rgb_color(255, 0, 0);
    } else if (kind_ == "warning") {
      mark = "!";
      fill = fl_rgb_color(255, 255, 0);
      ink = FL_BLACK;
      fl_color(fill);
      fl_polygon(x() + s / 2, y() + 1, x() + s - 1, y() + s - 2, x() + 1, y() + s - 2);
      fl_color(FL_BLACK);
      fl_loop(x() + s / 2, y() + 1, x() + s - 1, y() + s - 2, x() + 1, y() + s - 2);
    }
    if (kind_ != "warning") {
      fl_color(fill);
      fl_pie(x(), y(), s, s, 0, 360);
      fl_color(FL_BLACK);
      fl_arc(x(), y(), s, s, 0, 360);
    }
    fl_color(ink);
    fl_font(dialog_font + 1, s * 2 / 3);
    fl_draw(mark, x(), y() + (kind_ == "warning" ? s / 8 : 0), s, s, FL_ALIGN_CENTER, nullptr, 0);
  }

 private:
  std::string kind_;
};

// A modal window: Escape answers the cancel answer (if the dialog has one), Enter the
// button that has the focus.
class Dialog : public Fl_Double_Window {
 public:
  Dialog(int w, int h, const std::string& title) : Fl_Double_Window(w, h) {
    copy_label(title.c_str());
    callback([](Fl_Widget* w, void*) {
      auto* self = static_cast<Dialog*>(w);
      if (self->cancel_answer == 0) return;  // no close box answer in Yes/No and Abort/Retry/Ignore
      self->answer = self->cancel_answer;
      self->hide();
    });
  }
  int handle(int event) override {
    if (event == FL_SHORTCUT) {
      int key = Fl::event_key();
      if (key == FL_Escape) {
        if (cancel_answer != 0) {
          answer = cancel_answer;
          hide();
        }
        return 1;
      }
      if (key == FL_Enter || key == FL_KP_Enter) {
        Fl_Widget* focus = Fl::focus();
        for (size_t i = 0; i < buttons.size(); ++i) {
          if (buttons[i] == focus) {
            answer = answers[i];
            hide();
            return 1;
          }
        }
        answer = enter_answer;
        hide();
        return 1;
      }
    }
    return Fl_Double_Window::handle(event);
  }
  void add_button(Fl_Button* button, int value) {
    buttons.push_back(button);
    answers.push_back(value);
    button->callback([](Fl_Widget* w, void* data) {
      auto* self = static_cast<Dialog*>(data);
      for (size_t i = 0; i < self->buttons.size(); ++i)
        if (self->buttons[i] == w) self->answer = self->answers[i];
      self->hide();
    }, this);
  }

  int answer = 0;
  int cancel_answer = 0;
  int enter_answer = 0;
  std::vector<Fl_Button*> buttons;
  std::vector<int> answers;
};

Fl_Button* make_button(int x, int y, int w, int h, const std::string& caption) {
  auto* b = new Fl_Button(x, y, w, h);
  b->copy_label(caption.c_str());
  b->labelfont(dialog_font);
  b->labelsize(font_size());
  b->color(fl_rgb_color(192, 192, 192));
  return b;
}

void run_dialog(Dialog& dialog, Fl_Widget* focus, const std::function<void()>& idle) {
  dialog.set_modal();
  // Centred on the screen, as Windows places them.
  dialog.position(std::max(0, (Fl::w() - dialog.w()) / 2), std::max(0, (Fl::h() - dialog.h()) / 2));
  dialog.show();
  if (focus) focus->take_focus();
  while (dialog.shown() && !ending()) {
    idle();
    Fl::wait(0.25);
  }
  dialog.hide();
}

}  // namespace

void dialog_setup(int dpi, Fl_Font font) {
  dialog_dpi = dpi > 0 ? dpi : 96;
  dialog_font = font;
}

int show_message_box(const std::string& text, int flags, const std::string& title, const std::function<void()>& idle) {
  fl_open_display();
  std::vector<int> answers = msgbox_buttons(flags);
  if (answers.empty()) answers.push_back(vbOK);
  int default_answer = msgbox_default(flags);
  std::string icon = msgbox_icon_name(flags);
  std::string shown = to_widget_text(text);

  int margin = scaled(12), icon_size = scaled(32);
  int bw = scaled(75), bh = scaled(23), gap = scaled(6);
  int text_x = margin + (icon == "none" ? 0 : icon_size + margin);
  fl_font(dialog_font, font_size());
  int tw = scaled(440), th = 0;
  fl_measure(shown.c_str(), tw, th, 0);
  if (shown.empty()) th = fl_height();
  if (tw > scaled(440)) tw = scaled(440);
  int content_h = std::max(th, icon == "none" ? 0 : icon_size);
  int buttons_w = static_cast<int>(answers.size()) * bw + (static_cast<int>(answers.size()) - 1) * gap;
  int title_w = static_cast<int>(fl_width(title.c_str())) + scaled(60);
  int width = std::max({text_x + tw + scaled(8) + margin, buttons_w + 2 * margin, title_w, scaled(120)});
  int text_y = margin + (icon == "none" || th >= icon_size ? 0 : (icon_size - th) / 2);
  int button_y = margin + content_h + scaled(14);
  int height = button_y + bh + margin;

  Fl_Group::current(nullptr);
  Dialog dialog(width, height, title);
  dialog.color(fl_rgb_color(192, 192, 192));
  if (icon != "none") new Icon(margin, margin, icon_size, icon);
  auto* body = new Fl_Box(text_x, text_y, tw + scaled(8), th);
  body->copy_label(label_text(shown).c_str());
  body->labelfont(dialog_font);
  body->labelsize(font_size());
  body->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  Fl_Widget* focus = nullptr;
  int x = (width - buttons_w) / 2;
  for (int answer : answers) {
    Fl_Button* b = make_button(x, button_y, bw, bh, msgbox_button_caption(answer));
    dialog.add_button(b, answer);
    if (answer == default_answer) focus = b;
    x += bw + gap;
  }
  dialog.end();
  dialog.enter_answer = default_answer;
  // Escape and the close box answer Cancel where there is one; a lone OK answers OK.
  if (std::find(answers.begin(), answers.end(), vbCancel) != answers.end())
    dialog.cancel_answer = vbCancel;
  else if (answers.size() == 1)
    dialog.cancel_answer = answers.front();
  run_dialog(dialog, focus, idle);
  return dialog.answer != 0 ? dialog.answer : default_answer;
}

bool show_input_box(const std::string& prompt, const std::string& title, const std::string& default_text,
                    std::string& text, const std::function<void()>& idle) {
  fl_open_display();
  int width = scaled(360), height = scaled(150);
  int margin = scaled(10), bw = scaled(75), bh = scaled(23);
  // A long prompt makes the box taller rather than disappear under the text field.
  const std::string shown = label_text(to_widget_text(prompt));
  fl_font(dialog_font, font_size());
  int tw = width - 3 * margin - bw - 6, th = 0;  // Fl_Box keeps 3 pixels each side
  fl_measure(shown.c_str(), tw, th, 1);
  height = std::max(height, th + 3 * margin + bh);
  Fl_Group::current(nullptr);
  Dialog dialog(width, height, title);
  dialog.color(fl_rgb_color(192, 192, 192));
  auto* body = new Fl_Box(margin, margin, width - 3 * margin - bw, height - 3 * margin - bh);
  body->copy_label(shown.c_str());
  body->labelfont(dialog_font);
  body->labelsize(font_size());
  body->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  Fl_Button* ok = make_button(width - margin - bw, margin, bw, bh, msgbox_button_caption(vbOK));
  Fl_Button* cancel = make_button(width - margin - bw, margin + bh + scaled(6), bw, bh, msgbox_button_caption(vbCancel));
  dialog.add_button(ok, vbOK);
  dialog.add_button(cancel, vbCancel);
  auto* input = new Fl_Input(margin, height - margin - bh, width - 2 * margin, bh);
  input->textfont(dialog_font);
  input->textsize(font_size());
  input->value(default_text.c_str());
  input->position(static_cast<int>(default_text.size()), 0);  // the default text is selected
  dialog.end();
  dialog.enter_answer = vbOK;
  dialog.cancel_answer = vbCancel;
  run_dialog(dialog, input, idle);
  // Enter in the text field answers OK even though the field has the focus.
  bool accepted = dialog.answer == vbOK;
  text = accepted ? to_model_text(input->value()) : std::string();
  return accepted;
}

}  // namespace forms::fltk
