/*
 * Registered listeners sit in one list, and raw events ask ordered() for a fresh, filtered copy of
 * it, so callbacks can add or remove listeners while an event is being delivered. A touch begin
 * walks that copy and records who claimed the touch. Later moves and the end find the claim by
 * touch id and go to its claimers, while all-at-once listeners are looked up anew each time.
 * hears() is checked again just before a callback runs, which silences a listener that an earlier
 * callback removed or disabled.
 */
#include "engine/Input.h"

#include <algorithm>

namespace gk {

namespace {
// Position of a node in draw order: the path of child indices from the root (after sorting).
void drawPath(const Node* n, std::vector<size_t>& out) {
    out.clear();
    std::vector<size_t> rev;
    for (const Node* c = n; c->getParent(); c = c->getParent()) {
        Node* p = c->getParent();
        // Child indices match draw order once the parent is sorted, so this must come before the
        // search below.
        p->sortChildren();
        const auto& ch = p->getChildren();
        // Children with negative z draw before their parent; others after. A parent counts as "between".
        size_t idx = size_t(std::find(ch.begin(), ch.end(), c) - ch.begin());
        // Ranks rise with draw order among siblings: a negative z at index 0 gives 0, a
        // non-negative z at index 3 gives 3 * 2 + 2 = 8.
        size_t rank = idx * 2 + (c->getLocalZOrder() < 0 ? 0 : 2);
        rev.push_back(rank);
    }
    // The climb collected ranks from the node upwards; paths must compare from the root down.
    out.assign(rev.rbegin(), rev.rend());
}
}  // namespace

void InputDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l, Node* node) {
    if (!l || !node) return;
    l->node_ = Handle<Node>(node);
    // The raw pointer stays set after the node dies while the handle empties, which is how hears()
    // tells a dead node from a listener that never had one. It is compared, not dereferenced.
    l->owner_ = node;
    l->fixedPriority_ = 0;
    l->removed_ = false;
    l->order_ = nextOrder_++;
    listeners_.push_back(std::move(l));
}

void InputDispatcher::addListenerWithFixedPriority(std::shared_ptr<EventListener> l, int priority,
                                                   Node* owner) {
    if (!l) return;
    l->node_ = Handle<Node>(owner);
    l->owner_ = owner;
    // Zero marks scene-graph priority, and ordered() would then walk up from a node that may be
    // null here, so 0 becomes 1.
    l->fixedPriority_ = priority == 0 ? 1 : priority;
    l->removed_ = false;
    l->order_ = nextOrder_++;
    listeners_.push_back(std::move(l));
}

void InputDispatcher::removeListener(EventListener* l) {
    // Marked before erasing: a dispatch in progress holds its own shared pointers, and the mark is
    // what keeps it from calling this listener.
    for (auto& p : listeners_)
        if (p.get() == l) p->removed_ = true;
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [](auto& p) { return p->removed_; }),
        listeners_.end());
}

void InputDispatcher::removeListenersFor(Node* node) {
    bool any = false;
    for (auto& p : listeners_) {
        // The second test also sweeps out listeners of other nodes that have already died.
        if (p->owner_ == node || (p->owner_ && !p->node_)) {
            p->removed_ = true;
            any = true;
        }
    }
    if (any)
        listeners_.erase(
            std::remove_if(listeners_.begin(), listeners_.end(), [](auto& p) { return p->removed_; }),
            listeners_.end());
}

void InputDispatcher::removeAll() {
    for (auto& p : listeners_) p->removed_ = true;
    listeners_.clear();
    claims_.clear();
}

size_t InputDispatcher::listenerCount() const {
    return listeners_.size();
}

bool InputDispatcher::hears(const EventListener& l) const {
    if (l.removed_ || !l.enabled_) return false;
    Node* n = l.node_.get();
    // A fixed-priority listener without an owner has neither pointer set, so it passes both node
    // checks.
    if (l.owner_ && !n) return false;  // its node is gone
    if (n && isActive && !isActive(n)) return false;
    return true;
}

