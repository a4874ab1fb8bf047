// Writing a scheme back: in one transaction on the network base the scheme's graphic rows are
// replaced, the equipment states written (a renamed valve renamed in the valve table with it)
// and the window row kept; any failure rolls everything back. The save command and the prompt
// before a modified scheme closes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <system_error>
#include <vector>

#include "BoundWriter.h"
#include "nostrel/Nostrel.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "res/CommandIds.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "trosk/AsuRecordsets.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"
#include "trosk/Viewer.h"

BEGIN_MESSAGE_MAP(CTroskDoc, COleDocument)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_RESTORE_STRUCTURE, OnRestoreInnerStructure)
ON_COMMAND(ID_DELETE_TROSK, OnDeleteTrosk)
ON_COMMAND(ID_NODE_NAME_TEXT, OnNodeNameText)
ON_COMMAND(ID_ADJACENT_NAMES, OnAdjacentNames)
ON_UPDATE_COMMAND_UI(ID_ADJACENT_NAMES, OnUpdateAdjacentNames)
ON_COMMAND(ID_DIAMETERS, OnDiameters)
ON_UPDATE_COMMAND_UI(ID_DIAMETERS, OnUpdateDiameters)
END_MESSAGE_MAP()

namespace {

using ravlet::BoundWriter;

CString Text(UINT id, const char* fallback) {
  return RavletText(id, fallback);
}

struct StoredState {
  CString name;  // NAMOBJ as stored
  BYTE whatEq;
  long node;
};

// Whether the stored text's points equal the object's to the hundredth of a unit it keeps.
bool SamePoints(const CString& xy, const double* xs, const double* ys, int n) {
  if (xy.IsEmpty()) return false;
  std::vector<double> v;
  const char* at = xy.GetString();
  const char* const stop = at + xy.str().size();
  while (*at) {
    // The plain decimal numbers the texts hold are read with from_chars, a few times quicker (the
    // same value: both round correctly); anything else is left to strtod as before.
    double value = 0;
    const char* end = at;
    const auto [past, error] = std::from_chars(at, stop, value);
    if (error == std::errc() && (*past == ',' || *past == ';' || !*past)) {
      end = past;
    } else {
      char* e = nullptr;
      value = std::strtod(at, &e);
      end = e;
    }
    v.push_back(value);
    if (end == at) return false;
    at = *end ? end + 1 : end;
  }
  if (v.size() != size_t((n + 2) / 3 * 6)) return false;
  for (int i = 0; i < n; ++i)
    if (std::fabs(v[size_t(2 * i)] - xs[i]) >= 0.01 || std::fabs(v[size_t(2 * i + 1)] - ys[i]) >= 0.01)
      return false;
  return true;
}

}  // namespace

