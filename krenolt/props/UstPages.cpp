// The drawing settings pages of line, node and label types, and the dialog that splits a label.
#include "krenolt/UstPages.h"

#include <cstdlib>

#include "core/MessageBox.h"
#include "krenolt/EditEnv.h"
#include "krenolt/NodeSheet.h"
#include "krenolt/UstTp.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/PlaneGeom.h"
#include "ui/CDC.h"
#include "ui/Controls.h"
#include "../res/pages.h"

// Edits, on property pages, the drawing settings kept for an object type, and cuts a label into
// two parts. Each page finds its record through Record(), fills its controls from it in
// OnSetActive, and its change handlers write straight into that record and set m_changed. Putting
// text into an edit raises the same notification as typing, hence the flags m_bFilling and
// m_bResetting. The label page hands its text to CRazdText and splits the result at the first
// separator. That separator is EditEnv().TitleRazd, or an apostrophe when it is zero.
char LabelSeparator() { return EditEnv().TitleRazd ? EditEnv().TitleRazd : '\''; }

namespace {
// A combo's entries from a string of the language library, one a line.
void FillCombo(CWnd* page, int id, UINT strId) {
  auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
  CString items;
  // A missing control or string leaves the combo as it was, since the old entries go only after
  // both are found.
  if (!box || !items.LoadString(strId)) return;
  box->ResetContent();
  // The bound includes the length itself, so a trailing line break gives an empty last entry. For
  // two one-letter lines, length 3, start runs 0, 2, 4: the first pass ends at 1, the second finds
  // no break and ends at 3, and 4 stops the loop.
  for (int start = 0; start <= items.GetLength();) {
    int end = items.Find('\n', start);
    if (end < 0) end = items.GetLength();
    box->AddString(items.Mid(start, end - start));
    start = end + 1;
  }
}
CComboBox* Combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
// A missing control and an empty selection, for which GetCurSel gives -1, both read as entry 0, so
// callers never store a negative index.
int ComboSel(CWnd* page, int id) {
  CComboBox* c = Combo(page, id);
  return c && c->GetCurSel() >= 0 ? c->GetCurSel() : 0;
}
void SelectCombo(CWnd* page, int id, int index) {
  if (CComboBox* c = Combo(page, id)) c->SetCurSel(index);
}
void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void Enable(CWnd* page, int id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on);
}
// An empty edit reads as 0, because atof gives 0 when it finds no number. The comma becomes a
// point first, or 2,5 would be read as 2.
double EditNumber(CWnd* page, int id) {
  CString text;
  page->GetDlgItemText(id, text);
  text.Replace(',', '.');
  return std::atof(text);
}
void SetNumber(CWnd* page, int id, const char* format, double v) {
  CString text;
  text.Format(format, v);
  page->SetDlgItemText(id, text);
}
}  // namespace

// ---- line settings

BEGIN_MESSAGE_MAP(CUstLine, CPropertyPage)
ON_CBN_SELCHANGE(IDC_UL_EQ, OnEqChanged)
ON_CBN_SELCHANGE(IDC_UL_DIR, OnDirChanged)
ON_WM_PAINT()
END_MESSAGE_MAP()

CUstLine::CUstLine() : CPropertyPage(IDD_LINE_SETTINGS), m_nRegion(GetCurTwnCnNum()) {}

// A negative type gives null, which the callers test for. For other types the record is made and
// loaded on the first request.
CUstTpLine* CUstLine::Record() const {
  return m_nType < 0 ? nullptr : FindUstTpLine(m_nRegion, m_nKind, m_nType);
}

void CUstLine::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UL_DIR, m_comboDir);
  DDX_Control(pDX, IDC_UL_EQ, m_comboEq);
}

BOOL CUstLine::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The entries go in before SetCurSel, which selects by index and fails on an empty list.
  FillCombo(this, IDC_UL_EQ, IDS_UST_TYPEQ);
  FillCombo(this, IDC_UL_DIR, IDS_UST_TYPDIR);
  // The sign of a line is set by its closed outline; a new line may become one.
  m_comboEq.EnableWindow(m_nMode != 0 || m_bLineClosed);
  if (CUstTpLine* r = Record()) m_comboEq.SetCurSel(r->TypEq);
  return TRUE;
}

