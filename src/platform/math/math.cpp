#include "platform/math/math.h"

namespace platform {

float Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
    float nn = glm::dot(n, n);
    return nn < 1e-15f ? v : v - n * (glm::dot(v, n) / nn);
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * Deg2Rad, Normalize(axis)); }

Quat Euler(Vec3 d) {
    // A zero angle is the identity: most placements in scene files turn about Up only, and each
    // factor left out saves a sine, a cosine and a quaternion product (loading a scene does this
    // for every object).
    Quat q = d.y != 0 ? AngleAxis(d.y, axis::Up) : Quat(1, 0, 0, 0);
    if (d.x != 0) q = q * AngleAxis(d.x, axis::Right);
    if (d.z != 0) q = q * AngleAxis(d.z, axis::Forward);
    return q;
}

Vec3 EulerAngles(Quat q) {
    // For R = Ry * Rx * Rz: forward = (cos p sin y, -sin p, cos p cos y); right.y = sin r cos p;
    // up.y = cos r cos p.
    q = glm::normalize(q);
    Vec3 f = q * axis::Forward, r = q * axis::Right, u = q * axis::Up;
    float pitch = std::asin(Clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    if (std::fabs(f.y) < 0.99999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else { // gimbal lock: fold the roll into the yaw
        yaw = std::atan2(-r.z, r.x);
        roll = 0.0f;
    }
    return {NormalizeAngle(pitch * Rad2Deg), NormalizeAngle(yaw * Rad2Deg), NormalizeAngle(roll * Rad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = Normalize(forward);
    if (glm::dot(z, z) == 0.0f) return QuatIdentity;
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(std::fabs(z.y) < 0.9f ? axis::Up : axis::Forward, z);
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

float Angle(Quat a, Quat b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

Mat4 TRS(Vec3 p, Quat r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}

} // namespace platform
