// The slot arrays of the type caches: records indexed by their code, a slot valid only once a row
// filled it with that code.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

class CTPMaskInfo;
class CTPSpLineInfo;

namespace jentrup_detail {

// The slots no public getter hands out.
CTPMaskInfo* MaskSlot();
CTPSpLineInfo* SpLineSlot();

template <class R>
void StoreAt(std::vector<R>& slots, int index, R record) {
  if (index < 0) return;
  if ((size_t)index >= slots.size()) slots.resize(index + 1);
  record.filled = true;
  slots[index] = std::move(record);
}

template <class R, class K>
bool ValidAt(const std::vector<R>& slots, int count, int code, K R::*key) {
  return code >= 0 && code < count && (size_t)code < slots.size() && slots[code].filled &&
         (int)(slots[code].*key) == code;
}

// Opens a cache's recordset the way every cache does; false leaves the cache empty.
template <class S>
bool OpenCache(S& set, const char* sort, int mode) {
  set.m_strSort = sort;
  return sOpen(&set, mode) == 1 && set.IsOpen();
}

// Writes (order, code) pairs sorted by their order into out; the number of bytes written.
inline int WriteSortOrder(std::vector<std::pair<unsigned char, unsigned char>>& pairs, unsigned char* out) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int n = 0;
  for (const auto& p : pairs) {
    out[n++] = p.first;
    out[n++] = p.second;
  }
  return n;
}

}  // namespace jentrup_detail