std::vector<std::shared_ptr<EventListener>> InputDispatcher::ordered() const {
    struct Item {
        std::shared_ptr<EventListener> l;
        std::vector<size_t> path;
    };
    std::vector<Item> neg, graph, pos;
    for (auto& l : listeners_) {
        if (!hears(*l)) continue;
        if (l->fixedPriority_ < 0)
            neg.push_back({l, {}});
        else if (l->fixedPriority_ > 0)
            pos.push_back({l, {}});
        else {
            Item it{l, {}};
            drawPath(l->node_.get(), it.path);
            graph.push_back(std::move(it));
        }
    }
    // Lower numbers hear first, so -2 comes before -1 and 1 before 5. Equal priorities fall back
    // to the order of adding, which nextOrder_ keeps distinct.
    auto byPriority = [](const Item& a, const Item& b) {
        if (a.l->fixedPriority_ != b.l->fixedPriority_) return a.l->fixedPriority_ < b.l->fixedPriority_;
        return a.l->order_ < b.l->order_;
    };
    std::stable_sort(neg.begin(), neg.end(), byPriority);
    std::stable_sort(pos.begin(), pos.end(), byPriority);
    // Topmost first: the node drawn last hears first; listeners on one node in the order they were added.
    std::stable_sort(graph.begin(), graph.end(), [](const Item& a, const Item& b) {
        if (a.path != b.path) return a.path > b.path;
        return a.l->order_ < b.l->order_;
    });
    std::vector<std::shared_ptr<EventListener>> out;
    for (auto* v : {&neg, &graph, &pos})
        for (auto& i : *v) out.push_back(i.l);
    return out;
}

InputDispatcher::Claim* InputDispatcher::findClaim(int id) {
    for (auto& c : claims_)
        if (c.id == id) return &c;
    return nullptr;
}

void InputDispatcher::touchBegan(int id, Vec2 p) {
    if (Claim* old = findClaim(id)) {
        // A begin for a touch we still track: the old one ended unseen (for instance while input was off).
        claims_.erase(claims_.begin() + (old - claims_.data()));
    }
    if (!enabled_) return;
    Claim c;
    c.id = id;
    c.touch.id_ = id;
    c.touch.location_ = c.touch.previous_ = c.touch.start_ = p;
    Touch touch = c.touch;
    // A snapshot: listeners added by a callback do not hear this begin, not even in the
    // all-at-once pass.
    auto list = ordered();
    Event ev;
    for (auto& l : list) {
        auto* one = dynamic_cast<TouchOneByOneListener*>(l.get());
        if (!one || !one->onTouchBegan || !hears(*one)) continue;
        if (one->onTouchBegan(&touch, &ev)) {
            c.claimers.push_back(std::static_pointer_cast<TouchOneByOneListener>(l));
            if (one->swallow_) break;
        }
        if (ev.isStopped()) break;
    }
    c.allBegan = true;
    // Stored even when nobody claimed the touch, since all-at-once listeners need its moves and
    // end too. It is stored after the loop, so claimers is complete.
    claims_.push_back(c);
    // A separate event, so stopping or swallowing in the first pass does not silence the
    // all-at-once listeners.
    Event ev2;
    std::vector<Touch*> touches{&touch};
    for (auto& l : list) {
        auto* all = dynamic_cast<TouchAllAtOnceListener*>(l.get());
        if (!all || !all->onTouchesBegan || !hears(*all)) continue;
        all->onTouchesBegan(touches, &ev2);
        if (ev2.isStopped()) break;
    }
}

