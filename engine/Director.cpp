/*
 * Drives each frame and owns the scenes and loose nodes. replaceScene only queues; step starts the
 * next queued change, advances the clock and the fade, ticks timers and then actions, and deletes
 * dead nodes last. render draws the scene the fade calls for, with a black overlay on top. During
 * a fade running_ is already the incoming scene and fade_.outgoing holds the old one until
 * finishFade deletes it. New nodes wait on the orphan list and are deleted at the next flush
 * unless adopted.
 */
#include "engine/Director.h"

#include <SDL.h>

#include <algorithm>

#include "engine/DrawLog.h"
#include "engine/Journal.h"
#include "engine/Texture.h"

namespace gk {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    return g_director;
}
void Director::setInstance(Director* d) {
    g_director = d;
}

Director::Director() {
    // The callback captures this, so the director must stay at its address.
    input_.isActive = [this](Node* n) { return isNodeActive(n); };
}

Director::~Director() {
    destroying_ = true;
    Director* previous = g_director;
    g_director = this;  // node destructors unregister from this director's managers
    // The scenes are gathered and the members cleared before anything is deleted, so code run by
    // node destructors finds no running scene, fade or queue.
    std::vector<Scene*> scenes;
    if (running_) scenes.push_back(running_);
    if (fade_.outgoing) scenes.push_back(fade_.outgoing);
    for (auto& p : pending_) scenes.push_back(p.first);
    running_ = nullptr;
    fade_ = Fade();
    pending_.clear();
    for (Scene* s : scenes) {
        // A scene still listed as an orphan would otherwise be deleted a second time by the flush
        // below.
        orphans_.erase(std::remove(orphans_.begin(), orphans_.end(), s), orphans_.end());
        delete s;
    }
    flushDeadNodes();
    for (Node* n : orphans_) delete n;
    orphans_.clear();
    actions_.clear();
    scheduler_.clear();
    input_.removeAll();
    g_director = previous == this ? nullptr : previous;
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* s) {
    if (!s) return;
    // With a scene already running this becomes a queued change without a fade.
    if (running_) {
        replaceScene(s, 0);
        return;
    }
    adoptOrphan(s);
    running_ = s;
    s->attachNotify(true);
    Journal::get().record("scene",
                          {{"op", "run"}, {"class", s->getClassName()}, {"layer", s->layerClassName()}});
}

void Director::replaceScene(Scene* s, float fadeDuration) {
    // After the end the request is dropped and the scene is not adopted: if it is an orphan, the
    // next flush deletes it.
    if (!s || ended_) return;
    // Adopted now, because the flush at the end of this frame would otherwise delete the scene
    // before its turn comes.
    adoptOrphan(s);
    // Carried out at the start of the next frame, after every callback of this one has run.
    pending_.emplace_back(s, std::max(0.0f, fadeDuration));
}

void Director::beginReplace(Scene* s, float duration) {
    // Touches are cancelled while the old scene is still running_, so isNodeActive still holds for
    // its nodes.
    input_.cancelAllTouches();
    input_.setEnabled(false);
    fade_.active = true;
    fade_.duration = duration;
    fade_.elapsed = 0;
    fade_.outgoing = running_;
    running_ = s;
    Journal::get().record("scene",
                          {{"op", "replace"},
                           {"class", s->getClassName()},
                           {"layer", s->layerClassName()},
                           {"fade", duration},
                           {"from", fade_.outgoing ? fade_.outgoing->getClassName() : std::string()},
                           {"fromLayer", fade_.outgoing ? fade_.outgoing->layerClassName() : std::string()}});
    s->attachNotify(true);
    // Without a fade the old scene goes within this same call, and input is back on before the
    // frame's timers run.
    if (duration <= 0) finishFade();
}

void Director::finishFade() {
    Scene* old = fade_.outgoing;
    // Reset before the old scene is detached, so isInTransition is already false for code that
    // this sets off.
    fade_ = Fade();
    if (old) {
        old->attachNotify(false);
        delete old;
        if (onSceneChanged) onSceneChanged(old);
        // Comes after the delete, since the old scene's nodes may hold their textures until then.
        TextureCache::get().purgeUnused();
    }
    input_.setEnabled(true);
}

// ---------------------------------------------------------------- design space

Vec2 Director::pixelToDesign(Vec2 px) const {
    // For a viewport at (10, 0) of 500 by 400 and a design of 1000 by 800, pixel (260, 100) gives
    // x = 250 * 2 = 500 and y = (400 - 100) * 2 = 600.
    Rect v = getViewport();
    return {(px.x - v.origin.x) * design_.width / v.size.width,
            (v.origin.y + v.size.height - px.y) * design_.height / v.size.height};
}

Affine Director::designToPixels() const {
    Rect v = getViewport();
    // The negative vertical scale flips the axis: design y 0 lands on the viewport's bottom edge.
    return {v.size.width / design_.width,    0,          0,
            -v.size.height / design_.height, v.origin.x, v.origin.y + v.size.height};
}

// ---------------------------------------------------------------- frame

bool Director::isNodeActive(const Node* n) const {
    if (!n || !running_) return false;
    // beginReplace moves running_ on to the new scene, and that alone freezes the outgoing one.
    return n->getScene() == running_;
}

