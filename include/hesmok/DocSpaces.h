// The person's graphic spaces as the documents dialogs offer them: a check box that restricts the
// documents to a space and a drop-down list of the spaces, each entry keeping its space's number.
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
