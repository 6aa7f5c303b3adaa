#pragma once
// The runtime's own modal dialogs drawn with FLTK: the message box and the input box.
#include <FL/Enumerations.H>

#include <functional>
#include <string>

namespace forms::fltk {

void dialog_setup(int dpi, Fl_Font font);
// The answer (vbOK ... vbNo). idle runs between waits so that other windows stay current.
int show_message_box(const std::string& text, int flags, const std::string& title, const std::function<void()>& idle);
// False when cancelled; text receives what was typed.
bool show_input_box(const std::string& prompt, const std::string& title, const std::string& default_text,
                    std::string& text, const std::function<void()>& idle);

}  // namespace forms::fltk