void Director::step(float dt) {
    // Starts at most one change per frame; further ones wait in the queue, also behind a running
    // fade.
    if (!fade_.active && !pending_.empty()) {
        auto [s, d] = pending_.front();
        pending_.pop_front();
        beginReplace(s, d);
    }
    time_ += dt;
    ++frames_;
    if (fade_.active) {
        fade_.elapsed += dt;
        // The small tolerance keeps a sum of frame times that lands a hair under the duration from
        // costing another frame.
        if (fade_.elapsed >= fade_.duration - 1e-9) finishFade();
    }
    auto active = [this](Node* n) { return isNodeActive(n); };
    // Scheduled callbacks run at this frame's time: what they start counts its time from here.
    actions_.setDeferNew(true);
    scheduler_.tick(dt, active);
    actions_.setDeferNew(false);
    actions_.tick(dt, active);
    // Deletion waits until both ticks are done, so a node buried by a callback stays valid for the
    // rest of them.
    flushDeadNodes();
    if (onFrame) onFrame(dt);
}

void Director::render(RenderContext& ctx) {
    // A letterboxed frame keeps what lies around it (the runtime's backdrop) and draws nothing beyond it.
    bool clipped = viewport_.size.width > 0 && !ctx.signatureOnly;
    if (!ctx.signatureOnly) {
        SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 255);
        if (clipped) {
            SDL_Rect clip = pixelBox(viewport_);
            SDL_RenderSetClipRect(ctx.renderer, &clip);
            // A frame over the whole output clears it (a clear costs next to nothing on a graphics card); one
            // inside bars fills just its area, plainly: the blend mode left from the last overlay or dim
            // would blend every pixel.
            bool whole = ctx.pixelWidth > 0 && ctx.pixelHeight > 0 && clip.x <= 0 && clip.y <= 0 &&
                         clip.x + clip.w >= ctx.pixelWidth && clip.y + clip.h >= ctx.pixelHeight;
            // SDL_RenderClear ignores the clip rectangle, so inside bars it would wipe the
            // backdrop too.
            if (whole) {
                SDL_RenderClear(ctx.renderer);
            } else {
                SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(ctx.renderer, &clip);
            }
        } else {
            SDL_RenderClear(ctx.renderer);
        }
        if (ctx.log) logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Clear, .color = {0, 0, 0, 255}});
    }
    ctx.designToPixels = designToPixels();
    ctx.drawCalls = 0;
    DrawState root;
    root.transform = ctx.designToPixels;
    Scene* shown = running_;
    int overlay = 0;
    if (fade_.active && fade_.duration > 0) {
        // For a fade of 1 second, 0.25 s shows the outgoing scene under int(255 * 0.5) = 127; at
        // 0.5 s the incoming scene takes over under full black, 255; at 0.75 s it is back to 127.
        double half = fade_.duration / 2;
        if (fade_.elapsed < half) {
            shown = fade_.outgoing;
            overlay = int(255 * (fade_.elapsed / half));
        } else {
            overlay = int(255 * (1 - (fade_.elapsed - half) / half));
        }
    }
    if (shown) shown->visit(ctx, root);
    if (ctx.signatureOnly) {
        // Folded in so that a change in the overlay alone still changes the signature.
        ctx.fold(uint64_t(std::clamp(overlay, 0, 255)));
        return;
    }
    if (overlay > 0) {
        SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, Uint8(std::clamp(overlay, 0, 255)));
        SDL_RenderFillRect(ctx.renderer, nullptr);
        if (ctx.log)
            logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Fill,
                                        .color = {0, 0, 0, Uint8(std::clamp(overlay, 0, 255))}});
    }
    // Lifted again, or later drawing outside the viewport would be cut off.
    if (clipped) SDL_RenderSetClipRect(ctx.renderer, nullptr);
}

// ---------------------------------------------------------------- node bookkeeping

void Director::addOrphan(Node* n) {
    n->orphan_ = true;
    orphans_.push_back(n);
}

void Director::adoptOrphan(Node* n) {
    // The flag mirrors membership of the list, so adopting twice is harmless and needs no search.
    if (!n->orphan_) return;
    n->orphan_ = false;
    // Recent orphans are at the back; search from there.
    for (size_t i = orphans_.size(); i-- > 0;) {
        if (orphans_[i] == n) {
            // Filling the gap with the last entry avoids shifting the rest; the list's order is
            // not kept.
            orphans_[i] = orphans_.back();
            orphans_.pop_back();
            return;
        }
    }
}

void Director::bury(Node* n) {
    graveyard_.push_back(n);
}

void Director::flushDeadNodes() {
    // Destructors may bury or orphan further nodes, so this repeats until both lists stay empty.
    // Each round moves the lists out first, so such additions never touch the vectors being
    // walked.
    while (!graveyard_.empty() || !orphans_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        auto lost = std::move(orphans_);
        orphans_.clear();
        // Cleared ahead of the deletes, so an adoptOrphan call from a destructor returns at once.
        for (Node* n : lost) n->orphan_ = false;
        for (Node* n : dead) delete n;
        for (Node* n : lost) delete n;
    }
}

}  // namespace gk
