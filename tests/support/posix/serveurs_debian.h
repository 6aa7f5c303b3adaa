#pragma once
// Debian's own servers on loopback, as a maker serves a release with them: vsftpd for FTP and
// lighttpd for HTTP, each on a free port with a throw-away configuration, stopped with the
// object (or killed with the test process that started it).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

class ServeurDebian {
 public:
  enum class Sorte { Vsftpd, Lighttpd };

  // Why `sorte` cannot run here (its program is not installed); empty when it can.
  static std::string Absent(Sorte sorte) {
    if (::access(Programme(sorte), X_OK) == 0) return {};
    return std::string(Programme(sorte)) + " is not installed (bash scripts/setup.sh installs it)";
  }
  static const char* Nom(Sorte sorte) { return sorte == Sorte::Vsftpd ? "vsftpd" : "lighttpd"; }
  friend void PrintTo(Sorte sorte, std::ostream* os) { *os << Nom(sorte); }

  // Serves `racine` read-only to anyone; throws with the server's own words when it does not start.
  ServeurDebian(Sorte sorte, const std::filesystem::path& racine) : sorte_(sorte) {
    namespace fs = std::filesystem;
    std::string modele = (fs::temp_directory_path() / "quelvo-serveur-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dossier_ = modele;
    // vsftpd's unprivileged process goes into this empty folder, which no one may write to.
    fs::create_directory(dossier_ / "vide");
    fs::permissions(dossier_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dossier_ / "vide", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The answer that tells this server from whatever else may hold the port.
    signe_ = "quelvo-" + std::to_string(::getpid()) + "-" + fs::path(dossier_).filename().string();
    // A free port may be taken by someone else before the server binds it: the server then
    // stops at once, and the next try takes another port.
    std::string journal;
    for (int essai = 0; essai < 20 && pid_ < 0; ++essai) {
      port_ = PortLibre();
      Configure(fs::absolute(racine));
      if (Lance()) return;
      journal = Lis(dossier_ / "sortie.log") + Lis(dossier_ / "erreurs.log");
      Arrete();
    }
    fs::remove_all(dossier_);
    throw std::runtime_error(std::string(Nom(sorte_)) + " did not start: " + journal);
  }
  ~ServeurDebian() {
    Arrete();
    std::error_code ignore;  // a throw-away folder: what cannot go stays in the temporary folder
    std::filesystem::remove_all(dossier_, ignore);
  }
  ServeurDebian(const ServeurDebian&) = delete;
  ServeurDebian& operator=(const ServeurDebian&) = delete;

  int port() const { return port_; }
  // "ftp://127.0.0.1:PORT" or "http://127.0.0.1:PORT".
  std::string base() const {
    return std::string(sorte_ == Sorte::Vsftpd ? "ftp" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }

 private:
  static const char* Programme(Sorte sorte) {
    return sorte == Sorte::Vsftpd ? "/usr/sbin/vsftpd" : "/usr/sbin/lighttpd";
  }
  static std::string Lis(const std::filesystem::path& fichier) {
    std::ifstream in(fichier, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A port nothing listens on now, as the system hands out.
  static int PortLibre() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool pris = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    ::close(s);
    if (!pris) throw std::runtime_error("no free port");
    return ntohs(a.sin_port);
  }

  void Configure(const std::filesystem::path& racine) {
    std::ostringstream c;
    if (sorte_ == Sorte::Vsftpd) {
      // Anonymous, read-only, passive, on loopback only; no sandbox a container may refuse.
      c << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port_
        << "\nbackground=NO\nanonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\nwrite_enable=NO\n"
        << "anon_root=" << racine.string() << "\nanon_world_readable_only=NO\n"
        << "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=NO\n"
        << "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\ntcp_wrappers=NO\ndirmessage_enable=NO\n"
        << "secure_chroot_dir=" << (dossier_ / "vide").string() << "\nnopriv_user=nobody\nftp_username=ftp\n"
        << "xferlog_enable=NO\nvsftpd_log_file=" << (dossier_ / "vsftpd.log").string() << "\n"
        << "ftpd_banner=" << signe_ << "\n";
      // Without root it cannot change user: it serves as whoever started it.
      if (::geteuid() != 0) c << "run_as_launching_user=YES\n";
    } else {
      c << "server.document-root = \"" << racine.string() << "\"\nserver.bind = \"127.0.0.1\"\nserver.port = "
        << port_ << "\nserver.tag = \"" << signe_ << "\"\nserver.errorlog = \""
        << (dossier_ / "erreurs.log").string() << "\"\nserver.modules = ()\n";
    }
    std::ofstream(dossier_ / "serveur.conf") << c.str();
  }

  // Starts the server in a process group of its own and waits for it to answer on its port.
  bool Lance() {
    const std::string conf = (dossier_ / "serveur.conf").string();
    const std::string sortie = (dossier_ / "sortie.log").string();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::setpgid(0, 0);
      // Gone with the test process, even one that crashed.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      const int nul = ::open("/dev/null", O_RDONLY);
      const int log = ::open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(nul, 0);
      ::dup2(log, 1);
      ::dup2(log, 2);
      const char* programme = Programme(sorte_);
      if (sorte_ == Sorte::Vsftpd)
        ::execl(programme, programme, conf.c_str(), static_cast<char*>(nullptr));
      else
        ::execl(programme, programme, "-D", "-f", conf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);  // both sides set it: whichever runs first
    // A minute at most, in small steps: a loaded machine may be slow to start it.
    for (int i = 0; i < 1200; ++i) {
      siginfo_t info{};
      if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) return false;
      if (Repond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Whether this server, and not another, answers on the port: vsftpd's greeting or
  // lighttpd's Server header carries its mark.
  bool Repond() const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    std::string recu;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const std::string requete = "HEAD / HTTP/1.0\r\n\r\n";
      if (sorte_ == Sorte::Vsftpd || ::send(s, requete.data(), requete.size(), MSG_NOSIGNAL) > 0) {
        pollfd p{s, POLLIN, 0};
        char tampon[1024];
        while (recu.find(signe_) == std::string::npos && ::poll(&p, 1, 5000) == 1) {
          const ssize_t n = ::read(s, tampon, sizeof tampon);
          if (n <= 0) break;
          recu.append(tampon, static_cast<size_t>(n));
        }
      }
    }
    ::close(s);
    return recu.find(signe_) != std::string::npos;
  }

  // Stops the whole group (vsftpd serves each connection from a child of its own).
  void Arrete() {
    if (pid_ < 0) return;
    ::kill(-pid_, SIGTERM);
    // Ten seconds to end by itself; the leader is waited for without being reaped, so that
    // the group's number stays its own until the last kill.
    for (int i = 0; i < 200; ++i) {
      siginfo_t info{};
      if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(-pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  Sorte sorte_;
  std::filesystem::path dossier_;
  std::string signe_;
  int port_ = 0;
  pid_t pid_ = -1;
};
