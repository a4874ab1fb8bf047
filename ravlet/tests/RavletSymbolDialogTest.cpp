// The equipment symbol's parameters dialog over the demo chamber: what it shows of the valve's
// record, its pipe and its outer connection, and what a refused OK leaves in the document.
#include <string>

#include "RavletDemoDoc.h"
#include "ravlet/AsuResource.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

class RavletDemoSymbolDialog : public RavletDemoDoc {
 protected:
  // A valve of the chamber with a state record that is not partly open.
  CDrawPrimitiv* Valve(CTroskDoc* d) {
    for (CDrawObj* o : d->m_objects)
      if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_prim.nWhatEq == 1)
        if (const CEquipState* st = d->FindState(p->m_strName, 1); st && st->m_nState != 2) return p;
    return nullptr;
  }
  // The symbol's properties opened from its view, `act` run in the dialog.
  void Properties(CTrosk* v, CDrawPrimitiv* sym, std::function<void(CPrimitivParamDlg&)> act) {
    v->m_selection = {sym};
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>(std::move(act));
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  static void ChooseState(CPrimitivParamDlg& dlg, BYTE state) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PRIM_STATE));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == state) combo->SetCurSel(i);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_STATE, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
  }
};

TEST_F(RavletDemoSymbolDialog, ARefusedOkThenCancelLeavesTheValvesStateRecordAsItWas) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* valve = Valve(d);
  ASSERT_NE(valve, nullptr);
  const CString name = TrimTrailingBlanks(valve->m_strName);
  const CEquipState before = *d->FindState(name, 1);
  const size_t records = d->m_equipStates.size();
  const bool turns = GetModeCond() == 1;
  std::vector<std::string> refusals;
  // Renamed, and partly open beyond the maximum: refused; then a quote in the new name: refused.
  Properties(v, valve, [&](CPrimitivParamDlg& dlg) {
    m_boxes->Clear();
    dlg.SetDlgItemText(IDC_PRIM_NAME, "З-55");
    ChooseState(dlg, 2);
    dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, turns ? "10" : "100");
    dlg.SetDlgItemText(IDC_PRIM_OPENING, turns ? "12" : "150");
    dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    dlg.SetDlgItemText(IDC_PRIM_NAME, "З'55");
    dlg.SetDlgItemText(IDC_PRIM_OPENING, "4");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    for (const auto& b : m_boxes->Boxes()) refusals.push_back(b.text);
    m_boxes->Clear();
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], turns ? " Необходимо ввести число оборотов < максимального." : " Необходимо ввести % открытия < 100.");
  EXPECT_EQ(refusals[1], "Имя не должно содержать символов:\n апостроф или кавычка");
  // The symbol and its record as they were: no record renamed, none changed, none added.
  EXPECT_EQ(TrimTrailingBlanks(valve->m_strName), name);
  EXPECT_EQ(d->m_equipStates.size(), records);
  EXPECT_EQ(d->FindState("З-55", 1), nullptr);
  EXPECT_EQ(d->FindState("З'55", 1), nullptr);
  const CEquipState* after = d->FindState(name, 1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->m_nState, before.m_nState);
  EXPECT_EQ(after->m_nOpen, before.m_nOpen);
  EXPECT_EQ(after->m_nNumRollV, before.m_nNumRollV);
  EXPECT_FALSE(d->m_bStatesChanged);
}

TEST_F(RavletDemoSymbolDialog, AValveShowsItsPipesDiameterAndATypedNameShowsItsRecordsTurns) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* valve = Valve(d);
  ASSERT_NE(valve, nullptr);
  const CString name = TrimTrailingBlanks(valve->m_strName);
  // The valve has no record yet and stands on a pipe of 125 mm; a free record of another name
  // keeps 37 turns.
  while (const CEquipState* own = d->FindState(name, 1))
    d->m_equipStates.erase(d->m_equipStates.begin() + (own - d->m_equipStates.data()));
  CInnerEdge pipe;
  pipe.name = name;
  pipe.diam = 125.0;
  d->m_innerEdges.push_back(pipe);
  CEquipState spare(GetModeCond());
  spare.m_nNumNode = d->m_nNumNode;
  spare.m_nWhatEq = 1;
  spare.m_strNamObj = spare.m_strNamObjOld = "З-70";
  spare.m_nState = 1;
  spare.m_nNumRollV = 37;
  d->m_equipStates.push_back(spare);
  CString diameter, turns;
  Properties(v, valve, [&](CPrimitivParamDlg& dlg) {
    m_boxes->Clear();
    dlg.GetDlgItemText(IDC_PRIM_DIAMETER, diameter);
    dlg.SetDlgItemText(IDC_PRIM_NAME, "З-70");
    dlg.GetDlgItemText(IDC_PRIM_MAX_TURNS, turns);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(diameter, "125.00");
  EXPECT_EQ(turns, "37");
  // Confirmed, the valve's new record takes the pipe's diameter.
  Properties(v, valve, [&](CPrimitivParamDlg& dlg) {
    m_boxes->Clear();
    ChooseState(dlg, 1);
    dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, "10");
    dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  });
  const CEquipState* s = d->FindState(name, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(s->m_dDiam, 125.0);
}

TEST_F(RavletDemoSymbolDialog, AnOuterNodeIsShownByItsOuterConnection) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* node = Valve(d);
  ASSERT_NE(node, nullptr);
  CNodeExtItem exit;
  exit.name = "ТК-5";
  exit.nodExt = 3;
  exit.nLine = 2;
  d->m_nodeExts = {exit};
  node->m_bStruct = TRUE;
  node->m_nTypeInNode = 1;
  const struct {
    int linked, ext;
    CString shown;
  } cases[] = {{3, -1, d->FormatNodeExt(exit)}, {7, 3, d->FormatNodeExt(exit)}, {7, -1, "UNKNOWN"}};
  for (const auto& c : cases) {
    node->m_nAux2 = c.linked;
    node->m_nExtNumber = c.ext;
    CString label, shown;
    Properties(v, node, [&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      dlg.GetDlgItemText(IDC_PRIM_NODE_LABEL, label);
      dlg.GetDlgItemText(IDC_PRIM_NODE, shown);
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(label, "Имя внешнего узла") << c.linked;
    EXPECT_EQ(shown, c.shown) << c.linked << " " << c.ext;
  }
}

}  // namespace
