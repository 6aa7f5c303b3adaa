// Transfers through libcurl's multi interface, driven from the caller's thread.
#include "platform/net.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "beneath.h"
#include "platform/library.h"
#include "platform/text.h"
#include "transfer_watch.h"

namespace platform {

namespace {

// Bytes received ahead of the reader before the transfer is held: enough for a few of
// curl's own blocks, little enough to keep memory flat.
constexpr size_t kAhead = 512 * 1024;
// curl's own block: larger than its default, as its command-line tool does, for fewer
// passes per megabyte.
constexpr long kCurlBlock = 128 * 1024;

constexpr int kSliceMs = 5;
using Clock = std::chrono::steady_clock;

// libcurl is loaded by the first session, not at start: most runs of the programs transfer
// nothing, and it maps some thirty libraries of its own.
constexpr const char* kCurlLibrary = "libcurl.so.4";
#define QUELVO_CURL_FUNCTIONS(X)                                                                  \
  X(curl_global_init) X(curl_global_cleanup) X(curl_multi_init) X(curl_multi_cleanup)              \
  X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_poll)   \
  X(curl_multi_info_read) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)               \
  X(curl_easy_pause) X(curl_easy_strerror) X(curl_slist_append) X(curl_url) X(curl_url_set)        \
  X(curl_url_get) X(curl_url_cleanup) X(curl_free)

struct Curl {
#define QUELVO_CURL_POINTER(f) decltype(&::f) f = nullptr;
  QUELVO_CURL_FUNCTIONS(QUELVO_CURL_POINTER)
#undef QUELVO_CURL_POINTER
  std::unique_ptr<Library> library;
};

// The functions of the host's libcurl, loaded once; nullptr (and said once on standard
// error) when it is missing, so that every session is refused as one that could not start.
const Curl* curl() {
  static const std::unique_ptr<Curl> loaded = [] {
    std::string why;
    auto c = std::make_unique<Curl>();
    c->library = Library::open(kCurlLibrary, &why);
    if (c->library) {
#define QUELVO_CURL_LOOKUP(f)                                                                      \
  c->f = reinterpret_cast<decltype(c->f)>(c->library->symbol(#f));                                \
  if (!c->f && why.empty()) why = std::string(kCurlLibrary) + ": no function " #f;
      QUELVO_CURL_FUNCTIONS(QUELVO_CURL_LOOKUP)
#undef QUELVO_CURL_LOOKUP
    }
    if (why.empty()) return c;
    std::fprintf(stderr, "network: %s; no transfer is possible\n", why.c_str());
    return std::unique_ptr<Curl>();
  }();
  return loaded.get();
}

// A test build's last guard, below the address check: a socket only towards this machine,
// whatever a name or a server's reply led curl to.
curl_socket_t open_loopback_socket(void*, curlsocktype, curl_sockaddr* to) {
  bool here = false;
  if (to->family == AF_INET && to->addrlen >= sizeof(sockaddr_in)) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&to->addr);
    here = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  } else if (to->family == AF_INET6 && to->addrlen >= sizeof(sockaddr_in6)) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&to->addr)->sin6_addr;
    here = IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
  }
  if (!here) return CURL_SOCKET_BAD;
  return ::socket(to->family, to->socktype | SOCK_CLOEXEC, to->protocol);
}

}  // namespace

struct NetSession::Impl {
  const Curl* api = curl();
  bool global = false;
  CURLM* multi = nullptr;
  std::string agent;
  TransferLimits limits;
  std::optional<Clock::time_point> deadline;
  bool timed_out = false;  // the last open's
  ~Impl() {
    if (multi) api->curl_multi_cleanup(multi);
    if (global) api->curl_global_cleanup();
  }
};

struct Transfer::Impl {
  const Curl* api = nullptr;  // set with the session's multi handle
  CURLM* multi = nullptr;     // the session's
  CURL* easy = nullptr;
  host::UniqueFd file;  // a file:// address, read here
  std::string buffer;
  size_t head = 0;  // bytes of buffer already read
  uint64_t received = 0;  // from the server, in all
  bool held = false;
  bool ended = false;
  bool timed_out = false;
  CURLcode result = CURLE_OK;
  char error[CURL_ERROR_SIZE] = {};
  std::optional<detail::TransferWatch> watch;  // a network transfer's

