#include "forms/control.h"

#include <algorithm>

#include "forms/form.h"
#include "internal.h"
#include "platform/text.h"

namespace forms {

Control::Control(Form& form, Kind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {
  switch (kind_) {
    case Kind::TextBox:
    case Kind::ListBox:
      backcolor_ = vbWhite;
      border_ = true;
      break;
    case Kind::PictureBox:
      border_ = true;
      break;
    case Kind::Timer:
      visible_ = false;
      break;
    default:
      break;
  }
}

std::string Control::dump_name() const {
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

void Control::changed() { form_.control_changed(this); }

void Control::run(const std::function<void()>& handler) {
  if (!handler) return;
  // A handler may replace itself while it runs.
  auto copy = handler;
  copy();
}

void Control::set_container(Control* container) {
  if (container_ == container) return;
  container_ = container;
  changed();
}

#define FORMS_SETTER(field, value) \
  do {                             \
    if (field == (value)) return;  \
    field = (value);               \
    changed();                     \
  } while (false)

void Control::set_left(int v) { FORMS_SETTER(left_, v); }
void Control::set_top(int v) { FORMS_SETTER(top_, v); }
void Control::set_width(int v) { FORMS_SETTER(width_, std::max(0, v)); }
void Control::set_height(int v) { FORMS_SETTER(height_, std::max(0, v)); }

void Control::move(int left, int top) {
  if (left_ == left && top_ == top) return;
  left_ = left;
  top_ = top;
  changed();
}

void Control::move(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (left_ == left && top_ == top && width_ == width && height_ == height) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  changed();
}

void Control::set_visible(bool v) { FORMS_SETTER(visible_, v); }

bool Control::shown() const {
  for (const Control* c = this; c; c = c->container_)
    if (!c->visible_ && c->kind_ != Kind::Timer) return false;
  return kind_ != Kind::Timer;
}

void Control::set_enabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  if (kind_ == Kind::Timer) timer_start_ns_ = detail::now_ns();
  changed();
}

void Control::set_caption(std::string v) { FORMS_SETTER(caption_, v); }

std::string Control::text() const {
  if (kind_ == Kind::ListBox) return list_index_ >= 0 ? entries_->items[list_index_] : std::string();
  return text_;
}

void Control::set_text(std::string v) {
  if (kind_ == Kind::ListBox) return;  // a list's text follows its selection
  if (text_ == v) return;
  text_ = std::move(v);
  changed();
  if (kind_ == Kind::TextBox) run(on_change);
}

void Control::set_tooltip(std::string v) { FORMS_SETTER(tooltip_, v); }
void Control::set_forecolor(int32_t v) { FORMS_SETTER(forecolor_, v); }
void Control::set_backcolor(int32_t v) { FORMS_SETTER(backcolor_, v); }
void Control::set_transparent(bool v) { FORMS_SETTER(transparent_, v); }

void Control::set_font(Font v) {
  font_ = std::move(v);
  changed();
}
void Control::set_font_bold(bool v) { FORMS_SETTER(font_.bold, v); }
void Control::set_font_size(double v) { FORMS_SETTER(font_.size, v); }
void Control::set_font_name(std::string v) { FORMS_SETTER(font_.name, v); }
void Control::set_alignment(Alignment v) { FORMS_SETTER(alignment_, v); }
void Control::set_graphical(bool v) { FORMS_SETTER(graphical_, v); }
void Control::set_border(bool v) { FORMS_SETTER(border_, v); }
void Control::set_picture(std::string host_path) { FORMS_SETTER(picture_, host_path); }
void Control::set_mouse_pointer(int v) { FORMS_SETTER(mouse_pointer_, v); }

void Control::set_default(bool v) {
  if (v)
    for (auto& c : form_.controls())
      if (c.get() != this && c->default_) {
        c->default_ = false;
        c->changed();
      }
  FORMS_SETTER(default_, v);
}

void Control::set_cancel(bool v) {
  if (v)
    for (auto& c : form_.controls())
      if (c.get() != this && c->cancel_) {
        c->cancel_ = false;
        c->changed();
      }
  FORMS_SETTER(cancel_, v);
}

void Control::select_option() {
  for (auto& c : form_.controls())
    if (c.get() != this && c->kind_ == Kind::OptionButton && c->container_ == container_ && c->value_) {
      c->value_ = 0;
      c->changed();
    }
}

void Control::set_value(int v) {
  switch (kind_) {
    case Kind::CheckBox:
      v = std::clamp(v, 0, 2);
      if (value_ == v) return;
      value_ = v;
      changed();
      run(on_click);
      return;
    case Kind::OptionButton:
      if (v != 0) {
        if (value_) return;
        select_option();
        value_ = 1;
        changed();
        run(on_click);
      } else if (value_) {
        value_ = 0;
        changed();
      }
      return;
    case Kind::CommandButton:
      if (v != 0) run(on_click);
      return;
    default:
      FORMS_SETTER(value_, v);
  }
}

int Control::add_item(std::string item, int position) {
  int count = list_count();
  if (sorted_) {
    // After the entries that sort before it or equal it, as the list box inserts.
    position = 0;
    while (position < count && platform::ansi_collate(entries_->items[position], item) <= 0) ++position;
  } else if (position < 0 || position > count) {
    position = count;
  }
  if (position != count) {
    ++list_edits_.rebuilds;
    ++list_edits_.selections;
  }
  if (!entries_) entries_ = std::make_unique<ListEntries>();
  ListEntries& e = *entries_;
  e.items.insert(e.items.begin() + position, std::move(item));
  e.data.insert(e.data.begin() + position, 0);
  e.selected.insert(e.selected.begin() + position, false);
  if (list_index_ >= position) ++list_index_;
  new_index_ = position;
  changed();
  return position;
}

void Control::clamp_list() {
  int count = list_count();
  if (list_index_ >= count) list_index_ = -1;
  if (top_index_ >= count) top_index_ = std::max(0, count - 1);
}

void Control::remove_item(int i) {
  if (i < 0 || i >= list_count()) return;
  // The front entry's selection leaves with it on both sides.
  if (i == 0) {
    ++list_edits_.front_removals;
  } else {
    ++list_edits_.rebuilds;
    ++list_edits_.selections;
  }
  ListEntries& e = *entries_;
  e.items.erase(e.items.begin() + i);
  e.data.erase(e.data.begin() + i);
  e.selected.erase(e.selected.begin() + i);
  if (list_index_ == i)
    list_index_ = -1;
  else if (list_index_ > i)
    --list_index_;
  if (top_index_ > i) --top_index_;
  clamp_list();
  changed();
}

void Control::clear() {
  if (list_count() == 0 && list_index_ < 0) return;
  ++list_edits_.rebuilds;
  ++list_edits_.selections;
  if (entries_) {
    entries_->items.clear();
    entries_->data.clear();
    entries_->selected.clear();
  }
  list_index_ = -1;
  top_index_ = 0;
  changed();
}

const std::string& Control::list(int i) const {
  static const std::string none;
  if (i < 0 || i >= list_count()) return none;
  return entries_->items[i];
}

const std::deque<std::string>& Control::items() const {
  static const std::deque<std::string> none;
  return entries_ ? entries_->items : none;
}

void Control::set_list(int i, std::string v) {
  if (i < 0 || i >= list_count() || entries_->items[i] == v) return;
  ++list_edits_.rebuilds;
  ++list_edits_.selections;
  FORMS_SETTER(entries_->items[i], v);
}

int32_t Control::item_data(int i) const { return i >= 0 && i < list_count() ? entries_->data[i] : 0; }

void Control::set_item_data(int i, int32_t v) {
  if (i >= 0 && i < list_count()) entries_->data[i] = v;
}

void Control::set_list_index(int i) {
  if (i < -1 || i >= list_count() || i == list_index_) return;
  // A single-selection list has at most its current entry selected.
  if (multi_select_ == MultiSelect::None && list_index_ >= 0) entries_->selected[list_index_] = false;
  list_index_ = i;
  if (i >= 0) entries_->selected[i] = true;
  ++list_edits_.selections;
  changed();
  run(on_click);
}

bool Control::selected(int i) const { return i >= 0 && i < list_count() && entries_->selected[i]; }

void Control::set_selected(int i, bool v) {
  if (i < 0 || i >= list_count() || entries_->selected[i] == v) return;
  ++list_edits_.selections;
  if (multi_select_ == MultiSelect::None) {
    if (v) {
      set_list_index(i);
      return;
    }
    entries_->selected[i] = false;
    list_index_ = -1;
  } else {
    entries_->selected[i] = v;
  }
  changed();
  run(on_click);
}

int Control::selected_count() const {
  return entries_ ? static_cast<int>(std::count(entries_->selected.begin(), entries_->selected.end(), true)) : 0;
}

void Control::set_top_index(int i) {
  if (i < 0 || (i >= list_count() && i != 0)) return;
  FORMS_SETTER(top_index_, i);
}

void Control::set_multi_select(MultiSelect v) { FORMS_SETTER(multi_select_, v); }
void Control::set_sorted(bool v) { FORMS_SETTER(sorted_, v); }
void Control::set_multi_line(bool v) { FORMS_SETTER(multi_line_, v); }
void Control::set_scroll_bars(ScrollBars v) { FORMS_SETTER(scroll_bars_, v); }
void Control::set_locked(bool v) { FORMS_SETTER(locked_, v); }

void Control::set_interval(int ms) {
  ms = std::max(0, ms);
  if (interval_ == ms) return;
  interval_ = ms;
  timer_start_ns_ = detail::now_ns();
  changed();
}

void Control::user_click() {
  if (!enabled_) return;
  switch (kind_) {
    case Kind::CheckBox:
      set_value(value_ == vbUnchecked ? vbChecked : vbUnchecked);
      return;
    case Kind::OptionButton:
      set_value(1);
      return;
    case Kind::Timer:
      return;
    default:
      run(on_click);
  }
}

void Control::user_dbl_click() {
  if (!enabled_ || kind_ == Kind::Timer) return;
  run(on_dbl_click);
}

void Control::user_select(int i) {
  if (!enabled_ || kind_ != Kind::ListBox || i < 0 || i >= list_count()) return;
  ++list_edits_.selections;
  switch (multi_select_) {
    case MultiSelect::None:
      set_list_index(i);
      return;
    case MultiSelect::Simple:
      // A click toggles the entry and gives it the focus.
      entries_->selected[i] = !entries_->selected[i];
      list_index_ = i;
      break;
    case MultiSelect::Extended:
      std::fill(entries_->selected.begin(), entries_->selected.end(), false);
      entries_->selected[i] = true;
      list_index_ = i;
      break;
  }
  changed();
  run(on_click);
}

void Control::user_type(std::string v) {
  if (!enabled_ || locked_ || kind_ != Kind::TextBox) return;
  set_text(std::move(v));
}

void Control::user_mouse_move() {
  if (!enabled_) return;
  run(on_mouse_move);
}

void Control::fire_timer() {
  if (!timer_running()) return;
  timer_start_ns_ = detail::now_ns();
  run(on_timer);
}

}  // namespace forms
