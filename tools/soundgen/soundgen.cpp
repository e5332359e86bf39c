// soundgen: synthesises every sound of the game into 22050 Hz 16-bit mono WAV files.
//   soundgen <output folder> [name...]     (no names: all of them)
// Everything is built from oscillators, our own noise, envelopes and filters. The noise comes
// from a fixed-seed generator, so a run writes the same bytes every time and the WAVs in
// content/sounds/ only change when this file does.
// Loops ("engine_loop", "heli_loop", "jet_loop", "footstep", both musics) are rendered on a
// circle: every tone has a whole number of periods in the loop, notes and filter tails that
// run past the end wrap to the start, so the last sample leads into the first one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Sample counts, time steps, filter tuning and the WAV header all use this rate. Half of it, 11025
// Hz, is the highest frequency the samples can hold.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<float>;

// Rounds to the nearest whole sample: 0.06 s gives 1323 and 2.0 s gives 44100.
int samplesFor(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
// Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz and 81 gives 880 Hz. Fractions
// of a note work too.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift64*: tiny, fast and the same on every machine.
struct Noise {
    std::uint64_t state;
    // A xorshift state of zero would stay zero for ever; the + 1 keeps seed 0 from starting there.
    // The multiplication spreads small, neighbouring seeds over all 64 bits.
    explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // The final multiplication scrambles only the returned value; the state goes on without it.
    // Each call moves the generator on, so adding, dropping or reordering a draw changes all later
    // noise in the same sound.
    std::uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // White noise in [-1, 1).
    float white() { return static_cast<float>(unit() * 2.0 - 1.0); }
    // Takes exactly one draw; lo can come up, hi is the open end.
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

// RBJ cookbook biquad; retune() may be called every sample for sweeps.
struct Biquad {
    enum Kind { LowPass, HighPass, BandPass };
    // Fixed at construction and read again by each retune(), so a sweep moves the frequency but
    // keeps the filter type.
    Kind kind;
    // Coefficients already divided by a0, which is why operator() has no division.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. retune() leaves them alone, so a sweep carries on smoothly
    // from the running signal. A copied filter takes its own history along, which is how passing a
    // Biquad by value gives each user a separate state.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(Kind k, double hz, double q = 0.707) : kind(k) { retune(hz, q); }
    void retune(double hz, double q = 0.707) {
        // The upper limit is 9922.5 Hz. It keeps w below pi, where sin(w) and with it alpha would
        // reach zero and then turn negative, and the filter would stop being stable.
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        double w = kTau * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (kind) {
            case LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
            case HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
            // This form has a gain of 1 at the centre frequency whatever q is, so a higher q
            // narrows the band and lets less noise through instead of making the centre louder.
            case BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
        }
        // The feedback half is the same for all three kinds; only the b values above choose what
        // passes.
        a1 = -2 * c;
        a2 = 1 - alpha;
        b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
    }
    float operator()(float x) {
        // The history is kept in double although samples are float, because rounding errors feed
        // back through y1 and y2 and matter most at low cutoffs such as 20 Hz.
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to be moved first: setting x1 before x2 would lose the previous
        // input, and likewise for y.
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return static_cast<float>(y);
    }
};

// Filters a loop as if it had been playing forever: the first pass only warms the filter up,
// so the second starts with the state the loop's own end leaves behind.
void filterLoop(Samples& s, Biquad f) {
    // The results are dropped on purpose, as the second pass needs the unfiltered samples again.
    // One warm-up pass is enough while the filter's memory is much shorter than the loop; a 20 Hz
    // high-pass settles within a fraction of a second.
    for (float x : s) f(x);
    for (float& x : s) x = f(x);
}

// Adds `part` into `into` from sample `at` on; on a loop what runs past the end wraps round.
void mix(Samples& into, const Samples& part, double atSeconds, float gain, bool loop) {
    // The start is rounded once for the whole part, so parts placed from computed times are each
    // off by at most half a sample and the error doesn't add up over a loop.
    long at = std::lround(atSeconds * kRate);
    // Signed on purpose, so that the tests and the remainder below work for a negative j as well.
    // A looped mix needs a non-empty `into`, since j is divided by this length.
    long n = static_cast<long>(into.size());
    for (long i = 0; i < static_cast<long>(part.size()); ++i) {
        // On a loop of 44100 samples, j = 45000 lands on 900 and j = -5 on 44095; the extra + n is
        // there because % keeps the sign of j. Without loop, samples outside the buffer are
        // dropped and `into` never grows.
        long j = at + i;
        if (loop)
            j = ((j % n) + n) % n;
        else if (j < 0 || j >= n)
            continue;
        into[j] += part[i] * gain;
    }
}

// Scales up as well as down: with a top of 1.4 and a peak of 0.7 each sample is halved. It goes
// last in each sound, because mixing and saturating both change the peak.
void normalize(Samples& s, float peak) {
    float top = 0;
    for (float x : s) top = std::max(top, std::fabs(x));
    // A silent sound stays as it is instead of being divided by zero.
    if (top > 0)
        for (float& x : s) x *= peak / top;
}

// Soft saturation: loud parts round off instead of clipping.
void saturate(Samples& s, float drive) {
    // Dividing by tanh(drive) maps 1 back to 1. Quiet samples are raised most: with a drive of 2
    // they grow about 2.07 times, while even a huge input comes out below 1.04. As it works on
    // single samples and keeps no state, it can't open a seam in a loop.
    for (float& x : s) x = static_cast<float>(std::tanh(x * drive) / std::tanh(drive));
}

// Short linear fades against clicks at the start and end of one-off sounds.
void fadeEdges(Samples& s, double inSeconds, double outSeconds) {
    // A fade time of 0 gives a count of 0, so its loop below doesn't run and nothing is divided by
    // zero.
    int in = samplesFor(inSeconds), out = samplesFor(outSeconds), n = static_cast<int>(s.size());
    // The first sample becomes exactly 0. The i < n test covers sounds shorter than the fade.
    // Loops are not passed through here, as a fade would be heard as a gap at each repeat.
    for (int i = 0; i < in && i < n; ++i) s[i] *= static_cast<float>(i) / in;
    // Runs backwards from the end, so the last sample becomes exactly 0. Where both fades overlap,
    // their gains multiply.
    for (int i = 0; i < out && i < n; ++i) s[n - 1 - i] *= static_cast<float>(i) / out;
}

// Starts at 1, falls to about 0.37 after tau and to about 0.05 after three tau. There is no
// attack, so the value jumps from 0 to 1 at t = 0.
double expDecay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }

// Attack, then exponential decay.
double hit(double t, double attack, double tau) {
    if (t < 0) return 0;
    // With an attack of 0 this branch is not reached for t >= 0, so there is no division by zero.
    if (t < attack) return t / attack;
    // The decay counts from the end of the attack, so both parts meet at 1 without a step.
    return std::exp(-(t - attack) / tau);
}

// Attack, hold, release: for notes of a known length.
double note(double t, double length, double attack, double release) {
    // The release starts at `length` and adds to it: the note is silent only after length +
    // release. A caller must either make its buffer that much longer, as pad() and bass() do, or
    // pass a shortened length, as pluck() and bell() do.
    if (t < 0) return 0;
    double a = t < attack ? t / attack : 1.0;
    // With length 0.8 and release 0.1, t = 0.85 gives 0.5. The max holds the value at 0 once the
    // release is over.
    double r = t > length ? std::max(0.0, 1.0 - (t - length) / release) : 1.0;
    return a * r;
}

// Phase is counted in periods, not radians, for all three shapes. This one climbs from -1 towards
// 1 and drops back at each whole number, so 44 * t is at the same point again after 2 s.
double saw(double phase) { return 2.0 * (phase - std::floor(phase)) - 1.0; }
// Gives 1 at phase 0, 0 at 0.25 and -1 at 0.5, so it begins at its top.
double triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - std::floor(phase + 0.5)); }
double square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0; }

