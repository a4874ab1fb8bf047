// The passport command object and the passports of a node, a branch, a piece of equipment and a
// node's consumer: the equipment kinds and input forms of the object are looked up unseen and the
// forms run level by level until the user ends.
#include "oradsy/InpCom.h"

#include "core/MessageBox.h"
#include "hesmok/UnivDoc.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Recordsets.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

// Runs the input of passports and consumer data for one network object, described by the command's
// fields. Each of the two input commands first checks that the library is loaded and the object is
// identified, then asks an unseen CDialFormInp which forms fit. The arrays that dialog fills go on
// to LineFormTree, and the number it returns decides whether to repeat the run, step back to an
// earlier choice or end. The value and field lists outlive the single run, so they are shared by
// the runs of one command. A separate command hands the search to CUnivDoc.
CInpCom::CInpCom()
    : DbNet(GetCurDB(4)),
      DbCity(GetCurDB(3)),
      DbMain(GetCurDB(6)),
      DbMeta(GetCurDB(0)),
      DbTownNames(GetCurDB(1)),
      VidObj(255),
      CodTech(0),
      TypeTopo(0),
      UseCodTech(false),
      NumNode(0),
      WhatEq(0),
      SearchFlag(0),
      SearchState(0) {
  NamObj = "";
  NameNumNode = NamObj;
}

CInpCom::CInpCom(const CInpCom& other) {
  *this = other;
}

// The copy constructor is built on this assignment, so a field left out here is lost in both kinds
// of copy. The databases are copied as pointers: both objects then work on the same connections.
CInpCom& CInpCom::operator=(const CInpCom& other) {
  DbNet = other.DbNet;
  DbCity = other.DbCity;
  DbMain = other.DbMain;
  DbMeta = other.DbMeta;
  DbTownNames = other.DbTownNames;
  GenPath = other.GenPath;
  NameNumNode = other.NameNumNode;
  VidObj = other.VidObj;
  CodTech = other.CodTech;
  TypeTopo = other.TypeTopo;
  UseCodTech = other.UseCodTech;
  NumNode = other.NumNode;
  NamObj = other.NamObj;
  WhatEq = other.WhatEq;
  SearchList = other.SearchList;
  SearchFlag = other.SearchFlag;
  SearchState = other.SearchState;
  return *this;
}

CInpCom::~CInpCom() = default;

// 255 is the mark the constructor leaves for an object kind not yet set. Kind 3 also needs a name
// and a non-zero number; other kinds pass with the kind alone. The chain stops at the first gap,
// so the user gets one message at a time.
bool CInpCom::ContrInpCom() {
  const char* missing = nullptr;
  if (VidObj == 255)
    missing = "Отсутствует значение VidObj";
  else if (VidObj == 3 && NameNumNode.IsEmpty())
    missing = "Отсутствует значение NameNumNode";
  else if (VidObj == 3 && NumNode == 0)
    missing = "Отсутствует значение NumNode";
  if (!missing) return true;
  AfxMessageBox(missing, MB_ICONSTOP | MB_OK);
  return false;
}

