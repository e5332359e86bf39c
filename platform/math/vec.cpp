/*
 * Does the vector, rotation, colour and angle arithmetic that needs more than a line or two.
 * Nothing here keeps state: the damping functions store their velocity in a variable of the
 * caller's, which has to be handed back on the next step. Angles are in degrees at the interface
 * and in radians inside. Rotations are quaternions whose product applies the right operand first,
 * and since q and -q turn alike, comparing and blending them allows for either sign. The angle
 * helpers rest on repeat and deltaAngle, which find the shorter way round the circle.
 */
#include "platform/math/vec.h"

#include <cstdio>
#include <numbers>

namespace mb {

namespace {

// Below this squared length a direction is treated as no direction at all.
constexpr float kTinySqr = 1e-12f;

// The spring of smoothDamp: a critically damped oscillator, integrated with a cheap
// polynomial stand-in for exp(-omega * dt) that stays stable for large frame steps.
float dampFactor(float omega, float deltaTime) {
    // At x = 1 this gives 1 / 2.715 = 0.3683, against 0.3679 for the true exponential.
    float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 toTarget = target - current;
    float dist = toTarget.magnitude();
    // The zero test matters when maxDelta is negative: without it, equal points would divide by
    // zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + toTarget / dist * maxDelta;
}

float angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    return std::acos(clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    // Positive is the direction angleAxis turns for a positive angle about the same axis.
    float unsignedAngle = angle(from, to);
    // From (1, 0, 0) to (0, 1, 0) the cross product is (0, 0, 1), so the angle is +90 about +z and
    // -90 about -z. A zero dot product counts as positive, so opposite vectors give +180.
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    float sqr = normal.sqrMagnitude();
    if (sqr < kTinySqr) return v;
    // Dividing by the squared length lets the normal have any length: for v = (3, 4, 0) and normal
    // (0, 2, 0), 8 / 4 = 2 normals are taken off, leaving (3, 0, 0).
    return v - normal * (dot(v, normal) / sqr);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    // A step of no time leaves velocity untouched, so a pause does not disturb the motion.
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float damp = dampFactor(omega, deltaTime);

    // The next lines may replace target with a nearer one, and the overshoot test needs the real
    // one.
    Vec3 originalTarget = target;
    Vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float changeSqr = change.sqrMagnitude();
    // Speed is limited by shortening the spring. With maxSpeed 10 and smoothTime 0.5 the pull is
    // at most 5 units long, so from 0 towards 20 the spring acts as if the target were at 5.
    if (changeSqr > maxChange * maxChange) change = change / std::sqrt(changeSqr) * maxChange;
    target = current - change;

    // This is the exact solution for critical damping, offset = (change + (velocity + omega *
    // change) * t) * exp(-omega * t), with damp in place of the exponential. The new velocity is
    // its derivative, so it must use the old velocity through temp.
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * damp;
    Vec3 output = target + (change + temp) * damp;

    // Never step past the target: the spring would come back, and callers see a wobble.
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

Quat Quat::euler(Vec3 degrees) {
    float hx = degrees.x * kDeg2Rad * 0.5f;
    float hy = degrees.y * kDeg2Rad * 0.5f;
    float hz = degrees.z * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // Roll about z acts first, then x, then y. eulerAngles reads back this same order, so the two
    // have to change together.
    return qy * qx * qz;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about y is (0, 0.7071, 0, 0.7071).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {

// The rotation whose local axes x, y, z land on the given orthonormal columns.
Quat fromBasis(Vec3 right, Vec3 up, Vec3 forward) {
    // The columns must form a pure rotation, with cross(right, up) equal to forward; a mirrored
    // basis has no quaternion.
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The trace is 4w² - 1, so here |w| is above one half and s = 4|w| is a good divisor.
    // Otherwise the largest diagonal entry picks the largest of x, y and z, which keeps the
    // divisor away from zero. A half turn about y has trace -1 and takes the m11 branch with s = 4
    // and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Any unit vector at right angles to n (n must be unit length).
Vec3 anyPerpendicular(Vec3 n) {
    // Near the x axis, crossing with right would leave almost no length to normalise, so up takes
    // over.
    Vec3 other = std::fabs(n.x) < 0.9f ? Vec3::right() : Vec3::up();
    return cross(n, other).normalized();
}

}  // namespace

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // `up` is only a hint: it fixes the sideways axis, and the true up is then rebuilt from that
    // and f, so it need not be perpendicular to forward.
    Vec3 r = cross(up, f);
    if (r.sqrMagnitude() < kTinySqr) {
        // Looking straight along `up`: no roll is preferred, so turn the shortest way there.
        return fromToRotation(Vec3::forward(), f);
    }
    r = r.normalized();
    return fromBasis(r, cross(f, r), f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized();
    Vec3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = dot(a, b);
    // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise.
    // A half turn about any perpendicular axis, with w = 0, does the job.
    if (d < -0.999999f) {
        Vec3 axis = anyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vec3 c = cross(a, b);
    // Adding 1 to the cosine halves the angle without trigonometry: at 90 degrees the cross
    // product has length 1 and w is 1, which normalise to 0.7071 each, the sine and cosine of 45.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    // The rotation matrix of qy * qx * qz, read back in double precision so that angles
    // near the poles do not lose their last degree.
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n < 1e-12) return Vec3::zero();
    qx /= n; qy /= n; qz /= n; qw /= n;

    double m00 = 1 - 2 * (qy * qy + qz * qz);
    double m01 = 2 * (qx * qy - qw * qz);
    double m02 = 2 * (qx * qz + qw * qy);
    double m10 = 2 * (qx * qy + qw * qz);
    double m11 = 1 - 2 * (qx * qx + qz * qz);
    double m12 = 2 * (qy * qz - qw * qx);
    double m22 = 1 - 2 * (qx * qx + qy * qy);

    double sx = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    // Within about 0.03 degrees of the poles cos(x) is nearly zero, and the terms used for y and z
    // would be mostly rounding noise.
    if (std::fabs(sx) < 0.9999999) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Straight up or down: y and z turn about the same axis, so z takes none of it.
        ex = sx > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        // Facing one pole only y - z can be recovered, and facing the other only y + z. For x =
        // 90, y = 50, z = 20 the result is y = 30, z = 0, which is the same rotation.
        ey = sx > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        ez = 0;
    }
    auto wrap = [](double radians) {
        // Angles come back in [0, 360), so a pitch of -30 reads as 330. The last test catches
        // values just under 360 that round up to it as a float.
        double deg = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
        if (deg < 0) deg += 360.0;
        float f = static_cast<float>(deg);
        return f >= 360.0f ? 0.0f : f;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// The tolerance accepts unit quaternions up to roughly 0.16 degrees apart.
bool Quat::operator==(Quat o) const {
    // q and -q are the same rotation.
    return std::fabs(dot(*this, o)) > 1.0f - 1e-6f;
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // The range that operator== calls equal gives exactly 0, which rotateTowards relies on to
    // avoid dividing by it.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // A negative dot product means the blend would take the long way round; negating one side
    // keeps its rotation and shortens the arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        // Nearly the same rotation: the arc is a line, and sin(theta) would divide by ~0.
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Blending along the chord and normalising is cheaper than slerp, but the turning speed
    // varies, fastest around the middle.
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float total = angle(from, to);
    if (total == 0.0f) return to;
    // With rotations 90 degrees apart and maxDegrees 30, t is one third. A negative maxDegrees is
    // clamped to 0 in slerp, so it never turns away.
    return slerp(from, to, std::min(1.0f, maxDegrees / total));
}

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// `out` is written only on success and `error` only on failure.
bool parseHexColor(std::string_view text, Color& out, std::string& error) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        return false;
    }
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // Six digits fill three channels and leave alpha at 1: "#ff8000" gives 1, 128 / 255 = 0.502, 0
    // and 1.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int high = digit(text[1 + i * 2]), low = digit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            error = "'" + std::string(text) + "' is not a hexadecimal colour";
            return false;
        }
        c[i] = float(high * 16 + low) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

float repeat(float v, float length) {
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(length > 0.0f)) return 0.0f;
    // Flooring keeps negative input in range: -30 with length 360 gives -30 + 360 = 330.
    float r = v - std::floor(v / length) * length;
    // Rounding can land exactly on `length` for tiny negative v.
    return (r >= length || r < 0.0f) ? 0.0f : r;
}

float pingPong(float v, float length) {
    // One full swing takes twice the length: with length 3, v = 4 is one unit past the turn and
    // gives 2.
    float t = repeat(v, length * 2.0f);
    return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // The result lies in (-180, 180]: from 350 to 10 it is 20, from 10 to 350 it is -20.
    return d > 180.0f ? d - 360.0f : d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // Within reach the caller gets target itself rather than an equivalent angle a full turn away.
    if (-maxDelta < d && d < maxDelta) return target;
    // Aiming at current + d forces the short way and may leave 0..360: from 350 towards 20 by at
    // most 15 gives 365.
    return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float damp = dampFactor(omega, deltaTime);

    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * damp;
    float output = target + (change + temp) * damp;

    // The two sides agree when rising past the target, both true, or when falling to or below it,
    // both false; either way the motion stops there.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // The target is moved to the equivalent angle nearest current, so the spring does not unwind
    // through a full turn. The result may leave 0..360.
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, deltaTime,
                      maxSpeed);
}

std::string toString(Vec3 v) {
    // Values that print as zero print without a sign, so logs do not show "-0.00".
    auto tidy = [](float f) { return std::fabs(f) < 0.005f ? 0.0f : f; };
    char buf[96];
    // snprintf stops at the end of the buffer, so text for enormous coordinates is cut short.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", tidy(v.x), tidy(v.y), tidy(v.z));
    return buf;
}

}  // namespace mb
