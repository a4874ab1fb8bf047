// The slot arrays of the type caches: records indexed by their code, a slot valid only once a row
// filled it with that code.
#pragma once

#include <vector>

namespace jentrup_detail {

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

}  // namespace jentrup_detail
