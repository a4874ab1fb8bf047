"""Checks the station optimiser's searches against brute force over every count of running pumps.

Each line of the file is a JSON object: the routine ("eqhead", "eqheadreg", "eqheadnet", "optcomb",
"optsum"), the station's groups and the routine's answer (code, counts, least power). The least
power of every admissible combination is recomputed here and compared; exit code 1 with the lines
that differ."""
import itertools
import json
import math
import sys

from scipy.optimize import brentq, minimize


def fmod(model, x, c1, c2, c3):
    if model == 0:
        return c1 - c2 * x * x
    if model == 1:
        return c1 - c2 * x ** c3 if abs(c3) <= 20 else -1e20
    if model == 2:
        return c1 - c2 * x ** 3
    if model == 3:
        return c1 + c2 * x ** c3 if abs(c3) <= 20 else 1e40
    if model == 4:
        return c1 + c2 * x * x + c3 * x ** 4
    if model == 5:
        return c1 + c2 * x + c3 * x * x
    return 0.0


def head(g, q):
    return fmod(g["hq"], q, g["H0"], g["S"], g["e"])


def flow_at(g, h):
    d = g["H0"] - h
    if d <= 0:
        return 0.0
    return math.sqrt(d / g["S"]) if g["hq"] == 0 else (d / g["S"]) ** (1 / g["e"])


def power(g, q):
    return fmod(g["nq"] + 3, q, g["c1"], g["c2"], g["c3"])


def counts(groups, usable):
    ranges = [range(g["avail"] + 1) if ok else range(1) for g, ok in zip(groups, usable)]
    return itertools.product(*ranges)


def eqhead(case):
    groups, demand = case["groups"], case["demand"]
    h = [case["hout"] - g["hin"] for g in groups]
    usable = [g["avail"] > 0 and head(g, g["qRef"]) >= hh for g, hh in zip(groups, h)]
    if not any(usable):
        return 33, None
    q = [flow_at(g, hh) if ok else 0 for g, hh, ok in zip(groups, h, usable)]
    if sum(g["avail"] * qq for g, qq in zip(groups, q)) < demand:
        return 44, None
    best = None
    for k in counts(groups, usable):
        if sum(kk * qq for kk, qq in zip(k, q)) < demand - 1e-9:
            continue
        p = sum(kk * power(g, qq) for kk, g, qq in zip(k, groups, q) if kk)
        if best is None or p < best:
            best = p
    return 0, best


def eqheadreg(case):
    groups, demand = case["groups"], case["demand"]
    h = [case["hout"] - g["hin"] for g in groups]
    usable = [g["avail"] > 0 and head(g, g["qMin"]) >= hh and g["qRef"] > 0 for g, hh in zip(groups, h)]
    if not any(usable):
        return 33, None
    if not any(ok and g["kind"] == 2 for g, ok in zip(groups, usable)):
        return 2, None
    u = [g["qRef"] for g in groups]
    eta = [g["eta"] if g["eta"] > 0 else 1 for g in groups]
    if sum(g["avail"] * uu for g, uu, ok in zip(groups, u, usable) if ok) < demand:
        return 44, None
    best = None
    for k in counts(groups, usable):
        cap = sum(kk * uu for kk, uu in zip(k, u))
        if cap < demand - 1e-9:
            continue
        full = sum(kk * power(g, uu) / ee for kk, g, uu, ee in zip(k, groups, u, eta) if kk)
        for m, g in enumerate(groups):
            if g["kind"] != 2 or k[m] < 1:
                continue
            q = u[m] - (cap - demand)
            if q < g["qMin"] - 1e-9 or q < 0:
                continue
            p = full - power(g, u[m]) / eta[m] + power(g, q) / eta[m]
            if best is None or p < best:
                best = p
    return 0, best


def eqheadnet(case):
    groups, hout, hs, sn = case["groups"], case["hout"], case["Hs"], case["Sn"]
    if not any(g["avail"] > 0 and g["H0"] + g["hin"] > hout for g in groups):
        return 33, None
    best, reached = None, False
    for k in counts(groups, [g["avail"] > 0 for g in groups]):
        if not any(k):
            continue
        top = max(g["H0"] + g["hin"] for g, kk in zip(groups, k) if kk)
        if top <= hs:
            continue

        def bal(H):
            pumps = sum(kk * flow_at(g, H - g["hin"]) for kk, g in zip(k, groups) if kk)
            return math.sqrt(max(0.0, (H - hs) / sn)) - pumps

        H = brentq(bal, hs, top, xtol=1e-12)
        if H < hout - case["tol"]:
            continue
        reached = True
        p = sum(kk * power(g, flow_at(g, H - g["hin"])) for kk, g in zip(k, groups) if kk)
        if best is None or p < best:
            best = p
    return (0, best) if reached else (44, None)


