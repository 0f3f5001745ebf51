/*
 * Keeps one shared entry per node, found through byNode_ and stepped through order_. removeAll
 * takes the entry out of byNode_ at once but only marks it in order_, so a running tick can keep
 * walking by index and drop marked entries at its end. Stopping an action sets its shared run
 * state, which tick checks before stepping an action from its snapshot.
 */
#include "engine/ActionManager.h"

#include <algorithm>

namespace gk {

void ActionManager::stopRunning(Running& r) {
    if (r.action && r.action->runState()) r.action->runState()->stopped = true;
}

Action* ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action) return nullptr;
    auto it = byNode_.find(target);
    std::shared_ptr<Entry> e;
    if (it == byNode_.end() || it->second->removed) {
        e = std::make_shared<Entry>();
        e->target = target;
        e->handle = Handle<Node>(target);
        byNode_[target] = e;
        order_.push_back(e);
    } else {
        e = it->second;
    }
    // A new run state for each start, so an action stopped earlier does not still count as
    // stopped.
    action->setRunState(std::make_shared<Action::RunState>());
    action->startWithTarget(target);
    e->actions.push_back({action, ticking_ || deferNew_});
    return action.get();
}

void ActionManager::removeAll(Node* target) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    for (auto& r : it->second->actions) stopRunning(r);
    it->second->actions.clear();
    it->second->removed = true;
    byNode_.erase(it);
}

void ActionManager::remove(Node* target, Action* action) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    auto& v = it->second->actions;
    for (auto i = v.begin(); i != v.end(); ++i) {
        if (i->action.get() == action) {
            stopRunning(*i);
            v.erase(i);
            return;
        }
    }
}

void ActionManager::removeByTag(Node* target, int tag) {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return;
    auto& v = it->second->actions;
    for (auto i = v.begin(); i != v.end(); ++i) {
        // Only the earliest added match goes; others with the same tag keep running.
        if (i->action->getTag() == tag) {
            stopRunning(*i);
            v.erase(i);
            return;
        }
    }
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    auto it = byNode_.find(target);
    if (it == byNode_.end()) return nullptr;
    for (auto& r : it->second->actions)
        if (r.action->getTag() == tag) return r.action.get();
    return nullptr;
}

int ActionManager::count(const Node* target) const {
    auto it = byNode_.find(target);
    return it == byNode_.end() ? 0 : int(it->second->actions.size());
}

void ActionManager::tick(float dt, const std::function<bool(Node*)>& active) {
    ticking_ = true;
    size_t n = order_.size();
    // n keeps nodes added by callbacks out of this pass; the second bound covers a callback
    // calling clear(), which empties order_.
    for (size_t i = 0; i < n && i < order_.size(); ++i) {
        auto e = order_[i];  // keep alive while its actions run
        if (e->removed || !e->handle) continue;
        if (active && !active(e->target)) continue;
        // Step a snapshot: callbacks may add or stop actions of this very node.
        std::vector<ActionPtr> snapshot;
        snapshot.reserve(e->actions.size());
        for (auto& r : e->actions)
            if (!r.fresh) snapshot.push_back(r.action);
        for (auto& a : snapshot) {
            if (e->removed) break;
            if (a->wasStopped()) continue;
            a->step(dt);
            if (!a->wasStopped() && a->isDone()) {
                // The step may have changed this list, so the finished action is searched for by
                // identity.
                auto& v = e->actions;
                for (auto it = v.begin(); it != v.end(); ++it) {
                    if (it->action == a) {
                        v.erase(it);
                        break;
                    }
                }
            }
        }
    }
    // Unmarked only after the whole pass, so actions added during it, or deferred before it, first
    // step in the next one.
    for (auto& e : order_)
        for (auto& r : e->actions) r.fresh = false;
    ticking_ = false;
    order_.erase(std::remove_if(order_.begin(), order_.end(), [](const auto& e) { return e->removed; }),
                 order_.end());
}

void ActionManager::clear() {
    // A running tick may still hold one of these entries, so each is marked as well as dropped.
    for (auto& e : order_) {
        for (auto& r : e->actions) stopRunning(r);
        e->removed = true;
    }
    order_.clear();
    byNode_.clear();
}

}  // namespace gk
