// The scheme view's commands by clicks: the zoom tool with its factor dialog, the selection of
// symbols with states only, the drawing order, the cursor's coordinates, the settings dialog and
// the copy of the objects to the clipboard.
#include <cstdio>
#include <string>
#include <vector>

#include "TroskDemo.h"
#include "system/Profile.h"
#include "testing/UiModalActs.h"
#include "testing/UiTestApp.h"
#include "trosk/Resource.h"
#include "ui/CDC.h"
#include "ui/Controls.h"

namespace {

using trosk::CDrawObj;
using trosk::CTroskDoc;
using trosk_testing::TroskDemo;

CPoint CentreOf(trosk::CTrosk* view, CDrawObj* o) {
  CRect r = o->m_position;
  view->DocToClientMy(r);
  r.NormalizeRect();
  return r.CenterPoint();
}

void Command(trosk::CTrosk* view, UINT id) {
  view->SendMessage(WM_COMMAND, id, 0);
  ulm::testing::PumpPending();
}

TEST_F(TroskDemo, TheZoomToolAndTheDrawingOrderAnswerClicks) {
  ASSERT_TRUE(Show(chambers[1], 1));
  CTroskDoc* doc = Doc(chambers[1]);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  CRect client;
  v->GetClientRect(&client);
  const CPoint mid = client.CenterPoint();
  // Enlarge by the dialog's factor, the clicked point to the window's centre.
  const double scale = v->m_dScale;
  Command(v, ID_TROSK_PLUS);
  ASSERT_NE(v->m_pZoomDlg, nullptr);
  EXPECT_STREQ(v->m_pZoomDlg->m_strFactor, "2.00");
  v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mid.x, mid.y));
  EXPECT_EQ(v->m_nZoomState, 2);
  // While the tool waits for its click the zoom cursor of the language library shows.
  const HCURSOR zoomCursor =
      ::LoadCursor(AfxFindResourceHandle(MAKEINTRESOURCE(IDC_TROSK_ZOOM_CURSOR), RT_CURSOR),
                   MAKEINTRESOURCE(IDC_TROSK_ZOOM_CURSOR));
  EXPECT_NE(zoomCursor, ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(::GetCursor(), zoomCursor);
  // A factor typed in the dialog resizes the frame at the next move.
  v->m_pZoomDlg->GetDlgItem(IDC_TROSK_ZOOM_FACTOR)->SetWindowText("3");
  ulm::testing::PumpPending();
  v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mid.x + 1, mid.y));
  EXPECT_EQ(v->m_zoomFrame.cx, int(v->m_firstClient.Width() / 3.0));
  ulm::testing::ClickAt(v->m_hWnd, mid.x, mid.y);
  EXPECT_NEAR(v->m_dScale, scale * 3, 1e-9);
  EXPECT_EQ(v->m_nZoomDir, 0);
  EXPECT_EQ(v->m_nZoomState, 0);
  EXPECT_EQ(v->m_pZoomDlg, nullptr);
  // Reducing without a move zooms at once; never below the window.
  Command(v, ID_TROSK_MINUS);
  ulm::testing::ClickAt(v->m_hWnd, mid.x, mid.y);
  EXPECT_NEAR(v->m_dScale, scale, 1e-9);
  // Nor beyond a page whose pixels an int counts: such a factor leaves the scale as it was.
  Command(v, ID_TROSK_PLUS);
  ASSERT_NE(v->m_pZoomDlg, nullptr);
  v->m_pZoomDlg->GetDlgItem(IDC_TROSK_ZOOM_FACTOR)->SetWindowText("1e12");
  ulm::testing::PumpPending();
  ulm::testing::ClickAt(v->m_hWnd, mid.x, mid.y);
  EXPECT_NEAR(v->m_dScale, scale, 1e-9);
  EXPECT_GT(v->GetTotalSize().cx, 0);
  Command(v, ID_TROSK_CENTER);

  // Only a symbol of a kind with states is selected; its place in the drawing order moves.
  CDrawObj* valve = nullptr;
  CDrawObj* label = nullptr;
  for (CDrawObj* o : doc->m_objects) {
    if (!valve && o->GetVidobjged() == 25 && o->m_nNeccond != 0) valve = o;
    if (!label && o->GetVidobjged() == 23) label = o;
  }
  ASSERT_NE(valve, nullptr);
  ASSERT_NE(label, nullptr);
  const CPoint at = CentreOf(v, label);
  ulm::testing::ClickAt(v->m_hWnd, at.x, at.y);
  EXPECT_TRUE(v->m_selection.empty());
  const CPoint on = CentreOf(v, valve);
  ulm::testing::ClickAt(v->m_hWnd, on.x, on.y);
  ASSERT_EQ(v->m_selection.size(), 1u);
  EXPECT_EQ(v->m_selection[0], valve);
  Command(v, ID_TROSK_TO_BACK);
  EXPECT_EQ(doc->m_objects.front(), valve);
  Command(v, ID_TROSK_TO_FRONT);
  EXPECT_EQ(doc->m_objects.back(), valve);
}

