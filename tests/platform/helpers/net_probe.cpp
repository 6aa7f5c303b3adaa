// Opens each address given, one session each, and says on standard output what came of it:
// "URL permitted|refused opened|failed". The namespace test runs it under the spy.
#include <cstdio>
#include <memory>

#include <platform/net.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    platform::NetSession session("probe");
    if (!session.valid()) return 2;
    const bool permitted = platform::transfer_permitted(argv[i]);
    const bool opened = session.open(argv[i]) != nullptr;
    std::printf("%s %s %s\n", argv[i], permitted ? "permitted" : "refused", opened ? "opened" : "failed");
  }
  return 0;
}
