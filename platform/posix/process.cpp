// Starting programs from a command text on a POSIX host, the running program's identity and
// the single-instance lock.
#include "platform/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "internal.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/machine.h"
#include "platform/startup.h"
#include "platform/winpath.h"

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

bool is_file(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_extension(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

// A name as given, then with ".exe" when it has none; a bare name is looked for in the
// program's folder, the system folder and the Windows folder, as Windows searches.
std::optional<fs::path> find_program(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> bases;
  if (name.size() >= 2 && name[1] == ':') {
    bases.emplace_back(name);
  } else {
    for (const std::string& dir : {WinPath(program_identity().windows_path).parent().text(), system_folder(), windows_folder()})
      if (!dir.empty()) bases.push_back(dir + "\\" + std::string(name));
  }
  for (const auto& base : bases) {
    if (auto p = resolve_path(base); p && is_file(*p)) return p;
    if (!has_extension(base))
      if (auto p = resolve_path(base + ".exe"); p && is_file(*p)) return p;
  }
  return std::nullopt;
}

// Executable on this host: an exec bit and an ELF or #! header (a placeholder .exe is not).
bool host_executable(const fs::path& p) {
  if (::access(p.c_str(), X_OK) != 0) return false;
  struct stat st;
  if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & 0111)) return false;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!');
}

// Double fork so that the child belongs to no one here; a close-on-exec pipe tells
// whether the exec itself worked. A program named without a folder is looked for on the
// PATH; `env` empty keeps this process's environment.
bool spawn_detached(std::vector<std::string> args, std::vector<std::string> env, bool inherit_stdio) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char** const child_env = env.empty() ? environ : envp.data();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t first = ::fork();
  if (first < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (first == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t second = ::fork();
    if (second != 0) ::_exit(second < 0 ? 1 : 0);
    if (!inherit_stdio) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
      }
    }
    ::execvpe(argv[0], argv.data(), child_env);
    const int err = errno;
    // The parent reads a short report as a failed start either way.
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program of the machine: the exact command text and the machine go with it.
bool spawn_program(const fs::path& program, std::string_view command) {
  const std::vector<std::string> split = split_command_line(command);
  std::vector<std::string> args{program.string()};
  for (size_t i = 1; i < split.size(); ++i) args.push_back(split[i]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "QUELVO_CMDLINE=", 15) == 0 || std::strncmp(*e, "QUELVO_MACHINE=", 15) == 0) continue;
    env.emplace_back(*e);
  }
  env.push_back("QUELVO_CMDLINE=" + std::string(command));
  env.push_back("QUELVO_MACHINE=" + machine_root().string());
  const char* stdio = std::getenv("QUELVO_CHILD_STDIO");
  return spawn_detached(std::move(args), std::move(env), stdio && std::strcmp(stdio, "inherit") == 0);
}

ProgramIdentity& identity() {
  static ProgramIdentity id;
  return id;
}

}  // namespace

void set_program_identity(fs::path host_executable, int major, int minor, int revision) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(host_executable, ec), ec);
  if (p.empty()) p = host_executable;
  ProgramIdentity& id = identity();
  id.host_path = p;
  id.windows_path = windows_path_of(p);
  id.major = major;
  id.minor = minor;
  id.revision = revision;
}

const ProgramIdentity& program_identity() { return identity(); }

bool start_process(std::string_view command) {
  size_t b = 0;
  while (b < command.size() && (command[b] == ' ' || command[b] == '\t')) ++b;
  const std::string_view text = command.substr(b);
  std::optional<fs::path> program;
  if (!text.empty() && text[0] == '"') {
    program = find_program(split_command_line(text).front());
  } else {
    // An unquoted name with blanks: each blank may end the name, shortest first.
    for (size_t i = 0; i <= text.size() && !program; ++i) {
      if (i == text.size() || text[i] == ' ' || text[i] == '\t') program = find_program(text.substr(0, i));
    }
  }
  if (!program) {
    set_last_error(kErrorFileNotFound);
    return false;
  }
  Event e{Event::Kind::Start, std::string(command), false, 0};
  e.run = host_executable(*program) && spawn_program(*program, command);
  detail::record_event(e);
  set_last_error(kErrorSuccess);
  return true;
}

bool open_page(std::string_view url) {
  const Event e{Event::Kind::Open, std::string(url), false, 0};
  detail::record_event(e);
  const char* how = std::getenv("QUELVO_OPEN");
  if (how && std::strcmp(how, "xdg-open") == 0) {
    // The desktop's own business from here: a page it cannot open is not the program's error.
    (void)spawn_detached({"xdg-open", std::string(url)}, {}, false);
  }
  return true;
}

std::string detail::own_command_text_kept(int argc, char** argv) {
  if (const char* c = std::getenv("QUELVO_CMDLINE")) return c;
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string own_command_text(int argc, char** argv) {
  std::string text = detail::own_command_text_kept(argc, argv);
  ::unsetenv("QUELVO_CMDLINE");
  return text;
}

namespace {

void write_all(FILE* stream, std::string_view text) {
  // Nothing to tell anyone if the stream is gone (a closed pipe): the text was for it.
  (void)std::fwrite(text.data(), 1, text.size(), stream);
  (void)std::fflush(stream);
}

}  // namespace

void write_output(std::string_view text) { write_all(stdout, text); }
void write_error(std::string_view text) { write_all(stderr, text); }

std::string own_arguments(int argc, char** argv) {
  const char* c = std::getenv("QUELVO_CMDLINE");
  if (!c) return own_command_text(argc, argv);
  const std::string text = own_command_text(argc, argv);
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  size_t b = 0;
  while (b < text.size() && blank(text[b])) ++b;
  size_t end = text.size();  // where the program's name ends
  if (b < text.size() && text[b] == '"') {
    const size_t close = text.find('"', b + 1);
    end = close == std::string::npos ? text.size() : close + 1;
  } else {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    size_t first = std::string::npos;
    size_t characters = 0;  // of text[b, i)
    for (size_t i = b; i <= text.size(); ++i) {
      if (i > b && (static_cast<unsigned char>(text[i - 1]) & 0xC0) != 0x80) ++characters;
      // Windows looks the program up in a MAX_PATH buffer: a longer name never names it.
      // Stopping there also keeps a text of many blanks from costing a lookup per blank.
      if (characters >= detail::kMaxPath) {
        if (first == std::string::npos) first = text.find_first_of(" \t", i);
        break;
      }
      if (i != text.size() && !blank(text[i])) continue;
      if (first == std::string::npos) first = i;
      const auto program = find_program(std::string_view(text).substr(b, i - b));
      std::error_code same;
      if (program && !ec && fs::equivalent(*program, self, same)) {
        first = i;
        break;
      }
    }
    end = first == std::string::npos ? text.size() : first;
  }
  while (end < text.size() && blank(text[end])) ++end;
  return text.substr(end);
}

bool previous_instance(std::string_view program_name) {
  static std::map<std::string, int> held;  // kept open for the life of the process
  std::string name;
  for (char32_t c : detail::fold_name(program_name)) {
    if (c < 0x80 && c != '/' && c != '\\') name += static_cast<char>(c);
    else name += '_';
  }
  const std::string key = machine_root().string() + "\n" + name;
  if (held.count(key)) return false;
  const fs::path lock = machine_root() / (name + ".lock");
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;  // read before close() can change it
    ::close(fd);
    return taken;
  }
  held[key] = fd;
  return false;
}

void beep() {
  const Event e{Event::Kind::Beep, {}, false, 0};
  if (detail::notify_observer(e)) return;
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

}  // namespace platform
