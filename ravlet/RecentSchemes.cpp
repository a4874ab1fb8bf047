// The recent-schemes list: the framework's recent-file list with the key of each scheme, kept in
// Ravlet.ini per base, and the application's part: adding an opened scheme, reopening a chosen one,
// drawing the list into the menus.
#include <algorithm>

#include "ravlet/Commands.h"
#include "ravlet/Resource.h"
#include "semvolt/CurBases.h"
#include "system/Profile.h"
#include "ui/Menu.h"

// The base constructor runs before these members are built, so m_nSize is already set and the five
// arrays can share the indexes of m_arrNames.
CRecentSchemeList::CRecentSchemeList(UINT nStart, LPCTSTR section, LPCTSTR entryFormat, int size,
                                     int maxDisplayLength)
    : CRecentFileList(nStart, section, entryFormat, size, maxDisplayLength),
      m_nameNode(size_t(m_nSize)),
      m_numNode(size_t(m_nSize), 0),
      m_numOrder(size_t(m_nSize), 0),
      m_vidObj(size_t(m_nSize), 0),
      m_typeTrosk(size_t(m_nSize), 0) {}

// Sizes 4 to 20 stand as they are; 3 and 21 both give 4.
int RecentListSize(int numRecent) {
  return numRecent < 4 || numRecent > 20 ? 4 : numRecent;
}

// An entry is spread over six arrays under one index. A field added to it has to be handled here,
// in ClearEntry and in MoveToTop, or it would end up beside another scheme's name.
void CRecentSchemeList::CopyEntry(int to, int from) {
  const size_t t = size_t(to), f = size_t(from);
  m_arrNames[t] = m_arrNames[f];
  m_nameNode[t] = m_nameNode[f];
  m_numNode[t] = m_numNode[f];
  m_numOrder[t] = m_numOrder[f];
  m_vidObj[t] = m_vidObj[f];
  m_typeTrosk[t] = m_typeTrosk[f];
}

void CRecentSchemeList::ClearEntry(int index) {
  const size_t i = size_t(index);
  m_arrNames[i].Empty();
  m_nameNode[i].Empty();
  m_numNode[i] = m_numOrder[i] = 0;
  m_vidObj[i] = m_typeTrosk[i] = 0;
}

void CRecentSchemeList::Remove(int index) {
  if (index < 0 || index >= m_nSize) return;
  ClearEntry(index);
  // In a list of four, removing entry 1 copies 2 to 1 and 3 to 2; the last place is then cleared,
  // as it would otherwise repeat entry 2.
  for (int i = index; i < m_nSize - 1; ++i) CopyEntry(i, i + 1);
  ClearEntry(m_nSize - 1);
}

void CRecentSchemeList::AddScheme(const CString& display, int numNode, const CString& nameNode, BYTE typeTrosk,
                                  BYTE vidObj, int numOrder) {
  if (m_nSize == 0) return;
  // The last entry is the one dropped when the text is not found, so the search need not compare
  // it.
  int at = m_nSize - 1;
  for (int i = 0; i < m_nSize - 1; ++i)
    if (m_arrNames[size_t(i)].CompareNoCase(display) == 0) {
      at = i;
      break;
    }
  // Goes downward so that each entry is copied before it is overwritten: with at = 2, entry 1 goes
  // to 2, then 0 to 1.
  for (int i = at; i > 0; --i) CopyEntry(i, i - 1);
  m_arrNames[0] = display;
  m_nameNode[0] = nameNode;
  m_numNode[0] = numNode;
  m_typeTrosk[0] = typeTrosk;
  m_vidObj[0] = vidObj;
  m_numOrder[0] = vidObj == 35 ? numOrder : 0;
}

void CRecentSchemeList::MoveToTop(int index) {
  if (index <= 0 || index >= m_nSize) return;
  // Entry index comes first; the entries before it move one place toward the end.
  const auto top = [index](auto& v) { std::rotate(v.begin(), v.begin() + index, v.begin() + index + 1); };
  // With index 2, A B C D becomes C A B D in each array.
  top(m_arrNames);
  top(m_nameNode);
  top(m_numNode);
  top(m_numOrder);
  top(m_vidObj);
  top(m_typeTrosk);
}

// The display text stands in the list's own section under the entry key; the other fields stand in
// a section named by that key. An order number is kept only for kind 35, as in AddScheme.
void CRecentSchemeList::ReadList() {
  for (int i = 0; i < m_nSize; ++i) {
    const size_t k = size_t(i);
    const CString key = EntryKey(i);
    m_arrNames[k] = ReadString(m_strSectionName, key);
    m_numNode[k] = ReadInt(key, "NumNode", 0);
    m_numOrder[k] = ReadInt(key, "NumOrder", 0);
    m_typeTrosk[k] = BYTE(ReadInt(key, "TypeTrosk", 0));
    m_vidObj[k] = BYTE(ReadInt(key, "VidObj", 0));
    if (m_vidObj[k] != 35) m_numOrder[k] = 0;
    m_nameNode[k] = ReadString(key, "NameNode");
  }
}

// Uses the section layout and key names that ReadList expects, so a change to either has to be
// made in both.
void CRecentSchemeList::WriteList() {
  for (int i = 0; i < m_nSize; ++i) {
    const size_t k = size_t(i);
    if (m_arrNames[k].IsEmpty()) continue;
    const CString key = EntryKey(i);
    WriteString(m_strSectionName, key, m_arrNames[k]);
    WriteInt(key, "NumNode", m_numNode[k]);
    if (m_numOrder[k] != 0) WriteInt(key, "NumOrder", m_numOrder[k]);
    WriteInt(key, "TypeTrosk", m_typeTrosk[k]);
    WriteInt(key, "VidObj", m_vidObj[k]);
    WriteString(key, "NameNode", m_nameNode[k]);
  }
}
