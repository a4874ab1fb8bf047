// Names of map sheets and the sheet-index settings.
#include "krenolt/SheetNames.h"

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "tolvar/ProfileFunc.h"
#include "ui/CWnd.h"

// A null database falls back to GetCurDB(1).
CFCodCod::CFCodCod(CDatabNet* db) : CCodCod(db ? db : GetCurDB(1)) {}

// Prepares a lookup by name and must be called before the recordset is opened. The name travels as
// a bound parameter, so quotes in it can't break the SQL. m_nParams has to equal the number of
// parameters DoFieldExchange binds.
void CFCodCod::SelectName(const CString& name) {
  m_nameParam = name;
  m_byName = true;
  m_nParams = 1;
  m_strFilter = "CODPL=?";
}

void CFCodCod::DoFieldExchange(CFieldExchange* pFX) {
  CCodCod::DoFieldExchange(pFX);
  // The parameter is bound only after SelectName; with the other filters there is no '?' in the
  // statement to receive it.
  if (m_byName) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[CODPLParam]", m_nameParam, 255);
  }
}

namespace {
CString Trimmed(CString s) {
  s.Trim();
  return s;
}
// Right-aligns a name with leading blanks to the common name length: "AB" becomes "  AB" for
// length 4. A longer name stays as it is.
CString Padded(const CString& text) {
  int len = CNameSqPl::GetSQNameLen();
  return text.GetLength() < len ? CString(' ', len - text.GetLength()) + text : text;
}
}  // namespace

// Stores or erases the name of the sheet at a cell, in the database and in the cached list.
// Returns 1 on success, -1 if the recordset can't be opened, -2 for a name in use, -3 for a wrong
// length and -4 for a forbidden form; otherwise the result of the database update or deletion.
// Erasing skips the text checks.
int StoreSheetName(int sqx, int sqy, const CString& text, bool erase, int requiredLength) {
  auto& cache = CNameSqPl::m_listCodcod;
  if (!erase) {
    if (text.GetLength() != requiredLength) return -3;
    if (text.IsEmpty() || text[0] == ' ' || text[text.GetLength() - 1] == ' ' || text[0] == '?') return -4;
    // Cached names may carry padding blanks, so both sides are trimmed before they are compared.
    for (POSITION pos = cache.GetHeadPosition(); pos;)
      if (Trimmed(cache.GetNext(pos)->CODPL) == Trimmed(text)) return -2;
  }
  const int n = CNameSqPl::GetCoverSide();
  CODCOD* entry = nullptr;
  POSITION entryPos = nullptr;
  // An entry covers n by n cells from its origin: with n = 2, the one at (4, 6) owns columns 4 and
  // 5 and rows 6 and 7. GetNext moves pos on, so the entry's own position is kept for RemoveAt.
  for (POSITION pos = cache.GetHeadPosition(); pos && !entry;) {
    POSITION here = pos;
    CODCOD* c = cache.GetNext(pos);
    if (sqx - c->SQX >= 0 && sqx - c->SQX < n && sqy - c->SQY >= 0 && sqy - c->SQY < n) entry = c, entryPos = here;
  }
  CFCodCod rs(GetCurDB(1));
  if (entry) {
    rs.m_strFilter.Format("SQX=%d AND SQY=%d", entry->SQX, entry->SQY);
    if (sOpen(&rs, 0) != 1) return -1;
    if (rs.IsEOF()) {
      // Another program removed the sheet's row: there is nothing to delete but the cached name,
      // and a new name is stored as a new row of the sheet.
      if (erase) {
        cache.RemoveAt(entryPos);
        delete entry;
        return 1;
      }
      rs.Close();
      if (sOpen(&rs, 2) != 1) return -1;
      rs.AddNew();
      rs.m_CODPL = text;
      // The new row takes the origin of the cached entry, not the clicked cell, so row and entry
      // keep describing the same sheet.
      rs.m_SQX = entry->SQX;
      rs.m_SQY = entry->SQY;
      const int r = rs.UpdateNet(0);
      if (r == 1) entry->CODPL = Padded(text);
      return r;
    }
    int r;
    if (erase) {
      r = rs.DeleteNet();
      // The cache follows only a successful deletion. The list holds plain pointers, so the
      // removed entry must be freed here.
      if (r == 1) {
        cache.RemoveAt(entryPos);
        delete entry;
      }
    } else {
      rs.Edit();
      rs.m_CODPL = text;
      r = rs.UpdateNet(0);
      if (r == 1) entry->CODPL = Padded(text);
    }
    return r;
  }
  // A sheet without an entry has no name to erase, which counts as success.
  if (erase) return 1;
  if (sOpen(&rs, 2) != 1) return -1;
  rs.AddNew();
  rs.m_CODPL = text;
  // Integer division moves the cell to the origin of its cover sheet: with n = 2, column 5 becomes
  // 4.
  rs.m_SQX = (sqx / n) * n;
  rs.m_SQY = (sqy / n) * n;
  int r = rs.UpdateNet(0);
  // The entry is created only once the row is stored; from then on the list owns it.
  if (r == 1) {
    auto* c = new CODCOD;
    c->SQX = rs.m_SQX;
    c->SQY = rs.m_SQY;
    c->CODPL = Padded(text);
    cache.AddTail(c);
  }
  return r;
}

// On failure the outputs stay untouched. If several rows match, the first one delivered is taken.
bool FindSheetByName(const CString& text, int& sqx, int& sqy) {
  CFCodCod rs(GetCurDB(1));
  rs.SelectName(text);
  if (sOpen(&rs, 1) != 1 || rs.IsEOF()) return false;
  sqx = rs.m_SQX;
  sqy = rs.m_SQY;
  return true;
}

// Loads or saves all settings under the same key names, so a new setting needs a line in both
// halves. Missing keys get the defaults given here, for three of the colours the current system
// colours.
void COVERPROP::LoadSave(bool load, const CString& ini) {
  auto get = [&](const char* key, int def) { return int(GetPrivateProfileInt("Cover", key, def, ini)); };
  auto put = [&](const char* key, long v) {
    CString s;
    s.Format("%ld", v);
    WritePrivateProfileString("Cover", key, s, ini);
  };
  if (load) {
    IsOneScreen = get("IsOneScreen", 1) != 0;
    SQPoints = get("SQPoints", 80);
    DrawTown = get("DrawTown", 0) != 0;
    BackColor1 = COLORREF(get("BackColor1", int(GetSysColor(COLOR_HIGHLIGHT))));
    BackColor2 = COLORREF(get("BackColor2", int(GetSysColor(COLOR_WINDOW))));
    TextColor = COLORREF(get("TextColor", int(GetSysColor(COLOR_HIGHLIGHTTEXT))));
    SetkaColor = COLORREF(get("SetkaColor", 0));
    return;
  }
  put("IsOneScreen", IsOneScreen);
  put("SQPoints", SQPoints);
  put("DrawTown", DrawTown);
  put("BackColor1", long(BackColor1));
  put("BackColor2", long(BackColor2));
  put("TextColor", long(TextColor));
  put("SetkaColor", long(SetkaColor));
}
