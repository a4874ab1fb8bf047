// The passport form's window: one sublevel's columns made at run time, their changes, finishing
// a sublevel, the level steps and the write of the form's tables in one transaction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "FinishText.h"
#include "FormRows.h"
#include "ServiceQueries.h"
#include "db/Odbc.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

namespace {

// The command the form posts itself to show a level's sub-form once the form is on the screen.
constexpr int kSpecFormCommand = 4860;

CString StringRc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A number as the user typed it: digits with one point (or comma) and a sign, nothing else.
bool ReadNumber(CString text, double* value) {
  text.Trim();
  text.Replace(',', '.');
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end && *end == 0;
}

// Maximum length of a text column: the leading number of its format, else its width.
int MaxLength(const CString& format, int width) {
  const int n = std::atoi(format);
  return n > 0 ? n : width;
}

// Whether the driver joins the address base's tables into a transaction of the object's base: asked
// once for a write, in a transaction that writes nothing and is rolled back at once (the join ends
// with it).
bool JoinsAddressBase(CDatabNet* net, CDatabNet* names) {
  bool joined = false;
  try {
    if (!net->BeginTrans()) return false;
    joined = oradsy::JoinAddressTables(net, names);
  } catch (CException* e) {
    e->Delete();
  }
  oradsy::RollbackQuietly(net);
  return joined;
}

}  // namespace

BEGIN_MESSAGE_MAP(CInpPaspDlg, CDialog)
ON_BN_CLICKED(IDC_OR_BACK, OnButBack)
ON_BN_CLICKED(IDC_OR_FIRST, OnButFirst)
ON_BN_CLICKED(IDC_OR_FIN, OnButfin)
ON_BN_CLICKED(IDC_OR_ENABLE, OnCheckEnable)
END_MESSAGE_MAP()

CInpPaspDlg::CInpPaspDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  OradsyLoaded();
  m_pDBTown = GetCurDB(2);
  // Whether the network base keeps a calculation graph that the writes must keep in step, and the
  // kind of network (the sides of its branches' sites, its own resistance tables).
  if (GetCurDB(4)) {
    m_nVospra = oradsy::CurSetting("VOSPRA", 0);
    m_nSystem = oradsy::CurSystem();
  }
}

CInpPaspDlg::~CInpPaspDlg() {
  FreeQuery();
  FreeObjQuery();
  FreeAdrDel();
}

void CInpPaspDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OR_HEAD, m_edHead);
  DDX_Control(pDX, IDC_OR_FRAME, m_stHead);
  DDX_Control(pDX, IDC_OR_FIN, m_btnFin);
  DDX_Control(pDX, IDC_OR_FIRST, m_btnFirst);
  DDX_Control(pDX, IDC_OR_BACK, m_btnBack);
}

// ---- Life cycle

BOOL CInpPaspDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bStop = 0;
  m_nSubFinish = 0;
  m_bEndCreatForm = 0;
  m_bStopRules = 0;
  m_bBackStep = 0;
  m_bWritten = 0;
  // The tables of a write that failed are listed again only by finishing anew in the same run.
  m_nTablWriteHeld = 0;
  m_bUnicDup = 0;
  m_bInitBegun = 1;
  m_nQuickExit = 1;
  if (m_nFormMode == 1) m_nAllField = 0;
  if (m_nFormMode == 2 && !m_bPrepare) {
    // Deletion: the question, the deletion, and the run ends.
    DeleteDialogue();
    m_nLevelTexts = 0;
    CDialog::OnCancel();
    return TRUE;
  }
  if (!m_bPrepare) {
    m_bYesDefault = static_cast<int>(GetPrivateProfileInt(m_sIniSect, "YesDefault", 1, m_sIniFile));
    m_nPerson = static_cast<int>(GetPrivateProfileInt("MarnShort", "PERSON", 1, "./mnevo.ini"));
    m_nNumReg = GetCurBaseNum();
    m_sPrevFilterSect.Format("PrevFilter_%d", m_nNumReg);
    if (!m_bOneTabl) m_nMeas = ReadSelMeas();
    const bool described = LoadFormInp() != 0;
    if (described) {
      TakeBranchSite();
      TakeConsumerKeying();
    }
    if (!described || !LoadFormDescr() || !FormKeyList()) {
      m_bFormFail = 1;
      CDialog::OnCancel();
      return TRUE;
    }
    if (!GetTablName(m_nLevelTablId, &m_sTablLevel)) {
      m_bStop = 1;
      CDialog::OnCancel();
      return TRUE;
    }
    // A node's equipment handed without its own text is chosen by the user first.
    if (!m_bOneTabl && m_nTypInp == 3 && m_nWhatEq != 0 && !m_bOrder && !SearchEquipKey()) {
      m_bStopRules = 1;
      CDialog::OnCancel();
      return TRUE;
    }
    if (!OpenFormTabl()) {
      m_bStop = 1;
      CDialog::OnCancel();
      return TRUE;
    }
    if (m_bOneTabl || m_bSiteCopyEnd) {
      CDialog::OnCancel();
      return TRUE;
    }
    if (!LoadFormLevel()) return TRUE;
    m_nSubLevel = m_abSubLevel[0];
    SelectSubLevel();
    if (!PrepLevelTabl()) {
      CDialog::OnCancel();
      return TRUE;
    }
    m_bPrepare = 1;  // later runs of the same object go on from the state the steps set
  }
  m_sRowJustRead.Empty();
  if (m_nCodForm == 0 && m_nLevel == m_abLevel[0]) {
    CDialog::OnOK();
    return TRUE;
  }
  m_nLevelStep = 0;
  // A sublevel the object at hand skips is finished without being shown (by the state the rules of
  // the sublevels before it left).
  MarkSkippedSubLevels();
  const int shownSub = SubLevelIndex();
  m_nSubFinish = shownSub >= 0 ? m_anSubFinish[shownSub] : 0;
  if (m_nSubFinish) {
    DestroyColumns();
    m_nColCount = 0;
    OnButfin();
    return TRUE;
  }
  if (m_nTypForm > 3) {
    m_sMess.Format(StringRc(IDS_OR_BAD_FORM), m_nTypForm, m_sNamForm.GetString());
    AfxMessageBox(m_sMess + "formtit", MB_ICONSTOP);
    CDialog::OnCancel();
    return TRUE;
  }
  m_sNamForm.TrimRight();
  const CString prefix = StringRc(m_nFormMode == 1 ? IDS_OR_EDIT : IDS_OR_NEW);
  FormHeadText();
  m_sHeadText.TrimRight();
  m_sHeadLine = m_sHeadText.IsEmpty() ? prefix : m_sHeadText + " . " + prefix;
  m_sTitle = (m_sCaption.IsEmpty() ? CString() : m_sCaption + " - ") + m_sNamForm + " . " + prefix;
  SetWindowText(m_sTitle);
  if (m_strFormTitle.IsEmpty()) m_strFormTitle = m_sTitle;
  // A level edited in a sub-form of its own shows that instead of columns, over the form.
  if (IsSpecLevel()) {
    PostMessage(WM_COMMAND, MAKEWPARAM(kSpecFormCommand, 0), 0);
    return TRUE;
  }
  if (!CreateColumns(m_nCodForm)) {
    m_bStop = 1;
    CDialog::OnCancel();
    return TRUE;
  }
  EnableByVals();
  // Buttons: back and first on the first sublevel of the first level stay off (back quits).
  const bool firstSub = shownSub <= FirstShownSubIndex();
  const bool firstLevel = m_nLevel == m_abLevel[0];
  const bool lastSub = m_nSubLevel == m_abSubLevel[m_nSubLevels - 1];
  const bool lastLevel = m_nLevel == m_abLevel[m_nLevels - 1];
  // On the last level the sublevel before a last one finished unseen finishes the form.
  const bool lastShownOfForm = lastLevel && m_nSubLevels > 1 && shownSub == m_nSubLevels - 2 &&
                               m_anSubFinish[m_nSubLevels - 1] == 1;
  m_btnFirst.EnableWindow(!firstSub);
  m_btnBack.EnableWindow(!(firstSub && firstLevel) || m_nQuickExit);
  m_btnFin.SetWindowText(StringRc(m_nFormMode == 1 || (lastSub && (lastLevel || m_bWriteAtLevelEnd)) ||
                                          lastShownOfForm
                                      ? IDS_OR_FINISH
                                      : IDS_OR_NEXT));
  m_bEndCreatForm = 1;
  for (int i = 0; i < m_nColCount; ++i) m_asColValOld[i] = m_asColVal[i];
  return TRUE;
}

void CInpPaspDlg::TakeBranchSite() {
  if (m_nTypInp != 2 || m_nInpNumAlg == 28) return;
  // The branch dialog's choice (code 22) is a site of a branch and its side.
  if (m_nWhatEq == 22) m_nPart = 2;
  const bool heat = m_nSystem == 1, lines = m_nSystem == 5 || m_nSystem == 9;
  if (m_nPart != 2 || (!heat && !lines)) return;
  m_sSideField = heat ? "TFB" : "NLINE";
  m_nObjNum = std::atol(m_asKeyIn[0]);
  CDialBranch branch;
  branch.m_pDbNet = m_pDBNet;
  branch.m_nNumBranch = m_nObjNum;
  branch.m_nSystem = m_nSystem;
  if (heat) {
    BYTE flag = 0;
    // A branch with both pipes takes the settings' site symbol; one with one pipe has no other side.
    if (m_nWhatEq == 0 && branch.ReadFlagB(&flag) && flag == 0)
      m_nSymSite = static_cast<int>(GetPrivateProfileInt(m_sIniSect, "SYMSITE", 1, m_sIniFile));
    if (m_nWhatEq == 22) {
      m_nSymSite = std::atoi(m_asKeyIn[2]);
      // The pipe chosen is the side the form opens.
      CString pipe = m_asKeyIn[3];
      if (!pipe.Trim().IsEmpty()) {
        m_asKeyIn[1] = pipe;
        for (int i = 0; i < m_nKeys && i < kMaxKeys; ++i)
          if (m_asKeyField[i].CompareNoCase("TFB") == 0) m_asKeyVal[i] = pipe;
      }
    }
    SetTfbDir();
  } else {
    m_nNodeSides = 0;
    if (branch.ReadNodExt())
      for (int i = 0; i < branch.m_nLines && i < 20; ++i) m_abNodExtSide[m_nNodeSides++] = branch.m_aLine[i];
    if (m_nWhatEq == 0) m_nSymSite = 1;
    if (m_nWhatEq == 22) {
      m_nNodExtSide = static_cast<BYTE>(std::atoi(m_asKeyIn[1]));
      m_nSymSite = std::atoi(m_asKeyIn[2]);
    }
  }
  if (m_nWhatEq == 22) m_nWhatEq = 0;
}