// ---- building blocks -------------------------------------------------------------------------

// A struck piece of metal: inharmonic partials (those of a free bar), the higher ones dying first.
Samples clank(double baseHz, double tau, Noise& noise) {
    static const double ratios[] = {1.0, 2.76, 5.40, 8.93, 13.34};
    static const double levels[] = {1.0, 0.7, 0.45, 0.3, 0.18};
    // Six time constants bring the lowest partial down to about 0.25 %, so the end needs no fade.
    // A tau of 0.12 gives 0.74 s.
    Samples s(samplesFor(tau * 6 + 0.02));
    Biquad click(Biquad::HighPass, 3000);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        // Partial p decays with tau / (1 + 0.6 p), so the fifth dies 3.4 times as fast as the
        // first.
        for (int p = 0; p < 5; ++p)
            v += levels[p] * std::sin(kTau * baseHz * ratios[p] * t) * expDecay(t, tau / (1 + p * 0.6));
        // A few milliseconds of high-passed noise stand for the strike itself, before the ringing
        // takes over.
        v += click(noise.white()) * expDecay(t, 0.004) * 0.8;
        // With a time constant of 1e9 s, hit() is used for its 0.8 ms attack alone; the decay is
        // already in each partial.
        s[i] = static_cast<float>(v * hit(t, 0.0008, 1e9));
    }
    return s;
}

// A low drum-like thump whose pitch falls, as a body hitting the ground.
Samples thump(double fromHz, double toHz, double tau, double length) {
    Samples s(samplesFor(length));
    double phase = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch falls twice as fast as the loudness. In kick(), going from 150 to 45 Hz with a
        // tau of 0.18, it is down to about 84 Hz after 0.09 s.
        double hz = toHz + (fromHz - toHz) * std::exp(-t / (tau * 0.5));
        // The phase is summed step by step because the frequency changes. Using hz * t instead
        // would shift all past periods with each change and give a wrong pitch.
        phase += hz / kRate;
        s[i] = static_cast<float>(std::sin(kTau * phase) * hit(t, 0.002, tau));
    }
    // Callers choose the length freely, so the envelope may still be well above zero here; the
    // fade prevents a click.
    fadeEdges(s, 0, 0.01);
    return s;
}

