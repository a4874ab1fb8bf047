// The resistance of one pipe section: the site row read with what its system's formula needs,
// the formula, and the result written into the site and into the calculation edges of its branch.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

IMPLEMENT_DYNAMIC(CLedgeRes, CObject)

namespace {

CString Trimmed(CString s) {
  s.TrimRight();
  return s;
}

// A whole number as text.
CString WholeText(long v) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return CString(text, int(end - text));
}

// A code that goes into a filter: only a whole number.
bool WholeNumber(const CString& text, long* value) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  char* end = nullptr;
  *value = std::strtol(t.GetString(), &end, 10);
  return end && *end == '\0';
}

// The resistances a site adds to its pipe's calculation edges: RES, or the six grade
// resistances of system 3.
const char* const kGradeRes[] = {"RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH"};
int SumCount(unsigned char system) {
  return system == 3 ? 6 : 1;
}
const char* SumColumn(unsigned char system, int i) {
  return system == 3 ? kGradeRes[i] : "RES";
}

int Execute(CDatabNet* db, const CString& sql) {
  return db ? db->ExecuteSQLNet(sql) : DBNET_FAILED;
}

// Keeps bound only the columns of SITE the resistance of some system reads (every other column
// would be fetched and turned into text at each row for nothing).
void KeepResistanceColumns(CRUni& set) {
  static const char* const kRead[] = {
      "NBRANCH", "TFB",    "NSITE",  "NFORM",    "NFORMGC",  "OBLITE", "KRGH",    "LENGTH", "OUTD",
      "WPIPE",   "OUTDP",  "WPIPEP", "NFORMMAT", "LOCRES",   "DELEQ",  "YDRES",   "KL",     "KH",
      "KY",      "LOCPOT", "ROUGHS", "kLocPot",  "CODMARKA", "TYPU",   "lenBetw", "RES",    "RESL",
      "RESM",    "RESH",   "RESFL",  "RESFM",    "RESFH",    "QLEl",   "QLEm",    "QLEh",   "NLINE"};
  auto wanted = [](const CString& bracketed) {
    for (const char* name : kRead)
      if (bracketed.CompareNoCase(CString("[") + name + "]") == 0) return true;
    return false;
  };
  CStringList* lists[] = {&set.m_lstField, &set.m_lstValue, &set.m_lstType, &set.m_lstColumn};
  CStringList kept[4];
  const bool typed = set.m_lstType.GetCount() == set.m_lstField.GetCount();
  POSITION f = set.m_lstField.GetHeadPosition(), v = set.m_lstValue.GetHeadPosition(),
           t = set.m_lstType.GetHeadPosition(), c = set.m_lstColumn.GetHeadPosition();
  while (f && v) {
    const CString& field = set.m_lstField.GetNext(f);
    const CString& value = set.m_lstValue.GetNext(v);
    const CString type = typed && t ? set.m_lstType.GetNext(t) : CString();
    const CString column = c ? set.m_lstColumn.GetNext(c) : CString();
    if (!wanted(field)) continue;
    kept[0].AddTail(field);
    kept[1].AddTail(value);
    if (typed) kept[2].AddTail(type);
    kept[3].AddTail(column);
  }
  if (kept[0].IsEmpty()) return;
  for (int i = 0; i < 4; ++i) {
    if (i == 2 && !typed) continue;
    lists[i]->RemoveAll();
    lists[i]->AddTail(&kept[i]);
  }
  set.m_nFields = static_cast<UINT>(kept[0].GetCount());
}

}  // namespace

CLedgeRes::CLedgeRes(CDatabNet* db, bool ownSet) {
  Construct(db, ownSet, nullptr);
}

CLedgeRes::CLedgeRes(CDatabNet* db, bool ownSet, CString filter) {
  Construct(db, ownSet, &filter);
}

