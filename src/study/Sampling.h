// Uniform draws for a Monte Carlo study from std::mt19937_64, whose sequence the C++ standard
// fixes, so a seed gives the same draws on every machine.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint64_t kDefaultSeed = 20261213;

// runs x dimensions numbers in (0, 1). With Latin hypercube sampling each dimension has exactly
// one draw in each of the runs equal strata [k/runs, (k+1)/runs), in random order.
std::vector<std::vector<double>> UniformDraws(int runs, int dimensions, uint64_t seed, bool latinHypercube);