namespace {

// Result of a form run: 0 and 10 clear the continuation flag, 1 and 11 set it, others leave it.
void TakeResult(int result, bool& going) {
  // A result such as 2 matches neither line and keeps what earlier runs decided, which is why the
  // flag comes by reference.
  if (result == 0 || result == 10) going = false;
  if (result == 1 || result == 11) going = true;
}

bool GoesOn(int result) {
  return result == 1 || result == 11;
}

// The input forms of an equipment kind of the command's object, collected unseen.
int LookUpForms(const CInpCom& c, BYTE whatEq, CDialFormInp& forms) {
  // With m_bMulti set the dialog closes itself and leaves its forms in arrays. The input type 3
  // enters the filter when whatEq is not 0.
  forms.m_pDbNet = c.DbNet;
  forms.m_pDbForm = c.DbCity;
  forms.m_nVidObj = c.VidObj;
  forms.m_nWhatEq = whatEq;
  forms.m_nTypInp = 3;
  forms.m_nCodTech = c.CodTech;
  forms.m_bUseCodTech = c.UseCodTech ? 1 : 0;
  forms.m_nNum = c.NumNode;
  forms.m_bMulti = 1;
  return int(forms.DoModal());
}

int RunForms(CString* keys, BYTE keyCount, const CString& name, BYTE specMode, const CInpCom& c,
             bool byCodTech, CStringList& values, CStringList& fields, CDialFormInp& forms) {
  return LineFormTree(keys, keyCount, name, specMode, c.VidObj, c.TypeTopo, c.CodTech, byCodTech, &values,
                      &fields, forms.m_nCount, forms.m_aNameInp, forms.m_aCodProgram, forms.m_aTypInp,
                      forms.m_aNumAlg);
}

}  // namespace

bool CInpCom::CallInpPasp() {
  if (!OradsyLoaded()) return false;
  if (!ContrInpCom()) return false;
  // Must be read before the loop, because the equipment step fills WhatEq itself. A preset kind
  // skips that step and ends the command after one pass.
  const bool preset = WhatEq != 0;
  if (preset) TypeTopo = 1;
  CStringList values, fields;
  int kinds = 0;
  bool going = false;  // back to the equipment step unless a run asked to go on
  for (;;) {
    if (!preset) {
      CDialEq eq;
      eq.m_pDbNet = DbNet;
      eq.m_nVidObj = VidObj;
      eq.m_nNum = NumNode;
      eq.m_nMode = 1;
      if (eq.DoModal() != IDOK) return false;
      int withForms = 0;
      for (int i = 0; i < eq.m_nKinds; ++i) {
        CDialFormInp forms;
        // A trial lookup, its forms thrown away: it tells whether the kind has a form. With kinds
        // 4, 7 and 9 and forms for 7 and 9, WhatEq becomes 7, while kinds becomes 3, the number
        // found and not the number with forms.
        if (LookUpForms(*this, eq.m_aWhatEq[i], forms) != IDOK) continue;
        ++withForms;
        if (WhatEq == 0) {
          WhatEq = eq.m_aWhatEq[i];
          kinds = eq.m_nKinds;
        }
      }
      if (withForms == 0) {
        AfxMessageBox(IDS_OR_NO_INPUT_FORM, MB_ICONEXCLAMATION);
        return false;
      }
    }
    NameNumNode += " " + NamObj;
    CString keys[5];
    keys[0].Format("%d", int(VidObj));
    keys[1].Format("%ld", NumNode);
    keys[2] = NamObj;
    int result = 0;
    for (;;) {
      CDialFormInp forms;
      // The forms are looked up afresh for each pass. Having none to run ends the command as done,
      // not as failed.
      if (LookUpForms(*this, WhatEq, forms) != IDOK || forms.m_nCount == 0) return true;
      result = RunForms(keys, 3, NameNumNode, WhatEq, *this, UseCodTech, values, fields, forms);
      TakeResult(result, going);
      while (GoesOn(result) && !preset) {
        result = RunForms(keys, 3, NameNumNode, WhatEq, *this, UseCodTech, values, fields, forms);
        TakeResult(result, going);
      }
      // With several forms and the flag still set, the form step is repeated; a single form leaves
      // nothing to choose between.
      if (forms.m_nCount == 1 || !going) break;
    }
    if (preset) break;
    // Result 2 means a step back to the equipment: with three kinds it falls through both tests
    // and the outer loop starts again, with one kind there is nothing to go back to. Other results
    // end the command unless the flag is set.
    if (result == 2 && kinds == 1) break;
    if (result != 2 && !going) break;
    values.RemoveAll();
    fields.RemoveAll();
  }
  return true;
}

