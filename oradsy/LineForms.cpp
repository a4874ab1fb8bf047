// The run of the passport forms offered for an object: the form engine is given the object's key
// values by the key fields of its first level's table, shown level by level and freed.
#include "InpRuns.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FormRows.h"
#include "core/MessageBox.h"
#include "oradsy/DialFormLine.h"
#include "oradsy/DialNul.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

namespace {

void SetBases(CInpPaspDlg& dlg) {
  dlg.m_pDBNet = GetCurDB(4);
  dlg.m_pDBCity = GetCurDB(3);
  dlg.m_pDBMain = GetCurDB(6);
  dlg.m_pDBMeta = GetCurDB(0);
  dlg.m_pDBNames = GetCurDB(1);
}

// The key fields of the table of the program's first level, read by an engine that is never
// shown; false when the description does not load.
bool FirstLevelKeys(BYTE program, CString& table, CStringArray& keyFields) {
  CInpPaspDlg probe;
  SetBases(probe);
  probe.m_nCodProgram = program;
  probe.m_nNumReg = GetCurBaseNum();
  bool ok = probe.LoadFormInp() && probe.LoadFormDescr() && probe.FormKeyList() &&
            probe.GetTablName(probe.m_nLevelTablId, &table);
  if (ok) {
    if (CTableKey* key = probe.FindTablKey(table))
      for (int i = 0; i < key->m_nKey; ++i) keyFields.Add(key->m_asKeyField[i]);
  }
  probe.FreeLists();
  return ok;
}

// The key values of a command (object kind, number, equipment name for three keys; the values in
// order otherwise) matched with the key fields of the table: VIDOBJ and NAMOBJ by name, the
// number to the first other field. A blank value stands for none.
void AssignKeys(CInpPaspDlg& dlg, CString* keys, BYTE keyCount, const CStringArray& fields) {
  dlg.m_nKeys = 0;
  bool numberTaken = false;
  for (int i = 0; i < fields.GetSize() && i < CInpPaspDlg::kMaxKeys; ++i) {
    const CString field = fields[i];
    CString value;
    if (keyCount >= 3) {
      if (field.CompareNoCase("VIDOBJ") == 0)
        value = keys[0];
      else if (field.CompareNoCase("NAMOBJ") == 0)
        value = keys[2];
      else if (!numberTaken) {
        value = keys[1];
        numberTaken = true;
      }
    } else if (i < keyCount) {
      value = keys[i];
    }
    if (CString(value).Trim().IsEmpty()) continue;
    dlg.m_asKeyField[dlg.m_nKeys] = field;
    dlg.m_asKeyVal[dlg.m_nKeys] = value;
    ++dlg.m_nKeys;
  }
}

}  // namespace

bool PrepareFormRun(CInpPaspDlg& dlg, CString* keys, BYTE keyCount, CString caption, BYTE specMode,
                    BYTE program, BYTE inputType) {
  CString table;
  CStringArray fields;
  if (!FirstLevelKeys(program, table, fields)) return false;
  SetBases(dlg);
  dlg.m_nCodProgram = program;
  dlg.m_nTypInp = inputType;
  dlg.m_nWhatEq = specMode;
  dlg.m_sTabl = table;
  dlg.m_sCaption = caption.Trim();
  // A consumer's form (55) takes the second key value and a site input (22) the third and fourth
  // (the site symbol and the pipe) even beyond the count given.
  const int handed = std::max<int>(keyCount, specMode == 55 ? 2 : specMode == 22 ? 4 : 0);
  for (int i = 0; i < handed && i < 200; ++i) dlg.m_asKeyIn[i] = keys[i];
  AssignKeys(dlg, keys, keyCount, fields);
  return true;
}

bool IsPaspObj(CDatabNet* net, CDatabNet* city, CDatabNet* main, BYTE specMode, BYTE vidObj, BYTE,
               BYTE codTech, long* numbers, BYTE count, CString name) {
  if (!OradsyLoaded() || !numbers) return false;
  CInpPaspDlg kinds;
  kinds.m_pDBNet = net;
  kinds.m_pDBCity = city;
  kinds.m_pDBMain = main;
  const int forms = kinds.LoadFormInpKind(vidObj, codTech);
  if (forms <= 0) return false;
  CString keys[10];
  const BYTE keyCount = count > 10 ? 10 : count;
  for (int i = 0; i < keyCount; ++i) keys[i].Format("%ld", numbers[i]);
  // Every form of the object is asked, not only the first five the kind list names.
  for (const BYTE program : kinds.m_anInpKindAll) {
    CString table;
    CStringArray fields;
    if (!FirstLevelKeys(program, table, fields)) continue;
    // The form in its existence test opens its first table and ends unseen.
    CInpPaspDlg probe;
    SetBases(probe);
    probe.m_pDBNet = net;
    probe.m_pDBCity = city;
    probe.m_pDBMain = main;
    probe.m_nCodProgram = program;
    probe.m_nWhatEq = specMode;
    probe.m_sCaption = name;
    probe.m_bOneTabl = 1;
    probe.m_bEntryLine = TRUE;
    AssignKeys(probe, keys, keyCount, fields);
    probe.DoModal();
    const bool found = probe.m_bRowFound != 0;
    probe.FreeLists();
    if (found) return true;
  }
  return false;
}

// ---- Line forms level by level

