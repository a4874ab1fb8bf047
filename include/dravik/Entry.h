// The plain entry points of the graph library that the map program binds by name, and their types:
// the map program declares its procedure slots with these.
#pragma once

#include "core/CString.h"
#include "core/wintypes.h"
#include "swlink/SwitchLink.h"

class CDatabNet;

extern "C" {
// Make the document types the drawing entries create their graphs of.
ULM_EXPORT void InitProfile();
ULM_EXPORT void InitPiezom();
// A longitudinal profile, a piezometric graph, and a piezometric graph compared with another base
// of the path pathNumber (pathName its title) under the request's settings; the compared base
// holds the path under its own number there (comparisonPath).
ULM_EXPORT int DrawProfile(CDatabNet* pDB, long nPath, CString sPathName, PIEZOMREQ* pReq);
ULM_EXPORT int DrawPiezom(CDatabNet* pDB, long nPath, CString sPathName, BYTE bPathFlag, PIEZOMREQ* pReq);
ULM_EXPORT int DrawCompPiezom(CDatabNet* pDB, CDatabNet* pDBComp, CString sCompName, long nPath, long nCompPath,
                              CString sPathName, BYTE bPathFlag, PIEZOMREQ* pReq);
}

typedef void (*PFN_InitGraph)();
typedef int (*PFN_DrawProfile)(CDatabNet* netDb, long pathNumber, CString pathName, PIEZOMREQ* request);
typedef int (*PFN_DrawPiezom)(CDatabNet* netDb, long pathNumber, CString pathName, BYTE comparisonFlag,
                              PIEZOMREQ* request);
typedef int (*PFN_DrawCompPiezom)(CDatabNet* netDb, CDatabNet* comparisonDb, CString comparisonText, long pathNumber,
                                  long comparisonPath, CString pathName, BYTE comparisonFlag, PIEZOMREQ* request);