void CLedgeRes::Construct(CDatabNet* db, bool ownSet, const CString* filter) {
  m_pDbSite = db;
  m_bOwnSet = ownSet ? 1 : 0;
  if (ownSet && db) {
    auto* set = new CRecUniText(db, "SITE");
    set->m_strSQL = "SITE";
    if (!set->InitColTabl("SITE")) {
      delete set;
      return;
    }
    KeepResistanceColumns(*set);
    m_bHasRes = set->FindField("[RES]") ? 1 : 0;
    set->Close();
    if (filter) set->m_strFilter = *filter;
    if (set->OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) {
      delete set;
      return;
    }
    m_pSet = set;
  }
  m_bReady = 1;
  const BYTE system = oradsy::CurSystem();
  if (system == 1 || system == 2 || system == 5) {
    double zero = 0;
    if (oradsy::ValueDouble(db, "SELECT RESZERO AS [VALUE] FROM COMPAR", &zero)) m_fResZero = float(zero);
  }
}

CLedgeRes::~CLedgeRes() {
  if (m_pSet) {
    if (m_pSet->IsOpen()) m_pSet->Close();
    delete m_pSet;
  }
}

// Where the set keeps a column's value (none without the column), looked up once a name.
const CString* CLedgeRes::Bound(const char* name) const {
  if (!m_pSet || !m_pSet->IsOpen()) return nullptr;
  auto at = m_bound.find(name);
  if (at == m_bound.end()) at = m_bound.emplace(name, m_pSet->BoundValue(CString("[") + name + "]")).first;
  return at->second;
}

bool CLedgeRes::HasColumn(const char* name) const {
  return Bound(name) != nullptr;
}

CString CLedgeRes::ColumnText(const char* name) const {
  const CString* value = Bound(name);
  return value ? Trimmed(*value) : CString();
}

bool CLedgeRes::ReadFieldBYTE(CString name, unsigned char* value) {
  int v = 0;
  const bool ok = ReadFieldInt(name, &v);
  *value = static_cast<unsigned char>(v & 0xFF);
  return ok;
}

// Numbers are read from the set's own text (no copy): leading blanks are skipped, trailing ones
// end the number.
bool CLedgeRes::ReadFieldInt(CString name, int* value) {
  *value = 0;
  const CString* text = Bound(name);
  if (!text) return false;
  *value = std::atoi(text->GetString());
  return true;
}

bool CLedgeRes::ReadFieldDouble(CString name, double* value) {
  *value = 0;
  const CString* text = Bound(name);
  if (!text) return false;
  *value = std::atof(text->GetString());
  return true;
}

bool CLedgeRes::ReadFieldFloat(CString name, float* value) {
  double d = 0;
  const bool ok = ReadFieldDouble(name, &d);
  *value = static_cast<float>(d);
  return ok;
}

bool CLedgeRes::NextSite() {
  if (!m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF()) return false;
  m_pSet->MoveNext();
  return !m_pSet->IsEOF();
}

bool CLedgeRes::AtEnd() const {
  return !m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF();
}

bool CLedgeRes::ReadSite(unsigned char system, long branch, unsigned char pipe) {
  return ReadSite(system, branch, pipe, false);
}

