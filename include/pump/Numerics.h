// The numerics of pump characteristics and of the station optimiser: the numbered characteristic
// formulas, root finders and minimisers, the station's head balance, the distribution of a flow
// over groups, the combination searches and their objectives. Vectors are indexed from 1 (element
// 0 unused) unless said otherwise; results are small integer codes.
#pragma once

#include "core/CArray.h"
#include "core/wintypes.h"

struct PGROUPREC;
struct PUMPREC;
typedef CArray<PGROUPREC, PGROUPREC&> CPGroupRecArray;
typedef CArray<PUMPREC, PUMPREC&> CPumpRecArray;

extern "C" {

// ---- characteristic models
// Model 0: c1 - c2 x^2; 1: c1 - c2 x^c3 (|c3| <= 20, else -1e20); 2: c1 - c2 x^3; 3: c1 + c2 x^c3 (|c3| <=
// 20, else 1e40); 4: c1 + c2 x^2 + c3 x^4; 5: c1 + c2 x + c3 x^2; 8: the inverse of 3 (1e20 unless c2, c3
// > 0); 9: the inverse of 4 by the smaller root in x^2 (1e20 when there is none). *y is 0 first; a model
// above 9 returns at once, 6 and 7 leave the count; mode 1 computes, any other mode only counts.
ULM_EXPORT void FMOD(int model, int mode, int* count, int reserved, double* x, double* c, double* y);
// Derivatives of the model's value with respect to c1, c2, c3 into g[0], g[1], g[2].
ULM_EXPORT void GRFMOD(int model, int reserved, int count, int reserved2, double* x, double* c, double* g);
// First and second derivative with respect to the flow (models 0-5, and 9 as 5); other models leave
// *out unchanged.
ULM_EXPORT void DFMOD(int model, int r1, int r2, int r3, double* x, double* c, double* out);
ULM_EXPORT void D2FMOD(int model, int r1, int r2, int r3, double* x, double* c, double* out);
// Points (qOut[i], hOut[i]), i = 0 .. n-1, of the parabola from (0, hZero) that meets the head curve
// of model `code` (HF a, SF b, BET e) at flow q with its slope; 0, or 1 (q <= 0), 2 (n < 1), 3 (hZero
// < 0, a < 0 or b <= 0) with nothing written.
ULM_EXPORT int KOVPUMP(unsigned char code, float hZero, float a, float b, float e, float q, int n,
                       float* qOut, float* hOut);
// Least and greatest of a[0], a[stride], ... (n elements).
ULM_EXPORT void MNMX(const float* a, int n, int stride, float* min, float* max);

// ---- root finders and minimisers
// Machine epsilon of single precision.
ULM_EXPORT float MACHEPSF();
// Machine epsilon of double precision (from 0.1 halved).
ULM_EXPORT double MACHEPS();
// A zero of f in [ax, bx] by Brent's method in single precision.
ULM_EXPORT float ZEROIN(float ax, float bx, float (*f)(float), float tol);
ULM_EXPORT float ZEROINPar(float ax, float bx, float (*f)(float, void*), float tol, void* par);
// The same in double precision, f taking two pointers passed through.
ULM_EXPORT double ZEROINP(double a, double b, double (*g)(double, void*, void*), double tol, void* p1,
                          void* p2);
// The abscissa of the least value of g in [a, b] (Brent, double precision, two pointers through).
ULM_EXPORT double FMINP(double a, double b, double (*g)(double, void*, int*), double tol, void* data,
                        int* record);

// ---- distribution of a flow over groups and the combination search
// Objective: the terms of the running groups at flows x[1..m]; want[1..3] ask for values, first and
// second derivatives.
typedef void (*PUMPOBJECTIVE)(double* x, int m, int* want, double* values, double* gradient, double* second,
                              double* block, int* record);
// Least sum of the terms with sum x = total, lo <= x <= hi; 0, 1 (total outside), 4 (a negative
// second derivative of the first variable).
ULM_EXPORT int OPTSUM(PUMPOBJECTIVE f, void* data, int* record, int m, double total, double* lo, double* hi,
                      double tol, int maxIter, double* x, double* values, double* sum);
// Branch and bound over the pump counts of n groups; 0 found, 1 more than 50 groups or bound
// levels, 2 a distribution failed, 3 no combination delivers the demand.
ULM_EXPORT int OPTCOMB(PUMPOBJECTIVE f, double* qMin, double* qMax, int n, int* kMax, double demand,
                       double* pMin, double tol, int maxIter, void* data, int* record, int* kBest,
                       double* xBest, double* vBest, double* best);
// The objectives: fixed speed (power / motor efficiency of each group) and speed control.
ULM_EXPORT void OBJFIX(double* x, int m, int* want, double* values, double* gradient, double* second,
                       double* block, int* record);
ULM_EXPORT void OBJSPEED(double* x, int m, int* want, double* values, double* gradient, double* second,
                         double* block, int* record);
// r^p1 - p2 r^(p1-2) - p3 for the record {p1, p2, p3}: its zero is a unit's relative speed.
ULM_EXPORT double SPEEDFUN(double r, void* par, void* unused);

// ---- common-head strategies
// Counts of running pumps per group against one outlet head with the least power; 0, 1 (more than
// 50 groups), 13 (a usable group's S <= 0), 33 (no group gives the head), 44 (too little capacity).
ULM_EXPORT int EQHEAD(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                      double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                      int* kOut, double* best);
// The same with the head set by the network's characteristic Hs + Sn Q^2; qOut gets the group flows.
ULM_EXPORT int EQHEADNET(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                         double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                         int* kOut, double* best, double Hs, double Sn, double tol, double* qOut);
// The same with every running pump at its upper flow qRef except one throttled pump of a group of kind 2
// (kind[i]) that takes the rest, at least qMin; outputs the regulated group (-1 none), its pump's flow and
// the head reserve of each group; the terms are powers / eta. 2: no group may be regulated.
ULM_EXPORT int EQHEADREG(double* hin, double hout, double demand, int n, int* hqCode, double* H0, double* S,
                         double* e, int* nqCode, double* c1, double* c2, double* c3, double* qRef, int* avail,
                         int* kOut, double* best, double* eta, double* qMin, int* kind, int* regGroup,
                         double* regFlow, double* reserve);
// values[j] to out[indices[j]], j = 1 .. m; 3 when m > n or an index is above n.
ULM_EXPORT int SCATTER(double* values, int* indices, int m, double* out, int n);
}

