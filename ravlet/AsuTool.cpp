// The process-control windows of the scheme editor: the tool that places a window, asks its
// parameter and labels it with the parameter's unit and name; the window's properties; the
// properties command of the selected object; and the windows' ParamASU rows written with the
// scheme.
#include <algorithm>

#include "BoundWriter.h"
#include "ravlet/AsuDialog.h"
#include "ravlet/AsuResource.h"
#include "ravlet/Ravlet.h"
#include "semvolt/DatabNet.h"
#include "trosk/AsuRecordsets.h"

// ---- The window's properties

bool CDrawAsu::OnEditProperties(CTrosk* view) {
  CRavletApp* app = GetRavletApp();
  CTroskDoc* doc = m_pDoc;
  if (!app || !doc || app->m_strTableAsu.IsEmpty() || app->m_strValTpAsu.IsEmpty()) return false;
  CAsuTpDlg dlg(view);
  dlg.m_nHeight = m_nHeight;
  dlg.m_nCharWidth = CharWidth();
  dlg.m_nIdObj = m_nIdObj;
  dlg.m_crText = m_pen.lopnColor;
  dlg.m_crBack = m_clrAux;
  dlg.m_pDoc = doc;
  dlg.m_bNew = m_bNew ? 1 : 0;
  dlg.m_nDirection = m_bNew ? 0 : m_nDirection;
  if (m_bNew && !doc->FindAsuParam(m_nIdObj)) {
    CParamAsuSet record;
    record.m_nIdObj = m_nIdObj;
    doc->m_asuParams.push_back(record);
  }
  if (const CParamAsuSet* record = doc->FindAsuParam(m_nIdObj)) {
    dlg.m_strPicture = record->m_strFormat;
    dlg.m_nTypPar = record->m_nTypPar;
  }
  if (dlg.DoModal() != IDOK) {
    if (m_bNew) {
      // The new window goes, and its record with it.
      doc->RemoveAsuParam(m_nIdObj);
      doc->DiscardNew(this);
      doc->SetModifiedFlag();
    }
    if (view) view->Invalidate(FALSE);
    return false;
  }
  if (!m_bNew) {
    m_nUndoOp = 4;
    doc->PushUndo(this);
  }
  m_pen.lopnColor = dlg.m_crText;
  m_clrAux = dlg.m_crBack;
  // The window fits the placeholder of its format at the dialog's height and character width.
  ApplyFixedSettings(dlg.m_nHeight, dlg.m_nCharWidth, doc->GetAsuValueMask(m_nIdObj));
  if (dlg.m_nDirection != m_nDirection) {
    m_nDirection = BYTE(dlg.m_nDirection);
    ApplyDirection();
  }
  m_bNew = FALSE;
  RecalcBounds();
  doc->SetModifiedFlag();
  if (view) view->Invalidate(FALSE);
  return true;
}

void CTroskDoc::RemoveAsuParam(int idobj) {
  m_asuParams.erase(std::remove_if(m_asuParams.begin(), m_asuParams.end(),
                                   [idobj](const CParamAsuSet& p) { return p.m_nIdObj == idobj; }),
                    m_asuParams.end());
}

// ---- The tool

bool CTrosk::AsuToolAvailable() {
  CRavletApp* app = GetRavletApp();
  return app && app->m_bAsuOn;
}

CDrawText* CTrosk::PlaceAsuLabel(CPoint at, const CString& text) {
  CTroskDoc* doc = GetDocument();
  const int width = text.GetLength() <= 3 ? 1000 : 333 * text.GetLength();
  auto* label = new CDrawText(CRect(at.x, at.y, at.x + width, at.y + 1000));
  label->m_bStored = 0;
  label->m_nIdObj = ++doc->m_nLastIdObj;
  label->m_nSxem = doc->m_nSxem;
  label->m_nUndoOp = 1;
  doc->Add(label);
  doc->PushUndo(label);
  label->m_bNew = TRUE;
  label->m_strName = text;
  label->m_nNumFig = 0;  // a free label
  label->m_nAngle = 0;
  label->m_nDirection = 0;
  const double xs[3] = {double(at.x), double(at.x + width), double(at.x + width)};
  const double ys[3] = {double(at.y), double(at.y), double(at.y + 1000)};
  label->m_points = FrameFromCorners(xs, ys);
  label->RecalcFrame();
  CRavletApp* app = GetRavletApp();
  label->m_nCodObj = app ? app->m_nTypText : 0;
  label->ApplyNameType();
  Select(label, false);
  Invalidate(FALSE);
  return label->OnEditProperties(this) ? label : nullptr;
}