// A burst of filtered noise.
Samples burst(Biquad filter, double attack, double tau, double length, Noise& noise) {
    Samples s(samplesFor(length));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The filter is this call's own copy, while the noise generator is shared with the caller,
        // so two bursts in a row get different noise.
        s[i] = static_cast<float>(filter(noise.white()) * hit(t, attack, tau));
    }
    // Very short bursts would lose too much to a full 10 ms fade: one of 0.03 s gets 7.5 ms.
    fadeEdges(s, 0, std::min(0.01, length / 4));
    return s;
}

// ---- instruments for the music ---------------------------------------------------------------

// A plucked string (Karplus-Strong): a noise-filled delay line averaged round and round.
Samples pluck(double hz, double length, double brightness, Noise& noise) {
    Samples s(samplesFor(length));
    // The delay line holds one period, rounded to whole samples: 440 Hz gives 50. High notes are
    // therefore tuned more coarsely. The minimum of 2 makes sure that `next` is a different cell
    // from `at`.
    int period = std::max(2, static_cast<int>(std::lround(kRate / hz)));
    std::vector<float> line(period);
    Biquad soften(Biquad::LowPass, 800 + 5000 * brightness);
    // Brightness sets how much treble the string starts with: 0.5 puts the cutoff at 3300 Hz.
    // After that the averaging only takes treble away.
    for (float& x : line) x = soften(noise.white());
    int at = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        int next = (at + 1) % period;
        float out = line[at];
        // The two halves add up to 0.997, so even the slowest part of the wave loses 0.3 % per
        // round. Averaging neighbours weakens fast changes much more, which is why the tone gets
        // duller as it fades. A factor sum above 1 would make the string grow louder instead.
        line[at] = 0.4985f * (line[at] + line[next]);
        at = next;
        double t = static_cast<double>(i) / kRate;
        // The release fits inside the buffer, over the last 50 ms, so `length` has to be more than
        // 0.05 s.
        s[i] = out * static_cast<float>(note(t, length - 0.05, 0.001, 0.05));
    }
    return s;
}

// A soft pad: two slightly detuned saws per note, through a low-pass filter.
Samples pad(const std::vector<double>& notes, double length, double attack, double release, double cutoff) {
    // The release is added on top, so the result is longer than `length` and overlaps whatever
    // follows it.
    Samples s(samplesFor(length + release));
    Biquad lp(Biquad::LowPass, cutoff, 0.6);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (double n : notes) {
            double hz = midiHz(n);
            // At 440 Hz the saws run at 441.32 and 438.68 Hz and beat about 2.6 times a second,
            // which gives the slow movement. The offset of 0.31 keeps them from starting in step.
            // The sine lies an octave below.
            v += saw(hz * 1.003 * t) + saw(hz * 0.997 * t + 0.31) + 0.6 * std::sin(kTau * hz * 0.5 * t);
        }
        // Dividing by the number of notes keeps the level about equal for any chord size; `notes`
        // must not be empty.
        s[i] = static_cast<float>(lp(static_cast<float>(v / notes.size())) * note(t, length, attack, release));
    }
    return s;
}

// A bell: frequency modulation whose index falls as the tone decays.
Samples bell(double hz, double length, double tau) {
    Samples s(samplesFor(length));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = hit(t, 0.003, tau);
        // The index sets how strong the overtones are. It falls faster than the loudness: with a
        // tau of 0.5 it drops from 2.5 to about 0.92 in 0.2 s, leaving almost a pure tone.
        double index = 2.5 * expDecay(t, tau * 0.4);
        double v = std::sin(kTau * hz * t + index * std::sin(kTau * hz * 3.5 * t));
        // The attack of 0 is fine because hit() already ramps the start; note() only fades the
        // last 30 ms.
        s[i] = static_cast<float>(v * env * note(t, length - 0.03, 0, 0.03));
    }
    return s;
}

Samples bass(double hz, double length) {
    // The extra 0.05 s is the release time given to note() below, and the two have to change
    // together.
    Samples s(samplesFor(length + 0.05));
    Biquad lp(Biquad::LowPass, 600, 0.9);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = triangle(hz * t) + 0.35 * saw(hz * t);
        // Each note starts at full level and sinks towards 0.6 of it, which gives a plucked edge
        // without cutting the tone short.
        double env = note(t, length, 0.005, 0.05) * (0.6 + 0.4 * expDecay(t, 0.15));
        s[i] = static_cast<float>(lp(static_cast<float>(v)) * env);
    }
    return s;
}

Samples kick() { return thump(150, 45, 0.18, 0.45); }

Samples snare(Noise& noise) {
    Samples s = burst(Biquad(Biquad::BandPass, 2500, 0.6), 0.001, 0.07, 0.3, noise);
    // The tonal body lasts 0.15 s and the noise 0.3 s, so nothing of the thump is cut off.
    mix(s, thump(220, 170, 0.05, 0.15), 0, 0.6f, false);
    return s;
}

Samples hat(double tau, Noise& noise) { return burst(Biquad(Biquad::HighPass, 7000), 0.0005, tau, tau * 6, noise); }

// ---- the game's sounds -----------------------------------------------------------------------

