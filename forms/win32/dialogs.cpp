// The message box (Windows' own, its buttons captioned in French whatever the system's
// language) and the input box, a small dialog built in code.
#include "win32_internal.h"

#include <algorithm>
#include <vector>

namespace forms::win32 {

namespace {

HHOOK caption_hook = nullptr;

// Renames the buttons of the message box about to be shown, then steps aside.
LRESULT CALLBACK caption_buttons(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    auto box = reinterpret_cast<HWND>(wparam);
    for (int answer : {vbOK, vbCancel, vbAbort, vbRetry, vbIgnore, vbYes, vbNo})
      if (HWND button = GetDlgItem(box, answer)) SetWindowTextA(button, ansi_text(msgbox_button_caption(answer)).c_str());
    HHOOK hook = caption_hook;
    caption_hook = nullptr;
    UnhookWindowsHookEx(hook);
    return 0;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The answers and flags of the model are Windows' own: buttons, icon and default button pass as they are.
constexpr int kMessageBoxFlags = 0x0FFF;

}  // namespace

int show_message_box(HWND owner, const std::string& text, int flags, const std::string& title) {
  if (!caption_hook) caption_hook = SetWindowsHookExA(WH_CBT, caption_buttons, nullptr, GetCurrentThreadId());
  int answer = MessageBoxA(owner, ansi_text(text).c_str(), ansi_text(title).c_str(),
                           static_cast<UINT>(flags & kMessageBoxFlags) | MB_SETFOREGROUND | (owner ? 0 : MB_TASKMODAL));
  if (caption_hook) {
    UnhookWindowsHookEx(caption_hook);
    caption_hook = nullptr;
  }
  if (answer == 0) {  // the box could not be shown, or an End closed it: its default answer
    std::vector<int> answers = msgbox_buttons(flags);
    return answers.empty() ? vbOK : msgbox_default(flags);
  }
  return answer;
}

namespace {

constexpr int kEditId = 100;

struct InputState {
  std::string prompt, title, default_text, text;
  int dpi = 96;
};

int scaled(int pixels_at_96, int dpi) { return MulDiv(pixels_at_96, dpi, 96); }

INT_PTR CALLBACK input_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<InputState*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      const int dpi = state->dpi;
      HFONT font = font_for(Font{}, dpi);
      SetWindowTextA(dialog, ansi_text(state->title).c_str());
      const int margin = scaled(10, dpi), bw = scaled(75, dpi), bh = scaled(23, dpi);
      int width = scaled(360, dpi), height = scaled(120, dpi);
      // A long prompt makes the box taller rather than disappear under the text field.
      const std::string prompt = ansi_text(state->prompt);
      RECT measure{0, 0, width - 3 * margin - bw, 0};
      HDC dc = GetDC(dialog);
      HGDIOBJ old = SelectObject(dc, font);
      DrawTextA(dc, prompt.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
      SelectObject(dc, old);
      ReleaseDC(dialog, dc);
      height = std::max<int>(height, measure.bottom + 3 * margin + bh);
      auto child = [&](const char* cls, const std::string& text, DWORD style, DWORD ex, int id, int x, int y, int w,
                       int h) {
        HWND hwnd = CreateWindowExA(ex, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return hwnd;
      };
      child("STATIC", prompt, SS_LEFT, 0, -1, margin, margin, width - 3 * margin - bw, height - 3 * margin - bh);
      child("BUTTON", ansi_text(msgbox_button_caption(vbOK)), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, IDOK,
            width - margin - bw, margin, bw, bh);
      child("BUTTON", ansi_text(msgbox_button_caption(vbCancel)), BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL,
            width - margin - bw, margin + bh + scaled(6, dpi), bw, bh);
      HWND edit = child("EDIT", ansi_text(state->default_text), ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                        WS_EX_CLIENTEDGE, kEditId, margin, height - margin - bh, width - 2 * margin, bh);
      // The window around a client area of this size, centred on the screen as Windows places it.
      RECT outer{0, 0, width, height};
      AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
      const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
      SetWindowPos(dialog, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - ow) / 2),
                   std::max(0, (GetSystemMetrics(SM_CYSCREEN) - oh) / 2), ow, oh, SWP_NOZORDER);
      // The default text is selected, ready to be typed over.
      SetFocus(edit);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          HWND edit = GetDlgItem(dialog, kEditId);
          std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
          text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
          if (state) state->text = model_text(text);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

bool show_input_box(HWND owner, const std::string& prompt, const std::string& title, const std::string& default_text,
                    std::string& text, int dpi) {
  // An empty dialog template: the controls are made in WM_INITDIALOG at the desktop's dpi.
  struct alignas(4) Template {
    DLGTEMPLATE dialog;
    WORD menu = 0, window_class = 0, title = 0;
  } tpl{};
  tpl.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
  tpl.dialog.cdit = 0;
  tpl.dialog.cx = 240;
  tpl.dialog.cy = 80;
  InputState state{prompt, title, default_text, {}, dpi};
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &tpl.dialog, owner, input_proc,
                                           reinterpret_cast<LPARAM>(&state));
  if (result != IDOK) {
    text.clear();
    return false;
  }
  text = state.text;
  return true;
}

}  // namespace forms::win32
