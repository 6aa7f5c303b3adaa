#include "forms/runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "forms/form.h"
#include "forms/renderer.h"
#include "internal.h"
#include "platform/events.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/startup.h"

namespace forms {

namespace {

struct State {
  std::map<std::string, RendererFactory> factories;
  std::unique_ptr<Renderer> current;
  Application app;
  int screen_pointer = vbDefault;
  std::string transcript;
};

State& state() {
  static State s;
  return s;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string answer_name(int answer) {
  switch (answer) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "Abort";
    case vbRetry: return "Retry";
    case vbIgnore: return "Ignore";
    case vbYes: return "Yes";
    case vbNo: return "No";
    default: return std::to_string(answer);
  }
}

// The folder and the name without extension of a Windows path.
void split_windows_path(const std::string& path, std::string& folder, std::string& stem) {
  auto slash = path.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  // A drive root keeps its backslash, as App.Path gives "C:\".
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
}

}  // namespace

namespace detail {

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace detail

const std::string& transcript_path() { return state().transcript; }

void register_renderer(const std::string& name, RendererFactory factory) {
  state().factories[name] = std::move(factory);
}

Renderer* renderer() { return state().current.get(); }

void record(const nlohmann::json& event) {
  State& s = state();
  if (!s.transcript.empty()) {
    std::ofstream out(s.transcript, std::ios::app | std::ios::binary);
    out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  if (s.current) s.current->event_recorded(event);
}

void DoEvents() {
  if (Renderer* r = state().current.get()) r->do_events();
}

void WaitEvents() {
  if (Renderer* r = state().current.get()) r->wait_events();
}

std::vector<int> msgbox_buttons(int flags) {
  switch (flags & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

int msgbox_default(int flags) {
  auto buttons = msgbox_buttons(flags);
  size_t which = (flags & 0x300) >> 8;
  return buttons[which < buttons.size() ? which : 0];
}

std::string msgbox_icon_name(int flags) {
  switch (flags & 0x70) {
    case vbCritical: return "critical";
    case vbQuestion: return "question";
    case vbExclamation: return "warning";
    case vbInformation: return "information";
    default: return "none";
  }
}

std::string msgbox_buttons_name(int flags) {
  switch (flags & 7) {
    case vbOKCancel: return "OKCancel";
    case vbAbortRetryIgnore: return "AbortRetryIgnore";
    case vbYesNoCancel: return "YesNoCancel";
    case vbYesNo: return "YesNo";
    case vbRetryCancel: return "RetryCancel";
    default: return "OK";
  }
}

std::string msgbox_button_caption(int answer) {
  switch (answer) {
    case vbOK: return "OK";
    case vbCancel: return "Annuler";
    case vbAbort: return "Abandonner";
    case vbRetry: return "Réessayer";
    case vbIgnore: return "Ignorer";
    case vbYes: return "Oui";
    case vbNo: return "Non";
    default: return "?";
  }
}

int MsgBox(std::string_view text, int flags, std::string_view title) {
  std::string t(text), ti(title);
  DialogResult result;
  if (Renderer* r = state().current.get())
    result = r->message_box(t, flags, ti);
  else
    result = {msgbox_buttons(flags).front(), true};
  record({{"event", "msgbox"},
          {"title", ti},
          {"text", t},
          {"icon", msgbox_icon_name(flags)},
          {"buttons", msgbox_buttons_name(flags)},
          {"answer", answer_name(result.answer)},
          {"default", result.defaulted}});
  return result.answer;
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view default_text) {
  std::string p(prompt), t(title), d(default_text);
  InputResult result;
  if (Renderer* r = state().current.get())
    result = r->input_box(p, t, d);
  else
    result = {d, false, true};
  std::string answer = result.cancelled ? std::string() : result.text;
  nlohmann::json event = {{"event", "inputbox"}, {"title", t}, {"prompt", p}, {"value", d}, {"answer", answer}};
  if (result.cancelled) event["cancelled"] = true;
  event["default"] = result.defaulted;
  record(event);
  return answer;
}

void Beep() { platform::beep(); }

void Sleep(uint32_t ms) { platform::sleep_ms(ms); }

int ScreenMousePointer() { return state().screen_pointer; }

void SetScreenMousePointer(int pointer) {
  State& s = state();
  if (s.screen_pointer == pointer) return;
  s.screen_pointer = pointer;
  if (s.current) s.current->screen_pointer_changed(pointer);
}

int TwipsPerPixel() {
  int dpi = platform::screen_dpi();
  if (dpi <= 0) dpi = 96;
  return 1440 / dpi;
}

int ScreenWidth() {
  if (Renderer* r = state().current.get()) return r->screen_width_twips();
  return 1024 * TwipsPerPixel();
}

int ScreenHeight() {
  if (Renderer* r = state().current.get()) return r->screen_height_twips();
  return 768 * TwipsPerPixel();
}

Application& App() { return state().app; }

void End(int code) {
  record({{"event", "end"}});
  throw EndProgram{code};
}

void run_due_timers() {
  long long now = detail::now_ns();
  // A handler may unload forms or stop timers: work on a copy and check again.
  auto forms = Form::loaded_forms();
  for (Form* f : forms) {
    if (!f->loaded()) continue;
    for (size_t i = 0; i < f->controls().size(); ++i) {
      Control* c = f->controls()[i].get();
      if (!c->timer_running()) continue;
      if (now - c->timer_start_ns_ >= static_cast<long long>(c->interval()) * 1000000) c->fire_timer();
      if (!f->loaded()) break;
    }
  }
}

nlohmann::json dump_form(const Form& form) {
  nlohmann::json controls = nlohmann::json::object();
  for (const auto& ptr : form.controls()) {
    const Control& c = *ptr;
    nlohmann::json j = nlohmann::json::object();
    if (c.kind() == Kind::Timer) {
      j["enabled"] = c.enabled();
      j["interval"] = c.interval();
      controls[c.dump_name()] = j;
      continue;
    }
    switch (c.kind()) {
      case Kind::Label:
      case Kind::CommandButton:
      case Kind::CheckBox:
      case Kind::OptionButton:
      case Kind::Frame:
        j["caption"] = c.caption();
        break;
      case Kind::TextBox:
      case Kind::ListBox:
        j["text"] = c.text();
        break;
      default:
        break;
    }
    j["visible"] = c.visible();
    j["enabled"] = c.enabled();
    j["left"] = c.left();
    j["top"] = c.top();
    j["width"] = c.width();
    j["height"] = c.height();
    j["tooltip"] = c.tooltip();
    j["forecolor"] = c.forecolor();
    j["backcolor"] = c.backcolor();
    if (c.kind() == Kind::CheckBox) j["value"] = c.value();
    if (c.kind() == Kind::OptionButton) j["value"] = c.value() != 0;
    if (c.kind() == Kind::ListBox) {
      nlohmann::json items = nlohmann::json::array(), selected = nlohmann::json::array();
      for (int i = 0; i < c.list_count(); ++i) {
        items.push_back(c.list(i));
        selected.push_back(c.selected(i));
      }
      j["items"] = items;
      j["selected"] = selected;
      j["listindex"] = c.list_index();
      j["topindex"] = c.top_index();
    }
    controls[c.dump_name()] = j;
  }
  nlohmann::json vars = nlohmann::json::object();
  if (form.vars)
    for (auto& [name, value] : form.vars())
      std::visit([&](const auto& v) { vars[name] = v; }, value);
  return {{"event", "dump"}, {"form", form.name()}, {"caption", form.caption()}, {"controls", controls}, {"vars", vars}};
}

namespace {

// The transcript's object of a platform event: the very fields the journal writes.
nlohmann::json event_object(const platform::Event& e) {
  nlohmann::json object = {{"event", std::string(platform::event_name(e.kind))}};
  for (const platform::EventField& field : platform::event_fields(e))
    std::visit([&](const auto& value) { object[field.name] = value; }, field.value);
  return object;
}

bool observe(const platform::Event& e) {
  record(event_object(e));
  Renderer* r = state().current.get();
  return r ? r->platform_event(e) : false;
}

void set_up_app(int argc, char** argv) {
  Application& app = state().app;
  app = Application();
  if (platform::program_identity().host_path.empty() && argc > 0 && argv && argv[0])
    platform::set_program_identity(argv[0], 0, 0, 0);
  const auto& id = platform::program_identity();
  split_windows_path(id.windows_path, app.Path, app.EXEName);
  app.Title = app.EXEName;
  app.Major = id.major;
  app.Minor = id.minor;
  app.Revision = id.revision;
  app.Command = platform::own_arguments(argc, argv);
  app.PrevInstance = !app.EXEName.empty() && platform::previous_instance(app.EXEName);
}

std::unique_ptr<Renderer> choose_renderer() {
  State& s = state();
  std::string ui = env("QUELVO_UI");
  // Windows always has a display; elsewhere real windows need one.
  if (ui.empty() && s.factories.count("win32")) ui = "win32";
  if (ui.empty()) ui = !env("DISPLAY").empty() && s.factories.count("fltk") ? "fltk" : "headless";
  if (ui != "headless") {
    auto it = s.factories.find(ui);
    if (it == s.factories.end()) {
      std::fprintf(stderr, "forms: no renderer \"%s\" in this build, running headless\n", ui.c_str());
    } else if (std::unique_ptr<Renderer> r = it->second()) {
      return r;
    } else {
      std::fprintf(stderr, "forms: renderer \"%s\" unavailable, running headless\n", ui.c_str());
    }
  }
  return make_headless_renderer();
}

}  // namespace

const std::string_view kAutomationUsage =
    "Variables d'environnement (automatisation, voir docs/automation.md) :\n"
    "  QUELVO_MACHINE     dossier de la machine\n"
    "  QUELVO_UI          headless (sans affichage) ou fltk\n"
    "  QUELVO_SCRIPT      fichier des actions de l'utilisateur, une par ligne\n"
    "  QUELVO_TRANSCRIPT  fichier du compte rendu, un objet JSON par ligne\n"
    "  QUELVO_DATE        date du jour, AAAA-MM-JJ\n"
    "\n"
    "Codes de sortie : 0 fin normale ; 2 paramètre ou script incompris ;\n"
    "3 dossier de la machine ou QUELVO_DATE inutilisable.\n";

int Run(int argc, char** argv, std::function<void()> start) {
  State& s = state();
  Form::unload_all_silently();
  s.screen_pointer = vbDefault;
  s.transcript = env("QUELVO_TRANSCRIPT");
  int code = 0;
  try {
    set_up_app(argc, argv);
    s.current = choose_renderer();
    platform::set_event_observer(&observe);
    if (start) start();
    s.current->main_loop();
  } catch (const EndProgram& end) {
    code = end.code;
  } catch (const ScriptError& error) {
    std::fprintf(stderr, "script: %s\n", error.message.c_str());
    code = platform::kExitCommandLine;
  }
  Form::unload_all_silently();
  platform::set_event_observer(nullptr);
  s.current.reset();
  return code;
}

}  // namespace forms
