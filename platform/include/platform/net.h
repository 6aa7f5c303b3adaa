#pragma once
// The network as the programs use it: a session (WinINet's root handle), transfers from an
// address read block by block on the caller's own thread, and the check that what was
// fetched is signed with the build's key. Whether a connection is reported is
// connected_state() (machine.h).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Transfer;

// An address as the transfer sends it: blanks, control characters and bytes beyond ASCII
// percent-encoded (UTF-8), as Windows' own URL handling does; anything else, existing
// escapes included, unchanged.
std::string escaped_address(std::string_view address);

// Whether the host of `url` is this machine beyond doubt: 127.0.0.0/8 as four plain decimal
// numbers, [::1], or localhost (and, for file://, no host at all). Told from the text alone,
// never resolved. Forms that parsers read differently are not: two '@', a backslash, a
// percent escape, '?' or '#' before the path, 127.1, 0x7f.0.0.1, "localhost.".
bool loopback_address(std::string_view url);

// A test build: its key is the public test key of tests/keys, whose secret half anyone has.
// It transfers only to this machine.
bool loopback_only_build();

// Whether this build may transfer from `url`: a release build from anywhere, a test build
// only from a loopback address. NetSession::open refuses the others before any name is
// resolved or any connection is made; a caller asks this to tell that refusal apart.
bool transfer_permitted(std::string_view url);

// How long a transfer may keep the user waiting on a server that is silent or too slow: the
// same rules on every host, so a hostile server cannot hold a program for ever.
struct TransferLimits {
  // Reaching the server.
  int connect_seconds = 30;
  // Given up when fewer than `low_speed_bytes` a second came over `low_speed_seconds` of
  // waiting on the server (the first stretch also allows `connect_seconds`). A 28.8k modem
  // brings some 3000 bytes a second; this is a twelfth of that.
  int low_speed_bytes = 256;
  int low_speed_seconds = 30;
  // All the downloads of a program's start-up together, so its window shows within it
  // even when a server trickles just above the low-speed rule: room for the larger
  // background picture (773 046 bytes) at 28.8k.
  int startup_seconds = 300;
};

// The limits in force: the ones above, or those of the test seam QUELVO_NET_LIMITS
// ("connect=2,slow=100/2,startup=4": seconds, and bytes a second over seconds; keys left
// out keep their value, a malformed text is ignored as a whole).
const TransferLimits& transfer_limits();
// The limits a QUELVO_NET_LIMITS text gives; nothing when it is malformed.
std::optional<TransferLimits> parse_transfer_limits(std::string_view text, TransferLimits base = {});

// What transfers share: the agent name and the connections kept open between them (the
// download of a file, then of its signature, reuses the server's connection). One transfer
// of a session runs at a time, and it ends before its session.
class NetSession {
 public:
  // `agent`: the program's executable name, sent as the HTTP user agent.
  explicit NetSession(std::string_view agent, const TransferLimits& limits = transfer_limits());
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;
  // False when the network library could not be set up.
  bool valid() const;

  // Opens an address (ftp, ftps, http, https, file; passive FTP; never from a cache): runs
  // the transfer until the first bytes of the body arrive or it ends. Nothing when the
  // address is refused: a missing file (FTP 550, HTTP 4xx/5xx), an unknown host, a refused
  // connection, a reply that follows no protocol, an address transfer_permitted refuses.
  // An empty file opens and ends at once. A test build also follows no redirection (its
  // target is known only once it is followed) and uses no proxy. A transfer that waits on a
  // silent or too slow server is given up (see TransferLimits).
  [[nodiscard]] std::unique_ptr<Transfer> open(std::string_view url);
  // Whether the last open was refused because the server stayed silent or too slow, or the
  // deadline passed, rather than by a refusal.
  bool timed_out() const;
  // Every later transfer of the session, its open included, is given up (a time-out) once
  // `deadline` has passed.
  void set_deadline(std::chrono::steady_clock::time_point deadline);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// One transfer under way. Memory stays flat whatever the size: the transfer is held while
// the bytes received wait for the reader.
class Transfer {
 public:
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Up to `size` bytes of the body. Waits at most about `wait_ms` for some to arrive, so
  // that the caller can let window events run: 0 with finished() false means nothing came
  // in time and the caller reads again.
  size_t read(char* buffer, size_t size, int wait_ms = 100);
  // Every byte has been read and the transfer has ended.
  bool finished() const;
  // Ended complete: everything the server announced came (FTP 226, the HTTP length or the
  // end of its chunks). False for a transfer cut short.
  bool complete() const;
  // Why the transfer failed, in the network library's words; empty while all is well.
  std::string failure() const;
  // It was given up because the server stayed silent or too slow, or the session's
  // deadline passed (then finished() and not complete()).
  bool timed_out() const;

  struct Impl;
  explicit Transfer(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// The digests of a fetched file, taken while its blocks arrive, so that even a large file is
// read only once: BLAKE2b-512 for its minisign signature and, when asked, SHA-256. They run
// on a thread of their own beside the caller's, which only hands the bytes over.
class ContentCheck {
 public:
  explicit ContentCheck(bool with_sha256 = false);
  ~ContentCheck();
  ContentCheck(const ContentCheck&) = delete;
  ContentCheck& operator=(const ContentCheck&) = delete;

  // Hands the bytes over to the digests; waits only while they are well behind.
  void add(std::string_view bytes);
  // Once every block has been added: whether `minisig` (the text of a NAME.minisig file,
  // prehashed "ED" algorithm) signs these bytes with `public_key` (the base64 line of a
  // minisign public key, the build's by default), its trusted comment included, and that
  // comment names `file_name` (a field "file:NAME", as minisign writes it), so that a
  // genuine file cannot pass for another. The digests are final after the first call.
  [[nodiscard]] bool signed_by(std::string_view minisig, std::string_view file_name,
                 std::string_view public_key = build_public_key());
  // The SHA-256 of the bytes as lower-case hex; empty when not asked for.
  std::string sha256();
  // The BLAKE2b-512 of the bytes as lower-case hex: what a prehashed signature signs.
  std::string blake2b512();

  // The key downloads are checked against (a setting of the build).
  static std::string_view build_public_key();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
