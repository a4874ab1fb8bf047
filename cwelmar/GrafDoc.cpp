// The document of a pump station's graph window: the settings of section "Анализ режимов" of
// Fasq.ini, the station model and its analysis, the axis limits, the measurement units, and the
// window's commands that change what is drawn.
#include <cmath>
#include <cstdlib>

#include "core/MessageBox.h"
#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"
#include "pump/Recordsets.h"
#include "semvolt/DatabNet.h"
#include "system/Profile.h"
#include "ui/CWinApp.h"

namespace {

const char* const kFasq = "./Fasq.ini";
const char* const kSection = "Анализ режимов";

int ReadInt(const char* key, int def) {
  return int(GetPrivateProfileInt(kSection, key, def, kFasq));
}

float ReadNumber(const char* key) {
  char buf[64] = {};
  GetPrivateProfileString(kSection, key, "0.0", buf, sizeof buf, kFasq);
  return float(std::atof(buf));
}

void ReadFont(LOGFONT& lf, const CString& suffix) {
  lf = LOGFONT{};
  lf.lfHeight = ReadInt("Высота шрифта" + suffix, -10);
  lf.lfWeight = ReadInt("Вес шрифта" + suffix, 400);
  lf.lfItalic = BYTE(ReadInt("Наклон шрифта" + suffix, 0));
  lf.lfUnderline = BYTE(ReadInt("Подчеркивание шрифта" + suffix, 0));
  lf.lfStrikeOut = BYTE(ReadInt("Зачеркивание шрифта" + suffix, 0));
  lf.lfCharSet = BYTE(ReadInt("Набор символов" + suffix, 204));
  char face[33] = {};
  GetPrivateProfileString(kSection, "Имя шрифта" + suffix, "Courier New", face, sizeof face, kFasq);
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
}

}  // namespace

// The colour keys in the order of m_clr, with their defaults.
static const struct {
  const char* key;
  COLORREF def;
} kColours[8] = {
    {"Цвет сетки", RGB(0, 0, 255)},
    {"Цвет текущей точки", RGB(255, 0, 0)},
    {"Цвет графика напора", RGB(0, 128, 128)},
    {"Цвет графика мощности", RGB(0, 64, 128)},
    {"Цвет графика КПД", RGB(255, 0, 255)},
    {"Цвет надписей", RGB(0, 0, 255)},
    {"Цвет надписей(п)", RGB(0, 0, 255)},
    {"Цвет грфика хар.", RGB(0, 0, 255)},
};

IMPLEMENT_DYNCREATE(CGrafDoc, CDocument)

BEGIN_MESSAGE_MAP(CGrafDoc, CDocument)
ON_COMMAND(ID_CW_OPTIONS, OnOptions)
ON_COMMAND(ID_CW_SHOWPOINT, OnShowPoint)
ON_UPDATE_COMMAND_UI(ID_CW_SHOWPOINT, OnUpdateShowPoint)
ON_COMMAND(ID_CW_NETCHAR, OnNetChar)
ON_UPDATE_COMMAND_UI(ID_CW_NETCHAR, OnUpdateNetChar)
ON_COMMAND(ID_CW_POINT, OnOperatingPoint)
ON_COMMAND(ID_CW_OPTIMIZE, OnOptimize)
ON_COMMAND(ID_CW_OPTAGAIN, OnOptimizeAgain)
ON_UPDATE_COMMAND_UI(ID_CW_OPTAGAIN, OnUpdateOptimizeAgain)
ON_COMMAND(ID_CW_OPTRESULT, OnOptResult)
ON_UPDATE_COMMAND_UI(ID_CW_OPTRESULT, OnUpdateOptResult)
ON_COMMAND(ID_CW_TABLE_POINT, OnTablePoint)
ON_COMMAND(ID_CW_TABLE_EQUIP, OnTableEquipment)
ON_COMMAND(ID_CW_TABLE_WORK, OnTableWorking)
ON_COMMAND(ID_CW_TABLE_CHAR, OnTableCharacteristic)
ON_COMMAND(ID_CW_TABLE_RANGE, OnTableRange)
END_MESSAGE_MAP()

