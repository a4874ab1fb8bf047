// The run of the passport forms offered for an object: the form engine is given the object's key
// values by the key fields of its first level's table, shown level by level and freed.
#include "InpRuns.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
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
  for (int i = 0; i < keyCount && i < 200; ++i) dlg.m_asKeyIn[i] = keys[i];
  AssignKeys(dlg, keys, keyCount, fields);
  return true;
}

namespace {

int RunOneForm(CString* keys, BYTE keyCount, CString name, BYTE specMode, BYTE program, BYTE inputType,
               CStringList*, CStringList*) {
  CInpPaspDlg dlg;
  if (!PrepareFormRun(dlg, keys, keyCount, name, specMode, program, inputType)) return 0;
  RunPassportForm(dlg);
  const int written = dlg.m_bWritten;
  const bool stopped = dlg.m_bStop || dlg.m_bFormFail;
  dlg.FreeLists();
  if (stopped) return written ? 10 : 0;
  return written ? 11 : 0;
}

}  // namespace

PaspFormRunner& PaspFormRun() {
  static PaspFormRunner runner = &RunOneForm;
  return runner;
}

int LineFormTree(CString* keys, BYTE keyCount, CString name, BYTE specMode, BYTE vidObj, BYTE typeTopo, BYTE,
                 bool, CStringList* values, CStringList* fields, BYTE forms, CString* formNames,
                 BYTE* programs, BYTE* inputTypes, BYTE* algorithms) {
  if (!OradsyLoaded() || forms == 0 || !programs || !inputTypes || !formNames) return 0;
  // The user picks the form (its level and form) in the tree; Back gives 1, Cancel 0.
  CDialTree tree;
  tree.m_pDbForm = GetCurDB(3);
  tree.m_nVidObj = vidObj;
  tree.m_bLineCall = typeTopo == 200;
  tree.m_nTypInp = inputTypes[0];
  tree.m_sCaption = CString(name).Trim();
  tree.m_sTitle = tree.m_sCaption;
  tree.m_nForms = forms > CDialTree::kMaxForms ? BYTE(CDialTree::kMaxForms) : forms;
  for (int i = 0; i < tree.m_nForms; ++i) {
    tree.m_sFormName[i] = formNames[i];
    tree.m_nFormProgram[i] = programs[i];
    tree.m_nFormTypInp[i] = inputTypes[i];
    tree.m_nFormAlg[i] = algorithms ? algorithms[i] : 0;
  }
  if (tree.DoModal() != IDOK) return tree.m_bBack ? 1 : 0;
  return PaspFormRun()(keys, keyCount, name, specMode, tree.m_nCodProgram, tree.m_nTypInp, values, fields);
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
  for (int i = 0; i < forms && i < 5; ++i) {
    CString table;
    CStringArray fields;
    if (!FirstLevelKeys(kinds.m_abInpKind[i], table, fields)) continue;
    // The form in its existence test opens its first table and ends unseen.
    CInpPaspDlg probe;
    SetBases(probe);
    probe.m_pDBNet = net;
    probe.m_pDBCity = city;
    probe.m_pDBMain = main;
    probe.m_nCodProgram = kinds.m_abInpKind[i];
    probe.m_nWhatEq = specMode;
    probe.m_sCaption = name;
    probe.m_bOneTabl = 1;
    AssignKeys(probe, keys, keyCount, fields);
    probe.DoModal();
    const bool found = probe.m_bRowFound != 0;
    probe.FreeLists();
    if (found) return true;
  }
  return false;
}
