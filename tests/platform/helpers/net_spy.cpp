// Preloaded into a process (LD_PRELOAD) to record, in the file QUELVO_NET_SPY names, every
// name resolution it asks for and every Internet socket it opens or connects: what leaving
// the machine would take (with a connection's result: 0 or its errno). Each call is handed on
// to the C library unchanged.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

void note(const char* what, const char* detail) {
  const char* path = std::getenv("QUELVO_NET_SPY");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[600];
  const int n = std::snprintf(line, sizeof line, "%s %s\n", what, detail ? detail : "(null)");
  if (n > 0) (void)!::write(fd, line, static_cast<size_t>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1));
  ::close(fd);
}

template <class F>
F next(F, const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool internet(int family) { return family == AF_INET || family == AF_INET6; }

}  // namespace

extern "C" {

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  note("resolve", node);
  return next(&getaddrinfo, "getaddrinfo")(node, service, hints, res);
}

hostent* gethostbyname(const char* name) {
  note("resolve", name);
  return next(&gethostbyname, "gethostbyname")(name);
}

hostent* gethostbyname2(const char* name, int family) {
  note("resolve", name);
  return next(&gethostbyname2, "gethostbyname2")(name, family);
}

int gethostbyname_r(const char* name, hostent* ret, char* buf, size_t len, hostent** result, int* err) {
  note("resolve", name);
  return next(&gethostbyname_r, "gethostbyname_r")(name, ret, buf, len, result, err);
}

int gethostbyname2_r(const char* name, int family, hostent* ret, char* buf, size_t len, hostent** result, int* err) {
  note("resolve", name);
  return next(&gethostbyname2_r, "gethostbyname2_r")(name, family, ret, buf, len, result, err);
}

int socket(int domain, int type, int protocol) noexcept {
  if (internet(domain)) note("socket", domain == AF_INET ? "inet" : "inet6");
  return next(&socket, "socket")(domain, type, protocol);
}

int connect(int fd, const sockaddr* to, socklen_t size) {
  if (to && internet(to->sa_family)) {
    char text[INET6_ADDRSTRLEN] = "?";
    const void* a = to->sa_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(to)->sin_addr)
                                             : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(to)->sin6_addr);
    ::inet_ntop(to->sa_family, a, text, sizeof text);
    const int result = next(&connect, "connect")(fd, to, size);
    const int error = errno;
    char detail[INET6_ADDRSTRLEN + 16];
    std::snprintf(detail, sizeof detail, "%s %d", text, result == 0 ? 0 : error);
    note("connect", detail);
    errno = error;
    return result;
  }
  return next(&connect, "connect")(fd, to, size);
}

}  // extern "C"
