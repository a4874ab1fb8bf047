// The root of the class library's objects: run-time class information, dynamic creation by
// class name and serialization through CArchive.
#pragma once

#include "Debug.h"
#include "wintypes.h"

class CObject;
class CArchive;

// A schema flag: objects of a class declared with it accept any stored schema on loading and
// read it with CArchive::GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000)

struct ULM_EXPORT CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                   // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();  // null: not dynamically creatable
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // chain of every registered class

  CObject* CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  // Writes and reads the class reference as the archive stores it: schema WORD, name length WORD, name.
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
  // The registered class of that name, or null.
  static CRuntimeClass* FromName(const char* lpszClassName);
  static CObject* CreateObject(const char* lpszClassName);
};

// Links a class into the chain of registered classes at start-up.
struct ULM_EXPORT AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class ULM_EXPORT CObject {
 public:
  static CRuntimeClass classCObject;
  static constexpr CRuntimeClass* GetThisClass() { return &classCObject; }
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext&) const {}

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                \
 public:                                           \
  static CRuntimeClass class##class_name;          \
  static constexpr CRuntimeClass* GetThisClass() { \
    return &class##class_name;                     \
  }                                                \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define ULM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                          \
  CRuntimeClass class_name::class##class_name = {                                                         \
      #class_name, sizeof(class_name), (UINT)(wSchema), pfnNew, RUNTIME_CLASS(base_class_name), nullptr}; \
  static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                                \
  CRuntimeClass* class_name::GetRuntimeClass() const {                                                    \
    return &class_name::class##class_name;                                                                \
  }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ULM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() {                  \
    return new class_name;                               \
  }                                                      \
  ULM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                               \
  CObject* class_name::CreateObject() {                                                      \
    return new class_name;                                                                   \
  }                                                                                          \
  ULM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                     \
    pOb = static_cast<class_name*>(ULM_ReadObject(ar, RUNTIME_CLASS(class_name)));           \
    return ar;                                                                               \
  }

// The checked casts: null when the object is not of the class.
template <class T>
inline T* ulm_dynamic_downcast(CObject* p) {
  return (p && p->IsKindOf(T::GetThisClass())) ? static_cast<T*>(p) : nullptr;
}
template <class T>
inline const T* ulm_dynamic_downcast(const CObject* p) {
  return (p && p->IsKindOf(T::GetThisClass())) ? static_cast<const T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) ulm_dynamic_downcast<class_name>(object)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// CArchive::ReadObject for the serial macros, usable before CArchive is complete.
ULM_EXPORT CObject* ULM_ReadObject(CArchive& ar, const CRuntimeClass* pClass);