void InputDispatcher::touchMoved(int id, Vec2 p) {
    Claim* c = findClaim(id);
    if (!c) return;
    // The position is updated even while the switch is off, so the first move after it comes back
    // on has the delta of one step, not of the whole pause.
    c->touch.previous_ = c->touch.location_;
    c->touch.location_ = p;
    if (!enabled_) return;
    // Copies of the touch and its claimers: a callback may begin or finish touches, which changes
    // claims_ and leaves c dangling.
    Touch touch = c->touch;
    auto claimers = c->claimers;
    Event ev;
    for (auto& w : claimers) {
        auto l = w.lock();
        if (!l || !l->onTouchMoved || !hears(*l)) continue;
        l->onTouchMoved(&touch, &ev);
        if (ev.isStopped()) break;
    }
    Event ev2;
    std::vector<Touch*> touches{&touch};
    for (auto& l : ordered()) {
        auto* all = dynamic_cast<TouchAllAtOnceListener*>(l.get());
        if (!all || !all->onTouchesMoved || !hears(*all)) continue;
        all->onTouchesMoved(touches, &ev2);
        if (ev2.isStopped()) break;
    }
}

void InputDispatcher::finishTouch(int id, Vec2 p, bool cancelled) {
    Claim* cp = findClaim(id);
    if (!cp) return;
    // The claim is copied and erased before any callback, so a callback that cancels all touches
    // cannot end this one twice. With the switch off the claim still goes, but nobody is told.
    Claim c = *cp;
    claims_.erase(claims_.begin() + (cp - claims_.data()));
    c.touch.previous_ = c.touch.location_;
    c.touch.location_ = p;
    if (!enabled_) return;
    Touch touch = c.touch;
    Event ev;
    for (auto& w : c.claimers) {
        auto l = w.lock();
        if (!l || !hears(*l)) continue;
        // A listener without a cancel handler gets the ended one instead, so it can still leave
        // its pressed state.
        auto& fn =
            cancelled ? (l->onTouchCancelled ? l->onTouchCancelled : l->onTouchEnded) : l->onTouchEnded;
        if (fn) fn(&touch, &ev);
        if (ev.isStopped()) break;
    }
    Event ev2;
    std::vector<Touch*> touches{&touch};
    for (auto& l : ordered()) {
        auto* all = dynamic_cast<TouchAllAtOnceListener*>(l.get());
        if (!all || !hears(*all)) continue;
        auto& fn = cancelled && all->onTouchesCancelled ? all->onTouchesCancelled : all->onTouchesEnded;
        if (fn) fn(touches, &ev2);
        if (ev2.isStopped()) break;
    }
}

void InputDispatcher::touchEnded(int id, Vec2 p) {
    finishTouch(id, p, false);
}

void InputDispatcher::cancelAllTouches() {
    // The ids are copied first because finishTouch() erases from claims_. An id that a callback
    // has already finished is skipped there.
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& c : claims_) ids.push_back({c.id, c.touch.location_});
    for (auto& [id, p] : ids) finishTouch(id, p, true);
}

void InputDispatcher::keyReleased(int rawCode) {
    if (!enabled_) return;
    KeyCode k = rawCode == kBackKeyCode ? KeyCode::Back : KeyCode::Other;
    Event ev;
    for (auto& l : ordered()) {
        auto* kb = dynamic_cast<KeyboardListener*>(l.get());
        if (!kb || !kb->onKeyReleased || !hears(*kb)) continue;
        kb->onKeyReleased(rawCode, k, &ev);
        if (ev.isStopped()) break;
    }
}

void InputDispatcher::acceleration(const Acceleration& a) {
    // Stored before the switches are checked, so lastAcceleration() stays current while dispatch
    // is off.
    lastAccel_ = a;
    if (!enabled_ || !accelEnabled_) return;
    Event ev;
    for (auto& l : ordered()) {
        auto* ac = dynamic_cast<AccelerationListener*>(l.get());
        if (!ac || !ac->onAcceleration || !hears(*ac)) continue;
        ac->onAcceleration(a, &ev);
        if (ev.isStopped()) break;
    }
}

}  // namespace gk
