// Runs the actions of every node. Nodes step in the order they first received an action, so callbacks that
// end in the same frame fire in a stable order; an action run during the action tick first steps next frame.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace gk {

class ActionManager {
  public:
    Action* add(Node* target, ActionPtr action);
    void removeAll(Node* target);
    void remove(Node* target, Action* action);
    void removeByTag(Node* target, int tag);
    Action* getByTag(const Node* target, int tag) const;
    int count(const Node* target) const;
    void tick(float dt, const std::function<bool(Node*)>& active);
    // While set, newly run actions first step in the next frame, as those run during the action tick do. The
    // director sets it around the scheduler's tick: its callbacks happen at this frame's time, so an action
    // they start has had no time yet and must not be given this frame's step.
    void setDeferNew(bool d) { deferNew_ = d; }
    void clear();

  private:
    struct Running {
        ActionPtr action;
        bool fresh = true;
    };
    struct Entry {
        Node* target;
        Handle<Node> handle;
        std::vector<Running> actions;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> order_;
    std::unordered_map<const Node*, std::shared_ptr<Entry>> byNode_;
    bool ticking_ = false;
    bool deferNew_ = false;
    static void stopRunning(Running& r);
};

}  // namespace gk