void CInpPaspDlg::TakeConsumerKeying() {
  if (m_nWhatEq == 55) m_bConsHeadPlain = 1;
  if (m_nTypInp == 5) m_nKeyConsum = oradsy::CurKeyConsum();
}

void CInpPaspDlg::OnOK() {
  if (GetPrivateProfileInt(m_sIniSect, "YesEnter", 1, m_sIniFile) != 0) OnButfin();
}

// ---- Columns

int CInpPaspDlg::FindCol(CString field) {
  field.MakeUpper();
  for (int i = 0; i < m_nColCount; ++i)
    if (m_asColName[i] == field) return i;
  return -1;
}

void CInpPaspDlg::SetColDate(int col, CString text) {
  if (col < 0 || col >= kMaxCols || !m_aDateTime[col].m_hWnd) return;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  const int read = std::sscanf(text.Trim().GetString(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi);
  SYSTEMTIME st{};
  if (read < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1 || h < 0 || h > 23 || mi < 0 || mi > 59) {
    st.wYear = 1800;
    st.wMonth = st.wDay = 1;
  } else {
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(read >= 4 ? h : 0);
    st.wMinute = static_cast<WORD>(read >= 5 ? mi : 0);
  }
  m_aDateTime[col].SetTime(&st);
}

CString CInpPaspDlg::GetColDate(int col) {
  CString text;
  SYSTEMTIME st{};
  if (col < 0 || col >= kMaxCols || !m_aDateTime[col].m_hWnd || m_aDateTime[col].GetTime(&st) != GDT_VALID)
    return text;
  text.Format("%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
              st.wSecond);
  return text;
}

void CInpPaspDlg::DestroyColumns() {
  // The template's check box and combo box are given back hidden, not destroyed.
  for (int i = 0; i < kMaxCols; ++i) {
    for (CWnd* w : {static_cast<CWnd*>(&m_aCheck[i]), static_cast<CWnd*>(&m_aCombo[i])}) {
      if (!w->m_hWnd) continue;
      const int id = w->GetDlgCtrlID();
      if (id != IDC_OR_ENABLE && id != IDC_OR_NODE) continue;
      if (id == IDC_OR_NODE) m_aCombo[i].ResetContent();
      w->ShowWindow(SW_HIDE);
      w->UnsubclassWindow();
    }
  }
  for (int i = 0; i < kMaxCols; ++i) {
    if (m_aStatic[i].m_hWnd) m_aStatic[i].DestroyWindow();
    if (m_aEdit[i].m_hWnd) m_aEdit[i].DestroyWindow();
    if (m_aCheck[i].m_hWnd) m_aCheck[i].DestroyWindow();
    if (m_aCombo[i].m_hWnd) m_aCombo[i].DestroyWindow();
    if (m_aList[i].m_hWnd) m_aList[i].DestroyWindow();
    if (m_aDateTime[i].m_hWnd) m_aDateTime[i].DestroyWindow();
    if (m_aBrowse[i].m_hWnd) m_aBrowse[i].DestroyWindow();
    if (m_aEditInt[i].m_hWnd) m_aEditInt[i].DestroyWindow();
    if (m_aEditReal[i].m_hWnd) m_aEditReal[i].DestroyWindow();
  }
  if (m_editRealE.m_hWnd) m_editRealE.DestroyWindow();
}

CEdit& CInpPaspDlg::ColEdit(int col) {
  if (col < 0 || col >= kMaxCols || m_abColCtrl[col] != 18)
    return m_aEdit[col < 0 || col >= kMaxCols ? 0 : col];
  if (m_anColIntEdit[col]) return m_aEditInt[col];
  if (m_editRealE.m_hWnd && m_editRealE.GetDlgCtrlID() == ColCtrlId(col))
    return m_editRealE;
  return m_aEditReal[col];
}

void CInpPaspDlg::SetColNumber(int col, const CString& text) {
  CEdit& edit = ColEdit(col);
  if (!edit.m_hWnd || m_abColCtrl[col] != 18) return;
  double d = 0;
  const bool number = ReadNumber(text, &d);
  if (m_anColIntEdit[col]) {
    // A value longer than the format is shown whole, never cut.
    CString whole;
    whole.Format("%.0f", d);
    const int digits = std::max(m_anColIntDigits[col], whole.GetLength());
    if (number) {
      m_aEditInt[col].SetValueInt(static_cast<int>(std::llround(d)), digits);
    } else {
      m_aEditInt[col].m_nMaxLen = digits;
      m_aEditInt[col].m_strLast.Empty();
      m_aEditInt[col].m_bCheck = 0;
      m_aEditInt[col].SetWindowText("");
      m_aEditInt[col].m_bCheck = 1;
    }
    return;
  }
  if (&edit == &m_editRealE) {
    m_editRealE.SetFormat(m_asColMask[col]);
    if (number) {
      m_editRealE.SetValue(d);
    } else {
      m_editRealE.m_bCheck = 0;
      m_editRealE.SetWindowText("");
      m_editRealE.m_bCheck = 1;
    }
    return;
  }
  // The real edit: the column's format, widened where the value has more digits before its point.
  CString mask = m_asColMask[col];
  mask.Remove('E');
  mask.Trim();
  const int point = mask.Find('.');
  const int decimals = point >= 0 ? std::atoi(mask.Mid(point + 1)) : 0;
  CString shown;
  shown.Format("%.*f", decimals, std::fabs(d));
  if (number && shown.GetLength() > std::atoi(mask)) mask.Format("%d.%d", shown.GetLength() + 1, decimals);
  CEditReal& real = m_aEditReal[col];
  real.SetFormat(mask);
  if (number) {
    real.SetValue(d);
  } else {
    real.m_strLast.Empty();
    real.m_bCheck = 0;
    real.SetWindowText("");
    real.m_bCheck = 1;
  }
}

void CInpPaspDlg::ShowColText(int col, const CString& text) {
  CEdit& edit = ColEdit(col);
  if (!edit.m_hWnd) return;
  auto put = [&text](auto& masked) {
    masked.m_strLast = text;
    masked.m_bCheck = 0;
    masked.SetWindowText(text);
    masked.m_bCheck = 1;
  };
  if (m_abColCtrl[col] != 18) {
    edit.SetWindowText(text);
  } else if (m_anColIntEdit[col]) {
    put(m_aEditInt[col]);
  } else if (&edit == &m_editRealE) {
    // The exponent edit keeps a check of its own beside the one of the real edit it is made from.
    CEditReal& real = m_editRealE;
    real.m_bCheck = 0;
    put(m_editRealE);
    real.m_strLast = text;
    real.m_bCheck = 1;
  } else {
    put(m_aEditReal[col]);
  }
}

int CInpPaspDlg::FieldMaxLength(int col) {
  CString table;
  if (col < 0 || col >= m_nColCount || !m_anColTablId[col] || !m_pDBNet || m_asColName[col].IsEmpty() ||
      !GetTablName(m_anColTablId[col], &table))
    return 0;
  // The column as the driver describes it, read from no row.
  CRecordNet set(m_pDBNet, "");
  if (set.OpenNet("SELECT [" + m_asColName[col] + "] FROM [" + table + "] WHERE 1=0", CRecordset::readOnly,
                  "", CRecordset::forwardOnly) != 1)
    return 0;
  CODBCFieldInfo info;
  set.GetODBCFieldInfo(static_cast<short>(0), info);
  set.Close();
  const bool text = info.m_nSQLType == SQL_CHAR || info.m_nSQLType == SQL_VARCHAR ||
                    info.m_nSQLType == SQL_WCHAR || info.m_nSQLType == SQL_WVARCHAR;
  return text && info.m_nPrecision > 0 && info.m_nPrecision < 100000 ? static_cast<int>(info.m_nPrecision)
                                                                     : 0;
}

bool CInpPaspDlg::PathFits(int col, const CString& path) {
  const int max = FieldMaxLength(col);
  if (max <= 0 || path.GetLength() <= max) return true;
  m_sMess.Format(StringRc(IDS_OR_TOO_LONG), m_asColCaption[col].GetString(), max);
  AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
  return false;
}

void CInpPaspDlg::ReadOpeningVals() {
  if (m_nColCount <= 0 || m_aColLevel.GetSize() <= 0) return;
  CString first;
  if (m_aColLevel[0].TableId) GetTablName(m_aColLevel[0].TableId, &first);
  first.MakeUpper();
  const bool existing = m_nFormMode == 1;
  // A regulator's setting, type, mode and side as the form opens (its state's first value and the
  // hooks' old values follow them). Its node sublevel (algorithm 9) keeps what its first sublevel
  // read and chose: reading the row again would undo the type chosen there.
  if ((m_nTypInp == 1 || m_nTypInp == 3) && m_nNumAlg == 8) ReadRegulVals();
  if (first == "SOURCE" && (existing || (m_nFormMode == 0 && m_nLevel == 1 && (m_nSubLevel == 1 || m_nSubLevel == 2))))
    ReadSourceVals();
  if (first == "PGROUP" && existing) ReadPumpVals();
}

CString CInpPaspDlg::GetColNumber(int col) {
  CEdit& edit = ColEdit(col);
  if (!edit.m_hWnd) return m_asColVal[col];
  CString text;
  if (&edit == &m_editRealE) {
    edit.GetWindowText(text);
    text.Trim();
    if (text.IsEmpty()) return text;
    text.Format(m_asColFormat[col], m_editRealE.GetValue());
    return text;
  }
  edit.GetWindowText(text);
  text.Trim();
  return text;
}

CString CInpPaspDlg::ShownNumber(int col, const CString& stored) {
  double d = 0;
  if (!ReadNumber(stored, &d)) return CString();
  if (m_anColUnit[col] && m_afMeasCoef[m_anColUnit[col]] != 0) d /= m_afMeasCoef[m_anColUnit[col]];
  CString text;
  text.Format(m_asColFormat[col], d);
  return text.Trim();
}

bool CInpPaspDlg::KeepsStoredNumber(int col, const CString& table, const CString& field, const CString& text) {
  return m_abColType[col] == 2 && !m_asColShown[col].IsEmpty() && text == m_asColShown[col] &&
         GetFieldVal(table, field) == m_asColShownVal[col];
}

BOOL CInpPaspDlg::InitColVals() {
  ReadOpeningVals();
  for (int i = 0; i < m_nColCount; ++i) {
    const COLDESCR& c = m_aColLevel[i];
    CString table;
    if (c.TableId) GetTablName(c.TableId, &table);
    CString value = c.TypeCol == 6 || table.IsEmpty() ? CString() : GetFieldVal(table, m_asColName[i]);
    // The regime of an input type 34 object stored as 1 is shown as -1, its yes as a yes/no field.
    if (m_nTypInp == 34 && m_asColName[i].CompareNoCase("REGIM") == 0 && CString(value).Trim() == "1") value = "-1";
    // The value the field rules propose for the form's type; the others fill what they leave empty.
    CString proposed;
    // The filter a first-value rule chains this column's choice with (the entries of the value
    // of the column before); any filter set before stays for the rules that keep one.
    const CString filterBefore = m_strColFilter;
    m_strColFilter.Empty();
    // A first-value rule that failed proposes nothing: the column takes the value of its other
    // sources (an existing object's own), and the columns after it are filled as ever.
    if (!ChngCoord(i, table, m_asColName[i], &proposed)) proposed.Empty();
    const CString chained = m_strColFilter;
    if (chained.IsEmpty()) m_strColFilter = filterBefore;
    proposed.Trim();
    if (!proposed.IsEmpty()) value = proposed;
    if (value.IsEmpty() && m_nFormMode != 1) value = c.DefValue;
    value.Trim();
    if (c.TypeCol == 2 && !value.IsEmpty()) {
      double d = 0;
      if (ReadNumber(value, &d)) {
        // Kept in the base unit, as read or as an earlier finish of the form stored it; shown in the
        // person's unit.
        if (m_anColUnit[i] && m_afMeasCoef[m_anColUnit[i]] != 0) d /= m_afMeasCoef[m_anColUnit[i]];
        value.Format(m_asColFormat[i], d);
      }
    }
    // The value entered last in this column (rizire.ini, the level table's section) where a new
    // object has none of its own: an empty value, or one made of zeros and points only.
    // A key or a single-field unique value is never proposed: the new row would take another's.
    bool keyField = IsUnicKeyField(table, m_asColName[i]) != FALSE;
    if (CTableKey* key = table.IsEmpty() ? nullptr : FindTablKey(table))
      for (int j = 0; j < key->m_nKey; ++j)
        if (key->m_asKeyField[j] == m_asColName[i]) keyField = true;
    if (m_bYesDefault && (m_nFormMode == 0 || m_nFormMode == 3) && !m_asColName[i].IsEmpty() && !keyField &&
        value.SpanIncluding("0.") == value) {
      char remembered[81] = {};
      GetPrivateProfileString(m_sTabl, m_asColName[i], "", remembered, sizeof remembered, m_sIniFile);
      if (*remembered || !table.IsEmpty()) value = remembered;
      if (value.IsEmpty()) value = c.DefValue;
      value.Trim();
    }
    if (m_abColCtrl[i] == 9) value = StringRc(IDS_OR_BTN_INPUT);
    if (m_abColCtrl[i] == 9 || m_abColCtrl[i] == 20) {
      m_asColVal[i] = value;
      continue;  // a button shows no value
    }
    if (c.TypeCol == 4) value = value == "1" || value.CompareNoCase("true") == 0 || value == "-1" ? "1" : "0";
    // A pump group's range by the passport: the columns after the first keep what the passport
    // put in them as the first column was given its value.
    const bool byPassport = m_nTypInp == 1 && m_nNumAlg == 7 && i > 0 && m_asColVal[0] == "3";
    if (!byPassport) m_asColVal[i] = value;
    // What the rules keep of some columns (an empty subtype or diameter takes the one in hand).
    if (!InitSpecCols(i, table, m_asColName[i])) return FALSE;
    value = m_asColVal[i];
    // A number shown rounded to its format from the value the form holds (the text the finish
    // compares).
    m_asColShown[i].Empty();
    m_asColShownVal[i].Empty();
    if (c.TypeCol == 2 && !table.IsEmpty()) {
      const CString held = GetFieldVal(table, m_asColName[i]);
      if (!held.IsEmpty() && CString(value).Trim() == ShownNumber(i, held)) {
        m_asColShown[i] = value;
        m_asColShownVal[i] = held;
      }
    }
    if (!m_hWnd) continue;
    switch (m_abColCtrl[i]) {
      case 2:
        m_aCheck[i].SetCheck(value == "1");
        break;
      case 19:
        SetColDate(i, value);
        break;
      case 4:
      case 41:
      case 5: {
        // A choice the rule chained to the column before offers that column's entries only (the
        // list was filled whole as the columns were made, before any value was in). A filter the
        // query cannot take (a code of another type) leaves the list whole, as it was, unsaid.
        if (!chained.IsEmpty() && !c.QueryVar.IsEmpty() && m_anColClass[i] == 0) {
          const int quiet = m_pDBNet->m_blok.m_bQuiet;
          m_pDBNet->m_blok.m_bQuiet = 1;
          const BOOL opened = OpenColQueryFilter(i, chained);
          m_pDBNet->m_blok.m_bQuiet = quiet;
          if (opened) {
            if (m_abColCtrl[i] == 5)
              FillListCol(i);
            else
              FillComboCol(i);
          }
        }
        int sel = -1;
        for (int k = 0; k < m_asColItems[i].GetSize(); ++k)
          if (m_asColItems[i][k] == value) sel = k;
        if (m_abColCtrl[i] == 5)
          m_aList[i].SetCurSel(sel);
        else
          m_aCombo[i].SetCurSel(sel);
        break;
      }
      case 18:
        SetColNumber(i, value);
        break;
      default:
        m_aEdit[i].SetWindowText(value);
        break;
    }
    if (!m_asColShown[i].IsEmpty()) m_asColShown[i] = ColEditText(i);
    if (m_anColNoCor[i]) {
      if (m_abColCtrl[i] == 1 || m_abColCtrl[i] == 18)
        ColEdit(i).SendMessage(EM_SETREADONLY, TRUE);
      else
        if (CWnd* w = ColWnd(i)) w->EnableWindow(FALSE);
    }
  }
  // An edit's rules wait for a text typed over the one the level opened with.
  for (int k = 0; k < kMaxCols; ++k) {
    m_asColRuled[k].Empty();
    if (k < m_nColCount && m_hWnd && (m_abColCtrl[k] == 1 || m_abColCtrl[k] == 18)) m_asColRuled[k] = ColEditText(k);
  }
  return TRUE;
}

// ---- Change dispatch

CString CInpPaspDlg::ColEditText(int col) {
  CString text;
  if (m_abColCtrl[col] == 18)
    text = GetColNumber(col);
  else if (m_aEdit[col].m_hWnd)
    m_aEdit[col].GetWindowText(text);
  return text;
}

BOOL CInpPaspDlg::ChngLoadNorms(int col) {
  if ((m_nTypInp != 5 && m_nTypInp != 7) || m_nNumAlg2 != 2) return TRUE;
  BOOL ok = TRUE;
  // The people count gives the norm load by the function.
  if (FindCol("LOADNORM") >= 0 && FindCol("NUMINHAB") == col) ChngNumInhab();
  const int people = FindCol("NUMINHAB") >= 0 ? FindCol("NUMINHAB") : FindCol("KOLPEOPL");
  if (people < 0 || FindCol("SUPPL_WAT") < 0) return ok;
  // The people count gives every water load by the kind of supply.
  if (people == col && m_abColCtrl[col] == 18) ok = ChngSupplWat(people, CString()) && ok;
  // A load limit or the hot-water share gives the loads that follow from it.
  if (m_nTypInp == 7 && col > 0 && m_abColCtrl[col] == 18 && !m_anColIntEdit[col]) {
    int changed = -1;
    for (const char* f : {"LOADMIN", "LOADMAX", "PARTHW"}) {
      if (FindCol(f) < 0) return ok;
      if (FindCol(f) == col) changed = col;
    }
    if (changed >= 0) {
      m_asColVal[col] = ColEditText(col);
      ok = ChngSupplWat(people, m_asColName[col]) && ok;
    }
  }
  return ok;
}

bool CInpPaspDlg::TypingCounts() const {
  const BYTE t = m_nTypInp, a = m_nNumAlg;
  if (a == 33) return true;
  return !((t == 2 && (a == 1 || a == 2 || a == 3)) || (t == 16 && a == 1) ||
           (t == 5 && (a == 11 || a == 12 || a == 14 || a == 15 || a == 20)));
}

BOOL CInpPaspDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kSpecFormCommand && lParam == 0) {
    RunSpecForm();
    return TRUE;
  }
  const int i = ColOfCtrlId(id);
  // The template's check box keeps the first column's value and goes on to its handler.
  if (id == IDC_OR_ENABLE) {
    if (i == 0 && m_aCheck[0].m_hWnd && (code == 0 || code == 5)) m_asColVal[0].Format("%d", m_aCheck[0].GetCheck());
    return CDialog::OnCommand(wParam, lParam);
  }
  if (i < 0 || i >= m_nColCount || !m_bInitBegun) return CDialog::OnCommand(wParam, lParam);
  // A masked edit checks each change itself first (its reflected notes); the form's dispatch of
  // the change follows all the same.
  if (lParam) ReflectLastMsg(reinterpret_cast<HWND>(lParam));
  if (m_bStopRules || !m_bEndCreatForm) return TRUE;
  // The template's combo left: the node typed there refills the branches after it.
  if (id == IDC_OR_NODE && code == CBN_KILLFOCUS) {
    OnKillFocusCol();
    return TRUE;
  }
  switch (m_abColCtrl[i]) {
    case 1:
    case 18:
      // A text that lost the focus refills the person's choice after it, the text at hand.
      if (code == 0x200 && m_nNumAlg2 == 54 && m_abColCtrl[i] == 1 && i + 1 < m_nColCount &&
          m_abColCtrl[i + 1] == 41) {
        if (!FillDepCombos(i + 1)) return FALSE;
      }
      // The text changed, or the edit was left: the columns depending on it first. On a pipe
      // section's pipe and resistance forms, a pump station's and a consumer's load forms the
      // text counts only once the edit is left (each keystroke would look the pipe up again).
      if ((code == 0x300 && TypingCounts()) || code == 0x200) {
        const CString text = ColEditText(i);
        if (text != m_asColVal[i]) {
          // A changed text is finished afresh: a refusal of the text before it no longer stands.
          m_abColErr[i] = 0;
          if (!ChngLoadNorms(i)) m_abColErr[i] = 1;
          ChngDepCols(i);
          m_asColVal[i] = text;
        }
      }
      // A number typed into the first column of algorithm 33 opens or closes the columns after it.
      if (code == 0x300 && i == 0 && m_nNumAlg == 33) EnableColumns(1, std::atoi(ColEditText(0)) != 0);
      // An edit left: the column's rules (and the first column's) run once for each text typed
      // into it, not on every pass of the focus through it (the pump's question would come back
      // each time).
      if (code == 0x200) {
        const CString text = ColEditText(i);
        if (text != m_asColRuled[i]) {
          m_asColRuled[i] = text;
          // The new text's refusal by the columns depending on it stands; these rules add theirs.
          BOOL taken = ChngColRules(i);
          if (i == 0) taken = ChngFirstColRules(i) && taken;
          if (!taken) m_abColErr[i] = 1;
        }
      }
      break;
    case 2:
      if (code == 0 || code == 5) {  // clicked
        m_asColVal[i].Format("%d", m_aCheck[i].GetCheck());
        // On algorithm 33 a mark after the first column opens or closes the columns after it.
        if (m_nNumAlg == 33 && i != 0) EnableColumns(i + 1, m_aCheck[i].GetCheck() == 1);
      }
      break;
    case 4:
    case 41:
    case 5: {
      if (code != 1) break;  // the choice changed
      const int sel = m_abColCtrl[i] == 5 ? m_aList[i].GetCurSel() : m_aCombo[i].GetCurSel();
      m_asColVal[i] = sel >= 0 && sel < m_asColItems[i].GetSize() ? m_asColItems[i][sel] : CString();
      // A valve's kind of shut-off switches its year, diameter, length and sections.
      if (m_nTypInp == 3 && m_nNumAlg == 1 && m_asColName[i] == "TYPETO") ChngYearI(i);
      // A goods type that is not sorted leaves no sort to choose.
      if (m_nTypInp == 13 && m_nNumAlg == 1 && m_asColName[i] == "CODTG") {
        const int sg = FindCol("CODSG");
        if (sg >= 0) ChngNoSortTg(i, sg);
      }
      // Columns enabled, cleared or refilled by this choice: the column is in error while a rule
      // refuses it, and clear again once they take it.
      BOOL taken = ChngColRules(i);
      taken = ChngChoiceRules(i) && taken;
      m_abColErr[i] = taken ? 0 : 1;
      break;
    }
    case 9:
    case 20:
      if (code != 0 && code != 5) break;  // clicked or double-clicked
      // A pipe site's button: the site's local resistances.
      if (m_nTypInp == 2 && (m_nNumAlg == 3 || m_nNumAlg2 == 4) && !InputSiteLocRes()) m_abColErr[i] = 1;
      // A browse button: the chosen file or folder is the column's value; a cancel keeps it.
      if (m_abColCtrl[i] == 20 && m_nNumAlg == 27) {
        const CString path = OnBrowse(i);
        if (!path.IsEmpty()) m_asColVal[i] = path;
      }
      break;
    default:
      break;
  }
  return TRUE;
}