CGrafDoc::CGrafDoc() {
  for (int i = 0; i < 8; ++i)
    m_clr[i] = COLORREF(GetPrivateProfileInt(kSection, kColours[i].key, int(kColours[i].def), kFasq));
  CreateGdiObjects();
  ReadFont(m_lfPrint, "(печать)");
  ReadFont(m_lfScreen, "");
  CreateScreenFonts();
  char lang[11] = {};
  GetPrivateProfileString("MarnShort", "lang", "rus", lang, sizeof lang, "./mnevo.ini");
  m_nCodePage = CString(lang) == "lit" ? 1257 : 1251;
  m_fPointHin = ReadNumber("Давление на входе");
  if (m_fPointHin < -10) m_fPointHin = -10;
  m_fPointHout = ReadNumber("Давление на выходе");
  if (m_fPointHout < m_fPointHin) m_fPointHout = m_fPointHin;
  m_fPointQ = ReadNumber("Подача");
  if (m_fPointQ < 0) m_fPointQ = 0;
  m_bShowPoint = ReadInt("Текущая точка", 0);
  m_bAllQx = ReadInt("AllQx", 0);
  m_bShowNetChar = ReadInt("Характеристика сети", 0) != 0;
}

CGrafDoc::~CGrafDoc() = default;

void CGrafDoc::CreateScreenFonts() {
  m_fontVert.DeleteObject();
  m_fontHorz.DeleteObject();
  LOGFONT lf = m_lfScreen;
  lf.lfEscapement = lf.lfOrientation = kVerticalEscapement;
  m_fontVert.CreateFontIndirect(&lf);
  lf.lfEscapement = lf.lfOrientation = 0;
  m_fontHorz.CreateFontIndirect(&lf);
}

void CGrafDoc::CreateGdiObjects() {
  m_pens[0].CreatePen(PS_SOLID, 1, m_clr[0]);
  for (int i = 1; i <= 4; ++i) m_pens[i].CreatePen(PS_SOLID, 2, m_clr[i]);
  m_pens[7].CreatePen(PS_SOLID, 2, m_clr[7]);
  m_brushes[2].CreateSolidBrush(m_clr[2]);
  m_brushes[1].CreateSolidBrush(m_clr[1]);
}

