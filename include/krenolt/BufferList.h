// The list of graphic buffers: counting them by kind, the dialog that lists them (with renaming,
// the user-given name flag and deletion), and the commands that open or delete a chosen one.
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

class CKrenoltView;

// Which buffers a list or count takes: named, unnamed, open in a window, not open; neither of a
// pair means both. kBufManage shows the controls that rename, flag and delete.
constexpr int kBufNamed = 1, kBufUnnamed = 2, kBufOpen = 4, kBufClosed = 8, kBufManage = 16;
bool BufferPassesMode(int mode, bool open, bool named);
// The registered buffers 1..MaxBuffer that pass the mode.
int CountBuffers(int mode);
// Whether buffer n is shown in a window under its registered name.
bool IsBufferOpen(int n);

class CDialGbu : public CDialog {
 public:
  CDialGbu(int mode, CString title, CString leaveOut, CWnd* parent);
  ~CDialGbu() override;

  CString m_chosen;  // the chosen buffer's title after OK
  bool m_chosenOpen = false;
  bool m_chosenNamed = false;
  CListCtrl m_list;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNamed();
  afx_msg void OnDelete();
  afx_msg void OnEditSetFocus();
  afx_msg void OnEditKillFocus();
  afx_msg void OnItemChanged(NMHDR* nm, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* nm, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* nm, LRESULT* result);
  afx_msg void OnDblClk(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void Fill();
  int Selected() const;
  void ShowSelected();
  void SetItemImage(int item, bool open, bool named);
  // Renames the selected buffer from m_oldName to the new title; false (nothing changed, a
  // message shown) when the title is refused or the file could not be moved.
  bool Rename(const CString& newTitle);

  int m_mode;
  CString m_title;
  CString m_leaveOut;
  CString m_oldName;
  CImageList m_images;
};

// The title of a buffer chosen in the list (empty when cancelled); with mode kBufOpen and one
// window allowed, the open map window's title without asking.
CString ChooseBuffer(int mode, CString title);
// Opens the chosen buffer in a window with its stored zoom and centre; null when none was chosen.
CKrenoltView* OpenChosenBuffer(int mode, CString title);
// Deletes a chosen buffer that is not open; false when cancelled or not deleted.
bool DeleteChosenBuffer();
