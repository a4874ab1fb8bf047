// The placement of imported objects: the dialog of the second-stage transform, fitting into the
// sheets or the town's rectangle, two pairs of reference points clicked on the map, and the drawing
// of the objects and points over the map while the placement runs.
#include "krenolt/ImportDialog.h"

#include <cmath>

#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MifExchange.h"
#include "semvolt/CurBases.h"
#include "tolvar/WndFunc.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"
#include "ui/DocView.h"
#include "ui/Gdi.h"
#include "../res/exchange.h"

namespace {

// Index i stands for the same parameter here, in kSpins and in Field, so a new order in one of
// them must be made in all three.
const UINT kEdits[5] = {IDC_IMPORT_CXX, IDC_IMPORT_CYY, IDC_IMPORT_AX, IDC_IMPORT_AY, IDC_IMPORT_ANGL};
const UINT kSpins[5] = {2002, 2005, 2006, 2007, 2008};

double* Field(IMPORTPARAMS& r, int i) {
  double* f[5] = {&r.cxx, &r.cyy, &r.ax, &r.ay, &r.angl};
  return f[i];
}

// Every map view of the program.
template <typename F>
void ForEachMapView(F f) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
    CDocTemplate* t = app->GetNextDocTemplate(tp);
    for (POSITION dp = t->GetFirstDocPosition(); dp;) {
      CDocument* d = t->GetNextDoc(dp);
      for (POSITION vp = d->GetFirstViewPosition(); vp;)
        if (auto* v = dynamic_cast<CKrenoltView*>(d->GetNextView(vp))) f(v);
    }
  }
}

void ShowPrompt(UINT id, bool locked) {
  CString text;
  text.LoadString(id);
  if (CKrenoltApp* app = GetKrenoltApp()) {
    app->SetStatusLock(0);
    app->ShowStatusText(text, 0);
    app->SetStatusLock(locked ? 1 : 0);
  } else if (CWnd* main = AfxGetMainWnd()) {
    if (CWnd* bar = main->GetDescendantWindow(AFX_IDW_STATUS_BAR)) bar->SetWindowText(text);
  }
}

// The map view of the active map window, or null.
CKrenoltView* ActiveMapView() {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<CKrenoltView*>(child->GetActiveView()) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDImport, CDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_IMPORT_CXX, IDC_IMPORT_ANGL, OnEditKillFocus)
ON_WM_VSCROLL()
ON_BN_CLICKED(IDC_IMPORT_IDENTITY, OnIdentity)
ON_BN_CLICKED(IDC_IMPORT_FIT_SHEETS, OnFitSheets)
ON_BN_CLICKED(IDC_IMPORT_FIT_COVER, OnFitCover)
ON_BN_CLICKED(IDC_IMPORT_REFPOINTS, OnRefPoints)
ON_BN_CLICKED(IDC_IMPORT_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_IMPORT_SAVE, OnSaveParams)
END_MESSAGE_MAP()

CDImport::CDImport(CWnd* owner, const IMPORTPARAMS& record) : IMPORTPARAMS(record), m_pOwnerWnd(owner) {}

BOOL CDImport::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 5; ++i) {
    m_edits[i].SubclassDlgItem(kEdits[i], this);
    // Shifts, turns and mirrored scales are negative.
    m_edits[i].m_bNegative = 1;
    m_edits[i].SetFormat("20.5");
    m_edits[i].SetSpin(kSpins[i]);
  }
  // SetTransform sends the record to the owner at once, so the state must already say preview.
  state = IMPORT_PREVIEW;
  SetTransform(cxx, cyy, ax, ay, angl);
  // The first stage is the conversion's transform remembered in IMPPAR_MIFDBF.
  IMPORTPARAMS first = *this;
  // Loading goes into a copy, so the second-stage values just put into the edits stay as they are.
  first.Load(IMPPAR_MIFDBF);
  sx1 = first.cxx, sy1 = first.cyy, dx1 = first.ax, dy1 = first.ay, rot1 = first.angl;
  return TRUE;
}

// The owner gets a pointer to the IMPORTPARAMS part of this object, not a copy. The explicit cast
// matters because the dialog has more than one base and their addresses can differ. Without an
// owner window the answer is 0.
LRESULT CDImport::Send() {
  return m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd()
             ? m_pOwnerWnd->SendMessage(WM_IMPORT_PARAMS, WPARAM(static_cast<IMPORTPARAMS*>(this)), 0)
             : 0;
}