BOOL CGrafDoc::LoadUnits(CDatabNet* db) {
  MEASUNIT* units[] = {&m_station.m_unitQ, &m_station.m_unitH,  &m_station.m_unitN,  &m_station.m_unit5,
                       &m_station.m_unit9, &m_station.m_unit10, &m_station.m_unitEff};
  for (MEASUNIT* u : units) u->Reset();
  CSelMeas rows(db);
  if (m_nSystem == 6 || m_nSystem == 7)
    rows.m_strFilter.Format("NUMNODE=%ld AND TOBJECT=1 AND PERSON=%d", m_nNode, int(m_nPerson));
  else
    rows.m_strFilter.Format("NUMNODE=0 AND TOBJECT=0 AND PERSON=%d", int(m_nPerson));
  try {
    if (rows.OpenNet("", CRecordset::readOnly, "", UINT(-1)) != 1) return FALSE;
    for (; !rows.IsEOF(); rows.MoveNext()) {
      MEASUNIT* u = nullptr;
      switch (rows.TYPPAR) {
        case 1:
          u = &m_station.m_unitQ;
          break;
        case 2:
          u = &m_station.m_unitH;
          break;
        case 3:
          u = &m_station.m_unitN;
          break;
        case 5:
          u = &m_station.m_unit5;
          break;
        case 9:
          u = &m_station.m_unit9;
          break;
        case 10:
          u = &m_station.m_unit10;
          break;
        case 13:
          u = &m_station.m_unitEff;
          break;
        default:
          continue;
      }
      u->Sign = rows.SIGNMEAS;
      // A factor left empty (a null reads as 0) divides by one.
      u->Factor = rows.CTRCAN != 0.0f ? double(rows.CTRCAN) : 1.0;
      u->Shift = rows.FMEMBER;
      u->Form = rows.FORM;
    }
    rows.Close();
  } catch (CDBException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CGrafDoc::NetThroughPoint() {
  m_station.CalcHsfs(m_fPointQ, m_fPointHout, CurvePoints());
}

int CGrafDoc::Analyse(const CString& name, bool first) {
  CCwelmarW& st = m_station;
  // The station's name is known to the analysis, which names a station whose units are all off.
  st.m_strName = name;
  if (!st.CreateIndirect(m_nNode, m_nPart, m_bOptPSt, BYTE(m_nRegime), BYTE(m_nSystem), m_pDB, first))
    return 0;
  // Speeds found from the measured powers are analysed at once, as for a part whose flow another
  // corrects: the window shows the units as the base now holds them.
  if (m_bAsutp && !first && st.NumPartQcor == 0 && st.CalcRcurASU(m_nNode, m_pDB) &&
      !st.CreateIndirect(m_nNode, m_nPart, m_bOptPSt, BYTE(m_nRegime), BYTE(m_nSystem), m_pDB, first))
    return 0;
  if (m_bAsutp && st.NumPartQcor > 0) {
    // The measured flow belongs to part p: the flow is corrected by the mean of the two parts' misfits.
    const int p = st.NumPartQcor;
    auto build = [&](int part) {
      int ok = st.CreateIndirect(m_nNode, part, m_bOptPSt, BYTE(m_nRegime), BYTE(m_nSystem), m_pDB, first);
      if (ok && !first && st.CalcRcurASU(m_nNode, m_pDB))
        ok = st.CreateIndirect(m_nNode, part, m_bOptPSt, BYTE(m_nRegime), BYTE(m_nSystem), m_pDB, first);
      return ok;
    };
    if (!build(p)) {
      // The window's station stays its own part, not the correcting part's half-built one, so that
      // no later optimisation or switching works on the other part's units.
      st.CreateIndirect(m_nNode, m_nPart, m_bOptPSt, BYTE(m_nRegime), BYTE(m_nSystem), m_pDB, first);
      return 0;
    }
    float q = 0, n = 0, eff = 0, nel = 0;
    st.GetPoint(&q, st.HoutCur, &n, &eff, &nel);
    const float d1 = q - st.QpstCur;
    build(m_nPart);
    st.GetPoint(&q, st.HoutCur, &n, &eff, &nel);
    const float d2 = q - st.QpstCur;
    const float c = (std::fabs(d2) + std::fabs(d1)) * 0.5f;
    st.QpstCur += d2 > 0 ? c : -c;
  }
  if (st.HinpRes) {
    m_fPointHin = st.HinpCur;
    m_fPointHout = st.HoutCur;
    m_fPointQ = st.QpstCur;
  }
  if (m_bHarNet && m_bShowNetChar) NetThroughPoint();
  m_unitStates.clear();
  for (int i = 0; i < st.Pumps.GetSize(); ++i) m_unitStates.push_back(st.Pumps[i].STATEC);
  UpdateScales();
  return LoadUnits(m_pDB) ? 1 : 0;
}

void CGrafDoc::UpdateScales() {
  const CCwelmarW& st = m_station;
  m_nHMin = int(std::floor(m_bAllQx ? st.HEnd : st.HLow));
  m_nHMax = int(std::ceil(st.HHigh));
  m_nNMin = int(std::floor(st.NMin));
  m_nNMax = int(std::ceil(st.NMax));
  m_nQMin = int(std::floor(st.QHigh));
  m_nQMax = int(std::ceil(m_bAllQx ? st.QEnd : st.QLow));
  m_fHSpan = float(m_nHMax - m_nHMin);
  m_fNSpan = float(m_nNMax - m_nNMin);
  m_fQSpan = float(m_nQMax - m_nQMin);
  UpdateAllViews(nullptr);
}

CString CGrafDoc::StateText() const {
  return LoadResString(IDS_CW_STATE) + ": " + m_station.WorkPumps;
}

void CGrafDoc::ShowState() {
  if (CGrafFrame* frame = GrafFrameOf(this)) frame->SetStateText(m_station.WorkPumps);
}

void CGrafDoc::OnCloseDocument() {
  CString v;
  v.Format("%d", m_bShowPoint);
  WritePrivateProfileString(kSection, "Текущая точка", v, kFasq);
  v.Format("%d", m_bShowNetChar ? 1 : 0);
  WritePrivateProfileString(kSection, "Характеристика сети", v, kFasq);
  CDocument::OnCloseDocument();
}

void CGrafDoc::OnShowPoint() {
  m_bShowPoint = !m_bShowPoint;
  UpdateAllViews(nullptr);
}

void CGrafDoc::OnUpdateShowPoint(CCmdUI* ui) {
  ui->SetCheck(m_bShowPoint ? 1 : 0);
}

void CGrafDoc::OnNetChar() {
  const bool wasOff = !m_bShowNetChar;
  m_bShowNetChar = !m_bShowNetChar;
  if (wasOff && m_bHarNet) NetThroughPoint();
  UpdateAllViews(nullptr);
}

void CGrafDoc::OnUpdateNetChar(CCmdUI* ui) {
  ui->SetCheck(m_bShowNetChar ? 1 : 0);
}

// ---------------------------------------------------------------- the operating point

namespace {

// Whether the base lists `name` among its stored queries (procedures of the catalogue).
bool IsStoredQuery(CDatabNet* db, const CString& name) {
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db->m_hdbc, &h))) return false;
  bool found = false;
  if (SQL_SUCCEEDED(SQLProcedures(h, nullptr, 0, nullptr, 0, nullptr, 0))) {
    while (!found && SQL_SUCCEEDED(SQLFetch(h))) {
      char proc[256] = {};
      SQLLEN len = 0;
      if (SQL_SUCCEEDED(SQLGetData(h, 3, SQL_C_CHAR, proc, sizeof proc, &len)))
        found = name.CompareNoCase(proc) == 0;
    }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  return found;
}

}  // namespace