Samples click() {
    // Each sound that uses noise has a generator with its own seed, so it comes out the same
    // whether it is made alone or with all the others.
    Noise noise(1);
    Samples s(samplesFor(0.06));
    Biquad hp(Biquad::HighPass, 4000);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = std::sin(kTau * 1900 * t) * hit(t, 0.0005, 0.008) +
                   0.5 * std::sin(kTau * 950 * t) * expDecay(t, 0.012) +
                   0.6 * hp(noise.white()) * expDecay(t, 0.002);
        s[i] = static_cast<float>(v);
    }
    fadeEdges(s, 0, 0.01);
    normalize(s, 0.7f);
    return s;
}

Samples transform() {
    Noise noise(2);
    const double length = 2.0;
    Samples s(samplesFor(length));
    // The whoosh of plates swinging round: band-passed noise sweeping up and down.
    Biquad whoosh(Biquad::BandPass, 400, 1.2);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Both branches meet at 2500 Hz at 0.7 s. The second falls to 600 Hz at 1.7 s and stays
        // there.
        double sweep = t < 0.7 ? 300 + 2200 * (t / 0.7) : 2500 - 1900 * std::min(1.0, (t - 0.7) / 1.0);
        whoosh.retune(sweep, 1.2);
        // Half a sine wave: zero at the start, highest at 0.95 s, zero again from 1.9 s on.
        // Squaring it below makes both ends gentler.
        double env = std::sin(kTau / 2 * std::min(1.0, t / 1.9));
        s[i] = static_cast<float>(whoosh(noise.white()) * env * env * 1.4);
    }
    // Servo whine rising while the parts move.
    Biquad servoFilter(Biquad::LowPass, 1800);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Rises from 110 Hz at 0.1 s to 350 Hz at 1.2 s and is held there by the clamp.
        double hz = 110 + 240 * std::clamp((t - 0.1) / 1.1, 0.0, 1.0);
        phase += hz / kRate;
        double tremolo = 0.75 + 0.25 * std::sin(kTau * 28 * t);
        // Shifted by 0.1 s to start with the pitch rise: full at 0.25 s, released from 1.4 s,
        // silent at 1.7 s.
        double env = note(t - 0.1, 1.3, 0.15, 0.3);
        s[i] += static_cast<float>(servoFilter(static_cast<float>(saw(phase))) * tremolo * env * 0.22);
    }
    // Parts locking into place.
    const double clanks[][3] = {
        {0.35, 380, 0.12}, {0.8, 520, 0.1}, {1.15, 300, 0.15}, {1.45, 610, 0.09}, {1.8, 260, 0.22}};
    // The rows hold start time, base frequency and tau. The last clank would ring for 1.34 s but
    // starts at 1.8 s, so mix() cuts it at the end of the buffer; the fade further down smooths
    // that cut.
    for (const auto& c : clanks) mix(s, clank(c[1], c[2], noise), c[0], 0.45f, false);
    mix(s, thump(110, 60, 0.12, 0.2), 1.8, 0.8f, false);
    fadeEdges(s, 0.01, 0.05);
    normalize(s, 0.89f);
    return s;
}

Samples rocketLaunch() {
    Noise noise(3);
    const double length = 1.6;
    Samples s(samplesFor(length));
    Biquad roar(Biquad::LowPass, 3000, 0.8);
    Biquad hiss(Biquad::BandPass, 4000, 0.8);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The rocket flies off: its roar darkens and fades.
        roar.retune(3200 * std::exp(-t / 0.6) + 400, 0.8);
        // Runs from 6200 Hz down towards 1200 Hz. The q of 1.0 given here replaces the
        // constructor's 0.8 from the first sample on.
        hiss.retune(5000 * std::exp(-t / 0.5) + 1200, 1.0);
        // Hold and release end at 1.55 s, just before the buffer does.
        double env = note(t, 0.25, 0.04, 1.3) * (0.4 + 0.6 * expDecay(t, 0.4));
        s[i] = static_cast<float>((roar(noise.white()) * 1.2 + hiss(noise.white()) * 0.6) * env);
    }
    mix(s, burst(Biquad(Biquad::HighPass, 1500), 0.0005, 0.015, 0.08, noise), 0, 0.9f, false);
    mix(s, thump(120, 50, 0.25, 0.8), 0, 0.7f, false);
    fadeEdges(s, 0.002, 0.1);
    // Saturating after all layers are mixed lets the loud start press them together as one sound;
    // treating each layer alone would not.
    saturate(s, 1.5f);
    normalize(s, 0.89f);
    return s;
}

Samples explosion() {
    Noise noise(4);
    const double length = 2.2;
    Samples s(samplesFor(length));
    Biquad body(Biquad::LowPass, 4000, 0.7);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The cutoff drops from 4150 Hz towards 150 Hz, so the blast begins bright and ends as a
        // rumble.
        body.retune(150 + 4000 * std::exp(-t / 0.25), 0.7);
        s[i] = static_cast<float>(body(noise.white()) * hit(t, 0.003, 0.55) * 1.5);
    }
    mix(s, thump(90, 28, 0.45, 2.2), 0, 1.2f, false);
    mix(s, burst(Biquad(Biquad::HighPass, 800), 0.0003, 0.02, 0.1, noise), 0, 0.8f, false);
    // Debris crackling down, ever more sparsely.
    for (int k = 0; k < 40; ++k) {
        // The power of 1.8 crowds the times towards the start: a draw of 0.5 becomes about 0.29
        // and lands at 0.51 s. The latest possible time is 1.65 s, so each crackle fits in the
        // buffer.
        double at = 0.05 + 1.6 * std::pow(noise.unit(), 1.8);
        double hz = noise.range(1200, 4000);
        mix(s, burst(Biquad(Biquad::BandPass, hz, 2.0), 0.0003, 0.006, 0.03, noise), at,
            static_cast<float>(0.35 * expDecay(at, 0.8)), false);
    }
    fadeEdges(s, 0.001, 0.2);
    saturate(s, 2.0f);
    normalize(s, 0.89f);
    return s;
}

