// The background picture of a scheme: chosen from a file, shown or hidden, removed; saved as the
// scheme's own copy in its type's raster folder under a name made of the scheme's key.
#include <cstdio>

#include "Texts.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "tolvar/MenuFunc.h"
#include "trosk/Recordsets.h"
#include "trosk/Viewer.h"
#include "system/FileSystem.h"
#include "ui/CommonDialogs.h"
#include "ui/Picture.h"

namespace {

// The extension of a path: its last three characters (the form the picture names keep).
CString LastThree(const CString& path) {
  return path.GetLength() >= 3 ? path.Right(3) : path;
}

bool PicturesOn() {
  CRavletApp* app = GetRavletApp();
  return app && app->m_nUse != 0;
}

}  // namespace

CString CTroskDoc::RasterFolder() const {
  CRavletApp* app = GetRavletApp();
  if (!app || !app->m_pTypeTrosk || !app->m_pTypeTrosk->GetInfo(m_nSxem)) return CString();
  CString folder = app->m_pTypeTrosk->m_RASTERPATH;
  folder.TrimRight();
  while (folder.GetLength() > 1 && (folder.Right(1) == "\\" || folder.Right(1) == "/"))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

CString CTroskDoc::PictureName(const CString& ext) const {
  CString name;
  if (m_nVidObj == 35)
    name.Format("%ld_%d_%d_%d.%s", m_nNumNode, int(m_nSxem), 35, m_nNumOrder, ext.GetString());
  else
    name.Format("%ld_%d_%d.%s", m_nNumNode, int(m_nSxem), m_nVidObj, ext.GetString());
  return name;
}

// The scheme's own copy of its picture: in the raster folder, or, without one, in the working
// folder, where the loading looks for it then.
CString CTroskDoc::OwnPicturePath(const CString& ext) const {
  const CString folder = RasterFolder();
  return folder.IsEmpty() ? PictureName(ext) : folder + "/" + PictureName(ext);
}

bool CTroskDoc::CopySubstrateToRaster() {
  if (!FindSubstrate() || m_strSubstrateFile.IsEmpty()) return true;
  const CString folder = RasterFolder();
  const CString target = OwnPicturePath(LastThree(m_strSubstrateFile));
  if (target == m_strSubstrateFile) return true;
  if (folder.IsEmpty())
    AfxMessageBox(RavletText(IDS_NO_RASTER_FOLDER, "Не указан путь к графическим схемам в Mnevo.ini \n Данная "
                                                   "графическая схема будет перемещена в текущую директорию"),
                  MB_ICONINFORMATION);
  if (!CopyFile(m_strSubstrateFile, target, FALSE)) {
    CString m;
    m.Format(RavletText(IDS_SUBSTRATE_NOT_MOVED, "Hе удалось переместить рисунок в %s."), folder.GetString());
    AfxMessageBox(m, MB_OK);
    return false;
  }
  m_strSubstrateFile = target;
  if (auto* r = dynamic_cast<CDrawRect*>(FindSubstrate())) r->m_strPicture = target;
  return true;
}

void CTroskDoc::DeleteRemovedSubstrate() {
  // A picture chosen again under the same name has just been copied over the removed one.
  if (!m_strRemovedSubstrate.IsEmpty() && m_strRemovedSubstrate != m_strSubstrateFile)
    std::remove(m_strRemovedSubstrate.GetString());
  m_strRemovedSubstrate.Empty();
}

void CTrosk::OnSubstrateChoose() {
  CTroskDoc* doc = GetDocument();
  if (!doc || doc->FindSubstrate()) return;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                  "BMP файлы (*.bmp)|*.bmp|DIB файлы (*.dib)|*.dib|EMF Метафайлы (*.emf)|*.emf|GIF файлы "
                  "(*.gif)|*.gif|JPG  файлы (*.jpg)|*.jpg| WMF Метафайлы (*.wmf)|*.wmf||",
                  this);
  dlg.m_ofn.lpstrTitle = "Необходимо выбрать файл подложки";
  if (ChooseFile(dlg) != IDOK) return;
  auto* r = new CDrawRect(CRect(0, 0, 0, 0));
  r->m_nShape = 5;
  r->m_strPicture = dlg.GetPathName();
  // A file the picture readers cannot take (the metafile kinds the filter offers among them) adds
  // nothing, and the user is told so.
  if (!r->ReloadPicture()) {
    CString text;
    text.Format("Не удалось прочитать рисунок из файла %s.", r->m_strPicture.GetString());
    delete r;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return;
  }
  doc->m_strSubstrateFile = r->m_strPicture;
  // Behind every other object, centred in the window, a scheme unit a pixel.
  CRect client;
  GetClientRect(&client);
  const CPoint unit = ClientToScheme(client.CenterPoint());
  const CPoint centre(unit.x * 100, unit.y * 100);
  const CSize size = r->m_picture->GetPixelSize();
  const int half = 50;  // hundredths of a unit per half pixel
  r->m_rcPos = CRect(centre.x - size.cx * half, centre.y + size.cy * half, centre.x + size.cx * half,
                     centre.y - size.cy * half);
  r->m_nIdObj = ++doc->m_nLastIdObj;
  r->m_nSxem = doc->m_nSxem;
  r->m_bNew = TRUE;
  r->m_pDoc = doc;
  doc->m_objects.insert(doc->m_objects.begin(), r);
  doc->SetModifiedFlag();
  Invalidate(FALSE);
}

void CTrosk::OnSubstrateDelete() {
  CTroskDoc* doc = GetDocument();
  CDrawObj* picture = doc ? doc->FindSubstrate() : nullptr;
  if (!picture) return;
  // Only the scheme's own copy in the raster folder is deleted, and only by the save that drops
  // the picture's row (until then the stored scheme still shows it); a file chosen elsewhere stays,
  // whatever its name ends with.
  const CString& file = doc->m_strSubstrateFile;
  if (!file.IsEmpty() && file == doc->OwnPicturePath(LastThree(file))) doc->m_strRemovedSubstrate = file;
  doc->m_strSubstrateFile.Empty();
  doc->DeleteObject(picture);
  doc->SetModifiedFlag();
  Invalidate(TRUE);
}

void CTrosk::OnSubstrateShow() {
  CTroskDoc* doc = GetDocument();
  if (!doc) return;
  doc->m_bShowSubstrate = !doc->m_bShowSubstrate;
  Invalidate(FALSE);
}

void CTrosk::OnUpdateSubstrateChoose(CCmdUI* cmd) {
  CTroskDoc* doc = GetDocument();
  cmd->Enable(PicturesOn() && doc && !doc->FindSubstrate());
}

void CTrosk::OnUpdateSubstrateDelete(CCmdUI* cmd) {
  CTroskDoc* doc = GetDocument();
  cmd->Enable(PicturesOn() && doc && doc->FindSubstrate());
}

void CTrosk::OnUpdateSubstrateShow(CCmdUI* cmd) {
  CTroskDoc* doc = GetDocument();
  const bool has = doc && doc->FindSubstrate();
  if (doc && !has) doc->m_bShowSubstrate = FALSE;
  cmd->Enable(has);
  cmd->SetCheck(has && doc->m_bShowSubstrate);
}