bool CGrafDoc::RunImportQueries() {
  CCopyDataSet rows(m_pDB);
  // A flag never set switches nothing off.
  rows.m_strFilter = "(FlagDelete=False OR FlagDelete IS NULL)";
  rows.m_strSort = "NumQuery";
  try {
    if (rows.OpenNet("", CRecordset::readOnly, "", UINT(-1)) != 1) return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
      // Only a stored query of the base is called: a name is never run as statement text.
      CString error;
      if (!IsStoredQuery(m_pDB, rows.NameQuery)) {
        error = LoadResString(IDS_CW_NOT_A_QUERY);
      } else {
        try {
          m_pDB->ExecuteSQL("{CALL " + rows.NameQuery + "}");
        } catch (CDBException* e) {
          error = e->m_strError;
          e->Delete();
        }
      }
      if (!error.IsEmpty()) {
        AfxMessageBox("Ошибка при выполнении запроса '" + rows.NameQuery + "' - " + error, MB_ICONSTOP);
        break;
      }
    }
    rows.Close();
  } catch (CDBException* e) {
    e->Delete();
    return false;
  }
  return true;
}

void CGrafDoc::OnOperatingPoint() {
  CCwelmarW& st = m_station;
  CPointDlg dlg(m_bOptPSt ? 1 : 0, AfxGetMainWnd());
  dlg.m_bInletFixed = st.HinpRes;
  dlg.m_bOfferMeasured = m_bAsutp ? 1 : 0;
  dlg.m_bOfferCalculated = m_bVospra;
  // The inlet head of a point may lie below the pumps' axle (down to -10), as in the request dialog.
  dlg.m_bInletNegative = TRUE;
  dlg.m_strHinLabel += st.m_unitH.Sign;
  dlg.m_strHoutLabel += st.m_unitH.Sign;
  dlg.m_strQLabel += st.m_unitQ.Sign;
  dlg.m_strHFormat = st.m_unitH.Form;
  dlg.m_strQFormat = st.m_unitQ.Form;
  if (st.HinpRes) m_fPointHin = st.HinpCur;
  dlg.m_fHin = float(st.m_unitH.ToDisplay(m_fPointHin));
  dlg.m_fHout = float(st.m_unitH.ToDisplay(m_fPointHout));
  dlg.m_fQ = float(st.m_unitQ.ToDisplay(m_fPointQ));
  INT_PTR code = dlg.DoModal();
  if (code == 6) {
    CPstation row(m_pDB);
    row.m_strFilter.Format("NUMNODE=%ld", m_nNode);
    try {
      if (row.OpenNet("", CRecordset::readOnly, "", UINT(-1)) != 1) return;
      if (st.bPumpEdge) {
        // A point that cannot be read is not stored; the read has said why.
        if (!st.ReadNoPstation(m_nNode, m_pDB, BYTE(m_nRegime), BYTE(m_nSystem), &m_fPointHin, &m_fPointHout,
                               &m_fPointQ))
          return;
      } else if (!row.IsEOF()) {
        const bool nominal = m_nSystem == 1 && m_nRegime == 1;
        m_fPointHin = nominal ? row.HINN : row.HINC;
        m_fPointHout = nominal ? row.HRCALCN : row.HRCALCC;
        m_fPointQ = nominal ? row.QCALCN : row.QCALCC;
      }
      row.Close();
    } catch (CDBException* e) {
      e->Delete();
      return;
    }
    dlg.m_fHin = float(st.m_unitH.ToDisplay(m_fPointHin));
    dlg.m_fHout = float(st.m_unitH.ToDisplay(m_fPointHout));
    dlg.m_fQ = float(st.m_unitQ.ToDisplay(m_fPointQ));
    // As a typed point, the header head must be above the inlet head: results without the station's
    // pump edges give 0 for every value, which is no point of the station.
    if (dlg.m_fHin < -10 || dlg.m_fHout <= dlg.m_fHin || dlg.m_fQ < 0) {
      AfxMessageBox(LoadResString(IDS_CW_BAD_POINT), MB_ICONSTOP);
      return;
    }
    code = IDOK;
  } else if (code == 5) {
    RunImportQueries();
    // The analysis reads the units' states from the base again: the last optimisation's result, found
    // for the states it set in the station, can no longer be shown with them nor written.
    m_bOptOk = 0;
    Analyse(st.m_strName, false);
    ShowState();
    return;
  }
  if (code != IDOK) return;
  const float hout = float(st.m_unitH.ToInternal(dlg.m_fHout));
  const float hin = float(st.m_unitH.ToInternal(dlg.m_fHin));
  const float q = float(st.m_unitQ.ToInternal(dlg.m_fQ));
  // The point is the base's first: a point the base refuses is kept nowhere, and the window shows
  // again the point the base holds.
  const bool stored = m_nPart < 1 ? st.WritePStat(m_nNode, m_pDB, hin, hout, q)
                                  : st.WritePart(m_nNode, m_nPart, m_pDB, hin, hout, q);
  if (!stored) {
    AfxMessageBox(LoadResString(IDS_CW_POINT_NOT_WRITTEN), MB_ICONSTOP);
    if (Analyse(st.m_strName, false)) {
      m_fPointHin = st.HinpCur;
      m_fPointHout = st.HoutCur;
      m_fPointQ = st.QpstCur;
      if (m_bHarNet && m_bShowNetChar) NetThroughPoint();
      UpdateAllViews(nullptr);
    }
    return;
  }
  const float d = m_fPointHin - hin;
  st.HinpCur = m_fPointHin = hin;
  m_fPointHout = hout;
  m_fPointQ = q;
  if (m_bHarNet && m_bShowNetChar) NetThroughPoint();
  CString v;
  v.Format("%ld", m_nNode);
  WritePrivateProfileString(kSection, "NumNodeOld", v, kFasq);
  v.Format("%f", double(hin));
  WritePrivateProfileString(kSection, "Давление на входе", v, kFasq);
  v.Format("%f", double(hout));
  WritePrivateProfileString(kSection, "Давление на выходе", v, kFasq);
  v.Format("%f", double(q));
  WritePrivateProfileString(kSection, "Подача", v, kFasq);
  if (d != 0) {
    // Every head measured from the inlet moves with it.
    for (int i = 0; i < st.nMain; ++i) st.HSt[i] -= d;
    st.HLow -= d;
    st.HHigh -= d;
    st.HOpt -= d;
    st.HZoneUp -= d;
    st.HZoneDown -= d;
    st.HinpMax -= d;
    st.HinpCur = m_fPointHin;
    UpdateScales();
  }
  m_bOptOk = 0;  // as after an import: the last result ends with the states it was found for
  Analyse(st.m_strName, false);
}

