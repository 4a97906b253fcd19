#pragma once
// Vectors, rotations and the scene's axis and angle conventions.
//
// Axes: x right, y up, z forward. Rotations are unit quaternions with the standard formulas, so a
// positive angle about y turns +z toward +x, about x turns +z toward -y, about z turns +x toward +y.
// Euler angles are (pitch x, yaw y, roll z) in degrees and compose as q = yaw * pitch * roll (roll is
// applied first); angles read back lie in [0, 360).
#include "platform/math/math_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

namespace axis {
constexpr Vec3 Right{1, 0, 0};
constexpr Vec3 Up{0, 1, 0};
constexpr Vec3 Forward{0, 0, 1};
} // namespace axis

inline const Quat QuatIdentity{1, 0, 0, 0}; // glm's constructor order is (w, x, y, z)

// --- scalars ---------------------------------------------------------------------------------
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// v wrapped into [0, length).
inline float Repeat(float v, float length) { return Clamp(v - std::floor(v / length) * length, 0.0f, length); }
// Shortest signed difference target - current in degrees, in [-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// Degrees normalised into [0, 360).
inline float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
// Every component finite: what comes from outside or from a singular matrix is checked with it.
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Vec4 v) { return Finite(Vec3(v)) && std::isfinite(v.w); }

// --- vectors ---------------------------------------------------------------------------------
inline float Length(Vec3 v) { return glm::length(v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
inline Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }
// Zero stays zero instead of turning into NaN.
inline Vec3 Normalize(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-12f ? v / l : Vec3(0);
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float l = glm::length(d);
    if (l <= maxDistance || l == 0.0f) return target;
    return current + d / l * maxDistance;
}
inline Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float l = glm::length(v);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
// Unsigned angle between two directions, degrees in [0, 180].
float Angle(Vec3 from, Vec3 to);
// Angle from `from` to `to` seen around `axis`, degrees in [-180, 180].
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

// --- rotations -------------------------------------------------------------------------------
Quat AngleAxis(float degrees, Vec3 axis);
// q = yaw * pitch * roll from (pitch x, yaw y, roll z) in degrees.
Quat Euler(Vec3 degrees);
inline Quat Euler(float pitch, float yaw, float roll) { return Euler(Vec3(pitch, yaw, roll)); }
// The inverse of Euler, each angle in [0, 360). At +-90 degrees of pitch the roll reads 0.
Vec3 EulerAngles(Quat q);
// The rotation that maps +z onto `forward` and +y as close to `up` as possible. A zero forward
// gives the identity; a forward parallel to `up` picks another up.
Quat LookRotation(Vec3 forward, Vec3 up = axis::Up);
// Angle between two rotations in degrees, [0, 180].
float Angle(Quat a, Quat b);
// Rotates `from` toward `to` by at most maxDegrees, never past `to`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
Quat Nlerp(Quat a, Quat b, float t);
Quat Slerp(Quat a, Quat b, float t);
inline Vec3 Rotate(Quat q, Vec3 v) { return q * v; }
inline Quat Inverse(Quat q) { return glm::inverse(q); }
// Equal within float noise: points closer than 1e-5 units; rotations whose dot product lies within
// 1e-6 of one (either sign of the quaternion: the same rotation).
inline bool ApproximatelyEqual(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; }
inline bool ApproximatelyEqual(Quat a, Quat b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f; }

// Translation * rotation * scale.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

} // namespace platform
