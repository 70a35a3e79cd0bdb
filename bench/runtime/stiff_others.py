#!/usr/bin/env python3
# The stiff problems of StiffBench solved by SciPy's Radau and LSODA at the same bounds: prints
# "<problem> <method> <seconds> <steps>" per line, or nothing when SciPy is missing.
import sys, time
try:
    from scipy.integrate import solve_ivp
except ImportError:
    sys.exit(0)

def robertson(t, y):
    return [-0.04 * y[0] + 1e4 * y[1] * y[2], 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] ** 2, 3e7 * y[1] ** 2]

def vanderpol(t, y):
    return [y[1], 1000 * (1 - y[0] ** 2) * y[1] - y[0]]

rel, absolute = float(sys.argv[1]), float(sys.argv[2])
for name, f, y0, end in (("Robertson", robertson, [1, 0, 0], 4e10), ("VanDerPol", vanderpol, [2, 0], 3400)):
    for method in ("Radau", "LSODA"):
        start = time.perf_counter()
        solution = solve_ivp(f, (0, end), y0, method=method, rtol=rel, atol=absolute)
        print(name, method, time.perf_counter() - start, len(solution.t) - 1)
