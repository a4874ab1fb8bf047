// The window framework: application, windows, messages, dialogs, controls, property sheets and
// common dialogs.
#pragma once

#include "ui/CCmdTarget.h"
#include "ui/CDialog.h"
#include "ui/CPropertySheet.h"
#include "ui/CTreeCtrl.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/CommonControls.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/WinMessages.h"
