// Print frames: the dialog that lists the frames of the network base, makes a new one from a
// fixed outer and inner rectangle and deletes one, each change in one transaction with bound
// values; the one-line name dialog; the application's command that opens a frame as a scheme.
#include <functional>

#include "BoundWriter.h"
#include "jentrup/DrawLineInfo.h"
#include "jentrup/Options.h"
#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/DatabNet.h"
#include "trosk/Recordsets.h"
#include "trosk/Trosk.h"

using ravlet::BoundWriter;

// ---- CNameDlg

CNameDlg::CNameDlg(CWnd* pParent) : CDialog(IDD_FRAME_NAME, pParent) {}

// The text is copied into m_strText before the base call ends the dialog, because OnNew reads it
// after DoModal returns, when the edit control is gone. An empty name is accepted.
void CNameDlg::OnOK() {
  GetDlgItemText(IDC_FRAME_NAME, m_strText);
  CDialog::OnOK();
}

// ---- CPrintFramesDlg

BEGIN_MESSAGE_MAP(CPrintFramesDlg, CDialog)
ON_BN_CLICKED(IDC_FRAMES_NEW, OnNew)
ON_BN_CLICKED(IDC_FRAMES_DELETE, OnDelete)
ON_LBN_DBLCLK(IDC_FRAMES_LIST, OnDblClkList)
END_MESSAGE_MAP()

CPrintFramesDlg::CPrintFramesDlg(CWnd* pParent) : CDialog(IDD_PRINT_FRAMES, pParent) {}

BOOL CPrintFramesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_FRAMES_LIST, this);
  FillFrames();
  return TRUE;
}

// Reloads the list so that row i of the list box, m_numbers[i] and m_names[i] describe the same
// frame; this needs a list box that keeps the order of insertion. Without a base all three stay
// empty.
void CPrintFramesDlg::FillFrames() {
  m_numbers.clear();
  m_names.clear();
  m_list.ResetContent();
  CDatabNet* net = GetCurDB(4);
  if (!net) return;
  try {
    CRecordNet rows(net, "printframeslist");
    if (rows.OpenNet("SELECT NUMFRAME, NAMEFRAME FROM printframeslist ORDER BY NUMFRAME", CRecordset::readOnly,
                     "", CRecordset::forwardOnly) != 1)
      return;
    for (; !rows.IsEOF(); rows.MoveNext()) {
      CString number, name;
      rows.GetFieldValue(short(0), number);
      rows.GetFieldValue(short(1), name);
      m_list.AddString(name);
      // The query's order keeps m_numbers ascending, which OnNew relies on for the next number.
      m_numbers.push_back(short(atoi(number)));
      m_names.push_back(name);
    }
    rows.Close();
  } catch (...) {
    DebugRavlet("printframeslist не прочитана");
  }
}

// Without a selected row the dialog stays open. The choice goes into members because the caller
// reads it after the window has closed.
void CPrintFramesDlg::OnOK() {
  const int sel = m_list.GetCurSel();
  if (sel < 0 || size_t(sel) >= m_numbers.size()) return;
  m_nSelectedFrame = m_numbers[size_t(sel)];
  m_strSelectedName = m_names[size_t(sel)];
  EndDialog(IDOK);
}

void CPrintFramesDlg::OnDblClkList() {
  OnOK();
}

// Looks for the line codes whose CODELINE is 25 (outer) and 26 (inner). The scan stops at code
// 255, since BYTE(256) would wrap to 0. When several codes match, the last one wins. One argument
// may have been set even when the result is false.
bool CPrintFramesDlg::FrameLineTypes(BYTE& outer, BYTE& inner) {
  bool hasOuter = false, hasInner = false;
  CDrawLineInfo* lines = GetDrawLineInfo();
  for (int code = 0; lines && code < lines->m_nCount && code < 256; ++code) {
    sDrawLineSet line;
    line.CODOBJ = BYTE(code);
    if (!lines->GetObjectA(&line)) continue;
    if (line.CODELINE == 25) outer = BYTE(code), hasOuter = true;
    if (line.CODELINE == 26) inner = BYTE(code), hasInner = true;
  }
  return hasOuter && hasInner;
}

namespace {

const char* const kNoTransaction = "Выполнение транзакции невозможно.\nРамки не изменены.";
const char* const kFramesFailed = "Рамки не изменены: изменения базы отменены.";

}  // namespace