// ---- Finishing

void CInpPaspDlg::OnButfin() {
  // The values the finish remembers replace the settings file once: the columns' after the loop
  // over them, the previous filter's when the finish ends (a refused finish writes what it had).
  ulm::ProfileWriteBatch remembered;
  m_bBackStep = 0;
  m_bFinErr = 0;
  // A column the finishing rules refused last time is asked again: what they refused may have been
  // mended in another column.
  for (int i = 0; i < kMaxCols; ++i)
    if (m_abColFinErr[i]) m_abColFinErr[i] = m_abColErr[i] = 0;
  // Statements an earlier, refused finishing of this level queued are made again by this one.
  DropFinishQueue();
  m_strFinTabl.Empty();
  CString tableLast;
  int lastId = 0;
  const bool lastSub = m_nSubLevel == m_abSubLevel[m_nSubLevels - 1];
  const bool lastLevel = m_nLevel == m_abLevel[m_nLevels - 1];
  const int sub = SubLevelIndex();
  std::vector<SubTablMet> met;  // other tables whose columns this sublevel stores
  for (int i = 0; i < m_nColCount && !m_nSubFinish; ++i) {
    const CString field = m_asColName[i];
    CString value = m_asColVal[i];
    if (m_hWnd) switch (m_abColCtrl[i]) {
        case 1: {
          m_aEdit[i].GetWindowText(value);
          value.TrimRight();
          const int max = MaxLength(m_asColFormat[i], m_anColWidth[i]);
          if (m_abColType[i] != 9 && max > 0 && value.GetLength() > max) {
            m_sMess.Format(StringRc(IDS_OR_TOO_LONG), m_asColCaption[i].GetString(), max);
            AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
            return;
          }
          // The path a browse button put beside it must fit its field.
          if (i > 0 && m_abColCtrl[i - 1] == 20 && !PathFits(i, value)) return;
          break;
        }
        case 20:  // a chosen path must fit its field
          if (!PathFits(i, value)) return;
          break;
        case 18:
          if (m_abColType[i] == 2) value = GetColNumber(i);
          break;
        case 2:
          value.Format("%d", m_aCheck[i].GetCheck());
          break;
        case 19:
          value = GetColDate(i);
          break;
        case 4:
        case 41:
        case 5: {
          const int sel = m_abColCtrl[i] == 5 ? m_aList[i].GetCurSel() : m_aCombo[i].GetCurSel();
          value = sel >= 0 && sel < m_asColItems[i].GetSize() ? m_asColItems[i][sel] : CString();
          if (m_abColCtrl[i] == 41) {
            m_abColErr[i] = 0;
            if (sel < 0) {
              AfxMessageBox(m_asColLabel[i] + StringRc(IDS_OR_NO_CHOICE), MB_ICONEXCLAMATION);
              m_abColErr[i] = 1;
            }
          }
          break;
        }
        default:
          break;
      }
    m_asColVal[i] = value;
    // A number column takes a number or nothing.
    double number = 0;
    if (m_abColType[i] == 2 && !value.IsEmpty() && !ReadNumber(value, &number)) {
      m_sMess.Format(StringRc(IDS_OR_NOT_A_NUMBER), m_asColCaption[i].GetString(), value.GetString());
      AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
      return;
    }
    if (m_anColTablId[i] && m_anColTablId[i] != lastId) {
      CString table;
      if (!GetTablName(m_anColTablId[i], &table)) {
        CDialog::OnCancel();
        return;
      }
      m_sSiteTabl = table;  // the table in hand, for the rules
      if (m_anColTablId[i] != m_nTablIdCur) {
        if (!FormKeyTabl(table)) {
          CDialog::OnCancel();
          return;
        }
        if (lastSub) AddTablWrite(table, m_anColTablId[i]);
        met.push_back({table, m_anColTablId[i], m_nNumAlg});
      }
      tableLast = m_sTablLast = table;
      lastId = m_anColTablId[i];
    }
    const CString table = m_anColTablId[i] ? m_sTablLast : CString();
    if (m_bYesDefault && !table.IsEmpty() && !field.IsEmpty())
      WritePrivateProfileString(m_sTabl, field, value, m_sIniFile);
    if (field.IsEmpty() || m_abColType[i] == 6) continue;
    // The finishing filter decides whether the column is stored as usual.
    if (!table.IsEmpty() && ButFinChannel(table, field, i)) {
      if (KeepsStoredNumber(i, table, field, value)) {
        // Left as the form showed it rounded: the number stays as stored, every digit.
        m_strLoadText = GetFieldVal(table, field);
        SetFieldVal(table, field, m_strLoadText, m_abColType[i]);
      } else if (m_anColUnit[i] && m_abColType[i] == 2 && !value.IsEmpty()) {
        m_strLoadText = oradsy::ExactNumber(number * oradsy::UnitFactor(m_afMeasCoef[m_anColUnit[i]]));
        SetFieldVal(table, field, m_strLoadText, m_abColType[i]);
      } else {
        m_strLoadText = value;
        SetFieldVal(table, field, value, m_abColType[i]);
      }
    }
    // The column's finishing rules; a refusal keeps the form open with its values.
    if (!table.IsEmpty()) m_strFinTabl = table;
    if (m_abColErr[i] && m_nTypInp == 2 && m_nNumAlg >= 1 && m_nNumAlg <= 3) m_abColErr[i] = 0;
    if (!m_abColErr[i] && !SpecButFinField(table, field, i)) {
      m_abColErr[i] = m_abColFinErr[i] = 1;
      m_nNumAlg = m_nNumAlg2;
      return;
    }
  }
  remembered.Flush();
  for (int i = 0; i < m_nColCount; ++i)
    if (m_abColErr[i]) m_bFinErr = 1;
  // The finishing rules of the whole form.
  if (!m_bFinErr && !m_nSubFinish && !SpecButFinForm(m_sTabl)) m_bFinErr = 1;
  // Every table the sublevel touched must keep its unique keys.
  if (!m_bFinErr)
    for (int i = 0; i < m_nFullTabl && !m_bFinErr; ++i) {
      bool used = m_asFullTablName[i] == m_sTabl;
      for (int c = 0; c < m_nColCount; ++c)
        if (m_anColTablId[c] == m_anFullTablId[i]) used = true;
      if (used && !ContrValUnicKey(m_asFullTablName[i])) m_bFinErr = 1;
    }
  if (m_bFinErr) {
    m_nNumAlg = m_nNumAlg2;
    return;
  }
  // The values this sublevel stored of other tables are written with the level: remembered
  // here, added by the level's last sublevel with its own.
  if (sub >= 0 && sub < kMaxCols) m_aSubTablMet[sub] = met;
  if (lastSub) AddEarlierSubLevelTables();
  if (lastSub) AddTablWrite(m_sTabl, m_nTablIdCur);
  if (m_nFormMode == 1 && !m_nSubFinish && !m_bNew) {
    for (const SubTablMet& t : met) AddTablWrite(t.table, t.id);
    if (!tableLast.IsEmpty()) AddTablWrite(tableLast, lastId);
    AddTablWrite(m_sTabl, m_nTablIdCur);
    if (!WriteTabl()) {
      m_nNumAlg = m_nNumAlg2;
      return;
    }
    m_sLastTabl = m_sTabl;
    CDialog::OnCancel();
    return;
  }
  if (lastSub && (lastLevel || m_bWriteAtLevelEnd)) {
    if (!tableLast.IsEmpty()) AddTablWrite(tableLast, lastId);
    if (m_bWriteAtLevelEnd && !WriteTabl()) {
      m_nNumAlg = m_nNumAlg2;
      return;
    }
  }
  m_sLastTabl = m_sTabl;
  if ((!lastLevel && m_nFormMode != 3) || !lastSub) {
    KeepFinishQueue();
    NextLevel();
    return;
  }
  CDialog::OnCancel();
}

