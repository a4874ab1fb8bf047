// Field rules of the first values of site and consumer forms: a new site's diameter and length
// from what the entry handed in, the wall-thickness mode and subtype, the resistance, local-loss
// and calculation-form defaults; a consumer's norm and water loads, its connection, heat system,
// the search squares of its node choice, its load state and the loads behind a heat post.
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "ruvalk/Ruvalk.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"

namespace {

// A handed-in value that counts as given (neither empty nor "0.0").
bool Given(CString value) {
  value.TrimLeft();
  return !(value.IsEmpty() || value == "0.0");
}

CString IniText(const CString& section, const char* key, const char* def, const CString& file) {
  char buf[81] = {};
  GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  return buf;
}

// "FIELD Between a And b" when both bounds are numbers; empty otherwise.
CString Between(const char* field, const CString& low, const CString& high) {
  CString a, b;
  if (!CInpPaspDlg::SqlNumber(low, &a) || !CInpPaspDlg::SqlNumber(high, &b)) return CString();
  return CString(field) + " Between " + a + " And " + b;
}

}  // namespace

int CInpPaspDlg::ChngCoordSite(int col, CString table, CString field, CString* value) {
  CString& text = *value;
  const bool existing = m_nFormMode == 1;
  const bool isNew = m_nFormMode == 0;
  const bool renew = m_nFormMode == 3;
  const BYTE alg = m_nNumAlg;
  const CString before = col > 0 ? m_asColVal[col - 1] : CString();

  // Choice filters and feeder numbers.
  if (alg == 17 && field == "MARKISOL" && col > 0 && m_asColName[col - 1] == "CODISOL")
    m_strColFilter = "CODMAT=" + SqlValue(before, true);
  if (alg == 51) {
    if (!DefNumF(field, &text)) return 0;
    if (existing && field == "NUMF") {
      long numf = 0;
      if (!GetSqlLong("SELECT NUMF AS [VALUE] from subfeeder WHERE NUMSF=" + SqlValue(m_strNumSf, true),
                      &numf))
        return 0;
      text.Format("%d", static_cast<int>(numf));
    }
    if (field == "NUMSF") {
      text = m_strNumSf;
      m_strColFilter = "NUMF=" + SqlValue(before, true);
    }
  }

  const float diamCoef = m_afMeasCoef[26] != 0 ? m_afMeasCoef[26] : 1.0f;
  if ((alg == 1 || alg == 2) && col == 0) {
    // The neighbours' diameters and the drawn length handed in by the entry.
    m_fLenSite = m_fDiam1 = m_fDiam2 = 0;
    if (!existing) m_fLength = 0;
    CString diam1, diam2;
    for (int i = 0; i < m_asInField.GetSize() && i < m_asInValue.GetSize(); ++i) {
      CString name = m_asInField[i];
      name.MakeUpper();
      CString v = m_asInValue[i];
      v.TrimLeft();
      if (!Given(v)) continue;
      if (name == "DIAM1") diam1 = v;
      if (name == "DIAM2") diam2 = v;
      if (name == "LENSITE") {
        float mash = 0;
        GetKeyValue(-2, "", "MASH", 0.0f, mash);
        m_fLenSite = static_cast<float>(std::atof(v)) * mash;
      }
    }
    m_nModeInDiam = static_cast<int>(GetPrivateProfileInt(m_sIniSect, "ModeInDiam", 0, m_sIniFile));
    if (m_nModeInDiam == 3) {
      m_fDiam1 = diam1.IsEmpty() ? 0.0f : static_cast<float>(std::atof(diam1));
      m_fDiam2 = diam2.IsEmpty() ? 0.0f : static_cast<float>(std::atof(diam2));
      if (isNew || renew) {
        // The proposal is a stored value, which the form shows in the person's unit itself; the
        // warning names the diameters as the person sees them.
        const double a = m_fDiam1 / diamCoef, b = m_fDiam2 / diamCoef;
        if (!diam1.IsEmpty() && !diam2.IsEmpty()) {
          text.Format("%4.1f", double(m_fDiam1));
          if (m_fDiam1 != m_fDiam2) {
            CString format;
            format.LoadString(IDS_OR_DIAM_NEIGHBOURS);
            m_sMess.Format(format, a, b);
            AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
          }
        } else if (!diam1.IsEmpty() || !diam2.IsEmpty()) {
          text.Format("%4.1f", double(diam1.IsEmpty() ? m_fDiam2 : m_fDiam1));
          m_strDiam = text;
        }
      }
    }
  }
  if (alg == 1 || alg == 2) {
    // In the stored unit: the form shows a first value in the person's unit itself.
    auto length = [&] {
      text.Format("%10.2f", double(m_fLenSite));
      text.TrimLeft();
    };
    if (existing && field == "LENSITE") length();
    if ((isNew || renew) && field == "LENGTH") {
      m_fLength = m_fLenSite;
      length();
    }
    if (existing && field == "MODEDEFD") {
      m_nModeDefD = m_nIdPipe != 0 ? 1 : 2;
      text.Format("%d", m_nModeDefD);
      if (m_nModeDefD == 1 && FindCol("SUBTYPP") < 0) {
        if (!ReadSortByIdPipe()) return 0;
        m_strSubTypPSel = m_strSubTypP;
      }
    }
    if (existing && m_nModeDefD == 1 && field == "SUBTYPP") {
      if (!ReadSortByIdPipe()) return 0;
      text = m_strSubTypPSel = m_strSubTypP;
    }
  }

  // Resistance, local loss and calculation forms.
  if (field == "RES") {
    if (isNew) {
      m_fRes = 1.0E-8f;
      text.Format("%g", double(m_fRes));
    } else if (existing && ReadUniFloat("RES", &m_fRes)) {
      text.Format("%g", double(m_fRes));
    }
    if (table == "LEDGE" && m_nVospra != 0 && alg == 3) m_bResToSite = 1;
  }
  if (isNew && field == "LOCPOT") {
    ReadLocLoss();
    text.Format("%f", double(m_fLocLo));
  }
  if (field == "NFORM") {
    if (m_bYesDefault) {
      if (isNew) text = IniText(table, "NFORM", "2", m_sIniFile);
      auto fill = [&](float* member, const char* key) {
        if (*member == 0.0f) *member = static_cast<float>(std::atof(IniText(table, key, "", m_sIniFile)));
      };
      fill(&m_fLocRes, "LOCRES");
      fill(&m_fLocLo, "LOCPOT");
      fill(&m_fRoughS, "ROUGHS");
    } else {
      text.Format("%d", m_nNForm);
    }
  }
  if (isNew && field == "NFORMGC") {
    if (m_bYesDefault)
      text = IniText(table, "NFORMGC", "1", m_sIniFile);
    else
      text.Format("%d", m_nNFormGC);
  }
  if (isNew && m_nCodHLay == 0 && field == "CODHLAY") text = "1";
  return 1;
}

