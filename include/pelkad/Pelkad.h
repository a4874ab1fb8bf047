// The procedures of the node-structure library (libpelkad) as the map program binds them by name:
// the editor of a node's inner structure, the properties of one inner edge, the redrawing of a
// node's inner edges and the deletion of a node's structure. The first three take the five bases
// (network, graphics, city and classifiers, main, meta) and a text the library does not read.
#pragma once

#include "core/CString.h"

class CDatabNet;

// "Pelkad": the editor; 0 nothing written, 1 a load failed, 4 written (the map redraws the node).
typedef int (*PFN_Pelkad)(CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CString, long node,
                          int type);
// "edgprop": the properties of one inner edge.
typedef int (*PFN_edgprop)(CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CString, long edge,
                           int mode);
// "WrStStr": the node's inner edges written to the map again.
typedef int (*PFN_WrStStr)(CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CDatabNet*, CString, long node,
                           int quiet);
// "DelInstrN": the node's inner structure deleted; 0 done, -1 failed.
typedef int (*PFN_DelInstrN)(CDatabNet* net, CDatabNet* graphics, long node);

// The exports themselves, for the library's own tests.
extern "C" ULM_EXPORT int WrStStr(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers,
                                  CDatabNet* mainDb, CDatabNet* meta, CString text, long node, int countOnly);
extern "C" ULM_EXPORT int edgprop(CDatabNet* net, CDatabNet* graphics, CDatabNet* classifiers,
                                  CDatabNet* mainDb, CDatabNet* meta, CString text, long edge, int mode);
extern "C" ULM_EXPORT int DelInstrN(CDatabNet* net, CDatabNet* graphics, long node);