bool CLedgeRes::ReadSite(unsigned char system, long branch, unsigned char pipe, bool pColumns) {
  if (!m_pSet || !m_pSet->IsOpen()) return false;
  CString nsite;
  if (m_nWalk == 1) {
    branch = std::atol(ColumnText("NBRANCH").GetString());
    m_nBranch = branch;
    if (system != 3) ReadFieldBYTE("TFB", &pipe);
    // Each row of the walk is one site: its update names the site, not every site of the pipe.
    if (HasColumn("NSITE")) nsite = ColumnText("NSITE");
  }
  m_sSiteFilter.Empty();
  m_sEdgeFilter.Empty();
  m_nKeyBranch = branch;
  m_nKeyPipe = system == 1 ? pipe : -1;
  m_nKeySite = -1;
  m_nKeyFlag = system == 1 ? pipe : 0;
  if (branch > 0) {
    // Built by concatenation: they are made for every site of a bulk run.
    const CString b = "NBRANCH=" + WholeText(branch);
    if (system == 1) {
      const CString p = WholeText(pipe);
      m_sSiteFilter = b + " AND TFB=" + p;
      m_sEdgeFilter = b + " AND FLAGB=" + p;
    } else {
      m_sSiteFilter = b;
      m_sEdgeFilter = b + " AND FLAGB=0";
    }
    long n = 0;
    if (!nsite.IsEmpty() && WholeNumber(nsite, &n)) {
      m_sSiteFilter += " AND NSITE=" + WholeText(n);
      m_nKeySite = n;
    }
  }
  // A site names its branch: without one there is no site to read (the whole table would be
  // read, and its resistance would have no row to go to).
  if (branch <= 0) return false;
  if (m_nWalk != 1) {
    m_pSet->m_strFilter = m_sSiteFilter;
    m_bound.clear();
    if (m_pSet->RequeryNet() != 1 || m_pSet->IsEOF()) return false;
  }
  // What the row holds now: the pipe's sums move by the difference the site's write makes.
  for (int i = 0; i < SumCount(system); ++i) {
    const CString* stored = Bound(SumColumn(system, i));
    m_adStored[i] = stored ? std::atof(stored->GetString()) : 0;
  }
  // A cable site lies on one line of its branch: its edges are that line's.
  m_nKeyLine = -1;
  long line = 0;
  if (system == 5 && HasColumn("NLINE") && WholeNumber(ColumnText("NLINE"), &line)) {
    m_nKeyLine = line;
    m_sEdgeFilter += " AND NLINE=" + WholeText(line);
  }
  if (system == 1) ReadFieldBYTE("NFORM", &NFORM);
  if (system == 2) ReadFieldBYTE("NFORMGC", &NFORMGC);
  if ((system == 1 && NFORM == 1) || (system == 2 && NFORMGC == 1)) return true;
  if (system != 5) {
    ReadFieldInt("OBLITE", &m_nOblite);
    ReadFieldFloat("KRGH", &m_fKrgh);
    if (m_fKrgh == 0) m_fKrgh = 1.0f;
  }
  ReadFieldFloat("LENGTH", &m_fLength);
  if (system != 5) {
    ReadFieldFloat(pColumns ? "OUTDP" : "OUTD", &m_fOutD);
    ReadFieldFloat(pColumns ? "WPIPEP" : "WPIPE", &m_fWall);
  }
  if (system == 2) {
    if (HasColumn("NFORMMAT")) m_sMat = ColumnText("NFORMMAT");
    m_fLocRes = 0;
    if (HasColumn("LOCRES")) ReadFieldFloat("LOCRES", &m_fLocRes);
    ReadFieldFloat("DELEQ", &m_fDeleq);
    ReadFieldDouble("YDRES", &m_dYdres);
    for (auto [name, v] : {std::pair<const char*, float*>{"KL", &m_fKL}, {"KH", &m_fKH}, {"KY", &m_fKY}}) {
      ReadFieldFloat(name, v);
      if (*v == 0) *v = 1.0f;
    }
    if (NFORMGC == 4) {
      if (!m_pDbMat || !ReadFF()) return false;
    }
  }
  if (system == 1) {
    ReadFieldFloat("LOCPOT", &m_fLocPot);
    ReadFieldFloat("LOCRES", &m_fLocRes);
    ReadFieldFloat("ROUGHS", &m_fRoughs);
    ReadFieldFloat("kLocPot", &m_fKLocPot);
    if (m_fKLocPot == 0) m_fKLocPot = 1.0f;
  }
  if (system == 3) {
    ReadFieldFloat("DELEQ", &m_fDeleq);
    m_fLocRes = 1.0f;
    if (HasColumn("LOCRES")) ReadFieldFloat("LOCRES", &m_fLocRes);
  }
  if (system == 5) {
    CDatabNet* cables = GetCurDB(CBS_CITY);
    ReadFieldInt("CODMARKA", &m_nMarka);
    ReadFieldBYTE("TYPU", &TYPU);
    if (HasColumn("TYPU")) m_sTypu = ColumnText("TYPU");
    CString mark, sql;
    mark.Format(" NUMMARKA=%d", m_nMarka);
    sql.Format(
        "SELECT COUNT(*) AS [VALUE] FROM  CNCABLE WHERE NUMMARKA=%d AND (LINRES Is NULL OR LINRES = 0)",
        m_nMarka);
    long missing = 0;
    if (!oradsy::ValueLong(cables, sql, &missing)) missing = -1;
    m_fLinRes = 0;
    if (missing == 0) {
      double lin = 0;
      if (!oradsy::ValueDouble(cables, "SELECT LINRES AS [VALUE] FROM CNCABLE WHERE" + mark, &lin))
        return false;
      m_fLinRes = float(lin);
    }
    m_fX0 = 0;
    if (HasColumn("lenBetw")) {
      int between = 0;
      ReadFieldInt("lenBetw", &between);
      long flag = 0;
      if (!oradsy::ValueLong(cables, "SELECT isCb AS [VALUE] FROM CNCABLE WHERE" + mark, &flag)) return false;
      m_bCable = BYTE(flag & 0xFF);
      if (m_bCable == 1) {
        if (!ReadX0(BYTE(between & 0xFF), mark)) return false;
      } else {
        long cores = 0;
        if (!oradsy::ValueLong(cables, "SELECT kolzh AS [VALUE] FROM CNCABLE WHERE" + mark, &cores))
          cores = -1;
        if (cores > 1) {
          long typu = 0;
          if (!WholeNumber(m_sTypu, &typu)) return false;
          CString t;
          t.Format("%ld", typu);
          double x0 = 0;
          if (!oradsy::ValueDouble(
                  m_pDbSite, "SELECT X0 AS [VALUE] FROM CnReactRes WHERE" + mark + " AND TYPU =" + t, &x0))
            return false;
          m_fX0 = float(x0);
        }
      }
    }
  }
  return true;
}

