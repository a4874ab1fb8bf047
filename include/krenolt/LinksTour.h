// The exchange part of the unattended map tour (ULM_MAP_TOUR): a few objects marked, the visible
// map written as a bitmap page and the whole map as an HTML page, and the marked-lists sheet's
// picture, all into the tour's folder.
#pragma once

class CKrenoltView;

void RunLinksTour(CKrenoltView* view, const char* folder);
// The overlays part, after it: hydraulic results, the damage marks, the vehicles in playback of their
// stored positions and the scanned sheet of the plan chosen from the placement history.
void RunOverlaysTour(CKrenoltView* view, const char* folder);
