// The record of map exchange with the interchange-file library Tarquel: passed by pointer to every
// procedure of the library and edited by the placement dialog of imported objects. Fields in the
// library's order (not its 32-bit offsets); fields the library sets and uses itself are kept as
// opaque room. Its parameter file Tarquel.ini lies in the record's folder.
#pragma once

#include <cstdint>

#include "core/CArray.h"
#include "core/CString.h"

// Sections of Tarquel.ini.
enum : int { IMPPAR_MIFDBF = 1, IMPPAR_DBFMDB = 2, IMPPAR_MIFMDB = 3, IMPPAR = 4 };

// Placement states of the record sent to the main frame.
enum : int32_t { IMPORT_PREVIEW = 1, IMPORT_STORE = 2, IMPORT_CANCEL = 3 };

struct IMPORTPARAMS {
  CString tq0;       // set and used by the library
  CString dsn;       // data-source name of the target base
  CString path;      // folder of Tarquel.ini and its key Path
  CString tq12, tq16, tq20;
  int32_t typsys = -1;   // system type
  int32_t group = 0;     // database group of the target base: 2 town, 4 current network
  int32_t sizx = 0, sizy = 0;
  int32_t final = 0;     // 1 a final call, 0 a preparatory one
  int32_t iswincdp = 0, iscoorddir = 0;
  int32_t tq52 = 0, tq56 = 0;
  int32_t lntpp = -1, lnlevp = -1, txtpp = -1, txlevp = -1, prtpp = -1, prlevp = -1;
  int32_t codlp = -1, codtp = -1, codpp = -1;
  int32_t store = 0;         // 1 when the user agreed to store
  int32_t counts[3] = {};    // the counts the library reports for the storing question
  int32_t person = 0;        // the current person code
  unsigned char tq116[12] = {};
  // The second stage: shift and scale in X and Y, radius, rotation in degrees.
  double ax = 0, cxx = 1, ay = 0, cyy = 1, radp = 5, angl = 0;
  double tq176 = 0;
  CArray<double, double> tqDoubles;
  CArray<int32_t, int32_t> tqInts;
  int32_t town = -1;  // a non-zero low byte: the town database
  // Extent of the imported objects in map units.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t state;      // placement state (or the export's flag); set only where it is meant
  // The first stage (the conversion's transform): scales, shifts, rotation.
  double sx1 = 0, sy1 = 0, dx1 = 0, dy1 = 0, rot1 = 0;

  IMPORTPARAMS() = default;
  // A copy takes every field but the placement state.
  IMPORTPARAMS(const IMPORTPARAMS& o) { *this = o; }
  IMPORTPARAMS& operator=(const IMPORTPARAMS& o);

  // Tarquel.ini in the folder; false when a value was missing (a number of sections 1 to 3, or
  // Path of section 4).
  CString IniFile() const;
  bool Load(int section);
  void Save(int section) const;
  // The second stage to identity: scales 1, shifts 0, rotation 0.
  void SetIdentity();
};

// The record of the current import (the library's binding fills its sheet size).
IMPORTPARAMS& ImportParams();
