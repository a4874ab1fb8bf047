// Export of the map: its print pages as bitmap files (the export dialog, the file names, one page
// drawn off the screen and written), and the whole map document as one HTML page of VML shapes.
#pragma once

#include "core/CString.h"
#include "ui/CDialog.h"

class CKrenoltView;
class CDC;

// The export settings (Fasq.ini, section Print): the application's, or a record of the process
// without the application object.
CString& ExportFolderSetting();
CString& ExportSuffixSetting();

// The suffix a print kind adds to the base name ("_Scr", "_RegSearch", none, "_SQ", "_GrReg").
CString ExportKindSuffix(int kind);
// A document title made fit for a file name: separators, drive colons, wildcards and control
// characters become '_', so that the file stays in the chosen folder.
CString FileTitleOf(CString title);
// The file of a page: the folder (a separator added unless it ends with one), the base name, then
// for page 1 and up the suffix and the page number in four digits, then ".bmp".
CString MakeExportFileName(CString folder, CString base, CString suffix, int page);

// The export dialog: folder, base name and page suffix; OK stores a changed folder and suffix.
class CDExport : public CDialog {
 public:
  CDExport(CWnd* parent, CString folder, CString base, CString suffix);
  CString MakeFileName(int page) const { return MakeExportFileName(m_folder, m_base, m_suffix, page); }
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CString m_folder, m_base, m_suffix;

 protected:
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};

// The whole export of a print kind: the dialog, then every page of the kind written.
void ExportMapPages(CKrenoltView* view, int kind);
// The pages of a kind written as the dialog's choice would have them, at the depth of the screen
// (bits 0) or at the one given; the number of files written.
int ExportMapPagesTo(CKrenoltView* view, int kind, CString folder, CString base, CString suffix, int bits = 0);
// The current page of the view's export drawn off the screen and written to a file, at the depth
// of the screen (bits 0) or at the one given; false when nothing was written.
bool ExportMapPageBmp(CKrenoltView* view, int kind, CString fileName, int bits = 0);
// The mapping of an exported page on a memory context: the page at the view's own scale, one
// pixel a pixel of the screen (the view's printing branch calls it while exporting).
bool PrepareExportPageOutput(CKrenoltView* view, CDC* dc);

// The map document of the view as one HTML page of VML shapes, written to `path`; false when the
// file could not be written.
bool WriteMapHtml(CKrenoltView* view, CString path);
// A colour as "#RRGGBB".
CString HtmlColor(COLORREF color);
// Text made safe inside an HTML attribute or element.
CString HtmlEscape(CString text);
