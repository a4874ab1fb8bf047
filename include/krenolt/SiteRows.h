// The pipe sections (`site`) of branches that an edit of the map cuts or joins.
#pragma once

class CDatabNet;

// The pipe sections of a branch cut at a node set into it, `share` being the part of the branch
// from its start to the node: on every pipe (`TFB`) the sections that lie before the node stay on
// oldBranch, those after it go to newBranch, numbered from 1 in their order, and the section the
// node falls in is cut in two, its length and resistances shared by length. True when done or when
// there are no sections; false when a statement failed (no transaction of its own: the caller's
// decides). `divided` tells whether any section changed. With `byLine` (a network of several
// lines) each line of a pipe (`NLINE`) is divided on its own, the new branch numbering the sections
// of a pipe on from one line to the next.
bool CorrNewSite(CDatabNet* net, long oldBranch, long newBranch, double share, bool* divided = nullptr,
                 bool byLine = false);