bool CLedgeRes::ReadFF() {
  long code = 0;
  if (m_sMat.IsEmpty()) {
    m_sMess = "Отсутствует вид труб site.NFORMMAT";
    // Told once for the object's run: a bulk run would show it for every such site.
    if (!m_bMatTold) AfxMessageBox(m_sMess, MB_ICONEXCLAMATION);
    m_bMatTold = true;
    return false;
  }
  // The material code goes into the filter only as the whole number the column holds.
  if (!WholeNumber(m_sMat, &code)) return false;
  CString sql;
  sql.Format("SELECT KRAS, PRAS, DEGR FROM FF WHERE NFORMMAT=%ld", code);
  oradsy::Rows rows;
  if (!oradsy::ReadRows(m_pDbMat, sql, 3, rows) || rows.empty()) return false;
  KRAS = float(std::atof(rows[0][0].GetString()));
  PRAS = float(std::atof(rows[0][1].GetString()));
  m_fDegr = float(std::atof(rows[0][2].GetString()));
  return true;
}

bool CLedgeRes::ReadX0(unsigned char distance, CString markCondition) {
  m_fX0 = 0;
  if (distance == 0) return true;
  CString sql = "SELECT BETW, X0 FROM CnReactRes WHERE" + markCondition + " ORDER BY BETW";
  double lower = 0, upper = 0, savedLower = 0, savedUpper = 0;
  BYTE lowerAt = 0, upperAt = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      CString other;
      if (lower == 0 && upper != 0) {
        savedUpper = upper;
        other.Format("NUMMARKA <> %d AND BETW < %d", m_nMarka, int(distance));
      } else if (lower != 0 && upper == 0) {
        savedLower = lower;
        other.Format("NUMMARKA <> %d AND (BETW = %d OR BETW > %d)", m_nMarka, int(distance), int(distance));
      } else {
        break;
      }
      sql = "SELECT BETW, X0 FROM CnReactRes WHERE " + other + " ORDER BY BETW";
    }
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDbSite, sql, 2, rows)) return false;
    for (const auto& r : rows) {
      const BYTE b = BYTE(std::atoi(r[0].GetString()) & 0xFF);
      if (distance > b) {
        lower = std::atof(r[1].GetString());
        lowerAt = b;
      } else {
        upper = std::atof(r[1].GetString());
        upperAt = b;
        break;
      }
    }
    if (lower != 0 && upper != 0) break;
  }
  if (lower != 0 && savedUpper != 0) upper = savedUpper;
  if (upper != 0 && savedLower != 0) lower = savedLower;
  if (lower != 0 && upper != 0 && upperAt != lowerAt)
    m_fX0 = float(lower + (double(distance) - lowerAt) * (upper - lower) / (double(upperAt) - lowerAt));
  else if (lower != 0)
    m_fX0 = float(lower);
  else if (upper != 0)
    m_fX0 = float(upper);
  return true;
}

// The updates of a heat or water site and of its calculation edges, prepared once for the
// object's run and run with each site's values.
struct CLedgeRes::Kept {
  oradsy::KeptStatement site, edge, edgec;
};

CDatabNet* CLedgeRes::EdgeDb() const {
  return m_pDbCalc ? m_pDbCalc : GetCurDB(CBS_CALC);
}

