// Transfers through WinINet, read block by block on the caller's thread: each read takes
// what has arrived (InternetQueryDataAvailable), so the caller lets window events run
// between blocks. file:// addresses are read here, as WinINet does not serve them.
#include "platform/net.h"

#include <algorithm>
#include <cstring>

#include "host.h"
#include <wininet.h>
#include "platform/text.h"
#include "transfer_watch.h"

namespace platform {

using win::ansi;

namespace {

// A block: what one read asks WinINet for at most.
constexpr DWORD kBlock = 128 * 1024;
using Clock = std::chrono::steady_clock;

DWORD milliseconds(Clock::duration d) {
  return static_cast<DWORD>(std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(d).count()));
}

struct InternetCloser {
  void operator()(HINTERNET h) const { ::InternetCloseHandle(h); }
};
using UniqueInternet = std::unique_ptr<void, InternetCloser>;

// WinINet's own words for its errors, or the system's.
std::string describe(DWORD error) {
  if (error == ERROR_INTERNET_EXTENDED_ERROR) {
    DWORD code = 0, size = 0;
    ::InternetGetLastResponseInfoA(&code, nullptr, &size);
    std::string text(size + 1, '\0');
    if (size && ::InternetGetLastResponseInfoA(&code, text.data(), &size)) {
      text.resize(size);
      return win::utf8(trim(text, " \r\n"));
    }
  }
  char buf[512];
  const HMODULE wininet = ::GetModuleHandleA("wininet.dll");
  const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   wininet, error, 0, buf, sizeof buf, nullptr);
  if (n) return win::utf8(trim(std::string_view(buf, n), " \r\n"));
  return "WinINet error " + std::to_string(error);
}

// The local path of a file:// address on this machine (no host, or localhost).
std::optional<std::string> local_file(const std::string& address) {
  std::string_view rest = std::string_view(address).substr(5);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !ansi_iequals(host, "localhost")) return std::nullopt;
  std::string path;
  std::string_view p = rest.substr(slash + 1);
  for (size_t i = 0; i < p.size(); ++i) {
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1; };
    if (p[i] == '%' && i + 2 < p.size() && hex(p[i + 1]) >= 0 && hex(p[i + 2]) >= 0) {
      path += static_cast<char>(hex(p[i + 1]) * 16 + hex(p[i + 2]));
      i += 2;
    } else {
      path += p[i] == '/' ? '\\' : p[i];
    }
  }
  return path;
}

}  // namespace

struct NetSession::Impl {
  UniqueInternet root;
  TransferLimits limits;
  std::optional<Clock::time_point> deadline;
  bool timed_out = false;  // the last open's
};

struct Transfer::Impl {
  UniqueInternet request;     // ftp or http
  win::UniqueHandle file;     // a file:// address
  std::string buffer;         // bytes read ahead of the caller (the first block)
  size_t head = 0;
  bool ended = false;
  bool failed = false;
  bool timed_out = false;
  DWORD error = 0;
  std::string given_up;  // why the watch gave it up
  uint64_t received = 0;
  std::optional<uint64_t> announced;  // HTTP Content-Length
  std::optional<detail::TransferWatch> watch;  // a network transfer's
  DWORD receive_ms = 0;  // WinINet's receive time-out: a read waits no longer

  size_t unread() const { return buffer.size() - head; }

  // One block, under the watch: WinINet's reads block, so each waits at most the low-speed
  // stretch (its receive time-out), less when the deadline comes first.
  void wait() {
    if (ended) return;
    if (!watch) return pump();
    const Clock::time_point start = Clock::now();
    if (watch->expired(start)) return give_up(start);
    const DWORD bound = milliseconds(watch->bounded(start, std::chrono::milliseconds(receive_ms)));
    ::InternetSetOptionA(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&bound), sizeof bound);
    const uint64_t before = received;
    pump();
    const Clock::time_point now = Clock::now();
    watch->note(now - start, received - before);
    // Wine's FTP reports a read that outwaited its receive time-out as "I/O pending", which a
    // handle without INTERNET_FLAG_ASYNC never means otherwise.
    if (failed && (error == ERROR_INTERNET_TIMEOUT || error == ERROR_IO_PENDING)) timed_out = true;
    if (!ended && watch->expired(now)) give_up(now);
  }

  void give_up(Clock::time_point now) {
    ended = true;
    failed = true;
    timed_out = true;
    error = ERROR_INTERNET_TIMEOUT;
    given_up = watch->why(now);
    request.reset();
  }

  // One block into the buffer, as much as has arrived (at least one byte unless it ends).
  void pump() {
    if (ended) return;
    buffer.clear();
    head = 0;
    DWORD n = 0;
    if (file) {
      buffer.resize(kBlock);
      if (!::ReadFile(file.get(), buffer.data(), kBlock, &n, nullptr)) fail(::GetLastError());
    } else {
      DWORD available = 0;
      if (!::InternetQueryDataAvailable(request.get(), &available, 0, 0)) {
        fail(::GetLastError());
        buffer.clear();
        return;
      }
      buffer.resize(std::clamp<DWORD>(available, 1, kBlock));
      if (!::InternetReadFile(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n))
        fail(::GetLastError());
    }
    buffer.resize(n);
    received += n;
    if (n == 0) ended = true;
  }

  void fail(DWORD why) {
    failed = true;
    ended = true;
    error = why;
  }
};