Samples gunShot() {
    Noise noise(5);
    Samples s(samplesFor(0.2));
    mix(s, burst(Biquad(Biquad::HighPass, 1200), 0.0003, 0.018, 0.15, noise), 0, 1.0f, false);
    mix(s, burst(Biquad(Biquad::LowPass, 900), 0.0005, 0.04, 0.2, noise), 0, 0.9f, false);
    mix(s, thump(180, 90, 0.035, 0.12), 0, 0.8f, false);
    // The gatling's mechanism.
    mix(s, clank(1800, 0.01, noise), 0.004, 0.15f, false);
    fadeEdges(s, 0, 0.02);
    saturate(s, 2.5f);
    normalize(s, 0.85f);
    return s;
}

Samples laser() {
    const double length = 0.45;
    Samples s(samplesFor(length));
    Biquad lp(Biquad::LowPass, 5000);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Drops from 1800 Hz towards 300 Hz, most of it in the first tenth of a second.
        double hz = 300 + 1500 * std::exp(-t / 0.09);
        hz *= 1 + 0.03 * std::sin(kTau * 35 * t);
        phase += hz / kRate;
        // Both waves use the same summed phase, so the sine stays exactly an octave above the
        // square during the whole drop.
        double v = 0.6 * square(phase) + 0.4 * std::sin(kTau * phase * 2);
        s[i] = static_cast<float>(lp(static_cast<float>(v)) * hit(t, 0.003, 0.12));
    }
    fadeEdges(s, 0, 0.03);
    normalize(s, 0.75f);
    return s;
}

Samples meleeHit() {
    Noise noise(6);
    Samples s(samplesFor(0.45));
    mix(s, thump(110, 48, 0.09, 0.35), 0, 1.0f, false);
    mix(s, burst(Biquad(Biquad::LowPass, 1500), 0.0005, 0.04, 0.2, noise), 0, 0.8f, false);
    // This clank rings for 0.86 s, longer than the buffer; mix() drops the rest and the 50 ms fade
    // hides the cut.
    mix(s, clank(430, 0.14, noise), 0.003, 0.45f, false);
    fadeEdges(s, 0, 0.05);
    saturate(s, 1.8f);
    normalize(s, 0.89f);
    return s;
}

// Two heavy robot steps a second; loops for walking.
Samples footstep() {
    Noise noise(7);
    Samples s(samplesFor(1.0));
    // Start time and pitch factor. The second step is 7 % lower, so the two feet differ.
    const double steps[][2] = {{0.0, 1.0}, {0.5, 0.93}};
    for (const auto& step : steps) {
        mix(s, thump(80 * step[1], 45 * step[1], 0.06, 0.25), step[0], 1.0f, true);
        mix(s, burst(Biquad(Biquad::LowPass, 900), 0.001, 0.03, 0.15, noise), step[0], 0.6f, true);
        mix(s, clank(1150 * step[1], 0.03, noise), step[0] + 0.004, 0.12f, true);
    }
    normalize(s, 0.8f);
    return s;
}

// A four-cylinder idle: combustion pulses 44 times a second, every fourth cylinder a bit
// stronger, so the loop (2 s) holds 88 pulses and every tone in it a whole number of periods.
Samples engineLoop() {
    Noise noise(8);
    const double length = 2.0;
    Samples s(samplesFor(length));
    const int pulses = 88;
    const double cylinder[] = {1.0, 0.82, 0.93, 0.76};
    for (int p = 0; p < pulses; ++p) {
        // The pulses lie 501.14 samples apart. Computing each time from p, not by adding a step,
        // keeps the 88 of them evenly spread over the loop.
        double at = length * p / pulses;
        // 88 is a multiple of 4, so the cylinder pattern carries on across the seam. The random
        // part adds up to 10 % of unevenness.
        double level = cylinder[p % 4] * noise.range(0.9, 1.0);
        // Longer than the 22.7 ms between pulses, so the tails overlap, and the last ones wrap to
        // the start.
        Samples pulse(samplesFor(0.05));
        for (int i = 0; i < static_cast<int>(pulse.size()); ++i) {
            double t = static_cast<double>(i) / kRate;
            pulse[i] = static_cast<float>((std::sin(kTau * 95 * t) + 0.5 * noise.white()) * hit(t, 0.0015, 0.008));
        }
        mix(s, pulse, at, static_cast<float>(level), true);
    }
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // 22 Hz and 44 Hz make 44 and 88 periods in the 2 s. A new frequency here has to be a
        // multiple of 0.5 Hz, or the loop gets a jump.
        s[i] += static_cast<float>(0.35 * std::sin(kTau * 22 * t) + 0.12 * saw(44 * t));
    }
    // Filtered before the rumble is added, since the rumble has its own, lower cutoff.
    filterLoop(s, Biquad(Biquad::LowPass, 1100, 0.8));
    Samples rumble(s.size());
    for (float& x : rumble) x = noise.white();
    filterLoop(rumble, Biquad(Biquad::LowPass, 300));
    mix(s, rumble, 0, 0.5f, true);
    normalize(s, 0.8f);
    return s;
}

