// Points and planes of a level, in the level's units (x east, y north, z up).
#pragma once

#include <cmath>

namespace varnel::map {

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}

// The points p with Dot(normal, p) == dist; a brush lies behind its faces'
// planes (Dot(normal, p) <= dist), so the normal looks out of the brush.
struct Plane {
  Vec3 normal;
  double dist = 0;
  double Distance(Vec3 p) const { return Dot(normal, p) - dist; }
};

// An axis-aligned box; empty (mins above maxs) until a point is added.
struct Box3 {
  Vec3 mins{1e300, 1e300, 1e300};
  Vec3 maxs{-1e300, -1e300, -1e300};
  bool empty() const { return mins.x > maxs.x; }
  void Add(Vec3 p) {
    mins = {std::fmin(mins.x, p.x), std::fmin(mins.y, p.y), std::fmin(mins.z, p.z)};
    maxs = {std::fmax(maxs.x, p.x), std::fmax(maxs.y, p.y), std::fmax(maxs.z, p.z)};
  }
  void Add(const Box3& b) {
    if (!b.empty()) {
      Add(b.mins);
      Add(b.maxs);
    }
  }
  bool Contains(Vec3 p, double slack = 0) const {
    return p.x >= mins.x - slack && p.x <= maxs.x + slack && p.y >= mins.y - slack &&
           p.y <= maxs.y + slack && p.z >= mins.z - slack && p.z <= maxs.z + slack;
  }
  Vec3 Centre() const { return (mins + maxs) * 0.5; }
};

}  // namespace varnel::map
