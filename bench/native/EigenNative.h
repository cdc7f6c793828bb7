#pragma once
// The LU benchmark's Eigen built for this machine (EigenNative.cpp): a
// solver per size, one factorisation and solve per call on a column-major
// n x n matrix; the answer lives until the next call.

#if defined(__GNUC__)
#define ZARVO_EIGEN_NATIVE_API __attribute__((visibility("default")))
#else
#define ZARVO_EIGEN_NATIVE_API
#endif

extern "C" {
ZARVO_EIGEN_NATIVE_API void* ZarvoEigenNativeLuNew(int n);
ZARVO_EIGEN_NATIVE_API void ZarvoEigenNativeLuFree(void* h);
ZARVO_EIGEN_NATIVE_API const double* ZarvoEigenNativeLuSolve(void* h, const double* a, const double* b, int n);
// The compiler flags it was built with.
ZARVO_EIGEN_NATIVE_API const char* ZarvoEigenNativeFlags();
}
