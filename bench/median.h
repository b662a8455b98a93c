// The median of the benchmarks' rounds: the middle figure, or for an even
// count the mean of the two in the middle.
#pragma once

#include <algorithm>
#include <vector>

namespace varnel::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace varnel::bench