bool CLedgeRes::WriteKept(unsigned char system) {
  if (!m_pKept) m_pKept = std::make_unique<Kept>();
  CString where = "NBRANCH=?";
  std::vector<long> keys{m_nKeyBranch};
  if (m_nKeyPipe >= 0) {
    where += " AND TFB=?";
    keys.push_back(m_nKeyPipe);
  }
  if (m_nKeySite >= 0) {
    where += " AND NSITE=?";
    keys.push_back(m_nKeySite);
  }
  if (!m_pKept->site.Run(m_pDbSite, "UPDATE SITE SET RES=? WHERE " + where, {double(m_fRes)}, keys))
    return false;
  if (!m_bReady) return true;
  const double own = m_fRes;
  double pipeRes = 0;
  if (!PipeSums(system, &own, &pipeRes)) return false;
  CDatabNet* calc = EdgeDb();
  const std::vector<long> edge{m_nKeyBranch, m_nKeyFlag};
  const bool edgeDone =
      system == 2
          ? m_pKept->edge.Run(calc, "UPDATE LEDGE SET RES=?, DEGR=? WHERE NBRANCH=? AND FLAGB=?",
                              {pipeRes, double(m_fDegr)}, edge)
          : m_pKept->edge.Run(calc, "UPDATE LEDGE SET RES=? WHERE NBRANCH=? AND FLAGB=?", {pipeRes}, edge);
  if (!edgeDone) return false;
  return system != 1 ||
         m_pKept->edgec.Run(calc, "UPDATE LEDGEC SET RES=? WHERE NBRANCH=? AND FLAGB=?", {pipeRes}, edge);
}

// What the calculation edges of the site's pipe take: they stand for the whole pipe, whose
// sections lie in series, so a pipe of several sections gives them the sums of its sections as
// stored after the site's write (as the forming of the graph gives them); a pipe of one section,
// the site's own. The sums are read once for the object's run and moved by each site written (its
// new values for those its row held). A pipe is a heat branch's TFB, a cable branch's line, else
// the branch.
bool CLedgeRes::PipeSums(unsigned char system, const double* own, double* out) {
  const int n = SumCount(system);
  for (int i = 0; i < n; ++i) out[i] = own[i];
  if (m_nKeyBranch <= 0 || (system == 5 && m_nKeyLine < 0)) return true;
  CString sums;
  for (int i = 0; i < n; ++i) sums += CString(i ? ", " : "") + "SUM(" + SumColumn(system, i) + ")";
  const char* part = system == 1 ? "TFB" : system == 5 ? "NLINE" : nullptr;
  // Read at the first site written, after its write: that site's values are in the sums already.
  const bool readNow = !m_bPipesKnown;
  if (readNow) {
    const CString sql =
        part ? "SELECT NBRANCH, " + CString(part) + ", " + sums + " FROM SITE WHERE " + part +
                   " IS NOT NULL GROUP BY NBRANCH, " + part + " HAVING COUNT(*) > 1"
             : "SELECT NBRANCH, 0, " + sums + " FROM SITE GROUP BY NBRANCH HAVING COUNT(*) > 1";
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDbSite, sql, 2 + n, rows)) return false;
    for (const auto& r : rows) {
      std::vector<double> v(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) v[size_t(i)] = std::atof(r[size_t(2 + i)].GetString());
      m_pipeSums[{std::atol(r[0].GetString()), std::atol(r[1].GetString())}] = v;
    }
    m_bPipesKnown = true;
  }
  const long key = system == 1 ? m_nKeyFlag : system == 5 ? m_nKeyLine : 0;
  const auto pipe = m_pipeSums.find({m_nKeyBranch, key});
  if (pipe == m_pipeSums.end()) return true;
  std::vector<double>& sum = pipe->second;
  if (m_nKeySite < 0) {
    // The write named the whole pipe (no site number): its sums are read as they now stand.
    CString sql = "SELECT " + sums + " FROM SITE WHERE NBRANCH=" + WholeText(m_nKeyBranch);
    if (part) sql += " AND " + CString(part) + "=" + WholeText(key);
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDbSite, sql, n, rows) || rows.empty()) return false;
    for (int i = 0; i < n; ++i) sum[size_t(i)] = std::atof(rows[0][size_t(i)].GetString());
  } else {
    for (int i = 0; i < n; ++i) {
      if (!readNow) sum[size_t(i)] += own[i] - m_adStored[i];
      m_adStored[i] = own[i];
    }
  }
  for (int i = 0; i < n; ++i) out[i] = sum[size_t(i)];
  return true;
}