// The direction counts only for TypEq 1 and 2, the same test that OnPaint makes. The repaint draws
// or wipes the sample line when a choice crosses that limit.
void CUstLine::ShowDirection() {
  CUstTpLine* r = Record();
  const bool dir = r && (r->TypEq == 1 || r->TypEq == 2);
  Show(this, IDC_UL_DIR, dir);
  Show(this, IDC_UL_DIR_FRAME, dir);
  Show(this, IDC_UL_DIR_CAPTION, dir);
  Invalidate();
}

BOOL CUstLine::OnSetActive() {
  BOOL ok = CPropertyPage::OnSetActive();
  SetDlgItemText(IDC_UL_TYPE_NAME, m_strTypeName);
  CUstTpLine* r = Record();
  if (r) {
    m_comboDir.SetCurSel(r->TypDir);
    m_comboEq.SetCurSel(r->TypEq);
  }
  ShowDirection();
  Enable(this, IDC_UL_DIR_BUTTON, r && r->TypDir == 4);
  return ok;
}

void CUstLine::OnEqChanged() {
  CUstTpLine* r = Record();
  if (!r) return;
  r->TypEq = ComboSel(this, IDC_UL_EQ);
  r->m_changed = 1;
  ShowDirection();
}

// Turns the chosen direction into two points, from which perplg works out Kd and iKd. Choices 0 to
// 3 are fixed directions from the origin, and other values take the ends of m_seg. Choice 3, for
// example, passes (0, 0) and (-100, 100).
void CUstLine::OnDirChanged() {
  CUstTpLine* r = Record();
  if (!r) return;
  r->TypDir = ComboSel(this, IDC_UL_DIR);
  r->m_changed = 1;
  Enable(this, IDC_UL_DIR_BUTTON, false);
  // In order: along x, along y, rising to the right, rising to the left, with y upwards. The order
  // has to match the cases of OnPaint, which draws on a screen whose y grows downwards.
  static const int ends[4][2] = {{100, 0}, {0, 100}, {100, 100}, {-100, 100}};
  double x[2] = {0, 0}, y[2] = {0, 0};
  if (r->TypDir >= 0 && r->TypDir < 4) {
    x[1] = ends[r->TypDir][0];
    y[1] = ends[r->TypDir][1];
  } else {
    x[0] = m_seg[0].x, y[0] = m_seg[0].y, x[1] = m_seg[1].x, y[1] = m_seg[1].y;
  }
  double kd = 0, ikd = 0;
  perplg(x, y, &kd, &ikd);
  r->Kd = kd;
  r->iKd = ikd;
  Invalidate();
}

void CUstLine::OnPaint() {
  // Made before the early return, because CPaintDC calls BeginPaint and EndPaint, which validate
  // the window. Without them Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CUstTpLine* r = Record();
  CWnd* frame = GetDlgItem(IDC_UL_DIR_FRAME);
  if (!r || !frame || (r->TypEq != 1 && r->TypEq != 2)) return;
  CRect rc;
  frame->GetWindowRect(&rc);
  ScreenToClient(&rc);
  rc.left += 2, rc.top += 10, rc.right -= 4, rc.bottom -= 5;
  CPen pen;
  pen.CreatePen(PS_DASH, 3, RGB(0, 0, 255));
  CPen* old = dc.SelectObject(&pen);
  switch (r->TypDir) {
    case 0:
      dc.MoveTo(rc.left, rc.bottom), dc.LineTo(rc.right, rc.bottom);
      break;
    case 1:
      dc.MoveTo(rc.left, rc.bottom), dc.LineTo(rc.left, rc.top);
      break;
    case 2:
      dc.MoveTo(rc.left, rc.bottom), dc.LineTo(rc.right, rc.top);
      break;
    case 3:
      dc.MoveTo(rc.left, rc.top), dc.LineTo(rc.right, rc.bottom);
      break;
    case 4: {
      // Through the frame at the angle of the line's sign segment, clipped by the frame.
      const double dx = m_seg[1].x - m_seg[0].x, dy = m_seg[1].y - m_seg[0].y;
      // A vertical segment has no finite slope. The value 1e9 takes its place and brings ex close
      // to 0 below, so the line runs straight up.
      const double t = dx != 0 ? std::abs(dy / dx) : 1e9;
      const double w = rc.Width(), h = rc.Height();
      double ex = w, ey = w * t;
      // The line starts at full width and is cut back if it would leave through the top. With w
      // 100, h 40 and slope 2, ey is 200, so ex becomes 20 and ey 40. With slope 0.2, ey is 20 and
      // nothing is cut.
      if (ey > h) ex = h / t, ey = h;
      dc.MoveTo(rc.left, rc.bottom);
      dc.LineTo(rc.left + int(ex), rc.bottom - int(ey));
      break;
    }
    default:
      break;
  }
  // The pen has to leave the device context before its destructor deletes it, as GDI does not
  // delete a selected pen.
  dc.SelectObject(old);
}