CDrawAsu* CTrosk::PlaceAsuWindow(CPoint client) {
  CTroskDoc* doc = GetDocument();
  if (!doc) return nullptr;
  const CPoint scheme = ClientToScheme(client);
  const CPoint p(scheme.x * 100, scheme.y * 100);
  auto* w = new CDrawAsu(CRect(p.x, p.y, p.x + 1000, p.y + 1000));
  w->m_bStored = 0;
  w->m_nIdObj = ++doc->m_nLastIdObj;
  const int id = w->m_nIdObj;
  w->m_nSxem = doc->m_nSxem;
  w->m_nUndoOp = 1;
  doc->Add(w);
  doc->PushUndo(w);
  Select(w, false);
  w->m_bNew = TRUE;
  w->m_nAngle = 0;
  w->m_clrAux = RGB(192, 192, 192);
  w->m_pen.lopnColor = RGB(0, 0, 0);
  w->m_nNumFig = 0;
  const double xs[3] = {double(p.x), double(p.x + 1000), double(p.x + 1000)};
  const double ys[3] = {double(p.y), double(p.y), double(p.y + 1000)};
  w->m_points = FrameFromCorners(xs, ys);
  w->m_nPoints = 9;
  MeasureFrame(w->m_points, w->m_nWidth, w->m_nHeight);
  w->RecalcBounds();
  w->m_strFontFace = "COURIER new cyr";
  w->m_nFontStyle = 3;
  w->m_nCharSet = 204;
  // The sample size: its height, and its width per character of the three blanks of a new window.
  w->ApplyFixedSettings(AsuSampleSize(true), AsuSampleSize(false), w->m_strInitText);
  Invalidate(FALSE);
  w->OnEditProperties(this);
  s_nToolKind = 0;
  // Cancelled, the window is gone.
  auto* placed = dynamic_cast<CDrawAsu*>(doc->FindObjectById(id));
  if (!placed) return nullptr;
  placed->m_strInitText = placed->m_strName = doc->GetAsuValueMask(id);
  if (const CParamAsuSet* record = doc->FindAsuParam(id)) {
    const CString unit = record->m_strText, name = record->m_strName;
    // A window without a unit gets no empty label: it could not be stored.
    if (!unit.IsEmpty()) PlaceAsuLabel(CPoint(p.x + 25, p.y + 25), unit);
    if (!name.IsEmpty()) PlaceAsuLabel(CPoint(p.x - 25, p.y - 25), name);
  }
  s_nToolKind = 0;
  doc->SetModifiedFlag();
  Invalidate(FALSE);
  return placed;
}

void CTrosk::AsuToolDoubleClick() {
  ToolDoubleClick(true);
}

void CTrosk::OnObjectProperties() {
  if (m_selection.size() == 1 && s_nToolKind == 0) EditObjectProperties(m_selection.front());
}

void CTrosk::OnUpdateObjectProperties(CCmdUI* cmd) {
  cmd->Enable(m_selection.size() == 1);
}

// ---- The windows' rows

bool CTroskDoc::WriteAsuParams(CDatabNet* net) {
  CRavletApp* app = GetRavletApp();
  if (!app || !app->m_bAsuOn || !net || net->isTable("PARAMASU") < 0) return true;
  std::vector<const CDrawAsu*> windows;
  for (const CDrawObj* o : m_objects)
    if (const auto* w = dynamic_cast<const CDrawAsu*>(o)) windows.push_back(w);
  const int keys = std::clamp(app->m_nKeyFields, 0, int(CParamAsuSet::kKeys));
  CParamASU probe(net, keys);
  const bool order = probe.isField("NUMORDER") >= 0;
  if (m_nVidObj == 35 && !order) {
    // The rows of every consumer of the node share the key: this consumer's windows would replace
    // theirs. Without windows the other consumers' rows are left alone.
    if (windows.empty()) return true;
    AfxMessageBox(RavletText(IDS_ASU_NO_ORDER, "В таблице ParamASU нет поля NUMORDER: окна АСУ ТП схемы ввода "
                                               "потребителя не записаны."),
                  MB_ICONSTOP);
    return false;
  }
  const bool byOrder = order && m_nVidObj == 35;
  ravlet::BoundWriter w(net);
  w.Num(m_nNumNode).Num(m_nVidObj).Num(m_nSxem);
  if (byOrder) w.Num(m_nNumOrder);
  if (!w.Run(CString("DELETE FROM PARAMASU WHERE NUMNODE=? AND VIDOBJ=? AND SXEM=?") +
             (byOrder ? " AND NUMORDER=?" : "")))
    return false;
  DebugRavlet("Запись окон АСУ ТП");
  for (const CDrawAsu* window : windows) {
    const CParamAsuSet* p = FindAsuParam(window->m_nIdObj);
    if (!p) continue;  // a window without a parameter has no row
    CString cols = "NumNode, IDOBJ, VidObj, Sxem, TypPar, Format, BGColor, TextColor", marks = "?, ?, ?, ?, ?, ?, ?, ?";
    w.Num(m_nNumNode).Num(window->m_nIdObj).Num(m_nVidObj).Num(m_nSxem).Num(p->m_nTypPar).Txt(p->m_strFormat);
    w.Num(long(p->m_crBack)).Num(long(p->m_crText));
    for (int k = 0; k < keys; ++k) {
      CString column = "FieldKey";
      if (k > 0) column.Format("FieldKey%d", k);
      cols += ", " + column, marks += ", ?";
      w.Txt(p->m_strKey[k]);
    }
    if (order) cols += ", NUMORDER", marks += ", ?", w.Num(m_nNumOrder);
    if (!w.Run("INSERT INTO PARAMASU (" + cols + ") VALUES (" + marks + ")")) return false;
  }
  return true;
}