namespace {

// The FORMLINE and formtit rows of a program, open as the level list reads them.
struct LineFormSets {
  LineFormSets(CDatabNet* city, int program) : line(city), tit(city) {
    line.m_strFilter.Format("CODPROGRAM=%d", program);
    line.m_strSort = "NLEVEL";
    tit.m_strFilter.Format("CODPROGRAM=%d", program);
    ok = city && line.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1 &&
         tit.OpenNet("", CRecordset::readOnly, "", CRecordset::snapshot) == 1;
  }
  ~LineFormSets() {
    if (line.IsOpen()) line.Close();
    if (tit.IsOpen()) tit.Close();
  }
  CRecFormLine line;
  CRecFormTit tit;
  bool ok = false;
};

INT_PTR ShowLineForm(CInpPaspDlg& engine) {
  return RunPassportForm(engine);
}

// The recalculation after writing: the final pass once a line object's forms are done (a failure
// reported, the correction then left due), or the deferred correction after a deletion.
void FinalRecalc(CInpPaspDlg& e, const CString& table) {
  if (!e.m_bCorrPending) return;
  e.m_bCorrPending = 0;
  e.m_bCorrNow = 1;
  e.RecalcAfterWrite(table);
  e.m_bCorrNow = 0;
}
void DeferredRecalc(CInpPaspDlg& e, const CString& table) {
  if (e.m_nVospra != 0) e.CorrGlcompAfter(table);
}

// What a run through the equipment tree is given besides the object: the equipment's object kind,
// its technology code and whether forms go by it, whether the kind is fixed, the forms offered,
// and the values for named fields.
struct TreeArgs {
  BYTE vidObj = 3, codTech = 0;
  bool byCodTech = false, oneWhatEq = false;
  BYTE forms = 0;
  CString* names = nullptr;
  BYTE *programs = nullptr, *types = nullptr, *algorithms = nullptr;
  CStringList *values = nullptr, *fields = nullptr;
};

// What a choice (the level list's or the tree's) tells of the level chosen.
struct LevelPick {
  CString form;
  int levelCount = 0, mayAdd = 0, mayDelete = 0, count = 0, numAlg = 0, singleForm = 0;
  int singleSubLevel = 0;
};

// The state of one line-form run: the form engine lives for the whole run; the level list (or the
// equipment tree) and the record list are built for each visit.
class LineFormRun {
 public:
  LineFormRun(CInpPaspDlg& engine, CString name, CString caption, CString* keys, BYTE keyCount,
              const TreeArgs* tree = nullptr, BYTE specMode = 0)
      : e(engine),
        m_name(std::move(name)),
        m_caption(std::move(caption)),
        m_keys(keys),
        m_keyCount(keyCount),
        m_t(tree),
        m_specMode(specMode) {}

  int Run() {
    e.m_nTrailCount = 0;
    for (int i = 0; i < CInpPaspDlg::kMaxTrail; ++i) {
      e.m_sTrailField[i].Empty();
      e.m_sTrailVal[i].Empty();
      e.m_sTrailName[i].Empty();
    }
    e.m_bFreeInput = e.m_bBackFirst = 0;
    e.m_bSearchExit = e.m_bSearchStop = e.m_bSearchHit = e.m_bSearchWrite = 0;
    if (m_t) {
      // A run through the tree starts with the tree: the user picks the form, its level, the
      // object of a kind, the consumer or the part of the branch first.
      e.m_bTreeNext = 1;
      for (int cycle = 0; cycle < 1000 && TreeCycle(); ++cycle) {
      }
    } else if (ShowForm(kFirstForm)) {
      // The first cycle opens the form itself, from its first level.
      // A form written (or an object that has its row) goes on through the level list.
      for (int cycle = 0; cycle < 1000 && Cycle(); ++cycle) {
      }
    }
    if (m_immediate) return m_immediateResult;
    // The recalculation the written tables need: the final pass, or after a deletion the
    // correction of the calculation graph.
    if (m_mode != 2) FinalRecalc(e, e.m_sTabl);
    if (m_mode == 2) DeferredRecalc(e, e.m_sTabl);
    return Result();
  }

 private:
  // Ends the run at once with a result of its own (no recalculation).
  bool EndNow(int result) {
    m_immediate = true;
    m_immediateResult = result;
    return false;
  }

  // One visit of the level list and what it chose; false when the run ends.
  bool Cycle() {
    if (NewLevelUnfinished()) return false;
    // Order goods are read again at the second level after the record list chose or stepped.
    if (e.m_nTypInp == 13 && e.m_nLevel == 2 && (m_ordersA || m_ordersB)) {
      if (!e.ReadOrdGoods()) return EndNow(0);
      m_ordersA = m_ordersB = false;
    }
    // An equipment form worked on freely shows no level list.
    if (e.m_bFreeInput) return false;
    LineFormSets sets(GetCurDB(3), e.m_nCodProgram);
    if (!sets.ok) return Failed();
    CDialFormLine list;
    list.m_pRecFormLine = &sets.line;
    list.m_pRecFormTit = &sets.tit;
    list.m_pDbCity = GetCurDB(3);
    list.m_nCodProgram = e.m_nCodProgram;
    list.m_nLevel = e.m_nLevel;
    list.m_nLevelSel = m_levelSel;
    list.m_nFormSel = m_formSel;
    list.m_nAction = m_mode;
    list.m_nCodDoc = m_codDoc;
    list.m_nTypInp = e.m_nTypInp;
    list.m_nSystem = e.m_nSystem;
    list.m_nKeyCount = m_keyCount > CDialFormLine::kMaxKeys ? int(CDialFormLine::kMaxKeys) : m_keyCount;
    for (int i = 0; i < list.m_nKeyCount; ++i) list.m_sKeyVal[i] = m_keys[i];
    list.m_sName = m_name;
    list.m_sCaption = m_caption;
    list.m_sTabl = e.m_sTabl;
    list.m_bFirstEntry = m_firstEntry;
    list.m_bShown = m_quickExit;
    list.m_nTypReg = BYTE(e.m_nTypReg);
    list.m_nCodPriv = BYTE(e.m_nCodPriv);
    list.m_nCodHLay = BYTE(e.m_nCodHLay);
    list.m_nCodULay = BYTE(e.m_nCodULay);
    list.m_nCodSysTh = BYTE(e.m_nCodSysTh);
    list.m_bIsGf = e.m_bIsGF ? 1 : 0;
    list.m_nCodOw = BYTE(e.m_nCodOw);
    list.m_nConsMode = e.m_nKeyConsum;
    list.m_sConsCode = e.m_sCodCons;
    TrailToList(list);
    // The values a form left for its fields are not carried to the form chosen next.
    e.FreeFieldVals();
    const INT_PTR answer = list.DoModal();
    if (answer != IDOK) {
      m_levelCancelled = list.m_bCancelled != 0;
      m_levelExit = list.m_bExit != 0;
      m_quickExit = list.m_bShown;
      // An equipment form cancelled after its search found an object stops the equipment step.
      if (e.m_nTypInp == 3 && e.m_bSearchHit && m_formCancelled) return EndNow(-1);
      if (list.m_bShown && (list.m_bExit || list.m_bCancelled)) return false;
      // A list that could not build itself ends the run as failed unless a record list stands open.
      if (!list.m_bExit && !list.m_bCancelled && !HasRecordListToGoBackTo()) return Failed();
      return BackToRecordList();
    }
    m_firstEntry = 0;
    m_formSel = list.m_nFormSel;
    m_levelSel = list.m_nLevelSel;
    m_codDoc = list.m_nCodDoc;
    int codForm = list.m_nCodForm;
    BYTE subLevel = list.m_nSubLevel;
    if (list.m_nSingleForm != 0 && codForm != 0) {
      codForm = list.m_nSingleForm;
      subLevel = list.m_nSingleSubLevel;
    }
    if (m_codDoc == 0) m_mode = list.m_nAction;
    const bool sameLevel = list.m_nLevel == e.m_nLevel;
    CString table;
    if (!Enter(list.m_nLevel, list.m_nTableId, &table)) return Failed();
    // The title line stays while the level does not change (always for a consumer).
    if (sameLevel || e.m_nTypInp == 5)
      list.FormTitle(table, &e.m_sTitleLine);
    else
      e.m_sTitleLine.Empty();
    // A form level starts the key trail afresh.
    if (m_codDoc == 0) e.m_nTrailCount = 0;
    if (m_codDoc != 0 && m_recChosen && sameLevel && codForm != 0) {
      // The form chosen for the record the level's list chose before.
      m_recChosen = false;
    } else if (m_codDoc != 0) {
      m_recChosen = false;
      // A list level: its record list chooses, adds or deletes the record the form works on.
      const LevelPick pick{list.m_sForm,  list.m_nLevelCount, list.m_bMayAdd,  list.m_bMayDelete,
                           list.m_nCount, list.m_nNumAlg,     list.m_nSingleForm, list.m_nSingleSubLevel};
      const int listed = RecordList(pick, table, sameLevel);
      if (listed < 0) return false;
      if (listed == 0) return true;
      if (FormOfRecordToChoose(codForm, list.m_nSingleForm)) return true;
    } else {
      m_recChosen = false;
      m_fromList = false;
    }
    // A record of a list level opens the level's only form; otherwise the form chosen, or the
    // level's first form.
    if (codForm == 0 && list.m_nSingleForm != 0) {
      codForm = list.m_nSingleForm;
      subLevel = list.m_nSingleSubLevel;
    }
    if (codForm != 0 && subLevel != 0) {
      e.m_nSubLevel = subLevel;
      e.SelectSubLevel();
    }
    if (codForm != 0) e.m_nCodForm = codForm;
    return ShowForm(m_mode);
  }