// ---- node settings

BEGIN_MESSAGE_MAP(CUstNode, CPropertyPage)
ON_BN_CLICKED(IDC_UN_TAKE, OnTakeFigure)
ON_BN_CLICKED(IDC_UN_PRIMEX, OnPrimEx)
ON_CBN_SELCHANGE(IDC_UN_AUTO, OnAutoChanged)
ON_CBN_SELCHANGE(IDC_UN_VVOD_SIZES, OnVvodSizesChanged)
ON_CBN_SELCHANGE(IDC_UN_VVOD_POINT, OnVvodPointChanged)
ON_CBN_SELCHANGE(IDC_UN_VVOD_CIRCLE, OnVvodCircleChanged)
ON_CBN_SELCHANGE(IDC_UN_VID, OnVidChanged)
ON_EN_CHANGE(IDC_UN_RADIUS, OnRadiusChanged)
END_MESSAGE_MAP()

CUstNode::CUstNode() : CPropertyPage(IDD_NODE_SETTINGS) {}

// The kind is fixed at 3, and the region is asked for on each call, unlike in CUstLine, which
// keeps the one found by its constructor.
CUstTpNode* CUstNode::Record() const {
  return m_nType < 0 ? nullptr : FindUstTpNode(GetCurCnNum(), 3, m_nType);
}

void CUstNode::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_UN_ANGLE, m_nAngle);
}

BOOL CUstNode::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillCombo(this, IDC_UN_AUTO, IDS_UST_AUTO);
  FillCombo(this, IDC_UN_VVOD_SIZES, IDS_UST_VVOD_SIZES);
  FillCombo(this, IDC_UN_VVOD_CIRCLE, IDS_UST_VVOD_CIRCLE);
  FillCombo(this, IDC_UN_VID, IDS_UST_VID);
  FillCombo(this, IDC_UN_VVOD_POINT, IDS_UST_VVOD_POINT);
  // Taken before the edit can change m_nAngle through DoDataExchange, so the opening value stays
  // known.
  m_nAngleAtOpen = m_nAngle;
  return TRUE;
}

// PrimEx swaps the usable controls. Figure 3 has the radius with it and the circle combo without
// it. Figure 1 has the sizes combo with it, and the other two without it. Other figures leave all
// five disabled.
void CUstNode::EnableControls() {
  CUstTpNode* r = Record();
  const bool ex = r && r->PrimEx;
  Enable(this, IDC_UN_RADIUS, m_figure == 3 && ex);
  Enable(this, IDC_UN_VVOD_CIRCLE, m_figure == 3 && !ex);
  Enable(this, IDC_UN_VVOD_SIZES, m_figure == 1 && ex);
  Enable(this, IDC_UN_VID, m_figure == 1 && !ex);
  Enable(this, IDC_UN_VVOD_POINT, m_figure == 1 && !ex);
}

