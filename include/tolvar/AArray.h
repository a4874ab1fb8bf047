// Thin container templates over the framework collections, used across the modules' interfaces.
#pragma once

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CMap.h"
#include "core/CString.h"

template <class T>
class CAArray : public CArray<T, T> {
 public:
  CAArray() = default;
  virtual ~CAArray() = default;
};

template <class K, class V>
class CMMap : public CMap<K, K, V, V> {
 public:
  bool HasKey(K key) const {
    V scratch;
    return this->Lookup(key, scratch) != 0;
  }
};

template <class V>
class CMStringTo : public CMap<CString, LPCTSTR, V, V> {
 public:
  bool HasKey(LPCTSTR key) const {
    V scratch;
    return this->Lookup(key, scratch) != 0;
  }
};

template <class T>
class CLList : public CList<T, T> {
 public:
  CLList() = default;
  virtual ~CLList() = default;
};

// A fixed row of N elements followed by an int (N for a new row).
template <class T, int N>
class CPArray {
 public:
  CPArray() : m_n(N) {}
  T& operator[](int i) { return m_data[i]; }
  const T& operator[](int i) const { return m_data[i]; }
  T m_data[N];
  int m_n;
};

template <int N>
class CAPString : public CPArray<CString, N> {};