int CInpPaspDlg::ChngCoordCons(int col, CString table, CString field, CString* value) {
  CString& text = *value;
  const bool existing = m_nFormMode == 1;
  const bool isNew = m_nFormMode == 0;
  const BYTE alg = m_nNumAlg;
  const bool noTable = col >= 0 && col < m_nColCount && m_anColTablId[col] == 0;
  (void)table;

  // Norm and water loads.
  if (m_nSystem == 2 && alg == 2 && FindCol("LOADNORM") >= 0) {
    if (field == "LOADNORM" && existing && CalcLoadNorm()) text.Format("%f", double(m_fLoadNorm));
    if (field == "LOADNORM" && isNew) text.Format("%f", double(m_fLoadNorm));
    if (field == "LOADMAX" && isNew && CalcLoadNorm()) text.Format("%f", double(m_fLoadNorm));
  }
  if ((m_nSystem == 2 || m_nSystem == 4) && alg == 2 && isNew &&
      (field == "LOADMIN" || field == "LOADMAX" || field == "SEWRMIN" || field == "SEWRMAX")) {
    const int supply = FindCol("SUPPL_WAT");
    int people = FindCol("NUMINHAB");
    if (people < 0) people = FindCol("KOLPEOPL");
    if (supply >= 0 && people >= 0) {
      const long count = std::atol(m_asColVal[people]);
      if (count != 0 && !m_asColVal[supply].IsEmpty()) {
        if (!CalcSupplWat(field, count, m_asColVal[supply])) return 0;
        if (col >= 0 && col < m_nColCount) text = m_asColVal[col];
      }
    }
  }

  // Connection, heat system and the node choice.
  if (isNew && field == "NAMCONN" && col >= 0 && m_abColCtrl[col] == 1) {
    if (m_bNodeCall && m_nNodeEnd == 2) m_strConsNode = m_asKeyValText[1];
    const CString kept = m_sNodeNum;
    m_sNodeNum = m_strConsNode;
    text = ReadNodeBranches();
    m_sNodeNum = kept;
  }
  if (isNew && field == "CODSYSTH") text.Format("%d", m_nCodSysTh);
  if (alg == 23 && m_bSqSearch == 1 && noTable) {
    CString section;
    section.Format("NREG_%d", m_nNumReg);
    static const char* const keys[4] = {"SQXBSEARCH", "SQXESEARCH", "SQYBSEARCH", "SQYESEARCH"};
    for (int i = 0; i < 4; ++i) m_strSearchSq[i] = IniText(section, keys[i], "", "./Fasq.ini").Trim();
    // Each axis whose bounds are both numbers limits the choice; without bounds nothing does.
    const CString x = Between("SQX", m_strSearchSq[0], m_strSearchSq[1]);
    const CString y = Between("SQY", m_strSearchSq[2], m_strSearchSq[3]);
    m_strNodeColFilter = x.IsEmpty() || y.IsEmpty() ? x + y : x + " AND " + y;
    m_strColFilter = m_strNodeColFilter;
  }
  if (existing && alg == 23 && noTable) {
    long other = 0;
    if (!ReadBranchNodes(std::atol(m_strConsNode), &other)) other = 0;
    text.Format("%ld", other);
    m_asColVal[col] = text;
  }
  if (existing && field == "LOADMAX") {
    long state = 0;
    m_nLState = m_nLStateOrig = ReadUniLong("LSTATE", &state) ? static_cast<int>(state) : 1;
  }
  if (m_nSystem != 1) return 1;

  // Heat networks: the loads of the consumers behind a heat post, the circulation load and the
  // given loads of the load library.
  auto sums = [&](BYTE forAlg, std::initializer_list<std::pair<const char*, float*>> list) {
    if (alg != forAlg || (m_nCodHPost != 1 && m_nCodHPost != 2) || m_nCodGivLoad != 2) return;
    for (const auto& s : list) {
      if (field != s.first) continue;
      float sum = 0;
      if (!SumLdAftCtp(m_pDBNet, s.first, m_strCodConsOld, &sum)) sum = 0;
      *s.second = sum;
      text.Format("%f", double(sum));
    }
  };
  sums(11, {{"QHMAX", &m_fQhMax}, {"QHFACT", &m_fQhFact}});
  const bool hotWater = alg == 12 || alg == 15 || alg == 20;
  if (hotWater && col == 0 && !ReadComparHReg(&m_fCompLoadLin, &m_fCLoadCirc)) return 0;
  sums(12, {{"QHWMAX", &m_fQhwMax}, {"QHWFACT", &m_fQhwFact}});
  if (hotWater && isNew && field == "LOADCIRC" && m_nCodSysTh == 2 && m_nCodSchHwOp == 2 &&
      m_bHasCLoadCirc == 1)
    text.Format("%f", double(m_fLoadHw * (m_fCLoadCirc == 0.0f ? 0.2f : m_fCLoadCirc)));
  sums(14, {{"QHVMAX", &m_fQhvMax}, {"QHVFACT", &m_fQhvFact}});
  sums(15,
       {{"QHCMAX", &m_fQhcMax}, {"QHCFACT", &m_fQhcFact}, {"QHTMAX", &m_fQhtMax}, {"QHTFACT", &m_fQhtFact}});
  if ((alg == 11 || alg == 12 || alg == 14 || alg == 15) && existing && noTable && field.Left(1) == "G" &&
      m_nColCount > 0 && m_asColVal[0] == "4") {
    float given = 0;
    if (!GetConsGVal(field, &given)) return 0;
    const CString format = m_asColFormat[col].IsEmpty() ? CString("%f") : m_asColFormat[col];
    text.Format(format, double(given));
  }
  return 1;
}