BOOL CInpPaspDlg::ContrValUnicKey(CString table) {
  if (m_nTypInp == 9 || m_nSubFinish) return TRUE;
  CTableKey* key = FindTablKey(table);
  if (!key) return TRUE;
  CString mess = m_sCaption.IsEmpty() ? CString() : m_sCaption + ". ";
  // A text key without a value cannot be written.
  for (int j = 0; j < key->m_nKey; ++j) {
    if (key->m_abKeyType[j] != 1) continue;
    CString v = GetFieldVal(table, key->m_asKeyField[j]);
    if (v.IsEmpty()) v = GetKeyVal(table, key->m_asKeyField[j]);
    if (v.IsEmpty() && FindCol(key->m_asKeyField[j]) >= 0) {
      AfxMessageBox(mess + " " + key->m_asKeyField[j] + StringRc(IDS_OR_NO_KEY), MB_ICONEXCLAMATION);
      m_bUnicDup = 1;
      return FALSE;
    }
  }
  if (m_nFormMode == 2) return TRUE;
  // A laying's duplicate is told by its node, object, year and month rather than by the pairs.
  const bool laying = m_nTypInp == 34 && m_nNumAlg2 == 1;
  for (int k = 0; k < key->m_nUnicInd; ++k) {
    bool shown = false, complete = true, changed = m_nFormMode != 1, byName = false;
    CString filter, pairs, nodeHead, told;
    for (int j = 0; j < key->m_abUnicIndFld[k]; ++j) {
      const CString field = key->m_asUnicIndFld[k * 10 + j];
      // An equipment form's index on the name's number is the names' own affair.
      if (m_nTypInp == 4 && field.CompareNoCase("NUMNAME") == 0) byName = true;
      if (FindCol(field) >= 0) shown = true;
      const CString v = GetFieldVal(table, field);
      if (!IsFieldValRead(table, field)) changed = true;
      if (v.IsEmpty()) {
        complete = false;
        break;
      }
      if (!filter.IsEmpty()) filter += " AND ";
      const BYTE type = GetFieldKind(table, field);
      double d = 0;
      if (type == 1 || !ReadNumber(v, &d)) {
        filter += field + "=" + SqlText(v);
      } else {
        CString num;
        num.Format("%.17g", d);
        filter += field + "=" + num;
      }
      // The node is the object's own: named only on a laying form.
      if (field.CompareNoCase("NUMNODE") != 0 || m_nTypInp == 34)
        pairs += key->m_asUnicIndDescr[k * 10 + j] + "=" + v + " ";
      if (!laying) continue;
      if (field.CompareNoCase("NUMNODE") == 0) {
        const CString& node = m_asRuleText[kRuleNode34];
        nodeHead = (m_sObjName.IsEmpty() ? m_sCaption : m_sObjName) + ".\n" + (node.IsEmpty() ? v : node);
      } else if (field.CompareNoCase("NAMOBJ") == 0) {
        const CString& name = m_asRuleText[kRuleName34];
        told += StringRc(IDS_OR_DUP_OBJECT) + "'" + (name.IsEmpty() ? v : name) + "'";
      } else if (field.CompareNoCase("YEAR") == 0) {
        told += StringRc(IDS_OR_DUP_YEAR) + v;
      } else if (field.CompareNoCase("MONTH") == 0) {
        told += StringRc(IDS_OR_DUP_MONTH) + v;
      }
    }
    if (!shown || !complete || !changed || byName) continue;
    // Another row than the object's own holds the values.
    const CString own = FormFilterTabl(table);
    CString sql = "SELECT COUNT(*) AS CNT FROM " + table + " WHERE " + filter;
    bool hasOwn = false;
    for (int j = 0; j < key->m_nKey; ++j)
      if (!key->m_asKeyVal[j].IsEmpty()) hasOwn = true;
    if (hasOwn && !own.IsEmpty() && m_lstRowTabl.Find(key->m_sTabl)) sql += " AND NOT (" + own + ")";
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDBNet, sql, 1, rows)) {
      // A check that cannot run lets nothing through.
      AfxMessageBox(StringRc(IDS_OR_DUP_UNCHECKED), MB_ICONSTOP);
      m_bUnicDup = 1;
      return FALSE;
    }
    const CString count = rows.empty() ? CString() : rows[0][0];
    if (std::atol(count) > 0) {
      const CString head = laying ? (nodeHead.IsEmpty() ? mess : nodeHead) + told : mess + pairs;
      AfxMessageBox(head + StringRc(IDS_OR_DUPLICATE), MB_ICONEXCLAMATION);
      m_bUnicDup = 1;
      return FALSE;
    }
  }
  return TRUE;
}