TEST_F(TroskDemo, CoordinatesSettingsAndTheCopyOfTheScheme) {
  ASSERT_TRUE(Show(chambers[1], 1));
  CTroskDoc* doc = Doc(chambers[1]);
  trosk::CTrosk* v = ViewOf(doc);
  v->UpdateWindow();
  ulm::testing::PumpPending();
  // The coordinates of the cursor, in tenths of the scheme's units.
  Command(v, ID_TROSK_COORDINATE);
  EXPECT_EQ(v->m_bCoordinate, 1);
  v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
  const CPoint pos = v->GetDeviceScrollPosition();
  CString expected;
  expected.Format(" ( %8.2f , %8.2f )", (pos.x + 40) / v->m_dScale / 10,
                  (v->m_nScrollHeight - pos.y - 30) / v->m_dScale / 10);
  EXPECT_EQ(v->m_strCoordinate, expected);
  Command(v, ID_TROSK_COORDINATE);
  EXPECT_EQ(v->m_bCoordinate, 0);

  // The settings written on OK and read back by the next window; a cancel writes nothing.
  CString section;
  section.Format("Глобальные настройки_System_%d", trosk::GetSystem());
  {
    ulm::testing::ModalActs acts;
    acts.Then<trosk::CTroskSettingsDlg>([](trosk::CTroskSettingsDlg& d) {
      d.CheckRadioButton(IDC_TROSK_POSCENTER, IDC_TROSK_POSCENTER_KEEP, IDC_TROSK_POSCENTER_KEEP);
      d.CheckRadioButton(IDC_TROSK_PICTURE, IDC_TROSK_PICTURE_NONE, IDC_TROSK_PICTURE_NONE);
      d.GetDlgItem(IDC_TROSK_WHEEL)->SendMessage(TBM_SETPOS, TRUE, 7);
      d.CheckDlgButton(IDC_TROSK_PRINTRECT, 0);
      ulm::testing::Click(d.GetDlgItem(IDOK)->m_hWnd);
    });
    Command(v, ID_TROSK_SETTINGS);
    EXPECT_EQ(acts.Pending(), 0u);
  }
  EXPECT_EQ(GetPrivateProfileInt(section, "PosCenter", -1, "./ravlet.ini"), 1u);
  EXPECT_EQ(GetPrivateProfileInt(section, "SliderPos", -1, "./ravlet.ini"), 7u);
  EXPECT_EQ(GetPrivateProfileInt(section, "PrintRect", -1, "./ravlet.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileInt("Trosk", "PictureOnTrosk", -1, "./fasq.ini"), 2u);
  EXPECT_EQ(doc->m_nPictureSetting, 2);
  {
    ulm::testing::ModalActs acts;
    acts.Then<trosk::CTroskSettingsDlg>([](trosk::CTroskSettingsDlg& d) {
      d.GetDlgItem(IDC_TROSK_WHEEL)->SendMessage(TBM_SETPOS, TRUE, 2);
      ulm::testing::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    Command(v, ID_TROSK_SETTINGS);
  }
  EXPECT_EQ(GetPrivateProfileInt(section, "SliderPos", -1, "./ravlet.ini"), 7u);
  ASSERT_TRUE(Show(chambers[0], 1));
  trosk::CTrosk* other = ViewOf(Doc(chambers[0]));
  EXPECT_EQ(other->m_nSliderPos, 7);
  EXPECT_EQ(other->m_nPosCenter, 1);
  EXPECT_EQ(other->m_nPrintRect, 0);

  // The copy: the objects drawn as in the window, as a bitmap on the clipboard.
  Command(v, ID_TROSK_COPY);
  CString text;
  std::vector<unsigned char> copied;
  ASSERT_TRUE(GetClipboardBytes(CF_BITMAP, &text, &copied));
  CBitmap drawn;
  ASSERT_TRUE(v->DrawObjectsToBitmap(drawn));
  const std::string file = folder.File("drawn.bmp");
  ASSERT_TRUE(drawn.SaveDIBFile(file.c_str()));
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<unsigned char> bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  EXPECT_GT(copied.size(), 54u);
  EXPECT_EQ(copied, bytes);
}

}  // namespace