// ---- the station's head balance
// Evaluates the running units of Groups/Pumps at trial outlet heads: mode 0 the station function at a,
// 1 the head of its least value in [a, b], 2 a head where it changes sign; 0 without units. The station
// function is z - k (H - Hs) Q / N / 100 (minus the efficiency for z 0); kind 2 with Sn > 0 balances
// the pumps against the network's resistance, kind 3 subtracts the network's flow.
ULM_EXPORT float CALFOR(int mode, float a, float b, float tol, float k, float z, float Sn, int kind, float H,
                        CPGroupRecArray* groups, CPumpRecArray* units);
// Units that CALFOR's table holds.
constexpr int kCalforUnits = 51;
// The least value of f in [a, b] (Brent, single precision abscissas).
ULM_EXPORT float FMIN(float a, float b, double (*f)(float), float tol);

// The head of model `code` (0 the parabola a - b q^2) at flow q with the coefficients HF, SF, BET.
ULM_EXPORT double PumpHead(int code, double hf, double sf, double bet, double q);
// The flow at which that curve gives head h (0 above its shut-off head).
ULM_EXPORT double PumpFlowAtHead(int code, double hf, double sf, double bet, double h);
// The power of model code + 3 at flow q with P0, P1, ALF.
ULM_EXPORT double PumpPower(int code, double p0, double p1, double alf, double q);