NetSession::NetSession(std::string_view agent, const TransferLimits& limits) : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  // A test build goes straight to this machine: a proxy would carry its requests elsewhere.
  const DWORD access = loopback_only_build() ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG;
  impl_->root.reset(::InternetOpenA(ansi(agent).c_str(), access, nullptr, nullptr, 0));
  if (!impl_->root) return;
  // A server silent for the low-speed stretch times a read out; the watch sees to trickles.
  DWORD connect = static_cast<DWORD>(limits.connect_seconds) * 1000;
  DWORD stall = static_cast<DWORD>(limits.low_speed_seconds) * 1000;
  ::InternetSetOptionA(impl_->root.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  ::InternetSetOptionA(impl_->root.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &stall, sizeof stall);
  ::InternetSetOptionA(impl_->root.get(), INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &stall, sizeof stall);
}

NetSession::~NetSession() = default;

bool NetSession::valid() const { return impl_->root != nullptr; }

bool NetSession::timed_out() const { return impl_->timed_out; }

void NetSession::set_deadline(Clock::time_point deadline) { impl_->deadline = deadline; }

std::unique_ptr<Transfer> NetSession::open(std::string_view url) {
  impl_->timed_out = false;
  if (!valid() || !transfer_permitted(url)) return nullptr;
  const std::string address = escaped_address(url);
  auto t = std::make_unique<Transfer::Impl>();
  if (address.size() >= 5 && ansi_iequals(std::string_view(address).substr(0, 5), "file:")) {
    const auto path = local_file(address);
    if (!path) return nullptr;
    t->file = win::own_file(::CreateFileA(ansi(*path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!t->file || !::GetFileInformationByHandle(t->file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      return nullptr;
  } else {
    const bool web = ansi_iequals(std::string_view(address).substr(0, std::min<size_t>(4, address.size())), "http");
    const bool ftp = ansi_iequals(std::string_view(address).substr(0, std::min<size_t>(4, address.size())), "ftp:");
    if (!web && !ftp) return nullptr;
    // Always from the server itself, passive FTP, nothing kept in the cache.
    // A test build follows no redirection: its target is known only once followed.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_PASSIVE | INTERNET_FLAG_NO_UI |
                        (loopback_only_build() ? INTERNET_FLAG_NO_AUTO_REDIRECT : 0);
    // The deadline bounds the open too, as far as WinINet's own time-outs can: reaching the
    // server and each reply wait no longer than what is left.
    if (impl_->deadline) {
      const Clock::time_point now = Clock::now();
      if (now >= *impl_->deadline) {
        impl_->timed_out = true;
        return nullptr;
      }
      const DWORD left = milliseconds(*impl_->deadline - now);
      for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD value = 0, size = sizeof value;
        if (::InternetQueryOptionA(impl_->root.get(), option, &value, &size) && value > left)
          ::InternetSetOptionA(impl_->root.get(), option, const_cast<DWORD*>(&left), sizeof left);
      }
    }
    t->request.reset(::InternetOpenUrlA(impl_->root.get(), address.c_str(), nullptr, 0, flags, 0));
    if (!t->request) {
      impl_->timed_out = ::GetLastError() == ERROR_INTERNET_TIMEOUT;
      return nullptr;
    }
    t->watch.emplace(impl_->limits, impl_->deadline);
    t->receive_ms = static_cast<DWORD>(impl_->limits.low_speed_seconds) * 1000;
    if (web) {
      DWORD status = 0, size = sizeof status;
      // An HTTP error page is a refusal, not the file; so is a redirection not followed.
      if (!::HttpQueryInfoA(t->request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                            nullptr) ||
          status >= 400 || (status >= 300 && loopback_only_build()))
        return nullptr;
      char length[32];
      DWORD length_size = sizeof length;
      if (::HttpQueryInfoA(t->request.get(), HTTP_QUERY_CONTENT_LENGTH, length, &length_size, nullptr))
        t->announced = std::strtoull(length, nullptr, 10);
    }
  }
  // Opened once the body begins or it ends; a transfer that fails first was refused.
  t->wait();
  if (t->failed && t->unread() == 0) {
    impl_->timed_out = t->timed_out;
    return nullptr;
  }
  return std::make_unique<Transfer>(std::move(t));
}

Transfer::Transfer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Transfer::~Transfer() = default;

// WinINet's reads block until a block arrives or the receive timeout passes: `wait_ms`
// bounds nothing here, and a read returns only once it has bytes or the end.
size_t Transfer::read(char* out, size_t size, int wait_ms) {
  (void)wait_ms;
  Impl& t = *impl_;
  if (t.unread() == 0) t.wait();
  const size_t n = std::min(size, t.unread());
  std::memcpy(out, t.buffer.data() + t.head, n);
  t.head += n;
  return n;
}

bool Transfer::finished() const { return impl_->ended && impl_->unread() == 0; }

bool Transfer::timed_out() const { return impl_->ended && impl_->timed_out; }

bool Transfer::complete() const {
  return finished() && !impl_->failed && (!impl_->announced || *impl_->announced == impl_->received);
}

std::string Transfer::failure() const {
  if (!impl_->ended) return {};
  if (!impl_->given_up.empty()) return impl_->given_up;
  if (impl_->failed) return describe(impl_->error);
  if (impl_->announced && *impl_->announced != impl_->received)
    return "transfer closed with " + std::to_string(*impl_->announced - impl_->received) + " bytes remaining to read";
  return {};
}

}  // namespace platform
