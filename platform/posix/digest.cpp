// Digests through OpenSSL's libcrypto, which picks the processor's SHA and vector
// instructions itself. Loaded when a download is first checked, not at start: the transfer
// has loaded libcurl by then, and libcurl already maps this same library.
#include "digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <string>

#include "platform/library.h"

namespace platform::detail {

namespace {

constexpr const char* kCryptoLibrary = "libcrypto.so.3";
#define QUELVO_EVP_FUNCTIONS(X)                                                                    \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_DigestFinal_ex) \
  X(EVP_sha256) X(EVP_blake2b512)

struct Crypto {
#define QUELVO_EVP_POINTER(f) decltype(&::f) f = nullptr;
  QUELVO_EVP_FUNCTIONS(QUELVO_EVP_POINTER)
#undef QUELVO_EVP_POINTER
  std::unique_ptr<Library> library;
};

// Loaded once; nullptr (said once on standard error) when missing, and libsodium digests.
const Crypto* crypto() {
  static const std::unique_ptr<Crypto> loaded = [] {
    std::string why;
    auto c = std::make_unique<Crypto>();
    c->library = Library::open(kCryptoLibrary, &why);
    if (c->library) {
#define QUELVO_EVP_LOOKUP(f)                                                                       \
  c->f = reinterpret_cast<decltype(c->f)>(c->library->symbol(#f));                                 \
  if (!c->f && why.empty()) why = std::string(kCryptoLibrary) + ": no function " #f;
      QUELVO_EVP_FUNCTIONS(QUELVO_EVP_LOOKUP)
#undef QUELVO_EVP_LOOKUP
    }
    if (why.empty()) return c;
    std::fprintf(stderr, "digests: %s; libsodium's are used\n", why.c_str());
    return std::unique_ptr<Crypto>();
  }();
  return loaded.get();
}

class EvpDigest final : public Digest {
 public:
  EvpDigest(const Crypto& api, EVP_MD_CTX* context) : api_(api), context_(context) {}
  ~EvpDigest() override { api_.EVP_MD_CTX_free(context_); }
  EvpDigest(const EvpDigest&) = delete;
  EvpDigest& operator=(const EvpDigest&) = delete;

  void update(const unsigned char* bytes, size_t size) override { api_.EVP_DigestUpdate(context_, bytes, size); }
  void final(unsigned char* out) override { api_.EVP_DigestFinal_ex(context_, out, nullptr); }

 private:
  const Crypto& api_;
  EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Digest> host_digest(DigestKind kind) {
  const Crypto* api = crypto();
  if (!api) return nullptr;
  EVP_MD_CTX* context = api->EVP_MD_CTX_new();
  if (!context) return nullptr;
  const EVP_MD* md = kind == DigestKind::Sha256 ? api->EVP_sha256() : api->EVP_blake2b512();
  if (!md || api->EVP_DigestInit_ex(context, md, nullptr) != 1) {
    api->EVP_MD_CTX_free(context);
    return nullptr;
  }
  return std::make_unique<EvpDigest>(*api, context);
}

}  // namespace platform::detail