// ---- Writing

int CInpPaspDlg::WrTabl(int index, long* rowsChanged) {
  if (rowsChanged) *rowsChanged = -1;
  const CString table = m_asTablWrite[index];
  CTableKey* key = FindTablKey(table);
  if (!key) return 0;
  const bool update = m_lstRowTabl.Find(table) != nullptr;
  // Key values of a new row: from the leading table, the entered values, or the next free number.
  FormKeyTabl(table);
  bool generated = false;
  for (int j = 0; j < key->m_nKey && !update; ++j) {
    if (!key->m_asKeyVal[j].IsEmpty()) continue;
    CString v = GetFieldVal(table, key->m_asKeyField[j]);
    // A key field the leading table fills is that row's: never a number of this table's own.
    bool led = false;
    for (int r = 0; r < key->m_nRelFld && !key->m_sLeadTabl.IsEmpty(); ++r)
      if (key->m_asThisFld[r] == key->m_asKeyField[j]) led = true;
    // A consumer's table keyed by its node and order takes both from the consumer.
    if (j < 2 && KeyedByConsumerNode(*key)) led = true;
    if (v.IsEmpty() && led) return 0;
    if (v.IsEmpty() && key->m_abKeyType[j] != 1) {
      long n = 0;
      if (!NewNumKey(table, key->m_asKeyField[j], &n)) return 0;
      v.Format("%ld", n);
      generated = true;
      m_sGenTabl = table;
      m_sGenFilter = NumKeyFilter(table, key->m_asKeyField[j]);
      m_sGenField = key->m_asKeyField[j];
      m_nGenNum = n;
    }
    key->m_asKeyVal[j] = v;
    SetFieldRead(table, key->m_asKeyField[j], v);
  }
  // Fields the field rules marked take the next number among the rows of their filter here, inside
  // the write's transaction; a number another user took meanwhile is retried as a key is.
  for (int i = 0; i < m_nNumFields; ++i) {
    CString entered;
    if (!FindRowVal(table, m_strNumFieldName[i], &entered)) continue;
    long next = 0;
    if (!NextNumField(table, i, &next)) return 0;
    CString v;
    v.Format("%ld", next);
    SetFieldVal(table, m_strNumFieldName[i], v, 2);
    generated = true;
    m_sGenTabl = table;
    m_sGenField = m_strNumFieldName[i];
    m_nGenNum = next;
    m_sGenFilter = m_strNumFieldFilter[i];
  }
  CStringArray values;
  CArray<int, int> numbers;
  CString names, marks, sets;
  auto add = [&](const CString& field, const CString& value, BYTE kind, BYTE type) {
    CString mark = "?";
    double d = 0;
    if (value.IsEmpty() || ((kind == 3 || type == 3) && oradsy::IsEmptyDate(value))) {
      // An empty date (the year 1800 a date control shows for none) is no date.
      mark = "NULL";
    } else if (type == 2 && kind != 1 && ReadNumber(value, &d)) {
      // A checked number goes into the statement as a number.
      if (d == static_cast<double>(static_cast<long>(d)) && !FieldIsReal(table, field)) {
        mark.Format("%ld", static_cast<long>(d));
      } else {
        mark.Format("%.17g", d);
      }
    } else {
      values.Add(value);
      numbers.Add(0);
    }
    if (!names.IsEmpty()) {
      names += ", ";
      marks += ", ";
      sets += ", ";
    }
    names += field;
    marks += mark;
    sets += field + "=" + mark;
  };
  // Every value put by a rule or the user is written; what the core only read from the row is not.
  auto written = [&](const CTableField* f) {
    return f->m_sTabl == table && f->m_nKind != 6 && WritesField(*f);
  };
  for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
    CTableField* f = m_listField.GetNext(pos);
    if (!written(f)) continue;
    bool isKey = false;
    for (int j = 0; j < key->m_nKey; ++j)
      if (key->m_asKeyField[j] == f->m_sField) isKey = true;
    if (isKey && update) continue;
    const BYTE type = GetFieldKind(table, f->m_sField);
    add(f->m_sField, f->m_nKind == 4 ? (f->m_sVal == "1" ? CString("1") : CString("0")) : f->m_sVal,
        f->m_nKind, f->m_nKind == 4 ? 2 : type);
  }
  // A row written is stamped with the person and the time where its table has the columns (and
  // the form holds no value of its own for them).
  if (!update || !sets.IsEmpty())
    for (const auto& [column, value] : ControlFields(table, false)) {
      bool own = false;
      for (POSITION pos = m_listField.GetHeadPosition(); pos && !own;) {
        const CTableField* f = m_listField.GetNext(pos);
        own = written(f) && f->m_sField.CompareNoCase(column) == 0;
      }
      if (!own) add(column, value, 0, column == "CONTROLPERS" ? 2 : 3);
    }
  if (update) {
    if (sets.IsEmpty()) return 1;
    const CString filter = m_sGroupWhere.IsEmpty() ? FormFilterTabl(table) : m_sGroupWhere;
    // A calculation-parameter form's table without a key holds one row (a base's settings): the
    // update is that row's.
    const bool keyless = key->m_nKey == 0 && m_nTypInp == 9 && m_sGroupWhere.IsEmpty();
    if (filter.IsEmpty() && !keyless) return 0;
    m_sTablSql = "UPDATE " + table + " SET " + sets + (keyless ? CString() : " WHERE " + filter);
  } else {
    for (int j = 0; j < key->m_nKey; ++j) {
      bool listed = false;
      for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
        CTableField* f = m_listField.GetNext(pos);
        if (written(f) && f->m_sField == key->m_asKeyField[j]) listed = true;
      }
      if (!listed) add(key->m_asKeyField[j], key->m_asKeyVal[j], 0, key->m_abKeyType[j]);
    }
    m_sTablSql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
  }
  // A number generated here may have been taken by another user since it was read: the writer
  // looks at that after the rollback, and says what failed itself when it was not a duplicate.
  const int quiet = m_pDBNet->m_blok.m_bQuiet;
  if (generated) m_pDBNet->m_blok.m_bQuiet = 1;
  m_nSqlResult = m_pDBNet->ExecuteBoundNet(m_sTablSql, values, numbers, rowsChanged);
  m_pDBNet->m_blok.m_bQuiet = quiet;
  if (m_nSqlResult != 1) return generated ? -2 : 0;
  if (!update && !m_lstRowTabl.Find(table)) m_lstRowTabl.AddTail(table);
  return 1;
}

