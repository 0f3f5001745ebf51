// Timed callbacks on the director's clock.
//
// Order within one frame, fixed and stable:
//  1. every-frame updates (scheduleUpdate), in the order they were first scheduled;
//  2. timers, in the order their keys were first scheduled (re-arming a pending key keeps its place).
// A callback added during a frame first runs in the next frame. A callback may unschedule or re-arm itself
// (or anything else) from inside its own call. Callbacks of a node never run after it is removed.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace gk {

class Scheduler {
  public:
    using Fn = std::function<void(float)>;
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    // `repeat` extra calls after the first (kForever: never stops); the first after `delay`.
    void schedule(Node* target, const std::string& key, Fn fn, float interval, unsigned repeat, float delay);
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    // Advances every timer whose node passes `active`.
    void tick(float dt, const std::function<bool(Node*)>& active);
    size_t timerCount() const;
    void clear();

  private:
    struct Timer {
        Node* target;
        Handle<Node> handle;
        std::string key;
        Fn fn;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = 0, fired = 0;
        bool firstDone = false;
        bool removed = false;
        bool fresh = true;
        uint64_t generation = 0;
    };
    struct Update {
        Node* target;
        Handle<Node> handle;
        bool removed = false;
        bool fresh = true;
    };
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    bool ticking_ = false;
    void compact();
};

}  // namespace gk
