// The passport entries by object kind: the passport of any object by its kind and numbers, one
// line form, and the tests for line forms and for an object's passport rows.
#include "InpRuns.h"
#include "core/MessageBox.h"
#include "oradsy/InpCom.h"
#include "oradsy/InpDialogs.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Oradsy.h"
#include "oradsy/Recordsets.h"
#include "semvolt/CurBases.h"

namespace {

// The answer starts as 1 before the lookup and is cut to a byte, the width of the dialogs' system
// fields and of the comparisons below.
BYTE SystemKind() {
  int system = 1;
  GetKeyValue(-1, "", "SYSTEM", 1, system);
  return BYTE(system);
}

// Name and value are joined only by their position, so both lists must grow together. The entries
// 0, 1 and 2 of m_sDefault go to DIAM1, DIAM2 and LENSITE in that order.
void AddSiteDefaults(const CDialFormInp& forms, CStringList& values, CStringList& fields) {
  const char* names[] = {"DIAM1", "DIAM2", "LENSITE"};
  for (int i = 0; i < 3; ++i) {
    fields.AddTail(names[i]);
    values.AddTail(forms.m_sDefault[i]);
  }
}

}  // namespace

// The outer loop offers the forms of the kind, the inner one runs the chosen form for one branch
// after another. Each way out returns 1, so the result does not tell a caller whether anything was
// entered.
int InpComVidobj(BYTE vidObj, BYTE typeTopo, BYTE codTech, long* numbers, BYTE count, CString name) {
  if (!OradsyLoaded() || !numbers || count == 0) return 1;
  const BYTE system = SystemKind();
  // The keys array below has ten places; further numbers are dropped.
  const BYTE given = count > 10 ? 10 : count;
  // Declared outside the loop, so the pairs of an earlier choice stay in the lists; a later pair
  // of the same name goes over them.
  CStringList values, fields;
  for (;;) {
    CDialFormInp forms;
    forms.m_pDbNet = GetCurDB(4);
    forms.m_pDbForm = GetCurDB(3);
    forms.m_nVidObj = vidObj;
    forms.m_nTypeTopo = typeTopo;
    forms.m_nCodTech = codTech;
    forms.m_nNum = numbers[0];
    forms.m_nWhatEq = 0;
    forms.m_nSystem = system;
    forms.m_bMulti = 1;
    if (forms.DoModal() != IDOK || forms.m_nCount == 0) return 1;
    BYTE keyCount = given;
    bool sites = false;
    if (forms.m_aTypInp[0] == 2) {
      // With algorithm 28 only the first number is a key, and sites stays false, so the branch
      // dialog is not run.
      if (forms.m_aNumAlg[0] == 28) {
        keyCount = 1;
      } else {
        // This writes into the caller's array. In system 1 only a zero is replaced: {120, 0}
        // becomes {120, 1}, while {120, 2} stays. In systems 5 and 9 the second number becomes 1
        // whatever it was.
        if (given >= 2 && ((system == 1 && numbers[1] == 0) || system == 5 || system == 9)) numbers[1] = 1;
        keyCount = given;
        AddSiteDefaults(forms, values, fields);
        sites = true;
      }
    }
    CString keys[10];
    for (int i = 0; i < keyCount && i < given; ++i) keys[i].Format("%ld", numbers[i]);
    BYTE mode = 0;
    bool going = true, asked = false, back = false, cancelled = false;
    for (;;) {
      if (sites && (system == 1 || system == 5 || system == 9)) {
        CDialBranch branch;
        branch.m_bSilent = 1;
        branch.m_nSystem = system;
        branch.m_nNumBranch = numbers[0];
        branch.m_pDbNet = GetCurDB(4);
        if (branch.DoModal() != IDOK) {
          // Going back leaves going true, so with several forms on offer the outer loop shows the
          // choice again.
          back = branch.m_bBack;
          // A branch that cannot be read ends the entry as a Cancel does.
          cancelled = branch.m_bCancelled || !branch.m_bBack;
          break;
        }
        asked = branch.m_bAsked;
        mode = 22;
        if (system == 1) {
          // keyCount is not raised here: with two numbers given, these two values lie past the
          // counted keys.
          keys[2].Format("%d", branch.m_bAll);
          keys[3].Format("%d", int(branch.m_nPipe));
        } else {
          keyCount = 2;
          keys[1].Format("%d", int(branch.m_nLine));
          keys[2].Format("%d", branch.m_bAll);
        }
      }
      // The three tests need different input types, so at most one applies, and none can replace
      // the 22 set for type 2.
      const BYTE first = forms.m_aTypInp[0];
      if (first == 1 && forms.m_aNameInp[0].Find("Геодез") >= 0) mode = 211;
      if (first == 31) mode = 155;
      if (first == 4 && keyCount == 2) mode = 156;
      const int result = LineFormTree(keys, keyCount, name, mode, vidObj, typeTopo, codTech, false, &values,
                                      &fields, forms.m_nCount, forms.m_aNameInp, forms.m_aCodProgram,
                                      forms.m_aTypInp, forms.m_aNumAlg);
      if (result == 0 || result == 10) going = false;
      if (result == 1 || result == 11) going = true;
      // Another branch is taken only if the branch dialog set asked; a form without that dialog
      // runs once.
      if (!going || !asked) break;
    }
    if (!going || forms.m_nCount == 1 || (cancelled && !back)) return 1;
  }
}

