// A valve's resistance follows its opening when its state is changed in the symbol's dialog: the
// valve type's table gives it, the previous one is kept beside it, the save writes it, and an
// opening the table cannot answer (closed, fully open) leaves the resistance as it was.
#include <string>

#include "RavletDemoDoc.h"
#include "ravlet/AsuResource.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "semvolt/Grafstr.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

TEST_F(RavletDemoDoc, AValvesStateChangedInItsDialogTakesTheResistanceOfItsTypeAtItsOpening) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* valve = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_prim.nWhatEq == 1)
      if (const CEquipState* st = d->FindState(p->m_strName, 1); st && st->m_nState != 2) valve = p;
  ASSERT_NE(valve, nullptr);
  const CString name = TrimTrailingBlanks(valve->m_strName);
  CEquipState* s = d->FindState(name, 1);
  ASSERT_NE(s, nullptr);
  // Read from its VALVE row: its resistance follows its opening.
  EXPECT_EQ(s->m_nValveFlag, 1);
  const bool turns = GetModeCond() == 1;
  // The state chosen in the dialog with the opening typed (turns of ten, or per cent).
  const auto edit = [&](BYTE state, const char* opening, bool ok = true) {
    v->m_selection = {valve};
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      m_boxes->Clear();
      auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_PRIM_STATE));
      int item = -1;
      for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == state) item = i;
      if (item < 0) {
        ADD_FAILURE() << "no state " << int(state);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        return;
      }
      combo->SetCurSel(item);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_STATE, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, turns ? "10" : "100");
      dlg.SetDlgItemText(IDC_PRIM_OPENING, opening);
      dlg.SetDlgItemText(IDC_PRIM_DIAMETER, "150.00");
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      dlg.SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
    EXPECT_EQ(acts.Pending(), 0u);
  };
  CDatabNet* meta = GetCurDB(0);
  CDatabNet* table = meta && meta->isTable("RESVALVE") >= 0 ? meta : GetCurDB(4);
  const double loaded = s->m_dRes;

  // Partly open at 40 per cent: the type's resistance there, the loaded one kept as the previous.
  edit(2, turns ? "4" : "40");
  ASSERT_EQ(s->m_nState, 2);
  const float at40 = ResPtClv(table, s->m_nCodTv, 40, 150.0f);
  ASSERT_GT(at40, 0);
  EXPECT_FLOAT_EQ(float(s->m_dRes), at40);
  EXPECT_DOUBLE_EQ(s->m_dResPrev, loaded);
  // Cancel changes nothing.
  edit(2, turns ? "7" : "70", false);
  EXPECT_FLOAT_EQ(float(s->m_dRes), at40);
  // Saved, the valve's row holds it.
  ASSERT_TRUE(d->SaveTrosk());
  const char* column = app->m_nSystem == 1 && app->m_nRegime == 1 ? "RESN" : "RES";
  const auto row = Query(demotest::Net, std::string("SELECT ") + column + " FROM valve WHERE NUMNODE = 3 AND NAMOBJ = '" +
                                            std::string(name.GetString()) + "'");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_NEAR(std::stod(row[0][0]), at40, at40 * 1e-5);

  // Fully open: the table has no partial resistance there, and its refusal is no resistance: the
  // valve keeps the one it has (never the refusal's negative code).
  edit(1, turns ? "10" : "100");
  ASSERT_EQ(s->m_nState, 1);
  EXPECT_FLOAT_EQ(float(s->m_dRes), at40);
  EXPECT_GE(s->m_dRes, 0.0);
}

}  // namespace

namespace {

// A structural valve renamed in its dialog: the pipe it stands on and the pipe's binding take the
// new name; a turn alone keeps a stretched symbol's second size.
TEST_F(RavletDemoDoc, ARenamedStructuralValveRenamesItsPipeAndATurnKeepsItsSizes) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  CDrawPrimitiv* valve = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_prim.nWhatEq == 1 && !valve) valve = p;
  ASSERT_NE(valve, nullptr);
  const CString name = TrimTrailingBlanks(valve->m_strName);
  valve->m_bStruct = TRUE;
  valve->m_nTypeInNode = 0;
  auto* pipe = new CDrawPoly(CRect(0, 0, 0, 0));
  pipe->m_nIdObj = ++d->m_nLastIdObj;
  pipe->m_bStruct = TRUE;
  pipe->m_strName = name;
  d->Add(pipe);
  CInnerEdge edge;
  edge.idObj = pipe->m_nIdObj;
  edge.name = name;
  d->m_innerEdges.push_back(edge);
  valve->m_prim.nCoefY = valve->m_prim.nCoefX + 30;
  const int coefX = valve->m_prim.nCoefX, coefY = valve->m_prim.nCoefY;
  v->m_selection = {valve};
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPrimitivParamDlg>([&](CPrimitivParamDlg& dlg) {
      dlg.SetDlgItemText(IDC_PRIM_NAME, "З-77");
      dlg.SetDlgItemInt(IDC_PRIM_ANGLE, 90, TRUE);
      const bool turns = GetModeCond() == 1;
      dlg.SetDlgItemText(IDC_PRIM_MAX_TURNS, turns ? "10" : "100");
      dlg.SetDlgItemText(IDC_PRIM_OPENING, turns ? "4" : "40");
      m_boxes->Clear();
      dlg.CheckDlgButton(IDC_PRIM_INSERT_NAME, 0);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      // A refused OK keeps the dialog: it is left, and the test fails on what was said.
      if (!dlg.m_bValid) {
        for (const auto& b : m_boxes->Boxes()) ADD_FAILURE() << "refused: " << b.text;
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
      }
    });
    v->SendMessage(WM_COMMAND, ID_OBJECT_PROPERTIES, 0);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_STREQ(TrimTrailingBlanks(valve->m_strName).GetString(), "З-77");
  EXPECT_STREQ(TrimTrailingBlanks(pipe->m_strName).GetString(), "З-77");
  EXPECT_STREQ(TrimTrailingBlanks(d->m_innerEdges.back().name).GetString(), "З-77");
  EXPECT_EQ(valve->m_prim.nAngle, 90);
  EXPECT_EQ(valve->m_prim.nCoefX, coefX);
  EXPECT_EQ(valve->m_prim.nCoefY, coefY);
  m_boxes->Clear();
}

}  // namespace
