/*
 * Carries its object along a smooth curve at an even speed. play() copies the node poses and
 * measures the curve into a table of cumulative lengths. After that, update() turns elapsed time
 * into a progress from 0 to 1, and place() hands it to positionAt() and rotationAt(), which find
 * their spot through locate() and that table. The queries therefore depend on what the last play()
 * took. Time adds up only while the state is "Running", so a paused run goes on from where it
 * stood.
 */
#include "platform/kits/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/reflect/named_enum.h"
#include "platform/time/clock.h"

MB_NAMED_ENUM(mb::SplineFollower::WrapMode, "once", "loop", "pingPong")
MB_NAMED_ENUM(mb::SplineFollower::Orientation, "nodes", "path", "none")
MB_NAMED_ENUM(mb::SplineFollower::Easing, "linear", "easeInOut")

namespace mb {

namespace {
// Curve samples per segment for measuring its length: plenty for an even speed on camera paths.
constexpr int kSamples = 24;
}  // namespace

void SplineFollower::start() {
    if (playOnStart) play();
}

// The poses are copied, so nodes moved later don't bend a run under way. Empty entries in `nodes`
// are skipped, and a list with nothing else in it gives an empty path without falling back to
// nodesRoot. lengths_ gets a leading 0 and 24 entries per segment: an open path of 4 nodes has 3
// segments and 73 entries.
void SplineFollower::takeNodes() {
    path_.clear();
    if (!nodes.empty()) {
        for (auto& n : nodes)
            if (n) path_.push_back({n->position(), n->rotation()});
    } else if (nodesRoot) {
        for (auto& child : nodesRoot->children()) path_.push_back({child->position(), child->rotation()});
    }
    lengths_.assign(1, 0.0f);
    int segments = segmentCount();
    for (int s = 0; s < segments; ++s) {
        Vec3 previous = curvePoint(s, 0);
        for (int k = 1; k <= kSamples; ++k) {
            Vec3 p = curvePoint(s, float(k) / kSamples);
            lengths_.push_back(lengths_.back() + distance(previous, p));
            previous = p;
        }
    }
}

int SplineFollower::segmentCount() const {
    int n = int(path_.size());
    if (n < 2) return 0;
    return wrapMode == WrapMode::Loop ? n : n - 1;
}

Vec3 SplineFollower::curvePoint(int segment, float t) const {
    int n = int(path_.size());
    bool closed = wrapMode == WrapMode::Loop;
    // Wraps indexes off either end: with 4 nodes, -1 gives node 3 and 4 gives node 0.
    auto at = [&](int i) { return path_[size_t(((i % n) + n) % n)].position; };
    Vec3 p1 = at(segment), p2 = at(segment + 1);
    // An open curve's ends continue straight, mirrored through the end nodes.
    Vec3 p0 = closed || segment > 0 ? at(segment - 1) : p1 * 2 - p2;
    Vec3 p3 = closed || segment + 2 < n ? at(segment + 2) : p2 * 2 - p1;
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Needs at least two nodes. Callers answer shorter paths themselves, since with no segments the
// result would be segment -1.
void SplineFollower::locate(float progress, int& segment, float& t) const {
    int segments = segmentCount();
    progress = clamp01(progress);
    float total = lengths_.back();
    // With all nodes in one spot there is no length to divide by, so progress is spread evenly
    // over the segments and the rotations still turn. The min keeps progress 1 in the last
    // segment, at t = 1.
    if (total <= 1e-6f) {
        float scaled = progress * float(segments);
        segment = std::min(int(scaled), segments - 1);
        t = scaled - float(segment);
        return;
    }
    float d = progress * total;
    size_t i = size_t(std::upper_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin());
    // upper_bound finds the first sample beyond d, so the interval starts one before it. At
    // progress 1 there is none beyond, and the clamp picks the last interval. Interval 30 belongs
    // to segment 1 (30 / 24) and starts at t = 6 / 24 = 0.25.
    i = std::clamp<size_t>(i, 1, lengths_.size() - 1) - 1;
    float span = lengths_[i + 1] - lengths_[i];
    float frac = span > 0 ? (d - lengths_[i]) / span : 0.0f;
    segment = int(i) / kSamples;
    t = (float(int(i) % kSamples) + frac) / kSamples;
}

Vec3 SplineFollower::positionAt(float progress) const {
    if (path_.empty()) return gameObject() ? gameObject()->position() : Vec3{};
    if (path_.size() == 1) return path_[0].position;
    int segment;
    float t;
    locate(progress, segment, t);
    return curvePoint(segment, t);
}

Quat SplineFollower::rotationAt(float progress) const {
    if (path_.empty()) return gameObject() ? gameObject()->rotation() : Quat{};
    if (path_.size() == 1 || orientation == Orientation::None) return path_[0].rotation;
    if (orientation == Orientation::Path) {
        float step = 0.001f;
        // The direction is taken between two points just either side; on an open curve they are
        // cut off at its ends.
        float before = progress - step, after = progress + step;
        if (wrapMode == WrapMode::Loop) {
            // A closed curve goes on through its first node.
            before -= std::floor(before);
            after -= std::floor(after);
        }
        Vec3 ahead = positionAt(std::min(1.0f, after)) - positionAt(std::max(0.0f, before));
        if (returning_) ahead = -ahead;
        return ahead.sqrMagnitude() > 1e-12f ? Quat::lookRotation(ahead.normalized()) : path_[0].rotation;
    }
    int segment;
    float t;
    locate(progress, segment, t);
    const Quat& a = path_[size_t(segment)].rotation;
    const Quat& b = path_[size_t((segment + 1) % int(path_.size()))].rotation;
    return slerp(a, b, t);
}

void SplineFollower::place(double progress) {
    progress_ = progress;
    if (path_.empty() || !gameObject()) return;
    gameObject()->setPosition(positionAt(float(progress)));
    if (orientation != Orientation::None) gameObject()->setRotation(rotationAt(float(progress)));
}

void SplineFollower::play() {
    takeNodes();
    elapsed_ = 0;
    progress_ = 0;
    returning_ = false;
    if (path_.empty()) {
        state_ = "Stopped";
        return;
    }
    state_ = "Running";
    place(0);
}

void SplineFollower::stop() { state_ = "Stopped"; }

void SplineFollower::pause() {
    if (state_ == "Running") state_ = "Paused";
}

void SplineFollower::resume() {
    if (state_ == "Paused") state_ = "Running";
}

void SplineFollower::update() {
    if (state_ != "Running") return;
    elapsed_ += Time::deltaTime();
    // A duration of 0 or less counts as one finished pass, so "once" ends on its first update.
    double raw = duration > 0 ? elapsed_ / duration : 1.0;
    auto ease = [&](double p) { return easing == Easing::EaseInOut ? p * p * (3 - 2 * p) : p; };
    switch (wrapMode) {
        case WrapMode::Once:
            if (raw >= 1) {
                place(1);
                state_ = "Stopped";
                return;
            }
            place(ease(raw));
            break;
        case WrapMode::Loop: place(ease(raw - std::floor(raw))); break;
        case WrapMode::PingPong: {
            // A cycle is two passes: raw 3.25 gives phase 1.25, which is on the way back at 0.75
            // before easing. returning_ has to be set before place(), because rotationAt() reads
            // it to face the other way.
            double phase = std::fmod(raw, 2.0);
            returning_ = phase > 1;
            place(ease(returning_ ? 2 - phase : phase));
            break;
        }
    }
}

MB_REGISTER(SplineFollower) {
    c.field("nodes", &SplineFollower::nodes);
    c.field("nodesRoot", &SplineFollower::nodesRoot);
    c.field("duration", &SplineFollower::duration);
    c.field("wrapMode", &SplineFollower::wrapMode);
    c.field("orientation", &SplineFollower::orientation);
    c.field("easing", &SplineFollower::easing);
    c.field("playOnStart", &SplineFollower::playOnStart);
    c.property("state", &SplineFollower::state);
    c.property("progress", &SplineFollower::progress);
    c.op("play", &SplineFollower::play);
    c.op("stop", &SplineFollower::stop);
    c.op("pause", &SplineFollower::pause);
    c.op("resume", &SplineFollower::resume);
}

}  // namespace mb
