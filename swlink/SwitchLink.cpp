// The process's binding of the outside switching library (include/swlink/SwitchLink.h).
#include "swlink/SwitchLink.h"

#include <climits>
#include <cstdlib>

#include "system/Module.h"

namespace {

std::vector<CString>& Folders() {
  static std::vector<CString> folders;
  return folders;
}

// Gives a folder a comparable form: links are resolved and one slash ends the text, so "/opt/a"
// and "/opt/a/" compare equal. When realpath fails, as for a folder that does not exist, the text
// as given is used.
CString RealFolder(const CString& folder) {
  char buf[PATH_MAX];
  CString f = realpath(folder.GetString(), buf) ? CString(buf) : folder;
  if (!f.IsEmpty() && f[f.GetLength() - 1] != '/') f += '/';
  return f;
}

}  // namespace

SWITCHLINK& SwitchLink() {
  static SWITCHLINK link;
  return link;
}

void SetSwitchLinkFolders(const std::vector<CString>& folders) {
  Folders() = folders;
}

std::vector<CString> GetSwitchLinkFolders() {
  if (!Folders().empty()) return Folders();
  std::vector<CString> folders{CString(ulm::ProgramFolder())};
  const CString own = ulm::FrameworkFolder();
  // Compared by real path, so one folder reached under two names is not searched twice.
  if (RealFolder(own) != RealFolder(folders[0])) folders.push_back(own);
  return folders;
}

int BindSwitchLink() {
  SWITCHLINK& l = SwitchLink();
  // A repeated call does not search again but rebuilds the first call's code from the kept handle
  // and pointers.
  if (l.m_bTried) return l.Bound() ? 0 : (l.m_hLib ? (l.m_proc[1] ? 2 : 3) : 1);
  l.m_bTried = true;
  for (const CString& folder : GetSwitchLinkFolders()) {
    if (l.m_hLib) break;
    CString dir = folder;
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
    l.m_hLib = LoadLibrary((dir + "Switch.dll").GetString());
  }
  if (!l.m_hLib) return 1;
  const char* const names[] = {"SwChenN", "OnKorArhN"};
  int code = 0;
  for (int i = 0; i < 2; ++i) {
    l.m_proc[i] = reinterpret_cast<void*>(GetProcAddress(l.m_hLib, names[i]));
    // A missing first entry gives 2, a missing second 3; with both missing the later code stands,
    // which agrees with the repeated call above.
    if (!l.m_proc[i]) code = i + 2;
  }
  return code;
}

void ResetSwitchLink() {
  SWITCHLINK& l = SwitchLink();
  l.m_bTried = false;
  l.m_hLib = nullptr;
  l.m_proc[0] = l.m_proc[1] = nullptr;
}
