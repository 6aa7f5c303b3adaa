// Reading a version record's number: what counts as a usable version.
#include <gtest/gtest.h>

#include <optional>

#include "modules/versions.h"

namespace {

struct Lecture {
  const char* texte;
  std::optional<int16_t> version;
};

const Lecture kLectures[] = {
    {"5", 5},           {" 12\t", 12},   {"+7", 7},           {"-3", -3},          {"007", 7},
    {"32767", 32767},   {"-32768", -32768},
    {"32768", std::nullopt},  // above the 16-bit range: not usable, never newer
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},       {"unknown", std::nullopt},  {"5.0", std::nullopt}, {"5a", std::nullopt},
    {"1e3", std::nullopt},    {"0x10", std::nullopt},     {"+", std::nullopt},   {"- 5", std::nullopt},
    {"\x01\xff", std::nullopt},
};

TEST(VersionLue, NombresEntiersSeulement) {
  for (const Lecture& l : kLectures) EXPECT_EQ(tavelo::VersionLue(l.texte), l.version) << '"' << l.texte << '"';
}

TEST(VersionsComparees, LeServeurNestPlusRecentQuAvecDeuxVersionsUtilisables) {
  using V = tavelo::VersionsComparees;
  EXPECT_TRUE((V{1, 2, {}}.ServeurPlusRecent()));
  EXPECT_FALSE((V{5, 5, {}}.ServeurPlusRecent()));
  EXPECT_FALSE((V{6, 5, {}}.ServeurPlusRecent()));
  EXPECT_FALSE((V{std::nullopt, 5, {}}.ServeurPlusRecent()));
  EXPECT_FALSE((V{1, std::nullopt, {}}.ServeurPlusRecent()));
}

}  // namespace