int CallLineForm(CString* keys, BYTE keyCount, CString name, BYTE program, BYTE specMode, BYTE inputType,
                 CString formName, BYTE vidObj, BYTE codTech, BYTE algorithm) {
  if (!OradsyLoaded()) return 0;
  CStringList values, fields;
  // The defaults are worked out without showing the dialog, and keys[0] must hold the object's
  // number as text.
  if (inputType == 2 && vidObj == 0 && keys && keyCount > 0) {
    CDialFormInp forms;
    forms.m_pDbNet = GetCurDB(4);
    forms.m_pDbForm = GetCurDB(3);
    forms.m_nNum = std::atol(keys[0]);
    forms.m_nCodProgram = program;
    forms.m_nSystem = SystemKind();
    forms.CalcSiteDefaults();
    AddSiteDefaults(forms, values, fields);
  }
  // One form offered to the tree, in the run of the line-object entry (topology mark 200).
  CString names[1] = {formName};
  BYTE programs[1] = {program}, types[1] = {inputType}, algorithms[1] = {algorithm};
  return LineFormTree(keys, keyCount, name, specMode, vidObj, 200, codTech, false, &values, &fields, 1, names,
                      programs, types, algorithms);
}

// A form without a CODTECH counts for every code. A missing base or a query that does not open
// gives 0, the same as no forms.
int IsInpLine(BYTE codTech) {
  CDatabNet* city = GetCurDB(3);
  if (!city) return 0;
  CString sql;
  sql.Format(
      "SELECT COUNT(*) AS [VALUE] FROM FORMINP WHERE (WHATEQ Is NULL OR WHATEQ=0) AND VIDOBJ=1 AND (CODTECH "
      "Is NULL "
      "OR CODTECH=%d)",
      int(codTech));
  CRecValLong rs(city);
  if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return 0;
  const long n = rs.IsEOF() ? 0 : rs.m_VALUE;
  rs.Close();
  return n >= 1 ? 1 : 0;
}

bool GroupInpPasp(BYTE vidObj, BYTE typeTopo, CArray<long, long>* numbers) {
  if (!OradsyLoaded() || !numbers || numbers->GetSize() == 0) return false;
  // The forms marked for group input of the kind (and the nodes' topology kind).
  CDialFormInp forms;
  forms.m_pDbNet = GetCurDB(4);
  forms.m_pDbForm = GetCurDB(3);
  forms.m_nVidObj = vidObj;
  forms.m_nTypeTopo = typeTopo;
  forms.m_nCodTech = vidObj == 0 ? 0 : 2;
  forms.m_nWhatEq = 0;
  forms.m_bMulti = 1;
  forms.m_bOnlyGr = 1;
  if (forms.DoModal() != IDOK || forms.m_nCount == 0) return false;
  const BYTE system = SystemKind();
  const bool lines = system == 1 || system == 5 || system == 9;
  CString keys[10];
  // The form is opened on the first object of the group; the whole group reaches it through
  // m_pGroupObj.
  keys[0].Format("%ld", numbers->GetAt(0));
  BYTE mode = 0;
  // Only the first form's type decides whether the branch is read; the mode and keys found then
  // serve all the forms in the loop below.
  if (forms.m_aTypInp[0] == 2) {
    // The pipe or line of the first branch, decided without asking.
    CDialBranch branch;
    branch.m_bSilent = 1;
    branch.m_nSystem = system;
    branch.m_nNumBranch = numbers->GetAt(0);
    branch.m_pDbNet = GetCurDB(4);
    if (branch.DoModal() != IDOK) {
      AfxMessageBox("Ошибка CDISETSIT", MB_ICONSTOP);
      return false;
    }
    if (system == 1) {
      mode = 22;
      keys[2].Format("%d", branch.m_bAll);
      keys[3].Format("%d", int(branch.m_nPipe));
    } else if (system == 5 || system == 9) {
      mode = 22;
      keys[1].Format("%d", int(branch.m_nLine));
      keys[2].Format("%d", branch.m_bAll);
    }
  }
  for (int i = 0; i < forms.m_nCount; ++i) {
    const BYTE keyCount = forms.m_aTypInp[i] == 2 && lines ? 2 : 1;
    CInpPaspDlg dlg;
    // A form that cannot be prepared is skipped and the rest still run, so the final true does not
    // mean that each form was shown.
    if (!PrepareFormRun(dlg, keys, keyCount, forms.m_aNameInp[i], vidObj == 0 ? BYTE(22) : mode,
                        forms.m_aCodProgram[i], forms.m_aTypInp[i]))
      continue;
    // The dialog gets the caller's array by pointer, so the array must stay alive and unchanged
    // until the run ends.
    dlg.m_pGroupObj = numbers;
    dlg.m_bGroupInp = 1;
    dlg.m_bEntryLine = TRUE;
    RunPassportForm(dlg);
    dlg.FreeLists();
  }
  return true;
}
