#pragma once
// A control of a form: position and size in twips, state, and the event handlers the
// programs attach. Setters follow the event rules the programs rely on: a control put into
// the state it already has runs nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Form;

enum class Kind { Label, CommandButton, CheckBox, OptionButton, ListBox, TextBox, Frame, PictureBox, Timer, Image };

enum class Alignment { Left = 0, Right = 1, Center = 2 };
enum class MultiSelect { None = 0, Simple = 1, Extended = 2 };
enum class ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Check box values.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// Mouse pointer shapes (control, form and screen).
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbIconPointer = 4;
inline constexpr int vbHourglass = 11;

// Colours are Windows COLORREF values, &H00BBGGRR.
inline constexpr int32_t rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
inline constexpr int32_t vbBlack = 0x000000;
inline constexpr int32_t vbWhite = 0xFFFFFF;
inline constexpr int32_t vbRed = 0x0000FF;
inline constexpr int32_t vbLightGrey = 0xC0C0C0;
inline constexpr int32_t vbButtonFace = 0xC0C0C0;  // the classic 3-D face colour

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

class Control {
 public:
  Control(Form& form, Kind kind, std::string name, int index = -1);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // -1 when not a member of a control array
  std::string dump_name() const;        // "Option2(1)" for array members, else the name
  Form& form() const { return form_; }

  // The frame or picture box holding this control; nullptr: the form itself.
  Control* container() const { return container_; }
  void set_container(Control* container);

  // Geometry in twips, relative to the container.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void set_left(int v);
  void set_top(int v);
  void set_width(int v);
  void set_height(int v);
  void move(int left, int top);
  void move(int left, int top, int width, int height);

  bool visible() const { return visible_; }
  void set_visible(bool v);
  // Visible itself and every container up to the form (the form's own visibility aside).
  bool shown() const;
  // For a timer, enabled means running.
  bool enabled() const { return enabled_; }
  void set_enabled(bool v);

  const std::string& caption() const { return caption_; }
  void set_caption(std::string v);
  // Text box: its text (a change runs Change). List box: the selected entry's text.
  std::string text() const;
  void set_text(std::string v);
  const std::string& tooltip() const { return tooltip_; }
  void set_tooltip(std::string v);

  int32_t forecolor() const { return forecolor_; }
  void set_forecolor(int32_t v);
  int32_t backcolor() const { return backcolor_; }
  void set_backcolor(int32_t v);
  bool transparent() const { return transparent_; }  // BackStyle 0
  void set_transparent(bool v);
  const Font& font() const { return font_; }
  void set_font(Font v);
  void set_font_bold(bool v);
  void set_font_size(double v);
  void set_font_name(std::string v);
  Alignment alignment() const { return alignment_; }
  void set_alignment(Alignment v);
  bool graphical() const { return graphical_; }  // Style 1: a flat face in backcolor
  void set_graphical(bool v);
  bool border() const { return border_; }  // BorderStyle of picture boxes, labels and text boxes
  void set_border(bool v);
  const std::string& picture() const { return picture_; }  // host path of the picture, or empty
  void set_picture(std::string host_path);
  int mouse_pointer() const { return mouse_pointer_; }
  void set_mouse_pointer(int v);

  // Default (Enter) and cancel (Escape) buttons of the form; setting one clears it on the others.
  bool is_default() const { return default_; }
  void set_default(bool v);
  bool is_cancel() const { return cancel_; }
  void set_cancel(bool v);

  // Check box: 0, 1 or 2; a change runs Click. Option button: 1 selected, 0 not; selecting
  // one that was not selected deselects its siblings in the same container and runs its
  // Click. Command button: any non-zero value presses it (runs Click), and it reads 0 again.
  int value() const { return value_; }
  void set_value(int v);
  bool checked() const { return value_ != 0; }
  void press() { set_value(1); }