  ~Impl() {
    if (easy) {
      api->curl_multi_remove_handle(multi, easy);
      api->curl_easy_cleanup(easy);
    }
  }

  size_t unread() const { return buffer.size() - head; }

  static size_t on_body(char* data, size_t, size_t n, void* self) {
    Impl& t = *static_cast<Impl*>(self);
    if (t.unread() >= kAhead) {
      t.held = true;
      return CURL_WRITEFUNC_PAUSE;  // curl keeps these bytes and hands them over again
    }
    if (t.head == t.buffer.size()) {
      t.buffer.clear();
      t.head = 0;
    } else if (t.head >= kAhead) {
      t.buffer.erase(0, t.head);
      t.head = 0;
    }
    t.buffer.append(data, n);
    t.received += n;
    return n;
  }

  // Waits at most `wait_ms` for the server, under the watch: a server silent or too slow
  // for too long, or the deadline passed, and the transfer is given up.
  void wait(int wait_ms) {
    if (ended) return;
    if (!watch) return pump(wait_ms);
    const Clock::time_point start = Clock::now();
    const uint64_t before = received;
    const auto bound = watch->bounded(start, std::chrono::milliseconds(wait_ms));
    pump(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(bound).count()));
    const Clock::time_point now = Clock::now();
    watch->note(now - start, received - before);
    if (!ended && watch->expired(now)) give_up(watch->why(now));
  }

  void give_up(const std::string& why) {
    ended = true;
    timed_out = true;
    result = CURLE_OPERATION_TIMEDOUT;
    std::snprintf(error, sizeof error, "%s", why.c_str());
    if (easy) api->curl_multi_remove_handle(multi, easy);
  }

  // Runs the transfer once, waiting at most `wait_ms` for the network.
  void pump(int wait_ms) {
    if (ended) return;
    if (file.valid()) return read_file();
    if (held && unread() == 0) {
      held = false;
      api->curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    int running = 0;
    api->curl_multi_perform(multi, &running);
    if (running == 0) {
      settle();
      return;
    }
    // Nothing new yet: wait for the sockets, unless the buffer is what holds the transfer.
    // In short slices: some of curl's steps (an FTP data connection after EPSV) wait on
    // nothing it tells the poll about.
    for (int waited = 0; unread() == 0 && waited < wait_ms; waited += kSliceMs) {
      api->curl_multi_poll(multi, nullptr, 0, std::min(kSliceMs, wait_ms - waited), nullptr);
      api->curl_multi_perform(multi, &running);
      if (running == 0) {
        settle();
        return;
      }
    }
  }

  void read_file() {
    buffer.resize(kAhead);
    head = 0;
    ssize_t n;
    do n = ::read(file.get(), buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n <= 0) {
      ended = true;
      result = n == 0 ? CURLE_OK : CURLE_READ_ERROR;
    }
  }

  void settle() {
    int left = 0;
    while (CURLMsg* m = api->curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
        result = m->data.result;
        ended = true;
        timed_out = result == CURLE_OPERATION_TIMEDOUT;  // the connect time-out
      }
  }
};

NetSession::NetSession(std::string_view agent, const TransferLimits& limits) : impl_(std::make_unique<Impl>()) {
  impl_->agent = std::string(agent);
  impl_->limits = limits;
  if (!impl_->api) return;
  impl_->global = impl_->api->curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (impl_->global) impl_->multi = impl_->api->curl_multi_init();
}

NetSession::~NetSession() = default;

bool NetSession::valid() const { return impl_->multi != nullptr; }

bool NetSession::timed_out() const { return impl_->timed_out; }

void NetSession::set_deadline(Clock::time_point deadline) { impl_->deadline = deadline; }

