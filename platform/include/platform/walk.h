#pragma once
// The one walk of a folder tree: every walker of the suite (the cleaner's census and its
// emptying of folders, revampo's folder removal, attrib /S) goes through it, so the rule
// on links lives here. A link is an entry of its folder, never a way in; a subfolder is
// opened relative to the folder listed before it, never through a link, so a folder
// swapped for a link in between changes nothing outside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace platform {

// One entry as the listing gives it, in the listing's order; "." and ".." come first in
// every folder but a drive's root, as Windows' find-first gives them.
class WalkEntry {
 public:
  const std::string& folder() const { return folder_; }  // Windows path, trailing backslash
  const FindData& data() const { return data_; }
  const std::string& name() const { return data_.name; }
  uint32_t attributes() const { return data_.attributes; }
  bool is_link() const { return (data_.attributes & kAttrReparsePoint) != 0; }
  // A folder the walk may enter: not a link.
  bool is_folder() const { return (data_.attributes & kAttrDirectory) && !is_link(); }
  // The size of a file (a link's target's), read on demand relative to the open folder.
  std::optional<uint64_t> size() const;

 private:
  friend struct WalkAccess;
  WalkEntry(const std::string& folder, int folder_fd) : folder_(folder), fd_(folder_fd) {}
  const std::string& folder_;
  int fd_;
  FindData data_;
};

// What a visitor says of an entry.
enum class Visit {
  Next,     // go on with the next entry
  Descend,  // walk this folder once the listing is done (ignored for a link or a file)
  Leave,    // end this folder now: no more entries, no subfolders; leave() still follows
};

// Where the walk calls the visitor's pace hook, for progress and pauses.
enum class Pace { BeforeEntry, AfterEntry };

// The callbacks of one walk, in this order for each folder: enter, then either unlisted
// or, for each entry, pace(BeforeEntry), entry, pace(AfterEntry) (skipped when entry says
// Leave); then for each folder
// to descend into, descend and that folder's own walk; last leave.
class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  // Before the folder is opened; `folder` has its trailing backslash.
  virtual void enter(const std::string& folder) { (void)folder; }
  // The folder could not be listed (a Windows error code); leave() follows.
  virtual void unlisted(const std::string& folder, uint32_t error) {
    (void)folder;
    (void)error;
  }
  virtual Visit entry(const WalkEntry& entry) = 0;
  // Around each entry. False ends the folder's listing; the subfolders met so far are
  // still offered to descend.
  virtual bool pace(Pace when, const WalkEntry& entry) {
    (void)when;
    (void)entry;
    return true;
  }
  // Before each subfolder is walked, in the listing's order; false walks no more of them.
  virtual bool descend(const std::string& folder, const std::string& name) {
    (void)folder;
    (void)name;
    return true;
  }
  // The folder's listing is closed and its subfolders walked: the place to remove it.
  virtual void leave(const std::string& folder) { (void)folder; }
};

struct WalkOptions {
  // Read each entry's stored attributes (hidden, system, read-only...); without them an
  // entry is only a folder, a file or a link, known without a call per entry.
  bool with_attributes = false;
  // How the first folder is reached: as a read (its path may pass through links) or as a
  // change would be (never through a link, kErrorAccessDenied).
  bool through_links = true;
};

// Walks `folder` (a Windows path; a missing trailing backslash is added) and, depth
// first, the subfolders its visitor descends into.
void walk_folder(std::string_view folder, WalkVisitor& visitor, const WalkOptions& options = {});

// Whether a name matches a find-first pattern (* and ?, without regard to case).
bool name_matches(std::string_view pattern, std::string_view name);

}  // namespace platform
