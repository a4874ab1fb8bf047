// The document builder of the documents dialog: each chosen document's description, its query on
// the base that holds it, its columns, cells and total rows written into the caller's records.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DocColumns.h"
#include "Started.h"
#include "core/MessageBox.h"
#include "hesmok/ClassReports.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DialRef.h"
#include "hesmok/DialVar.h"
#include "hesmok/DocCalls.h"
#include "hesmok/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/NameSqPl.h"
#include "system/Module.h"

namespace {

CString TrimmedRight(CString s) {
  s.TrimRight();
  return s;
}

// True when the text is a plain decimal number, as a query gives one: an optional minus, digits with
// at most one decimal point or comma among or before them, an optional exponent, nothing else.
bool IsPlainNumber(std::string_view s) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t first = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == first) return false;
  }
  return i == s.size();
}

// A number as the documents write it, with a decimal point or comma. A plain number (nearly every
// value) is read without the C library's conversion, to the same nearest double; anything else as
// atof reads it.
double NumberOf(const CString& text) {
  std::string s(text.GetString());
  std::replace(s.begin(), s.end(), ',', '.');
  if (IsPlainNumber(s)) {
    double value = 0;
    const auto read = std::from_chars(s.data(), s.data() + s.size(), value);
    if (read.ec == std::errc() && read.ptr == s.data() + s.size()) return value;
  }
  return std::atof(s.c_str());
}

}  // namespace

void CDialDoc::FreeRunSets() {
  delete m_pRecVar;
  m_pRecVar = nullptr;
  delete m_pRecData;
  m_pRecData = nullptr;
  delete m_pRecCol;
  m_pRecCol = nullptr;
  m_bRecColOpen = 0;
}

void CDialDoc::CancelRun() {
  FreeRunSets();
  if (!m_bKeepOpen && GetSafeHwnd()) OnCancel();
}

