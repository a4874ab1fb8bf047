#include "CObject.h"

#include <cstring>
#include <mutex>

#include "CArchive.h"

namespace {
std::mutex& ClassChainMutex() {
  static std::mutex m;
  return m;
}
CRuntimeClass*& ClassChainHead() {
  static CRuntimeClass* head = nullptr;
  return head;
}
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
  std::lock_guard<std::mutex> lock(ClassChainMutex());
  // A class whose registration runs twice (its code in a static library linked into a program and
  // into a shared library it loads) is chained once: linked again it would close the chain into a
  // ring, and looking up a name no class has would never end.
  for (CRuntimeClass* p = ClassChainHead(); p; p = p->m_pNextClass)
    if (p == pNewClass) return;
  pNewClass->m_pNextClass = ClassChainHead();
  ClassChainHead() = pNewClass;
}

CObject* CRuntimeClass::CreateObject() {
  if (!m_pfnCreateObject) return nullptr;
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    if (p == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (!lpszClassName) return nullptr;
  std::lock_guard<std::mutex> lock(ClassChainMutex());
  for (CRuntimeClass* p = ClassChainHead(); p; p = p->m_pNextClass)
    if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName) {
  CRuntimeClass* p = FromName(lpszClassName);
  return p ? p->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema & 0xFFFF) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema = 0, nLen = 0;
  ar >> wSchema >> nLen;
  // Class names are short identifiers; anything longer is not a class reference.
  char name[65];
  if (nLen >= sizeof name) AfxThrowArchiveException(CArchiveException::badClass, nullptr);
  if (ar.Read(name, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  name[nLen] = '\0';
  if (pwSchemaNum) *pwSchemaNum = wSchema;
  return FromName(name);
}

CRuntimeClass* CObject::GetRuntimeClass() const {
  return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const {
  return (GetRuntimeClass()->m_wSchema & 0xFFFF) != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}

CObject* ULM_ReadObject(CArchive& ar, const CRuntimeClass* pClass) {
  return ar.ReadObject(pClass);
}
