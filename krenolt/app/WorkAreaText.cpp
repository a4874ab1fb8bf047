// The address service of the map program: the work area of an object asked of the passport
// library for the current town, and the area an area line outlines.
#include "core/MessageBox.h"
#include "db/CRecordset.h"
#include "krenolt/PassportCommands.h"
#include "krenolt/WorkArea.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "semvolt/ScrQuery.h"
#include "tolvar/StringRc.h"

bool GetWorkAreaText(BYTE kind, BYTE codeKind, long code, long* codeOut, int* flagOut, CString* part1, CString* part2,
                     CString* part3, CString* text) {
  const PASSPORTLINK& link = PassportLink();
  bool confirmed = false;
  if (!link.workArea) {
    AfxMessageBox(24318, MB_ICONEXCLAMATION);
  } else {
    long area = code;
    int existing = 0;
    CString district, street, address;
    confirmed = link.workArea(kind, BYTE(GetCurTwnNum()), codeKind, code, &area, &district, &street, &address,
                              &existing) != 0;
    if (confirmed) {
      if (codeOut) *codeOut = area;
      if (flagOut) *flagOut = existing;
      if (part1) *part1 = district;
      if (part2) *part2 = street;
      if (part3) *part3 = address;
      if (text) *text = district + " " + street + " " + address;
    }
  }
  if (!confirmed && text) *text = CStringRc(24382);
  return confirmed;
}

long GetAreaOfLine(long line) {
  CDatabNet* town = GetCurDB(2);
  if (!town) return -1;
  CAreaLine rs(town);
  rs.m_strFilter.Format("NUMLINE=%ld", line);
  if (sOpen(&rs, 1) != 1) return -1;
  return rs.IsEOF() ? 0 : rs.m_NUMAREA;
}
