// SHA-256 through Windows' own cryptography (CNG), which uses the processor's SHA
// instructions where it has them. Windows has no BLAKE2b: libsodium's is used.
#include "digest.h"

#include <windows.h>

#include <bcrypt.h>

namespace platform::detail {

namespace {

// The provider is opened once and kept for the process: every download shares it.
BCRYPT_ALG_HANDLE sha256_provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ? h : nullptr;
  }();
  return provider;
}

class CngDigest final : public Digest {
 public:
  explicit CngDigest(BCRYPT_HASH_HANDLE hash) : hash_(hash) {}
  ~CngDigest() override { BCryptDestroyHash(hash_); }
  CngDigest(const CngDigest&) = delete;
  CngDigest& operator=(const CngDigest&) = delete;

  void update(const unsigned char* bytes, size_t size) override {
    // One call takes at most 4 GB.
    constexpr size_t kMost = 1u << 30;
    for (size_t done = 0; done < size;) {
      const size_t n = size - done < kMost ? size - done : kMost;
      (void)BCryptHashData(hash_, const_cast<PUCHAR>(bytes + done), static_cast<ULONG>(n), 0);  // fails only on a bad handle
      done += n;
    }
  }
  void final(unsigned char* out) override {
    (void)BCryptFinishHash(hash_, out, static_cast<ULONG>(digest_size(DigestKind::Sha256)), 0);  // the size is right
  }

 private:
  BCRYPT_HASH_HANDLE hash_;
};

}  // namespace

std::unique_ptr<Digest> host_digest(DigestKind kind) {
  if (kind != DigestKind::Sha256) return nullptr;
  const BCRYPT_ALG_HANDLE provider = sha256_provider();
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!provider || !BCRYPT_SUCCESS(BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0))) return nullptr;
  return std::make_unique<CngDigest>(hash);
}

}  // namespace platform::detail
