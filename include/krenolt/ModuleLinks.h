// What the map program hands to the libraries it binds by name at run time: the module request
// record (a snapshot of the settings that the graph and switching libraries read: PIEZOMREQ, of the
// switching binding's library swlink) and the types of the procedures it looks up. The gateways
// themselves are members of FASQDLL (Settings.h); the switching library's binding is swlink's.
#pragma once

#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"
#include "dravik/Entry.h"
#include "tolvar/AArray.h"
#include "swlink/SwitchLink.h"
#include "trosk/Trosk.h"

class CDatabNet;
class CWnd;
struct FASQALL;
struct FASQDLL;

// The settings the module links and their commands read: the application's, or the defaults when
// there is none.
ULM_EXPORT const FASQALL& LinkSettings();

// The bindings of the process: those of the application object, or of the process when there is
// none (tools and tests that run without it).
ULM_EXPORT FASQDLL& ModuleLinks();

// The one module request record of the process.
ULM_EXPORT PIEZOMREQ& ModuleRequest();

// Where libraries are bound from: absolute folders only (by default the program's folder and the
// folder of the system's own libraries), never the library path or the current folder. An empty
// list restores the default; tests point it at folders of test modules.
ULM_EXPORT void SetModuleLinkFolders(const std::vector<CString>& folders);
ULM_EXPORT std::vector<CString> GetModuleLinkFolders();

// Number lists handed to the hydraulic library.
typedef CArray<long, long> LINKNUMS;
typedef CArray<BYTE, BYTE> LINKKINDS;
// A set of object numbers (keys; the values are the library's own).
typedef CMMap<long, long> LINKSET;

// Procedures of the hydraulic library.
typedef int (*PFN_VospraNode)(long node, int system, int regime);
typedef int (*PFN_VospraBranch)(long branch, int system, int pipe);
typedef int (*PFN_CorGlcomp2)(int system, int regime, int calcAll, int glcompRecalc, int glcompDelete);
typedef int (*PFN_DelNbrLedge2)(int system, int regime, long branch);
typedef int (*PFN_PiezomGetAndRun)(CDatabNet* mainDb, CDatabNet* netDb, bool piezometric, int system, int regime,
                                   long person, int baseNumber, long* pathNumber, int* comparedPath, CString* pathName,
                                   int* comparisonFlag, CDatabNet* comparisonDb, CString* comparisonText);
typedef bool (*PFN_WPathExist)(CDatabNet* netDb, long person, long* pathNumber, CString* pathName, BYTE system,
                               BYTE regime, BYTE* comparisonFlag, BYTE piezometricOrByPath, BYTE localised);
typedef bool (*PFN_WPathDel)(CDatabNet* netDb, long person, long path1, long path2, BYTE system, BYTE regime,
                             BYTE flag1, BYTE flag2);
typedef bool (*PFN_WPathVosp)(BYTE system, BYTE regime, long person, BYTE newPathSett, BYTE mode, BYTE pathSetting,
                              LINKKINDS* kinds, LINKNUMS* numbers, long* pathNumber, CString* pathName,
                              BYTE* showGraph, BYTE* selectionKind);
class CRegulat;
typedef int (*PFN_GetRegulat)(int system, CRegulat** regulat, bool open);
typedef int (*PFN_Localiz)(CWnd* mainWnd, long person, long system, long regime, LINKSET* branches, LINKSET* edges);
typedef int (*PFN_KanalZ)(CWnd* mainWnd, long person, long system, LINKSET* branches);
typedef int (*PFN_LoadBr)(CWnd* mainWnd, long person, long system, long branch, double* value);
typedef int (*PFN_VospraCalcAutoAll)(int system);
typedef int (*PFN_CreateLedgeGlcomp)(CDatabNet* calcDb, int system, int pipe);
// Not in the binding table: asked of the bound hydraulic library by name.
typedef int (*PFN_GetPstFlagB)(long node);

// Procedures of the graph library (PFN_InitGraph, PFN_DrawProfile ...) are the library's own
// (dravik/Entry.h).

// Start and end calls without arguments (spreadsheet output, the halftone library).
typedef void (*PFN_Void)();
// The scheme viewer's procedure types (PFN_InitTrosk, PFN_ShowTrosk ...) are the library's own
// (trosk/Trosk.h).

// Slots of the hydraulic library's procedures in FASQDLL::m_Nostrel.
enum NOSTRELPROC {
  NP_VospraNode,
  NP_PiezomGetAndRun,
  NP_CorGlcomp2,
  NP_DelNbrLedge2,
  NP_WPathExist,
  NP_WPathVosp,
  NP_WPathDel,
  NP_VospraBranch,
  NP_GetRegulat,
  NP_Localiz,
  NP_KanalZ,
  NP_LoadBr,
  NP_VospraCalcAutoAll,
  NP_CreateLedgeGlcomp,
};
enum DRAVIKPROC { DP_InitProfile, DP_InitPiezom, DP_DrawProfile, DP_DrawPiezom, DP_DrawCompPiezom };
enum TROSKPROC { TP_InitTrosk, TP_ShowTrosk, TP_InitPrintFrame, TP_DrawPrintFrame };

// A bound procedure of a slot cast to its type.
template <typename F>
inline F LinkProc(void* const* procs, int index) {
  return reinterpret_cast<F>(procs[index]);
}
