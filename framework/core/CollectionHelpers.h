// What the collection templates do with their elements: compare, hash and serialize them.
// A module may specialize HashKey or CompareElements for its own key types.
#pragma once

#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>

#include "CArchive.h"
#include "CString.h"
#include "Exception.h"
#include "wintypes.h"

// An iteration position of a list or map; null after the last element.
struct __POSITION {};
typedef __POSITION* POSITION;

#define BEFORE_START_POSITION ((POSITION)-1L)

// Thrown when an index lies outside a collection.
class ULM_EXPORT CInvalidArgException : public CException {};
[[noreturn]] ULM_EXPORT void AfxThrowInvalidArgException();

namespace ulm {
// The parameter type of a collection for its declared argument type: a non-const reference
// ("CArray<CPoint, CPoint&>") takes a const reference, so that temporaries can be added.
template <class ARG_TYPE>
using CollArg = std::conditional_t<std::is_lvalue_reference_v<ARG_TYPE> &&
                                       !std::is_const_v<std::remove_reference_t<ARG_TYPE>>,
                                   const std::remove_reference_t<ARG_TYPE>&, ARG_TYPE>;

inline UINT HashBytes(const void* p, size_t n) {
  // FNV-1a: cheap and well spread for names and numbers alike.
  const unsigned char* b = static_cast<const unsigned char*>(p);
  UINT h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  return h;
}
template <class T>
inline UINT HashOf(const T& key) {
  if constexpr (std::is_same_v<T, CString>) {
    return HashBytes(key.GetString(), static_cast<size_t>(key.GetByteLength()));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
    std::string_view s(key);
    return HashBytes(s.data(), s.size());
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    return key ? HashBytes(key, std::strlen(key)) : 0;
  } else if constexpr (std::is_pointer_v<T>) {
    auto v = reinterpret_cast<uintptr_t>(key);
    return HashBytes(&v, sizeof v);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    auto v = static_cast<unsigned long long>(key);
    return HashBytes(&v, sizeof v);
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = key == 0 ? 0.0 : static_cast<double>(key);
    return HashBytes(&d, sizeof d);
  } else {
    return static_cast<UINT>(std::hash<T>()(key));
  }
}
}  // namespace ulm

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  return ulm::HashOf<std::remove_cv_t<std::remove_reference_t<ARG_KEY>>>(key);
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  if constexpr (std::is_same_v<TYPE, CString> || std::is_same_v<std::remove_cv_t<ARG_TYPE>, CString>) {
    return CString(*pElement1) == CString(*pElement2);
  } else {
    return *pElement1 == *pElement2;
  }
}

// Writes or reads nCount elements: objects with their class; numbers, strings and times in their
// archive form; other plain records as their bytes.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    TYPE& e = pElements[i];
    if constexpr (std::is_pointer_v<TYPE> &&
                  std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>) {
      if (ar.IsStoring()) {
        ar.WriteObject(e);
      } else {
        e = static_cast<TYPE>(ar.ReadObject(std::remove_pointer_t<TYPE>::GetThisClass()));
      }
    } else if constexpr (requires(CArchive& a, TYPE& x) {
                           a << x;
                           a >> x;
                         }) {
      // Numbers, strings, times: their own archive form.
      if (ar.IsStoring())
        ar << e;
      else
        ar >> e;
    } else if constexpr (std::is_enum_v<TYPE>) {
      int v = static_cast<int>(e);
      if (ar.IsStoring()) {
        ar << v;
      } else {
        ar >> v;
        e = static_cast<TYPE>(v);
      }
    } else if constexpr (std::is_base_of_v<CObject, TYPE>) {
      e.Serialize(ar);
    } else if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
      if (ar.IsStoring()) {
        ar.Write(&e, sizeof(TYPE));
      } else if (ar.Read(&e, sizeof(TYPE)) != sizeof(TYPE)) {
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      }
    } else {
      // Plain pointers and other types have no stored form.
      (void)e;
      AfxThrowNotSupportedException();
    }
  }
}
