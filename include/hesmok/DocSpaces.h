// What the two documents dialogs share: the person's graphic spaces as they offer them (a check box
// that restricts the documents to a space and a drop-down list of the spaces, each entry keeping its
// space's number), and their stored, followed size.
#pragma once

#include "core/CString.h"
#include "ui/CWnd.h"

class CDatabNet;

struct ULM_EXPORT DocSpaceChoice {
  int use = 0;     // the check box is set
  int number = 0;  // NumSpace of the chosen space, 0 when none
  CString name;    // NameSpace of the chosen space
  bool hasSpaces = false;

  // At the dialog's start: the list empty and both controls disabled; with spaces offered, the check
  // box is enabled when the person has a space. False when the spaces cannot be read.
  bool Start(CWnd& dlg, bool offered, int person);
  // The check box clicked: set, the list is filled with the spaces in their order and the first is
  // chosen; cleared, the list is emptied and disabled.
  void OnCheck(CWnd& dlg, int person);
  // The list closed: the entry selected is the chosen space.
  void OnChosen(CWnd& dlg);
  // The documents are restricted to a space: the option is on and a space is chosen.
  bool Restricts() const { return use && number != 0; }
};

// The size of a documents dialog: the controls follow it once it is final, from the client size they
// were last laid out for, and it is kept under "DialdocRight"/"DialdocBottom" + a suffix in section
// SETUP of ./rizire.ini.
struct ULM_EXPORT DocDialogSize {
  BYTE ready = 0;
  int cxLast = 0, cyLast = 0;
  CString keyRight, keyBottom;

  // At the dialog's start: the keys, and a stored size taken with the controls laid out for it.
  void Start(CWnd& dlg, const CString& suffix, int listId);
  // A size message: the controls follow (once ready) and the size is kept.
  void Follow(CWnd& dlg, int listId);
};
