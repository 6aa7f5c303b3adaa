// The assistant's download against curl: a 100 MB file from the loopback FTP server through
// Telecharge (4096-byte blocks, a DoEvents per block, the signature checked, the file renamed
// into place) and through `curl -o` in the same run, median of a few runs each; then the peak
// memory of one download of 10 MB and one of 100 MB, which must be the same. Prints figures,
// never fails on time.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <platform/fs.h>
#include <platform/machine.h>

#include "mesure.h"
#include "serveurs.h"
#include "transfer/httpftp.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One download in this process, as the assistant runs it; prints "seconds maxrss_kb size".
int one_download(const std::string& url, const std::string& local) {
  forms::Form window("Main");
  window.add(forms::Kind::Label, "message");
  double took = 0;
  const auto t0 = std::chrono::steady_clock::now();
  forms::Run(0, nullptr, [&] {
    tavelo::Telecharge(window, url, local);
    took = seconds_since(t0);
  });
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto size = platform::get_file_size(local);
  std::printf("%.4f %ld %llu\n", took, usage.ru_maxrss, static_cast<unsigned long long>(size.value_or(0)));
  return size ? 0 : 1;
}

// A file of pseudo-random bytes written in pieces, so that this process stays small too.
void make_file(const fs::path& p, size_t size) {
  std::ofstream out(p, std::ios::binary);
  std::vector<char> piece(1 << 20);
  uint64_t x = 88172645463325252ULL ^ size;
  for (size_t done = 0; done < size;) {
    for (auto& c : piece) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      c = static_cast<char>(x);
    }
    const size_t n = std::min(piece.size(), size - done);
    out.write(piece.data(), static_cast<std::streamsize>(n));
    done += n;
  }
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct Child {
  double seconds = 0;
  long maxrss_kb = 0;
  unsigned long long size = 0;
};

Child download_in_child(const std::string& self, const std::string& url, const std::string& local) {
  Child c;
  const std::string out = run("'" + self + "' --one '" + url + "' '" + local + "'");
  std::sscanf(out.c_str(), "%lf %ld %llu", &c.seconds, &c.maxrss_kb, &c.size);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--one") == 0) return one_download(argv[2], argv[3]);

  char tmpl[] = "/tmp/telecharge-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl;
  const fs::path depot = root / "depot";
  const fs::path downloads = root / "drives" / "c" / "dl";
  fs::create_directories(depot);
  fs::create_directories(downloads);
  std::ofstream(root / "machine.ini", std::ios::binary) << "[system]\r\nconnected=1\r\n[drives]\r\nC=3\r\n";
  setenv("QUELVO_MACHINE", root.c_str(), 1);
  setenv("QUELVO_UI", "headless", 1);
  unsetenv("QUELVO_SCRIPT");
  unsetenv("QUELVO_TRANSCRIPT");
  const std::string self = fs::canonical("/proc/self/exe");
  const std::string key = std::string(QUELVO_TEST_KEYS) + "/test.key";
  std::string pub;
  {
    std::ifstream in(std::string(QUELVO_TEST_KEYS) + "/test.pub");
    std::getline(in, pub);
    std::getline(in, pub);
  }

  const size_t mb = 1024 * 1024;
  for (const auto& [name, size] : {std::pair<const char*, size_t>{"f10.bin", 10 * mb}, {"f100.bin", 100 * mb}}) {
    make_file(depot / name, size);
    run("minisign -S -s '" + key + "' -m '" + (depot / name).string() + "' </dev/null >/dev/null 2>&1");
  }

  {
    ServeurLocal ftp("serveur_ftp.py", depot);
    const std::string url = ftp.base("ftp") + "/f100.bin";
    const int runs = 7;
    std::vector<double> ours, theirs, same_work;
    for (int i = 0; i < runs; ++i) {
      const Child c = download_in_child(self, url, "C:\\dl\\f100.bin");
      if (c.size != 100 * mb) std::printf("run %d: Telecharge left %llu bytes\n", i, c.size);
      ours.push_back(c.seconds);
      fs::remove(downloads / "f100.bin");
      const auto t0 = std::chrono::steady_clock::now();
      run("curl -s -o '" + (downloads / "curl.bin").string() + "' '" + url + "'");
      theirs.push_back(seconds_since(t0));
      if (fs::file_size(downloads / "curl.bin") != 100 * mb) std::printf("run %d: curl fell short\n", i);
      fs::remove(downloads / "curl.bin");
      // The same work by the tools: fetch, verify the signature, flush the file to the disk.
      const auto t1 = std::chrono::steady_clock::now();
      const std::string out = (downloads / "curl.bin").string();
      run("curl -s -o '" + out + "' '" + url + "' && curl -s -o '" + out + ".minisig' '" + url +
          ".minisig' && minisign -Vq -P '" + pub + "' -m '" + out + "' && sync '" + out + "'");
      same_work.push_back(seconds_since(t1));
      fs::remove(downloads / "curl.bin");
      fs::remove(downloads / "curl.bin.minisig");
    }
    const double a = mesure::Mediane(ours), b = mesure::Mediane(theirs);
    std::printf("100 MB over loopback FTP, median of %d runs\n", runs);
    std::printf("  Telecharge (4096-byte blocks, DoEvents each, signature, rename): %.3f s  %.0f MB/s\n", a, 100 / a);
    std::printf("  curl -o:                                                      %.3f s  %.0f MB/s\n", b, 100 / b);
    std::printf("  curl -o, minisign -V, sync of the file:                       %.3f s\n", mesure::Mediane(same_work));
    std::printf("  ratio Telecharge / curl: %.2f (target 1.30 or less); to the same work by the tools: %.2f\n", a / b,
                a / mesure::Mediane(same_work));

    const Child small = download_in_child(self, ftp.base("ftp") + "/f10.bin", "C:\\dl\\f10.bin");
    const Child large = download_in_child(self, url, "C:\\dl\\f100.bin");
    std::printf("peak memory (maxrss) of one download\n");
    std::printf("   10 MB: %ld KiB\n", small.maxrss_kb);
    std::printf("  100 MB: %ld KiB  (growth %+ld KiB for 90 MB more)\n", large.maxrss_kb,
                large.maxrss_kb - small.maxrss_kb);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
