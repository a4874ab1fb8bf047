// The user-facing side of a calculation run: the progress window, the cancel question and the
// step's log file in the work folder.
#include <unistd.h>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

void CMWinVospDlg::CreateProgress() {
  if (m_pProgress) return;
  m_pProgress = std::make_unique<CProgressDlg>(0, 0, true);
  m_pProgress->m_nEndPause = 0;
  if (m_pProgress->Create(nullptr) != 1) m_pProgress.reset();
}

void CMWinVospDlg::ShowProgress(const CString& title, const CString& status, int lower, int upper) {
  if (m_pProgress) m_pProgress->Show(title, status, lower, upper);
}

void CMWinVospDlg::SetProgressPos(int pos) {
  if (m_pProgress) m_pProgress->SetPos(pos);
}

void CMWinVospDlg::SetProgressStatus(const CString& text, int pos) {
  if (m_pProgress) m_pProgress->SetStatus(text, pos);
}

void CMWinVospDlg::HideProgress() {
  if (m_pProgress) m_pProgress->Hide();
}

bool CMWinVospDlg::CancelConfirmed() {
  if (!m_pProgress || !m_pProgress->CheckCancelButton()) return false;
  return AfxMessageBox(NostrelText(IDS_FORM_CANCEL), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

CString CMWinVospDlg::GetRegimeTitle(int id) const {
  CString title = id > 0 ? NostrelText(id) : CString();
  if (IsSystemHeat(nSystem)) {
    CString regime = NostrelText(nRegime == 2 ? IDS_REGIME_CUR : IDS_REGIME_NOM);
    title = title.IsEmpty() ? regime : title + " - " + regime;
  }
  return title;
}

void CMWinVospDlg::OpenLog(const CString& name) {
  CloseLog();
  m_bHasMessages = false;
  m_strLogName = "Vospra/" + name + GetFileSuffix() + ".pro";
  m_fileLog = fopen(m_strLogName.GetString(), "w");
}

void CMWinVospDlg::CloseLog() {
  if (!m_fileLog) return;
  fclose(m_fileLog);
  m_fileLog = nullptr;
  if (!m_bHasMessages) unlink(m_strLogName.GetString());
}
