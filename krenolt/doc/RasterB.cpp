// The table rasterb: placements of raster backgrounds.
#include "krenolt/RasterB.h"

#include "semvolt/CurBases.h"

// Stores the placements of raster backgrounds, one row each, and reads them back through a record
// set. On construction it looks for the DPI column, and the result sets both the field count and
// the field exchange, so tables with and without the column can be used. The functions below each
// open their own record set on the given database and report failure as -1.
CRRasterB::CRRasterB(CDatabNet* db) : CRecordNet(db, "rasterb") {
  m_bHasDPI = isField("DPI") >= 0;
  m_nFields = m_bHasDPI ? 12 : 11;
  m_strSort = "BMPFILE, RBID";
}

CString CRRasterB::GetDefaultSQL() { return "[rasterb]"; }

void CRRasterB::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[RBID]", RBID);
  RFX_Int(pFX, "[NUMREG]", NUMREG);
  RFX_Text(pFX, "[BMPFILE]", BMPFILE, 255);
  RFX_Double(pFX, "[XN]", XN);
  RFX_Double(pFX, "[XK]", XK);
  RFX_Double(pFX, "[YN]", YN);
  RFX_Double(pFX, "[YK]", YK);
  RFX_Long(pFX, "[XNPIC]", XNPIC);
  RFX_Long(pFX, "[XKPIC]", XKPIC);
  RFX_Long(pFX, "[YNPIC]", YNPIC);
  RFX_Long(pFX, "[YKPIC]", YKPIC);
  if (m_bHasDPI) RFX_Int(pFX, "[DPI]", DPI);
}

int InsertRasterB(RASTERINFO* info) {
  if (!info || !info->database) return -1;
  CRRasterB rs(info->database);
  // The highest number comes first, so one record is enough to find the next: 7 gives 8, and an
  // empty table starts at 1.
  rs.m_strSort = "RBID DESC";
  if (sOpen(&rs, 0) != 1) return -1;
  int next = rs.IsEOF() ? 1 : rs.RBID + 1;
  rs.m_blok.m_bQuiet = 1;
  // Another program may take the number between the look-up and the write: the next one is tried.
  for (int attempt = 0; attempt < 20; ++attempt, ++next) {
    rs.AddNew();
    static_cast<RASTERB&>(rs) = *info;
    // The number and NUMREG are set after the copy, which would otherwise overwrite them with
    // those of info.
    rs.RBID = next;
    rs.NUMREG = GetCurBaseNum();
    if (rs.UpdateNet(0) == 1) {
      rs.Close();
      return next;
    }
    if (rs.GetEditMode() != CRecordset::noMode) rs.CancelUpdate();
    // Only a duplicate number is tried again; any other failure ends the insert.
    if (rs.m_strLastState != rs.m_blok.m_strDupState || rs.m_strLastNative != rs.m_blok.m_strDupNative) break;
  }
  rs.Close();
  return -1;
}

// Replaces either the map rectangle or the picture rectangle of one row; the result is 0 when no
// row has this number.
int WriteRasterB(CDatabNet* db, bool mapRect, int rbid, double a, double b, double c, double d) {
  CRRasterB rs(db);
  rs.m_strFilter.Format("RBID=%d", rbid);
  if (sOpen(&rs, 0) != 1) return -1;
  if (rs.IsEOF()) return 0;
  rs.Edit();
  if (mapRect) {
    rs.XN = a, rs.XK = b, rs.YN = c, rs.YK = d;
  } else {
    rs.XNPIC = LONG(a), rs.XKPIC = LONG(b), rs.YNPIC = LONG(c), rs.YKPIC = LONG(d);
  }
  return rs.UpdateNet(0);
}

int UpgradeRasterTable(CDatabNet* db) {
  if (!db) return -1;
  {
    // The block ends the probe's life before the table is altered.
    CRRasterB probe(db);
    if (probe.HasDPI()) return 1;
  }
  if (db->ExecuteSQLNet("ALTER TABLE rasterb ADD COLUMN DPI SMALLINT") != 1) return -1;
  if (db->ExecuteSQLNet("UPDATE rasterb SET DPI=-1") != 1) return -1;
  return 1;
}