std::vector<int> CTroskDoc::KeptRowsToLeave() const {
  std::vector<int> kept;
  for (int id : m_keptRows)
    if (!FindObjectById(id)) kept.push_back(id);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

CString CTroskDoc::FormatXY(const double* xs, const double* ys, int n) {
  CString text;
  for (int g = 0; g < (n + 2) / 3; ++g) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 3; ++k)
      if (3 * g + k < n) v[2 * k] = xs[3 * g + k], v[2 * k + 1] = ys[3 * g + k];
    text.AppendFormat("%.3f,%.3f,%.3f,%.3f,%.3f,%.3f;", v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  return text;
}

bool CTroskDoc::SaveTrosk() {
  CDatabNet* net = GetCurDB(4);
  if (!net) return false;
  CScrGed probe(net, "ScrGed");
  const bool order = probe.m_bNUMORDER;
  // Without an order number a consumer's rows could not be told from the other consumers'.
  if (m_nVidObj == 35 && !order) {
    AfxMessageBox(
        Text(IDS_SAVE_NO_ORDER, "В таблице SCRGED нет поля NUMORDER: схема ввода потребителя не записана."),
        MB_ICONSTOP);
    return false;
  }
  if (RefuseUnreadRows()) return false;
  // Repeated names of inner nodes are said; the save goes on.
  CString repeated;
  if (FindDuplicateInnerNodes(&repeated)) {
    CString m;
    // This message has no number in the language library.
    m.Format("Повторяется имя как минимум одного внутреннего узла: %s", repeated.GetString());
    AfxMessageBox(m);
  }
  CWaitCursor wait;
  if (!net->BeginTrans()) {
    AfxMessageBox(Text(IDS_NO_TRANSACTION, "Не удалось начать транзакцию: схема не записана."),
                  MB_ICONEXCLAMATION);
    return false;
  }
  BoundWriter w(net);
  bool ok = true;
  const auto key = [&](BoundWriter& b, bool withOrder) -> BoundWriter& {
    b.Num(m_nNumNode).Num(m_nVidObj).Num(m_nSxem);
    if (withOrder) b.Num(m_nNumOrder);
    return b;
  };
  const CString orderClause = order ? " AND NUMORDER=?" : "";
  // 3. The scheme's stored rows.
  DebugRavlet("Удаление информации из scrged scrgedxy ");
  const bool triples = net->isTable("ScrGedXY") >= 0;
  // Rows the load made no object of stay as they are; an object that took such a number since
  // (none does: new numbers are higher) would replace its row.
  const std::vector<int> kept = KeptRowsToLeave();
  // The scheme's rows of a table, the kept numbers excepted.
  const auto deleteRows = [&](const CString& table, bool withOrder) {
    return ravlet::DeleteExceptKept(
        w, "DELETE FROM " + table + " WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?" + (withOrder ? " AND NUMORDER=?" : ""),
        kept, [&](BoundWriter& b) { key(b, withOrder); });
  };
  ok = deleteRows("SCRGED", order);
  if (ok && triples) {
    CScrGedXY xyProbe(net, "ScrGedXY");
    ok = deleteRows("SCRGEDXY", order && xyProbe.isField("NUMORDER") >= 0);
  }
  // 4. The equipment states.
  std::vector<StoredState> stored;
  int nextMeas = 1;
  bool statenColumn = false;
  if (ok) {
    DebugRavlet("Запись состояний задвижек STATEQP ");
    try {
      CReStateqp rows(net, false);
      statenColumn = rows.m_bSTATEN;
      rows.m_strSort = "IDMEAS DESC";
      if (rows.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        if (!rows.IsEOF() && !rows.IsFieldNull(&rows.m_IDMEAS)) nextMeas = rows.m_IDMEAS + 1;
        rows.Close();
      }
      CReStateqp mine(net, false);
      mine.m_strFilter.Format("NUMNODE=%ld AND VIDOBJ=%d", m_nNumNode, m_nVidObj);
      mine.m_strSort = "IDMEAS DESC";
      if (mine.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !mine.IsEOF(); mine.MoveNext())
          stored.push_back({mine.m_NAMOBJ, mine.m_WHATEQ, mine.m_NUMNODE});
        mine.Close();
      }
    } catch (...) {
      ok = false;
    }
  }
  for (CEquipState& s : m_equipStates) {
    if (!ok) break;
    CString key0 = s.m_strNamObjOld;
    key0.Trim();
    const StoredState* row = nullptr;
    for (const StoredState& r : stored) {
      CString n = r.name;
      n.Trim();
      if (n == key0 && r.whatEq == s.m_nWhatEq && r.node == s.m_nNumNode) {
        row = &r;
        break;
      }
    }
    const bool stateChanged = s.m_nState != s.m_nStateRead, renamed = s.m_strNamObj != s.m_strNamObjOld;
    if (row && !stateChanged && !renamed) continue;
    if (row) {
      CString set;
      if (stateChanged) {
        set = statenColumn ? "STATEC=?, STATEN=?" : "STATEC=?";
        w.Num(s.m_nState);
        if (statenColumn) w.Num(s.m_nState);
      }
      if (renamed) {
        set += set.IsEmpty() ? "NAMOBJ=?" : ", NAMOBJ=?";
        w.Txt(s.m_strNamObj);
      }
      w.Num(s.m_nNumNode).Num(m_nVidObj).Num(s.m_nWhatEq).Txt(row->name);
      ok = w.Run("UPDATE stateqp SET " + set + " WHERE NUMNODE=? AND VIDOBJ=? AND WHATEQ=? AND NAMOBJ=?");
      // The valve rows of the node follow the new name, in the same transaction.
      if (ok && renamed)
        ok = w.Txt(s.m_strNamObj)
                 .Txt(s.m_strNamObjOld)
                 .Num(m_nNumNode)
                 .Run("UPDATE VALVE SET NAMOBJ=? WHERE NAMOBJ=? AND NUMNODE=?");
    } else {
      w.Num(m_nNumNode).Txt(s.m_strNamObj).Num(s.m_nWhatEq).Num(s.m_nState);
      if (statenColumn) w.Num(s.m_nState);
      w.Num(m_nVidObj).Num(1).Num(nextMeas);
      ok = w.Run(CString("INSERT INTO stateqp (NUMNODE, NAMOBJ, WHATEQ, STATEC") +
                 (statenColumn ? ", STATEN" : "") + ", VIDOBJ, WHATPW, IDMEAS) VALUES (?, ?, ?, ?" +
                 (statenColumn ? ", ?" : "") + ", ?, ?, ?)");
      stored.push_back({s.m_strNamObj, s.m_nWhatEq, m_nNumNode});
      ++nextMeas;
    }
  }
  // 5. The equipment rows of every kind the scheme type allows, in increasing kind order.
  int valvesOk = 1, pumpsOk = 1, highestKind = 0;
  if (ok) {
    std::map<int, CString> kinds;
    try {
      CWhForTSh rows(GetCurDB(3));
      rows.m_strFilter.Format("VIDOBJ=%d AND TYPTROSK=%d", m_nVidObj, int(m_nSxem));
      if (rows.OpenNet(rows.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        // Kinds from 1 up: a symbol of no kind (0) is no equipment with rows of its own.
        for (; !rows.IsEOF(); rows.MoveNext())
          if (rows.m_WHATEQ >= 1 && !kinds.count(rows.m_WHATEQ)) kinds[rows.m_WHATEQ] = rows.m_DATANAME;
        rows.Close();
      }
    } catch (...) {
      kinds.clear();
    }
    std::vector<CDrawPrimitiv*> symbols;
    for (CDrawObj* o : m_objects)
      if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) symbols.push_back(p);
    for (auto& [kind, table] : kinds) {
      if (!ok) break;
      highestKind = std::max(highestKind, kind);
      DebugRavlet("WriteWhateq");
      ok = WriteWhateq(kind, table, &valvesOk, &pumpsOk, symbols) >= 0;
    }
  }
  // 6. The states of valves and switches whose valve row is gone.
  if (ok)
    ok = w.Num(m_nNumNode)
             .Num(m_nVidObj)
             .Run("DELETE FROM stateqp WHERE NUMNODE=? AND VIDOBJ=? AND (WHATEQ=1 OR WHATEQ=80) AND NOT EXISTS "
                  "(SELECT * FROM VALVE WHERE VALVE.NUMNODE=stateqp.NUMNODE AND VALVE.VIDOBJ=stateqp.VIDOBJ AND "
                  "VALVE.NAMOBJ=stateqp.NAMOBJ)");
  // 7. Equipment of the node drawn on no scheme (this one's rows are deleted above).
  CString missingText;
  if (ok && highestKind >= 1) {
    CString valveText, pumpText;
    for (const CEquipState& s : m_equipStates) {
      if (s.m_nWhatEq != 1 && s.m_nWhatEq != 80 && s.m_nWhatEq != 10) continue;
      bool here = false, elsewhere = false;
      FindEquipOnSchemes(s.m_strNamObj, &here, &elsewhere);
      if (elsewhere || FindEquipByName(s.m_strNamObj, s.m_nWhatEq)) continue;
      CString& text = s.m_nWhatEq == 10 ? pumpText : valveText;
      if (text.IsEmpty())
        text = (s.m_nWhatEq == 10 ? Text(IDS_MISSING_PUMPS, "На схеме отсутствуют насосы:")
                : (trosk::GetSystem() == 5 || trosk::GetSystem() == 9)
                    ? Text(IDS_MISSING_SWITCHES, "На схеме отсутствуют переключатели: ")
                    : Text(IDS_MISSING_VALVES, "На схеме отсутствуют задвижки: ")) +
               " ";
      text += s.m_strNamObj + " ";
    }
    missingText = valveText + "\n" + pumpText + "\n";
    missingText.Trim();
  }
  // 8. The window row: its size; a new one takes the agreement mark of the type's flags and the
  // passported equipment found missing.
  BYTE coord = 2;
  {
    bool maySwitch = false, mayEdge = false, mayGroup = false;
    try {
      CTpDraw types(GetCurDB(3));
      if (types.OpenNet(types.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !types.IsEOF(); types.MoveNext())
          if (types.m_TYPTROSK == m_nSxem && types.m_VIDOBJ == m_nVidObj) {
            maySwitch = types.m_MAYSWITCH != FALSE;
            mayEdge = types.m_MAYEDGE != FALSE;
            mayGroup = types.m_MAYPGROUP != FALSE;
            break;
          }
        types.Close();
      }
    } catch (...) {
    }
    if (maySwitch && (mayEdge || mayGroup)) {
      const bool agreed = (!mayEdge || !valvesOk) && (!mayGroup || !pumpsOk);
      coord = (mayEdge && mayGroup) ? ((valvesOk && pumpsOk) ? 2 : 1) : (agreed ? 1 : 2);
    }
  }
  if (ok) {
    DebugRavlet("Запись в OPRINO и проверка согласования ");
    try {
      COprino sheet(net, "OPRINO");
      const bool sheetOrder = sheet.m_bNUMORDER && m_nVidObj == 35;
      sheet.m_strFilter = SchemeFilter(sheet.m_bNUMORDER);
      int found = -1, sizx = 0, sizy = 0, oldCoord = 0;
      if (sheet.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        if (!sheet.IsEOF()) found = 1, sizx = sheet.m_SIZX, sizy = sheet.m_SIZY, oldCoord = sheet.m_COORD;
        sheet.Close();
      }
      if (found < 0) {
        w.Num(m_nNumNode).Num(m_nSxem).Num(coord).Num(m_nVidObj).Num(m_nWidth).Num(m_nHeight);
        if (sheet.m_bNUMORDER) w.Num(m_nNumOrder);
        ok = w.Run(
            CString("INSERT INTO OPRINO (NUMNODE, SXEM, COORD, VIDOBJ, SIZX, SIZY") +
            (sheet.m_bNUMORDER ? ", NUMORDER) VALUES (?, ?, ?, ?, ?, ?, ?)" : ") VALUES (?, ?, ?, ?, ?, ?)"));
      } else if (oldCoord != coord || sizx != m_nWidth || sizy != m_nHeight) {
        // The agreement mark follows the drawing as this save found it: the passport side marks a
        // scheme to be agreed again, and the save that finds it agreed marks it so.
        w.Num(coord).Num(m_nWidth).Num(m_nHeight);
        key(w, sheetOrder);
        ok = w.Run(CString("UPDATE OPRINO SET COORD=?, SIZX=?, SIZY=? WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?") +
                   (sheetOrder ? " AND NUMORDER=?" : ""));
      }
    } catch (...) {
      ok = false;
    }
  }
  // 9. The graphic rows and their point triples.
  if (ok) DebugRavlet("Запись в scrged scrgedxy ");
  const bool xyColumn = probe.m_bXY;
  // The trace setting is read once for the save, not once a row.
  const bool tracing = DebugRavletOn();
  // One text for every triple.
  const CString xySql =
      order ? "INSERT INTO scrgedxy (NUMNODE, VIDOBJ, SXEM, IDOBJ, NPOINT, X1, Y1, X2, Y2, X3, Y3, NUMORDER) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            : "INSERT INTO scrgedxy (NUMNODE, VIDOBJ, SXEM, IDOBJ, NPOINT, X1, Y1, X2, Y2, X3, Y3) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  CString rowSqls[256];
  // The water network's outer points keep their line with their branch.
  const bool lines = probe.m_bNLINE && GetRavletApp() && GetRavletApp()->m_nSystem == 5;
  std::vector<double> xs(kMaxRowPoints), ys(kMaxRowPoints);
  for (CDrawObj* o : m_objects) {
    if (!ok) break;
    const int kind = o->GetKind();
    if (kind < 0) continue;  // a linked object has no rows
    const int n = std::min(o->GetPoints(xs.data(), ys.data()), kMaxRowPoints);
    // The optional columns this row writes, one bit each in the order of rowColumns.
    unsigned mask = 0;
    key(w, false);
    if (order) mask |= 1, w.Num(m_nNumOrder);
    // A stored process-control window shows its value mask in place of its name: its row keeps the
    // name it was read with.
    const auto* asu = dynamic_cast<const CDrawAsu*>(o);
    CString name = asu && asu->m_bStored ? asu->m_strOldName : o->m_strName;
    // An outer structural point is stored with the branch of its connection (and its line in the
    // water network); a point bound to a connection takes the connection's number as its name.
    int nbranch = 0, nline = 0;
    bool branch = false;
    if (const auto* sym = dynamic_cast<const CDrawPrimitiv*>(o);
        sym && probe.m_bNBRANCH && sym->m_bStruct && sym->m_nTypeInNode == 1) {
      int conn = std::atoi(sym->m_strName.GetString());
      if (sym->m_nExtNumber != -1) {
        conn = sym->m_nExtNumber;
        name.Format("%d", conn);
      }
      branch = GetBranchOfNodext(&nbranch, &nline, int(m_nNumNode), conn) != 0;
    }
    // An object read from a damaged text and not changed since writes its row as it was stored.
    const bool asStored = xyColumn && !o->m_strReadXY.IsEmpty() && FormatXY(xs.data(), ys.data(), n) == o->m_strReadXY;
    w.Num(o->m_nIdObj).Num(kind).Num(o->m_nCodObj).Num(o->m_nNumFig).Num(asStored ? o->m_nStoredRing : std::min(n, 255));
    w.Txt(name);
    if (xyColumn) {
      const CString xy = asStored || SamePoints(o->m_strStoredXY, xs.data(), ys.data(), n)
                             ? o->m_strStoredXY
                             : FormatXY(xs.data(), ys.data(), n);
      mask |= 2, w.Txt(xy);
    }
    if (probe.m_bSTRUCT) mask |= 4, w.Num(o->m_bStruct ? 1 : 0);
    // A name label keeps its label type (the kind of node whose name it is; none is left null, as
    // it is read).
    if (kind == 26 && !o->m_bStruct && o->m_nTypeInNode != 0 && probe.m_bTYPEINNODE)
      mask |= 8, w.Num(o->m_nTypeInNode);
    if (o->m_bStruct) {
      BYTE code = 0;
      if (const auto* poly = dynamic_cast<const CDrawPoly*>(o)) code = poly->m_nLineCode;
      if (const auto* sym = dynamic_cast<const CDrawPrimitiv*>(o)) code = sym->m_prim.nFCodNode;
      if (probe.m_bTYPEINNODE) mask |= 8, w.Num(kind == 21 ? 0 : o->m_nTypeInNode);
      if (probe.m_bFCODNODE) mask |= 16, w.Num(code);
    }
    if (const auto* sym = dynamic_cast<const CDrawPrimitiv*>(o); sym && m_nVidObj == 0 && probe.m_bDISTANCE)
      mask |= 32, w.Dbl(sym->m_prim.dDistance);
    if (branch) {
      mask |= 64, w.Num(nbranch);
      if (lines) mask |= 128, w.Num(nline);
    }
    if (tracing) {
      CString trace;
      trace.Format("NumNode=%ld IDOBJ=%d VidObjGed=%d CodObj=%d Name=%s Numfig=%d Trosk=%d ", m_nNumNode,
                   o->m_nIdObj, kind, int(o->m_nCodObj), o->m_strName.GetString(), o->m_nNumFig,
                   int(m_nSxem));
      DebugRavlet(trace);
    }
    // The row's statement text, made once a save for each set of columns.
    CString& rowSql = rowSqls[mask];
    if (rowSql.IsEmpty()) {
      CString cols = "NUMNODE, VIDOBJ, SXEM", marks = "?, ?, ?";
      if (mask & 1) cols += ", NUMORDER", marks += ", ?";
      cols += ", IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME", marks += ", ?, ?, ?, ?, ?, ?";
      static const char* const optional[] = {", XY",       ", STRUCT",  ", TYPEINNODE", ", FCODNODE",
                                             ", DISTANCE", ", NBRANCH", ", NLINE"};
      for (int b = 0; b < 7; ++b)
        if (mask & (2u << b)) cols += optional[b], marks += ", ?";
      rowSql = "INSERT INTO scrged (" + cols + ") VALUES (" + marks + ")";
    }
    ok = w.Run(rowSql);
    for (int g = 0; ok && triples && g < (n + 2) / 3; ++g) {
      key(w, false);
      w.Num(o->m_nIdObj).Num(3 * g);
      for (int k = 0; k < 3; ++k) {
        const int i = 3 * g + k;
        w.Dbl(i < n ? float(xs[size_t(i)]) : 0.0).Dbl(i < n ? float(ys[size_t(i)]) : 0.0);
      }
      if (order) w.Num(m_nNumOrder);
      ok = w.Run(xySql);
    }
  }
  // 10. The process-control windows' parameters.
  if (ok) ok = WriteAsuParams(net);
  // The bindings of the node's inner edges drawn on this scheme.
  if (ok) ok = WriteInnerEdges(net);
  // 12. All or nothing.
  if (ok) ok = net->CommitTrans() != FALSE;
  if (!ok) {
    if (net->IsInTransaction()) net->Rollback();
    AfxMessageBox(Text(IDS_SAVE_FAILED, "Схема не записана: изменения базы отменены."), MB_ICONSTOP);
    return false;
  }
  if (!missingText.IsEmpty()) AfxMessageBox(missingText, MB_OK);
  m_nCoord = coord;
  // Only a committed save changes what the document knows to be stored.
  for (CEquipState& s : m_equipStates) {
    s.m_strNamObjOld = s.m_strNamObj;
    s.m_nStateRead = s.m_nState;
  }
  for (CDrawObj* o : m_objects) {
    o->m_bNew = FALSE;
    o->m_bStored = 1;
    if (o->GetKind() == 25) o->m_strOldName = o->m_strName;
    // A damaged row written anew from a changed object is damaged no more.
    if (!o->m_strReadXY.IsEmpty() &&
        FormatXY(xs.data(), ys.data(), std::min(o->GetPoints(xs.data(), ys.data()), kMaxRowPoints)) != o->m_strReadXY) {
      o->m_strReadXY.Empty();
      o->m_strStoredXY.Empty();
    }
  }
  return true;
}

