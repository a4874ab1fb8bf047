// The graph on paper and as a picture: the page set-up of its print (command 32771), the view's
// window copied to the clipboard as an image (command 32772) and into a bitmap written as a ".bmp"
// file (command 32775), a packed device-independent bitmap made of it on the way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/MessageBox.h"
#include "dravik/Dravik.h"
#include "dravik/Resource.h"
#include "semvolt/PageSet.h"
#include "tolvar/StringRc.h"
#include "ui/CDC.h"
#include "ui/ClipboardBitmap.h"
#include "ui/CommonDialogs.h"
#include "ui/Dib.h"
#include "ui/DocView.h"

namespace {

// The entries of the colour table for a depth: 2 to its power, none above 8 bits.
int ColourEntries(int bits) {
  return bits <= 8 ? (1 << bits) : 0;
}

}  // namespace

bool DDBToDIB(CBitmap* bitmap, DWORD compression, std::vector<BYTE>& dib) {
  dib.clear();
  if (!bitmap || !bitmap->m_hObject || compression == BI_BITFIELDS) return false;
  BITMAP bm{};
  if (!bitmap->GetBitmap(&bm)) return false;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
  h.biCompression = compression;
  const int entries = ColourEntries(h.biBitCount);
  const size_t head = sizeof(BITMAPINFOHEADER) + size_t(entries) * sizeof(RGBQUAD);
  dib.assign(head, 0);
  std::memcpy(dib.data(), &h, sizeof h);
  CClientDC screen(nullptr);
  auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
  if (!GetDIBits(screen.m_hDC, HBITMAP(bitmap->m_hObject), 0, UINT(bm.bmHeight), nullptr, info,
                 DIB_RGB_COLORS))
    return dib.clear(), false;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.biSizeImage == 0) {
    h.biSizeImage = DibRowBytes(h.biWidth, h.biBitCount) * DWORD(std::abs(h.biHeight));
    if (compression != BI_RGB) h.biSizeImage = h.biSizeImage * 3 / 2;
  }
  dib.resize(head + h.biSizeImage);
  std::memcpy(dib.data(), &h, sizeof h);
  info = reinterpret_cast<BITMAPINFO*>(dib.data());
  if (!GetDIBits(screen.m_hDC, HBITMAP(bitmap->m_hObject), 0, UINT(bm.bmHeight), dib.data() + head, info,
                 DIB_RGB_COLORS))
    return dib.clear(), false;
  return true;
}

int WriteDIB(const std::vector<BYTE>& dib, std::FILE* file) {
  if (dib.size() < sizeof(BITMAPINFOHEADER) || !file) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  if (h.biSize != sizeof(BITMAPINFOHEADER)) return 0;
  const DWORD table = DWORD((h.biClrUsed ? int(h.biClrUsed) : ColourEntries(h.biBitCount)) * 4);
  // Run-length images keep their own size; every other is whole rows.
  const bool rle = h.biCompression == 1 || h.biCompression == 2;
  const DWORD image =
      rle ? h.biSizeImage : DibRowBytes(h.biWidth, h.biBitCount) * DWORD(std::abs(h.biHeight));
  if (dib.size() < h.biSize + table + image) return 0;
  std::vector<BYTE> out(dib.begin(), dib.begin() + long(h.biSize + table + image));
  h.biSizeImage = image;
  std::memcpy(out.data(), &h, sizeof h);
  BITMAPFILEHEADER f{};
  f.bfType = 0x4D42;  // "BM"
  f.bfSize = DWORD(sizeof f) + DWORD(out.size());
  f.bfOffBits = DWORD(sizeof f) + h.biSize + table;
  if (std::fwrite(&f, sizeof f, 1, file) != 1) return 0;
  if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) return 0;
  return 1;
}

// The pixels of pDC from its origin, w x h, in a bitmap like the device's.
bool CaptureDC(CDC* pDC, int w, int h, CBitmap& bitmap) {
  if (!pDC || w <= 0 || h <= 0) return false;
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, w, h)) return false;
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.BitBlt(0, 0, w, h, pDC, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  return true;
}