int CInpPaspDlg::WriteTabl() {
  if (m_nTablWrite == 0) return 1;
  // The recalculation after the write follows the table listed last (the sublevel's own), whatever
  // order the relations give the write.
  const CString lastTable = m_asTablWrite[m_nTablWrite - 1];
  const BYTE lastAlg = m_abTablWrAlg[m_nTablWrite - 1];
  OrderTablWrite();
  // The fields' types are asked once for this write; the next write asks the meta base again.
  std::map<CString, BYTE> fieldKinds;
  struct KeepKinds {
    std::map<CString, BYTE>*& slot;
    std::map<CString, BYTE>* before;
    ~KeepKinds() { slot = before; }
  } keepKinds{m_pWriteFieldKinds, m_pWriteFieldKinds};
  if (!m_pWriteFieldKinds) m_pWriteFieldKinds = &fieldKinds;
  // What the user changed, for the recalculation after the write.
  // (each table under its own algorithm number, as in its write step below).
  const BYTE numAlg = m_nNumAlg;
  bool marked = true;
  for (int i = 0; i < m_nTablWrite && marked; ++i) {
    m_nNumAlg = m_abTablWrAlg[i];
    marked = MarkChanged(m_asTablWrite[i]) != FALSE;
  }
  m_nNumAlg = numAlg;
  if (!marked) {
    // A value refused before anything is written (the rule told why): nothing is written, and
    // the tables are listed again with the next finishing.
    m_nTablWriteHeld = m_nTablWrite;
    m_nTablWrite = 0;
    return 0;
  }
  // The object's address rows (AREA, USEADR of the town-names base). Where the driver joins those
  // tables into the network connection's transaction, they are written in each attempt on that
  // connection and committed with the object in its one commit. Otherwise (a server) they are
  // written now inside their own transaction on the town-names base, committed only after the
  // object's tables are, and rolled back with them.
  const bool addresses = m_bAddrWrite && m_pDBNames;
  const bool ownAddrTrans = addresses && m_pDBNames != m_pDBNet;
  const bool joinAddr = ownAddrTrans && JoinsAddressBase(m_pDBNet, m_pDBNames);
  bool addrOpen = false;
  // Joined: the rows are no longer written (they could not be, or the commit would refuse them), and
  // whether the user was told so already.
  bool addrDropped = false, addrToldLate = false;
  long area = 0;
  auto putArea = [&](long number) {
    CString text;
    text.Format("%ld", number);
    SetFieldVal(m_sTabl, "NUMAREA", text, 2);
    SetKeyVal(m_sTabl, "NUMAREA", text);
  };
  auto writeAddresses = [&](CDatabNet* db) {
    long written = 0;
    m_areaStat.m_pDBNames = db;
    try {
      written = m_areaStat.WrAddresAfter();
    } catch (CException* e) {
      e->Delete();
      written = 0;
    }
    m_areaStat.m_pDBNames = m_pDBNames;
    return written;
  };
  if (addresses && !joinAddr) {
    bool begunTwn = !ownAddrTrans;
    try {
      if (ownAddrTrans) begunTwn = m_pDBNames->BeginTrans() != FALSE;
    } catch (CException* e) {
      e->Delete();
      begunTwn = false;
    }
    if (begunTwn) {
      addrOpen = ownAddrTrans;
      area = writeAddresses(m_pDBNames);
    }
    if (!begunTwn) AfxMessageBox("Ошибка BeginTrans TWN", MB_ICONSTOP);
    if (area == 0) {
      if (addrOpen) oradsy::RollbackQuietly(m_pDBNames);
      addrOpen = false;
      AfxMessageBox(StringRc(IDS_OR_ADDRESS_LATE), MB_ICONEXCLAMATION);
    }
    putArea(area);
  }

  // Rows, keys and field values as they were, to be restored when the transaction is rolled back:
  // taken after address rows of their own transaction were written, so that the object's NUMAREA
  // stays with the values a second attempt writes (those rows are written once for all attempts;
  // joined rows go with each attempt's transaction and are written again).
  HeldValues held(*this);

  bool ok = false;
  bool begun = false;
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    m_sGenTabl.Empty();
    m_sGenFilter.Empty();
    int result = 0;
    const int quiet = m_pDBNet->m_blok.m_bQuiet;
    // Whatever the base throws (a refused commit, a lost connection) fails the write like a refused
    // statement: rolled back, the form as it was, and said once below.
    begun = false;
    try {
      begun = m_pDBNet->BeginTrans() != FALSE;
      result = begun ? 1 : 0;
      if (result == 1 && joinAddr) {
        if (addrDropped) {
          putArea(0);
        } else if (!oradsy::JoinAddressTables(m_pDBNet, m_pDBNames)) {
          result = 0;
        } else {
          area = writeAddresses(m_pDBNet);
          if (area == 0) {
            // What was written of them before the failure is in this transaction: it begins again
            // without them, and the object is written with address number 0.
            addrDropped = addrToldLate = true;
            oradsy::RollbackQuietly(m_pDBNet);
            AfxMessageBox(StringRc(IDS_OR_ADDRESS_LATE), MB_ICONEXCLAMATION);
            begun = m_pDBNet->BeginTrans() != FALSE;
            result = begun ? 1 : 0;
          }
          putArea(area);
        }
      }
      // Statements the field rules queued for this write run first, inside its transaction.
      for (int q = 0; result == 1 && q < m_asPreWriteSql.GetSize(); ++q)
        if (m_pDBNet->ExecuteSQLNet(m_asPreWriteSql[q]) != 1) result = 0;
      if (result == 1) result = RunFinishSql();
      if (m_bGroupInp && m_pGroupObj) {
        if (result == 1) result = WriteGroup();
      } else {
        for (int i = 0; result == 1 && i < m_nTablWrite; ++i) {
          // An object's row that is gone (another user deleted it while the form was open) is
          // not written over by nothing: its update changes no row and fails the write.
          const bool update = m_lstRowTabl.Find(m_asTablWrite[i]) != nullptr;
          // A site's calculation edges take only their table's own writing steps below: the
          // form's values make no edge row.
          const bool stepsOnly = m_nTypInp == 2 && m_asTablWrite[i] == "LEDGE";
          long changed = -1;
          if (!stepsOnly) result = WrTabl(i, &changed);
          if (result == 1 && update && changed == 0) {
            m_sMess.Format(StringRc(IDS_OR_ROW_GONE), m_asTablWrite[i].GetString());
            AfxMessageBox(m_sMess, MB_ICONSTOP);
            result = 0;
          }
          // The table's own step, in the same transaction, under the table's algorithm number.
          m_nNumAlg = m_abTablWrAlg[i];
          if (result == 1 && !SpecAlgWrTabl(m_asTablWrite[i])) result = 0;
          m_nNumAlg = numAlg;
        }
        if (result == 1) result = WriteOtherSide(true);
      }
      // A commit the driver foresees refused with the joined address rows in it (the address base's
      // own constraint, or the object's) is tried again without them: the object is then written with
      // address number 0, as when its address base refuses their commit of its own.
      if (result == 1 && joinAddr && !addrDropped && BasesTransaction::CommitRefused(m_pDBNet)) result = -3;
      ok = result == 1 && m_pDBNet->CommitTrans() != FALSE;
    } catch (CException* e) {
      e->Delete();
      ok = false;
      if (result != -2) result = 0;
    } catch (...) {
      ok = false;
      if (result != -2) result = 0;
    }
    m_pDBNet->m_blok.m_bQuiet = quiet;
    m_sGroupWhere.Empty();
    m_nNumAlg = numAlg;
    if (ok) break;
    // Only a transaction begun here is rolled back.
    if (begun) oradsy::RollbackQuietly(m_pDBNet);
    held.Put();
    if (result == -3) {
      addrDropped = true;
      continue;
    }
    if (result != -2) break;
    // An insert under a number generated here failed: another user took the number meanwhile
    // (the write goes again with the next one), or the row was refused for another reason.
    CString taken;
    taken.Format("SELECT COUNT(*) FROM %s WHERE %s=%ld", m_sGenTabl.GetString(), m_sGenField.GetString(),
                 m_nGenNum);
    if (!m_sGenFilter.IsEmpty()) taken += " AND (" + m_sGenFilter + ")";
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDBNet, taken, 1, rows) || rows.empty() || std::atol(rows[0][0]) == 0) {
      AfxMessageBox(m_pDBNet->m_blok.m_strError, MB_ICONSTOP);
      break;
    }
  }
  if (addrOpen) {
    if (!ok) {
      oradsy::RollbackQuietly(m_pDBNames);
      AfxMessageBox(StringRc(IDS_OR_ADDRESS_BACK), MB_ICONEXCLAMATION);
    } else if (!oradsy::CommitQuietly(m_pDBNames)) {
      // The object is written but its address is not: the object keeps its tables with address
      // number 0, as when the address rows could not be written before it.
      oradsy::RollbackQuietly(m_pDBNames);
      AfxMessageBox(StringRc(IDS_OR_ADDRESS_LATE), MB_ICONEXCLAMATION);
      const CString filter = FormFilterTabl(m_sTabl);
      if (!filter.IsEmpty()) m_pDBNet->ExecuteSQLNet("UPDATE " + m_sTabl + " SET NUMAREA=0 WHERE " + filter);
      SetFieldVal(m_sTabl, "NUMAREA", "0", 2);
      SetKeyVal(m_sTabl, "NUMAREA", "0");
    }
  }
  if (joinAddr && !addrToldLate) {
    if (!ok)
      AfxMessageBox(StringRc(IDS_OR_ADDRESS_BACK), MB_ICONEXCLAMATION);
    else if (addrDropped)
      AfxMessageBox(StringRc(IDS_OR_ADDRESS_LATE), MB_ICONEXCLAMATION);
  }
  if (!ok) {
    // Nothing is written: the tables must be listed again by finishing anew (a Cancel writes
    // none of them), while the tables earlier steps listed come back with the next listing;
    // the address rows wait for the next write.
    m_nTablWriteHeld = m_nTablWrite;
    m_nTablWrite = 0;
    AfxMessageBox(begun ? StringRc(IDS_OR_WRITE_FAILED) : CString("Ошибка BeginTrans BASE"), MB_ICONSTOP);
    return 0;
  }
  m_bAddrWrite = 0;
  m_nTablWriteHeld = 0;
  for (int i = 0; i < m_nTablWrite; ++i) SavePrevFilter(m_asTablWrite[i]);
  m_nTablWrite = 0;
  m_bWritten = 1;
  m_asPreWriteSql.RemoveAll();
  m_nNumFields = 0;
  // The name's labels in the graphics or town base follow the committed name.
  m_finishSql.clear();
  m_nFinishKept = 0;
  RunLabelSql();
  // After the commit: dependent rows and the calculation graph.
  // (under the algorithm number of the table written last).
  m_nNumAlg = lastAlg;
  if (m_bGroupInp && m_pGroupObj)
    RecalcGroup(lastTable);
  else
    RecalcAfterWrite(lastTable);
  m_nNumAlg = numAlg;
  return 1;
}