// A missing database or a failed query also gives 0, so CallInpConsum then falls back on the
// consumer key lookup.
long CountSearchLists(CDatabNet* city) {
  if (!city) return 0;
  CRecValCount rs(city);
  if (rs.OpenNet("SELECT Count(*) AS [VALUE] FROM namlistd WHERE (((namlistd.LISTDOC)=222))", 0, "",
                 UINT(-1)) != 1)
    return 0;
  const long count = rs.IsEOF() ? 0 : rs.m_VALUE;
  rs.Close();
  return count;
}

bool CInpCom::CallInpConsum() {
  if (!OradsyLoaded()) return false;
  if (!ContrInpCom()) return false;
  CStringList values, fields;
  for (;;) {
    CDialFormInp forms;
    forms.m_pDbNet = DbNet;
    forms.m_pDbForm = DbCity;
    forms.m_nVidObj = VidObj;
    forms.m_nTypeTopo = TypeTopo;
    forms.m_nCodTech = CodTech;
    forms.m_nNum = NumNode;
    forms.m_nWhatEq = 0;
    forms.m_bMulti = 1;
    if (forms.DoModal() != IDOK || forms.m_nCount == 0) return true;
    // The first form speaks for the whole set: its type decides which keys are built and where the
    // loop returns to.
    const BYTE firstType = forms.m_aTypInp[0];
    bool going = false, finished = false;
    for (;;) {
      CString keys[2];
      BYTE keyCount = 1;
      BYTE mode = 0;
      int keyConsum = 1;
      if (firstType == 1) {
        keys[0].Format("%ld", NumNode);
        mode = forms.m_aNameInp[0].Find("Геодез") >= 0 ? 111 : 0;
      } else {
        mode = 55;
        if (CountSearchLists(DbCity) == 0) {
          CDialRect rect;
          rect.m_pDbNet = DbNet;
          rect.m_nNum = NumNode;
          rect.m_nMode = 1;
          if (rect.DoModal() != IDOK) return false;
          keys[0] = rect.m_sKey[0];
          keys[1] = rect.m_sKey[1];
          keyCount = rect.m_nKeys;
          keyConsum = rect.m_nKeyConsum;
        } else {
          // Search lists stand in for the key lookup: the forms get the node with no consumer yet.
          keys[0] = " ";
          keys[1].Format("%ld", NumNode);
        }
      }
      const int result = RunForms(keys, keyCount, NameNumNode, mode, *this, false, values, fields, forms);
      TakeResult(result, going);
      if (!going) {
        finished = true;
        break;
      }
      // Reached when the user goes on. Breaking looks the forms up again; otherwise the same forms
      // run with the keys built anew, as for type 5 when the consumer key kind is not 1.
      if (firstType == 1 || (firstType == 5 && keyConsum == 1)) break;
    }
    if (forms.m_nCount == 1 || finished) return true;
  }
}

bool CInpCom::FormCallSearch(long number, CString& found, int& count) {
  // The search documents of the list, their result keyed by the consumer code, starting from the
  // number given.
  CString start;
  start.Format("%ld", number);
  CUnivDoc search;
  search.m_pDocDb = DbNet;
  search.m_pCityDb = DbCity;
  search.m_strIniFile = "./rizire.ini";
  search.m_strIniSection = "Region";
  search.m_strDocLists = SearchList;
  search.m_astrColName[0] = "CODCONS";
  search.m_nColCount = 1;
  search.m_strNodeValue = search.m_strNodeValue2 = start;
  search.m_byColMode = SearchFlag;
  search.m_strWndIni = "./rizire.ini";
  search.m_nResultMode = 1;
  search.m_nCurRow = 0;
  const int result = search.CallSearch();
  // The state and the count are handed back even when the search gives nothing; found is written
  // only on success.
  SearchState = search.m_bDocOther;
  count = search.m_nFound;
  if (result == 0 || !search.m_bGoOn || search.m_nValCount == 0) return false;
  found = search.m_astrColValue[0];
  return true;
}