int CopyWindowToClipboard(CWnd* pOwner, CDC* pDC, int left, int top, int right, int bottom) {
  CBitmap bitmap;
  if (!CaptureDC(pDC, right - left, bottom - top, bitmap)) return 0;
  if (!OpenClipboard(pOwner ? pOwner->m_hWnd : nullptr)) return 0;
  EmptyClipboard();
  const bool set = SetClipboardData(CF_BITMAP, bitmap.m_hObject) != nullptr;
  CloseClipboard();
  return set ? 1 : 0;
}

void CPPView::OnCopyToClipboard() {
  CClientDC dc(this);
  CRect r;
  GetWindowRect(&r);
  CopyWindowToClipboard(this, &dc, r.left, r.top, r.right, r.bottom);
}

int SaveWindowBitmap(LPCTSTR path, CWnd*, CDC* pDC, int left, int top, int right, int bottom) {
  CBitmap bitmap;
  if (!CaptureDC(pDC, right - left, bottom - top, bitmap)) return 0;
  std::vector<BYTE> dib;
  if (!DDBToDIB(&bitmap, BI_RGB, dib)) return 0;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  const int written = WriteDIB(dib, file);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return 1;
  // A picture cut short is no picture: the file is not left behind half written.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::remove(path);
  return 0;
}

CString CPPView::ProposedPictureName() const {
  CString name = Doc()->m_sGraphName;
  for (char c : {'\\', '/', '?', '*'}) name.Replace(c, ' ');
  return name;
}

void CPPView::OnExportBitmap() {
  CClientDC dc(this);
  CRect r;
  GetWindowRect(&r);
  CFileDialog dlg(FALSE, "bmp", ProposedPictureName(),
                  OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, "*.bmp|*.bmp||", this);
  if (dlg.DoModal() != IDOK) return;
  const CString path = dlg.GetPathName();
  // The dialog has left the screen: the graph is painted whole before it is copied.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (!SaveWindowBitmap(path, this, &dc, r.left, r.top, r.right, r.bottom)) {
    CString text;
    text.Format(CStringRc(IDS_DRAVIK_BMP_FAILED), path.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
  }
}

void CPPDoc::ApplyPrintPage(bool afterSetUp) {
  m_LeftMargin10 = m_LeftMargin / 10;
  m_BottomMargin10 = m_BottomMargin / 10;
  // At the first drawing the scale is a whole number of steps; a page set-up takes it exactly.
  if (m_PrintWidth && afterSetUp)
    m_PrintMash = float(m_dPathLength * 1200.0 / m_PrintWidth);
  else if (m_PrintWidth)
    m_PrintMash = float(int(m_dPathLength * 1000.0 / m_PrintWidth)) * 1.2f;
  m_PrintSize = m_PrintHeight / 100;
}

void CPPView::OnPageSetup() {
  CPPDoc* d = Doc();
  PAGESETM page;
  page.LeftMargin = d->m_LeftMargin;
  page.TopMargin = d->m_BottomMargin;
  page.PrintWidth = d->m_PrintWidth;
  page.PrintHeight = d->m_PrintHeight;
  page.m_dUnit = 1.0;
  page.m_dMapWidth = d->m_PrintWidth;
  page.m_dMapHeight = d->m_PrintHeight;
  page.ReadIni("./Fasq.ini", "Piezom1");
  page.WhatSet = 3;
  page.m_nCaption = IDS_DRAVIK_PAGE_CAPTION;
  int active = 0;
  // Only a set-up closed with OK is taken and kept.
  if (!UstPageSet2(1, &page, active)) return;
  d->m_LeftMargin = page.LeftMargin;
  d->m_BottomMargin = page.TopMargin;
  d->m_PrintWidth = page.PrintWidth;
  d->m_PrintHeight = page.PrintHeight;
  d->ApplyPrintPage(true);
  WriteIniInt("Piezom1", "BottomMargin", d->m_BottomMargin, "./Fasq.ini");
  WriteIniInt("Piezom1", "LeftMargin", d->m_LeftMargin, "./Fasq.ini");
  WriteIniInt("Piezom1", "PrintWidth", d->m_PrintWidth, "./Fasq.ini");
  WriteIniInt("Piezom1", "PrintHeight", d->m_PrintHeight, "./Fasq.ini");
  Invalidate(TRUE);
}
