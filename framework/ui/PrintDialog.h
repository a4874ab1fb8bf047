// The printer set-up: the print dialog's record (device mode with paper and orientation, page range,
// copies), its defaults, and the printer context it makes. This machine has no printers: the one
// printer, "PDF", writes PDF files, and the dialog takes the set-up without showing a window.
#pragma once

#include "ui/CDialog.h"
#include "ui/DocView.h"

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_COPIES 0x00000100L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_USER 256
#define DC_PAPERS 2
#define DC_PAPERSIZE 3

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  char dmFormName[CCHFORMNAME];
};
typedef DEVMODE* LPDEVMODE;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_USEDEVMODECOPIES 0x00040000

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  DEVMODE* hDevMode;  // the framework keeps the device mode in memory of its own
  void* hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
};

class ULM_EXPORT CPrintDialog : public CDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;
  // Takes the printer set-up (there is no window to show); IDOK, or IDCANCEL when a test answer says so.
  INT_PTR DoModal() override;
  // The set-up without the dialog.
  BOOL GetDefaults();
  DEVMODE* GetDevMode() const { return m_pd.hDevMode; }
  CString GetDriverName() const { return "PDF"; }
  CString GetDeviceName() const { return "PDF"; }
  CString GetPortName() const;
  int GetCopies() const { return m_pd.hDevMode ? m_pd.hDevMode->dmCopies : m_pd.nCopies; }
  BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  // A printer context of the chosen set-up (deleted by the caller).
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  // Makes the device mode's paper, orientation and copies the printer set-up of the application.
  void ApplyToPrinter();
  PRINTDLG m_pd{};
  BOOL m_bPrintSetupOnly;
};

// The page set-up: paper, orientation and margins.
#define PSD_DEFAULTMINMARGINS 0x00000000
#define PSD_MINMARGINS 0x00000001
#define PSD_MARGINS 0x00000002
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_RETURNDEFAULT 0x00000400
#define PSD_DISABLEPAPER 0x00000200

struct PAGESETUPDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  DEVMODE* hDevMode;  // kept by the dialog
  void* hDevNames;
  DWORD Flags;
  POINT ptPaperSize;  // as oriented, in the dialog's units
  RECT rtMinMargin;
  RECT rtMargin;  // left, top, right, bottom margins in the dialog's units
};

// Shows the page set-up (the paper sizes of the printer, portrait or landscape, four margins in
// millimetres) and, on OK, makes paper and orientation the printer's. Margins are given and taken in
// hundredths of millimetres, or thousandths of inches with PSD_INTHOUSANDTHSOFINCHES; margins that
// leave no room on the paper are refused.
class ULM_EXPORT CPageSetupDialog : public CDialog {
 public:
  explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS,
                            CWnd* pParentWnd = nullptr);
  ~CPageSetupDialog() override;
  // IDOK or IDCANCEL; IDCANCEL without a window when the print dialogs are told to cancel.
  INT_PTR DoModal() override;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
  DEVMODE* GetDevMode() const { return m_psd.hDevMode; }
  CString GetDeviceName() const { return "PDF"; }
  PAGESETUPDLG m_psd{};

  // What the dialog's controls show (millimetres; orientation 0 portrait, 1 landscape).
  int m_nPaper = 0;
  int m_nOrientation = 0;
  double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  void FromSetup();  // dialog values from the record and the printer
  void ToSetup();    // the record from the dialog values
  double ToMm(LONG v) const;
  LONG FromMm(double mm) const;
  void* m_pTemplate = nullptr;  // the dialog's layout (framework)
};

// Answers the next print dialogs (IDOK or IDCANCEL); 0 restores the default (IDOK).
ULM_EXPORT void AfxSetPrintDialogAnswer(int nAnswer);
// Paper codes and sizes (tenths of a millimetre) the printer of a device mode offers.
ULM_EXPORT int DeviceCapabilities(LPCTSTR pDevice, LPCTSTR pPort, WORD fwCapability, void* pOutput,
                                  const DEVMODE* pDevMode);
