// attrib for the simulated machine, with the syntax of Windows' attrib.exe:
//   attrib [+R|-R] [+A|-A] [+S|-S] [+H|-H] [path] [/S] [/D]
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/startup.h"
#include "platform/walk.h"

namespace {

// As attrib.exe lays out its own, in the suite's language.
constexpr std::string_view kUsage =
    "Affiche ou modifie les attributs des fichiers de la machine simulée (QUELVO_MACHINE).\n"
    "\n"
    "ATTRIB [+R | -R] [+A | -A] [+S | -S] [+H | -H] [[lecteur:][chemin]nomfichier] [/S [/D]]\n"
    "\n"
    "  +   Ajoute un attribut.\n"
    "  -   Enlève un attribut.\n"
    "  R   Attribut de fichier en lecture seule.\n"
    "  A   Attribut de fichier archive.\n"
    "  S   Attribut de fichier système.\n"
    "  H   Attribut de fichier caché.\n"
    "  [lecteur:][chemin]nomfichier\n"
    "      Le ou les fichiers concernés (* et ? acceptés) ; un chemin qui commence par /\n"
    "      est un chemin de l'hôte.\n"
    "  /S  Traite les fichiers du dossier courant et de tous ses sous-dossiers.\n"
    "  /D  Traite aussi les dossiers.\n"
    "\n"
    "Code de retour : 0 réussite ; 1 paramètre incorrect ou fichier introuvable ;\n"
    "3 dossier de la machine ou QUELVO_DATE inutilisable.\n";

struct Options {
  uint32_t set = 0;
  uint32_t clear = 0;
  std::string path;
  bool recurse = false;
  bool folders = false;
};

uint32_t attribute_of_letter(char c) {
  switch (c) {
    case 'R': case 'r': return platform::kAttrReadOnly;
    case 'A': case 'a': return platform::kAttrArchive;
    case 'S': case 's': return platform::kAttrSystem;
    case 'H': case 'h': return platform::kAttrHidden;
    default: return 0;
  }
}

std::string line_of(uint32_t attrs, const std::string& path) {
  std::string cols(15, ' ');
  if (attrs & platform::kAttrArchive) cols[0] = 'A';
  if (attrs & platform::kAttrSystem) cols[5] = 'S';
  if (attrs & platform::kAttrHidden) cols[6] = 'H';
  if (attrs & platform::kAttrReadOnly) cols[7] = 'R';
  return cols + path;
}

// Applies the changes or shows the attributes of one entry.
void act(const Options& o, const std::string& path, uint32_t attrs) {
  if (o.set == 0 && o.clear == 0) {
    std::printf("%s\n", line_of(attrs, path).c_str());
    return;
  }
  const uint32_t kept = attrs & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive);
  const uint32_t wanted = (kept & ~o.clear) | o.set;
  if (!platform::set_attributes(path, wanted ? wanted : platform::kAttrNormal))
    std::printf("Accès refusé - %s\n", path.c_str());
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The entries of each folder that match, then (with /S) the same in each subfolder.
class Walk : public platform::WalkVisitor {
 public:
  Walk(const Options& o, const std::string& pattern) : o_(o), pattern_(pattern), wildcard_(has_wildcard(pattern)) {}
  size_t count = 0;

  platform::Visit entry(const platform::WalkEntry& e) override {
    if (e.name() == "." || e.name() == "..") return platform::Visit::Next;
    const bool dir = e.attributes() & platform::kAttrDirectory;
    if (platform::name_matches(pattern_, e.name()) && !(dir && !o_.folders && wildcard_)) {
      act(o_, e.folder() + e.name(), e.attributes());
      ++count;
    }
    // Links are entries, never folders to enter: the walk sees to that.
    return o_.recurse ? platform::Visit::Descend : platform::Visit::Next;
  }

 private:
  const Options& o_;
  const std::string pattern_;
  const bool wildcard_;
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto end = platform::program_start(argc, argv, kUsage)) return *end;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a[0] == '+' || a[0] == '-') && a.size() == 2 && attribute_of_letter(a[1])) {
      (a[0] == '+' ? o.set : o.clear) |= attribute_of_letter(a[1]);
    } else if (a == "/S" || a == "/s") {
      o.recurse = true;
    } else if (a == "/D" || a == "/d") {
      o.folders = true;
    } else if (o.path.empty()) {
      o.path = a;
    } else {
      std::printf("Paramètre incorrect - %s\n", a.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::string path = o.path;
  const bool host_path = !path.empty() && path[0] == '/';
  if (host_path) {
    path = platform::windows_path_of(path);
  } else if (path.size() < 2 || path[1] != ':') {
    // Relative to the current folder, as the machine sees it.
    std::string cwd = platform::windows_path_of(std::filesystem::current_path(ec));
    if (cwd.back() == '\\') cwd.pop_back();
    cwd += '\\';
    cwd += path.empty() ? std::string("*") : path;
    path = std::move(cwd);
  }
  if (path.back() == '\\' && path.size() > 3) path.pop_back();
  const size_t slash = path.rfind('\\');
  std::string folder = slash == std::string::npos ? path.substr(0, 2) : path.substr(0, slash);
  const size_t name_at = slash == std::string::npos ? 2 : slash + 1;
  const std::string pattern = name_at < path.size() ? path.substr(name_at) : std::string(1, '*');
  Walk w(o, pattern);
  platform::walk_folder(folder, w, {.with_attributes = true, .through_links = true});
  if (w.count == 0) {
    std::printf("Fichier introuvable - %s\n", path.c_str());
    return 1;
  }
  return 0;
}
