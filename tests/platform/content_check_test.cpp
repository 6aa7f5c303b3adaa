// The digests of a download, taken on a thread of their own while its bytes are handed over:
// the same digests whatever the blocks the bytes came in, asked once or twice, and a check
// dropped before its end ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/net.h>

namespace {

// Bytes that repeat over no short period, so that a piece lost, doubled or swapped changes
// the digests.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + (i >> 11)) & 0xff);
  return bytes;
}

struct Vector {
  const char* name;
  std::string bytes;
  const char* sha256;
  const char* blake2b512;
};

// Known digests (those of Python's hashlib).
const std::vector<Vector>& vectors() {
  static const std::vector<Vector> all = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b1448b755d"
       "56f701afe9be2ce"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925a"
       "b92386edd4009923"},
      {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
       "98fb3efb7206fd19ebf69b6f312cf7b64e3b94dbe1a17107913975a793f177e1d077609d7fba363cbba00d05f7aa4e4fa8715d6428104c0a"
       "75643b0ff3fd3eaf"},
      // Twenty pieces of the digests' thread and three bytes: more than it lets wait at once.
      {"5 MiB and 3 bytes", pattern(5 * 1024 * 1024 + 3),
       "3acba5755378d8460bcc95349d3c20d8ed57ed1775c456f73ffb815fc8231bf4",
       "d136324a99ac119935083ad6e80cfb4a6ebe77b3352765a40b3e207bf269b1f3b3a2c728920ae1742ab2d2174f2ece0afc64639e7fe81661"
       "112b82d1331482f9"},
  };
  return all;
}

// The sizes of the blocks handed over, repeated until the bytes run out.
struct Splitting {
  const char* name;
  std::vector<size_t> sizes;
};

const std::vector<Splitting> kSplittings = {
    {"whole", {SIZE_MAX}},
    {"single bytes", {1}},
    {"7 bytes", {7}},
    {"transfer blocks", {4096}},
    {"exact pieces", {256 * 1024}},
    {"across pieces", {256 * 1024 - 1, 256 * 1024 + 1, 1, 100000, 0, 3}},
};

void feed(platform::ContentCheck& check, std::string_view bytes, const std::vector<size_t>& sizes) {
  for (size_t i = 0; !bytes.empty(); i = (i + 1) % sizes.size()) {
    const size_t n = std::min(sizes[i], bytes.size());
    check.add(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

TEST(ContentCheckDigests, KnownVectorsWhateverTheBlocks) {
  for (const Vector& v : vectors())
    for (const Splitting& s : kSplittings) {
      platform::ContentCheck check(true);
      feed(check, v.bytes, s.sizes);
      EXPECT_EQ(check.sha256(), v.sha256) << v.name << ", " << s.name;
      EXPECT_EQ(check.blake2b512(), v.blake2b512) << v.name << ", " << s.name;
    }
}

TEST(ContentCheckDigests, WithoutSha256OnlyBlake2b) {
  for (const Vector& v : vectors()) {
    platform::ContentCheck check;
    feed(check, v.bytes, {4096});
    EXPECT_EQ(check.sha256(), "") << v.name;
    EXPECT_EQ(check.blake2b512(), v.blake2b512) << v.name;
  }
}

TEST(ContentCheckDigests, FinalOnceAskedAndAskedAgain) {
  for (const Vector& v : vectors()) {
    platform::ContentCheck check(true);
    feed(check, v.bytes, {4096});
    EXPECT_EQ(check.sha256(), v.sha256) << v.name;
    EXPECT_EQ(check.sha256(), v.sha256) << v.name << ": asked twice";
    // Bytes after the digests are final change nothing.
    check.add("more");
    EXPECT_EQ(check.blake2b512(), v.blake2b512) << v.name;
    EXPECT_EQ(check.sha256(), v.sha256) << v.name << ": asked after more bytes";
  }
}

TEST(ContentCheckDigests, DroppedBeforeItsEndWithPiecesWaiting) {
  const Vector& large = vectors().back();
  // Dropped at every stage: before any piece, with pieces waiting, with its thread held.
  for (size_t given : {size_t{0}, size_t{100}, size_t{300 * 1024}, size_t{2 * 1024 * 1024}, large.bytes.size()}) {
    auto check = std::make_unique<platform::ContentCheck>(true);
    feed(*check, std::string_view(large.bytes).substr(0, given), {4096});
    check.reset();
  }
  // Checks dropped before do not disturb the next one.
  platform::ContentCheck check(true);
  feed(check, large.bytes, {4096});
  EXPECT_EQ(check.sha256(), large.sha256);
  EXPECT_EQ(check.blake2b512(), large.blake2b512);
}

TEST(ContentCheckDigests, ManyChecksAtOnce) {
  // Each check has its own thread and its own digests: interleaved, none sees another's bytes.
  const Vector& large = vectors().back();
  const Vector& million = vectors()[2];
  std::vector<std::unique_ptr<platform::ContentCheck>> checks;
  for (int i = 0; i < 4; ++i) checks.push_back(std::make_unique<platform::ContentCheck>(true));
  for (size_t at = 0; at < large.bytes.size(); at += 4096)
    for (size_t i = 0; i < checks.size(); ++i) {
      const std::string& bytes = i % 2 ? million.bytes : large.bytes;
      if (at < bytes.size()) checks[i]->add(std::string_view(bytes).substr(at, 4096));
    }
  for (size_t i = 0; i < checks.size(); ++i) {
    const Vector& v = i % 2 ? million : large;
    EXPECT_EQ(checks[i]->sha256(), v.sha256) << i;
    EXPECT_EQ(checks[i]->blake2b512(), v.blake2b512) << i;
  }
}

}  // namespace
