#pragma once
// A loopback port where nothing listens, held for the test's life: bound but never listening,
// it refuses every connection, and no other server of a parallel test can take it meanwhile
// (a server stopped to free its port could see the port taken again before the download).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

class PortFerme {
 public:
  PortFerme() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &longueur) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("no loopback port to hold");
    }
    port_ = ntohs(a.sin_port);
  }
  ~PortFerme() { ::close(fd_); }
  PortFerme(const PortFerme&) = delete;
  PortFerme& operator=(const PortFerme&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};
