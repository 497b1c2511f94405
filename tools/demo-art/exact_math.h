// The art's own sine, cosine and length, the same to the last bit on every system: the C
// library's differ in their last bits from one system to another (glibc's and MinGW's do), and a
// pixel on the edge of a shape would then fall on the other side of it, so that the demo's
// pictures would differ between the builds. These use only additions, multiplications, divisions,
// square roots and rounding to whole numbers, which every IEEE 754 system does alike (the build
// keeps them apart, with no fused multiply-adds).
#pragma once

#include <cmath>
#include <numbers>

namespace demo_art {

inline float Sine(float angle) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  constexpr double kHalfPi = std::numbers::pi / 2;
  // Brought into [-pi, pi], then into [-pi/2, pi/2], where sin(pi - x) = sin(x).
  double x = angle - kTwoPi * std::nearbyint(angle / kTwoPi);
  if (x > kHalfPi) x = std::numbers::pi - x;
  if (x < -kHalfPi) x = -std::numbers::pi - x;
  // Its Taylor series to x^17: within 1e-13 over [-pi/2, pi/2], far below a float's last bit.
  const double x2 = x * x;
  double sum = 1.0 / 355687428096000.0;  // 1/17!
  for (const double term : {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0,
                            1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0, 1.0}) {
    sum = sum * x2 + term;
  }
  return static_cast<float>(sum * x);
}

inline float Cosine(float angle) {
  return Sine(static_cast<float>(angle + std::numbers::pi / 2));
}

// sqrt(x * x + y * y), as hypot gives it but for its last bits.
inline float Length(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

}  // namespace demo_art
