// The result of a cascade deleter's run as the node-structure writers report it.
#pragma once

#include "core/CArray.h"
#include "semvolt/DynDel.h"

// 1 -> 15, 2 -> 16, 3 to 5 -> 17, 6 (no such row) -> notFound, 8 (relations unreadable) -> 14;
// -1 for every other result, after which the writer goes on.
inline int DeleteResultCode(int r, int notFound) {
  switch (r) {
    case 1:
      return 15;
    case 2:
      return 16;
    case 3:
    case 4:
    case 5:
      return 17;
    case 6:
      return notFound;
    case 8:
      return 14;
    default:
      return -1;
  }
}

// Runs the deleter on the key values: the writer's code, -1 to go on. The deleter's message is
// kept with 17 and 14.
inline int RunDeleteCascade(DynDel& del, CArray<CString, CString>& values, int notFound, CString& error) {
  const int r = DeleteResultCode(del.DelNest(&values, 0), notFound);
  if (r == 17 || r == 14) error = del.m_strError;
  return r;
}

// The cascade keys of a node's own equipment: object kind 3, node number and name where the table
// keeps the kind (another kind's valve, pump or regulator can stand under the same number and
// name), node number and name where it does not.
inline CArray<CString, CString> NodeEquipmentKeyNames(bool byKind) {
  CArray<CString, CString> names;
  if (byKind) names.Add("VIDOBJ");
  names.Add("NUMNODE");
  names.Add("NAMOBJ");
  return names;
}

inline CArray<CString, CString> NodeEquipmentKeyValues(bool byKind, long node, const CString& name) {
  CArray<CString, CString> values;
  if (byKind) values.Add("3");
  CString number;
  number.Format("%ld", node);
  values.Add(number);
  values.Add(name);
  return values;
}