// ---------------------------------------------------------------- optimisation

void CGrafDoc::Optimize(bool repeat) {
  CCwelmarW& st = m_station;
  COptRequestDlg dlg(AfxGetMainWnd());
  dlg.m_strHinLabel += " " + st.m_unitH.Sign;
  dlg.m_strHoutLabel += " " + st.m_unitH.Sign;
  dlg.m_strQLabel += " " + st.m_unitQ.Sign;
  dlg.m_strHFormat = st.m_unitH.Form;
  dlg.m_strQFormat = st.m_unitQ.Form;
  dlg.m_bInletNegative = TRUE;
  // The inlet follows the groups' levels when the heads are measured from them.
  dlg.m_bInletFixed = st.HinpRes;
  if (st.HinpRes) m_fPointHin = st.HinpCur;
  dlg.m_fQ = float(st.m_unitQ.ToDisplay(repeat ? m_fReqQ : m_fPointQ));
  dlg.m_fHin = float(st.m_unitH.ToDisplay(repeat ? m_fReqHin : m_fPointHin));
  dlg.m_fHout = float(st.m_unitH.ToDisplay(repeat ? m_fReqHout : m_fPointHout));
  if (dlg.DoModal() != IDOK) return;
  m_fReqQ = st.m_fQ[0] = float(st.m_unitQ.ToInternal(dlg.m_fQ));
  m_fReqHin = st.m_fHs[0] = float(st.m_unitH.ToInternal(dlg.m_fHin));
  m_fReqHout = st.m_fH[0] = float(st.m_unitH.ToInternal(dlg.m_fHout));
  RunOptimize();
}