CInpPaspDlg::HeldValues::HeldValues(CInpPaspDlg& d) : dlg(d), objNum(d.m_nObjNum), keyIn(d.m_asKeyIn[0]) {
  rowTabl.AddTail(&dlg.m_lstRowTabl);
  for (POSITION pos = dlg.m_listKey.GetHeadPosition(); pos;) {
    CTableKey* k = dlg.m_listKey.GetNext(pos);
    keys.emplace_back(k->m_asKeyVal, k->m_asKeyVal + kMaxKeys);
  }
  for (POSITION pos = dlg.m_listField.GetHeadPosition(); pos;) {
    CTableField* f = dlg.m_listField.GetNext(pos);
    fields.push_back({f->m_sTabl, f->m_sField, f->m_sVal, f->m_nKind, f->m_bRead != 0});
  }
}

void CInpPaspDlg::HeldValues::Put() {
  dlg.m_nObjNum = objNum;
  dlg.m_asKeyIn[0] = keyIn;
  dlg.m_lstRowTabl.RemoveAll();
  dlg.m_lstRowTabl.AddTail(&rowTabl);
  size_t n = 0;
  for (POSITION pos = dlg.m_listKey.GetHeadPosition(); pos && n < keys.size(); ++n) {
    CTableKey* k = dlg.m_listKey.GetNext(pos);
    for (int j = 0; j < kMaxKeys; ++j) k->m_asKeyVal[j] = keys[n][j];
  }
  // The same entries as were taken (the usual case): their values put back in place.
  bool same = size_t(dlg.m_listField.GetCount()) == fields.size();
  size_t i = 0;
  for (POSITION pos = dlg.m_listField.GetHeadPosition(); same && pos; ++i) {
    const CTableField* f = dlg.m_listField.GetNext(pos);
    same = f->m_sTabl == fields[i].table && f->m_sField == fields[i].field;
  }
  if (same) {
    i = 0;
    for (POSITION pos = dlg.m_listField.GetHeadPosition(); pos; ++i) {
      CTableField* f = dlg.m_listField.GetNext(pos);
      f->m_sVal = fields[i].value;
      f->m_nKind = fields[i].kind;
      f->m_bRead = fields[i].read ? 1 : 0;
    }
    return;
  }
  while (!dlg.m_listField.IsEmpty()) delete dlg.m_listField.RemoveHead();
  for (const Field& f : fields) dlg.PutFieldVal(f.table, f.field, f.value, f.kind, f.read);
}

