// The one folder walk on Windows: FindFirstFileEx per folder, depth first; a reparse point
// (link, junction) is an entry, never a way in.
#include "platform/walk.h"

#include <vector>

#include "host.h"
#include "internal.h"

namespace platform {

struct WalkAccess {
  static WalkEntry make(const std::string& folder) { return WalkEntry(folder, -1); }
  static FindData& data(WalkEntry& entry) { return entry.data_; }
};

std::optional<uint64_t> WalkEntry::size() const {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!::GetFileAttributesExA(win::ansi(folder_ + data_.name).c_str(), GetFileExInfoStandard, &d)) {
    win::fail_last();
    return std::nullopt;
  }
  if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

namespace {

bool is_dot(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

class Walker {
 public:
  Walker(WalkVisitor& visitor, const WalkOptions& options) : visitor_(visitor), options_(options) {}

  // One folder, whose trailing backslash is there and whose enter() has run.
  void walk(const std::string& path, uint32_t error) {
    win::UniqueFind find;
    WIN32_FIND_DATAA d{};
    if (error == 0) {
      HANDLE f = ::FindFirstFileExA(win::ansi(path + "*").c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
      if (f == INVALID_HANDLE_VALUE)
        error = ::GetLastError();
      else
        find.reset(f);
    }
    if (!find) {
      visitor_.unlisted(path, error);
      visitor_.leave(path);
      return;
    }
    std::vector<std::string> subfolders;
    WalkEntry entry = WalkAccess::make(path);
    FindData& data = WalkAccess::data(entry);
    bool leave_now = false;
    do {
      data = FindData{};
      data.name = win::utf8(d.cFileName);
      data.attributes = d.dwFileAttributes;
      // Without stored attributes an entry is only a folder, a file or a link.
      if (!options_.with_attributes)
        data.attributes &= FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE;
      data.size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
      data.write_time = win::filetime_value(d.ftLastWriteTime);
      if (!visitor_.pace(Pace::BeforeEntry, entry)) break;
      const Visit v = visitor_.entry(entry);
      if (v == Visit::Leave) {
        leave_now = true;
        break;
      }
      if (v == Visit::Descend && entry.is_folder() && !is_dot(d.cFileName)) subfolders.push_back(data.name);
      if (!visitor_.pace(Pace::AfterEntry, entry)) break;
    } while (::FindNextFileA(find.get(), &d));
    find.reset();  // the folder may be about to go
    if (!leave_now) {
      for (const std::string& name : subfolders) {
        if (!visitor_.descend(path, name)) break;
        const std::string sub = path + name + '\\';
        visitor_.enter(sub);
        // Swapped for a link since it was listed: refused, never entered.
        const DWORD a = ::GetFileAttributesA(win::ansi(path + name).c_str());
        uint32_t sub_error = 0;
        if (a == INVALID_FILE_ATTRIBUTES)
          sub_error = kErrorPathNotFound;
        else if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || !(a & FILE_ATTRIBUTE_DIRECTORY))
          sub_error = kErrorAccessDenied;
        walk(sub, sub_error);
      }
    }
    visitor_.leave(path);
  }

 private:
  WalkVisitor& visitor_;
  const WalkOptions& options_;
};

}  // namespace

void walk_folder(std::string_view folder, WalkVisitor& visitor, const WalkOptions& options) {
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  visitor.enter(path);
  uint32_t error = 0;
  const auto normal = win::normal_path(path);
  if (!normal) {
    error = last_error();
  } else if (!options.through_links && win::passes_link(*normal)) {
    error = kErrorAccessDenied;
  }
  Walker(visitor, options).walk(path, error);
}

}  // namespace platform
