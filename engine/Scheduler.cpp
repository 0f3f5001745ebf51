/*
 * Keeps node callbacks in two lists of shared records and runs them from tick. While ticking_ is
 * set, cancelling only marks a record removed, and whatever is added or re-armed is marked fresh
 * so the running pass skips it. The end of tick clears the fresh marks and compacts both lists;
 * outside a tick, cancelling compacts at once. Records are matched by raw node pointer, but the
 * handle is tested before that pointer is followed.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace gk {

void Scheduler::schedule(Node* target, const std::string& key, Fn fn, float interval, unsigned repeat,
                         float delay) {
    if (!target) return;
    for (auto& t : timers_) {
        // The handle test keeps a dead node's leftover record from matching a new node at the same
        // address.
        if (!t->removed && t->target == target && t->key == key && t->handle) {
            // Re-arm in place: one pending call, not two, and the timer keeps its place in the order.
            t->fn = std::move(fn);
            t->interval = std::max(0.0f, interval);
            t->delay = std::max(0.0f, delay);
            t->repeat = repeat;
            t->elapsed = 0;
            t->fired = 0;
            t->firstDone = false;
            t->fresh = ticking_;
            // Lets tick notice that a callback re-armed its own running timer, and stop catching
            // up on it.
            ++t->generation;
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->handle = Handle<Node>(target);
    t->key = key;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->fresh = ticking_;
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleUpdate(Node* target) {
    // A repeated request is ignored, so the update keeps its place in the order.
    for (auto& u : updates_)
        if (!u->removed && u->target == target && u->handle) return;
    auto u = std::make_shared<Update>();
    u->target = target;
    u->handle = Handle<Node>(target);
    u->fresh = ticking_;
    updates_.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    if (!ticking_) compact();
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t->target == target && t->key == key) t->removed = true;
    if (!ticking_) compact();
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key && t->handle) return true;
    return false;
}

size_t Scheduler::timerCount() const {
    // A timer whose node is gone still counts until the next compact.
    size_t n = 0;
    for (auto& t : timers_)
        if (!t->removed) ++n;
    return n;
}

void Scheduler::compact() {
    // remove_if keeps the survivors in their relative order, which the call order relies on.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const auto& t) { return t->removed || !t->handle; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const auto& u) { return u->removed || !u->handle; }),
                   updates_.end());
}

void Scheduler::tick(float dt, const std::function<bool(Node*)>& active) {
    ticking_ = true;
    // Iterates over a copy, because a callback may append to updates_ and invalidate its
    // iterators.
    auto updates = updates_;
    for (auto& u : updates) {
        if (u->removed || u->fresh || !u->handle) continue;
        if (active && !active(u->target)) continue;
        u->target->update(dt);
    }
    auto timers = timers_;
    for (auto& t : timers) {
        if (t->removed || t->fresh || !t->handle) continue;
        // An inactive node's timers gain no elapsed time, so they resume where they stopped.
        if (active && !active(t->target)) continue;
        t->elapsed += dt;
        // Catch up at most a few calls per frame so a tiny interval cannot stall the frame.
        for (int calls = 0; calls < 8 && !t->removed && t->handle; ++calls) {
            double due = t->firstDone ? t->interval : t->delay;
            if (t->elapsed + 1e-9 < due) break;
            // The remainder carries over: with delay and interval 0.25, a dt of 0.625 gives two
            // calls and leaves 0.125.
            t->elapsed -= due;
            // A call due at once can only come on the next frame; its intervals count from that call, not
            // from a moment between frames that no frame showed.
            if (t->elapsed < 0 || due <= 0) t->elapsed = 0;
            // fired is read before this call is counted: with repeat 2, the third call is the
            // last.
            bool last = t->repeat != kForever && t->fired >= t->repeat;
            uint64_t gen = t->generation;
            t->firstDone = true;
            ++t->fired;
            // Marked before the call, so scheduling the same key inside it appends a new record.
            if (last) t->removed = true;
            Fn fn = t->fn;  // the call may re-arm or drop this timer
            fn(float(due > 0 ? due : dt));
            if (t->generation != gen) {
                t->removed = false;
                break;
            }
            if (t->removed) break;
            if (t->interval <= 0) break;  // every-frame timers fire once a frame
        }
    }
    for (auto& t : timers_) t->fresh = false;
    for (auto& u : updates_) u->fresh = false;
    ticking_ = false;
    compact();
}

void Scheduler::clear() {
    timers_.clear();
    updates_.clear();
}

}  // namespace gk
