// Ini values, connect strings, copy statements, files and folders, the language library, and small
// numeric helpers of the common library.
#pragma once

#include "core/CString.h"
#include "core/Geometry.h"

// Ini values (note the argument order, which differs between reading and writing).
ULM_EXPORT CString GetPPString(CString file, CString section, CString key, CString def);
ULM_EXPORT double GetPPDouble(CString file, CString section, CString key, double def);
ULM_EXPORT void WPPS(CString section, CString key, CString value, CString file);

ULM_EXPORT CString GetDSN(CString connect);
ULM_EXPORT CString GetInsIntoSQL(CString sourcePrefix, CString table, CString columns, CString sourceColumns,
                                 CString sourceTable);
ULM_EXPORT bool IsContain(long value, long mask);

ULM_EXPORT void MakeDir(CString dir);
ULM_EXPORT CString GetFullPath(CString path);
ULM_EXPORT void GetFilePathNameExt(CString full, CString* path, CString* name, CString* ext);
ULM_EXPORT int DeleteFiles(CString dir, CString mask);
ULM_EXPORT int SHDeleteFilesS(CString files);

ULM_EXPORT HINSTANCE LoadResDll(CString module);
ULM_EXPORT bool IsNT();

// The fixed part of a program's version information.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0xFEEF04BD;
  DWORD dwStrucVersion = 0x00010000;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};
// The version of one of the system's own programs or libraries (file null: the running program);
// false, info unchanged, for any other file.
ULM_EXPORT bool GetVerFixedInfo(VS_FIXEDFILEINFO& info, const char* file);

ULM_EXPORT long ent(double x);
ULM_EXPORT long entUp(double x);
// Rounding to the nearest integer with halves away from zero is the C library's round()/lround(),
// which gives the same results; the common library declares no second function of that name.
ULM_EXPORT POINT roundPoint(double x, double y);
ULM_EXPORT RECT roundRect(double left, double top, double right, double bottom);
ULM_EXPORT bool IntersectSegment(double a1, double a2, double b1, double b2, double& r1, double& r2);
ULM_EXPORT bool IntersRect(const CRect* a, const CRect* b, CRect* out);
ULM_EXPORT void Clear(int* array, long n);
ULM_EXPORT void Clear(long* array, long n);
ULM_EXPORT void Clear(float* array, long n);
ULM_EXPORT void Clear(double* array, long n);
ULM_EXPORT void Clear(unsigned char* array, long n);
ULM_EXPORT void Clear(void** array, long n);
