// The user-facing side of a calculation run: the progress window, the cancel question and the
// step's log file in the work folder.
#include <unistd.h>

#include "Calc.h"
#include "core/MessageBox.h"
#include "res/resource.h"
#include "tolvar/ProgressDlg.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

// Keeps a run's two progress windows, builds regime titles, asks whether to cancel and manages the
// step's log. Both windows must be made here first: one whose Create fails is dropped to null, and
// the show, set and hide calls then do nothing for it. m_bProgressOff silences updates to the
// first window, while the second ignores that flag. The log opened by OpenLog stays until
// CloseLog, which m_bHasMessages tells whether to keep the file.
void CMWinVospDlg::CreateProgress() {
  for (auto* p : {&m_pProgress, &m_pProgress2}) {
    if (*p) continue;
    *p = std::make_unique<CProgressDlg>(0, 0, true);
    (*p)->m_nEndPause = 0;
    if ((*p)->Create(nullptr) != 1) p->reset();
  }
}

void CMWinVospDlg::ShowProgress(const CString& title, const CString& status, int lower, int upper) {
  if (m_pProgress && !m_bProgressOff) m_pProgress->Show(title, status, lower, upper);
}

void CMWinVospDlg::SetProgressPos(int pos) {
  if (m_pProgress && !m_bProgressOff) m_pProgress->SetPos(pos);
}

void CMWinVospDlg::SetProgressStatus(const CString& text, int pos) {
  if (m_pProgress && !m_bProgressOff) m_pProgress->SetStatus(text, pos);
}

void CMWinVospDlg::ShowProgress2(const CString& title, const CString& status, int lower, int upper) {
  if (m_pProgress2) m_pProgress2->Show(title, status, lower, upper);
}

void CMWinVospDlg::SetProgressStatus2(const CString& text, int pos) {
  if (m_pProgress2) m_pProgress2->SetStatus(text, pos);
}

void CMWinVospDlg::StepProgress2() {
  if (m_pProgress2) m_pProgress2->OffsetPos(1);
}

void CMWinVospDlg::HideProgress2() {
  if (m_pProgress2) m_pProgress2->Hide();
}

// GetRegimeTitle(-1) gives the regime alone, or an empty text for a system without regimes, and
// then no dash is added. With i 2 and n 5 the text is followed by "2/5".
CString CMWinVospDlg::ComponentProgressTitle(int id, int i, int n) const {
  CString title = NostrelText(id) + " " + Num(i) + "/" + Num(n), regime = GetRegimeTitle(-1);
  return regime.IsEmpty() ? title : title + " - " + regime;
}

void CMWinVospDlg::HideProgress() {
  if (m_pProgress) m_pProgress->Hide();
}

bool CMWinVospDlg::CancelConfirmed() {
  bool pressed = m_pProgress && m_pProgress->CheckCancelButton();
  // The second window is asked even when the first reported a press, so a press in either leads to
  // one question.
  if (m_pProgress2 && m_pProgress2->CheckCancelButton()) pressed = true;
  if (!pressed) return false;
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
  // The previous log must be closed before m_bHasMessages and m_strLogName change, because
  // CloseLog uses both to decide about the old file.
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
