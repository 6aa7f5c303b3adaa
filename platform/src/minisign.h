#pragma once
// minisign's text formats, taken apart without any cryptography: the public key line and
// the four lines of a NAME.minisig file. Portable, so every host reads them alike.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// Standard base64 with padding; nothing for any other character or a bad length.
std::optional<std::string> base64_decode(std::string_view text);

struct MinisignKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> public_key{};
};
// The base64 line of a public key ("RW..."), or a whole .pub file (its comment line first).
std::optional<MinisignKey> parse_minisign_key(std::string_view text);

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 of the file
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: ", as signed
  std::array<uint8_t, 64> global_signature{};  // over signature || trusted comment
};
// Nothing when the text is not a signature file (LF or CR LF line ends).
std::optional<MinisignSignature> parse_minisign_signature(std::string_view text);

// Whether a trusted comment names `file_name`: one of its tab-separated fields is
// "file:NAME" (what minisign writes by default), NAME equal without regard to case, as
// Windows compares file names.
bool trusted_comment_names(std::string_view comment, std::string_view file_name);

}  // namespace platform::detail
