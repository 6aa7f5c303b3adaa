// Programs started as Windows starts them, the single-instance mutex and the beep.
#include "platform/process.h"

#include <map>

#include "host.h"
#include <shellapi.h>
#include "internal.h"
#include "platform/events.h"
#include "platform/machine.h"
#include "platform/startup.h"

namespace platform {

using win::ansi;

bool start_process(std::string_view command) {
  // CreateProcess may write into the command text: a copy of its own.
  std::string text = ansi(command);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return win::fail_last();
  // Not waited for: the handles go at once, the program runs on.
  const win::UniqueHandle process(info.hProcess), thread(info.hThread);
  Event e{Event::Kind::Start, std::string(command), true, 0};
  detail::record_event(e);
  set_last_error(kErrorSuccess);
  return true;
}

bool open_page(std::string_view url) {
  const Event e{Event::Kind::Open, std::string(url), false, 0};
  detail::record_event(e);
  // The desktop's own business from here: a page it cannot open is not the program's error.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", ansi(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  (void)result;
  return true;
}

std::string detail::own_command_text_kept(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return win::utf8(::GetCommandLineA());
}

std::string own_command_text(int argc, char** argv) { return detail::own_command_text_kept(argc, argv); }

namespace {

// A window program has standard handles only when its starter gave it some (a redirection);
// started from a console it borrows that console, once for the process.
HANDLE standard_handle(DWORD which) {
  const HANDLE given = ::GetStdHandle(which);
  if (given && given != INVALID_HANDLE_VALUE) return given;
  static const win::UniqueHandle console = [] {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return win::UniqueHandle();
    return win::own_file(::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  }();
  return console.get();
}

void write_all(DWORD which, std::string_view text) {
  const HANDLE h = standard_handle(which);
  if (!h || text.empty()) return;
  DWORD mode = 0;
  // Nothing to tell anyone when a write fails: the text was for that handle.
  if (::GetConsoleMode(h, &mode)) {
    // A console shows UTF-16 whatever its code page; a file or a pipe gets the UTF-8 bytes.
    const std::string wide = utf16le_of(text);
    DWORD written = 0;
    (void)::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size() / 2), &written, nullptr);
    return;
  }
  for (size_t at = 0; at < text.size();) {
    DWORD written = 0;
    if (!::WriteFile(h, text.data() + at, static_cast<DWORD>(text.size() - at), &written, nullptr) || written == 0)
      return;
    at += written;
  }
}

}  // namespace

void write_output(std::string_view text) { write_all(STD_OUTPUT_HANDLE, text); }
void write_error(std::string_view text) { write_all(STD_ERROR_HANDLE, text); }

std::string own_arguments(int argc, char** argv) {
  const std::string text = own_command_text(argc, argv);
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  size_t b = 0;
  while (b < text.size() && blank(text[b])) ++b;
  size_t end;
  // The program's name ends at its closing quote, or at the first blank, as the system
  // itself read it to start this process.
  if (b < text.size() && text[b] == '"') {
    const size_t close = text.find('"', b + 1);
    end = close == std::string::npos ? text.size() : close + 1;
  } else {
    end = text.find_first_of(" \t", b);
    if (end == std::string::npos) end = text.size();
  }
  while (end < text.size() && blank(text[end])) ++end;
  return text.substr(end);
}

bool previous_instance(std::string_view program_name) {
  static std::map<std::string, win::UniqueHandle> held;  // kept for the life of the process
  std::string name;
  for (char32_t c : detail::fold_name(program_name)) {
    if (c < 0x80 && c != '\\') name += static_cast<char>(c);
    else name += '_';
  }
  if (held.count(name)) return false;
  win::UniqueHandle mutex(::CreateMutexA(nullptr, FALSE, ("Local\\quelvo-instance-" + name).c_str()));
  if (!mutex) return false;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return true;
  held.emplace(name, std::move(mutex));
  return false;
}

void beep() {
  const Event e{Event::Kind::Beep, {}, false, 0};
  if (detail::notify_observer(e)) return;
  ::MessageBeep(MB_OK);
}

}  // namespace platform
