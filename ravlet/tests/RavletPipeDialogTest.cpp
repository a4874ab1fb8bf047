// The polyline dialog of a pipe of the node's structure over the demo chamber: the equipment names
// it offers and refuses, and the valve a free name puts on the structure.
#include <string>
#include <vector>

#include "RavletDemoDoc.h"
#include "jentrup/DrawLineInfo.h"
#include "ravlet/FigureDialogs.h"
#include "ravlet/InnerStruct.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"

namespace {

using RavletDemoPipeDialog = RavletDemoDoc;

TEST_F(RavletDemoPipeDialog, ANewPipeOffersTheFreeValvesAndRefusesAnotherPipesOrNoName) {
  CTroskDoc* d = Open(3, 1);
  ASSERT_NE(d, nullptr);
  CTrosk* v = ViewOf(d);
  ASSERT_NE(v, nullptr);
  // A valve of the node's records, drawn outside the structure.
  CDrawPrimitiv* valve = nullptr;
  for (CDrawObj* o : d->m_objects)
    if (auto* p = dynamic_cast<CDrawPrimitiv*>(o); p && p->m_prim.nWhatEq == 1 && !p->m_bStruct && d->FindState(p->m_strName, 1))
      valve = p;
  ASSERT_NE(valve, nullptr);
  const CString name = TrimTrailingBlanks(valve->m_strName);
  // A new pipe of the structure, and a pipe already drawn that carries "З-77".
  auto* pipe = new CDrawPoly(CRect(1, 1, 1, 1));
  pipe->m_bOpen = 1;
  pipe->m_bStruct = TRUE;
  pipe->m_bNew = TRUE;
  pipe->m_nSxem = d->m_nSxem;
  pipe->m_nIdObj = d->m_nLastIdObj + 1;
  pipe->m_nLineCode = 1;
  // A line type of the scheme's lines and figures.
  for (int code = 1; code < 255 && pipe->m_nCodObj == 0; ++code) {
    sDrawLineSet t;
    t.CODOBJ = BYTE(code);
    if (GetDrawLineInfo()->GetObjectA(&t) && t.TYPTROSK == d->m_nSxem && t.PLACEQ == 2) pipe->m_nCodObj = BYTE(code);
  }
  ASSERT_NE(pipe->m_nCodObj, 0);
  d->Add(pipe);
  pipe->AddPoint(CPoint(10000, 10000), nullptr);
  pipe->AddPoint(CPoint(20000, 10000), nullptr);
  CInnerEdge own;
  own.idObj = pipe->m_nIdObj;
  own.sxem = d->m_nSxem;
  own.pipe = 1;
  CInnerEdge other;
  other.idObj = valve->m_nIdObj;  // any object of the scheme stands for the drawn pipe
  other.sxem = d->m_nSxem;
  other.name = "З-77";
  d->m_innerEdges = {own, other};

  std::vector<CString> offered;
  std::vector<std::string> refusals;
  {
    ulm::testing::ModalActs acts;
    acts.Then<CPolyPropDlg>([&](CPolyPropDlg& dlg) {
      m_boxes->Clear();
      dlg.CheckDlgButton(IDC_POLY_EQUIP_CHECK, 1);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POLY_EQUIP_CHECK, BN_CLICKED),
                      LPARAM(dlg.GetDlgItem(IDC_POLY_EQUIP_CHECK)->GetSafeHwnd()));
      auto* names = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_POLY_EQUIP_NAME));
      for (int i = 0; i < names->GetCount(); ++i) {
        CString text;
        names->GetLBText(i, text);
        offered.push_back(text);
      }
      // The placeholder left as it is, then the name of the other pipe's valve: both refused.
      dlg.SetDlgItemText(IDC_POLY_EQUIP_NAME, "Введите новое имя");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      dlg.SetDlgItemText(IDC_POLY_EQUIP_NAME, "З-77");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
      for (const auto& b : m_boxes->Boxes()) refusals.push_back(b.text);
      m_boxes->Clear();
      // A free valve taken.
      dlg.SetDlgItemText(IDC_POLY_EQUIP_NAME, name);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(pipe->OnEditProperties(v));
    EXPECT_EQ(acts.Pending(), 0u);
  }
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), "Введите новое имя");
  EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end());
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "Необходимо ввести имя арматуры");
  EXPECT_EQ(refusals[1], "Задвижка с именем З-77 уже есть на схеме.");
  // The free valve stands on the pipe's structure now, with the pipe's line code.
  EXPECT_EQ(TrimTrailingBlanks(pipe->m_strName), name);
  EXPECT_TRUE(valve->m_bStruct);
  EXPECT_EQ(valve->m_prim.nFCodNode, 1);
  EXPECT_EQ(TrimTrailingBlanks(d->m_innerEdges.front().name), name);
}

}  // namespace
