// A language resource library read from its file: strings, dialog templates, menus, accelerators,
// tool bars and binary resources, found by number or by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "res/Templates.h"

namespace ulm::res {

class ULM_EXPORT ResourceLibrary {
 public:
  // Reads a library file; NULL (and the reason in *error) when it is missing, is not a resource
  // library, or is damaged.
  static std::unique_ptr<ResourceLibrary> Load(const std::string& path, std::string* error = nullptr);

  const std::string& Path() const { return m_path; }

  // A text by number; NULL when the library has none.
  const std::string* String(uint32_t id) const;
  const DialogTemplate* Dialog(LPCTSTR name) const;
  const MenuTemplate* Menu(LPCTSTR name) const;
  const AcceleratorTable* Accelerators(LPCTSTR name) const;
  const ToolBarTemplate* ToolBar(LPCTSTR name) const;
  const BinaryResource* Binary(LPCTSTR name, uint32_t type) const;
  // Whether the library holds a resource of this kind (a ResType) and name.
  bool Has(LPCTSTR name, uint32_t type) const;

  // The key under which a resource name is kept: "#<number>" or the upper-case text. A text
  // "#123" names number 123.
  static std::string Key(LPCTSTR name);
  static std::string Key(const ResName& name);

 private:
  ResourceLibrary() = default;

  std::string m_path;
  std::unordered_map<uint32_t, std::string> m_strings;
  std::map<std::string, DialogTemplate> m_dialogs;
  std::map<std::string, MenuTemplate> m_menus;
  std::map<std::string, AcceleratorTable> m_accels;
  std::map<std::string, ToolBarTemplate> m_toolbars;
  std::map<std::pair<uint32_t, std::string>, BinaryResource> m_binaries;
};

}  // namespace ulm::res