  // The key trail handed to the level list or the tree; a consumer's form without a trail names the
  // consumer.
  template <class List>
  void TrailToList(List& list) const {
    list.m_nTrailCount = e.m_nTrailCount > List::kMaxKeys ? int(List::kMaxKeys) : e.m_nTrailCount;
    for (int i = 0; i < list.m_nTrailCount; ++i) {
      list.m_sTrailField[i] = e.m_sTrailField[i];
      list.m_sTrailVal[i] = e.m_sTrailVal[i];
      list.m_sTrailName[i] = e.m_sTrailName[i];
    }
    if (e.m_nTypInp == 5 && e.m_nTrailCount == 0 && e.m_nKeyConsum == 2) {
      list.m_nTrailCount = 1;
      list.m_sTrailName[0] = "CODCONS";
      list.m_sTrailField[0] = "[CODCONS]";
      list.m_sTrailVal[0] = !e.m_sCodCons.IsEmpty() ? e.m_sCodCons : m_keyCount > 0 ? m_keys[0] : CString();
    }
  }

  // The trail as the record list leaves it: its key columns, their values and captions; the form's
  // head shows the same pairs.
  void TrailFromList(const CDialNul& nul) {
    const int count = nul.m_nColCount > CInpPaspDlg::kMaxTrail ? int(CInpPaspDlg::kMaxTrail) : nul.m_nColCount;
    e.m_nTrailCount = count < 0 ? 0 : count;
    for (int i = 0; i < e.m_nTrailCount; ++i) {
      e.m_sTrailField[i] = nul.m_sColSource[i];
      e.m_sTrailVal[i] = nul.m_sLevelVal[i];
      e.m_sTrailName[i] = nul.m_sLevelTitle[i];
    }
    for (int i = 0; i < 10; ++i) {
      e.m_asLevelHeadName[i] = i < e.m_nTrailCount ? e.m_sTrailName[i] : CString();
      e.m_asLevelHeadVal[i] = i < e.m_nTrailCount ? e.m_sTrailVal[i] : CString();
    }
  }

  // The engine at the chosen level: its description read once, the level's forms and table.
  bool Enter(BYTE level, int tableId, CString* table) {
    if (!e.m_bPrepare) {
      e.m_nNumReg = GetCurBaseNum();
      if (!e.LoadFormInp()) return false;
      e.TakeBranchSite();
      e.TakeConsumerKeying();
      if (!e.LoadFormDescr() || !e.FormKeyList() ||
          !e.GetTablName(e.m_nLevelTablId, &e.m_sTablLevel) || !e.OpenFormTabl() || e.m_bSiteCopyEnd)
        return false;
      e.m_bPrepare = 1;
      e.m_sRowJustRead.Empty();  // lists may come between: the level reads its row afresh
    }
    e.m_nLevel = level;
    if (!e.LoadFormLevel()) return false;
    e.m_nSubLevel = e.m_abSubLevel[0];
    e.SelectSubLevel();
    if (tableId != 0) e.m_nTablIdCur = tableId;
    if (!e.GetTablName(e.m_nTablIdCur, table) || !e.FormKeyTabl(*table)) return false;
    e.m_sTabl = *table;
    return true;
  }

