// Field rules of a pump group's characteristic taken from the pump passport (PASPUMP): the curve
// rescaled to the group's impeller diameter and speed by the similarity laws, its flow limits by
// the motor power and by the head, the passport's diameter and speed proposed, and the working
// range of a pump filled from its characteristic.
#include <cmath>
#include <cstdlib>

#include "FinishText.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "pump/Numerics.h"
#include "semvolt/Descr.h"

namespace {

CString RuleText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A curve value as the write stores it: whole (its shortest exact text), never cut to six digits.
CString G(double v) { return oradsy::ExactNumber(v); }
CString G(float v) { return oradsy::ExactNumber(v); }

// Cyrillic capitals of a UTF-8 text in lower case, the rest as ASCII lower case.
CString LowerText(const CString& text) {
  std::string s = text.str();
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      s[i] = static_cast<char>(std::tolower(c));
    } else if (c == 0xD0 && i + 1 < s.size()) {
      unsigned char n = static_cast<unsigned char>(s[i + 1]);
      if (n >= 0x90 && n <= 0x9F) {
        s[i + 1] = static_cast<char>(n + 0x20);
      } else if (n >= 0xA0 && n <= 0xAF) {
        s[i] = static_cast<char>(0xD1);
        s[i + 1] = static_cast<char>(n - 0x20);
      } else if (n == 0x81) {
        s[i] = static_cast<char>(0xD1);
        s[i + 1] = static_cast<char>(0x91);
      }
      ++i;
    } else if (c >= 0xC0) {
      ++i;
    }
  }
  return CString(s.c_str());
}

}  // namespace

namespace {

// The passport row of the label opened into rs; false when the label is no number or the
// passport cannot be read, with *found telling whether the row exists.
bool OpenPassport(CInpPaspDlg& d, CRecPasPump& rs, const CString& label, bool* found) {
  *found = false;
  CString number;
  if (!CInpPaspDlg::SqlNumber(label, &number)) return true;
  rs.m_strFilter = "NLABEL=" + number;
  if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return false;
  *found = !rs.IsEOF();
  (void)d;
  return true;
}

// The message of a label without a passport row.
void NoPassport(CInpPaspDlg& d, const CString& label) {
  d.m_sMess = RuleText(IDS_OR_NO_PASPUMP) + label + ".[PASPUMP]";
  AfxMessageBox(d.m_sMess, MB_ICONSTOP);
}

}  // namespace