// Ten blade slaps a second over a turbine whine and a tail-rotor buzz; 2 s.
Samples heliLoop() {
    Noise noise(9);
    const double length = 2.0;
    Samples s(samplesFor(length));
    const int slaps = 20;
    for (int k = 0; k < slaps; ++k) {
        double at = length * k / slaps;
        // Every second slap is weaker. The number of slaps has to stay even for this to continue
        // over the seam.
        float level = static_cast<float>(k % 2 == 0 ? 1.0 : 0.85);
        mix(s, burst(Biquad(Biquad::BandPass, 320, 0.9), 0.006, 0.028, 0.12, noise), at, level * 1.3f, true);
        mix(s, thump(75, 55, 0.03, 0.1), at, level * 0.8f, true);
    }
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // 1250, 2500 and the tail's 55 Hz give 2500, 5000 and 110 whole periods in 2 s.
        double whine = std::sin(kTau * 1250 * t) * 0.05 + std::sin(kTau * 2500 * t) * 0.02;
        double tail = saw(55 * t) * 0.05;
        s[i] += static_cast<float>(whine + tail);
    }
    Samples air(s.size());
    for (float& x : air) x = noise.white();
    filterLoop(air, Biquad(Biquad::LowPass, 700));
    mix(s, air, 0, 0.25f, true);
    // One last low-pass over the full mix takes the edge off the saw and the slaps together.
    filterLoop(s, Biquad(Biquad::LowPass, 4000));
    normalize(s, 0.8f);
    return s;
}

// A jet's roar and hiss under a turbine whine with a slow waver; 2 s.
Samples jetLoop() {
    Noise noise(10);
    const double length = 2.0;
    Samples roar(samplesFor(length)), hiss(roar.size());
    for (float& x : roar) x = noise.white();
    for (float& x : hiss) x = noise.white();
    filterLoop(roar, Biquad(Biquad::LowPass, 500, 0.8));
    filterLoop(hiss, Biquad(Biquad::BandPass, 3200, 0.7));
    Samples s(roar.size());
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Moves between 0.7 and 1.0. At 0.5 Hz it makes exactly one period in the loop, the
        // slowest swell that still closes.
        double swell = 0.85 + 0.15 * std::sin(kTau * 0.5 * t);
        // The 3 Hz modulation with a depth of 4 sways the pitch by 12 Hz either side of 1800. It
        // makes 6 whole periods, so the waver closes too.
        double whine = std::sin(kTau * 1800 * t + 4.0 * std::sin(kTau * 3 * t));
        s[i] = static_cast<float>((roar[i] * 1.6 + hiss[i] * 0.5) * swell + whine * 0.06);
    }
    normalize(s, 0.8f);
    return s;
}

// Bars of 4/4 on a loop: each bar's chord as MIDI notes, root first.
struct Song {
    double bpm;
    // The number of bars sets the length of the loop. The arpeggio in levelMusic() reads chord[0]
    // to chord[2], so it needs three notes per chord.
    std::vector<std::vector<double>> chords;
};

Samples levelMusic() {
    Noise noise(11);
    // A minor, F, C, G; two bars each at 120 bpm: 16 s.
    const Song song{120, {{57, 60, 64}, {57, 60, 64}, {53, 57, 60}, {53, 57, 60},
                          {48, 52, 55}, {48, 52, 55}, {55, 59, 62}, {55, 59, 62}}};
    const double beat = 60.0 / song.bpm, bar = 4 * beat;
    Samples s(samplesFor(bar * song.chords.size()));
    for (std::size_t b = 0; b < song.chords.size(); ++b) {
        const auto& chord = song.chords[b];
        double t0 = b * bar;
        std::vector<double> voicing;
        for (double n : chord) voicing.push_back(n + 12);
        // One pad covers two bars, which relies on the chords coming in equal pairs. It sounds for
        // 4.4 s, so its last 0.4 s overlaps the next pad's 0.4 s attack, and the last one wraps
        // into the first.
        if (b % 2 == 0) mix(s, pad(voicing, bar * 2 - 0.2, 0.4, 0.6, 1400), t0, 0.35f, true);
        // Bass on the root: a driving figure of eighths with rests.
        const int bassPattern[8] = {1, 0, 1, 1, 0, 1, 1, 0};
        for (int e = 0; e < 8; ++e)
            if (bassPattern[e]) mix(s, bass(midiHz(chord[0] - 12), beat * 0.4), t0 + e * beat / 2, 0.5f, true);
        // Plucked arpeggio up and down the chord.
        const int order[8] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int e = 0; e < 8; ++e) {
            int k = order[e];
            // Indexes 0 to 2 pick a chord note an octave up; 3 stands for the root two octaves up,
            // which closes the run at the top.
            double n = k < 3 ? chord[k] + 12 : chord[0] + 24;
            float accent = e % 2 == 0 ? 0.32f : 0.24f;
            mix(s, pluck(midiHz(n), beat * 0.9, 0.5, noise), t0 + e * beat / 2, accent, true);
        }
        // Kick on beats one and three, snare on two and four, with a hat on each beat and a
        // shorter, softer one halfway between.
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            if (q == 0 || q == 2) mix(s, kick(), t, 0.6f, true);
            if (q == 1 || q == 3) mix(s, snare(noise), t, 0.28f, true);
            mix(s, hat(0.02, noise), t, 0.12f, true);
            mix(s, hat(0.012, noise), t + beat / 2, 0.08f, true);
        }
    }
    saturate(s, 1.2f);
    normalize(s, 0.7f);
    return s;
}

