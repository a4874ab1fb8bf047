// A print frame as a scheme document: its objects read from the frame table, written back with the
// frame's list row (its proportions and the inner rectangle's place as fractions) in one
// transaction, every value bound.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BoundWriter.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "trosk/Recordsets.h"
#include "trosk/XYText.h"

namespace {

constexpr int kFramePoints = kMaxRowPoints;

}  // namespace

int CTroskDoc::LoadPrintFrame() {
  CDatabNet* net = GetCurDB(4);
  if (!net) return 0;
  std::vector<double> xs(kFramePoints), ys(kFramePoints);
  int loaded = 0, dirty = 0;
  try {
    CScrFrames rows(net, "ScrFrames");
    rows.m_strFilter.Format("NUMFRAME=%ld", m_nNumNode);
    rows.m_strSort = "IDOBJ";
    if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return RowsUnread();
    for (; !rows.IsEOF(); rows.MoveNext()) {
      std::fill(xs.begin(), xs.begin() + dirty, 0.0);
      std::fill(ys.begin(), ys.begin() + dirty, 0.0);
      dirty = 0;
      const CString& text = rows.m_XY;
      const int kind = rows.m_VIDOBJGED;
      // The frame's rows do not widen the extent.
      const trosk::RowPoints read =
          trosk::ReadRowPoints(text.GetString(), text.GetString() + text.GetByteLength(), kind, rows.m_NUMRING,
                                xs.data(), ys.data(), kFramePoints, dirty, [](const double*) {});
      if (read.damaged) {
        DebugRavlet("XY: " + text);
        m_damagedRows.push_back(rows.m_IDOBJ);
      }
      CString name = rows.m_NAME;
      name.Trim();
      const size_t before = m_objects.size();
      if (read.usable)
        CreateFromRow(kind, rows.m_IDOBJ, rows.m_CODOBJ, rows.m_NUMFIG, read.numring, name, xs.data(), ys.data(),
                      FALSE, 0, rows.m_FCODNODE);
      if (m_objects.size() > before) {
        ++loaded;
        if (read.damaged) m_objects.back()->KeepStoredRow(rows.m_NUMRING);
        m_objects.back()->m_strStoredXY = text;
      } else {
        KeepRow(rows.m_IDOBJ);
      }
    }
    rows.Close();
  } catch (...) {
    return RowsUnread();
  }
  TellDamagedRows();
  m_nSxem = 37;
  m_nVidObj = 36;
  return loaded;
}

bool CTroskDoc::GetPrintFrameMargins(float* frameXY, float* up, float* down, float* left, float* right) const {
  const CRect* outer = nullptr;
  const CRect* inner = nullptr;
  for (const CDrawObj* o : m_objects)
    if (const auto* r = dynamic_cast<const CDrawRect*>(o)) {
      if (r->m_nRole == 25) outer = &r->m_rcPos;
      if (r->m_nRole == 26) inner = &r->m_rcPos;
    }
  if (!outer || !inner) return false;
  const double w = double(outer->right - outer->left), h = double(outer->bottom - outer->top);
  // A rectangle without width or height has no proportions.
  if (w == 0 || h == 0) return false;
  *frameXY = float(std::fabs(w / h));
  *up = float((outer->bottom - inner->bottom) / h);
  *down = float(1.0 - (inner->top - outer->top) / h);
  *left = float((outer->right - inner->right) / w);
  *right = float(1.0 - (inner->left - outer->left) / w);
  for (float f : {*up, *down, *left, *right})
    if (f < 0.0f || f > 1.0f) return false;
  return true;
}

bool CTroskDoc::SavePrintFrame() {
  CDatabNet* net = GetCurDB(4);
  if (RefuseUnreadRows()) return false;
  float frameXY = 0, up = 0, down = 0, left = 0, right = 0;
  const bool margins = GetPrintFrameMargins(&frameXY, &up, &down, &left, &right);
  CWaitCursor wait;
  std::vector<double> xs(kFramePoints), ys(kFramePoints);
  const bool ok = ravlet::InOneTransaction(
      net, "Выполнение транзакции невозможно.\nРамка не записана.", "Рамка не записана: изменения базы отменены.",
      [&](ravlet::BoundWriter& w) {
        // The rows that made no object stay, and keep their numbers.
        const std::vector<int> kept = KeptRowsToLeave();
        if (!ravlet::DeleteExceptKept(w, "DELETE FROM SCRFRAMES WHERE NUMFRAME=?", kept,
                                      [&](ravlet::BoundWriter& b) { b.Num(m_nNumNode); }))
          return false;
        int n = 0;
        for (CDrawObj* o : m_objects) {
          const int kind = o->GetKind();
          if (kind < 0) continue;
          const int points = std::min(o->GetPoints(xs.data(), ys.data()), kFramePoints);
          const auto* r = dynamic_cast<const CDrawRect*>(o);
          do ++n;
          while (std::binary_search(kept.begin(), kept.end(), n));
          // An object read from a damaged text and not changed since writes its text as it was stored.
          const CString xy = FormatXY(xs.data(), ys.data(), points);
          const bool asStored = !o->m_strReadXY.IsEmpty() && xy == o->m_strReadXY;
          w.Num(m_nNumNode).Num(n).Num(kind).Num(o->m_nCodObj).Num(r ? r->m_nRole : 0);
          w.Num(asStored ? o->m_nStoredRing : std::min(points, 255));
          w.Txt(o->m_strName).Num(o->m_nNumFig).Txt(asStored ? o->m_strStoredXY : xy);
          if (!w.Run("INSERT INTO SCRFRAMES (NUMFRAME, IDOBJ, VIDOBJGED, CODOBJ, FCODNODE, NUMRING, NAME, NUMFIG, XY) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
            DebugRavlet(RavletText(IDS_WRITE_FAILED, "Ошибка при записи в таблицу ") + "[scrframes]");
            return false;
          }
        }
        // The list row goes with the objects: a frame is never left with the proportions of another
        // drawing.
        if (!margins) return true;
        CString values[5];
        const float v[5] = {frameXY, up, down, left, right};
        for (int i = 0; i < 5; ++i) values[i].Format("%.3f", v[i]);
        // The name the frame was opened under: the application's first slot holds whatever was
        // opened last.
        const CString title = m_strObjName;
        return w.Num(m_nNumNode).Run("DELETE FROM PRINTFRAMESLIST WHERE NUMFRAME=?") &&
               w.Num(m_nNumNode)
                   .Txt(title)
                   .Txt(values[0])
                   .Txt(values[1])
                   .Txt(values[2])
                   .Txt(values[3])
                   .Txt(values[4])
                   .Run("INSERT INTO PRINTFRAMESLIST (NUMFRAME, NAMEFRAME, FRAMEXY, INFRAMEUP, INFRAMEDOWN, "
                        "INFRAMELEFT, INFRAMERIGHT) VALUES (?, ?, CDbl(?), CDbl(?), CDbl(?), CDbl(?), CDbl(?))");
      });
  if (!ok) return false;
  if (!margins)
    AfxMessageBox("Внешний или внутренний прямоуголинк отстутствует или нарисован неверно");
  for (CDrawObj* o : m_objects) {
    o->m_bNew = FALSE;
    o->m_bStored = 1;
  }
  return true;
}
