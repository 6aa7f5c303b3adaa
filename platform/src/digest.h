#pragma once
// The digests a download is checked with, computed by the host's own code where it has one
// (hardware-accelerated where the processor allows), else by libsodium.
#include <cstddef>
#include <memory>

namespace platform::detail {

enum class DigestKind { Sha256, Blake2b512 };

constexpr size_t digest_size(DigestKind kind) { return kind == DigestKind::Sha256 ? 32 : 64; }

// One digest fed piece by piece, then read once.
class Digest {
 public:
  virtual ~Digest() = default;
  virtual void update(const unsigned char* bytes, size_t size) = 0;
  // Writes digest_size() bytes; nothing may be added after.
  virtual void final(unsigned char* out) = 0;
};

// The host's implementation of `kind`; nothing when the host has none (then libsodium's).
std::unique_ptr<Digest> host_digest(DigestKind kind);

}  // namespace platform::detail
