#pragma once
// A window with named controls. A program builds its forms once (controls, design
// properties, handlers) and shows them; the renderer draws whatever the model holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "forms/control.h"

namespace forms {

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };

// Why a form is being unloaded (QueryUnload's UnloadMode).
inline constexpr int vbFormControlMenu = 0;  // the user closed it with the close box
inline constexpr int vbFormCode = 1;         // the program unloaded it

// A window field or run state shown in a dump's "vars": text, whole number or truth value.
using Var = std::variant<std::string, long long, bool>;
using Vars = std::vector<std::pair<std::string, Var>>;

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }

  // Builds a control. Array members share the name and differ by index. The container is a
  // frame or picture box of this form, or nullptr for the form itself.
  Control& add(Kind kind, std::string name, int index = -1, Control* container = nullptr);

  // A control by name (and index for array members); a name the form lacks is a mistake of
  // the program: the process stops with a message naming it.
  Control& operator[](std::string_view name);
  Control& operator()(std::string_view name, int index);
  Control* find(std::string_view name, int index = -1);
  // "Option2(1)" or "Faire", as a script or a dump names a control.
  Control* find_dump_name(std::string_view dump_name);
  // Members of a control array in index order.
  std::vector<Control*> array(std::string_view name);
  // Every control in creation order.
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  const std::string& caption() const { return caption_; }
  void set_caption(std::string v);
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
  // The client area is the window less its caption bar and borders (for a fixed single
  // border at 96 dpi: 30 twips of borders across, 30 + 345 down).
  int scale_width() const;
  int scale_height() const;
  // Sizes the window so that its client area has this size (with the current border style):
  // for a window designed by its client area rather than by its outer size.
  void set_client_size(int width, int height);
  int32_t backcolor() const { return backcolor_; }
  void set_backcolor(int32_t v);
  int32_t forecolor() const { return forecolor_; }
  void set_forecolor(int32_t v);
  const Font& font() const { return font_; }
  void set_font(Font v);
  const std::string& picture() const { return picture_; }  // host path of the background picture
  void set_picture(std::string host_path);
  const std::string& icon() const { return icon_; }
  void set_icon(std::string host_path);
  BorderStyle border_style() const { return border_style_; }
  void set_border_style(BorderStyle v);
  bool max_button() const { return max_button_; }
  void set_max_button(bool v);
  bool min_button() const { return min_button_; }
  void set_min_button(bool v);
  bool control_box() const { return control_box_; }
  void set_control_box(bool v);
  int mouse_pointer() const { return mouse_pointer_; }
  void set_mouse_pointer(int v);

  // Lifecycle. Load runs once, on the first Show (or load()); Unload runs QueryUnload and
  // Unload (either may cancel), hides the window and forgets it. A modal Show returns when
  // the form is hidden or unloaded.
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool modal() const { return modal_; }
  void load();
  void show(bool modal = false);
  void hide();
  // False when a handler cancelled.
  bool unload();
  // The user's close box: QueryUnload with vbFormControlMenu, then the unload.
  void user_close();
  // Escape and Enter as the user presses them: the cancel or default button, when shown and enabled.
  void user_key_escape();
  void user_key_enter();

  Control* default_button();
  Control* cancel_button();

  // Handlers. QueryUnload and Unload set cancel to a non-zero value to keep the form.
  std::function<void()> on_load;
  std::function<void(int& cancel, int unload_mode)> on_query_unload;
  std::function<void(int& cancel)> on_unload;
  std::function<void()> on_activate;

  // The window fields and run state for a dump's "vars".
  std::function<Vars()> vars;

  // Renderers keep their window here; the model never touches it.
  void* renderer_data = nullptr;

  // Called by controls when something a renderer shows has changed.
  void control_changed(Control* control);

  // Every loaded form, in load order.
  static const std::vector<Form*>& loaded_forms();
  // Forgets every loaded form without running its handlers (End).
  static void unload_all_silently();

 private:
  void changed();

  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int32_t backcolor_ = vbButtonFace;
  int32_t forecolor_ = 0;
  Font font_;
  std::string picture_;
  std::string icon_;
  BorderStyle border_style_ = BorderStyle::Sizable;
  bool max_button_ = true;
  bool min_button_ = true;
  bool control_box_ = true;
  int mouse_pointer_ = vbDefault;
  bool loaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
};

}  // namespace forms
