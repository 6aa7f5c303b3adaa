#include "forms/form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "forms/renderer.h"
#include "forms/runtime.h"
#include "internal.h"

namespace forms {

namespace {

std::vector<Form*>& loaded_list() {
  static std::vector<Form*> forms;
  return forms;
}

void forget(Form* form) {
  auto& list = loaded_list();
  list.erase(std::remove(list.begin(), list.end(), form), list.end());
}

[[noreturn]] void missing_control(const std::string& form, std::string_view name, int index) {
  std::fprintf(stderr, "forms: %s has no control %.*s", form.c_str(), static_cast<int>(name.size()), name.data());
  if (index >= 0) std::fprintf(stderr, "(%d)", index);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  if (loaded_) {
    forget(this);
    if (Renderer* r = renderer()) r->form_unloaded(*this);
  }
}

Control& Form::add(Kind kind, std::string name, int index, Control* container) {
  controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name), index));
  Control& c = *controls_.back();
  c.set_container(container);
  return c;
}

Control* Form::find(std::string_view name, int index) {
  for (auto& c : controls_)
    if (c->index() == index && c->name() == name) return c.get();
  return nullptr;
}

Control& Form::operator[](std::string_view name) {
  if (Control* c = find(name)) return *c;
  missing_control(name_, name, -1);
}

Control& Form::operator()(std::string_view name, int index) {
  if (Control* c = find(name, index)) return *c;
  missing_control(name_, name, index);
}

Control* Form::find_dump_name(std::string_view dump_name) {
  if (!dump_name.empty() && dump_name.back() == ')') {
    auto open = dump_name.find('(');
    if (open != std::string_view::npos && open > 0) {
      std::string_view digits = dump_name.substr(open + 1, dump_name.size() - open - 2);
      if (!digits.empty() && digits.size() < 6 &&
          std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return find(dump_name.substr(0, open), std::atoi(std::string(digits).c_str()));
      return nullptr;
    }
  }
  return find(dump_name);
}

std::vector<Control*> Form::array(std::string_view name) {
  std::vector<Control*> members;
  for (auto& c : controls_)
    if (c->index() >= 0 && c->name() == name) members.push_back(c.get());
  std::sort(members.begin(), members.end(), [](Control* a, Control* b) { return a->index() < b->index(); });
  return members;
}

void Form::changed() { control_changed(nullptr); }

void Form::control_changed(Control* control) {
  if (Renderer* r = renderer()) r->changed(*this, control);
}

#define FORM_SETTER(field, value) \
  do {                            \
    if (field == (value)) return; \
    field = (value);              \
    changed();                    \
  } while (false)

void Form::set_caption(std::string v) { FORM_SETTER(caption_, v); }
void Form::set_left(int v) { FORM_SETTER(left_, v); }
void Form::set_top(int v) { FORM_SETTER(top_, v); }
void Form::set_width(int v) { FORM_SETTER(width_, std::max(0, v)); }
void Form::set_height(int v) { FORM_SETTER(height_, std::max(0, v)); }

void Form::move(int left, int top) {
  if (left_ == left && top_ == top) return;
  left_ = left;
  top_ = top;
  changed();
}

void Form::move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  changed();
}

namespace {
// Pixels of the window's frame: borders across; borders and caption bar down.
int frame_across(BorderStyle style) {
  return style == BorderStyle::None ? 0 : (style == BorderStyle::Sizable ? 8 : 6);
}
int frame_down(BorderStyle style) { return style == BorderStyle::None ? 0 : frame_across(style) + 19; }
}  // namespace

int Form::scale_width() const { return std::max(0, width_ - frame_across(border_style_) * TwipsPerPixel()); }

int Form::scale_height() const { return std::max(0, height_ - frame_down(border_style_) * TwipsPerPixel()); }

void Form::set_client_size(int width, int height) {
  const int px = TwipsPerPixel();
  move(left_, top_, std::max(0, width) + frame_across(border_style_) * px,
       std::max(0, height) + frame_down(border_style_) * px);
}