void CDImport::SetTransform(double cxx_, double cyy_, double ax_, double ay_, double angl_) {
  cxx = cxx_, cyy = cyy_, ax = ax_, ay = ay_, angl = angl_;
  if (m_hWnd)
    for (int i = 0; i < 5; ++i) {
      m_edits[i].SetValue(*Field(*this, i));
      // Keeps the text as the edit formatted it; ReadEdits compares with it to tell typing from
      // rounding.
      m_edits[i].GetWindowText(m_shown[i]);
    }
  Send();
}

bool CDImport::ReadEdits() {
  bool changed = false;
  if (!m_hWnd) return false;
  for (int i = 0; i < 5; ++i) {
    CString text;
    m_edits[i].GetWindowText(text);
    if (text == m_shown[i]) continue;  // not edited: the field keeps its whole value
    m_shown[i] = text;
    const double v = GetWindowNumber(&m_edits[i]);
    if (v != *Field(*this, i)) *Field(*this, i) = v, changed = true;
  }
  return changed;
}

// Scales both axes by the smaller ratio, so the whole source fits undistorted, sets it against the
// lower bound of the tight axis and centres it on the other. A source of 100 by 50 at 0,0 put into
// 0..200 by 0..200 has kx 2 and ky 4: the scale is 2, ax is 0 and ay is 100 - 50 = 50, so y runs
// from 50 to 150.
void CDImport::FitRect(double x1, double x2, double y1, double y2) {
  const double kx = (x2 - x1) / (xmax - xmin), ky = (y2 - y1) / (ymax - ymin);
  if (kx < ky)
    SetTransform(kx, kx, x1 - kx * xmin, (y1 + y2) / 2 - (ymin + ymax) * kx / 2, 0);
  else
    SetTransform(ky, ky, (x1 + x2) / 2 - (xmin + xmax) * ky / 2, y1 - ky * ymin, 0);
}

// Joins both stages into one transform, the second applied to sx1 * x + dx1. With sx1 2, dx1 10,
// cxx 3 and ax 5 the scale is 6 and the shift 3 * 10 + 5 = 35. The first stage stays unchanged in
// the members, so saving twice does not apply it twice, even though the result also replaces the
// IMPPAR_MIFDBF record.
IMPORTPARAMS CDImport::SaveParams() {
  ReadEdits();
  Save(IMPPAR_DBFMDB);
  IMPORTPARAMS both = *this;
  both.cxx = cxx * sx1, both.cyy = cyy * sy1;
  both.ax = cxx * dx1 + ax, both.ay = cyy * dy1 + ay;
  both.angl = angl + rot1;
  both.Save(IMPPAR_MIFMDB);
  both.Save(IMPPAR_MIFDBF);
  return both;
}

void CDImport::OnEditKillFocus(UINT) {
  ReadEdits();
  Send();
}

void CDImport::OnVScroll(UINT, UINT, CScrollBar*) {
  ReadEdits();
  Send();
}

void CDImport::OnIdentity() { SetTransform(1, 1, 0, 0, 0); }

void CDImport::OnFitSheets() {
  CKrenoltView* v = ActiveMapView();
  CKrenoltDoc* doc = v ? v->GetDocument() : nullptr;
  if (!doc) return;
  RECT r;
  doc->GetSquareRect(&r);
  const double w = MapEnv().sizx, h = MapEnv().sizy;
  // Right and bottom are the last sheets inside the rectangle, hence the + 1: sheets 2 to 4 of
  // width 500 span 1000 to 2500.
  FitRect(r.left * w, (r.right + 1) * w, r.top * h, (r.bottom + 1) * h);
}

void CDImport::OnFitCover() {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  GetCoverRect(x0, x1, y0, y1);
  FitRect(x0, x1, y0, y1);
}

void CDImport::OnRefPoints() {
  // The count starts from 0 because the call below raises it to 1, the step that only shows the
  // first prompt; its 0, 0 is not stored.
  ImportState().refCount = 0;
  AddImportRefPoint(0, 0);
}

void CDImport::OnPreview() { Send(); }

void CDImport::OnSaveParams() { SaveParams(); }

void CDImport::OnOK() {
  // The composition as written to IMPPAR_MIFMDB, taken as it is: read back, a value of -1 (a
  // mirrored axis, a shift of -1) would count as missing and become 0.
  const IMPORTPARAMS composed = SaveParams();
  ShowWindow(SW_HIDE);
  state = IMPORT_STORE;
  // The record sent for storing is this object itself, so its fields take the joined transform in
  // place of the second stage.
  cxx = composed.cxx, cyy = composed.cyy, ax = composed.ax, ay = composed.ay, angl = composed.angl;
  Send();
}

void CDImport::OnCancel() {
  ShowWindow(SW_HIDE);
  state = IMPORT_CANCEL;
  Send();
}

// ---- reference points