BOOL CUstNode::OnSetActive() {
  BOOL ok = CPropertyPage::OnSetActive();
  SetDlgItemText(IDC_UN_TYPE_NAME, m_strTypeName);
  CORRESP c;
  m_figure = FindCorresp(GetCurCnNum(), m_nType, c) ? c.TYPESCR : 0;
  CUstTpNode* r = Record();
  // SetNumber raises EN_CHANGE, and without the flag OnRadiusChanged would store the rounded text.
  // A radius of 1.234 would become 1.23, and the record would count as changed just by being
  // shown.
  m_bFilling = true;
  if (r) {
    // TypVvod has two combos, one for each figure that uses it, so both are set. EnableControls
    // leaves at most one of them usable.
    SelectCombo(this, IDC_UN_VVOD_CIRCLE, r->TypVvod);
    SelectCombo(this, IDC_UN_VVOD_SIZES, r->TypVvod);
    SelectCombo(this, IDC_UN_VID, r->Vid);
    SelectCombo(this, IDC_UN_VVOD_POINT, r->VvodPoint);
    SetNumber(this, IDC_UN_RADIUS, "%5.2f", r->Radius);
  }
  EnableControls();
  const bool library = c.hasNUMFIG != 0;
  for (int id : {IDC_UN_ANGLE_CAPTION, IDC_UN_ANGLE, IDC_UN_ANGLE_SPIN}) {
    Show(this, id, library);
    Enable(this, id, c.IsNUMFIG());
  }
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_UN_ANGLE_SPIN))) spin->SetRange32(-360, 360);
  if (m_figure == 4 || m_figure == 6) {
    Enable(this, IDC_UN_TAKE, false);
    Enable(this, IDC_UN_PRIMEX, false);
    // The entry goes before Auto is selected below. The count test covers a later activation, when
    // a list of four has already been cut to three.
    if (CComboBox* a = Combo(this, IDC_UN_AUTO); a && a->GetCount() > 3) a->DeleteString(3);
  }
  if (r) SelectCombo(this, IDC_UN_AUTO, r->Auto);
  if (m_figure != 4 && m_figure != 6) Enable(this, IDC_UN_TAKE, m_nMode == 3);
  CheckDlgButton(IDC_UN_PRIMEX, r && r->PrimEx ? BST_CHECKED : BST_UNCHECKED);
  m_bFilling = false;
  return ok;
}

// Copies the sizes held in m_pts into the record, divided by 1000. For figure 1, points 1 and 2
// become offsets from point 0: x values of 2000 and 5000 give a dx1 of 3. For figure 3 the radius
// is the x of point 1 alone, so 2500 gives 2.5.
void CUstNode::OnTakeFigure() {
  CUstTpNode* r = Record();
  if (!r) return;
  if (m_figure == 1) {
    r->dx1 = (m_pts[1].x - m_pts[0].x) / 1000.0;
    r->dy1 = (m_pts[1].y - m_pts[0].y) / 1000.0;
    r->dx2 = (m_pts[2].x - m_pts[0].x) / 1000.0;
    r->dy2 = (m_pts[2].y - m_pts[0].y) / 1000.0;
  } else if (m_figure == 3) {
    r->Radius = m_pts[1].x / 1000.0;
    // The record already holds the exact value, and the flag keeps the two-decimal text from
    // replacing it.
    m_bFilling = true;
    SetNumber(this, IDC_UN_RADIUS, "%5.2f", r->Radius);
    m_bFilling = false;
  }
  r->m_changed = 1;
  // The button stays disabled until OnSetActive runs again.
  Enable(this, IDC_UN_TAKE, false);
}

// Accepts the tick only if the record has sizes to use. Figure 1 needs two offsets that are not
// zero, though one coordinate of each may be 0, and figure 3 needs a radius other than 0. A
// refusal takes back both the field and the box.
void CUstNode::OnPrimEx() {
  CUstTpNode* r = Record();
  if (!r) return;
  r->PrimEx = IsDlgButtonChecked(IDC_UN_PRIMEX) ? 1 : 0;
  r->m_changed = 1;
  if (r->PrimEx) {
    // The explicit sizes must be there to be used.
    const bool missing = (m_figure == 1 && ((r->dx1 == 0 && r->dy1 == 0) || (r->dx2 == 0 && r->dy2 == 0))) ||
                         (m_figure == 3 && r->Radius == 0);
    if (missing) {
      AfxMessageBox(24504, MB_OK | MB_ICONEXCLAMATION);
      r->PrimEx = 0;
      CheckDlgButton(IDC_UN_PRIMEX, BST_UNCHECKED);
    }
  } else if (m_figure == 1) {
    // Reached only when the user clears the box. A refused tick goes through the branch above and
    // keeps TypVvod.
    r->TypVvod = 0;
  }
  // Comes last, so that it sees the PrimEx left after a refusal.
  EnableControls();
}

