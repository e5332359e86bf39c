#pragma once
// The engine's own queue of things due at a time (delayed calls, sequences waiting for seconds).
//
// Entries go into buckets of 1/64 s; a frame takes out what is due, sorts only that, and hands
// it over in order of time (and of scheduling for equal times). Scheduling is an append, and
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
        buckets_[bucketOf(due)].push_back(Entry{due, order, std::move(item)});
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
        for (auto it = buckets_.begin(); it != buckets_.end() && it->first <= last;) {
            auto& list = it->second;
            if (it->first < last) {
                for (auto& e : list) batch_.push_back(std::move(e));
                it = buckets_.erase(it);
                continue;
            }
            // The bucket `now` falls in: only part of it may be due.
            auto keep = std::partition(list.begin(), list.end(), [&](const Entry& e) { return e.due > now; });
            for (auto e = keep; e != list.end(); ++e) batch_.push_back(std::move(*e));
            list.erase(keep, list.end());
            if (list.empty()) buckets_.erase(it);
            break;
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
        buckets_.clear();
        batch_.clear();
        size_ = 0;
    }

private:
    static int64_t bucketOf(double t) { return int64_t(std::floor(t * 64.0)); }

    std::map<int64_t, std::vector<Entry>> buckets_;
    std::vector<Entry> batch_;
    size_t size_ = 0;
};

}  // namespace mb::detail