  // The record list of a list level: 1 a record chosen, added or to be deleted; 0 back to the
  // level list; -1 the run ends.
  int RecordList(const LevelPick& level, const CString& table, bool sameLevel) {
    // The record the list gives opens the level's one form: no value read for another record of the
    // level reaches that form (nor keys a new record).
    if (level.singleForm != 0) e.FreeFieldVals();
    m_lastPick = level;
    m_lastTable = table;
    m_lastSameLevel = sameLevel;
    CDialNul nul;
    nul.UseCurrentBases();
    nul.m_nCodDoc = m_codDoc;
    nul.m_sTitle = level.form;
    nul.m_sPath = (sameLevel || e.m_nTypInp == 5) && !e.m_sTitleLine.IsEmpty() ? e.m_sTitleLine : m_name;
    nul.m_bShowPath = m_keyCount > 0;
    nul.m_nSel = m_listRow;
    nul.m_nLevel = e.m_nLevel;
    nul.m_nLevelCount = BYTE(level.levelCount);
    nul.m_sTabl = table;
    nul.m_nMode = m_mode;
    nul.m_bMayAdd = level.mayAdd;
    nul.m_bMayDelete = level.mayDelete;
    nul.m_nTypInp = e.m_nTypInp;
    nul.m_bNewKey = level.count;
    nul.m_nObjType = level.numAlg;
    // The query of the document may be stored in the base the level's table belongs to.
    nul.m_nQuerySlot = e.m_nTablBase;
    nul.m_bAutoChoose = e.m_nWhatEq == 111;
    nul.m_bInput = e.m_bFreeInput;
    // After a form wrote, the list takes the row it had chosen again as it opens.
    nul.m_bTakeFirst = m_afterWrite ? 1 : 0;
    nul.m_bNoAddFirst = e.m_nWhatEq != 0;
    // Whether a later level is led by this one (the list may step to it), and the captions and
    // values of the levels passed as far as the leading level of a deeper level, the current
    // level's own entry emptied.
    nul.m_bLevelCode = e.IsLevelCode(e.m_nLevel);
    const int lead = e.m_nLevel > 2 ? e.GetLevelCode(e.m_nLevel) : 0;
    if (lead != 0) {
      for (int i = 0; lead > 1 && i < lead && i < e.m_nTrailCount && i < CDialNul::kMaxKeys; ++i) {
        nul.m_sLevelVal[i] = e.m_sTrailVal[i];
        nul.m_sLevelTitle[i] = e.m_sTrailName[i];
      }
      if (e.m_nLevel - 1 < CDialNul::kMaxKeys) {
        nul.m_sLevelVal[e.m_nLevel - 1].Empty();
        nul.m_sLevelTitle[e.m_nLevel - 1].Empty();
      }
    }
    // The level's keys that have values filter the list; the others are what it gives back. A key
    // the list gave back before stays its own: the record chosen then does not filter it now.
    std::set<std::string>& own = m_ownKeys[CString(table).MakeUpper().str()];
    if (CTableKey* key = e.FindTablKey(table)) {
      for (int j = 0; j < key->m_nKey && j < CDialNul::kMaxKeys; ++j) {
        if (!key->m_asKeyVal[j].IsEmpty() && !own.count(CString(key->m_asKeyField[j]).MakeUpper().str())) {
          nul.m_sKeyName[nul.m_nKeyCount] = key->m_asKeyField[j];
          nul.m_sKeyVal[nul.m_nKeyCount] = key->m_asKeyVal[j];
          nul.m_nKeyQuote[nul.m_nKeyCount] = key->m_abKeyType[j] == 1 ? 1 : 0;
          ++nul.m_nKeyCount;
        } else {
          nul.m_sResKeyName[nul.m_nResKeyCount++] = key->m_asKeyField[j];
        }
      }
    }
    for (int k = 0; k < nul.m_nResKeyCount; ++k) own.insert(CString(nul.m_sResKeyName[k]).MakeUpper().str());
    if (nul.DoModal() != IDOK) {
      m_listLeft = nul.m_bCancelled != 0;
      m_listSaved = nul.m_bBack != 0;
      m_quickExit = nul.m_bQuickExit;
      m_firstEntry = 1;
      m_afterWrite = false;
      if (nul.m_bStep) m_ordersB = true;
      // Left without stepping on, a level that leads nothing keeps no value of its own in the trail
      // when its form is known.
      if (!nul.m_bStep && !nul.m_bLevelCode && level.singleForm != 0 && e.m_nLevel >= 1 &&
          e.m_nLevel - 1 < CDialNul::kMaxKeys)
        nul.m_sLevelVal[e.m_nLevel - 1].Empty();
      TrailFromList(nul);
      // The run ends where nothing else is offered: the list's only form on the form's one level
      // (or its one shown level), a name list, a form of node connections, a list left at once.
      if (m_mode != 0 && level.singleForm != 0 && (e.m_nLevels == 1 || ShownLevels() == 1)) return -1;
      if (e.m_nTypInp == 4) return -1;
      if (FirstLevelTable().CompareNoCase("NODEXT") == 0) return -1;
      if (m_quickExit && m_listLeft) return -1;
      m_fromList = false;
      // A new object, or one worked on freely, has no other level to go to.
      if (m_mode == 0 || e.m_bFreeInput) return -1;
      return 0;
    }
    m_listLeft = nul.m_bCancelled != 0;
    // Through the tree a list left backwards, or one without rows, keeps the run's work.
    if (m_t) m_listSaved = nul.m_bBack != 0 || nul.m_nRows == 0;
    m_listRow = nul.m_nSel;
    m_listRows = nul.m_nRows;
    m_mode = nul.m_nMode;
    m_fromList = true;
    // Through the tree, a record chosen on a level of several forms is worked on through the form
    // chosen for it, not freely.
    if (m_t && m_mode == 1 && level.singleForm == 0) e.m_bFreeInput = 0;
    if (nul.m_bChosen) m_ordersA = true;
    TrailFromList(nul);
    if (e.m_nTypInp == 4) {
      // The name entry the list chose, with every label row it found.
      e.m_sNameEntry = nul.m_sName;
      e.m_nNameList = nul.m_nNameList;
      e.m_nNameNum = nul.m_nNameNum;
      e.m_anLabelScript = nul.m_nLabelScript;
      e.m_abLabelFirst = nul.m_nLabelFirst;
      e.m_abLabelLast = nul.m_nLabelLast;
    }
    // Every key the list gives back keys the level's table: the chosen record's, or for a new
    // record the number offered (and no earlier record's values).
    for (int k = 0; k < nul.m_nResKeyCount; ++k) e.SetKeyVal(table, nul.m_sResKeyName[k], nul.m_sResKeyVal[k]);
    // The number offered to a new record is only shown: the write takes the next number among the
    // level's rows again inside its transaction.
    if (m_mode == 3 && nul.m_bNewKey && nul.m_nResKeyCount > 0) {
      CString filter;
      nul.m_list.KeyFilter(false, &filter);
      TakeNewRecordNumber(e, table, nul.m_sResKeyName[0], nul.m_sResKeyVal[0], filter);
    }
    // The record the list added is not there until its form writes it.
    m_formWrote = false;
    return 1;
  }

  // A new object's run at a deeper level whose table the form did not finish with the finish button
  // has nothing more to do.
  bool NewLevelUnfinished() const { return m_mode == 0 && e.m_nLevel > 1 && e.m_sTabl != e.m_sLastTabl; }

  // A record chosen on a level of several forms, no form chosen yet: the level list comes back to
  // offer the level's forms for it (the record list is not shown again).
  bool FormOfRecordToChoose(int codForm, int singleForm) {
    if (codForm != 0 || singleForm != 0 || m_mode != 1 || e.m_bFreeInput) return false;
    m_recChosen = true;
    m_levelSel = e.m_nLevel - 1;
    return true;
  }

