// The check that a fetched file is signed with the build's key: libsodium's signatures over
// minisign's format, the same on every host. The digests run on a thread of their own beside
// the transfer, through the host's own code where it has it (digest.h).
#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "digest.h"
#include "minisign.h"
#include "platform/net.h"

#ifndef QUELVO_MINISIGN_PUBKEY
#error "QUELVO_MINISIGN_PUBKEY: the build's minisign public key"
#endif

namespace platform {

namespace {

using detail::Digest;
using detail::DigestKind;

class SodiumBlake2b final : public Digest {
 public:
  SodiumBlake2b() { crypto_generichash_blake2b_init(&state_, nullptr, 0, crypto_generichash_blake2b_BYTES_MAX); }
  void update(const unsigned char* bytes, size_t size) override {
    crypto_generichash_blake2b_update(&state_, bytes, size);
  }
  void final(unsigned char* out) override {
    crypto_generichash_blake2b_final(&state_, out, crypto_generichash_blake2b_BYTES_MAX);
  }

 private:
  crypto_generichash_blake2b_state state_;
};

class SodiumSha256 final : public Digest {
 public:
  SodiumSha256() { crypto_hash_sha256_init(&state_); }
  void update(const unsigned char* bytes, size_t size) override { crypto_hash_sha256_update(&state_, bytes, size); }
  void final(unsigned char* out) override { crypto_hash_sha256_final(&state_, out); }

 private:
  crypto_hash_sha256_state state_;
};

std::unique_ptr<Digest> make_digest(DigestKind kind) {
  if (std::unique_ptr<Digest> host = detail::host_digest(kind)) return host;
  if (kind == DigestKind::Sha256) return std::make_unique<SodiumSha256>();
  return std::make_unique<SodiumBlake2b>();
}

// The bytes go to the digests' thread in pieces this large, at most kWaiting pieces waiting
// for it: few hand-overs per megabyte, and memory flat whatever the size of the file.
constexpr size_t kPiece = 256 * 1024;
constexpr size_t kWaiting = 4;

std::string hex(const unsigned char* bytes, size_t size) {
  std::string text(2 * size + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

}  // namespace

struct ContentCheck::Impl {
  bool ready = false;  // libsodium could be set up
  std::unique_ptr<Digest> blake;
  std::unique_ptr<Digest> sha;  // only when asked for
  bool final = false;
  unsigned char blake_digest[detail::digest_size(DigestKind::Blake2b512)];
  unsigned char sha_digest[detail::digest_size(DigestKind::Sha256)];

  // The piece add() fills, on the caller's thread. A file smaller than one piece is
  // digested on the caller's thread when the digests are asked for: no thread at all.
  std::string piece;
  // Shared with the digests' thread, started by the first full piece.
  std::mutex mutex;
  std::condition_variable work;  // a piece waits, or the end came
  std::condition_variable room;  // a piece was digested
  std::deque<std::string> waiting;
  std::vector<std::string> spare;  // digested pieces, their memory kept for the next ones
  bool ending = false;             // every piece is handed over: the thread ends once they are done
  bool abandoned = false;          // the check ends unfinished: the thread ends at once
  bool alone = false;              // no thread could be started: the caller digests
  std::thread worker;

  ~Impl() {
    if (!worker.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      abandoned = true;
    }
    work.notify_one();
    worker.join();
  }

  void digest(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    blake->update(p, bytes.size());
    if (sha) sha->update(p, bytes.size());
  }

  // The digests' thread: the pieces in the order they came.
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      work.wait(lock, [this] { return abandoned || ending || !waiting.empty(); });
      if (abandoned || waiting.empty()) return;
      std::string p = std::move(waiting.front());
      waiting.pop_front();
      lock.unlock();
      digest(p);
      p.clear();
      lock.lock();
      spare.push_back(std::move(p));
      room.notify_one();
    }
  }

  bool start() {
    if (alone) return false;
    try {
      worker = std::thread([this] { run(); });
      return true;
    } catch (const std::system_error&) {
      alone = true;  // the host refused a thread: slower, still right
      return false;
    }
  }

  // The full piece goes to the digests' thread; the caller waits only while kWaiting
  // pieces are already waiting.
  void hand_over() {
    if (!worker.joinable() && !start()) {
      digest(piece);
      piece.clear();
      return;
    }
    {
      std::unique_lock<std::mutex> lock(mutex);
      room.wait(lock, [this] { return waiting.size() < kWaiting; });
      waiting.push_back(std::move(piece));
      piece = std::string();
      if (!spare.empty()) {
        piece = std::move(spare.back());
        spare.pop_back();
      }
    }
    work.notify_one();
    piece.reserve(kPiece);
  }

  void finish() {
    if (final) return;
    if (worker.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!piece.empty()) waiting.push_back(std::move(piece));
        ending = true;
      }
      work.notify_one();
      worker.join();
    } else {
      digest(piece);
    }
    piece = std::string();
    spare.clear();
    blake->final(blake_digest);
    if (sha) sha->final(sha_digest);
    final = true;
  }
};

ContentCheck::ContentCheck(bool with_sha256) : impl_(std::make_unique<Impl>()) {
  // sodium_init may be called again; without it the library has not chosen its code.
  impl_->ready = sodium_init() >= 0;
  impl_->blake = make_digest(DigestKind::Blake2b512);
  if (with_sha256) impl_->sha = make_digest(DigestKind::Sha256);
}

ContentCheck::~ContentCheck() = default;

void ContentCheck::add(std::string_view bytes) {
  Impl& c = *impl_;
  if (c.final) return;
  while (!bytes.empty()) {
    const size_t n = std::min(bytes.size(), kPiece - c.piece.size());
    c.piece.append(bytes.data(), n);
    bytes.remove_prefix(n);
    if (c.piece.size() == kPiece) c.hand_over();
  }
}

bool ContentCheck::signed_by(std::string_view minisig, std::string_view file_name, std::string_view public_key) {
  impl_->finish();
  const std::optional<detail::MinisignKey> key = detail::parse_minisign_key(public_key);
  const std::optional<detail::MinisignSignature> sig = detail::parse_minisign_signature(minisig);
  // Only the prehashed form: the other signs the whole file, which would have to be kept.
  if (!impl_->ready || !key || !sig || !sig->prehashed || sig->key_id != key->key_id) return false;
  // A genuine file under another name (a picture offered as a version record) is not the one asked for.
  if (file_name.empty() || !detail::trusted_comment_names(sig->trusted_comment, file_name)) return false;
  if (crypto_sign_verify_detached(sig->signature.data(), impl_->blake_digest, sizeof impl_->blake_digest,
                                  key->public_key.data()) != 0)
    return false;
  // The trusted comment is signed too, as minisign checks it.
  std::string global(reinterpret_cast<const char*>(sig->signature.data()), sig->signature.size());
  global += sig->trusted_comment;
  return crypto_sign_verify_detached(sig->global_signature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                     global.size(), key->public_key.data()) == 0;
}

std::string ContentCheck::sha256() {
  if (!impl_->sha) return {};
  impl_->finish();
  return hex(impl_->sha_digest, sizeof impl_->sha_digest);
}

std::string ContentCheck::blake2b512() {
  impl_->finish();
  return hex(impl_->blake_digest, sizeof impl_->blake_digest);
}

std::string_view ContentCheck::build_public_key() { return QUELVO_MINISIGN_PUBKEY; }

}  // namespace platform