void CTroskDoc::OnFileSave() {
  if (m_bFrameScheme) {
    if (SavePrintFrame()) SetModifiedFlag(FALSE);
    return;
  }
  // The background picture goes into the raster folder under the scheme's own name; the own copy
  // of a removed one goes once the picture that replaces it is there. A picture that could not be
  // copied (said) leaves the scheme changed: the loading looks for it there only, so closing asks
  // to save again.
  if (SaveTrosk() && CopySubstrateToRaster()) {
    DeleteRemovedSubstrate();
    SetModifiedFlag(FALSE);
  }
}

BOOL CTroskDoc::SaveModified() {
  if (!IsModified()) return TRUE;
  const int answer = AfxMessageBox(Text(IDS_SAVE_PROMPT, "Записать рисунок как ") + GetTitle(),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return FALSE;
  if (answer == IDNO) return TRUE;
  // Yes runs the save command; a save that failed keeps the scheme open.
  OnFileSave();
  return !IsModified();
}

bool CTroskDoc::CalculationOnClose() const {
  if (GetVospra() == 0 || m_bModified || !m_bStatesChanged) return false;
  // The scheme type's drawing types say whether its schemes switch equipment.
  bool maySwitch = false;
  try {
    CTpDraw types(GetCurDB(3));
    if (types.OpenNet(types.m_strQuery, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
      for (; !types.IsEOF(); types.MoveNext())
        if (types.m_TYPTROSK == m_nSxem && types.m_VIDOBJ == m_nVidObj) {
          maySwitch = types.m_MAYSWITCH != FALSE;
          break;
        }
      types.Close();
    }
  } catch (...) {
    maySwitch = false;
  }
  return maySwitch;
}

void CTroskDoc::OnCloseDocument() {
  const CString now = CTime::GetCurrentTime().Format("%H:%M:%S");
  DebugRavlet("CTroskDoc::OnCloseDocument Begin " + now);
  // The calculation's own failures are reported by it; closing goes on whatever it returns.
  if (CalculationOnClose()) VospraNode(m_nNumNode, trosk::GetSystem(), GetRegime(GetCurDB(4)));
  DebugRavlet("COleDocument::OnCloseDocument Begin " + CTime::GetCurrentTime().Format("%H:%M:%S"));
  COleDocument::OnCloseDocument();
  // The document is gone: only the time is traced.
  DebugRavlet("COleDocument::OnCloseDocument End " + CTime::GetCurrentTime().Format("%H:%M:%S"));
  DebugRavlet("CTroskDoc::OnCloseDocument End " + CTime::GetCurrentTime().Format("%H:%M:%S"));
}