namespace {
// Shared body of the combo handlers. The member pointer picks the field, and the cast brings the
// index to that field's type.
template <class Field>
void StoreSel(CUstNode* page, int id, Field CUstTpNode::*field) {
  if (CUstTpNode* r = page->Record()) {
    r->*field = Field(ComboSel(page, id));
    r->m_changed = 1;
  }
}
}  // namespace

void CUstNode::OnAutoChanged() { StoreSel(this, IDC_UN_AUTO, &CUstTpNode::Auto); }
void CUstNode::OnVvodSizesChanged() { StoreSel(this, IDC_UN_VVOD_SIZES, &CUstTpNode::TypVvod); }
void CUstNode::OnVvodCircleChanged() { StoreSel(this, IDC_UN_VVOD_CIRCLE, &CUstTpNode::TypVvod); }
void CUstNode::OnVvodPointChanged() { StoreSel(this, IDC_UN_VVOD_POINT, &CUstTpNode::VvodPoint); }
void CUstNode::OnVidChanged() { StoreSel(this, IDC_UN_VID, &CUstTpNode::Vid); }

// Runs at each change of the edit, so clearing it to type a new number stores 0 for the moment.
void CUstNode::OnRadiusChanged() {
  CUstTpNode* r = Record();
  if (!r || m_bFilling) return;
  r->Radius = EditNumber(this, IDC_UN_RADIUS);
  r->m_changed = 1;
}

// ---- label settings

BEGIN_MESSAGE_MAP(CUstText, CPropertyPage)
ON_BN_CLICKED(IDC_UT_TAKE_H, OnTakeHeight)
ON_BN_CLICKED(IDC_UT_TAKE_W, OnTakeWidth)
ON_BN_CLICKED(IDC_UT_APPLY_H, OnApplyHeight)
ON_BN_CLICKED(IDC_UT_APPLY_W, OnApplyWidth)
ON_BN_CLICKED(IDC_UT_SPLIT, OnSplit)
ON_BN_CLICKED(IDC_UT_RESET, OnResetButton)
ON_CBN_SELCHANGE(IDC_UT_SPLIT_MODE, OnSplitModeChanged)
ON_CBN_SELCHANGE(IDC_UT_DIRECT, OnDirectChanged)
ON_CBN_SELCHANGE(IDC_UT_FIRST, OnFirstChanged)
ON_EN_CHANGE(IDC_UT_H, OnHeightChanged)
ON_EN_CHANGE(IDC_UT_W, OnWidthChanged)
END_MESSAGE_MAP()

CUstText::CUstText() : CPropertyPage(IDD_TEXT_SETTINGS) {}

CUstTpName* CUstText::Record() const {
  return m_nType < 0 ? nullptr : FindUstTpName(m_nRegion, m_nKind, m_nType);
}

void CUstText::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

BOOL CUstText::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillCombo(this, IDC_UT_SPLIT_MODE, IDS_UST_SPRAZD);
  FillCombo(this, IDC_UT_DIRECT, IDS_UST_DIRECT);
  FillCombo(this, IDC_UT_FIRST, IDS_UST_FIRST);
  if (m_nMode != 0) {
    // A new text has no object to take its sizes from.
    Enable(this, IDC_UT_TAKE_W, false);
    Enable(this, IDC_UT_TAKE_H, false);
  } else {
    // The split mode is open only to new texts, in line with the m_nMode test in RefreshSample.
    Enable(this, IDC_UT_SPLIT_MODE, false);
  }
  ValidateCheck(IDC_UT_APPLY_H, IDC_UT_H);
  ValidateCheck(IDC_UT_APPLY_W, IDC_UT_W);
  return TRUE;
}

