// The fixed run-time sources compiled as one translation unit: they share their headers, which makes
// the compilation of a model library about three times faster than compiling each source alone.
// Every run-time source (.cpp) of the template is listed here.
#include "RunTimeTypes.cpp"
#include "RunTimeIndex.cpp"
#include "RunTimeModel.cpp"
#include "ModelEvents.cpp"
#include "Switches.cpp"
#include "Drivers.cpp"
#include "Euler.cpp"
#include "Rk4fixed.cpp"
#include "RK4var.cpp"
#include "RKqc.cpp"
#include "RKqs.cpp"
#include "BDF.cpp"
#include "RunnerShell.cpp"