Samples menuMusic() {
    Noise noise(12);
    // C, E minor, F, G, A minor, G; a bar each at 90 bpm: 16 s.
    const Song song{90, {{48, 52, 55}, {52, 55, 59}, {53, 57, 60}, {55, 59, 62}, {57, 60, 64}, {55, 59, 62}}};
    const double beat = 60.0 / song.bpm, bar = 4 * beat;
    Samples s(samplesFor(bar * song.chords.size()));
    // One row per bar and one note per beat, so the rows have to match the number of chords below.
    const int melody[6][4] = {{76, 74, 72, 67}, {71, 74, 76, 79}, {77, 76, 72, 69},
                              {74, 71, 67, 74}, {76, 72, 69, 72}, {74, 71, 67, 71}};
    for (std::size_t b = 0; b < song.chords.size(); ++b) {
        const auto& chord = song.chords[b];
        double t0 = b * bar;
        std::vector<double> voicing;
        for (double n : chord) voicing.push_back(n + 12);
        // The pad rings on 0.8 s into the next bar, where the next one is still fading in.
        mix(s, pad(voicing, bar - 0.1, 0.6, 0.9, 1000), t0, 0.4f, true);
        mix(s, bass(midiHz(chord[0] - 12), beat * 1.8), t0, 0.45f, true);
        // Starts halfway through beat three and, at 1.5 beats long, reaches the end of the bar.
        // The second kick falls on the same spot.
        mix(s, bass(midiHz(chord[0] - 12), beat * 1.5), t0 + 2.5 * beat, 0.35f, true);
        for (int q = 0; q < 4; ++q) mix(s, bell(midiHz(melody[b][q]), beat * 1.6, 0.5), t0 + q * beat, 0.22f, true);
        mix(s, kick(), t0, 0.45f, true);
        mix(s, kick(), t0 + 2.5 * beat, 0.3f, true);
        for (int e = 0; e < 8; ++e) mix(s, hat(e % 2 ? 0.03 : 0.015, noise), t0 + e * beat / 2, 0.06f, true);
        // A rim tap on three.
        mix(s, clank(900, 0.02, noise), t0 + 2 * beat, 0.12f, true);
    }
    saturate(s, 1.1f);
    normalize(s, 0.7f);
    return s;
}

Samples success() {
    Noise noise(13);
    Samples s(samplesFor(1.6));
    const double notes[] = {72, 76, 79, 84};
    // Each bell starts 0.12 s after the one before and is shorter by the same amount, so all four
    // end together at 1.6 s.
    for (int k = 0; k < 4; ++k) mix(s, bell(midiHz(notes[k]), 1.6 - k * 0.12, 0.35), k * 0.12, 0.5f, false);
    // The closing chord rings on.
    for (double n : {72.0, 76.0, 79.0}) mix(s, pluck(midiHz(n), 1.0, 0.7, noise), 0.48, 0.35f, false);
    // The release ends at 1.58 s, just inside the buffer.
    mix(s, pad({60, 64, 67}, 0.6, 0.05, 0.5, 2500), 0.48, 0.25f, false);
    fadeEdges(s, 0.002, 0.1);
    normalize(s, 0.8f);
    return s;
}

Samples failure() {
    Samples s(samplesFor(1.8));
    // Sad trombone: three falling notes and a long wobbling last one.
    const double notes[][3] = {{67, 0.0, 0.28}, {66, 0.32, 0.28}, {65, 0.64, 0.28}, {64, 0.96, 0.75}};
    // The rows hold MIDI note, start time and length.
    for (const auto& n : notes) {
        Samples tone(samplesFor(n[2] + 0.1));
        Biquad lp(Biquad::LowPass, 1200, 1.2);
        double phase = 0;
        for (int i = 0; i < static_cast<int>(tone.size()); ++i) {
            double t = static_cast<double>(i) / kRate;
            // Only the note longer than 0.5 s wobbles. The wobble grows over 0.2 s, so the note
            // first settles on its pitch.
            double wobble = n[2] > 0.5 ? 1 + 0.012 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.2) : 1.0;
            // Played an octave below the table: 67 becomes 55, about 196 Hz. Summing the phase
            // keeps the wobble free of jumps.
            phase += midiHz(n[0] - 12) * wobble / kRate;
            // The cutoff opens from 600 to 1800 Hz and closes again with the note, which gives the
            // "wah" of a muted horn.
            lp.retune(600 + 1200 * note(t, n[2], 0.06, 0.1), 1.2);
            tone[i] = static_cast<float>(lp(static_cast<float>(saw(phase))) * note(t, n[2], 0.03, 0.1));
        }
        mix(s, tone, n[1], 0.6f, false);
    }
    fadeEdges(s, 0.002, 0.1);
    normalize(s, 0.8f);
    return s;
}