bool CInpPaspDlg::CalcPumpCurve(CString label) {
  CRecPasPump rs(m_pDBNet);
  bool found = false;
  if (!OpenPassport(*this, rs, label, &found)) return false;
  if (!found) {
    NoPassport(*this, label);
    return false;
  }
  {
    TablDescr pgroup(m_pDBNet, "PGROUP");
    m_bCodModNQ = pgroup.isField("CodModNQ") >= 0;
    m_bCodModHQ = pgroup.isField("CodModHQ") >= 0;
  }
  const float unit26 = m_afMeasCoef[26] != 0 ? m_afMeasCoef[26] : 1.0f;
  const float unit3 = m_afMeasCoef[3] != 0 ? m_afMeasCoef[3] : 1.0f;
  m_fPaspDiam = rs.m_DIAMWH / unit26;
  m_fPaspRoll = rs.m_NUMROLL;
  const float qmin = rs.m_QMIN, qmax = rs.m_QMAX, hf = rs.m_HF, h0 = rs.m_H0, p0 = rs.m_P0, p1 = rs.m_P1,
              alf = rs.m_ALF;
  const double sf = rs.m_SF;
  float qn0 = 0, qn2 = 0, qn4 = 0, bet = 0;
  CString modNQ, modHQ;
  m_nCodModNQ = 0;
  if (rs.m_bCodModNQ) {
    qn0 = rs.m_QN0;
    qn2 = rs.m_QN2;
    qn4 = rs.m_QN4;
    bet = rs.m_BET;
    if (m_bCodModNQ) {
      modNQ.Format("%d", rs.m_CodModNQ);
      if (rs.m_CodModNQ == 0) m_bCodModNQ = 0;
      m_nCodModNQ = rs.m_CodModNQ;
    }
    if (m_bCodModHQ) {
      modHQ.Format("%d", rs.m_CodModHQ);
      if (rs.m_CodModHQ == 0) m_bCodModHQ = 0;
    }
  } else {
    m_bCodModNQ = m_bCodModHQ = 0;
  }
  rs.Close();

  float kd = 1, kn = 1;
  if (m_fPaspDiam != 0 && m_fPaspDiam != m_fDFact) kd = m_fDFact / m_fPaspDiam;
  if (m_fPaspRoll != 0 && m_fPaspRoll != m_fRFact) kn = m_fRFact / m_fPaspRoll;
  const float k = kd * kn;
  float alf1 = alf, h01 = h0, hf1 = hf, p01 = p0, p11 = p1, qmin1 = qmin, qn01 = qn0, qn21 = qn2, qn41 = qn4;
  if (k != 1.0f) {
    h01 = h0 * k * k;
    hf1 = hf * k * k;
    p01 = p0 * k * k * k;
    qmin1 = qmin * k;
    if (m_nCodModNQ == 0) {
      p11 = p1 * std::pow(k, 3.0f - alf);
      qn01 = qn21 = qn41 = 0;
    } else {
      p11 = p1 * k;
      alf1 = alf / k;
      qn01 = qn0 * k;
      qn21 = qn2 / std::pow(k, 5.0f);
      qn41 = qn4 / std::pow(k, 11.0f);
    }
  }
  const double sf1 = m_bCodModHQ ? sf * std::pow(double(k), 2.0 - bet) : sf;
  const float n = m_fElp * unit3;
  double qp = 0;
  if (m_nCodModNQ == 0) {
    const float q = p11 != 0 ? (n - p01) / p11 : 0.0f;
    qp = q > 0 && alf1 != 0 ? std::pow(double(q), 1.0 / alf1) : 0.0;
  } else if (m_nCodModNQ == 100) {
    qp = qmax;
  } else {
    int count = 0;
    double x = n;
    double c[4] = {0, p01, p11, alf1};
    FMOD(m_nCodModNQ + 8, 1, &count, 1, &x, c, &qp);
  }
  double qh = 0;
  if (!m_bCodModHQ)
    qh = sf1 != 0 ? std::sqrt(hf1 / sf1) : 0.0;
  else if (sf1 != 0 && bet != 0)
    qh = std::pow(hf1 / sf1, 1.0 / bet);
  const double qmax1 = qp < qh ? qp : qh;
  if (n <= p01) {
    AfxMessageBox(RuleText(IDS_OR_PUMP_POWER), MB_ICONEXCLAMATION);
    return false;
  }
  if (qmin1 >= qmax1) {
    AfxMessageBox(RuleText(IDS_OR_PUMP_QMIN), MB_ICONEXCLAMATION);
    return false;
  }
  // The single-precision values in their own digits, the double ones (SF, QMAX) in theirs.
  SetFieldVal("PGROUP", "ALF", G(alf1), 0);
  SetFieldVal("PGROUP", "SF", G(sf1), 0);
  const struct {
    const char* field;
    float value;
  } values[] = {{"H0", h01}, {"HF", hf1}, {"P0", p01}, {"P1", p11}, {"QMIN", qmin1}};
  for (const auto& v : values) SetFieldVal("PGROUP", v.field, G(v.value), 0);
  SetFieldVal("PGROUP", "QMAX", G(qmax1), 0);
  if (m_bCodModNQ) SetFieldVal("PGROUP", "CodModNQ", modNQ, 0);
  if (m_bCodModHQ) {
    SetFieldVal("PGROUP", "CodModHQ", modHQ, 0);
    SetFieldVal("PGROUP", "BET", G(bet), 0);
  }
  SetFieldVal("PGROUP", "QN0", m_bCodModNQ ? G(qn01) : CString("0"), 0);
  SetFieldVal("PGROUP", "QN2", m_bCodModNQ ? G(qn21) : CString("0"), 0);
  SetFieldVal("PGROUP", "QN4", m_bCodModNQ ? G(qn41) : CString("0"), 0);
  return true;
}