void CDialDoc::BuildDocuments() {
  if (m_nDocsToBuild > kMaxRunDocs) m_nDocsToBuild = kMaxRunDocs;
  m_strFasqIni = "Fasq.ini";
  m_strNregSection.Format("NREG_%d", GetCurBaseNum());
  m_nDocsBuilt = 0;
  m_nBlockCount = 0;
  m_nRunTotals = 0;
  m_bListShared = m_bSameParam;
  m_sharedValues.clear();
  ReadDocumLimits(m_nMaxDoc, m_nMaxPar, m_nMaxRow, m_nMaxCol, m_nMaxRowName, m_nMaxColName, m_nMaxRowAgr);
  if (m_nDocsToBuild > m_nMaxDoc) m_nDocsToBuild = static_cast<BYTE>(std::max(0, m_nMaxDoc));
  if (!m_pRecDescr) m_pRecDescr = new CRECDESCR(m_pDbDoc);
  m_pRecDescr->m_strFilter = "REPORT<>0";
  if (!m_pRecDescr->IsOpen() && m_pRecDescr->OpenNet("", 4, "", 2) != 1) return;
  m_pDbQuery = m_pDbNet;
  m_pDbRunNet = m_pDbNet;
  CDatabNet* graphics = GetCurDB(CBS_SCR);
  int units = -1;  // the person's units, read once a run when a document needs them
  for (int i = 0; i < m_nDocsToBuild; ++i) {
    if (i > 0 && m_progress.GetSafeHwnd()) m_progress.SetPos(0);
    bool good = true;
    m_bSpaceParam = m_bUseSpace && m_nSpace ? 1 : 0;
    m_nDynCols = m_nTransRows = 0;
    m_listDynCols.RemoveAll();
    m_listCrossVals.RemoveAll();
    m_nHeadParams = 0;
    std::fill(m_arrColDivisor, m_arrColDivisor + 120, 1.0f);
    m_nCodDoc = m_arrDocSel[i];
    m_nVarRows = 0;
    // A description gone since the list was read: the document is left out.
    if (!FindDescr(m_nCodDoc)) continue;
    CRECDESCR& d = *m_pRecDescr;
    m_strDocName = TrimmedRight(d.m_NAMEDOC);
    m_strQueryData = TrimmedRight(d.m_QUERYDATA);
    {
      CRECVALUE count(m_pDbDoc);
      CString sql;
      sql.Format("SELECT Count(*) AS [VALUE] FROM VARIABLE WHERE CODDOC=%d", m_nCodDoc);
      if (count.OpenNet(sql, 4, "", 2) != 1) {
        FreeRunSets();
        return;
      }
      if (!count.IsEOF()) m_nVarRows = static_cast<int>(count.m_VALUE);
      count.Close();
    }
    m_pDbQuery = graphics && !m_strQueryData.IsEmpty() && graphics->isQuery(m_strQueryData) != -1 ? graphics
                                                                                                  : m_pDbNet;
    // Restricted to the chosen graphic space: the document's query of that space ("SP" appended), in
    // the graphics base or else the network base; without one the plain query runs.
    if (m_bSpaceParam) {
      const CString spaceQuery = m_strQueryData + "SP";
      CDatabNet* holder = graphics && graphics->isQuery(spaceQuery) != -1 ? graphics
                          : m_pDbNet->isQuery(spaceQuery) != -1           ? m_pDbNet
                                                                          : nullptr;
      if (holder && !m_strQueryData.IsEmpty()) {
        m_pDbQuery = holder;
        m_strQueryData = spaceQuery;
      } else {
        m_bSpaceParam = 0;
        AfxMessageBox("'" + m_strDocName + "'" + HesmokString(IDS_HM_NO_SPACE_QUERY), MB_ICONEXCLAMATION);
      }
    }
    m_bSearch = d.m_SEARCH ? 1 : 0;
    m_nGivenRows = 0;
    // No values of an earlier document reach this one's title query.
    m_nTitleParams = 0;
    m_bPersonParam = 0;
    m_nSameParamVals = 0;
    m_nSideHeadCols = d.m_has[2] && d.m_NCol_SideHead != 255 ? d.m_NCol_SideHead : 0;
    if (m_nSideHeadCols) {
      m_strQuerySide = TrimmedRight(d.m_QuerySideHead);
      if (m_strQuerySide.IsEmpty()) m_nSideHeadCols = 0;
    }
    m_bTrans = d.m_TRANS ? 1 : 0;
    m_bNumbering = d.m_has[1] && d.m_IsNumRec && !m_bTrans;
    m_bCrossTab = d.m_CrossTab ? 1 : 0;
    m_nMinColWidth = d.m_MinWidCol == 255 ? 0 : d.m_MinWidCol;
    m_bDSelect = d.m_DSELECT ? 1 : 0;
    m_nSideCols = d.m_NCOL_HEAD == 255 ? 0 : d.m_NCOL_HEAD;
    m_strQueryTitle = d.m_has[3] ? TrimmedRight(d.m_QueryTitle) : CString();
    m_strDllName = d.m_has[4] ? TrimmedRight(d.m_DLLNAME) : CString();
    m_strFuncName = d.m_has[5] ? TrimmedRight(d.m_FUNCNAME) : CString();
    m_strQueryHead = TrimmedRight(d.m_QUERYHEAD);
    // Parameters of kinds the input does not ask are refused by name, never half built.
    if (m_nVarRows && !PlainParams()) {
      AfxMessageBox("'" + m_strDocName + "'" + HesmokString(IDS_HM_NOT_BUILT_YET), MB_ICONEXCLAMATION);
      continue;
    }
    if (!m_strDllName.IsEmpty() && !m_strFuncName.IsEmpty() && !CallDocHook()) {
      CancelRun();
      return;
    }
    if (m_strQueryData.IsEmpty()) {
      AfxMessageBox(HesmokString(IDS_HM_NO_QUERY_TEXT), MB_ICONEXCLAMATION);
      continue;
    }
    // A document with parameters or extra values counts its rows once its query ran.
    const bool asked = m_nVarRows || m_bSearch || m_bDSelect || m_nSideHeadCols || m_bSpaceParam;
    const int rowCheck = asked ? 0 : CheckRowCount();
    if (rowCheck == -1) {
      FreeRunSets();
      return;
    }
    if (rowCheck != 0) good = false;
    if (!good) continue;
    ListDoc& doc = *m_pListDoc;
    doc = ListDoc();
    doc.docTitle = m_strDocName;
    if (m_bSearch) {
      CString area;
      GetSearchAreaText(&area);
      doc.docTitle += area;
    }
    doc.docNum = m_nCodDoc;
    doc.headFontSize = d.m_HFont == 255 ? 0 : d.m_HFont;
    doc.pageBreak = d.m_BreakPage ? 1 : 0;
    m_bColFormats = m_bColDataTypes = 0;
    const BOOL existAgr = d.m_ExistAgr;
    if (!OpenColumnDescr()) return;
    m_nBlockCount = 0;
    m_arrBlockRows.RemoveAll();
    if (m_nSideHeadCols > 0) {
      if (!ReadSideHeadBases()) {
        CancelRun();
        return;
      }
      m_nBlockCount = static_cast<int>(m_arrBlockBase.GetSize());
    }
    m_nBlocks = m_nBlockCount ? m_nBlockCount : 1;
    // Header columns: the leading shown columns as side-header cells, over every block.
    const bool headColumns = m_nSideCols > 0 && !m_bTrans;
    m_nRowBase = 0;
    // The parameter lines of a document that is then skipped are taken back with it.
    ParQ* const paramStart = m_pParQ;
    CDatabNet* const netBase = m_pDbNet;
    CDatabNet* const queryBase = m_pDbQuery;
    const int sameParam = m_bSameParam;
    // Every way out of the document's blocks puts the bases and the shared values back.
    auto restore = [&] {
      m_pDbNet = netBase;
      m_pDbQuery = queryBase;
      m_bSameParam = sameParam;
    };
    auto abandon = [&] {
      m_pParQ = paramStart;
      restore();
      CancelRun();
    };
    int paramSum = 0;
    bool prepared = false;  // the document's own steps, made in its first block that runs
    bool described = false;  // the columns are described by the first row written
    // The person's units serve a document without a heading query only.
    m_bMeasures = 0;
    // The message window names the document while it is built; it goes with the document.
    CDialMessage message;
    for (int j = 0; j < m_nBlocks && good; ++j) {
      if (m_nBlocks > 1 && m_nVarRows) m_bSameParam = 1;
      if (m_nBlockCount) {
        CDatabNet* base = nullptr;
        bool created = false;
        if (!GetDB(m_arrBlockBase[j], false, false, base, created) || !base) {
          m_strMsg.Format(HesmokString(IDS_HM_NO_BASE), m_arrBlockBase[j]);
          AfxMessageBox(m_strMsg, MB_ICONSTOP);
          abandon();
          return;
        }
        m_pDbNet = m_pDbQuery = base;
      }
      const int params = InputParams();
      if (params == 0) {
        if ((m_nDocsToBuild == 1 && m_nBlocks == 1) || m_bSameParam || m_bParamAbort || m_nParamResult == 2) {
          abandon();
          return;
        }
        if (m_nBlockCount) m_arrBlockRows.Add(0);
        continue;
      }
      paramSum += params;
      if (!prepared) {
        prepared = true;
        if (asked) {
          const int counted = CheckRowCount();
          if (counted != 0) {
            // Its parameter lines go with the document.
            m_pParQ = paramStart;
            delete m_pRecData;
            m_pRecData = nullptr;
            restore();
            if (counted == -1) {
              FreeRunSets();
              return;
            }
            good = false;
            break;
          }
        }
        if (m_strQueryHead.IsEmpty()) {
          if (units < 0) units = ReadSelMeas(m_arrMeasureName, m_arrMeasureFactor);
          m_bMeasures = units;
        }
        if (m_pDbMeta && m_pRecCol->m_has[0]) {
          MakeClassFilters();
          m_pRecCol->RequeryNet();
        }
        if (GetSafeHwnd()) {
          Invalidate();
          UpdateWindow();
          message.Create();
          message.Show(m_strDocName, HesmokString(IDS_HM_BUILDING));
        }
        if (!CheckFieldNames()) {
          abandon();
          return;
        }
        if (existAgr && m_nRunTotals < m_nMaxRowAgr) {
          int firstKey = 0;
          doc.totalCount = ReadAggregates(&firstKey);
          m_nRunTotals += doc.totalCount;
        }
        if (!m_strQueryHead.IsEmpty() && !BuildHeading(m_strQueryHead, i)) {
          abandon();
          return;
        }
        // A transposed document names its rows by the data query's columns, and needs them or a
        // heading.
        if (m_bTrans && m_nSideCols > 0) {
          if (m_nDynCols && m_nTransRows)
            FillTransSideHead(i);
          else
            FillSideHeadNames(i);
        }
        if (m_bTrans && m_nSideCols == 0 && m_strQueryHead.IsEmpty()) {
          AfxMessageBox(m_strDocName + HesmokString(IDS_HM_TRANS_NO_HEAD), MB_ICONEXCLAMATION);
          abandon();
          return;
        }
        if (headColumns) {
          if (!CollectSideKeys(std::min<BYTE>(m_nSideCols, kMaxSideKeys))) {
            abandon();
            return;
          }
          StartHeadRows();
        }
      }
      // The header columns' values of the block's rows, in the order the rows are written.
      if (headColumns) {
        if (!CollectHeadRows(j)) {
          abandon();
          return;
        }
        if (m_nBlockCount == 0 && !BuildHeadColumns(m_nSideCols, i, m_nBlocks)) {
          abandon();
          return;
        }
      }
      if (m_progress.GetSafeHwnd()) {
        m_progress.SetRange32(0, m_nProgressRows);
        m_progress.SetStep(1);
        m_progress.SetPos(0);
        ShowProgress(true);
      }
      KeepColumns();
      // The cells of the block's rows grow the caller's array at once, not a few at a time.
      m_pData->SetSize(m_pData->GetSize(),
                       std::max<INT_PTR>(1024, static_cast<INT_PTR>(m_nProgressRows) *
                                                   static_cast<INT_PTR>(m_arrKeptCols.size() + 1)));
      // The ordinary row writer takes the kept descriptions; the others walk the descriptions again
      // for each row, from their first row without a new query.
      const bool keptColumns = !m_bTrans && !(m_bCrossTab && m_nDynCols);
      int k = 0;
      const int block = described ? j + 1 : 1;
      while (!m_pRecData->IsEOF()) {
        ++k;
        if (!keptColumns) m_pRecCol->MoveFirst();
        // A transposed document with named columns is built at once from its first row.
        const bool transTable = m_bTrans && k == 1 && m_nDynCols && m_nTransRows;
        if (!m_bTrans) doc.dataRowCount = k;
        const int written = transTable                  ? FillTransTable()
                            : m_bTrans                  ? FillTransRow(k, m_nSideCols)
                            : m_bCrossTab && m_nDynCols ? FillCrossRow(k, block)
                                                        : FillRow(k, m_nSideCols, block);
        if (!written) {
          abandon();
          return;
        }
        if (transTable) break;
        m_pRecData->MoveNext();
        if (m_progress.GetSafeHwnd()) m_progress.StepIt();
      }
      if (k > 0) described = true;
      delete m_pRecData;
      m_pRecData = nullptr;
      ShowProgress(false);
      // Every block appends its title lines: the document counts them all.
      if (!m_strQueryTitle.IsEmpty()) doc.textLineCount += RunTitleQuery();
      if (m_nBlockCount) {
        m_arrBlockRows.Add(k);
        m_nRowBase += k;
      }
    }
    restore();
    if (!good) continue;
    if (paramSum == 0) {
      // Every block was passed over: nothing of the document stays.
      m_pParQ = paramStart;
      if (m_nBlockCount)
        AfxMessageBox(m_strDocName + HesmokString(IDS_HM_ALL_BLOCKS_CANCELLED), MB_ICONEXCLAMATION);
      continue;
    }
    if (m_nBlockCount) {
      MergeBlockSides();
      if (headColumns && !BuildHeadColumns(m_nSideCols, i, m_nBlocks)) {
        m_pParQ = paramStart;
        CancelRun();
        return;
      }
      m_arrBlockRows.RemoveAll();
      m_arrBlockBase.RemoveAll();
      doc.dataRowCount = m_nRowBase;
    }
    doc.paramCount = static_cast<BYTE>(m_pParQ - paramStart);
    ++m_pListDoc;
    ++m_nDocsBuilt;
  }
  FreeRunSets();
  if (m_bKeepOpen || !GetSafeHwnd()) return;
  if (m_nDocsBuilt)
    EndDialog(IDOK);
  else
    OnCancel();
}

