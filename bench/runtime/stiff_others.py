#!/usr/bin/env python3
# The stiff problems of StiffBench solved by SciPy's Radau and LSODA at the same bounds, and the
# switches test model by SciPy's BDF and LSODA with events (a terminal event per switch, the
# integration restarted after each): prints "<problem> <method> <seconds> <steps>" per line, or
# nothing when SciPy is missing.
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
# Robertson to 4e5: to 4e10 the smallest minimum step that counts next to the end time is too long
# for the first steps to meet these bounds, and BDF refuses.
for name, f, y0, end in (("Robertson", robertson, [1, 0, 0], 4e5), ("VanDerPol", vanderpol, [2, 0], 3400)):
    for method in ("Radau", "LSODA"):
        start = time.perf_counter()
        solution = solve_ivp(f, (0, end), y0, method=method, rtol=rel, atol=absolute)
        print(name, method, time.perf_counter() - start, len(solution.t) - 1)


# The Switches test model (tests/runtime/models/Switches.cpp): states d, p, T, x, q, r.
def switches(t, y):
    d, p, T, x, q, r = y
    return [-(1 if t < 2.5 else 3) * d, 1 if 5 <= t < 5.08 else 0, (4 if T < 100 else 0) - 0.1 * (T - 5), 1,
            1 if x >= 3 else 0, 1 if 7 <= x < 7.05 else 0]

def switch_events():
    events = [lambda t, y, c=c: t - c for c in (2.5, 5, 5.08)] + [lambda t, y, c=c: y[3] - c for c in (3, 7, 7.05)]
    for event in events:
        event.terminal = True
    return events

for method in ("BDF", "LSODA"):
    start, steps, t0, y0 = time.perf_counter(), 0, 0.0, [1, 0, 15, 0, 0, 0]
    while t0 < 10:
        # The switch just passed is no event of the next piece.
        events = [e for e in switch_events() if abs(e(t0, y0)) > 1e-9]
        solution = solve_ivp(switches, (t0, 10), y0, method=method, rtol=rel, atol=absolute, events=events)
        steps += len(solution.t) - 1
        # Just past the switch, so that its event does not stop the next piece at once.
        t0, y0 = solution.t[-1] * (1 + 1e-15) + 1e-15, solution.y[:, -1]
        if solution.status != 1:
            break
    print("Switches", "SciPyBDF" if method == "BDF" else method, time.perf_counter() - start, steps)
