// The recent-file list: reading, writing and moving its entries, and drawing it into a menu.
#include "ui/RecentFileList.h"

#include <algorithm>

#include "res/CommandIds.h"
#include "system/Profile.h"
#include "ui/Menu.h"
#include "ui/WinMessages.h"

namespace {

// The text's first count characters (UTF-8: a character's bytes are never split).
CString CutToCharacters(const CString& text, int count) {
  // Each pass takes one lead byte and then its continuation bytes (10xxxxxx), so the cut falls
  // between characters. "aéb" with count 2 passes one byte and then two, and its first 3 bytes are
  // returned.
  int bytes = 0, chars = 0;
  const int n = text.GetLength();
  while (bytes < n && chars < count) {
    ++bytes;
    while (bytes < n && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    ++chars;
  }
  return text.Left(bytes);
}

}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength)
    : m_nSize(std::max(0, size)),
      m_arrNames(size_t(std::max(0, size))),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(maxDisplayLength) {}

CString CRecentFileList::EntryKey(int index) const {
  CString key;
  // Indexes count from 0 and keys from 1: with the format "File%d", index 0 gives "File1".
  key.Format(m_strEntryFormat, index + 1);
  return key;
}

CString CRecentFileList::ReadString(LPCTSTR section, LPCTSTR key) const {
  // Room for 1000 bytes and the terminator; a longer value comes back cut.
  char buf[1001] = {0};
  if (m_strProfile.IsEmpty())
    GetProfileString(section, key, "", buf, sizeof buf);
  else
    GetPrivateProfileString(section, key, "", buf, sizeof buf, m_strProfile);
  return buf;
}

int CRecentFileList::ReadInt(LPCTSTR section, LPCTSTR key, int def) const {
  return m_strProfile.IsEmpty() ? int(GetProfileInt(section, key, def))
                                : int(GetPrivateProfileInt(section, key, def, m_strProfile));
}

void CRecentFileList::WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value) const {
  if (m_strProfile.IsEmpty())
    WriteProfileString(section, key, value);
  else
    WritePrivateProfileString(section, key, value, m_strProfile);
}

void CRecentFileList::WriteInt(LPCTSTR section, LPCTSTR key, int value) const {
  CString v;
  v.Format("%d", value);
  WriteString(section, key, v);
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= m_nSize) return;
  for (int i = index; i < m_nSize - 1; ++i) m_arrNames[size_t(i)] = m_arrNames[size_t(i + 1)];
  m_arrNames[size_t(m_nSize - 1)].Empty();
}

void CRecentFileList::Add(LPCTSTR name) {
  if (m_nSize == 0) return;
  // The last place is given up when the name is not found before it. A name that is already last
  // ends up here too, so the search can stop one short.
  int at = m_nSize - 1;
  for (int i = 0; i < m_nSize - 1; ++i)
    if (m_arrNames[size_t(i)].CompareNoCase(name) == 0) {
      at = i;
      break;
    }
  // Moves the entries above the gap down, starting at the gap so that none is overwritten before
  // it is copied. Adding C to A B C D gives at = 2 and then C A B D.
  for (int i = at; i > 0; --i) m_arrNames[size_t(i)] = m_arrNames[size_t(i - 1)];
  m_arrNames[0] = name;
}

void CRecentFileList::ReadList() {
  for (int i = 0; i < m_nSize; ++i) m_arrNames[size_t(i)] = ReadString(m_strSectionName, EntryKey(i));
}

void CRecentFileList::WriteList() {
  for (int i = 0; i < m_nSize; ++i)
    if (!m_arrNames[size_t(i)].IsEmpty()) WriteString(m_strSectionName, EntryKey(i), m_arrNames[size_t(i)]);
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  CMenu* menu = pCmdUI->m_pMenu;
  // Must be read before any item is deleted or redrawn, since this command's item later carries an
  // entry's name.
  if (m_strOriginal.IsEmpty() && menu) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  const UINT first = ID_FILE_MRU_FILE1;
  const int items = std::min(m_nSize, kMaxItems);
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    // Items of entries drawn before go; the first command's item stays as the placeholder.
    for (int i = 1; menu && i < items; ++i) menu->DeleteMenu(first + UINT(i), MF_BYCOMMAND);
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (!menu) return;
  // The old items go first, so that the new ones are inserted in one run from the update's index.
  for (int i = 0; i < items; ++i) menu->DeleteMenu(first + UINT(i), MF_BYCOMMAND);
  for (int i = 0; i < items && !m_arrNames[size_t(i)].IsEmpty(); ++i) {
    CString name = m_arrNames[size_t(i)];
    // A menu item holds at most kMaxItemText characters: a longer name is cut first.
    name = CutToCharacters(name, kMaxItemText);
    // A menu shows "&&" as one '&'. Doubling comes after the cut, which could otherwise split a
    // pair.
    name.Replace("&", "&&");
    CString text;
    // The digit is the mnemonic: with m_nStart 0 the tenth item gets 10 % 10 = 0 and the eleventh
    // gets 1 again.
    text.Format("&%d %s", int((m_nStart + UINT(i) + 1) % 10), name.GetString());
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, first + UINT(i), text);
  }
  // The loop leaves the index one past the last inserted item, so it steps back onto that item.
  // The item count has changed as well and is read anew.
  pCmdUI->m_nIndex--;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}
