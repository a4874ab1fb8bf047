// A sample dialog of the controls library: every validating edit (integer, string, real number with
// its digit spin, real number in exponent form, a node name under a name mask) and an hourly grid
// of 24 hours by one value typed as real numbers. It is drawn into a PNG file and the program exits.
//
//   kulventdemo OUT.png
#include <cstdio>
#include <string>

#include "kulvent/EditCtrls.h"
#include "kulvent/GridCtrl.h"
#include "kulvent/NameMask.h"
#include "testing/UiTestApp.h"
#include "ui/ui.h"

namespace {

// The dialog's window: labelled edits on the left, the hourly grid on the right.
struct SampleDialog {
  CWnd frame;
  CStatic labels[5];
  CEditInt editInt;
  CEditStr editStr;
  CEditReal editReal;
  CEditRealE editExp;
  CEditPattern editName;
  CGridCtrl grid{25, 2, 1, 1};

  bool Create() {
    if (!frame.CreateEx(0, nullptr, "Образец элементов управления", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 560, 560,
                        nullptr, nullptr))
      return false;
    const char* captions[5] = {"Целое:", "Строка:", "Вещественное:", "С порядком:", "Имя узла:"};
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    for (int i = 0; i < 5; ++i) {
      CRect label(10, 14 + i * 34, 120, 36 + i * 34);
      if (!labels[i].Create(captions[i], WS_CHILD | WS_VISIBLE, label, &frame)) return false;
    }
    auto place = [](int i) { return CRect(125, 12 + i * 34, 245, 36 + i * 34); };
    if (!editInt.Create(editStyle, place(0), &frame, 101) || !editStr.Create(editStyle, place(1), &frame, 102) ||
        !editReal.Create(editStyle, place(2), &frame, 103) || !editExp.Create(editStyle, place(3), &frame, 104) ||
        !editName.Create(editStyle, place(4), &frame, 105))
      return false;
    editInt.m_bNegative = 1;
    editInt.SetValueInt(-125, 6);
    editStr.SetLength(20);
    editStr.SetValue("Насосная №2");
    editReal.SetFormat("7.2");
    editReal.SetValue(123.45);
    if (editReal.SetSpin(106) != 0) return false;
    editExp.SetFormat("10.3E");
    editExp.SetValue(0.000125);
    if (editName.SetValueTextPattern(false, "ТК-@N04", "ТК-0012") < 0) return false;

    if (!grid.Create(CRect(270, 10, 530, 489), &frame, 107)) return false;
    grid.SetColumnWidth(0, 60);
    grid.SetColumnWidth(1, 196);
    for (int r = 0; r < grid.GetRowCount(); ++r) grid.SetRowHeight(r, 19);
    grid.SetItemText(0, 0, "Час");
    grid.SetItemText(0, 1, "Расход, т/ч");
    for (int h = 1; h <= 24; ++h) {
      grid.SetItemText(h, 0, std::to_string(h).c_str());
      char value[16];
      std::snprintf(value, sizeof value, "%.2f", 40.0 + 12.5 * (h >= 7 && h <= 22) + 0.25 * (h % 5));
      grid.SetItemText(h, 1, value);
    }
    // The values are typed as real numbers in the 6.2 format.
    grid.m_nEditMode = 3;
    grid.m_strRealFormat = "6.2";
    grid.ResetScrollBars();
    grid.SetSelectedRange(8, 1, 10, 1);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kulventdemo OUT.png\n");
    return 2;
  }
  ulm::testing::EnsureUiApp();
  SampleDialog dialog;
  if (!dialog.Create()) {
    std::fprintf(stderr, "kulventdemo: the sample dialog could not be made\n");
    return 1;
  }
  ulm::testing::PumpPending();
  bool saved = ulm::testing::GrabPng(dialog.frame.m_hWnd, argv[1]);
  dialog.frame.DestroyWindow();
  if (!saved) {
    std::fprintf(stderr, "kulventdemo: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("kulventdemo: the sample dialog drawn into %s\n", argv[1]);
  return 0;
}
