#include "study/Sampling.h"

#include <random>

namespace {

// 53 random bits, centred in their interval so that neither 0 nor 1 comes out.
double Uniform(std::mt19937_64& generator) { return (double(generator() >> 11) + 0.5) * 0x1.0p-53; }

// A whole number below n; the modulo's bias is far below anything a study can see, and unlike
// std::uniform_int_distribution it is the same with every library.
uint64_t Below(std::mt19937_64& generator, uint64_t n) { return generator() % n; }

}  // namespace

std::vector<std::vector<double>> UniformDraws(int runs, int dimensions, uint64_t seed, bool latinHypercube) {
  std::mt19937_64 generator(seed);
  std::vector<std::vector<double>> draws(static_cast<size_t>(runs), std::vector<double>(static_cast<size_t>(dimensions)));
  if (!latinHypercube) {
    for (auto& row : draws)
      for (double& value : row) value = Uniform(generator);
    return draws;
  }
  std::vector<uint64_t> strata(static_cast<size_t>(runs));
  for (int d = 0; d < dimensions; ++d) {
    for (size_t k = 0; k < strata.size(); ++k) strata[k] = k;
    for (size_t k = strata.size(); k > 1; --k) std::swap(strata[k - 1], strata[Below(generator, k)]);
    for (size_t r = 0; r < strata.size(); ++r)
      draws[r][size_t(d)] = (double(strata[r]) + Uniform(generator)) / double(runs);
  }
  return draws;
}
