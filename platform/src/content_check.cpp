// The check that a fetched file is signed with the build's key: libsodium's digests and
// signatures over minisign's format, the same on every host.
#include <sodium.h>

#include <optional>

#include "minisign.h"
#include "platform/net.h"

#ifndef QUELVO_MINISIGN_PUBKEY
#error "QUELVO_MINISIGN_PUBKEY: the build's minisign public key"
#endif

namespace platform {

struct ContentCheck::Impl {
  crypto_generichash_blake2b_state blake;
  crypto_hash_sha256_state sha;
  bool ready = false;  // libsodium could be set up
  bool with_sha256 = false;
  bool final = false;
  unsigned char blake_digest[crypto_generichash_blake2b_BYTES_MAX];
  unsigned char sha_digest[crypto_hash_sha256_BYTES];

  void finish() {
    if (final) return;
    crypto_generichash_blake2b_final(&blake, blake_digest, sizeof blake_digest);
    if (with_sha256) crypto_hash_sha256_final(&sha, sha_digest);
    final = true;
  }
};

ContentCheck::ContentCheck(bool with_sha256) : impl_(std::make_unique<Impl>()) {
  // sodium_init may be called again; without it the library has not chosen its code.
  impl_->ready = sodium_init() >= 0;
  impl_->with_sha256 = with_sha256;
  crypto_generichash_blake2b_init(&impl_->blake, nullptr, 0, crypto_generichash_blake2b_BYTES_MAX);
  if (with_sha256) crypto_hash_sha256_init(&impl_->sha);
}

ContentCheck::~ContentCheck() = default;

void ContentCheck::add(std::string_view bytes) {
  if (impl_->final) return;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  crypto_generichash_blake2b_update(&impl_->blake, p, bytes.size());
  if (impl_->with_sha256) crypto_hash_sha256_update(&impl_->sha, p, bytes.size());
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
  if (!impl_->with_sha256) return {};
  impl_->finish();
  std::string hex(2 * sizeof impl_->sha_digest + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), impl_->sha_digest, sizeof impl_->sha_digest);
  hex.pop_back();
  return hex;
}

std::string_view ContentCheck::build_public_key() { return QUELVO_MINISIGN_PUBKEY; }

}  // namespace platform
