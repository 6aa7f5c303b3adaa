#pragma once
// The runtime around the forms: DoEvents, dialogs, the beep, pauses, the screen, the
// application object, End, and the run loop of a program.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace forms {

// MsgBox buttons, icons and default button (combine with |).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
// MsgBox answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Lets pending input and due timers run; handlers may run inside it, re-entrantly.
void DoEvents();
// For a loop that waits on the user (a pause): lets input and timers run like DoEvents,
// but sleeps until some arrive instead of returning at once.
void WaitEvents();

// A modal message box; the answer is one of vbOK ... vbNo.
int MsgBox(std::string_view text, int flags = vbOKOnly, std::string_view title = {});
// The text-input box: the text typed, or "" when cancelled.
std::string InputBox(std::string_view prompt, std::string_view title = {}, std::string_view default_text = {});

void Beep();
// One of the programs' fixed pauses: blocks the window (a headless run records it and goes on).
void Sleep(uint32_t ms);

// The screen's mouse pointer (vbDefault, vbIconPointer, vbHourglass ...).
int ScreenMousePointer();
void SetScreenMousePointer(int pointer);
// Screen size in twips and twips per pixel at the machine's dpi (15 at 96 dpi).
int ScreenWidth();
int ScreenHeight();
int TwipsPerPixel();

// The application object.
struct Application {
  std::string EXEName;  // the executable's name without extension, e.g. "clean"
  std::string Path;     // its folder as a Windows path, without trailing backslash
  std::string Title;    // the default title of message boxes (EXEName)
  int Major = 0, Minor = 0, Revision = 0;
  std::string Command;  // the command text (Command$)
  bool PrevInstance = false;
};
Application& App();

// Ends the program at once: no later statement of the caller runs and no Unload handler
// runs. Unwinds to Run (or to RunInProcess), which forgets every form and returns the code.
// The unwinding object is not a std::exception, so handlers catching those let it pass;
// code between a handler and Run must let it through.
struct EndProgram {
  int code = 0;
};
[[noreturn]] void End(int code = 0);

// Runs a program: sets up App from the platform's program identity and command text,
// chooses the renderer (QUELVO_UI: win32, fltk or headless; win32 in the Windows build, else
// fltk when a display is set, else headless), calls start (which loads and shows the first form) and then waits until every
// form is unloaded or End runs. Returns the exit status: End's code, or 0. A bad script
// stops the run with a message on stderr and status 2.
int Run(int argc, char** argv, std::function<void()> start);

// The end of each program's usage text (French, as the programs speak): the variables of the
// automation interface and the exit codes.
extern const std::string_view kAutomationUsage;

}  // namespace forms