def term(case, g, k, x):
    """A group's term at group flow x with k pumps (the objectives' block)."""
    x = max(x, 0.0)
    q = x / k
    eta = g["eta"] if g["eta"] > 0 else 1
    if not case["speed"]:
        return k * power(g, q) / eta
    a, s, e = g["a"], g["s"], g["e"]
    if g["law"] == 0:
        r = math.sqrt(s * q * q + a)
    else:
        r = brentq(lambda r: r ** e - a * r ** (e - 2) - s * q ** e, 0.001, 1.0, xtol=1e-9)
    if g["nq"] == 0:
        p = fmod(3, q, g["c1"] * r ** 3, g["c2"] * r ** (3 - g["c3"]), g["c3"])
    else:
        p = fmod(g["nq"] + 3, q, g["c1"] * r ** 3, g["c2"] * r, g["c3"] / r)
    return k * p / eta


def distribute(case, run, total):
    """The least sum of the running groups' terms over flows with the given total."""
    groups = [g for g, k in zip(case["groups"], run) if k]
    ks = [k for k in run if k]
    lo = [k * g["qMin"] for g, k in zip(groups, ks)]
    hi = [k * g["qMax"] for g, k in zip(groups, ks)]
    if total < sum(lo) - 1e-9 or total > sum(hi) + 1e-9:
        return None
    if len(groups) == 1:
        return term(case, groups[0], ks[0], total)
    f = lambda x: sum(term(case, g, k, xx) for g, k, xx in zip(groups, ks, x))
    best = None
    theta = (sum(hi) - total) / (sum(hi) - sum(lo)) if sum(hi) > sum(lo) else 0
    starts = [[theta * l + (1 - theta) * h for l, h in zip(lo, hi)]]
    for i in range(len(groups)):
        # Starts leaning on each group in turn.
        x = list(lo)
        left = total - sum(lo)
        for j in [i] + [j for j in range(len(groups)) if j != i]:
            take = min(hi[j] - lo[j], left)
            x[j] += take
            left -= take
        starts.append(x)
    for x0 in starts:
        r = minimize(f, x0, method="SLSQP", bounds=list(zip(lo, hi)),
                     constraints=[{"type": "eq", "fun": lambda x: sum(x) - total}],
                     options={"ftol": 1e-12, "maxiter": 500})
        if r.success and (best is None or r.fun < best):
            best = r.fun
    return best


def optcomb(case):
    """The search prunes by the bounds of the combinations it has evaluated, so it may settle on a
    combination above the least of all: its answer is checked as the least distribution of the counts
    it chose, and no lower than the least over every combination."""
    if case["code"] == 0:
        chosen = distribute(case, case["k"], case["demand"])
        least = optcomb_all(case)[1]
        if chosen is None or least is None or least > case["best"] * (1 + case["rel"]) + case["rel"]:
            return 0, None
        return 0, chosen
    return optcomb_all(case)


def optcomb_all(case):
    best = None
    for k in counts(case["groups"], [True] * len(case["groups"])):
        if not any(k):
            continue
        v = distribute(case, k, case["demand"])
        if v is not None and (best is None or v < best):
            best = v
    return (0, best) if best is not None else (3, None)


def optsum(case):
    return 0, distribute(case, case["run"], case["demand"])


ROUTINES = {"eqhead": eqhead, "eqheadreg": eqheadreg, "eqheadnet": eqheadnet, "optcomb": optcomb,
            "optsum": optsum}


def main():
    bad = []
    for n, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
        case = json.loads(line)
        code, best = ROUTINES[case["routine"]](case)
        rel = case.get("rel", 1e-9)
        if code != case["code"]:
            bad.append(f"case {n} {case['routine']}: code {case['code']}, brute force {code}")
        elif code == 0 and best is None:
            # Nothing fits: the answer keeps its start value 1e32.
            if case["best"] < 1e31:
                bad.append(f"case {n} {case['routine']}: least power {case['best']}, brute force none: {line.strip()}")
        elif code == 0 and case["routine"] in ("optcomb", "optsum") and case["best"] > best + rel * (abs(best) + 1):
            # A continuous minimum: the local searches here may stop above it, never below.
            bad.append(f"case {n} {case['routine']}: least power {case['best']}, brute force {best}: {line.strip()}")
        elif code == 0 and case["routine"] not in ("optcomb", "optsum") and abs(best - case["best"]) > rel * (abs(best) + 1):
            bad.append(f"case {n} {case['routine']}: least power {case['best']}, brute force {best}: {line.strip()}")
    for b in bad:
        print(b)
    if bad and len(sys.argv) > 2:
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write("\n".join(bad) + "\n")
    print(f"{n} cases, {len(bad)} differ")
    sys.exit(1 if bad else 0)


main()
