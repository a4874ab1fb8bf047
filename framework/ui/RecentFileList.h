// The recent-file list of an application: n display names kept in a section of the settings, each
// under a key made from an entry format and its number, shown as numbered items of a menu in
// place of the item of the list's first command.
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/CCmdTarget.h"

class ULM_EXPORT CRecentFileList {
 public:
  // nStart: the number of the first entry's menu item less one; section and entryFormat ("%d" for
  // the entry number from 1) name where the list is kept; size entries; maxDisplayLength the
  // longest name shown.
  CRecentFileList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 30);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  CString& operator[](int index) { return m_arrNames[size_t(index)]; }
  const CString& operator[](int index) const { return m_arrNames[size_t(index)]; }

  // Empties entry index; the later entries move up one place and the last one is empty.
  virtual void Remove(int index);
  // Puts a name at the top: a name already listed (compared as a path, ignoring case) moves
  // there, otherwise the last entry drops out.
  virtual void Add(LPCTSTR name);
  // Draws the list into the menu of the update (or greys the placeholder while it is empty).
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  // The key of entry index (from 0).
  CString EntryKey(int index) const;
  // The settings file the list is kept in; the application's settings when empty.
  CString m_strProfile;
  // The longest text a menu item takes; longer names are cut before they are drawn.
  static constexpr int kMaxItemText = 259;
  // The most items a menu shows: the framework's recent-file commands (57616 to 57631).
  static constexpr int kMaxItems = 16;

 protected:
  CString ReadString(LPCTSTR section, LPCTSTR key) const;
  int ReadInt(LPCTSTR section, LPCTSTR key, int def) const;
  void WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value) const;
  void WriteInt(LPCTSTR section, LPCTSTR key, int value) const;

  int m_nSize;
  std::vector<CString> m_arrNames;
  CString m_strSectionName;
  CString m_strEntryFormat;
  UINT m_nStart;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // the placeholder item's text, remembered the first time
};