namespace {

// curl reads a file:// address whole within one step and cannot hold it there, so such a file
// is read here, block by block like the others. Nothing when it cannot be opened.
std::unique_ptr<Transfer::Impl> open_local_file(const Curl& api, const std::string& address) {
  CURLU* u = api.curl_url();
  char* host = nullptr;
  char* path = nullptr;
  auto t = std::make_unique<Transfer::Impl>();
  t->api = &api;
  if (u && api.curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
      api.curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
    // Only this machine's files: no host, or localhost.
    const bool here = api.curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host ||
                      ansi_iequals(host, "localhost");
    if (here) t->file = host::UniqueFd(::open(path, O_RDONLY | O_CLOEXEC));
  }
  api.curl_free(host);
  api.curl_free(path);
  api.curl_url_cleanup(u);
  struct stat st;
  if (!t->file.valid() || ::fstat(t->file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return t;
}

}  // namespace

std::unique_ptr<Transfer> NetSession::open(std::string_view url) {
  impl_->timed_out = false;
  if (!valid() || !transfer_permitted(url)) return nullptr;
  const std::string address = escaped_address(url);
  if (address.size() >= 5 && ansi_iequals(std::string_view(address).substr(0, 5), "file:")) {
    std::unique_ptr<Transfer::Impl> t = open_local_file(*impl_->api, address);
    if (!t) return nullptr;
    return std::make_unique<Transfer>(std::move(t));
  }
  const Curl& api = *impl_->api;
  auto t = std::make_unique<Transfer::Impl>();
  t->api = &api;
  t->multi = impl_->multi;
  t->easy = api.curl_easy_init();
  if (!t->easy) return nullptr;
  CURL* e = t->easy;
  api.curl_easy_setopt(e, CURLOPT_URL, address.c_str());
  api.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
  api.curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps,http,https");
  api.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  api.curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  api.curl_easy_setopt(e, CURLOPT_USERAGENT, impl_->agent.c_str());
  // An HTTP error page is a refusal, not the file.
  api.curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  // Always from the server itself, as the programs asked with their reload flags.
  static curl_slist* const no_cache =
      api.curl_slist_append(api.curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache");
  api.curl_easy_setopt(e, CURLOPT_HTTPHEADER, no_cache);
  api.curl_easy_setopt(e, CURLOPT_FTP_USE_EPSV, 1L);  // passive
  // The data connection goes to the server already connected, whatever address PASV names.
  api.curl_easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  if (loopback_only_build()) {
    api.curl_easy_setopt(e, CURLOPT_MAXREDIRS, 0L);  // a redirection is refused, not followed
    api.curl_easy_setopt(e, CURLOPT_PROXY, "");       // none, whatever the environment says
    api.curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &open_loopback_socket);
  }
  // Reaching the server is curl's to bound; the low-speed rule and the deadline are the
  // shared watch's, as on every host.
  api.curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(impl_->limits.connect_seconds));
  api.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  api.curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kCurlBlock);
  api.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  api.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Impl::on_body);
  api.curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  if (api.curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    api.curl_easy_cleanup(e);
    t->easy = nullptr;
    return nullptr;
  }
  t->watch.emplace(impl_->limits, impl_->deadline);
  // Opened once the body begins; a transfer that ends first was refused unless it ended
  // well (an empty file).
  while (t->unread() == 0 && !t->ended) t->wait(1000);
  if (t->ended && t->result != CURLE_OK && t->unread() == 0) {
    impl_->timed_out = t->timed_out;
    return nullptr;
  }
  return std::make_unique<Transfer>(std::move(t));
}

Transfer::Transfer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Transfer::~Transfer() = default;

size_t Transfer::read(char* out, size_t size, int wait_ms) {
  Impl& t = *impl_;
  if (t.unread() == 0) t.wait(wait_ms);
  const size_t n = std::min(size, t.unread());
  std::memcpy(out, t.buffer.data() + t.head, n);
  t.head += n;
  return n;
}

bool Transfer::finished() const { return impl_->ended && impl_->unread() == 0; }

bool Transfer::complete() const { return finished() && impl_->result == CURLE_OK; }

bool Transfer::timed_out() const { return impl_->ended && impl_->timed_out; }

std::string Transfer::failure() const {
  if (!impl_->ended || impl_->result == CURLE_OK) return {};
  return impl_->error[0] ? std::string(impl_->error) : std::string(impl_->api->curl_easy_strerror(impl_->result));
}

}  // namespace platform
