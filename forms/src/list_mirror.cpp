#include "forms/list_mirror.h"

#include <algorithm>
#include <cstdint>

namespace forms {

bool ListMirror::sync(const Control& list, Sink& sink) {
  const auto& items = list.items();
  const Control::ListEdits& edits = list.list_edits();
  const bool rebuild = !synced_ || edits.rebuilds != edits_.rebuilds;
  uint64_t dropped = 0;
  if (rebuild) {
    sink.clear();
    count_ = 0;
  } else {
    // Entries added and then taken from the front before this sync never reached the copy.
    dropped = std::min<uint64_t>(edits.front_removals - edits_.front_removals, count_);
    for (uint64_t i = 0; i < dropped; ++i) sink.remove_first();
    count_ -= dropped;
  }
  const bool grown = count_ != items.size();
  for (size_t i = count_; i < items.size(); ++i) sink.append(items[i]);
  count_ = items.size();
  // A line keeps its selection when lines before it go from the front: only other
  // selection changes need a pass over the list.
  if (rebuild || edits.selections != edits_.selections) {
    for (int i = 0; i < list.list_count(); ++i) {
      const bool want = list.selected(i);
      if (sink.selected(i) != want) sink.select(i, want);
    }
  }
  edits_ = edits;
  synced_ = true;
  return rebuild || grown || dropped > 0;
}

}  // namespace forms
