// The start-up clean-up of graphic-buffer files: registrations without a usable file name are
// dropped, and buffer files that no registration names are deleted.
#include <filesystem>
#include <functional>
#include <system_error>

#include "krenolt/GbuFile.h"
#include "krenolt/MapEnv.h"
#include "semvolt/CurBases.h"
#include "../res/doc.h"

namespace {
namespace fs = std::filesystem;

CString Lower(CString s) {
  s.MakeLower();
  return s;
}

// A name the mask "*.gbu*" takes: buffer files of every version and what a save cut short left
// beside them.
bool IsBufferFile(const fs::path& p) { return Lower(p.filename().string().c_str()).Find(".gbu") > 0; }

// Deletes the buffer files of a folder that `keep` does not name (ignoring case).
void DeleteUnnamed(const CString& folder, const std::function<bool(const CString&)>& keep) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.GetString(), ec)) {
    if (!entry.is_regular_file(ec) || !IsBufferFile(entry.path())) continue;
    if (keep(Lower(entry.path().filename().string().c_str()))) continue;
    fs::remove(entry.path(), ec);
  }
}
}  // namespace

void CleanBufferFiles(bool folderCreated, const CString& workDir) {
  const MAPENV& e = MapEnv();
  const CString ext = Lower(GetGbuExt(0));
  for (int n = 1; n <= e.maxBuffer; ++n) {
    CString name = GetBufFileName(n, false);
    if (name.IsEmpty() || Lower(name).Right(ext.GetLength()) != ext || folderCreated) SetBufName(n, "");
  }
  if (folderCreated && !workDir.IsEmpty()) DeleteUnnamed(workDir, [](const CString&) { return false; });
  auto registered = [&](const CString& file) {
    for (int n = 1; n <= e.maxBuffer; ++n) {
      CString name = Lower(GetBufFileName(n, true));
      if (!name.IsEmpty() && name.Right(ext.GetLength()) == ext && name == file) return true;
    }
    CString cover = Lower(GetBufFileName(1000, true));
    return !cover.IsEmpty() && cover == file;
  };
  DeleteUnnamed(GetRegionGbuDir(), registered);
  // The sheet index's own file in the buffer folder.
  CString title;
  title.LoadString(IDS_COVER_TITLE);
  CString cover;
  cover.Format("%s%d%s", title.GetString(), GetCurTwnNum(), GetGbuExt(0).GetString());
  std::error_code ec;
  const fs::path coverPath = fs::path(e.gbuDir.GetString()) / cover.GetString();
  if (fs::exists(coverPath, ec) && !registered(Lower(cover))) fs::remove(coverPath, ec);
}