  // The levels of the form shown in the lists (not fictitious).
  int ShownLevels() const {
    int shown = 0;
    for (int i = 0; i < e.m_nLevels && i < CInpPaspDlg::kMaxLevels; ++i)
      if (!e.m_anFictLevel[i]) ++shown;
    return shown;
  }
  // The table of the form's first level.
  CString FirstLevelTable() {
    CString table;
    if (e.m_nLevels > 0 && e.m_anLevelTabl[0] != 0) e.GetTablName(e.m_anLevelTabl[0], &table);
    return table;
  }

  // Shows the form in the mode (0 and 3 a new record, 1 the record, 2 its deletion); false when
  // the run ends after it.
  static constexpr int kFirstForm = -1;  // the first form: the engine finds the object's row itself
  bool ShowForm(int mode) {
    if (mode != kFirstForm) e.m_nFormMode = BYTE(mode == 3 ? 0 : mode);
    if (e.m_bPrepare && !PrepareLevel()) return false;
    const int prepared = e.m_bPrepare;
    // A deletion is asked and done by a form that starts afresh on the state set here.
    if (mode == 2) e.m_bPrepare = 0;
    const BYTE backBefore = e.m_bBackFirst;
    e.m_bBackFirst = 0;
    const INT_PTR r = LineFormShow()(e);
    if (mode == 2) e.m_bPrepare = prepared;
    const bool back = e.m_bBackFirst != 0;
    if (!back) e.m_bBackFirst = backBefore;
    m_quickExit = back ? 0 : 1;
    if (e.m_bWritten) m_written = true;
    if (r == IDOK) m_afterWrite = true;
    m_formWrote = r == IDOK;
    if (mode == kFirstForm) m_mode = e.m_nFormMode;
    // Left backwards from its first sublevel, an existing object's form returns to the level list;
    // otherwise a form left ends the run.
    const bool cancelled = r != IDOK && mode != 2;
    const bool backToList = back && e.m_nFormMode == 1 && !e.m_bFreeInput;
    if (cancelled) {
      m_formCancelled = true;
      if (!backToList) m_cancelled = true;
    }
    // The object search asked to leave or stop the run.
    if (e.m_bSearchExit || e.m_bSearchStop) return false;
    // A list that chooses its one row by itself would only choose it again.
    if (r != IDOK && ListRowsNow() == 1 && e.m_nWhatEq == 111) return false;
    if (e.m_bStop || e.m_bFormFail) {
      m_stopped = true;
      return false;
    }
    if (m_t) {
      if (r != IDOK && !LeftFormGoesOn(back)) return false;
      if (r != IDOK && DeletionLeft(mode)) return false;
      // Through the tree a form left backwards goes on to the tree.
      if (cancelled && !back) return false;
      return TreeGoesOn();
    }
    if (r != IDOK && DeletionLeft(mode)) return false;
    if (cancelled && !backToList) return false;
    // A form worked on freely ends the run.
    if (e.m_bFreeInput) return false;
    // A new object written, or a form of one level with one form, ends the run; otherwise the
    // object has its row and the level list follows.
    if (mode == kFirstForm && (e.m_nFormMode == 0 || OneFormOnly())) return false;
    m_mode = 1;
    return true;
  }

  bool PrepareLevel() { return e.PrepLevelTabl() != 0 || Failed(); }

  // A level or a form's description that cannot be read ends the run as failed (0, 10 after a
  // write), never as a run that ended normally: the entries would run it again.
  bool Failed() {
    m_stopped = true;
    return false;
  }

  // A deletion's form left unconfirmed at a form level ends the run (the object's level is gone or
  // kept as it was; only a record list has other records to go back to).
  bool DeletionLeft(int mode) const { return mode == 2 && m_codDoc == 0; }

  // The level list or the tree left without a choice while the form came from a record list that
  // has rows: that record list again, then the record's form; otherwise the run ends.
  bool HasRecordListToGoBackTo() const { return m_codDoc != 0 && m_fromList && ListRowsNow() != 0; }
  bool BackToRecordList() {
    // Only a list level the run stands on has a record list to go back to.
    if (m_codDoc == 0) m_fromList = false;
    if (!HasRecordListToGoBackTo()) return false;
    m_levelSel = e.m_nLevel - 1;
    e.m_nCodForm = 0;
    if (!PrepareLevel()) return false;
    const LevelPick pick = m_lastPick;
    const int listed = RecordList(pick, m_lastTable, m_lastSameLevel);
    if (listed < 0) return false;
    if (listed == 0) return true;
    if (pick.singleForm != 0) {
      if (pick.singleSubLevel != 0) {
        e.m_nSubLevel = BYTE(pick.singleSubLevel);
        e.SelectSubLevel();
      }
      e.m_nCodForm = pick.singleForm;
    }
    return ShowForm(m_mode);
  }

  // Whether the program has one level with one form and no record list.
  bool OneFormOnly() const {
    auto count = [&](const char* table, const char* more) {
      CString sql;
      sql.Format("SELECT COUNT(*) FROM %s WHERE CODPROGRAM=%d%s", table, int(e.m_nCodProgram), more);
      oradsy::Rows rows;
      return oradsy::ReadRows(GetCurDB(3), sql, 1, rows) && !rows.empty() ? std::atol(rows[0][0]) : 0L;
    };
    return count("FORMLINE", "") <= 1 && count("FORMLINE", " AND CODDOC<>0") == 0 &&
           count("formtit", "") <= 1;
  }

  // The result, each rule over the previous: 1 ended; 0 cancelled; 1 left backwards from the
  // first sublevel; 0 or 1 a record list left without or with its back; 0 the level list left; 1
  // the level list cancelled; 0 a search that wrote with the list cancelled or a deletion; 2 the
  // search left the run; 0 stopped. Tables written make 0 and 1 into 10 and 11.
  int Result() const {
    int r = 1;
    if (m_cancelled) r = 0;
    if (e.m_bBackFirst) r = 1;
    if (m_listLeft) r = m_listSaved ? 1 : 0;
    if (m_t) {
      // The tree left with Cancel (or closed after a form), or with Back.
      if (m_treeExit || m_treeCancelled) r = 0;
      if (m_treeBack) r = 1;
      if (e.m_bSearchExit) r = 2;
      if (m_stopped) r = 0;
      return r <= 1 && m_written ? r + 10 : r;
    }
    if (m_levelExit) r = 0;
    if (m_levelCancelled) r = 1;
    if (e.m_bSearchWrite && (m_levelCancelled || m_mode == 2)) r = 0;
    if (e.m_bSearchExit) return 2;
    if (m_stopped) r = 0;
    if (m_written) r += 10;
    return r;
  }

