// The process-wide set of type caches (built by SetAllInfo, released by DelAllInfo) and the label
// options of every preview: caption font, background colour and the second label height.
#pragma once

#include "core/wintypes.h"
#include "ui/LogFont.h"

class CDatabNet;
class CLineInfo;
class CDrawLineInfo;
class CTPNameInfo;
class CTPFontInfo;
class CTPSpLineInfo;
class CTPMaskInfo;
class CDesEquipInfo;
class CEqStateInfo;

ULM_EXPORT CLineInfo* GetLineInfo();
ULM_EXPORT CDrawLineInfo* GetDrawLineInfo();
ULM_EXPORT CTPNameInfo* GetTPNameInfo();
ULM_EXPORT CTPFontInfo* GetTPFontInfo();
ULM_EXPORT CDesEquipInfo* GetDesEquipInfo();
ULM_EXPORT CEqStateInfo* GetEqStateInfo();
ULM_EXPORT void SetLineInfo(CLineInfo* p);
ULM_EXPORT void SetDrawLineInfo(CDrawLineInfo* p);
ULM_EXPORT void SetTPNameInfo(CTPNameInfo* p);
ULM_EXPORT void SetTPFontInfo(CTPFontInfo* p);

ULM_EXPORT void SetCorOptions(LOGFONT lf, COLORREF background, int height2);
ULM_EXPORT void GetOptions(LOGFONT* lf, COLORREF* background, int* height2);
ULM_EXPORT void GetOptions1(LOGFONT* lf);
ULM_EXPORT void GetOptions2(COLORREF* background);
ULM_EXPORT void GetOptions3(int* height2);

// Builds every cache from the first base (fonts and label types also from the second) and links
// them; DelAllInfo deletes them and empties the slots.
ULM_EXPORT void SetAllInfo(CDatabNet* pDB, CDatabNet* pDB2);
ULM_EXPORT void DelAllInfo();

// Whether the library started: its language library was found.
ULM_EXPORT BOOL JentrupLoaded();
// The library's entry: on attach it reads the label options of ./Tavrel.ini, joins the extension
// libraries and loads its language library (FALSE, after a message, when that is missing).
ULM_EXPORT BOOL JentrupLibMain(HINSTANCE hInstance, DWORD dwReason);
