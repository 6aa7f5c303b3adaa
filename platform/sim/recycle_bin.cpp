// The shell's deletion and the Recycle Bin of the simulated machine: a bin folder at each
// drive's root, named as that Windows names it, with an index of where each entry came from.
#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "beneath.h"
#include "files.h"
#include "host.h"
#include "internal.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/machine.h"
#include "recycle_index.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

using detail::kRecycleIndex;

std::string recycle_name() { return detail::recycle_folder_name(os_version()); }

// The drive's recycle folder, opened like any folder that is about to change: a bin
// that is a link, or lies behind one, is refused.
struct Bin {
  host::UniqueFd folder;
  fs::path path;
};

std::optional<Bin> recycle_folder(char drive_letter, bool create) {
  const auto drive = host::find_drive(drive_letter);
  if (!drive || drive->no_media || drive->letter == host_root_drive()) return std::nullopt;
  uint32_t error = 0;
  std::optional<host::Site> site = host::open_site(detail::WindowsPath{drive->letter, {}, {recycle_name()}}, &error);
  if (!site) return std::nullopt;
  if (host::entry_kind(site->folder.get(), site->name) == host::EntryKind::missing) {
    if (!create || !host::make_folder(site->folder.get(), site->name)) return std::nullopt;
    // A bin without its hidden mark still works; the mark is only what Explorer shows.
    (void)host::write_dos_at(site->folder.get(), site->name.c_str(), site->path, kAttrHidden | kAttrSystem);
  }
  Bin bin;
  bin.folder = host::open_child_folder(site->folder.get(), site->name, nullptr);
  if (!bin.folder.valid()) return std::nullopt;
  bin.path = site->path;
  return bin;
}

std::vector<detail::RecycleIndexLine> read_index(int bin) {
  const std::optional<std::string> text = host::read_file_at(bin, kRecycleIndex);
  if (!text) return {};
  return detail::parse_recycle_index(*text);
}

// One line of the index, appended without following a link.
bool append_index(int bin, const std::string& stored, const std::string& original) {
  const auto t = static_cast<uint64_t>(::time(nullptr));
  const uint64_t filetime = (t + host::kEpochDifference) * 10000000ULL;
  return host::append_line_at(bin, kRecycleIndex, detail::recycle_index_line(stored, original, filetime));
}

// The next running number of a bin, once per process: the index's length, after
// indexing the bin's own files that a crash left without a line (their original place
// is lost; they are filed under the drive's root so a restore still finds a place).
size_t first_number(const Bin& bin, char drive) {
  const std::vector<detail::RecycleIndexLine> index = read_index(bin.folder.get());
  std::set<std::string> known;
  for (const auto& l : index) known.insert(l.stored);
  std::vector<std::string> orphans;
  for (std::string& name : host::folder_names(bin.folder.get()).value_or(std::vector<std::string>{}))
    if (detail::is_recycled_name(name, drive) && !known.count(name)) orphans.push_back(std::move(name));
  std::sort(orphans.begin(), orphans.end());
  size_t count = index.size();
  for (const std::string& o : orphans)
    if (append_index(bin.folder.get(), o, std::string{drive, ':', '\\'} + o)) ++count;
  return count + 1;
}

}  // namespace

int shell_delete(std::string_view path, bool to_recycle_bin) {
  const auto s = host::change_site(path);
  if (!s) return static_cast<int>(last_error());
  if (s->name.empty()) {
    set_last_error(kErrorAccessDenied);
    return static_cast<int>(kErrorAccessDenied);
  }
  const host::EntryKind kind = host::entry_kind(*s);
  if (kind == host::EntryKind::missing) {
    set_last_error(kErrorFileNotFound);
    return static_cast<int>(kErrorFileNotFound);
  }
  auto refuse = [] {
    set_last_error(kErrorAccessDenied);
    return static_cast<int>(kErrorAccessDenied);
  };
  const auto wp = detail::parse_windows_path(path, false, nullptr);
  // A network share has no Recycle Bin: what goes there goes for good, as on Windows.
  if (!to_recycle_bin || !wp->share.empty()) {
    // Never follows links: a link goes, its target stays.
    if (!host::remove_tree(s->folder.get(), s->name)) return refuse();
    host::forget_side_attributes(s->path);
    return 0;
  }
  const std::optional<Bin> bin = recycle_folder(wp->drive, true);
  if (!bin) return refuse();
  // Stored as Windows names them: D, the drive letter, a running number, the extension.
  // The number goes on from the last one this process gave for that bin, so that a run
  // that recycles thousands of files does not read the index once per file; the probe
  // below still skips a name that another process has taken meanwhile.
  static std::map<fs::path, size_t> next_numbers;
  auto known = next_numbers.find(bin->path);
  if (known == next_numbers.end()) known = next_numbers.emplace(bin->path, first_number(*bin, wp->drive)).first;
  size_t& number = known->second;
  const std::string ext = kind == host::EntryKind::folder ? std::string() : fs::path(s->name).extension().string();
  std::string stored;
  do {
    stored = detail::recycled_name(wp->drive, number++, ext);
  } while (host::entry_kind(bin->folder.get(), stored) != host::EntryKind::missing);
  // The line goes first: a crash between the two leaves a line that names nothing,
  // never a binned file that the bin does not know.
  if (!append_index(bin->folder.get(), stored, windows_path_of(s->path))) return refuse();
  if (!host::move_entry(*s, bin->folder.get(), stored, bin->path / stored)) return static_cast<int>(last_error());
  return 0;
}

std::vector<RecycledItem> recycle_bin_items(char drive) {
  std::vector<RecycledItem> out;
  const auto bin = recycle_folder(drive, false);
  if (!bin) return out;
  for (auto& line : read_index(bin->folder.get())) {
    if (host::entry_kind(bin->folder.get(), line.stored) != host::EntryKind::missing)
      out.push_back({std::move(line.original), bin->path / line.stored});
  }
  return out;
}

bool is_recycle_bin(std::string_view folder) {
  const auto wp = detail::parse_windows_path(folder, false, nullptr);
  return wp && wp->components.size() == 1 && detail::names_equal(wp->components[0], recycle_name());
}

}  // namespace platform
