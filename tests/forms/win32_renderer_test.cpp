// The Win32 renderer in the Windows build (run under Wine with a display): the conversions
// it applies, the windows it makes for the demonstration window, the model's changes reaching
// them, and the user's input on them reaching the model.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "demo_form.h"
#include "forms/win32.h"
#include "platform/machine.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

using namespace forms;
using namespace forms::win32;

namespace {

TEST(Win32Convert, TwipsPixelsAndFontHeights) {
  struct Case {
    int twips, dpi, pixels;
  } cases[] = {{1440, 96, 96}, {15, 96, 1}, {7, 96, 0}, {8, 96, 1}, {1440, 120, 120}, {375, 96, 25}, {375, 120, 31}};
  for (const Case& c : cases) EXPECT_EQ(twips_to_pixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  EXPECT_EQ(pixels_to_twips(96, 96), 1440);
  EXPECT_EQ(pixels_to_twips(25, 120), 300);
  // Negative: the character height, as a point size means it.
  EXPECT_EQ(font_height(8.25, 96), -11);
  EXPECT_EQ(font_height(12, 120), -20);
  EXPECT_EQ(font_height(0.1, 96), -1);
}

TEST(Win32Convert, ColoursAndText) {
  EXPECT_TRUE(is_system_colour(static_cast<int32_t>(0x8000000F)));
  EXPECT_EQ(system_colour_index(static_cast<int32_t>(0x8000000F)), 15);
  EXPECT_FALSE(is_system_colour(0x00C0C0C0));
  EXPECT_EQ(ansi_text("Étapes à faire"), "\xC9tapes \xE0 faire");
  EXPECT_EQ(model_text("D\xE9mo \x80"), "Démo €");
}

std::string window_class(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string text_of(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

bool logged(const demo::DemoForm& form, const std::string& entry) {
  return std::find(form.log.begin(), form.log.end(), entry) != form.log.end();
}

// Shows the demonstration window with the Win32 renderer and runs `checks` while it is shown.
int with_window(demo::DemoForm& form, const std::function<void()>& checks) {
  _putenv_s("QUELVO_UI", "win32");
  _putenv_s("QUELVO_SCRIPT", "");
  _putenv_s("QUELVO_TRANSCRIPT", "");
  char name[] = "win32_renderer_test";
  char* argv[] = {name, nullptr};
  return Run(1, argv, [&] {
    form.show();
    WaitEvents();
    checks();
    End(7);
  });
}

HWND hwnd_of(demo::DemoForm& form, const char* name, int index = -1) {
  return static_cast<HWND>(window_of(index < 0 ? form[name] : form(name, index)));
}

TEST(Win32Renderer, ControlsAreWindowsOfTheirKind) {
  demo::DemoForm form;
  int code = with_window(form, [&] {
    ASSERT_NE(window_of(form), nullptr);
    struct Case {
      const char* name;
      int index;
      const char* cls;
      LONG_PTR style;  // bits that must be set
    } cases[] = {
        {"bGo", -1, "Button", BS_OWNERDRAW},      {"Check1", -1, "Button", BS_3STATE},
        {"Option2", 0, "Button", BS_RADIOBUTTON}, {"lSingle", -1, "ListBox", LBS_NOTIFY},
        {"lMulti", -1, "ListBox", LBS_MULTIPLESEL}, {"tName", -1, "Edit", ES_AUTOHSCROLL},
        {"lblStatus", -1, "Static", SS_OWNERDRAW}, {"Frame1", -1, "QuelvoPanel", WS_CLIPCHILDREN},
    };
    for (const Case& c : cases) {
      HWND hwnd = hwnd_of(form, c.name, c.index);
      ASSERT_NE(hwnd, nullptr) << c.name;
      EXPECT_STRCASEEQ(window_class(hwnd).c_str(), c.cls) << c.name;
      EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & c.style, c.style) << c.name;
    }
    // Options live in their frame; the panel's label in the panel.
    EXPECT_EQ(GetParent(hwnd_of(form, "Option2", 1)), hwnd_of(form, "Frame1"));
    EXPECT_EQ(GetParent(hwnd_of(form, "lInPanel")), hwnd_of(form, "pPanel"));
    EXPECT_EQ(hwnd_of(form, "Timer1"), nullptr);
  });
  EXPECT_EQ(code, 7);
}

TEST(Win32Renderer, GeometryIsTwipsAtTheDesktopDpi) {
  demo::DemoForm form;
  with_window(form, [&] {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT client;
    GetClientRect(static_cast<HWND>(window_of(form)), &client);
    EXPECT_EQ(client.right, twips_to_pixels(form.scale_width(), dpi));
    EXPECT_EQ(client.bottom, twips_to_pixels(form.scale_height(), dpi));
    for (const char* name : {"Check1", "bGo", "lMulti", "tName"}) {
      HWND hwnd = hwnd_of(form, name);
      RECT r;
      GetWindowRect(hwnd, &r);
      MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
      const Control& c = form[name];
      EXPECT_EQ(r.left, twips_to_pixels(c.left(), dpi)) << name;
      EXPECT_EQ(r.top, twips_to_pixels(c.top(), dpi)) << name;
      EXPECT_EQ(r.right - r.left, twips_to_pixels(c.width(), dpi)) << name;
      EXPECT_EQ(r.bottom - r.top, twips_to_pixels(c.height(), dpi)) << name;
    }
    // Inside a frame, relative to the frame.
    HWND option = hwnd_of(form, "Option2", 2);
    RECT r;
    GetWindowRect(option, &r);
    MapWindowPoints(nullptr, GetParent(option), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, twips_to_pixels(form("Option2", 2).top(), dpi));
  });
}

TEST(Win32Renderer, ModelChangesReachTheWindows) {
  demo::DemoForm form;
  form["Timer1"].set_enabled(false);  // its ticks would write the status label
  with_window(form, [&] {
    form["lblStatus"].set_caption("Étapes 3");
    form["tName"].set_text("Zoé");
    form["Check2"].set_value(vbGrayed);
    form("Option2", 2).set_value(1);
    form["lSingle"].add_item("quatre");
    form["lSingle"].remove_item(0);
    form["lSingle"].set_list_index(1);
    form["lMulti"].set_selected(3, true);
    form["bGo"].set_enabled(false);
    form["pPanel"].set_visible(false);
    form.set_caption("Démo changée");
    WaitEvents();
    EXPECT_EQ(text_of(hwnd_of(form, "lblStatus")), "\xC9tapes 3");
    EXPECT_EQ(text_of(hwnd_of(form, "tName")), "Zo\xE9");
    EXPECT_EQ(SendMessageA(hwnd_of(form, "Check2"), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(SendMessageA(hwnd_of(form, "Option2", 2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(hwnd_of(form, "Option2", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    HWND single = hwnd_of(form, "lSingle");
    ASSERT_EQ(SendMessageA(single, LB_GETCOUNT, 0, 0), 3);
    char line[32] = {};
    SendMessageA(single, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "quatre");
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 1);
    HWND multi = hwnd_of(form, "lMulti");
    for (int i = 0; i < form["lMulti"].list_count(); ++i)
      EXPECT_EQ(SendMessageA(multi, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0, form["lMulti"].selected(i)) << i;
    EXPECT_FALSE(IsWindowEnabled(hwnd_of(form, "bGo")));
    EXPECT_FALSE(IsWindowVisible(hwnd_of(form, "pPanel")));
    EXPECT_FALSE(IsWindowVisible(hwnd_of(form, "lInPanel")));
    EXPECT_EQ(text_of(static_cast<HWND>(window_of(form))), "D\xE9mo chang\xE9\x65");
  });
}

// Each user action on a window and what the model must have done with it.
TEST(Win32Renderer, UserInputReachesTheModel) {
  struct Case {
    const char* what;
    std::function<void(demo::DemoForm&)> act;
    std::function<bool(demo::DemoForm&)> done;
  } cases[] = {
      {"a click on a check box checks its twin",
       [](demo::DemoForm& f) { SendMessageA(hwnd_of(f, "Check1"), BM_CLICK, 0, 0); },
       [](demo::DemoForm& f) { return f["Check1"].value() == 1 && f["Check2"].value() == 1 && logged(f, "Check1=1"); }},
      {"a click on an owner-drawn button runs its Click",
       [](demo::DemoForm& f) { SendMessageA(hwnd_of(f, "bStop"), BM_CLICK, 0, 0); },
       [](demo::DemoForm& f) { return f.stop_requested && logged(f, "bStop"); }},
      {"a click on an option selects it alone",
       [](demo::DemoForm& f) { SendMessageA(hwnd_of(f, "Option2", 1), BM_CLICK, 0, 0); },
       [](demo::DemoForm& f) { return f("Option2", 1).value() == 1 && f("Option2", 0).value() == 0 && logged(f, "Option2(1)"); }},
      {"an entry chosen in a list",
       [](demo::DemoForm& f) {
         HWND list = hwnd_of(f, "lSingle");
         SendMessageA(list, LB_SETCURSEL, 1, 0);
         SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list));
       },
       [](demo::DemoForm& f) { return f["lSingle"].list_index() == 1 && logged(f, "lSingle:1"); }},
      {"text typed into a text box, in the ANSI code page",
       [](demo::DemoForm& f) { SetWindowTextA(hwnd_of(f, "tName"), "Zo\xE9"); },
       [](demo::DemoForm& f) { return f["tName"].text() == "Zoé" && logged(f, "tName:Zoé"); }},
      {"Escape is the cancel button's",
       [](demo::DemoForm& f) { PostMessageA(hwnd_of(f, "tName"), WM_KEYDOWN, VK_ESCAPE, 0); },
       [](demo::DemoForm& f) { return logged(f, "bStop"); }},
      {"a click on a panel's label",
       [](demo::DemoForm& f) {
         HWND label = hwnd_of(f, "lInPanel");
         SendMessageA(GetParent(label), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED), reinterpret_cast<LPARAM>(label));
       },
       [](demo::DemoForm& f) { return logged(f, "lInPanel"); }},
  };
  for (const Case& c : cases) {
    demo::DemoForm form;
    bool done = false;
    with_window(form, [&] {
      c.act(form);
      for (int i = 0; i < 8 && !c.done(form); ++i) WaitEvents();
      done = c.done(form);
    });
    EXPECT_TRUE(done) << c.what;
  }
}

TEST(Win32Renderer, TimersRunOnTheirInterval) {
  demo::DemoForm form;
  with_window(form, [&] {
    const ULONGLONG start = GetTickCount64();
    while (form.ticks < 2 && GetTickCount64() - start < 5000) WaitEvents();
    EXPECT_GE(form.ticks, 2);
    EXPECT_EQ(text_of(hwnd_of(form, "lblStatus")), "Tic " + std::to_string(form.ticks));
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::set_program_identity(argv[0], 1, 2, 3);
  return RUN_ALL_TESTS();
}