namespace {

// A hook library is named plainly (no folder, no "..") and must lie in the folders the system's own
// libraries are bound from: a description cannot make the dialog run any file's code.
bool PlainLibraryName(const CString& name) {
  const std::string s(name.GetString());
  if (s.empty() || s.find("..") != std::string::npos) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.')) return false;
  return true;
}

bool InBindingFolder(HINSTANCE h) {
  char file[4096] = "";
  if (!h || GetModuleFileName(h, file, sizeof file) == 0) return false;
  const std::string path(file), folder = path.substr(0, path.rfind('/') + 1);
  return folder == ulm::ProgramFolder() || folder == ulm::FrameworkFolder();
}

}  // namespace

bool CDialDoc::CallDocHook() {
  HINSTANCE lib = PlainLibraryName(m_strDllName) ? AfxLoadLibrary(m_strDllName) : nullptr;
  if (lib && !InBindingFolder(lib)) {
    AfxFreeLibrary(lib);
    lib = nullptr;
  }
  if (!lib) {
    AfxMessageBox(HesmokString(IDS_HM_HOOK_NO_LIBRARY) + m_strDllName, MB_ICONEXCLAMATION);
    return false;
  }
  typedef int (*DocHook)(int, HWND);
  auto hook = reinterpret_cast<DocHook>(GetProcAddress(lib, m_strFuncName));
  if (!hook) {
    AfxMessageBox(HesmokString(IDS_HM_HOOK_NO_FUNCTION) + m_strFuncName, MB_ICONEXCLAMATION);
    return false;
  }
  const int result = hook(m_nCodDoc, GetSafeHwnd());
  if (result < 0) {
    m_strMsg.Format(HesmokString(IDS_HM_HOOK_FAILED), result, m_strFuncName.GetString(),
                    m_strDllName.GetString());
    AfxMessageBox(m_strMsg, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CDialDoc::GetSearchAreaText(CString* pText) {
  pText->Empty();
  // The area the query reads: the saved search rectangle, else the town's squares.
  CString squares[4];
  if (!CDialVar::SavedSearchSquares(m_strFasqIni, m_strNregSection, squares)) CDialVar::TownSquares(squares);
  CNameSqPl namer(GetCurDB(CBS_TOWN), GetCurDB(CBS_TOWNNAMES));
  const CString first = namer.NameSq(std::atoi(squares[0]), std::atoi(squares[2]));
  const CString last = namer.NameSq(std::atoi(squares[1]), std::atoi(squares[3]));
  if (first.IsEmpty() || last.IsEmpty()) return;
  *pText = HesmokString(IDS_HM_FOUND_AREA) + first + " - " + last;
}

CString CDialDoc::SourceStatement(CDatabNet* db, const CString& name) {
  return db->isQuery(name) != -1 ? "{CALL [" + name + "]}" : "SELECT * FROM [" + name + "]";
}

int CDialDoc::RunTitleQuery() {
  CString name = m_strQueryTitle;
  name.Trim();
  CRECQDATA title(m_pDbNet, 0, name);
  const int params = std::min(m_nTitleParams + (m_bPersonParam ? 1 : 0), 10);
  title.m_nParUsed = params;
  for (int p = 0; p < params; ++p) {
    const bool person = m_bPersonParam && p == m_nPersonParam;
    if (person) m_arrTitleParamValue[p].Format("%d", m_nPerson);
    title.m_strParName[p] = m_arrTitleParamName[p];
    title.m_bParKind[p] = person ? 2 : m_arrTitleParamType[p];
    title.m_bParOff[p] = person || !m_arrTitleParamFeed[p] ? 0 : 1;
    title.m_bParOff2[p] = person || !m_arrTitleParamNoData[p] ? 0 : 1;
    title.m_nParRepeat[p] = person ? 1 : m_arrTitleParamSlots[p];
    title.m_strParValue[p] = m_arrTitleParamValue[p];
    title.m_tsParDate[p] = m_arrTitleParamDate[p];
  }
  title.m_nParams = static_cast<UINT>(title.BoundParamCount());
  if (!title.InitColTabl(name)) return 0;
  const CString sql = params ? title.CallText(name) : SourceStatement(m_pDbNet, name);
  if (title.OpenNet(sql, 4, "", 2) != 1) return 0;
  int count = 0;
  for (CString text; !title.IsEOF() && title.FindValue("[TitleDoc]", &text); title.MoveNext(), ++count)
    m_pLines->Add(text);
  title.Close();
  return count;
}

int CDialDoc::CheckRowCount() {
  m_nProgressRows = 0;
  long count = m_nGivenRows;
  if (count == 0) {
    CRUni probe(m_pDbQuery);
    if (!probe.ContrISinBASE(m_pDbQuery, m_strQueryData)) return 1;
    CRECVALUE rows(m_pDbQuery);
    if (rows.OpenNet("SELECT Count(*) AS [VALUE] FROM " + m_strQueryData, 4, "", 2) != 1) return -1;
    count = rows.IsEOF() ? 0 : rows.m_VALUE;
    rows.Close();
  }
  if (count > 1000) {
    CString question;
    question.Format(HesmokString(IDS_HM_MANY_ROWS), static_cast<int>(count));
    if (AfxMessageBox(m_strDocName + ". " + question, MB_YESNO | MB_ICONQUESTION) != IDYES) return 2;
  }
  m_nProgressRows = static_cast<int>(count);
  return 0;
}

bool CDialDoc::PlainParams() {
  CRECVARIABLE vars(m_pDbDoc);
  vars.m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  if (vars.OpenNet("", 4, "", 2) != 1) return false;
  bool plain = true;
  for (; plain && !vars.IsEOF(); vars.MoveNext())
    // A row without a type is the parameter dialog's to report.
    plain =
        (vars.m_TYPVAR == 0 || vars.m_TYPVAR == 255 || vars.m_TYPVAR == 1 || vars.m_TYPVAR == 2 ||
         vars.m_TYPVAR == 3 || (vars.m_TYPVAR == 6 && vars.m_TYPECNTRL == 9) ||
         (vars.m_TYPVAR == 5 && (vars.m_TYPECNTRL == 4 || vars.m_TYPECNTRL == 5 || vars.m_TYPECNTRL == 41)));
  vars.Close();
  return plain;
}

bool CDialDoc::ReadSavedParams() {
  m_nTitleParams = 0;
  // The person's values are kept in the network base of the run (where the class reports put them),
  // whichever base a block of a document over several bases reads.
  CDatabNet* const net = m_pDbRunNet ? m_pDbRunNet : m_pDbNet;
  if (net->isTable("PARSEL") == -1) return true;
  CRECPARSEL saved(net);
  saved.m_strFilter.Format("coddoc=%d AND person=%d", m_nCodDoc, m_nPerson);
  // In the order of the parameters, whatever order the base keeps its rows in.
  saved.m_strSort = "numvar";
  if (saved.OpenNet("", 4, "", 2) != 1) return false;
  m_bNoParsel = 1;
  for (; !saved.IsEOF() && m_nTitleParams < 20; saved.MoveNext()) {
    m_bNoParsel = 0;
    m_arrTitleParamValue[m_nTitleParams++] = saved.m_valvar;
  }
  saved.Close();
  return true;
}

int CDialDoc::InputParams() {
  // A cross table's result is bound by the list the parameter input makes.
  if (m_nVarRows || m_bCrossTab || m_bSearch || m_bDSelect || m_bSpaceParam) return InputParamValues();
  delete m_pRecData;
  m_pRecData = new CRECQDATA(m_pDbQuery, 0, m_strQueryData);
  if (!m_pRecData->InitColTabl(m_strQueryData)) return 0;
  m_pRecData->m_strSQL = SourceStatement(m_pDbQuery, m_strQueryData);
  return m_pRecData->OpenNet(m_pRecData->m_strSQL, 4, "", 2) == 1 ? 1 : 0;
}

int CDialDoc::InputParamValues() {
  m_bParamAbort = 0;
  m_nParamResult = 0;
  m_bPersonParam = 0;
  if (!ReadSavedParams()) return 0;
  if (!m_pRecVar) m_pRecVar = new CRECVARIABLE(m_pDbDoc);
  if (!m_pRecVar->IsOpen()) {
    m_pRecVar->m_strFilter.Format("CODDOC=%d", m_nCodDoc);
    m_pRecVar->m_strSort = "NUMVAR";
    if (m_pRecVar->OpenNet("", 4, "", -1) != 1) return 0;
  }
  CDialVar dlg;
  // A later block of a document over several bases takes the values of the document's first input.
  const bool carried = m_bSameParam && m_nSameParamVals > 0;
  if (carried) {
    dlg.m_bAsk = 0;
    for (int i = 0; i < std::min(m_nSameParamVals, static_cast<int>(CDialVar::kPlaces)); ++i)
      dlg.m_arrValue[i] = m_arrSameParamValue[i];
  } else if (!m_bNoParsel) {
    dlg.m_bAsk = 0;
    for (int i = 0; i < std::min(m_nTitleParams, static_cast<int>(CDialVar::kPlaces)); ++i)
      dlg.m_arrValue[i] = m_arrTitleParamValue[i];
  }
  // A document of a shared list takes the values an earlier document of the run was given.
  if (!carried && m_bListShared && TakeSharedValues(dlg.m_arrValue, static_cast<int>(CDialVar::kPlaces)))
    dlg.m_bAsk = 0;
  dlg.m_pRecVar = m_pRecVar;
  dlg.m_nCodDoc = m_nCodDoc;
  dlg.m_pDbQuery = m_pDbQuery;
  dlg.m_pDbDoc = m_pDbDoc;
  dlg.m_pDbList = m_pDbNet;
  dlg.m_bDocMode = 1;
  dlg.m_bSearchDoc = m_bSearch;
  dlg.m_bDSelectDoc = m_bDSelect;
  dlg.m_bSpaceParam = m_bSpaceParam;
  dlg.m_nSpace = m_nSpace;
  dlg.m_strIniFile = m_strFasqIni;
  dlg.m_strIniSection = m_strNregSection;
  dlg.m_pParQ = dlg.m_pParQStart = m_pParQ;
  // A document writes at most MaxPar parameter lines: the run's array holds that many a document.
  dlg.m_pParQEnd = m_pParQ + std::max(m_nMaxPar, 0);
  dlg.m_strTitle = m_strDocName;
  dlg.m_bCrossTab = m_bCrossTab;
  dlg.m_strHeadQuery = m_strQueryHead;
  dlg.m_pRecCol = m_pRecCol;
  dlg.m_nFixedCols = m_nSideCols;
  dlg.m_nSideHeadCols = m_nSideHeadCols;
  for (;;) {
    if (m_bCrossTab) {
      m_listCrossVals.RemoveAll();
      dlg.m_pCallerCrossList = &m_listCrossVals;
    }
    dlg.m_strQuery = m_strQueryData;
    if (dlg.DoModal() == IDOK) {
      m_bPersonParam = dlg.m_bPersonParam;
      m_nPersonParam = dlg.m_nPersonParam;
      const int values = std::min(dlg.m_nParams + (dlg.m_bPersonParam ? 1 : 0), 10);
      if (carried) {
        // The document shows its values once: the lines of its first input stand.
        dlg.m_pParQ = m_pParQ;
      } else {
        // The document's parameter lines are the ones the input wrote.
        m_pListDoc->paramCount = static_cast<BYTE>(dlg.m_pParQ - m_pParQ);
        if (m_bSameParam) {
          m_nSameParamVals = values;
          for (int i = 0; i < values; ++i) m_arrSameParamValue[i] = dlg.m_arrValue[i];
        }
      }
      if (!carried && m_bListShared) KeepSharedValues(dlg.m_arrCode, dlg.m_arrValue, values);
      // The title query takes the values of every parameter, the person's code among them.
      m_nTitleParams = std::min(dlg.m_nParams, 10);
      for (int i = 0; i < values; ++i) {
        m_arrTitleParamType[i] = dlg.m_arrType[i];
        m_arrTitleParamName[i] = dlg.m_arrCode[i];
        m_arrTitleParamFeed[i] = dlg.m_arrFeedTarget[i];
        m_arrTitleParamSlots[i] = dlg.m_arrPlaces[i];
        m_arrTitleParamNoData[i] = dlg.m_arrNoData[i];
        m_arrTitleParamValue[i] = dlg.m_arrValue[i];
        m_arrTitleParamDate[i] = dlg.m_arrDateRec[i];
      }
      m_pParQ = dlg.m_pParQ;
      // The chosen graphic space is the document's last parameter line, within its room.
      if (!carried && m_nSpace && dlg.m_bSpaceParam && m_pListDoc->paramCount < m_nMaxPar) {
        ParQ& space = *m_pParQ++;
        space.paramName = "Наименование графической области";
        space.paramText = m_strSpaceName;
        space.paramKey.Empty();
        ++m_pListDoc->paramCount;
      }
      delete m_pRecData;
      m_pRecData = dlg.m_pRecData;
      m_nGivenRows = dlg.m_nRowsCounted;
      // The values the heading query takes.
      m_nHeadParams = std::min(dlg.m_nHeadParams, static_cast<int>(kMaxHeadParams));
      for (int h = 0; h < m_nHeadParams; ++h) {
        m_arrHeadParamType[h] = dlg.m_arrHeadType[h];
        m_arrHeadParamPlaces[h] = dlg.m_arrHeadPlaces[h];
        m_arrHeadParamCode[h] = dlg.m_arrHeadCode[h];
        m_arrHeadParamValue[h] = dlg.m_arrHeadValue[h];
      }
      return 1;
    }
    // Nothing the declined input wrote counts.
    dlg.m_pParQ = m_pParQ;
    m_bPersonParam = dlg.m_bPersonParam;
    // A cross table whose result lacks a column of its heading's values says so, parameters or not.
    if (m_bCrossTab && dlg.m_nOpenError == 1002) {
      AfxMessageBox("'" + m_strDocName + "'" + HesmokString(IDS_HM_CROSS_NO_COLUMN), MB_ICONEXCLAMATION);
      dlg.m_nRepeat = 2;
    } else if (dlg.m_nParams == 0) {
      dlg.m_bAborted = 1;
    }
    if (!dlg.m_bAborted && dlg.m_nRepeat != 2 && m_bSameParam) {
      // Shared values that give no rows: said so, and not asked again (the same values would come back).
      AfxMessageBox("'" + m_strDocName + "'" + HesmokString(IDS_HM_SAME_PARAMS_DECLINED), MB_ICONEXCLAMATION);
      dlg.m_nRepeat = 2;
    } else if (!dlg.m_bAborted && dlg.m_nRepeat != 2) {
      m_strMsg = "'" + m_strDocName + "'";
      CString text = HesmokString(IDS_HM_NOT_BUILT);
      if (m_bNoParsel && !m_bPersonParam) {
        text += HesmokString(IDS_HM_CHANGE_VALUES);
        dlg.m_nRepeat = AfxMessageBox(m_strMsg + text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 2;
      } else {
        AfxMessageBox(m_strMsg + text, MB_ICONEXCLAMATION);
        dlg.m_nRepeat = 2;
      }
    }
    m_bParamAbort = dlg.m_bAborted;
    m_nParamResult = dlg.m_nRepeat;
    if ((dlg.m_nFound == 0 && dlg.m_nRepeat == 0) || dlg.m_nRepeat == 2 || m_bParamAbort) return 0;
  }
}

namespace {

// The value kept for a parameter code (the case of the code aside), or the end.
auto SharedValueOf(std::vector<std::pair<CString, CString>>& shared, const CString& code) {
  return std::find_if(shared.begin(), shared.end(),
                      [&](const auto& v) { return v.first.CompareNoCase(code) == 0; });
}

}  // namespace

bool CDialDoc::TakeSharedValues(CString* values, int room) {
  if (m_sharedValues.empty()) return false;
  CRECVARIABLE vars(m_pDbDoc);
  vars.m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  vars.m_strSort = "NUMVAR";
  if (vars.OpenNet("", 4, "", 2) != 1) return false;
  std::vector<CString> found;
  bool all = true;
  for (; all && !vars.IsEOF(); vars.MoveNext()) {
    CString code = vars.m_CODVAR;
    code.Trim();
    const auto shared = SharedValueOf(m_sharedValues, code);
    all = shared != m_sharedValues.end();
    if (all) found.push_back(shared->second);
  }
  vars.Close();
  if (!all || found.empty() || static_cast<int>(found.size()) > room) return false;
  for (size_t i = 0; i < found.size(); ++i) values[i] = found[i];
  return true;
}

void CDialDoc::KeepSharedValues(const CString* codes, const CString* values, int count) {
  for (int i = 0; i < count; ++i) {
    CString code = codes[i];
    code.Trim();
    if (code.IsEmpty()) continue;
    const auto shared = SharedValueOf(m_sharedValues, code);
    if (shared == m_sharedValues.end())
      m_sharedValues.emplace_back(code, values[i]);
    else
      shared->second = values[i];
  }
}

CString CDialDoc::CrossNumberText(CString value, int i) {
  m_dValue = NumberOf(value);
  const float divisor = i >= 0 && i < 1000 ? m_arrColDivisor[i] : 1.0f;
  if (divisor != 0) m_dValue /= divisor;
  CString format = m_bColFormats && i >= 0 && i < 500 ? m_arrColFormat[i] : CString();
  return NumberText(m_dValue, format, 7);
}

int CDialDoc::FillCrossRow(int nRow, int nBlock) {
  CRECDCOL& c = *m_pRecCol;
  int described = 0;  // dynamic columns with a place among the document's columns
  if (nRow == 1 && nBlock == 1) {
    int position = 0, skipped = 0;
    CString lastFormat;
    for (; !c.IsEOF(); c.MoveNext()) {
      ++position;
      lastFormat = c.m_FORMAT;
      if (!c.m_SEE) {
        ++skipped;
        continue;
      }
      // The fixed columns too stay within the document's room of MaxCol columns.
      if (position - skipped > m_nMaxCol) {
        --position;
        break;
      }
      DCol& col = *m_pDCol++;
      col = DCol();
      col.colPos = position - skipped;
      col.colTitle = c.m_NAMECOL;
      col.colChars = c.m_WIDTHCOL;
      col.colAlign = c.m_TYPCENTR;
      col.colReform = c.m_has[2] && c.m_TypeReform != 255 ? c.m_TypeReform : 0;
      col.colFormat = c.m_FORMAT;
      col.colTotalKind = c.m_TYPDATA != 2 && c.IsFieldNull(&c.m_TYPEAGR) ? 77 : c.m_TYPEAGR;
      col.colDataType = c.m_TYPDATA;
    }
    position -= skipped;
    int f = 0;
    for (POSITION p = m_listDynCols.GetHeadPosition(); p && described < 500;) {
      const CString s = m_listDynCols.GetNext(p);
      if (position + 1 > m_nMaxCol) break;
      ++position;
      DCol& col = *m_pDCol++;
      col = DCol();
      col.colPos = position;
      col.colTitle = s;
      col.colChars = static_cast<BYTE>(
          std::clamp(std::max(std::atoi(m_arrColFormat[std::min(f, 499)]), m_nMinColWidth), 0, 255));
      col.colAlign = 3;
      col.colTotalKind = m_arrColTotalKind[described];
      col.colHidden = 0;
      col.colFormat = m_bColFormats ? m_arrColFormat[std::min(f++, 499)] : lastFormat;
      col.colReform = m_arrColReform[described];
      col.colDataType = m_arrColDataType[described];
      ++described;
    }
    m_pListDoc->colCount = position;
    m_nCrossDescribed = described;
  }
  int column = m_nSideHeadCols ? m_nSideCols + m_nSideHeadCols - 1 : m_nSideCols;
  int k = 0;
  for (POSITION p = m_listDynCols.GetHeadPosition(); p && k < m_nCrossDescribed; ++k) {
    const CString s = m_listDynCols.GetNext(p);
    ++column;
    int index = 0;
    POSITION q = m_listCrossVals.GetHeadPosition();
    for (; q && m_listCrossVals.GetAt(q) != s; m_listCrossVals.GetNext(q)) ++index;
    CString text;
    if (q) {
      CString value;
      m_pRecData->CurValue(index, &value);
      value.Trim();
      if (value.IsEmpty()) value = "0";
      text = CrossNumberText(value, k);
    }
    Data cell;
    cell.cellRow = m_nRowBase + nRow;
    cell.cellCol = column;
    cell.cellText = text;
    m_pData->Add(cell);
  }
  return 1;
}

void CDialDoc::AddRowNumber(int nRow, int nBlock) {
  if (nRow == 1 && nBlock == 1) {
    DCol& c = *m_pDCol++;
    c.colPos = 1;
    c.colTitle = "№";
    c.colChars = 5;
    c.colAlign = 3;
    c.colTotalKind = 0;
    c.colHidden = 0;
    c.colReform = 0;
    c.colDataType = 2;
  }
  Data cell;
  cell.cellRow = m_nRowBase + nRow;
  cell.cellCol = 1;
  // Written straight, not through a format: it is done for every row.
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, nRow);
  cell.cellText = std::string_view(digits, static_cast<size_t>(written.ptr - digits));
  m_pData->Add(cell);
}

CString CDialDoc::NumberText(double number, const CString& format, int fallbackPrecision) {
  // The conversion of "w.p" is "%<w+5>.<p+5>f" (the precision at most 30); without a width and a
  // precision the fallback's. The same few formats come back for every row: each is worked out once.
  std::pair<CString, int> conversion{CString(), fallbackPrecision};
  if (format != "0.0" && !format.IsEmpty()) {
    bool found = false;
    for (const auto& known : m_numberConversions)
      if (known.first == format) {
        conversion = known.second;
        found = true;
        break;
      }
    if (!found) {
      CString widened = format;
      WidenFormat(widened);
      const int dot = widened.Find('.');
      if (dot > 0) {
        const int width = std::atoi(widened.Left(dot));
        const int precision = std::min(std::atoi(widened.Mid(dot + 1)), 30);
        conversion.first.Format("%%%d.%df", width, precision);
        // A right-aligned number's padding is trimmed away: it is printed without it.
        conversion.second = width >= 0 && precision >= 0 ? precision : -1;
        if (m_numberConversions.size() < 64) m_numberConversions.push_back({format, conversion});
      }
    }
  }
  CString text;
  if (conversion.second >= 0) {
    // Exactly what printf's "%.<precision>f" prints (a double has at most 309 whole digits).
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, conversion.second);
    text = std::string_view(digits, static_cast<size_t>(written.ptr - digits));
  } else {
    text.Format(conversion.first, number);
    text.TrimLeft();
  }
  return text;
}

void CDialDoc::WidenFormat(CString& strFormat) {
  const int dot = strFormat.Find('.');
  if (dot <= 0) return;
  const int a = std::atoi(strFormat.Left(dot)) + 5;
  const int b = std::atoi(strFormat.Mid(dot + 1)) + 5;
  strFormat.Format("%d.%d", a, b);
}

BOOL CDialDoc::CheckFieldNames() {
  CStringArray seen;
  for (int i = 0; i < 50 && i < static_cast<int>(m_pRecData->m_lstField.GetCount()); ++i) {
    CString value, name;
    m_pRecData->CurValNam(i, &value, &name);
    for (int k = 0; k < seen.GetSize(); ++k)
      if (seen[k] == name) {
        name.Remove('[');
        name.Remove(']');
        AfxMessageBox(m_strDocName + ". " + HesmokString(IDS_HM_SAME_COLUMN) + " '" + name + "'",
                      MB_ICONEXCLAMATION);
        return FALSE;
      }
    seen.Add(name);
  }
  return TRUE;
}

void CDialDoc::KeepColumns() {
  m_arrKeptCols.clear();
  CRECDCOL& c = *m_pRecCol;
  for (c.MoveFirst(); !c.IsEOF(); c.MoveNext()) {
    KeptColumn& k = m_arrKeptCols.emplace_back();
    k.field = "[" + c.m_NAMSQLCOL + "]";
    k.title = c.m_NAMECOL;
    k.format = c.m_FORMAT;
    k.width = c.m_WIDTHCOL;
    k.dataType = c.m_TYPDATA;
    k.align = c.m_TYPCENTR;
    k.totalKind = c.m_TYPEAGR;
    k.totalKindNull = c.IsFieldNull(&c.m_TYPEAGR) != FALSE;
    k.reform = c.m_has[2] && c.m_TypeReform != 255 ? c.m_TypeReform : 0;
    k.fieldType = c.m_has[0] ? c.m_FieldType : 0;
    k.see = c.m_SEE;
    k.noSeeAgr = c.m_NoSeeAgr;
    k.unit = c.m_TYPDATA == DOC_NUMBER ? c.m_TYPPAR : 0;
    k.classId = c.m_ClassID;
    k.value = m_pRecData ? m_pRecData->BoundValue(k.field) : nullptr;
  }
}

int CDialDoc::FillRow(int nRow, BYTE nSide, int nBlock) {
  const bool describing = nRow == 1 && nBlock == 1;
  int position = 0;
  if (m_bNumbering) {
    AddRowNumber(nRow, nBlock);
    position = 1;
  }
  int skipped = 0, k = 0, f = 0, j = 0;
  nSide = static_cast<BYTE>(nSide + m_nSideHeadCols);
  auto describe = [&](const KeptColumn& c, bool side) {
    DCol& col = *m_pDCol++;
    col.colPos = position - skipped;
    col.colTitle = c.title;
    const int p = c.unit;
    if (m_bMeasures && p > 0 && p < 120 && !m_arrMeasureName[p].IsEmpty())
      col.colTitle += " (" + m_arrMeasureName[p] + ")";
    col.colChars = c.width;
    col.colAlign = c.align;
    col.colHidden = !c.see && m_bNoSeeAgr && c.noSeeAgr ? 1 : 0;
    col.colReform = c.reform;
    if (!side && m_bColFormats && c.dataType == DOC_NUMBER && f < 500 && !m_arrColFormat[f].IsEmpty())
      col.colFormat = m_arrColFormat[f++];
    else
      col.colFormat = c.format;
    col.colTotalKind = c.dataType != DOC_NUMBER && c.totalKindNull ? 77 : c.totalKind;
    col.colDataType = c.dataType;
  };
  auto missing = [&](const KeptColumn& c) {
    CString text;
    text.Format(HesmokString(IDS_HM_COLUMN_MISSING), c.field.GetString(), m_strDocName.GetString());
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  };
  for (const KeptColumn& c : m_arrKeptCols) {
    const bool shown = c.see || (m_bNoSeeAgr && c.noSeeAgr);
    const int p = c.unit;
    if (k < nSide) {
      ++position;
      ++k;
      if (!shown)
        ++skipped;
      else if (describing)
        describe(c, true);
      continue;
    }
    ++position;
    if (!shown) {
      ++skipped;
      continue;
    }
    if (position - skipped > m_nMaxCol) {
      --position;
      break;
    }
    if (describing) describe(c, false);
    CString value;
    const bool has = c.value != nullptr;
    if (has) value = *c.value;
    if (c.dataType == DOC_NUMBER) {
      if (!has) {
        if (!m_bCrossTab) {
          missing(c);
          return 0;
        }
        value = "0.0";
      }
      value.Trim();
      if (!value.IsEmpty()) {
        m_dValue = NumberOf(value);
        const float divisor = m_bMeasures && p > 0 && p < 120 ? m_arrMeasureFactor[p]
                              : j < 1000                      ? m_arrColDivisor[j]
                                                              : 1.0f;
        if (divisor != 0) m_dValue /= divisor;
        // Only a width and a precision come from the description.
        value = NumberText(m_dValue, m_bColFormats && j < 500 ? m_arrColFormat[j] : c.format, 6);
      }
      ++j;
    } else {
      if (!has) {
        missing(c);
        return 0;
      }
      value.TrimRight();
      if (c.dataType == DOC_DATE) {
        // A date is shown in its column's format, not as the base's stamp.
        if (!value.IsEmpty()) value = FormatDateText(value, TrimmedRight(c.format));
      } else if (c.dataType == DOC_YESNO) {
        if (value == "1" || value == "-1")
          value = HesmokString(IDS_HM_YES);
        else if (value == "0")
          value = HesmokString(IDS_HM_NO);
      } else if (c.dataType == DOC_CLASSCODE && (c.fieldType == 4 || c.fieldType == 8) && !value.IsEmpty()) {
        m_nCellClass = std::atoi(value);
        CString name;
        if (!(c.fieldType == 4 ? TechClassName(c.classId, &name) : GlobClassName(c.classId, &name))) return 0;
        value = name;
      }
    }
    Data cell;
    cell.cellRow = m_nRowBase + nRow;
    cell.cellCol = position - skipped;
    cell.cellText = std::move(value);
    m_pData->Add(std::move(cell));
  }
  if (describing) m_pListDoc->colCount = position - skipped;
  return 1;
}

bool CDialDoc::OpenColumnDescr() {
  if (OpenDocumentColumns(m_pRecCol, m_bRecColOpen, m_pDbDoc, m_nCodDoc) != 1) {
    CancelRun();
    return false;
  }
  m_bNoSeeAgr = m_pRecCol->m_has[1] && !m_pRecCol->IsFieldNull(&m_pRecCol->m_NoSeeAgr) ? 1 : 0;
  return true;
}

void CDialDoc::MakeClassFilters() {
  m_strFilterTech = "CODCLAS IN(";
  m_strFilterGlob = "ClassID IN(";
  bool tech = false, glob = false;
  int visible = 0;
  for (CRECDCOL& c = *m_pRecCol; !c.IsEOF(); c.MoveNext()) {
    // The columns the row writer names: the shown ones and the hidden ones kept for the totals.
    if (!c.m_SEE && !(m_bNoSeeAgr && c.m_has[1] && c.m_NoSeeAgr)) continue;
    if (!c.IsFieldNull(&c.m_ClassID)) {
      CString code;
      code.Format("%d", c.m_ClassID);
      if (c.m_FieldType == 4) {
        m_strFilterTech += (tech ? "," : "") + code;
        tech = true;
      } else if (c.m_FieldType == 8) {
        m_strFilterGlob += (glob ? "," : "") + code;
        glob = true;
      }
    }
    if (++visible > m_nMaxCol) break;
  }
  m_strFilterTech += ")";
  m_strFilterGlob += ")";
}

namespace {

// The name of a classifier value from a classifier recordset opened once per dialog.
template <class Set, class Match>
bool ClassName(Set*& set, BYTE& open, CDatabNet* db, const CString& filter, Match match, CString Set::*name,
               CString* out) {
  if (!open) set = new Set(db);
  set->m_strFilter = filter;
  if (!open) {
    if (set->OpenNet("", 4, "", 2) != 1) return false;
    open = 1;
  } else if (set->RequeryNet() != 1) {
    return false;
  }
  out->Empty();
  for (; !set->IsEOF(); set->MoveNext())
    if (match(*set)) {
      *out = (*set).*name;
      break;
    }
  return true;
}

}  // namespace

bool CDialDoc::GetTechClassName(CString* pName) {
  return TechClassName(m_pRecCol->m_ClassID, pName);
}

bool CDialDoc::GetGlobClassName(CString* pName) {
  return GlobClassName(m_pRecCol->m_ClassID, pName);
}

bool CDialDoc::TechClassName(int cls, CString* pName) {
  const int code = m_nCellClass;
  return ClassName(
      m_pRecCodTech, m_bCodTechOpen, m_pDbDoc, m_strFilterTech,
      [&](const CRECCODTECH& r) { return r.m_CODCLAS == cls && r.m_CODSCLAS == code; }, &CRECCODTECH::m_NAME,
      pName);
}

bool CDialDoc::GlobClassName(int cls, CString* pName) {
  const int code = m_nCellClass;
  return ClassName(
      m_pRecGlobNam, m_bGlobNamOpen, m_pDbMeta ? m_pDbMeta : m_pDbDoc, m_strFilterGlob,
      [&](const CRECGLOBNAM& r) { return r.m_ClassID == cls && r.m_ClassValueID == code; },
      &CRECGLOBNAM::m_ClassValue, pName);
}

int CDialDoc::ReadAggregates(int* pFirstKeyCol) {
  CRECDESCRAGR agr(m_pDbDoc);
  agr.m_strFilter.Format("CODDOC=%d", m_nCodDoc);
  agr.m_strSort = "NUMAGR";
  if (agr.OpenNet("", 4, "", 2) != 1) return 0;
  int count = 0, firstKey = 0;
  m_nAgrKeyCols = 0;
  // The run's total rows are bounded by its array: the rest of a document's totals are left out.
  for (; !agr.IsEOF() && m_nRunTotals + count < m_nMaxRowAgr; agr.MoveNext()) {
    SAgreg& t = *m_pSAgreg++;
    t = SAgreg();
    t.totalNum = agr.m_NUMAGR;
    t.totalName = agr.m_NAMEAGR;
    t.totalKind = agr.m_TYPEAGR;
    t.totalFirstRow = agr.m_NROWFIRST;
    t.totalLastRow = agr.m_NROWLAST;
    t.totalZero = agr.m_CalcZero;
    t.totalKeyCol = agr.m_has[0] && !agr.IsFieldNull(&agr.m_nColKey) ? agr.m_nColKey : 0;
    t.totalFormat = agr.m_has[1] ? agr.m_FORMAT : CString();
    t.totalHeadCols = agr.m_has[2] && !agr.IsFieldNull(&agr.m_NCOL_HEAD) ? agr.m_NCOL_HEAD
                      : t.totalKeyCol == -1                              ? m_nSideCols
                                                                         : 0;
    if (t.totalKeyCol != 0) {
      if (m_nAgrKeyCols < kMaxAgrKeyCols) m_arrAgrKeyCol[m_nAgrKeyCols++] = static_cast<BYTE>(t.totalKeyCol);
      if (firstKey == 0) firstKey = t.totalKeyCol;
    }
    ++count;
  }
  agr.Close();
  *pFirstKeyCol = firstKey;
  return count;
}