  // ---- The run through the equipment tree

  // One visit of the tree and what it chose; false when the run ends.
  bool TreeCycle() {
    if (NewLevelUnfinished()) return false;
    if (e.m_nTypInp == 13 && e.m_nLevel == 2 && (m_ordersA || m_ordersB)) {
      if (!e.ReadOrdGoods()) return EndNow(0);
      m_ordersA = m_ordersB = false;
    }
    CDialTree tree;
    FillTree(tree);
    e.FreeFieldVals();
    const INT_PTR answer = tree.DoModal();
    m_firstShow = false;
    if (answer != IDOK) {
      m_treeBack = tree.m_bBack != 0;
      m_treeExit = tree.m_bCancelled != 0;
      if (m_treeBack || m_treeExit) return false;
      if (m_quickExit) {
        m_treeCancelled = true;
        return false;
      }
      // An equipment form cancelled after its search found an object stops the equipment step.
      if (e.m_nTypInp == 3 && e.m_bSearchHit && m_formCancelled) return EndNow(-1);
      // A tree that could not build itself (or whose search was left) ends the run as failed
      // unless a record list stands open: run again, it would only fail again.
      if (!HasRecordListToGoBackTo()) return Failed();
      return BackToRecordList();
    }
    return TreeChosen(tree);
  }

  // The tree's inputs: the object, the forms offered, and where the run stands.
  void FillTree(CDialTree& tree) {
    tree.m_bBuilding = m_building;
    tree.m_bFirstShow = m_firstShow;
    tree.m_pDbNet = GetCurDB(4);
    tree.m_pDbForm = GetCurDB(3);
    tree.m_pDbBase = GetCurDB(6);
    tree.m_nVidObj = m_t->vidObj;
    tree.m_nCodTech = m_t->codTech;
    tree.m_bByCodTech = m_t->byCodTech;
    tree.m_bOneWhatEq = m_t->oneWhatEq;
    tree.m_bLineCall = e.m_bLineCall;
    tree.m_nCodProgram = m_loaded ? e.m_nCodProgram : m_t->programs[0];
    tree.m_nLevel = m_loaded ? e.m_nLevel : 1;
    tree.m_nTypInp = m_loaded ? e.m_nTypInp : m_t->types[0];
    tree.m_nWhatEq = m_specMode;
    tree.m_sName = m_name;
    tree.m_sCaption = m_caption;
    if (m_loaded) {
      tree.m_sTitle = e.m_sTitleLine;
      tree.m_sTabl = e.m_sTabl;
    }
    tree.m_nKeyCount = m_keyCount > CDialTree::kMaxKeys ? int(CDialTree::kMaxKeys) : m_keyCount;
    for (int i = 0; i < tree.m_nKeyCount; ++i) tree.m_sKeyVal[i] = m_keys[i];
    // The site symbol and the pipe a site input carries after its keys; the tree's part sets them.
    for (int i = tree.m_nKeyCount; m_specMode == 22 && i < 4; ++i) tree.m_sKeyVal[i] = m_keys[i];
    // A consumer form's first key is the consumer's code; the node's forms take the node.
    if (m_keyCount > 0) {
      tree.m_sConsCode = !e.m_sCodCons.IsEmpty() ? e.m_sCodCons : m_keys[0];
      tree.m_sObjKey = m_keys[m_keyCount > 1 ? 1 : 0];
    }
    tree.m_sResult = m_result;
    tree.m_sKindName = m_kindName;
    tree.m_nInput = e.m_bFreeInput;
    tree.m_bFirstEntry = e.m_bTreeNext;
    tree.m_bRowsExist = m_mode;
    tree.m_nCodDoc = m_codDoc;
    tree.m_bListNoRows = m_firstEntry;
    tree.m_bHideListForms = m_listSaved;
    TrailToList(tree);
    if (m_loaded) {
      // The values that decide which forms are offered, and the form's level tables, as the engine
      // has them.
      tree.m_nTypReg = e.m_nTypReg;
      tree.m_nCodPriv = e.m_nCodPriv;
      tree.m_nCodHLay = e.m_nCodHLay;
      tree.m_nCodULay = e.m_nCodULay;
      tree.m_nCodSysTh = e.m_nCodSysTh;
      tree.m_bIsGf = e.m_bIsGF ? 1 : 0;
      tree.m_nCodOw = e.m_nCodOw;
      tree.m_nLevelTabl = 0;
      for (int i = 0; i < e.m_nLevels && i < CDialTree::kMaxKeys; ++i) {
        CString name;
        if (e.m_anLevelTabl[i] != 0 && e.GetTablName(e.m_anLevelTabl[i], &name)) tree.m_sLevelTabl[i] = name;
        tree.m_nLevelTabl = i + 1;
      }
    }
    tree.m_nForms = m_t->forms;
    for (int i = 0; i < tree.m_nForms; ++i) {
      tree.m_sFormName[i] = m_t->names[i];
      tree.m_nFormProgram[i] = m_t->programs[i];
      tree.m_nFormTypInp[i] = m_t->types[i];
      tree.m_nFormAlg[i] = m_t->algorithms ? m_t->algorithms[i] : 0;
    }
  }