  // List box. Sorted lists insert in the order of a Windows list box (platform::ansi_collate).
  int add_item(std::string item, int position = -1);  // the entry's index (NewIndex)
  void remove_item(int i);
  void clear();
  int list_count() const { return entries_ ? static_cast<int>(entries_->items.size()) : 0; }
  const std::string& list(int i) const;
  void set_list(int i, std::string v);
  int32_t item_data(int i) const;
  void set_item_data(int i, int32_t v);
  int new_index() const { return new_index_; }
  // Selected entry (the focused one of a multiple-selection list); -1: none. A different
  // value runs Click.
  int list_index() const { return list_index_; }
  void set_list_index(int i);
  bool selected(int i) const;
  void set_selected(int i, bool v);  // a change runs Click
  int selected_count() const;
  int top_index() const { return top_index_; }
  void set_top_index(int i);
  MultiSelect multi_select() const { return multi_select_; }
  void set_multi_select(MultiSelect v);
  bool sorted() const { return sorted_; }
  void set_sorted(bool v);
  // Double-ended, so that a list emptied from its first entry (a deletion going down the
  // review) costs the same per entry whatever its length.
  const std::deque<std::string>& items() const;
  // How the list changed since it was made, so that a renderer mirrors it at the cost of
  // what changed: entries added at the end and taken from the front are seen from the
  // count and `front_removals`; any other change of the entries bumps `rebuilds`, and any
  // other change of the selection bumps `selections`.
  struct ListEdits {
    uint64_t rebuilds = 0;
    uint64_t front_removals = 0;
    uint64_t selections = 0;
  };
  const ListEdits& list_edits() const { return list_edits_; }

  // Text box.
  bool multi_line() const { return multi_line_; }
  void set_multi_line(bool v);
  ScrollBars scroll_bars() const { return scroll_bars_; }
  void set_scroll_bars(ScrollBars v);
  bool locked() const { return locked_; }
  void set_locked(bool v);

  // Timer: interval in milliseconds; a timer runs when enabled with a non-zero interval.
  // Changing either restarts its count.
  int interval() const { return interval_; }
  void set_interval(int ms);
  bool timer_running() const { return kind_ == Kind::Timer && enabled_ && interval_ > 0; }

  // What the user does, as renderers and the script report it. These respect the rules a
  // real window applies (a check box toggles, an option gets selected, a list entry is
  // clicked) and run the handlers.
  void user_click();
  void user_dbl_click();
  void user_select(int i);        // click on entry i of a list
  void user_type(std::string v);  // the user replaced a text box's text
  void user_mouse_move();
  void fire_timer();  // the interval elapsed: runs Timer when the timer runs

  // Handlers; an empty one does nothing.
  std::function<void()> on_click;
  std::function<void()> on_dbl_click;
  std::function<void()> on_change;
  std::function<void()> on_timer;
  std::function<void()> on_mouse_move;

  // Renderers keep their widget here; the model never touches it.
  void* renderer_data = nullptr;

 private:
  void changed();
  void run(const std::function<void()>& handler);
  void select_option();
  void clamp_list();

  Form& form_;
  Kind kind_;
  std::string name_;
  int index_;
  Control* container_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string text_;
  std::string tooltip_;
  int32_t forecolor_ = 0x000000;
  int32_t backcolor_ = vbButtonFace;
  bool transparent_ = false;
  Font font_;
  Alignment alignment_ = Alignment::Left;
  bool graphical_ = false;
  bool border_ = false;
  std::string picture_;
  int mouse_pointer_ = vbDefault;
  bool default_ = false;
  bool cancel_ = false;
  int value_ = 0;
  // A list's entries, made with its first one: most controls are not lists, and an empty
  // deque already holds memory, which a window of many controls pays at every start.
  struct ListEntries {
    std::deque<std::string> items;
    std::deque<int32_t> data;
    std::deque<bool> selected;
  };
  std::unique_ptr<ListEntries> entries_;
  ListEdits list_edits_;
  int list_index_ = -1;
  int top_index_ = 0;
  int new_index_ = -1;
  MultiSelect multi_select_ = MultiSelect::None;
  bool sorted_ = false;
  bool multi_line_ = false;
  ScrollBars scroll_bars_ = ScrollBars::None;
  bool locked_ = false;
  int interval_ = 0;
  int64_t timer_start_ns_ = 0;  // steady clock when the timer was started or last fired
  friend void run_due_timers();
};

void run_due_timers();

}  // namespace forms
