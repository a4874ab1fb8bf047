// A stand-in for one of the libraries the map program binds by name, built only for the tests of
// the bindings: LINKMOD_<LIBRARY> chooses the library, DROP_<procedure> leaves a procedure out.
// Every call appends a line with its name and arguments to the file named by ULM_LINKMOD_LOG;
// answers that the tests vary come from environment variables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/wintypes.h"
#include "tolvar/AArray.h"

#include "krenolt/ModuleLinks.h"
#include "ui/CWnd.h"

namespace {

// Each library section below exports procedures that write their arguments to the log and hand
// back canned answers, so a test can compare the log with what the program should have passed. The
// exports build their line from the small formatters S, Nums and Db, pass it to Log, and take
// variable answers from EnvInt. No state is kept in memory between calls: the log file and the
// environment are the only links to the test. Without ULM_LINKMOD_LOG nothing is logged, yet the
// answers still come. The file is reopened in append mode for each line, so lines stay in call
// order and are on disk when the call returns.
[[maybe_unused]] void Log(const std::string& line) {
  const char* file = getenv("ULM_LINKMOD_LOG");
  if (!file) return;
  if (FILE* f = fopen(file, "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// The variable is read anew at each call, so a test can change an answer between two calls. Text
// that does not start with a number gives 0 through atoi, not def; def serves only when the
// variable is unset.
[[maybe_unused]] int EnvInt(const char* name, int def) {
  const char* v = getenv(name);
  return v ? atoi(v) : def;
}

// Numbers narrower than long, BYTE and bool included, convert to this overload, so a BYTE of 65 is
// logged as 65 and not as a letter. Each formatter brings its own leading space, so the callers
// join the pieces without separators.
[[maybe_unused]] std::string S(long v) { return " " + std::to_string(v); }
// The quotes keep an empty text visible as "" and show where a text with spaces ends.
[[maybe_unused]] std::string S(const CString& v) { return " \"" + std::string(v.GetString()) + "\""; }
// Elements stay in their stored order: 3 and 1 give " [3,1]". A null array reads " []", the same
// as an empty one.
[[maybe_unused]] std::string Nums(const CArray<long, long>* v) {
  std::string s = " [";
  if (v)
    for (INT_PTR i = 0; i < v->GetSize(); ++i) s += (i ? "," : "") + std::to_string((*v)[i]);
  return s + "]";
}
// The keys of a number set in ascending order.
[[maybe_unused]] std::string Nums(CMMap<long, long>* m) {
  // A hash map hands out its keys in no dependable order, so they are sorted to make the log line
  // repeatable. The values are dropped, and a null map gives " []".
  std::vector<long> keys;
  for (POSITION pos = m ? m->GetStartPosition() : nullptr; pos;) {
    long k = 0, v = 0;
    m->GetNextAssoc(pos, k, v);
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  std::string s = " [";
  for (size_t i = 0; i < keys.size(); ++i) s += (i ? "," : "") + std::to_string(keys[i]);
  return s + "]";
}
// Only presence is recorded, because an address would differ from run to run and could not be
// compared.
[[maybe_unused]] std::string Db(const void* db) { return db ? " db" : " null"; }

}  // namespace

// C linkage keeps the procedure's plain name in the symbol table, which a lookup by name needs,
// and default visibility exports it even when the build hides symbols. The plain name carries no
// parameter types, so a signature that differs from the caller's is not noticed when binding.
#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef LINKMOD_DRAVIK
EXPORT void InitProfile() { Log("InitProfile"); }
EXPORT void InitPiezom() { Log("InitPiezom"); }
#ifndef DROP_DrawProfile
EXPORT int DrawProfile(CDatabNet* db, long path, CString name, PIEZOMREQ* req) {
  // The request's first fields: Offon, mode, system (the test reads them back from the log).
  const int* r = reinterpret_cast<const int*>(req);
  // A null request is logged as -1 in place of its first field.
  Log("DrawProfile" + Db(db) + S(path) + S(name) + S(r ? r[0] : -1));
  return 1;
}
#endif
#ifndef DROP_DrawPiezom
EXPORT int DrawPiezom(CDatabNet* db, long path, CString name, BYTE cmp, PIEZOMREQ*) {
  Log("DrawPiezom" + Db(db) + S(path) + S(name) + S(cmp));
  return 1;
}
#endif
// Both bases are logged, then the text, so swapped paths or bases show up: the order is path,
// cmpPath, name, cmp.
EXPORT int DrawCompPiezom(CDatabNet* db, CDatabNet* cmpDb, CString text, long path, long cmpPath, CString name,
                          BYTE cmp, PIEZOMREQ*) {
  Log("DrawCompPiezom" + Db(db) + Db(cmpDb) + S(text) + S(path) + S(cmpPath) + S(name) + S(cmp));
  return 1;
}
#endif

#ifdef LINKMOD_NOSTREL
EXPORT int VospraNode(long node, int system, int regime) {
  Log("VospraNode" + S(node) + S(system) + S(regime));
  return EnvInt("ULM_LINKMOD_RESULT", 1);
}
EXPORT int PiezomGetAndRun(CDatabNet* mainDb, CDatabNet* netDb, bool piez, int system, int regime, long person,
                           int base, long* path, int* scratch, CString* name, int* cmp, CDatabNet* cmpDb,
                           CString* cmpText) {
  // The incoming path and scratch are logged before the lines below overwrite them. All the output
  // pointers must be valid, and they are filled whatever ULM_LINKMOD_PIEZOM answers.
  Log("PiezomGetAndRun" + Db(mainDb) + Db(netDb) + S(piez) + S(system) + S(regime) + S(person) + S(base) +
      S(*path) + S(*scratch) + Db(cmpDb));
  *path = 77;
  *scratch = 78;  // the number of the copy in the compared base
  *name = "run path";
  *cmp = 1;
  *cmpText = "compared";
  return EnvInt("ULM_LINKMOD_PIEZOM", 1);
}
EXPORT int CorGlcomp2(int, int, int, int, int) { return 0; }
EXPORT int DelNbrLedge2(int system, int regime, long branch) {
  Log("DelNbrLedge2" + S(system) + S(regime) + S(branch));
  return 0;
}
EXPORT bool WPathExist(CDatabNet* db, long person, long* path, CString* name, BYTE system, BYTE regime, BYTE* cmp,
                       BYTE byPath, BYTE localised) {
  // cmp is only read here, as the caller's incoming value; path and name are the outputs. They are
  // set even when the answer is false.
  Log("WPathExist" + Db(db) + S(person) + S(system) + S(regime) + S(*cmp) + S(byPath) + S(localised));
  *path = 12;
  *name = "current path";
  return EnvInt("ULM_LINKMOD_PATH", 1) != 0;
}
EXPORT bool WPathVosp(BYTE system, BYTE regime, long person, BYTE newSett, BYTE mode, BYTE sett,
                      CArray<BYTE, BYTE>* kinds, CArray<long, long>* nums, long* path, CString* name, BYTE* show,
                      BYTE* selKind) {
  // kinds must not be null, while nums may be, since Nums checks it.
  std::string k = " [";
  for (INT_PTR i = 0; i < kinds->GetSize(); ++i) k += (i ? "," : "") + std::to_string((*kinds)[i]);
  Log("WPathVosp" + S(system) + S(regime) + S(person) + S(newSett) + S(mode) + S(sett) + k + "]" + Nums(nums));
  *path = 31;
  *name = "new path";
  *show = BYTE(EnvInt("ULM_LINKMOD_SHOW", 0));
  *selKind = 4;
  // The answer shares ULM_LINKMOD_PATH with WPathExist; the different numbers, 31 here and 12
  // there, tell a test which of the two supplied the path.
  return EnvInt("ULM_LINKMOD_PATH", 1) != 0;
}
EXPORT bool WPathDel(CDatabNet*, long, long, long, BYTE, BYTE, BYTE, BYTE) { return false; }
EXPORT int VospraBranch(long branch, int system, int pipe) {
  Log("VospraBranch" + S(branch) + S(system) + S(pipe));
  // Pipe 2 has a variable of its own, so a test can let one pipe succeed and the other fail within
  // one operation.
  return pipe == 2 ? EnvInt("ULM_LINKMOD_RESULT2", 1) : EnvInt("ULM_LINKMOD_RESULT", 1);
}
class CRegulat;
EXPORT int GetRegulat(int, CRegulat**, bool) { return 0; }
EXPORT int Localiz(CWnd*, long person, long system, long regime, CMMap<long, long>* branches,
                   CMMap<long, long>* edges) {
  // Both sets go through the sorting Nums, so the order in which the caller filled them does not
  // matter.
  Log("Localiz" + S(person) + S(system) + S(regime) + Nums(branches) + Nums(edges));
  return EnvInt("ULM_LINKMOD_RESULT", 1);
}
#ifndef DROP_KanalZ
EXPORT int KanalZ(CWnd*, long person, long system, CMMap<long, long>* branches) {
  Log("KanalZ" + S(person) + S(system) + Nums(branches));
  return 0;
}
#endif
EXPORT int LoadBr(CWnd*, long person, long system, long branch, double* value) {
  // The value is read through the pointer, which must be valid, and printed with six decimals: 1.5
  // becomes 1.500000.
  Log("LoadBr" + S(person) + S(system) + S(branch) + " " + std::to_string(*value));
  return 0;
}
EXPORT int VospraCalcAutoAll(int system) {
  Log("VospraCalcAutoAll" + S(system));
  // A fixed answer that no variable changes, distinct from the usual 0 and 1.
  return 7;
}
#ifndef DROP_CreateLedgeGlcomp
EXPORT int CreateLedgeGlcomp(CDatabNet* db, int system, int pipe) {
  Log("CreateLedgeGlcomp" + Db(db) + S(system) + S(pipe));
  return 0;
}
#endif
#endif

#ifdef LINKMOD_TROSK
EXPORT bool InitTrosk() {
  // The call is logged before the answer, so a build with TROSK_REFUSES still shows that
  // initialisation was attempted.
  Log("InitTrosk");
#ifdef TROSK_REFUSES
  return false;
#else
  return true;
#endif
}
EXPORT bool ShowTrosk(long node, BYTE scheme, int kind, CString title, BYTE zero, int order) {
  Log("ShowTrosk" + S(node) + S(scheme) + S(kind) + S(title) + S(zero) + S(order));
  return true;
}
EXPORT bool InitPrintFrame(long, long, long) {
  Log("InitPrintFrame");
  return true;
}
EXPORT bool DrawPrintFrame(CDC*) {
  Log("DrawPrintFrame");
  return true;
}
#endif

#ifdef LINKMOD_YLMASK
EXPORT void GetExcel() { Log("GetExcel"); }
#ifndef DROP_OutExcel
EXPORT void OutExcel() { Log("OutExcel"); }
#endif
#endif

#ifdef LINKMOD_PENTROK
// It opens no windows of its own: the tests give the map program's record real ones.
EXPORT HWND StartOrder(CDatabNet* net, CDatabNet* city, CDatabNet* meta, CDatabNet* main, CDatabNet* town, CWnd* owner,
                       int base, CString folder) {
  // Only whether a folder was given is logged, not its path, so the line does not depend on where
  // the test runs.
  Log("StartOrder" + Db(net) + Db(city) + Db(meta) + Db(main) + Db(town) + Db(owner) + S(base) +
      (folder.IsEmpty() ? " nofolder" : " folder"));
  return nullptr;
}
EXPORT HWND StartBrk(CDatabNet* net, CDatabNet* city, CDatabNet* meta, CDatabNet* main, CDatabNet* town, CWnd* owner,
                     int base, CString folder, int kind, long number, int third, CString text) {
  Log("StartBrk" + Db(net) + Db(city) + Db(meta) + Db(main) + Db(town) + Db(owner) + S(base) + S(kind) + S(number) +
      S(third) + S(text));
  return nullptr;
}
EXPORT int CloseOrder(int count, int* kinds, int* numbers) {
  // A negative count still reads one pair, so both arrays then need at least one element. Count 2
  // with kinds 1, 3 and numbers 10, 20 gives "CloseOrder 2 1/10 3/20"; if either array is null,
  // only the count is written.
  std::string line = "CloseOrder" + S(count);
  const int n = count < 0 ? 1 : count;
  for (int i = 0; i < n && kinds && numbers; ++i) line += S(kinds[i]) + "/" + std::to_string(numbers[i]);
  Log(line);
  return 0;
}
EXPORT void RegistrParamBrk(BYTE* block1, BYTE* block2) { Log(std::string("RegistrParamBrk") + Db(block1) + Db(block2)); }
#endif

#ifdef LINKMOD_HALBRUN
EXPORT void InitHalbrun() { Log("InitHalbrun"); }
EXPORT void DrawHalbrun(CDatabNet* db, long node) { Log("DrawHalbrun" + Db(db) + S(node)); }
#endif

#ifdef LINKMOD_CWELMAR
EXPORT int Cwelmar(long node, CString name, CDatabNet* db, BYTE person, BYTE regime, BYTE system, BYTE mode) {
  Log("Cwelmar" + S(node) + S(name) + Db(db) + S(person) + S(regime) + S(system) + S(mode));
  return 0;
}
#endif

#ifdef LINKMOD_GASKUVEL
EXPORT int Askuvel(CDatabNet* meta, CDatabNet* names, CDatabNet* city, CDatabNet* net, long number, int zero,
                   CDatabNet* main, int zero2, int zero3, CDatabNet* scr) {
  Log("Askuvel" + Db(meta) + Db(names) + Db(city) + Db(net) + S(number) + S(zero) + Db(main) + S(zero2) + S(zero3) +
      Db(scr));
  return 0;
}
#endif

#ifdef LINKMOD_NUVRELL
EXPORT int Uvrelmo(long node, BYTE type) {
  Log("Uvrelmo" + S(node) + S(type));
  return 0;
}
#endif

#ifdef LINKMOD_OSTRAFEL
EXPORT int CallOstrafel() {
  Log("CallOstrafel");
  return 0;
}
#endif

#ifdef LINKMOD_TARQUEL
#include "krenolt/ImportParams.h"
#include "tolvar/DBFFile.h"
namespace {
// The conversion's two tables in the working folder: a line of two points given three point
// rows, a text whose x has a decimal comma, a node (not imported), a line declaring more points
// than it has, a line with a damaged coordinate.
void WriteTables() {
  // The level goes into every object row, so one variable moves the whole sample to another level.
  const long level = EnvInt("ULM_LINKMOD_TARQUEL_LEVEL", 1);
  DBFFIELD objs[6] = {{"VIDOBJ", 'N', 3, 0}, {"NUM", 'N', 10, 0}, {"TYPE", 'N', 3, 0},
                      {"DLEVEL", 'N', 3, 0}, {"NUMPOINT", 'N', 5, 0}, {"NAME", 'C', 40, 0}};
  // The 6 and 5 match the six field definitions and the five rows added below; keep them in step
  // when adding either. The values of each row follow the order of the fields in objs.
  CDBFFile scrt("scrt.dbf", 6, 5, objs);
  scrt.Create();
  scrt.AddRec(false, 1L, 10L, 1L, level, 2L, "line");
  scrt.AddRec(false, 2L, 20L, 1L, level, 3L, "text");
  scrt.AddRec(false, 3L, 30L, 1L, level, 1L, "node");
  scrt.AddRec(false, 1L, 40L, 1L, level, 5L, "short");
  scrt.AddRec(false, 1L, 50L, 1L, level, 2L, "damaged");
  scrt.Close();
  // X and Y are character fields, which is what lets the rows hold "12,5" and "abc" as well as
  // proper numbers.
  DBFFIELD pts[5] = {{"VIDOBJ", 'N', 3, 0}, {"NUM", 'N', 10, 0}, {"NPOINT", 'N', 5, 0}, {"X", 'C', 20, 0},
                     {"Y", 'C', 20, 0}};
  CDBFFile xy("scrxyt.dbf", 5, 11, pts);
  xy.Create();
  // Rows are tied to their object by VIDOBJ and NUM, and NPOINT counts from 0. Object 10 declares
  // 2 points in scrt but gets rows 0, 1 and 2, while object 40 declares 5 and gets two.
  xy.AddRec(false, 1L, 10L, 0L, "100", "200");
  xy.AddRec(false, 1L, 10L, 1L, "300", "200");
  xy.AddRec(false, 1L, 10L, 2L, "500", "900");
  xy.AddRec(false, 2L, 20L, 0L, "12,5", "40");
  xy.AddRec(false, 2L, 20L, 1L, "60", "40");
  xy.AddRec(false, 2L, 20L, 2L, "4", "0");
  xy.AddRec(false, 3L, 30L, 0L, "1", "1");
  xy.AddRec(false, 1L, 40L, 0L, "1", "1");
  xy.AddRec(false, 1L, 40L, 1L, "2", "2");
  xy.AddRec(false, 1L, 50L, 0L, "abc", "1");
  xy.AddRec(false, 1L, 50L, 1L, "3", "3");
  xy.Close();
}
// The fields of the exchange record the map program fills, and the answer the test asks for.
int Tarquel(const char* name, IMPORTPARAMS* r) {
  // Shared by the five conversions, with name telling them apart in the log. The mask keeps the
  // low byte of town, so a signed -1 is logged as 255.
  Log(std::string(name) + S(r->path) + S(r->dsn) + S(r->group) + S(r->typsys) + S(r->final) + S(r->state) +
      S(r->iswincdp) + S(r->person) + S(r->town & 0xFF));
  return EnvInt("ULM_LINKMOD_TARQUEL", 0);
}
}  // namespace
EXPORT int MifToDbf(IMPORTPARAMS* r) {
  // The tables are written only when the answer will be 0; otherwise none are made, and tables
  // left from an earlier run are not removed. Of the five conversions only this one writes them.
  if (EnvInt("ULM_LINKMOD_TARQUEL", 0) == 0) WriteTables();
  return Tarquel("MifToDbf", r);
}
EXPORT int MifToDbfEx(IMPORTPARAMS* r) { return Tarquel("MifToDbfEx", r); }
EXPORT int DbfToMdb(IMPORTPARAMS* r) { return Tarquel("DbfToMdb", r); }
EXPORT int ScrToMif(IMPORTPARAMS* r) { return Tarquel("ScrToMif", r); }
EXPORT int ScrToMifEx(IMPORTPARAMS* r) { return Tarquel("ScrToMifEx", r); }
#endif

#ifdef LINKMOD_SWITCH
// Logs the request's mode and order and every record, ends the switching period and replies to
// the owner window with wParam 1.
namespace {
// req must be valid, while a null list logs just the mode and order. Each record becomes one
// bracketed group: kind, number, quoted name, scheme, category, value and typetopo.
void LogRecords(const char* name, PIEZOMREQ* req, USWITCHLIST* list) {
  std::string line = std::string(name) + S(req->MODESW) + S(req->OrderInWork);
  for (INT_PTR i = 0; list && i < list->GetSize(); ++i) {
    const USWITCHOBJ& r = (*list)[i];
    line += " [" + std::to_string(r.kind) + " " + std::to_string(r.number) + " \"" + r.name.GetString() + "\" " +
            std::to_string(r.scheme) + " " + std::to_string(r.category) + " " + std::to_string(r.value) + " " +
            std::to_string(r.typetopo) + "]";
  }
  Log(line);
}
}  // namespace
// A source record (the graph's) is logged with its node and pressures; a test makes the library
// fail by its answer.
EXPORT int SwChenN(int one, PIEZOMREQ* req, USWITCHLIST* list, int* active, SWSOURCEREC* src) {
  // The flag is put into the text first because it may be cleared further down; the log shows the
  // value the caller passed in.
  std::string name = "SwChenN active=" + std::to_string(*active);
  if (src) {
    char pressures[160];
    // Four fixed decimals keep the line the same for tiny rounding differences, and snprintf cuts
    // the text off at the buffer's size.
    snprintf(pressures, sizeof pressures, " source %d %.4f %.4f %.4f", src->node, double(src->supplyOverMakeUp),
             double(src->returnOverMakeUp), double(src->pressure));
    name += pressures;
  }
  LogRecords(name.c_str(), req, list);
  // The period stays open when the test asks for it (the library's session window in use).
  if (!EnvInt("ULM_LINKMOD_SWITCH_OPEN", 0)) *active = 0;
  // The reply is posted, not sent, so the owner handles it from its message queue and not inside
  // this call. It is posted even when the answer below reports a failure.
  if (req->pOwner) req->pOwner->PostMessage(req->ReplyMsg, 1, 0);
  return EnvInt("ULM_LINKMOD_SWITCH_RESULT", 0);
}
EXPORT int OnKorArhN(PIEZOMREQ* req, USWITCHLIST* list) {
  // Unlike SwChenN, this one posts no reply and has no period flag to end.
  LogRecords("OnKorArhN", req, list);
  return 0;
}
#endif

#ifdef LINKMOD_EBRASOL
EXPORT int wchcons(CDatabNet* names, CDatabNet* city, CDatabNet* net, long node, int kind, CDatabNet* main, int forNode,
                   int zero, CDatabNet* scr) {
  Log("wchcons" + Db(names) + Db(city) + Db(net) + S(node) + S(kind) + Db(main) + S(forNode) + S(zero) + Db(scr));
  return 0;
}
#endif