  // What the tree chose: the keys it left, the equipment kind, the consumer; another program's
  // description read into the same engine; then the level's record list or the form.
  bool TreeChosen(CDialTree& tree) {
    m_building = tree.m_bBuilding;
    // The keys as the tree left them: another consumer, object of a kind or part of the branch keys
    // the engine afresh.
    bool keysChanged = tree.m_nKeyCount > m_keyCount;
    for (int i = 0; i < tree.m_nKeyCount && i < CDialTree::kMaxKeys; ++i) {
      if (i >= m_keyCount || m_keys[i] != tree.m_sKeyVal[i]) keysChanged = true;
      m_keys[i] = tree.m_sKeyVal[i];
    }
    if (tree.m_nKeyCount > m_keyCount) m_keyCount = BYTE(tree.m_nKeyCount);
    for (int i = m_keyCount; m_specMode == 22 && i < 4; ++i) m_keys[i] = tree.m_sKeyVal[i];
    if (tree.m_bKindMode) {
      e.m_bFreeInput = BYTE(tree.m_nInput);
      m_specMode = tree.m_nWhatEq;
      m_result = tree.m_sResult;
      m_kindName = tree.m_sKindName;
      e.m_strDiamV = tree.m_sDiamV;
    }
    m_mode = BYTE(tree.m_bRowsExist);
    if (tree.m_bConsMode) {
      e.m_bConsChanged = e.m_sCodCons != tree.m_sConsCode ? 1 : 0;
      e.m_sCodCons = tree.m_sConsCode;
    }
    const bool progChanged = !m_loaded || tree.m_nCodProgram != e.m_nCodProgram;
    e.m_nLevelStep = progChanged ? 1 : int(tree.m_nLevel) - int(e.m_nLevel);
    // The old form's recalculation runs before another form's description is read.
    if (progChanged && m_loaded && m_mode != 2) FinalRecalc(e, e.m_sTabl);
    e.m_bProgChanged = progChanged ? 1 : 0;
    m_codDoc = tree.m_nCodDoc;
    // A form level's form comes from no record list.
    if (m_codDoc == 0) m_fromList = false;
    // A form of the level whose record the list chose before: the record's keys cross the reading
    // of the description again, and the form opens for that record without the list.
    const bool recordsForm = m_recChosen && m_codDoc != 0 && tree.m_nCodForm != 0 && !progChanged &&
                             tree.m_nLevel == e.m_nLevel;
    m_recChosen = false;
    std::vector<std::pair<CString, CString>> recordKeys;
    if (recordsForm)
      if (CTableKey* key = e.FindTablKey(e.m_sTabl))
        for (int j = 0; j < key->m_nKey && j < 10; ++j) recordKeys.emplace_back(key->m_asKeyField[j], key->m_asKeyVal[j]);
    if (progChanged || keysChanged || m_codDoc != 0) {
      if (tree.m_bKindMode && (progChanged || m_codDoc != 0)) m_mode = 0;
      if (!Load(tree.m_nCodProgram, tree.m_nTypInp)) return Failed();
    }
    if (m_codDoc == 0) m_listLeft = m_listSaved = false;
    e.m_bTreeNext = tree.m_bFirstEntry ? 1 : 0;
    m_firstEntry = 0;
    e.m_nCodBal = BYTE(tree.m_nCodBal);
    e.m_sTitleLine = tree.m_sTitle;
    int codForm = tree.m_nCodForm;
    BYTE subLevel = tree.m_nSubLevel;
    if (tree.m_nSingleForm != 0 && codForm != 0) {
      codForm = tree.m_nSingleForm;
      subLevel = BYTE(tree.m_nSingleSubLevel);
    }
    // The first level of a form not yet prepared: the engine finds the object's row itself.
    const BYTE level = tree.m_nLevel ? tree.m_nLevel : 1;
    if (!e.m_bPrepare && level == 1 && m_codDoc == 0) return ShowForm(kFirstForm);
    CString table;
    if (!Enter(level, tree.m_nTableId, &table)) return Failed();
    if (m_codDoc == 0) {
      e.m_nTrailCount = 0;
      m_fromList = false;
    } else if (recordsForm) {
      for (const auto& k : recordKeys) e.SetKeyVal(table, k.first, k.second);
    } else {
      const LevelPick pick{tree.m_sForm,  e.m_nLevels,       tree.m_bMayAdd, 0, tree.m_nCount, tree.m_nNumAlg,
                           tree.m_nSingleForm, tree.m_nSingleSubLevel};
      const int listed = RecordList(pick, table, false);
      if (listed < 0) return false;
      if (listed == 0) return true;
      // A record of a level of several forms: the tree comes back with the level's forms.
      if (FormOfRecordToChoose(codForm, tree.m_nSingleForm)) return true;
      if (codForm == 0 && tree.m_nSingleForm != 0) {
        codForm = tree.m_nSingleForm;
        subLevel = BYTE(tree.m_nSingleSubLevel);
      }
    }
    if (codForm != 0 && subLevel != 0) {
      e.m_nSubLevel = subLevel;
      e.SelectSubLevel();
    }
    if (codForm != 0) e.m_nCodForm = codForm;
    return ShowForm(m_mode);
  }

  // The chosen program's description read into the engine of the run, the keys as they stand.
  bool Load(BYTE program, BYTE typInp) {
    e.FreeLists();
    e.m_bPrepare = 0;
    // A branch's site form of algorithm 28 is keyed by the branch alone.
    BYTE keyCount = m_keyCount;
    for (int i = 0; typInp == 2 && m_t->algorithms && i < m_t->forms; ++i)
      if (m_t->programs[i] == program && m_t->algorithms[i] == 28) keyCount = 1;
    if (!PrepareFormRun(e, m_keys, keyCount, m_name, m_specMode, program, typInp)) return false;
    HandFieldValues(e, m_t->values, m_t->fields);
    e.m_bEntryLine = TRUE;
    e.m_nEntryMode = 1;
    m_loaded = true;
    return true;
  }

  // The rows the level's record list has now. The list counts the record its Add made (and
  // leaves out the one its Delete took); a new record whose form was left unwritten is not there.
  int ListRowsNow() const { return m_mode == 3 && m_fromList && !m_formWrote ? m_listRows - 1 : m_listRows; }

  // A form of a tree run left unconfirmed while its record list had no rows: the level list would
  // come first next. In a line object's run, a new record left backwards keeps the list's work, and
  // a deletion, or that new record, of a form whose first level of two is fictitious ends the run.
  bool LeftFormGoesOn(bool back) {
    if (ListRowsNow() > 0 || e.m_nTypInp == 4) return true;
    m_levelSel = e.m_nLevel - 1;
    m_firstEntry = 1;
    if (!e.m_bLineCall) return true;
    if (m_mode == 3 && back && m_fromList) m_listSaved = true;
    const bool ends = (m_mode == 2 || (m_mode == 3 && back)) && m_fromList && e.m_nLevels == 2 &&
                      e.m_anFictLevel[0] != 0;
    return !ends;
  }

  // After a form of a tree run: the tree comes back while the object has its rows (or a list
  // record was added to a form worked on freely), when the tree asked for it, or after an
  // equipment form in a special mode left as new; otherwise the run ends.
  bool TreeGoesOn() {
    if (m_mode != 0 && !e.m_bFreeInput) return true;
    if (m_mode == 3 && ListRowsNow() == 1 && e.m_bFreeInput) return true;
    if (e.m_bTreeNext) return true;
    if (!e.m_bLineCall && e.m_nTypInp == 3 && m_specMode != 0 && m_mode == 0) {
      e.m_bTreeNext = 1;
      return true;
    }
    return false;
  }