BOOL CUstText::OnSetActive() {
  BOOL ok = CPropertyPage::OnSetActive();
  SetDlgItemText(IDC_UT_TYPE_NAME, m_strTypeName);
  CUstTpName* r = Record();
  // Keeps OnHeightChanged and OnWidthChanged from storing the two-decimal texts set here over the
  // exact sizes.
  m_bFilling = true;
  if (r) {
    SetNumber(this, IDC_UT_H, "%4.2f", r->TextH);
    SetNumber(this, IDC_UT_W, "%4.2f", r->TextW);
    CheckDlgButton(IDC_UT_APPLY_H, r->PrimTextH ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_UT_APPLY_W, r->PrimTextW ? BST_CHECKED : BST_UNCHECKED);
    SelectCombo(this, IDC_UT_SPLIT_MODE, r->SpRazd);
    SelectCombo(this, IDC_UT_DIRECT, r->Direct);
    SelectCombo(this, IDC_UT_FIRST, r->First);
  }
  m_bFilling = false;
  RefreshSample();
  // Reads the check boxes, so it has to follow their filling.
  RefreshFirst();
  return ok;
}

// First can be chosen only with a nonzero Direct and both size boxes ticked. Each handler that
// changes one of these three therefore calls this method.
void CUstText::RefreshFirst() {
  CUstTpName* r = Record();
  Enable(this, IDC_UT_FIRST, r && r->Direct != 0 && IsDlgButtonChecked(IDC_UT_APPLY_H) &&
                                 IsDlgButtonChecked(IDC_UT_APPLY_W));
}

// Takes the tick off again when the size is under 0.5: 0.4 is refused and 0.5 passes. Only the box
// changes, so the callers store its state afterwards.
void CUstText::ValidateCheck(int checkId, int editId) {
  if (IsDlgButtonChecked(checkId) && EditNumber(this, editId) < 0.5) CheckDlgButton(checkId, BST_UNCHECKED);
}

// Rebuilds m_strPlain, which OnSplit passes to the dialog as the text to compare with. It
// therefore has to run again after a change of m_strText.
void CUstText::RefreshSample() {
  m_strPlain = m_strText;
  m_strPlain.Remove(LabelSeparator());
  SetDlgItemText(IDC_UT_SAMPLE, m_strPlain);
  CUstTpName* r = Record();
  Enable(this, IDC_UT_SPLIT, !m_strText.IsEmpty() && r && r->SpRazd != 0 && m_nMode != 0);
}

// Writes only the edit. The EN_CHANGE this raises runs OnHeightChanged, which stores the value, so
// the record gets the two decimals shown: 3.14159 is kept as 3.14.
void CUstText::OnTakeHeight() { SetNumber(this, IDC_UT_H, "%4.2f", m_dObjHeight); }
void CUstText::OnTakeWidth() { SetNumber(this, IDC_UT_W, "%4.2f", m_dObjWidth); }

// The box is validated before it is stored, so a tick refused for its height goes into the record
// as 0.
void CUstText::OnApplyHeight() {
  ValidateCheck(IDC_UT_APPLY_H, IDC_UT_H);
  RefreshFirst();
  if (CUstTpName* r = Record()) {
    r->PrimTextH = IsDlgButtonChecked(IDC_UT_APPLY_H) ? 1 : 0;
    r->m_changed = 1;
  }
}

void CUstText::OnApplyWidth() {
  ValidateCheck(IDC_UT_APPLY_W, IDC_UT_W);
  RefreshFirst();
  if (CUstTpName* r = Record()) {
    r->PrimTextW = IsDlgButtonChecked(IDC_UT_APPLY_W) ? 1 : 0;
    r->m_changed = 1;
  }
}

void CUstText::OnHeightChanged() {
  CUstTpName* r = Record();
  if (!r || m_bFilling) return;
  r->TextH = EditNumber(this, IDC_UT_H);
  r->m_changed = 1;
}

void CUstText::OnWidthChanged() {
  CUstTpName* r = Record();
  if (!r || m_bFilling) return;
  r->TextW = EditNumber(this, IDC_UT_W);
  r->m_changed = 1;
}

void CUstText::OnSplitModeChanged() {
  if (CUstTpName* r = Record()) {
    r->SpRazd = BYTE(ComboSel(this, IDC_UT_SPLIT_MODE));
    r->m_changed = 1;
  }
  RefreshSample();
}