int AddImportRefPoint(double x, double y) {
  // Returns 0 when the placement is off, 1 while points are still awaited and 2 when the fifth
  // call has completed the transform.
  IMPORTSTATE& s = ImportState();
  if (!s.enabled) return 0;
  const int n = ++s.refCount;
  // Calls 2 to 5 fill slots 0 to 3: source, target, source, target.
  if (n >= 2 && n <= 5) s.refX[n - 2] = x, s.refY[n - 2] = y;
  switch (n) {
    case 1: ShowPrompt(IDS_IMPORT_REF_START, true); break;
    case 2: ShowPrompt(IDS_IMPORT_REF_SECOND, true); break;
    case 3: ShowPrompt(IDS_IMPORT_REF_THIRD, true); break;
    case 4: ShowPrompt(IDS_IMPORT_REF_FOURTH, true); break;
    default: ShowPrompt(57345, false); break;
  }
  ForEachMapView([](CKrenoltView* v) { v->InvalidateView(FALSE); });
  if (n < 5) return 1;
  s.refCount = 0;
  // Two pairs fix a scale and a shift for each axis. Sources at x 10 and 30 with targets at 100
  // and 140 give kx 40 / 20 = 2 and bx 100 - 2 * 10 = 80. The two sources must differ in both x
  // and y.
  const double kx = (s.refX[3] - s.refX[1]) / (s.refX[2] - s.refX[0]);
  const double ky = (s.refY[3] - s.refY[1]) / (s.refY[2] - s.refY[0]);
  const double bx = s.refX[1] - kx * s.refX[0], by = s.refY[1] - ky * s.refY[0];
  if (auto* dlg = dynamic_cast<CDImport*>(s.dialog)) dlg->SetTransform(kx, ky, bx, by, 0);
  return 2;
}

bool ImportRefPointClick(CKrenoltView* view, CPoint client) {
  IMPORTSTATE& s = ImportState();
  if (!s.enabled || s.refCount < 1) return false;
  AddImportRefPoint(view->ClientToWorldX(client.x), view->ClientToWorldY(client.y));
  return true;
}

void DrawImportedObjects(CKrenoltView* view, CDC* dc) {
  IMPORTSTATE& s = ImportState();
  if (!s.enabled || !s.dialogShown) return;
  for (POSITION pos = s.objects.GetHeadPosition(); pos;) {
    CScrObj* o = s.objects.GetNext(pos);
    if (!o->IsBoundsValid()) continue;
    o->Draw(dc, view, true);
    o->Draw(dc, view, false);
  }
  if (s.refCount <= 1) return;
  // The points in client pixels: sources green, targets blue, each source joined to its target.
  const int saved = dc->SaveDC();
  // WorldToClient gives client pixels, so the map's own scale and origins must be off while the
  // points are drawn.
  dc->SetMapMode(MM_TEXT);
  dc->SetWindowOrg(0, 0);
  dc->SetViewportOrg(0, 0);
  dc->SetBkMode(TRANSPARENT);
  dc->SelectStockObject(NULL_BRUSH);
  const int last = std::min(s.refCount, 5);
  for (int k = 2; k <= last; ++k) {
    CPen pen(PS_DOT, 1, k % 2 == 0 ? RGB(50, 255, 50) : RGB(50, 51, 255));
    CPen* old = dc->SelectObject(&pen);
    const CPoint p = view->WorldToClient(s.refX[k - 2], s.refY[k - 2]);
    dc->Ellipse(p.x - 6, p.y - 6, p.x + 7, p.y + 7);
    dc->SelectObject(old);
  }
  CPen link(PS_DASHDOT, 1, RGB(0, 128, 128));
  CPen* old = dc->SelectObject(&link);
  // A link needs both ends: with last at 4 only the first pair is joined, and the second source
  // stands alone.
  for (int k = 2; k + 1 <= last; k += 2) {
    dc->MoveTo(view->WorldToClient(s.refX[k - 2], s.refY[k - 2]));
    dc->LineTo(view->WorldToClient(s.refX[k - 1], s.refY[k - 1]));
  }
  dc->SelectObject(old);
  dc->RestoreDC(saved);
}

CDImport* ShowImportDialog(CWnd* owner) {
  IMPORTSTATE& s = ImportState();
  auto* dlg = new CDImport(owner, ImportParams());
  // Create runs OnInitDialog, which already sends a preview to the owner; s.dialog and
  // s.dialogShown are set only after that.
  if (!dlg->Create(IDD_IMPORT_PLACE, owner)) {
    delete dlg;
    return nullptr;
  }
  dlg->ShowWindow(SW_SHOW);
  s.dialog = dlg;
  s.dialogShown = true;
  return dlg;
}
