// Libraries loaded on demand: found by file name or path, their functions usable, and a
// missing library or function told apart from a loaded one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <platform/library.h>

#include "test_host.h"

namespace {

TEST(Library, FoundByNameItsFunctionsWork) {
  std::string why;
  const std::unique_ptr<platform::Library> libc = platform::Library::open(test_host::system_library(), &why);
  ASSERT_NE(libc, nullptr) << why;
  using Strlen = size_t (*)(const char*);
  const auto strlen_of = reinterpret_cast<Strlen>(libc->symbol("strlen"));
  ASSERT_NE(strlen_of, nullptr);
  EXPECT_EQ(strlen_of("quatre"), 6u);
  EXPECT_EQ(libc->symbol("quelvo_no_such_function"), nullptr);
  // Opened twice, closed once: the other handle still works.
  { const auto again = platform::Library::open(test_host::system_library()); }
  EXPECT_EQ(libc->symbol("strlen"), reinterpret_cast<void*>(strlen_of));
}

TEST(Library, MissingOnesSayWhy) {
  for (const std::string& name : test_host::absent_libraries()) {
    std::string why;
    EXPECT_EQ(platform::Library::open(name, &why), nullptr) << name;
    EXPECT_FALSE(why.empty()) << name;
    EXPECT_EQ(platform::Library::open(name), nullptr) << name << " without a reason asked";
  }
}

}  // namespace
