// BDF on two stiff problems (the Robertson and Van der Pol test models) side by side with SciPy's
// Radau and LSODA and deSolve's lsoda, when those are installed, and on a model with switches (the
// Switches test model: a rate that changes at a known time, pulses in time and on a state) beside
// SciPy's BDF and LSODA with events: run time and steps of each, and the ratio to BDF. A plain
// program: bench_stiff.
#include "runtime/DLLconst.h"
#include "runtime/RunnerShell.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double RelErr = 1e-8, AbsErr = 1e-14;

struct TResult {
  double seconds = 0;
  long steps = 0;
};

template <class F>
F Bind(void* library, const char* name)
{
  return reinterpret_cast<F>(dlsym(library, name));
}

// One BDF run to endTime with an output at every step (which counts them).
TResult RunBdf(const char* path, double endTime, double minStep)
{
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(1);
  }
  auto setup = Bind<decltype(&RunnerSetup)>(library, "RunnerSetup");
  auto time = Bind<decltype(&RunnerSetTimeControl)>(library, "RunnerSetTimeControl");
  auto initial = Bind<decltype(&RunnerSetInitialState)>(library, "RunnerSetInitialState");
  auto interval = Bind<decltype(&RunnerDoOutputInterval)>(library, "RunnerDoOutputInterval");
  auto pars = Bind<decltype(&RInfoNumPar)>(library, "RInfoNumPar")();
  auto states = Bind<decltype(&RInfoNumStVar)>(library, "RInfoNumStVar")();
  std::vector<double> par(pars + 1), st(states + 1);
  std::vector<uint8_t> parMask(pars + 1), stMask(states + 1);
  TResult result;
  const auto start = std::chrono::steady_clock::now();
  setup(quenta::driverBDF, 3, minStep, minStep, endTime, RelErr, AbsErr);
  time(0, endTime, 1, 1, 1);
  initial(par.data(), pars + 1, parMask.data(), pars + 1, st.data(), states + 1, stMask.data(), states + 1);
  for (int32_t status = 0; status == 0 || status == 3; ++result.steps) {
    double t = 0;
    if (interval(&t, &status) != QuentaOk) {
      std::fprintf(stderr, "%s: %s\n", path, Bind<decltype(&RunnerGetErrorMessage)>(library, "RunnerGetErrorMessage")());
      std::exit(1);
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  dlclose(library);
  return result;
}

struct TOtherResult {
  std::string problem, method;
  double seconds;
  long steps;
};

// The lines "<problem> <method> <seconds> <steps>" a peer's script prints; none when the peer is
// missing.
std::vector<TOtherResult> RunOthers(const std::string& command)
{
  std::vector<TOtherResult> results;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return results;
  char problem[64], method[64];
  double seconds;
  long steps;
  while (std::fscanf(pipe, "%63s %63s %lf %ld", problem, method, &seconds, &steps) == 4)
    results.push_back({problem, method, seconds, steps});
  pclose(pipe);
  return results;
}

}  // namespace

int main()
{
  char bounds[64];
  std::snprintf(bounds, sizeof bounds, "%g %g", RelErr, AbsErr);
  // SciPy may live with the system's Python only, when another python3 comes first on the path.
  std::vector<TOtherResult> others;
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    others = RunOthers(std::string(python) + " " BENCH_SCRIPT_DIR "/stiff_others.py " + bounds + " 2>/dev/null");
    if (!others.empty()) break;
  }
  for (const TOtherResult& r : RunOthers("Rscript " BENCH_SCRIPT_DIR "/stiff_others.R " + std::string(bounds) + " 2>/dev/null"))
    others.push_back(r);
  struct TProblem {
    const char *name, *library;
    double endTime, minStep;
  } problems[] = {{"Robertson", BENCH_ROBERTSON_LIBRARY, 4e5, 1e-9},
                  {"VanDerPol", BENCH_VANDERPOL_LIBRARY, 3400, 1e-12},
                  {"Switches", BENCH_SWITCHES_LIBRARY, 10, 1e-10}};
  std::printf("Stiff problems, bounds %g (rel) and %g (abs)\n", RelErr, AbsErr);
  for (const TProblem& p : problems) {
    const TResult bdf = RunBdf(p.library, p.endTime, p.minStep);
    std::printf("%s to t = %g\n  BDF      %9.4f s %8ld steps\n", p.name, p.endTime, bdf.seconds, bdf.steps);
    for (const TOtherResult& other : others)
      if (other.problem == p.name)
        std::printf("  %-8s %9.4f s %8ld steps   time / BDF %7.2f   steps / BDF %6.2f\n", other.method.c_str(),
                    other.seconds, other.steps, other.seconds / bdf.seconds, double(other.steps) / double(bdf.steps));
  }
  if (others.empty()) std::printf("(SciPy and R's deSolve not installed: no comparison)\n");
}