void CGrafDoc::OnOptimize() {
  Optimize(false);
}

void CGrafDoc::OnOptimizeAgain() {
  Optimize(true);
}

void CGrafDoc::OnUpdateOptimizeAgain(CCmdUI* ui) {
  ui->Enable(m_bOptTried);
}

void CGrafDoc::RunOptimize() {
  m_bOptTried = 1;
  // The switchings are counted from the states in the base, not from an earlier result's choice.
  if (int(m_unitStates.size()) == m_station.Pumps.GetSize())
    for (int i = 0; i < m_station.Pumps.GetSize(); ++i) m_station.Pumps[i].STATEC = m_unitStates[size_t(i)];
  const int r = m_station.Optimize();
  if (r == 0) {
    m_bOptOk = 1;
    OnOptResult();
  } else {
    AfxMessageBox(OptimizeMessage(r), MB_OK);
    m_bOptOk = 0;
  }
  UpdateAllViews(nullptr);
}

void CGrafDoc::OnOptResult() {
  COptResultDlg dlg(&m_station, m_bResultFlag, AfxGetMainWnd());
  if (dlg.DoModal() != 5) return;
  if (!m_station.WriteSwitch(m_nNode, m_pDB)) {
    // The base keeps its states: the result, found for the units it chose, ends with them.
    AfxMessageBox(LoadResString(IDS_CW_SWITCH_NOT_WRITTEN), MB_ICONSTOP);
    m_bOptOk = 0;
  }
  Analyse(m_station.m_strName, false);
  ShowState();
}

void CGrafDoc::OnUpdateOptResult(CCmdUI* ui) {
  ui->Enable(m_bOptOk);
}
