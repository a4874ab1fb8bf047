// Graphic-buffer files: the screen objects of a map window kept between runs (".gbu6"), their
// byte layout, and the registration of the buffers in the program's settings file.
#pragma once

#include <functional>
#include <string>

#include "core/CString.h"

class CScrObj;
class CKrenoltDoc;

constexpr int kGbuVersion = 6;
// Smallest record: kind, number, point count, type, an empty text, colour, code, level, line
// mode, city base, region and bounds.
constexpr size_t kGbuMinRecord = 1 + 4 + 2 + 2 + 1 + 4 + 1 + 1 + 1 + 2 + 2 + 16;

// ".gbu6" (mode 0), "*.gbu" (2), "*.gbu*" (3), ".gbu" (others).
CString GetGbuExt(int mode);

// One record in the file's layout: texts in code page 1251, a text that has characters outside
// it in the 16-bit form readers take (0xFF 0xFFFE and a count of 16-bit characters).
void AppendGbuRecord(std::string& out, const CScrObj& obj, int system);
void AppendGbuString(std::string& out, const CString& text);

// Reads records from a byte range; every read is checked against the end of the data.
class CGbuReader {
 public:
  CGbuReader(const char* data, size_t size);
  // Reads from any source that fills n bytes or answers false.
  explicit CGbuReader(std::function<bool(void*, size_t)> source) : m_take(std::move(source)) {}
  bool ReadRecord(CScrObj& obj, int system);
  bool ReadString(CString& text);
  size_t Left() const { return size_t(m_end - m_p); }

 private:
  bool Take(void* out, size_t n) { return m_take(out, n); }
  const char* m_p = nullptr;
  const char* m_end = nullptr;
  std::function<bool(void*, size_t)> m_take;
};

// The registration of buffers (section Nreg_<graphics>_<buffer> of the settings file).
CString GetNregBufKey(int buffer);
bool GetBufName(int n, CString& name);
void SetBufName(int n, const CString& title);
CString GetBufFileName(int n, bool open);
// The registered file name without its extension; empty when buffer n has none.
CString GetBufTitle(int n);
int FindBufferByName(const CString& title);
// A title typed by a user names a file in the buffer folder: no separators, no "..", no control
// characters, not empty.
bool IsValidBufTitle(const CString& title);
// Renames buffer n's file and registration; false (nothing changed) when the title is not valid,
// when another buffer has it, or when the file could not be moved.
bool RenameBuffer(int n, const CString& newTitle);
// Deletes the buffer of that title: its file, then its registration; false when the file stays.
bool DeleteBuffer(const CString& title);
// The start-up clean-up: registrations without a buffer file name (all of them when the buffer
// folder had to be created) are dropped, then the buffer files no registration names are deleted
// (with a new folder, those of the working folder too).
void CleanBufferFiles(bool folderCreated, const CString& workDir);
// The folder of the current graphics region's buffers (ends with '/').
CString GetRegionGbuDir();
