// The settings that map editing reads (the graphic-input personality's switches of the program and
// of the database), with their defaults. Filled from the application when there is one, so that
// the tools, pages and sheets run (and are tested) without it.
#pragma once

#include "core/CString.h"

struct EDITENV {
  int AskInput = 0;          // confirm new nodes and branches
  int PrivNode = 0;          // place a new node by two distances
  int NoNodeMove = 0;        // 1 nodes are not dragged, 2 a drag is confirmed
  int NoLineMove = 2;        // 1 lines are not dragged, 2 a drag is confirmed
  int FlDrawOut = 0;         // Apply of the node page closes the sheet
  int VidBr = 1;             // 0 a new branch is made between its nodes without drawing
  int FLDelBrAfterNode = 0;  // deleting a node's map object deletes its branches' objects too
  int MAIN = 0;              // main-line numbers of branches
  bool VOSPRA = false;       // hydraulics kept in step with edits
  bool arcBreak = false;     // damage records of branches are kept (moved with splits and merges)
  int planshet = 0;          // map squares grouped into named sheets
  char TitleRazd = '\'';     // the quote around names in titles
  int NumSqlNode = 0;        // nodes have characteristic labels that follow them
  int NumSqlBr = 0;          // branches have characteristic labels
  int IconName = 0;          // icons have name labels
  double HDrawText = 1.5;    // the smallest text height drawn (millimetres of the screen)
  int MarkBrNode = 0;        // selecting two nodes selects the branches between them
  // Characteristic labels of lines, buildings and contours (the number of values of their queries),
  // passports of equipment, branches and lines, building addresses, group passports by forms.
  // NumSqlLine_TOWN: the town's key table's value, for lines of the town's layers.
  int NumSqlLine = 0, NumSqlLine_TOWN = 0, NumSqlBl = 0, NumSqlPlot = 0;
  bool DESEQUIP = false, SCHEMBR = false, DESLINE = false, Building = false, FormsGroup = false;
};

EDITENV& EditEnv();
// Copies the application's values into EditEnv() (nothing without an application object).
void SyncEditEnvFromApp();