  CInpPaspDlg& e;
  CString m_name, m_caption;
  CString* m_keys;
  BYTE m_keyCount;
  BYTE m_mode = 0, m_firstEntry = 1;
  int m_levelSel = 0, m_formSel = 0, m_codDoc = 0, m_listRow = -1, m_listRows = 0, m_quickExit = 0;
  bool m_written = false, m_cancelled = false, m_stopped = false, m_listLeft = false, m_listSaved = false;
  bool m_levelExit = false, m_levelCancelled = false, m_formCancelled = false, m_fromList = false;
  bool m_ordersA = false, m_ordersB = false, m_afterWrite = false, m_formWrote = false;
  bool m_immediate = false;
  // A record of the list level has been chosen; the form chosen next in the level list opens for it.
  bool m_recChosen = false;
  // The keys each level table's record list gives back (by table).
  std::map<std::string, std::set<std::string>> m_ownKeys;
  // The record list last shown: the level it listed, its table, whether the level was the same.
  LevelPick m_lastPick;
  CString m_lastTable;
  bool m_lastSameLevel = false;
  int m_immediateResult = 0;
  // The tree's run.
  const TreeArgs* m_t;
  BYTE m_specMode;
  CString m_result, m_kindName;
  int m_building = 1, m_firstShow = 1;
  bool m_loaded = false, m_treeBack = false, m_treeExit = false, m_treeCancelled = false;
};

}  // namespace

LineFormShower& LineFormShow() {
  static LineFormShower shower = &ShowLineForm;
  return shower;
}

void TakeNewRecordNumber(CInpPaspDlg& engine, const CString& table, const CString& field,
                         const CString& offered, const CString& filter) {
  engine.SetFieldVal(table, field, offered, 2);
  engine.MarkTablWrite(field, filter);
}

void HandFieldValues(CInpPaspDlg& engine, CStringList* values, CStringList* fields) {
  engine.m_asInField.RemoveAll();
  engine.m_asInValue.RemoveAll();
  if (!values || !fields) return;
  POSITION v = values->GetHeadPosition(), f = fields->GetHeadPosition();
  while (v && f) {
    engine.m_asInValue.Add(values->GetNext(v));
    engine.m_asInField.Add(fields->GetNext(f));
  }
}

int LineFormN(CString* keys, BYTE keyCount, CString name, BYTE program, BYTE specMode, BYTE inputType,
              CString caption, CStringList* values, CStringList* fields) {
  if (!OradsyLoaded()) return 0;
  CInpPaspDlg engine;
  if (!PrepareFormRun(engine, keys, keyCount, caption, specMode, program, inputType)) return 0;
  HandFieldValues(engine, values, fields);
  engine.m_bEntryLine = TRUE;
  LineFormRun run(engine, name, caption, keys, keyCount);
  const int result = run.Run();
  engine.FreeLists();
  return result;
}

int LineForm(CString* keys, BYTE keyCount, CString name, BYTE program, BYTE specMode, BYTE inputType,
             CString caption, CStringList* values, CStringList* fields) {
  return LineFormN(keys, keyCount, name, program, specMode, inputType, caption, values, fields);
}

int LineFormTree(CString* keys, BYTE keyCount, CString name, BYTE specMode, BYTE vidObj, BYTE typeTopo,
                 BYTE codTech, bool byCodTech, CStringList* values, CStringList* fields, BYTE forms,
                 CString* formNames, BYTE* programs, BYTE* inputTypes, BYTE* algorithms) {
  if (!OradsyLoaded() || forms == 0 || !programs || !inputTypes || !formNames) return 0;
  if (forms > CDialTree::kMaxForms) {
    CString text, format;
    format.LoadString(IDS_OR_TOO_MANY_INPUTS);
    text.Format(format, int(forms), int(CDialTree::kMaxForms));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    forms = CDialTree::kMaxForms;
  }
  // A line object's run is marked by topology kind 200, which then counts as 0.
  const bool lineCall = typeTopo == 200;
  if (lineCall) typeTopo = 0;
  TreeArgs t;
  t.vidObj = vidObj;
  t.codTech = codTech;
  t.byCodTech = byCodTech;
  t.oneWhatEq = inputTypes[0] == 3 && typeTopo == 1;
  t.forms = forms;
  t.names = formNames;
  t.programs = programs;
  t.types = inputTypes;
  t.algorithms = algorithms;
  t.values = values;
  t.fields = fields;
  // The keys the tree changes (a consumer's code, a part of the branch, the object of a kind).
  CString chosen[CDialTree::kMaxKeys];
  const BYTE count = keyCount > CDialTree::kMaxKeys ? BYTE(CDialTree::kMaxKeys) : keyCount;
  // A site input (22) keeps the site symbol and the pipe after the keys.
  const int copied = specMode == 22 && count < 4 ? 4 : count;
  for (int i = 0; i < copied; ++i) chosen[i] = keys[i];
  CInpPaspDlg engine;
  SetBases(engine);
  engine.m_bTreeRun = 1;
  engine.m_bLineCall = lineCall ? 1 : 0;
  LineFormRun run(engine, CString(name).Trim(), formNames[0], chosen, count, &t, specMode);
  const int result = run.Run();
  engine.FreeLists();
  return result;
}

// ---- Which level leads to which

void CInpPaspDlg::SetLeadLevels() {
  const int levels = m_nLevels < kMaxLevels ? m_nLevels : kMaxLevels;
  for (int i = 0; i < levels; ++i) m_abLeadLevel[i] = 0;
  // A table's level is the last level row on it; its leading table's, the first.
  auto levelOf = [&](const CString& table, bool last) {
    const int id = GetTablId(table);
    int level = 0;
    for (int i = 0; id != 0 && i < levels; ++i)
      if (m_anLevelTabl[i] == id) {
        level = m_abLevel[i];
        if (!last) break;
      }
    return level;
  };
  for (POSITION pos = m_listKey.GetHeadPosition(); pos;) {
    const CTableKey* key = m_listKey.GetNext(pos);
    if (key->m_sLeadTabl.IsEmpty() || CString(key->m_sTabl).MakeUpper() == "STATEQP") continue;
    const int led = levelOf(key->m_sTabl, true), lead = levelOf(key->m_sLeadTabl, false);
    if (led > 0 && lead > 0 && led <= levels) m_abLeadLevel[led - 1] = BYTE(lead);
  }
}

BYTE CInpPaspDlg::GetLevelCode(BYTE level) const {
  return level >= 1 && level <= kMaxLevels ? m_abLeadLevel[level - 1] : 0;
}

BYTE CInpPaspDlg::IsLevelCode(BYTE level) const {
  if (level == 0) return 0;
  for (int i = 0; i < m_nLevels && i < kMaxLevels; ++i)
    if (m_abLeadLevel[i] == level) return 1;
  return 0;
}