bool CLedgeRes::CalcRes(unsigned char system) {
  // A site that names no branch was not read: nothing to compute, nowhere to write.
  if (m_sSiteFilter.IsEmpty()) return true;
  if ((system == 1 && NFORM == 1) || (system == 2 && NFORMGC == 1)) return true;
  if (system != 5 && (m_fOutD == 0 || m_fWall == 0)) return true;
  const float d = (m_fOutD - 2.0f * m_fWall) * (1.0f - float(m_nOblite) / 100.0f);
  const double dd = (double(m_fOutD) - 2.0 * m_fWall) * (1.0 - m_nOblite / 100.0);
  CDatabNet* calc = EdgeDb();
  if (system == 1) {
    // The calculation mode of the base: read once for the object's run.
    if (m_nModeRes < 0) m_nModeRes = oradsy::CurSetting("MODERES", 0);
    const int mode = m_nModeRes;
    if (NFORM == 2 || NFORM == 3) {
      double lambda = 0;
      if (mode < 2) {
        const double l = m_fRoughs != 0 ? std::log10(3.715 * d / (double(m_fKrgh) * m_fRoughs)) : 1.0;
        lambda = 0.25 / (l * l);
      } else if (mode == 2) {
        lambda = d != 0 ? 0.11 * std::sqrt(std::sqrt(double(m_fKrgh) * m_fRoughs / d)) : 0;
      } else {
        // Told once for the run: a bulk run would show it for every site.
        if (!m_bModeResTold) AfxMessageBox("compar.MODERES - ???", MB_ICONSTOP);
        m_bModeResTold = true;
        return true;
      }
      const double linear = d != 0 ? 6375770.0 * m_fLength * lambda / std::pow(double(d), 5) : 0;
      double local = 0;
      if (NFORM == 2) local = linear * m_fLocPot * m_fKLocPot;
      if (NFORM == 3) local = d != 0 ? 6375.77 * m_fLocRes / std::pow(double(d), 4) : 0;
      m_fRes = float(linear + local);
    }
  }
  if (system == 2) {
    double res = m_fRes;
    if (NFORMGC == 2) res = m_dYdres * m_fLength;
    if (NFORMGC == 3)
      res = d != 0 ? m_fKrgh * 6377935.4 * 0.11 * std::pow(m_fDeleq / double(d), 0.25) *
                         std::pow(1.0 / d, 5) * m_fLength
                   : 0;
    if (NFORMGC == 4)
      res = d != 0 ? KRAS * std::pow(10.0, 3 * PRAS) * m_fLength /
                         (std::pow(3600.0, double(m_fDegr)) * std::pow(double(d), PRAS))
                   : 0;
    if ((NFORMGC == 3 || NFORMGC == 4) && d != 0 && m_fLocRes != 0)
      res += 6375.77 * m_fLocRes / std::pow(double(d), 4);
    res *= double(m_fKL) * m_fKH * m_fKY;
    m_fRes = float(res);
    if (NFORMGC != 4) m_fDegr = 2.0f;
  }
  if (system == 5) {
    const double k = TYPU == 1 ? 0.001 : std::sqrt(3.0) / 1000.0;
    const double r = k * m_fLength * m_fLinRes, x = k * m_fLength * m_fX0;
    m_fActRes = float(r);
    m_fReactRes = float(x);
    m_fRes = float(std::sqrt(r * r + x * x));
  }
  if (system == 1 || system == 2 || system == 5) {
    if (m_fRes < m_fResZero) m_fRes = m_fResZero;
    if (!m_bHasRes || m_fRes < 0) return true;
    if (system != 5 && m_nKeyBranch > 0 && WriteKept(system)) return true;
    CString sql;
    if (system == 5)
      sql.Format("UPDATE SITE SET SITE.RES=%e,site.actRES=%e,site.reactRes=%e WHERE ", double(m_fRes),
                 double(m_fActRes), double(m_fReactRes));
    else
      sql.Format("UPDATE SITE SET SITE.RES=%e WHERE ", double(m_fRes));
    if (Execute(m_pDbSite, sql + m_sSiteFilter) != DBNET_DONE) return false;
    if (m_bReady) {
      const double own = m_fRes;
      double pipeRes = 0;
      if (!PipeSums(system, &own, &pipeRes)) return false;
      if (system == 2)
        sql.Format("UPDATE LEDGE SET LEDGE.RES=%e,LEDGE.DEGR=%f WHERE ", pipeRes, double(m_fDegr));
      else
        sql.Format("UPDATE LEDGE SET LEDGE.RES=%e WHERE ", pipeRes);
      if (Execute(calc, sql + m_sEdgeFilter) != DBNET_DONE) return false;
      if (system == 1) {
        sql.Format("UPDATE LEDGEC SET LEDGEC.RES=%e WHERE ", pipeRes);
        if (Execute(calc, sql + m_sEdgeFilter) != DBNET_DONE) return false;
      }
    }
    return true;
  }
  if (system == 3) {
    if (dd == 0 || m_fDeleq == 0) return true;
    m_fDeleq *= m_fKrgh;
    const double k = m_fDeleq, k4 = std::pow(k, 0.25), d525 = std::pow(dd, 5.25), d4 = std::pow(dd, 4);
    double res[6] = {69e5 * ROl[0] * k4 * m_fLength / d525, 1.4 * ROm[0] * k4 * m_fLength / d525,
                     1.4 * ROh[0] * k4 * m_fLength / d525,  6.27e4 * m_fLocRes * ROl[0] / d4,
                     0.0127 * m_fLocRes * ROm[0] / d4,      0.0127 * m_fLocRes * ROh[0] / d4};
    double q[3] = {192.2 * Nl[0] * dd * dd / k, 192.2 * Nm[0] * dd * dd / k, 192.2 * Nh[0] * dd * dd / k};
    bool all = true;
    for (const char* c : {"RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH", "QLEl", "QLEm", "QLEh"})
      all = all && HasColumn(c);
    if (all) m_bHasRes = 1;
    if (m_bHasRes) {
      CString sql;
      sql.Format("UPDATE SITE SET RESL=%e,\t\t\tRESM=%e,RESH=%e,RESFL=%e,RESFM=%e,RESFH=%e \t\t\tWHERE ",
                 res[0], res[1], res[2], res[3], res[4], res[5]);
      if (Execute(m_pDbSite, sql + m_sSiteFilter) != DBNET_DONE) return false;
      sql.Format("UPDATE SITE SET QLEl=%e,\t\t\tQLEm=%e,QLEh=%e \t\t\tWHERE ", q[0], q[1], q[2]);
      if (Execute(m_pDbSite, sql + m_sSiteFilter) != DBNET_DONE) return false;
      double edge[6] = {};
      if (!PipeSums(system, res, edge)) return false;
      sql.Format("UPDATE LEDGE SET RESL=%e,\t\t\tRESM=%e,RESH=%e,RESFL=%e,RESFM=%e,RESFH=%e \t\t\tWHERE ",
                 edge[0], edge[1], edge[2], edge[3], edge[4], edge[5]);
      CString edges;
      edges.Format("NBRANCH=%ld", m_nBranch);
      if (m_bReady && Execute(calc, sql + (m_nWalk == 1 ? edges : m_sSiteFilter)) != DBNET_DONE) return false;
    }
    return true;
  }
  if (system == 4) {
    if (dd == 0) return false;
    const double n = Dn >= dd ? K1n : K2n;
    // A site of no length has no finite slope: its capacity is written as 0.
    const double slope = m_fLength != 0 ? std::fabs(double(m_fGeod1) - m_fGeod2) / m_fLength : 0;
    m_dCarCpt = 3600.0 * AmaxQ * WmaxQ * RmaxQ * std::pow(dd / 1000.0, 2.5) *
                (17.72 * std::log10(RmaxQ * dd / 1000.0) + 1.0 / n) * std::sqrt(slope);
    CString sql;
    sql.Format("UPDATE SITE SET SITE.CarCpt=%e WHERE ", m_dCarCpt);
    return Execute(m_pDbSite, sql + m_sSiteFilter) == DBNET_DONE;
  }
  return true;
}