bool CInpPaspDlg::ReadPaspDiam(CString label) {
  CRecPasPump rs(m_pDBNet);
  bool found = false;
  if (!OpenPassport(*this, rs, label, &found)) return false;
  if (!found) {
    NoPassport(*this, label);
    return false;
  }
  m_fPaspDiam = rs.m_DIAMWH;
  if (rs.m_DIAMWH == 1.0f) {
    m_bDFactOne = 1;
    if (AfxMessageBox(RuleText(IDS_OR_PUMP_DIAM_ONE), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    SetFieldVal(m_sTabl, "DFACT", "1", 0);
  } else {
    m_bDFactOne = 0;
    CString v;
    v.Format("%f", double(rs.m_DIAMWH));
    SetFieldVal(m_sTabl, "DFACT", v, 0);
  }
  const float unit26 = m_afMeasCoef[26] != 0 ? m_afMeasCoef[26] : 1.0f;
  m_fPaspDiam = rs.m_DIAMWH / unit26;
  m_fPaspRoll = rs.m_NUMROLL;
  CString roll;
  roll.Format("%f", double(rs.m_NUMROLL));
  SetFieldVal(m_sTabl, "RFACT", roll, 0);
  return true;
}

bool CInpPaspDlg::IsByTwo() {
  // The first column's window text, whether it is a list or an edit typed into.
  CString text;
  if (m_nColCount > 0) {
    if (m_abColCtrl[0] == 1 || m_abColCtrl[0] == 18)
      text = ColEditText(0);
    else if (m_aCombo[0].m_hWnd)
      m_aCombo[0].GetWindowText(text);
  }
  return LowerText(text).Find("двум") >= 0;
}

bool CInpPaspDlg::AskFillCols() {
  bool fill = false;
  if (IsByTwo()) {
    m_sMess = RuleText(IDS_OR_PUMP_BY_TWO);
    fill = AfxMessageBox(m_sMess, MB_YESNO | MB_ICONQUESTION) == IDYES;
    // A list goes back to its first entry; a typed text stays as it is.
    if (!fill && m_abColCtrl[0] != 1 && m_abColCtrl[0] != 18 && m_aCombo[0].m_hWnd) m_aCombo[0].SetCurSel(0);
  }
  for (int i = 1; i < m_nColCount; ++i) SetColText(m_asColName[i], fill);
  return fill;
}

bool CInpPaspDlg::ReadPasPump() {
  if (m_nFormMode == 1) {
    m_fHMin = m_fHF - m_fSF * m_fQMax * m_fQMax;
    m_fHMax = m_fHF - m_fSF * m_fQMin * m_fQMin;
  } else {
    m_fHMin = m_fHMax = 0;
    CRecPasPump rs(m_pDBNet);
    bool found = false;
    if (!OpenPassport(*this, rs, m_strNLabel, &found) || !rs.IsOpen()) return false;
    if (found) {
      m_fQMin = rs.m_QMIN;
      m_fQMax = rs.m_QMAX;
    }
    rs.Close();
  }
  const float values[4] = {m_fQMin, m_fQMax, m_fHMin, m_fHMax};
  for (int i = 0; i < 4; ++i) {
    m_fPasCol[i] = values[i];
    if (i + 1 < m_nColCount) m_asColVal[i + 1] = G(values[i]);
  }
  return true;
}

bool CInpPaspDlg::ChngMotor(int col) {
  if (col < 0 || col >= m_nColCount) return false;
  const int sel = m_aCombo[col].m_hWnd ? m_aCombo[col].GetCurSel() : -1;
  // A catalogue that cannot be read ends the change here.
  if (!OpenColQuery(col, CString())) return true;
  if (sel < 0) return false;
  CString text;
  m_aCombo[col].GetLBText(sel, text);
  m_colQueryRow = -1;
  ColValFromQuery(col, text);
  if (m_colQueryRow < 0 || m_colQueryRow >= static_cast<long>(m_colQueryRows.size())) return true;
  const auto& row = m_colQueryRows[m_colQueryRow];
  const auto value = [&](const char* name, CString* v) {
    for (size_t i = 0; i < m_colQueryNames.size() && i < row.size(); ++i)
      if (m_colQueryNames[i] == name) {
        *v = row[i];
        return true;
      }
    return false;
  };
  CString v;
  if (value("ELP", &v)) {
    // A pump given by its characteristic works with the motor's power.
    if (m_strPasPump == "1") m_fElp = static_cast<float>(std::atof(v) / ColUnitFactor(FindCol("ELP")));
    // The catalogue holds the stored units; the form shows the person's.
    SetColInt("ELP", static_cast<int>(std::atof(v) / ColUnitFactor(FindCol("ELP"))));
  }
  if (value("UENG", &v)) SetColStored("UENG", std::atof(v));
  if (value("KPDENG", &v)) SetColStored("KPDENG", std::atof(v));
  return true;
}
