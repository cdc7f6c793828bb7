// Eigen's PartialPivLU built with the instructions this machine has (the
// bench-only option ZARVO_BENCH_EIGEN_NATIVE): the LU benchmark's second
// peer. A shared library with hidden symbols, so that its Eigen code, built
// with other flags, never stands in for the baseline build's.
#include <Eigen/Dense>

#include "bench/native/EigenNative.h"

namespace {
struct Lu {
  explicit Lu(int n) : lu(n), x(n) {}
  Eigen::PartialPivLU<Eigen::MatrixXd> lu;
  Eigen::VectorXd x;
};
}  // namespace

extern "C" {

void* ZarvoEigenNativeLuNew(int n) { return new Lu(n); }

void ZarvoEigenNativeLuFree(void* h) { delete static_cast<Lu*>(h); }

const double* ZarvoEigenNativeLuSolve(void* h, const double* a, const double* b, int n) {
  Lu& s = *static_cast<Lu*>(h);
  s.lu.compute(Eigen::Map<const Eigen::MatrixXd>(a, n, n));
  s.x = s.lu.solve(Eigen::Map<const Eigen::VectorXd>(b, n));
  return s.x.data();
}

const char* ZarvoEigenNativeFlags() { return ZARVO_EIGEN_NATIVE_FLAGS; }
}