int CInpPaspDlg::WriteOtherSide(bool insertMissing) {
  // A branch's site with its site symbol gets the same values on every other side of the branch,
  // in the same transaction: the other pipe (TFB) of a heating branch, every other line (NLINE)
  // on networks of lines. A side that has the site's row is updated; one without it gets a new row
  // unless insertMissing is false (a group writes existing rows only).
  const bool heat = m_nSystem == 1, lines = m_nSystem == 5 || m_nSystem == 9;
  if (m_nTypInp != 2 || !m_nSymSite || (!heat && !lines)) return 1;
  int at = -1;
  for (int i = 0; i < m_nTablWrite; ++i)
    if (m_asTablWrite[i] == "SITE") at = i;
  CTableKey* site = FindTablKey("SITE");
  if (at < 0 || !site) return 1;
  int branchAt = -1, tfbAt = -1, nsiteAt = -1, lineAt = -1;
  for (int j = 0; j < site->m_nKey; ++j) {
    if (site->m_asKeyField[j] == "NBRANCH") branchAt = j;
    if (site->m_asKeyField[j] == "TFB") tfbAt = j;
    if (site->m_asKeyField[j] == "NSITE") nsiteAt = j;
    if (site->m_asKeyField[j] == "NLINE") lineAt = j;
  }
  // What the form shows, put back at the end.
  std::vector<CString> keys(site->m_asKeyVal, site->m_asKeyVal + kMaxKeys);
  struct Kept {
    CString value;
    BYTE kind;
    bool read, present;
  };
  auto entry = [&](const char* field) -> POSITION {
    for (POSITION pos = m_listField.GetHeadPosition(); pos;) {
      const POSITION here = pos;
      CTableField* f = m_listField.GetNext(pos);
      if (f->m_sTabl.CompareNoCase("SITE") == 0 && f->m_sField.CompareNoCase(field) == 0) return here;
    }
    return nullptr;
  };
  auto keep = [&](const char* field) {
    return Kept{GetFieldVal("SITE", field), GetFieldValKind("SITE", field), IsFieldValRead("SITE", field) != FALSE,
                entry(field) != nullptr};
  };
  const Kept tfbVal = keep("TFB"), lineVal = keep("NLINE"), nsiteVal = keep("NSITE");
  const bool hadRow = m_lstRowTabl.Find("SITE") != nullptr;
  auto setHasRow = [&](bool hasRow) {
    POSITION pos = m_lstRowTabl.Find("SITE");
    if (hasRow && !pos) m_lstRowTabl.AddTail("SITE");
    if (!hasRow && pos) m_lstRowTabl.RemoveAt(pos);
  };
  // The row the key now names: updated when it is there (the update's count of rows changed says
  // so; only an update with nothing to set counts the rows first), else inserted.
  auto writeSide = [&]() {
    setHasRow(true);
    long changed = -1;
    int result = WrTabl(at, &changed);
    if (result == 1 && changed < 0) {
      oradsy::Rows rows;
      result = oradsy::ReadRows(m_pDBNet, "SELECT COUNT(*) FROM SITE WHERE " + KeyFilter(*site), 1, rows) ? 1 : 0;
      if (result) changed = !rows.empty() && std::atol(rows[0][0]) > 0 ? 1 : 0;
    }
    if (result == 1 && changed == 0) {
      setHasRow(false);
      if (insertMissing) result = WrTabl(at);
    }
    return result;
  };
  int result = 1;
  if (heat) {
    const CString side = keys[tfbAt < 0 ? 0 : tfbAt];
    if (tfbAt >= 0 && (side == "1" || side == "2")) {
      const CString other = side == "1" ? "2" : "1";
      site->m_asKeyVal[tfbAt] = other;
      SetFieldRead("SITE", "TFB", other);
      result = writeSide();
    }
  } else {
    const long branch = branchAt >= 0 ? std::atol(keys[branchAt]) : 0;
    CString shown = lineAt >= 0 ? keys[lineAt] : lineVal.value;
    shown.Trim();
    if (shown.IsEmpty()) shown = m_asKeyIn[1];  // the line the entry handed
    std::vector<long> others;
    if (branch > 0 && !shown.IsEmpty() && BranchLines(branch, &others)) {
      // On a base whose site key holds no line the site of another line is the one at the same place
      // among that line's sites (numbered through the branch) on the same pipe.
      long place = 0;
      CString pipe;
      if (lineAt < 0 && nsiteAt >= 0) {
        pipe = tfbAt >= 0 ? keys[tfbAt] : CString();
        CString sql;
        sql.Format("SELECT COUNT(*) FROM SITE WHERE NBRANCH=%ld AND NLINE=%ld AND NSITE<%ld", branch,
                   std::atol(shown), std::atol(keys[nsiteAt]));
        if (!pipe.IsEmpty()) sql += " AND TFB=" + CString(std::to_string(std::atol(pipe)).c_str());
        oradsy::Rows rows;
        if (!oradsy::ReadRows(m_pDBNet, sql, 1, rows)) result = 0;
        place = rows.empty() ? 0 : std::atol(rows[0][0]);
      }
      for (long line : others) {
        if (result != 1) break;
        if (line == std::atol(shown)) continue;
        CString text;
        text.Format("%ld", line);
        if (lineAt >= 0) {
          site->m_asKeyVal[lineAt] = text;
          SetFieldRead("SITE", "NLINE", text);
          result = writeSide();
          continue;
        }
        if (nsiteAt < 0) break;
        CString sql;
        sql.Format("SELECT NSITE FROM SITE WHERE NBRANCH=%ld AND NLINE=%ld", branch, line);
        if (!pipe.IsEmpty()) sql += " AND TFB=" + CString(std::to_string(std::atol(pipe)).c_str());
        oradsy::Rows rows;
        if (!oradsy::ReadRows(m_pDBNet, sql + " ORDER BY NSITE", 1, rows)) {
          result = 0;
          break;
        }
        PutFieldVal("SITE", "NLINE", text, 2, false);
        if (place < static_cast<long>(rows.size())) {
          site->m_asKeyVal[nsiteAt] = rows[size_t(place)][0];
          SetFieldRead("SITE", "NSITE", rows[size_t(place)][0]);
          result = writeSide();
          continue;
        }
        if (!insertMissing) continue;
        // A line without that site gets a new one, numbered on after the branch's last.
        oradsy::Rows last;
        sql.Format("SELECT MAX(NSITE) FROM SITE WHERE NBRANCH=%ld", branch);
        if (!oradsy::ReadRows(m_pDBNet, sql, 1, last)) {
          result = 0;
          break;
        }
        CString next;
        next.Format("%ld", (last.empty() ? 0 : std::atol(last[0][0])) + 1);
        site->m_asKeyVal[nsiteAt] = next;
        SetFieldRead("SITE", "NSITE", next);
        setHasRow(false);
        result = WrTabl(at);
      }
    }
  }
  // The form goes on with the side it shows.
  for (int j = 0; j < kMaxKeys; ++j) site->m_asKeyVal[j] = keys[size_t(j)];
  auto restore = [&](const char* field, const Kept& k) {
    if (k.present) {
      PutFieldVal("SITE", field, k.value, k.kind, k.read);
    } else if (POSITION pos = entry(field)) {
      delete m_listField.GetAt(pos);
      m_listField.RemoveAt(pos);
    }
  };
  restore("TFB", tfbVal);
  restore("NLINE", lineVal);
  restore("NSITE", nsiteVal);
  setHasRow(hadRow);
  return result;
}

bool CInpPaspDlg::BranchLines(long branch, std::vector<long>* lines) {
  // The lines of a branch, as its ends at its first node list them.
  lines->clear();
  CString sql;
  sql.Format("SELECT NUMNODE, NLINE FROM NODEXT WHERE NBRANCH=%ld AND NLINE IS NOT NULL ORDER BY NUMNODE, NLINE",
             branch);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDBNet, sql, 2, rows)) return false;
  for (const auto& r : rows) {
    if (r[0] != rows[0][0]) break;
    lines->push_back(std::atol(r[1]));
  }
  return true;
}

void CInpPaspDlg::SavePrevFilter(CString table) {
  // The key values themselves, one key per field; the filter is built again from them.
  CTableKey* key = FindTablKey(table);
  if (!key) return;
  for (int j = 0; j < key->m_nKey; ++j)
    WritePrivateProfileString(m_sPrevFilterSect, key->m_sTabl + "." + key->m_asKeyField[j],
                              key->m_asKeyVal[j], m_sIniFile);
}

// ---- Level steps

int CInpPaspDlg::LevelIndex() const {
  for (int i = 0; i < m_nLevels; ++i)
    if (m_abLevel[i] == m_nLevel) return i;
  return -1;
}

int CInpPaspDlg::SubLevelIndex() const {
  for (int i = 0; i < m_nSubLevels; ++i)
    if (m_abSubLevel[i] == m_nSubLevel) return i;
  return -1;
}

int CInpPaspDlg::FirstShownSubIndex() const {
  return m_nSubLevels > 1 && m_anSubFinish[0] == 1 ? 1 : 0;
}

void CInpPaspDlg::ShowSubLevel() {
  if (m_nSubLevel == 0)
    m_nCodForm = 0;
  else
    SelectSubLevel();
}

bool CInpPaspDlg::EnterLevel(int level, int subLevelIndex) {
  m_nLevel = level;
  if (!LoadFormLevel()) return false;
  m_nSubLevel = m_abSubLevel[subLevelIndex < 0 ? m_nSubLevels - 1 : subLevelIndex];
  ShowSubLevel();
  return true;
}

void CInpPaspDlg::EndLevelStep(bool stepByStep) {
  if (!PrepLevelTabl()) {
    CDialog::OnCancel();
    return;
  }
  if (stepByStep && m_nLevelStep != 0) return;
  CDialog::OnOK();
}

void CInpPaspDlg::NextLevel() {
  m_nLevelPrev = m_nLevel;
  const int sub = SubLevelIndex();
  if (sub >= 0 && sub < m_nSubLevels - 1) {
    m_nSubLevel = m_abSubLevel[sub + 1];
    SelectSubLevel();
  } else {
    const int lev = LevelIndex();
    if (lev >= 0 && lev < m_nLevels - 1 && !EnterLevel(m_abLevel[lev + 1], 0)) return;
  }
  EndLevelStep(true);
}

void CInpPaspDlg::OnButBack() {
  m_bBackStep = 1;
  const int sub = SubLevelIndex();
  // The first sublevel shown counts as the first (a first one finished unseen is never shown).
  const bool firstSub = sub >= 0 && sub <= FirstShownSubIndex();
  const bool quitHere = (firstSub && m_nLevel == m_abLevel[0]) || (sub == 0 && m_nLevel == m_nBackCnt);
  if (m_nQuickExit && (m_nFormMode == 1 || (m_nFormMode == 0 && quitHere))) {
    m_nQuickExit = 0;
    if (firstSub) m_bBackFirst = 1;
    OnCancel();
    return;
  }
  m_nLevelPrev = m_nLevel;
  // Back to the nearest earlier sublevel that is shown (none: the sublevel stays); from the first
  // one shown, back to the level before.
  if (sub >= 0 && ((sub > 0 && m_anSubFinish[sub - 1] != 1) || sub >= 2)) {
    int to = sub - 1;
    while (to >= 0 && m_anSubFinish[to] == 1) --to;
    if (to >= 0) {
      m_nSubLevel = m_abSubLevel[to];
      ShowSubLevel();
    }
  } else if (sub >= 0) {
    const int lev = LevelIndex();
    if (lev > 0 && !EnterLevel(m_abLevel[lev - 1], -1)) return;
  }
  EndLevelStep(true);
}

void CInpPaspDlg::OnButFirst() {
  m_nSubLevel = m_abSubLevel[0];
  ShowSubLevel();
  EndLevelStep(false);
}

void CInpPaspDlg::OnCancel() {
  // What the level's finishing queued goes with the cancelled level.
  DropFinishQueue();
  // A new object's multi-level form keeps the one table it already has to write.
  if (m_nFormMode == 0 && m_nLevels > 1 && m_nTablWrite == 1 && m_nSqlResult != 0) WriteTabl();
  m_nTablWriteHeld = 0;
  if (!(m_nFormMode == 1 && m_bNew == 0)) m_nOrdBoule = -1;
  m_bEndCreatForm = 0;
  m_bStopRules = 1;
  // An order's boule row held open loses its passed key: the next run starts a new one.
  if (m_sTablOpen.CompareNoCase("ORDBOULE") == 0 && m_nKeys > 0) {
    m_asKeyVal[0].Empty();
    SetKeyVal("ORDBOULE", m_asKeyField[0], "");
    SetFieldRead("ORDBOULE", m_asKeyField[0], "");
  }
  m_sTablOpen.Empty();
  if (m_nFormMode == 1 && m_bWritten) m_nNumAlg = m_nInpNumAlg;
  if (!(m_nSystem == 4 && m_sTabl.CompareNoCase("NODEXT") == 0) && m_nFormMode == 3 && m_nBackTarget)
    --m_nBackTarget;
  CDialog::OnCancel();
}

INT_PTR RunPassportForm(CInpPaspDlg& dlg) {
  INT_PTR result = IDCANCEL;
  // Each run shows one sublevel; a step ends it with IDOK and the next run shows the new state. The
  // form ends with IDCANCEL: after its last write, or when the user cancels.
  for (int runs = 0; runs < 1000; ++runs) {
    result = dlg.DoModal();
    if (result != IDOK || dlg.m_bStop || dlg.m_bFormFail) break;
  }
  return dlg.m_bWritten ? IDOK : IDCANCEL;
}