Samples countdownTick() {
    Samples s(samplesFor(0.12));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = std::sin(kTau * 1000 * t) + 0.3 * std::sin(kTau * 2000 * t);
        s[i] = static_cast<float>(v * hit(t, 0.002, 0.03));
    }
    fadeEdges(s, 0, 0.02);
    normalize(s, 0.7f);
    return s;
}

Samples pickup() {
    Samples s(samplesFor(0.35));
    const double notes[][2] = {{88, 0.0}, {95, 0.08}};
    for (const auto& n : notes) {
        // The second tone starts at 0.08 s, so 0.27 s takes it exactly to the end of the 0.35 s
        // buffer.
        Samples tone(samplesFor(0.27));
        Biquad lp(Biquad::LowPass, 6000);
        for (int i = 0; i < static_cast<int>(tone.size()); ++i) {
            double t = static_cast<double>(i) / kRate;
            double hz = midiHz(n[0]);
            double v = 0.5 * square(hz * t) + 0.5 * std::sin(kTau * hz * t);
            tone[i] = static_cast<float>(lp(static_cast<float>(v)) * hit(t, 0.002, 0.07));
        }
        mix(s, tone, n[1], 0.5f, false);
    }
    fadeEdges(s, 0, 0.03);
    normalize(s, 0.7f);
    return s;
}

// ---- output ----------------------------------------------------------------------------------

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    // WAV numbers are stored low byte first: 0x1234 becomes 34 12. Writing them with shifts makes
    // the file independent of the machine's own byte order.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Reads exactly four characters and writes no terminator, which is why "fmt " needs its trailing
// space.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Builds the whole file in memory and then writes it in one go. The folder must already exist; a
// file of the same name is overwritten.
bool writeWav(const std::string& file, const Samples& s) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    putTag(out, "RIFF");
    // What follows this field besides the samples: 4 bytes for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data chunk's header.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second: two per sample on one channel. This, the 2 bytes per frame and the 16 bits
    // below have to agree with each other.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float x : s) {
        // The clamp keeps the conversion to 16 bits from wrapping round to the opposite sign. Both
        // ends map evenly, 1 to 32767 and -1 to -32767.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose() stands first so that the file is closed even after a short write. Its result counts
    // as well, because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 2 for missing arguments, 1 if at least one sound failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen <output folder> [name...]\n");
        return 2;
    }
    struct Sound {
        std::function<Samples()> make;
        // Chooses how the offset filter runs below: round the circle for loops, from a silent
        // start for one-off sounds. A loop marked false would get a jump at its seam.
        bool loop;
    };
    // The key is both the name on the command line and the file name. The map is sorted, so a run
    // without names goes through the sounds alphabetically.
    const std::map<std::string, Sound> sounds = {
        {"click", {click, false}},
        {"transform", {transform, false}},
        {"rocket_launch", {rocketLaunch, false}},
        {"explosion", {explosion, false}},
        {"gun_shot", {gunShot, false}},
        {"laser", {laser, false}},
        {"melee_hit", {meleeHit, false}},
        {"footstep", {footstep, true}},
        {"engine_loop", {engineLoop, true}},
        {"heli_loop", {heliLoop, true}},
        {"jet_loop", {jetLoop, true}},
        {"level_music", {levelMusic, true}},
        {"menu_music", {menuMusic, true}},
        {"success", {success, false}},
        {"failure", {failure, false}},
        {"countdown_tick", {countdownTick, false}},
        {"pickup", {pickup, false}},
    };
    // There are at least two arguments here, so the range is valid, and empty if only the folder
    // was given.
    std::vector<std::string> wanted(argv + 2, argv + argc);
    if (wanted.empty())
        for (const auto& [name, make] : sounds) wanted.push_back(name);
    int failed = 0;
    for (const std::string& name : wanted) {
        auto it = sounds.find(name);
        if (it == sounds.end()) {
            std::fprintf(stderr, "soundgen: no sound called \"%s\"\n", name.c_str());
            // A bad name or a failed write is counted and the rest are still made, so one error
            // doesn't stop the run.
            ++failed;
            continue;
        }
        Samples s = it->second.make();
        // Taken before the filter below, which shifts the peak. Normalising to this value
        // afterwards keeps the level each sound chose for itself, such as 0.7 for the music and
        // 0.89 for the explosion.
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        // No sound keeps an offset from zero: it would thump when it starts and stops.
        if (it->second.loop)
            filterLoop(s, Biquad(Biquad::HighPass, 20));
        else
            for (Biquad dcBlock(Biquad::HighPass, 20); float& x : s) x = dcBlock(x);
        normalize(s, peak);
        std::string file = std::string(argv[1]) + "/" + name + ".wav";
        if (!writeWav(file, s)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            ++failed;
            continue;
        }
        std::printf("%-16s %6.2f s  %s\n", name.c_str(), static_cast<double>(s.size()) / kRate, file.c_str());
    }
    return failed ? 1 : 0;
}
