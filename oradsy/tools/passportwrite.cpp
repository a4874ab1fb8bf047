// Writes a pipe section's hydraulics through its passport on the demo town, as a person would: the
// hydraulics form of the first section with one site on each pipe opens, the resistance's formula,
// the outer diameter and the wall are typed, the form is drawn into a PNG file and finished; the
// write works the pipe's resistance out again and its calculation edges follow, then the graph's
// hooks run as the line object's entry runs them. The resistance of the section's edges is printed
// before and after:
//   passportwrite OUT.png
// It opens the current bases of the folder it runs in (the demo's run folder: its town changes).
// Exit code 0 when the form was written and drawn, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/MessageBox.h"
#include "nostrel/Nostrel.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"
#include "testing/UiTestApp.h"

namespace {

// The demo's hydraulics form of a section's pipe (input type 2, algorithm 4) and its columns.
constexpr int kSiteCalcProgram = 49;
constexpr int kFormulaCol = 1, kOutDCol = 2, kWallCol = 3;

int PrintMessage(HWND, const char* text, const char*, UINT) {
  std::fprintf(stderr, "%s\n", text);
  return IDCANCEL;
}

CString First(CDatabNet* db, const CString& sql) {
  CRecordNet set(db, "");
  CString v;
  if (set.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !set.IsEOF())
    set.GetFieldValueNet(short(0), v);
  if (set.IsOpen()) set.Close();
  return v.Trim();
}

// The resistance of the section's edges in both variants of the graph, pipe by pipe.
void PrintEdges(const char* when, const CString& branch) {
  std::printf("passportwrite: %s:", when);
  for (const char* table : {"ledge", "ledgec"})
    for (int side = 1; side <= 2; ++side) {
      CString sql;
      sql.Format("SELECT RES FROM %s WHERE NBRANCH=%s AND FLAGB=%d", table, branch.GetString(), side);
      const CString res = First(GetCurDB(CBS_CALC), sql);
      std::printf(" %s pipe %d RES %s;", table, side, res.IsEmpty() ? "-" : res.GetString());
    }
  CString sql;
  sql.Format("SELECT RES FROM site WHERE NBRANCH=%s AND TFB=1 AND NSITE=1", branch.GetString());
  std::printf(" site RES %s\n", First(GetCurDB(CBS_NET), sql).GetString());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: passportwrite OUT.png\n");
    return 2;
  }
  AfxSetMessageBoxHandler(PrintMessage);
  ulm::testing::EnsureUiApp();
  SetCurBasesCommandLine("");
  if (InitCurBases2(0xFFFFFFFFUL & ~1UL, nullptr) != 1) {
    std::fprintf(stderr, "passportwrite: the current bases cannot be opened\n");
    return 1;
  }
  const CString branch =
      First(GetCurDB(CBS_NET), "SELECT MIN(NBRANCH) FROM site WHERE NSITE=1 AND NBRANCH NOT IN (SELECT NBRANCH FROM "
                               "site WHERE NSITE=2)");
  if (branch.IsEmpty()) {
    std::fprintf(stderr, "passportwrite: the network has no section of one site a pipe\n");
    DoneCurBases();
    return 1;
  }
  // A town whose calculation graph was not formed yet gets it first (as "vospra F" forms it).
  CString edges;
  edges.Format("SELECT COUNT(*) FROM ledge WHERE NBRANCH=%s", branch.GetString());
  if (std::atol(First(GetCurDB(CBS_CALC), edges)) == 0) {
    if (VospraForm(1, 0, true) != 0) {
      std::fprintf(stderr, "passportwrite: the calculation graph cannot be formed\n");
      DoneCurBases();
      return 1;
    }
    std::printf("passportwrite: the calculation graph formed\n");
  }
  std::printf("passportwrite: section %s, its pipes' resistance formula 2, outer diameter 219 mm, wall 6 mm\n",
              branch.GetString());
  PrintEdges("before", branch);
  bool saved = false, written = false, pending = false;
  {
    CInpPaspDlg dlg;
    dlg.m_pDBNet = GetCurDB(CBS_NET);
    dlg.m_pDBCity = GetCurDB(CBS_CITY);
    dlg.m_pDBMain = GetCurDB(6);
    dlg.m_pDBMeta = GetCurDB(CBS_META);
    dlg.m_pDBNames = GetCurDB(1);
    dlg.m_nCodProgram = kSiteCalcProgram;
    dlg.m_sTabl = "site";
    const CString keys[3][2] = {{"NBRANCH", branch}, {"TFB", "1"}, {"NSITE", "1"}};
    for (int i = 0; i < 3; ++i) {
      dlg.m_asKeyField[i] = keys[i][0];
      dlg.m_asKeyVal[i] = keys[i][1];
      dlg.m_asKeyIn[i] = keys[i][1];
    }
    dlg.m_nKeys = 3;
    dlg.m_asKeyValText[0] = branch;
    dlg.m_nFormMode = 1;
    // Both pipes of the section alike, as the section's entry opens them.
    dlg.m_nSymSite = 1;
    dlg.m_sCaption = "Участок " + branch;
    ulm::testing::WhenShown(dlg, [&] {
      const std::pair<int, const char*> typed[] = {{kFormulaCol, "2"}, {kOutDCol, "219"}, {kWallCol, "6"}};
      for (const auto& [col, text] : typed) {
        CWnd* edit = dlg.GetDlgItem(dlg.ColCtrlId(col));
        if (!edit) continue;
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        ulm::testing::TypeText(edit->m_hWnd, text);
      }
      ulm::testing::PumpPending();
      saved = ulm::testing::GrabPng(dlg.m_hWnd, argv[1]);
      ulm::testing::Click(dlg.GetDlgItem(IDC_OR_FIN)->m_hWnd);
      if (dlg.m_hWnd && dlg.IsWindowVisible()) ulm::testing::Click(dlg.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    RunPassportForm(dlg);
    written = dlg.m_bWritten != 0;
    // The section's entry catches the graph up once its forms are done.
    if (written && dlg.m_bCorrPending) dlg.CorrGlcompAfter("SITE");
    pending = dlg.m_bCorrPending != 0;
    dlg.FreeLists();
  }
  if (written) PrintEdges("after", branch);
  DoneCurBases();
  if (!written || !saved) {
    std::fprintf(stderr, "passportwrite: the passport was %s, %s %s\n", written ? "written" : "not written",
                 argv[1], saved ? "drawn" : "not drawn");
    return 1;
  }
  std::printf("passportwrite: the written form is drawn into %s%s\n", argv[1],
              pending ? " (the graph's correction is still due)" : "");
  return 0;
}