void Form::set_backcolor(int32_t v) { FORM_SETTER(backcolor_, v); }
void Form::set_forecolor(int32_t v) { FORM_SETTER(forecolor_, v); }

void Form::set_font(Font v) {
  font_ = std::move(v);
  changed();
}

void Form::set_picture(std::string host_path) { FORM_SETTER(picture_, host_path); }
void Form::set_icon(std::string host_path) { FORM_SETTER(icon_, host_path); }
void Form::set_border_style(BorderStyle v) { FORM_SETTER(border_style_, v); }
void Form::set_max_button(bool v) { FORM_SETTER(max_button_, v); }
void Form::set_min_button(bool v) { FORM_SETTER(min_button_, v); }
void Form::set_control_box(bool v) { FORM_SETTER(control_box_, v); }
void Form::set_mouse_pointer(int v) { FORM_SETTER(mouse_pointer_, v); }

void Form::load() {
  if (loaded_) return;
  loaded_ = true;
  loaded_list().push_back(this);
  if (on_load) {
    auto handler = on_load;
    handler();
  }
}

void Form::show(bool modal) {
  load();
  if (!loaded_) return;  // its Load unloaded it
  if (!visible_) {
    visible_ = true;
    record({{"event", "show"}, {"form", name_}});
    if (Renderer* r = renderer()) r->form_shown(*this);
    if (on_activate) {
      auto handler = on_activate;
      handler();
    }
  }
  if (modal && !modal_ && loaded_ && visible_) {
    modal_ = true;
    struct Reset {
      Form* form;
      ~Reset() { form->modal_ = false; }
    } reset{this};
    if (Renderer* r = renderer()) r->run_modal(*this);
  }
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  if (Renderer* r = renderer()) r->form_hidden(*this);
}

namespace {

bool unload_form(Form& form, int mode, std::function<void(int&, int)>& query,
                 std::function<void(int&)>& unload) {
  int cancel = 0;
  if (query) {
    auto handler = query;
    handler(cancel, mode);
    if (cancel) return false;
  }
  if (!form.loaded()) return true;  // the handler unloaded it itself
  if (unload) {
    auto handler = unload;
    handler(cancel);
    if (cancel) return false;
  }
  return true;
}

}  // namespace

bool Form::unload() {
  if (!loaded_) return true;
  if (!unload_form(*this, vbFormCode, on_query_unload, on_unload)) return false;
  if (!loaded_) return true;
  visible_ = false;
  loaded_ = false;
  forget(this);
  record({{"event", "unload"}, {"form", name_}});
  if (Renderer* r = renderer()) r->form_unloaded(*this);
  return true;
}

void Form::user_close() {
  if (!loaded_) return;
  if (!unload_form(*this, vbFormControlMenu, on_query_unload, on_unload)) return;
  if (!loaded_) return;
  visible_ = false;
  loaded_ = false;
  forget(this);
  record({{"event", "unload"}, {"form", name_}});
  if (Renderer* r = renderer()) r->form_unloaded(*this);
}

Control* Form::default_button() {
  for (auto& c : controls_)
    if (c->is_default()) return c.get();
  return nullptr;
}

Control* Form::cancel_button() {
  for (auto& c : controls_)
    if (c->is_cancel()) return c.get();
  return nullptr;
}

void Form::user_key_escape() {
  Control* c = cancel_button();
  if (c && c->shown() && c->enabled()) c->user_click();
}

void Form::user_key_enter() {
  Control* c = default_button();
  if (c && c->shown() && c->enabled()) c->user_click();
}

const std::vector<Form*>& Form::loaded_forms() { return loaded_list(); }

void Form::unload_all_silently() {
  auto forms = loaded_list();
  loaded_list().clear();
  for (Form* f : forms) {
    f->visible_ = false;
    f->loaded_ = false;
    f->modal_ = false;
    if (Renderer* r = renderer()) r->form_unloaded(*f);
  }
}

}  // namespace forms