// The && chain stops at the first failing statement. Values are bound in the order of the question
// marks: the outer row gets the frame number, object 1, its line code, the points, then 25. Each
// XY text holds two opposite corners and a zero-filled third point, hence NUMRING 2; the outer one
// spans 614 - 386 = 228 by 575 - 425 = 150.
bool CPrintFramesDlg::InsertFrame(CDatabNet* net, int number, const CString& name, BYTE outer, BYTE inner) {
  return ravlet::InOneTransaction(net, kNoTransaction, kFramesFailed, [&](BoundWriter& w) {
    // The frame's place on the sheet: its aspect 1, the inner area from a tenth to nine tenths.
    const char* const rect =
        "INSERT INTO scrframes (NUMFRAME, IDOBJ, VIDOBJGED, CODOBJ, NUMFIG, NUMRING, NAME, XY, FCODNODE) "
        "VALUES (?, ?, 32, ?, 0, 2, '', ?, ?)";
    return w.Num(number).Txt(name).Run(
               "INSERT INTO printframeslist (NUMFRAME, NAMEFRAME, FRAMEXY, INFRAMEUP, INFRAMEDOWN, INFRAMELEFT, "
               "INFRAMERIGHT) VALUES (?, ?, 1, 0.1, 0.9, 0.1, 0.9)") &&
           w.Num(number).Num(1).Num(outer).Txt("614.000,425.000,386.000,575.000,0.000,0.000;").Num(25).Run(rect) &&
           w.Num(number).Num(2).Num(inner).Txt("575.000,451.000,423.000,546.000,0.000,0.000;").Num(26).Run(rect);
  });
}

bool CPrintFramesDlg::DeleteFrame(CDatabNet* net, int number) {
  return ravlet::InOneTransaction(net, kNoTransaction, kFramesFailed, [&](BoundWriter& w) {
    return w.Num(number).Run("DELETE FROM printframeslist WHERE NUMFRAME=?") &&
           w.Num(number).Run("DELETE FROM scrframes WHERE NUMFRAME=?");
  });
}

void CPrintFramesDlg::OnNew() {
  CNameDlg name(this);
  if (name.DoModal() != IDOK) return;
  BYTE outer = 0, inner = 0;
  if (!FrameLineTypes(outer, inner)) {
    AfxMessageBox("В таблице drawline отстутствуют описания внешнего и внутреннего прямоугольников");
    return;
  }
  // The last number is the highest, so frames 1, 2 and 5 give 6 and the gap is not reused; an
  // empty list starts at 1.
  const int number = m_numbers.empty() ? 1 : m_numbers.back() + 1;
  if (InsertFrame(GetCurDB(4), number, name.m_strText, outer, inner)) FillFrames();
}

void CPrintFramesDlg::OnDelete() {
  const int sel = m_list.GetCurSel();
  if (sel < 0 || size_t(sel) >= m_numbers.size()) return;
  // The list is reloaded only when the deletion succeeded; otherwise it keeps its rows and
  // selection.
  if (DeleteFrame(GetCurDB(4), m_numbers[size_t(sel)])) FillFrames();
}

// ---- The application's command

void CRavletApp::OnFrames() {
  CPrintFramesDlg dlg(m_pMainWnd);
  if (dlg.DoModal() != IDOK || m_pNumNode.empty()) return;
  // Slot 0 is filled before OpenScheme is called for it, with the frame number standing where a
  // node number goes. A null document leaves the recent list as it was.
  m_pNumNode[0] = dlg.m_nSelectedFrame;
  m_pVidObj[0] = 36;
  m_pObjName[0] = dlg.m_strSelectedName;
  m_pSxem[0] = 1;
  m_pNumOrder[0] = 1;
  if (CTroskDoc* doc = OpenScheme(0)) AddToRecentFileList(RecentText(doc->m_nSxem, dlg.m_strSelectedName), 0);
}

void CRavletApp::OnUpdateFrames(CCmdUI* cmd) {
  // Without a readable frames table the command has nothing to open.
  try {
    CScrFrames probe(GetCurDB(4), "scrframes");
    if (probe.OpenNet("SELECT * FROM scrframes", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1)
      probe.Close();
    else
      cmd->Enable(FALSE);
  } catch (...) {
    cmd->Enable(FALSE);
  }
}