void CUstText::OnDirectChanged() {
  if (CUstTpName* r = Record()) {
    r->Direct = BYTE(ComboSel(this, IDC_UT_DIRECT));
    r->m_changed = 1;
  }
  RefreshFirst();
}

void CUstText::OnFirstChanged() {
  if (CUstTpName* r = Record()) {
    r->Direct = BYTE(ComboSel(this, IDC_UT_DIRECT));
    r->First = BYTE(ComboSel(this, IDC_UT_FIRST));
    r->m_changed = 1;
  }
}

void CUstText::OnSplit() {
  CUstTpName* r = Record();
  if (!r || r->SpRazd < 1) return;
  CRazdText dlg(m_strPlain, r->SpRazd, this);
  dlg.m_strText = m_strText;
  // The hook is optional and has to be called before DoModal, which returns only when the dialog
  // has closed.
  if (g_pfnEditDialogRuns) g_pfnEditDialogRuns(&dlg);
  if (dlg.DoModal() != IDOK) return;
  const int at = dlg.m_strText.Find(LabelSeparator());
  if (at < 0) {
    m_strText = dlg.m_strText;
    m_strText2.Empty();
  } else {
    // The separator itself is dropped: North'side gives North and side. Any further separator
    // stays in the second part.
    m_strText = dlg.m_strText.Left(at);
    m_strText2 = dlg.m_strText.Mid(at + 1);
  }
  m_bTextChanged = 1;
  RefreshSample();
}

// ---- split dialog

BEGIN_MESSAGE_MAP(CRazdText, CDialog)
ON_EN_CHANGE(IDC_SPLIT_EDIT, OnTextChanged)
END_MESSAGE_MAP()

CRazdText::CRazdText(CString plain, int mode, CWnd* parent)
    : CDialog(IDD_SPLIT_TEXT, parent), m_strPlain(plain), m_nMode(mode) {}

// Strips the separators and, if asked, counts them and reports one at the start. For ab'c' it
// returns abc and a count of 2. The flag first is set but never cleared, so the caller has to
// start it as false.
CString CRazdText::Clean(const CString& text, int* count, bool* first) {
  const char sep = LabelSeparator();
  CString clean;
  int n = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == sep) {
      ++n;
      if (i == 0 && first) *first = true;
    } else {
      clean += text[i];
    }
  }
  if (count) *count = n;
  return clean;
}

BOOL CRazdText::OnInitDialog() {
  // The edit's changes count from the text put in here.
  m_bResetting = true;
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_SPLIT_EDIT, m_strText.IsEmpty() ? m_strPlain : m_strText);
  m_bResetting = false;
  return TRUE;
}

// Compares the text without its separators with m_strPlain: for abc, ab'c passes and abxc does
// not. A leading separator is refused too, as the first part would be empty. A refusal puts the
// plain text back, which also drops separators typed earlier.
void CRazdText::OnTextChanged() {
  if (m_bResetting) return;
  CString text;
  GetDlgItemText(IDC_SPLIT_EDIT, text);
  bool first = false;
  if (Clean(text, nullptr, &first) != m_strPlain || first) {
    // Only separators may be typed into the text.
    AfxMessageBox(24506, MB_OK | MB_ICONEXCLAMATION);
    // Putting the text back raises EN_CHANGE, which would enter this handler again.
    m_bResetting = true;
    SetDlgItemText(IDC_SPLIT_EDIT, m_strPlain);
    m_bResetting = false;
    return;
  }
  m_strText = text;
}

// Mode 2 allows one separator at most, and a second is caught only here, because OnTextChanged
// does not count them. After a refusal the dialog stays open, and the next attempt reads the edit
// afresh.
void CRazdText::OnOK() {
  GetDlgItemText(IDC_SPLIT_EDIT, m_strText);
  if (m_nMode == 2) {
    int count = 0;
    bool first = false;
    Clean(m_strText, &count, &first);
    if (first || count > 1) {
      AfxMessageBox(24506, MB_OK | MB_ICONEXCLAMATION);
      m_bResetting = true;
      SetDlgItemText(IDC_SPLIT_EDIT, m_strPlain);
      m_bResetting = false;
      return;
    }
  }
  CDialog::OnOK();
}
