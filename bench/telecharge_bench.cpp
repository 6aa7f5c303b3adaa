// The assistant's download against curl: a 100 MB file from the loopback FTP server through
// Telecharge (4096-byte blocks, a DoEvents per block, the signature checked, the file renamed
// into place) and through `curl -o` in the same run, median of a few runs each, for a plain
// file and for a program (which must also match the sha256 of its signed version record); then
// the peak memory of one download of 10 MB and one of 100 MB, which must be the same. Prints
// figures, never fails on time.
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

// Processor time (user and system, every thread) of this process or of its children waited for.
double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One download in this process, as the assistant runs it; prints "seconds maxrss_kb size cpu_seconds".
int one_download(const std::string& url, const std::string& local) {
  forms::Form window("Main");
  window.add(forms::Kind::Label, "message");
  double took = 0;
  const auto t0 = std::chrono::steady_clock::now();
  forms::Run(0, nullptr, [&] {
    tavelo::Telecharge(window["message"], url, local);
    took = seconds_since(t0);
  });
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto size = platform::get_file_size(local);
  std::printf("%.4f %ld %llu %.4f\n", took, usage.ru_maxrss, static_cast<unsigned long long>(size.value_or(0)),
              cpu_seconds(RUSAGE_SELF));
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
  double cpu = 0;
};

Child download_in_child(const std::string& self, const std::string& url, const std::string& local) {
  Child c;
  const std::string out = run("'" + self + "' --one '" + url + "' '" + local + "'");
  std::sscanf(out.c_str(), "%lf %ld %llu %lf", &c.seconds, &c.maxrss_kb, &c.size, &c.cpu);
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
  for (const auto& [name, size] : {std::pair<const char*, size_t>{"f10", 10 * mb}, {"f100", 100 * mb}}) {
    const fs::path file = depot / (std::string(name) + ".bin");
    make_file(file, size);
    // The program: the same bytes, with a version record that names their sha256, both signed.
    const fs::path program = depot / (std::string(name) + ".exe");
    fs::create_hard_link(file, program);
    const std::string sha256 = run("sha256sum '" + program.string() + "'").substr(0, 64);
    mesure::Ecrit(depot / (std::string(name) + ".ini"), "[version]\r\nsha256=" + sha256 + "\r\n");
    for (const std::string ext : {".bin", ".exe", ".ini"})
      run("minisign -S -s '" + key + "' -m '" + (depot / (name + ext)).string() + "' </dev/null >/dev/null 2>&1");
  }

  {
    ServeurLocal ftp("serveur_ftp.py", depot);
    const int runs = 7;
    struct Case {
      const char* title;
      const char* ext;
    };
    for (const Case& c : {Case{"plain file", ".bin"}, Case{"program, with its record's sha256", ".exe"}}) {
      const std::string file = std::string("f100") + c.ext;
      const std::string url = ftp.base("ftp") + "/" + file;
      const std::string local = "C:\\dl\\" + file;
      std::vector<double> ours, theirs, same_work, ours_cpu, theirs_cpu;
      for (int i = 0; i < runs; ++i) {
        const Child d = download_in_child(self, url, local);
        if (d.size != 100 * mb) std::printf("run %d: Telecharge left %llu bytes\n", i, d.size);
        ours.push_back(d.seconds);
        ours_cpu.push_back(d.cpu);
        fs::remove(downloads / file);
        const fs::path out = downloads / ("curl" + std::string(c.ext));
        const double cpu0 = cpu_seconds(RUSAGE_CHILDREN);
        const auto t0 = std::chrono::steady_clock::now();
        run("curl -s -o '" + out.string() + "' '" + url + "'");
        theirs.push_back(seconds_since(t0));
        theirs_cpu.push_back(cpu_seconds(RUSAGE_CHILDREN) - cpu0);
        if (fs::file_size(out) != 100 * mb) std::printf("run %d: curl fell short\n", i);
        fs::remove(out);
        // The same work by the tools: fetch, verify the signature (and for a program the
        // record's signature and its sha256), flush the file to the disk.
        const std::string o = out.string(), ini = (downloads / "curl.ini").string();
        std::string tools = "curl -s -o '" + o + "' '" + url + "' && curl -s -o '" + o + ".minisig' '" + url +
                            ".minisig' && minisign -Vq -P '" + pub + "' -m '" + o + "'";
        if (std::string(c.ext) == ".exe") {
          const std::string record = ftp.base("ftp") + "/f100.ini";
          tools += " && curl -s -o '" + ini + "' '" + record + "' && curl -s -o '" + ini + ".minisig' '" + record +
                   ".minisig' && minisign -Vq -P '" + pub + "' -m '" + ini + "' && [ \"$(sha256sum <'" + o +
                   "' | cut -c1-64)\" = \"$(sed -n 's/^sha256=//p' '" + ini + "' | tr -d '\\r')\" ]";
        }
        tools += " && sync '" + o + "' && echo ok";
        const auto t1 = std::chrono::steady_clock::now();
        const std::string said = run(tools);
        same_work.push_back(seconds_since(t1));
        if (said != "ok\n") std::printf("run %d: the tools refused the file\n", i);
        for (const fs::path& p : {out, fs::path(o + ".minisig"), fs::path(ini), fs::path(ini + ".minisig")})
          fs::remove(p);
      }
      const double a = mesure::Mediane(ours), b = mesure::Mediane(theirs), w = mesure::Mediane(same_work);
      std::printf("100 MB over loopback FTP, %s, median of %d runs\n", c.title, runs);
      std::printf("  Telecharge (4096-byte blocks, DoEvents each, signature, rename): %.3f s  %.0f MB/s\n", a, 100 / a);
      std::printf("  curl -o:                                                      %.3f s  %.0f MB/s\n", b, 100 / b);
      std::printf("  the same work by the tools (curl, minisign -V, sha256sum, sync): %.3f s\n", w);
      std::printf("  ratio Telecharge / curl: %.2f (target 1.30 or less); to the same work by the tools: %.2f\n", a / b,
                  a / w);
      // What a busy machine does not blur: the processor time each took, every thread.
      std::printf("  processor time: Telecharge %.3f s, curl -o %.3f s (with its shell)\n", mesure::Mediane(ours_cpu),
                  mesure::Mediane(theirs_cpu));
    }

    std::printf("peak memory (maxrss) of one download\n");
    for (const char* ext : {".bin", ".exe"}) {
      const Child small = download_in_child(self, ftp.base("ftp") + "/f10" + ext, std::string("C:\\dl\\f10") + ext);
      const Child large = download_in_child(self, ftp.base("ftp") + "/f100" + ext, std::string("C:\\dl\\f100") + ext);
      std::printf("  %s   10 MB: %ld KiB\n", ext, small.maxrss_kb);
      std::printf("  %s  100 MB: %ld KiB  (growth %+ld KiB for 90 MB more)\n", ext, large.maxrss_kb,
                  large.maxrss_kb - small.maxrss_kb);
    }
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
