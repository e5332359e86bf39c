#pragma once
// The engine's own queue of things due at a time (delayed calls, sequences waiting for seconds).
//
// Entries go into buckets of 1/64 s, a ring of them for the next seconds; a frame takes out what
// is due, sorts only that, and hands it over in order of time (and of scheduling for equal times). Scheduling is an append, and
// handing over reads the entries one after another, so that what each entry points at can be
// fetched ahead while earlier ones run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace mb::detail {

template <class T>
class TimeQueue {
public:
    struct Entry {
        double due;
        uint64_t order;
        T item;
    };

    void push(double due, uint64_t order, T item) {
        // Already due (or overdue): it goes out with the next call, so the earliest bucket will do.
        const int64_t b = std::max(bucketOf(due), base_);
        Entry e{due, order, std::move(item)};
        if (b < base_ + int64_t(ringSize))
            ring_[size_t(b) & mask].push_back(std::move(e));
        else
            far_[b].push_back(std::move(e));
        ++size_;
    }

    // Calls `run(entry)` for each entry due by `now`, in order. `ahead(entry, stage)` is called
    // for the same entry 16 entries earlier with stage 0 and 8 earlier with stage 1, to fetch
    // what it points at in two steps. Entries pushed meanwhile wait for the next call, even
    // when they are already due.
    template <class Run, class Ahead>
    void takeDue(double now, Run&& run, Ahead&& ahead) {
        batch_.clear();
        const int64_t last = bucketOf(now);
        if (size_ == 0 && last > base_) base_ = last;
        if (size_ && last >= base_) {
            // Of the bucket `now` falls in, only part may be due.
            auto takeFrom = [&](std::vector<Entry>& list, bool whole) {
                if (whole) {
                    for (auto& e : list) batch_.push_back(std::move(e));
                    list.clear();
                    return;
                }
                auto keep = std::partition(list.begin(), list.end(), [&](const Entry& e) { return e.due > now; });
                for (auto e = keep; e != list.end(); ++e) batch_.push_back(std::move(*e));
                list.erase(keep, list.end());
            };
            const int64_t end = std::min(last, base_ + int64_t(ringSize) - 1);
            for (int64_t b = base_; b <= end; ++b) takeFrom(ring_[size_t(b) & mask], b < last);
            // Far buckets come into the ring as it moves on.
            while (!far_.empty() && far_.begin()->first < last + int64_t(ringSize)) {
                auto node = far_.extract(far_.begin());
                if (node.key() <= last) {
                    takeFrom(node.mapped(), node.key() < last);
                    if (node.mapped().empty()) continue;
                }
                auto& slot = ring_[size_t(node.key()) & mask];
                for (auto& e : node.mapped()) slot.push_back(std::move(e));
            }
            base_ = last;
        }
        size_ -= batch_.size();
        std::sort(batch_.begin(), batch_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // Own the batch while running: a run may push (and so take this queue's next batch).
        std::vector<Entry> running;
        running.swap(batch_);
        constexpr size_t far = 16, near = 8;
        for (size_t i = 0; i < running.size(); ++i) {
            if (i + far < running.size()) ahead(running[i + far], 0);
            if (i + near < running.size()) ahead(running[i + near], 1);
            run(running[i]);
        }
        running.clear();
        if (batch_.capacity() < running.capacity()) batch_.swap(running);
    }

    size_t size() const { return size_; }
    void clear() {
        for (auto& list : ring_) list.clear();
        far_.clear();
        batch_.clear();
        size_ = 0;
        base_ = 0;
    }

private:
    // 16 s ahead in buckets of 1/64 s that are reused frame after frame; later ones wait in a map.
    static constexpr size_t ringSize = 1024, mask = ringSize - 1;
    static int64_t bucketOf(double t) { return int64_t(std::floor(t * 64.0)); }

    std::vector<std::vector<Entry>> ring_ = emptyRing();
    // Each bucket starts with room for a few entries, so that a steady stream of calls (a weapon
    // held down schedules one or two per shot) makes nothing new.
    static std::vector<std::vector<Entry>> emptyRing() {
        std::vector<std::vector<Entry>> ring(ringSize);
        for (auto& bucket : ring) bucket.reserve(4);
        return ring;
    }
    std::map<int64_t, std::vector<Entry>> far_;
    std::vector<Entry> batch_;
    int64_t base_ = 0;  // the earliest bucket the ring holds
    size_t size_ = 0;
};

}  // namespace mb::detail
