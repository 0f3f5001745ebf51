/*
 * Brings a face sprite to life as one of the numbered emojis by starting looping actions on it and
 * on part pictures added as its children. Small builders return one cycle of a motion, Loop
 * repeats a cycle without end, and a table row per emoji combines them. Emoji_Apply checks the
 * number, records the face's scale and runs the row once; from then on the running actions do the
 * work. Cycles have to end where they began, because they are replayed back to back. Parts inherit
 * the face's movement, so their own motions are relative to it.
 */
#include "phone/Emoji_Animations.h"

#include <string>
#include <utility>

#include "engine/Action.h"
#include "kit/Effects.h"

namespace {

using gk::ActionPtr;
using gk::Vec2;

ActionPtr Forever(ActionPtr a) {
    return gk::RepeatForever(std::move(a));
}
void Loop(gk::Node* node, ActionPtr a) {
    // Adds to whatever the node already runs, so one node can carry several loops as long as each
    // drives a different property, such as texture and position.
    node->runAction(Forever(std::move(a)));
}

// ---------------------------------------------------------------- the two motions everything is made of

// After `lead`, `times` times: scale to `to` and back to `back`, `step` seconds each; then wait `tail`.
ActionPtr Pump(int times, float lead, Vec2 to, Vec2 back, float step, float tail) {
    // Scales are absolute, so `back` must be the node's resting scale: 1 for a part, the recorded
    // scale for a face. One cycle lasts lead + 2 * step * times + tail; Chatter(5, 0.5) takes 0.5
    // + 1 + 2 = 3.5 s. Under Loop the lead is waited again in each cycle.
    auto once = gk::Sequence(gk::ScaleTo(step, to.x, to.y), gk::ScaleTo(step, back.x, back.y));
    return gk::Sequence(gk::DelayTime(lead), gk::Repeat(once, times), gk::DelayTime(tail));
}

// After `lead`, `times` times: move by `delta` and back, `step` seconds each; then wait `tail`.
ActionPtr Wiggle(int times, float lead, Vec2 delta, float step, float tail) {
    // Relative moves that cancel out, so this works wherever the part sits and leaves no drift
    // after many cycles.
    auto once = gk::Sequence(gk::MoveBy(step, delta), gk::MoveBy(step, -delta));
    return gk::Sequence(gk::DelayTime(lead), gk::Repeat(once, times), gk::DelayTime(tail));
}

// ---------------------------------------------------------------- the shared pieces, one cycle each

ActionPtr Breathe(float s) {
    // Applies `s` to both axes, so the face needs equal x and y scales to keep its proportions.
    // The dip is a fixed 0.1, not a share of the size: 0.8 goes to 0.7, and `s` must stay above
    // 0.1.
    return Pump(1, 0, {s - 0.1f, s - 0.1f}, {s, s}, 0.5f, 0);
}
ActionPtr Squeeze(float s, int times) {
    return Pump(times, 0, {s - 0.1f, s - 0.1f}, {s, s}, 0.2f, 0);
}
ActionPtr Chatter(int times, float lead) {
    return Pump(times, lead, {1, 0.8f}, {1, 1}, 0.1f, 2);
}
ActionPtr Twitch(float tail = 1) {
    return Pump(2, 0, {0.9f, 0.9f}, {1, 1}, 0.1f, tail);
}
ActionPtr Eyelid_Blink() {
    // Squashes the height to 0 around the anchor, so the lids close towards the anchor's height;
    // the part should have its anchor level with the eyes.
    return Pump(1, 0, {1, 0}, {1, 1}, 0.2f, 2);
}
ActionPtr Tongue_Waggle() {
    // The width target is 1.3 both ways: the first stroke widens the part from 1 to 1.3, and after
    // that only the height moves, between 0.9 and 1.3.
    return Pump(5, 1, {1.3f, 0.9f}, {1.3f, 1.3f}, 0.1f, 1);
}
ActionPtr Brow_Raise() {
    return Wiggle(3, 0, {0, 12}, 0.1f, 3);
}
ActionPtr Shake(float lead) {
    return Wiggle(5, lead, {10, 0}, 0.1f, 2);
}
// Move by `delta`, hold, move back, rest.
ActionPtr Glance(Vec2 delta, float move, float hold, float rest) {
    return gk::Sequence(gk::MoveBy(move, delta), gk::DelayTime(hold), gk::MoveBy(move, -delta),
                        gk::DelayTime(rest));
}

ActionPtr Rock(float a, float step = 0.5f) {
    // Absolute angles: the first swing goes from upright to `a`, later ones cover the full 2 * a
    // in the same time. It ends at -a, so a caller that wants a pause upright must add a turn to
    // 0, as Rock_Settle does.
    return gk::Sequence(gk::RotateTo(step, a), gk::RotateTo(step, -a));
}
// `times` rocks, upright again over 0.5 s, then a rest.
ActionPtr Rock_Settle(float a, int times, float rest) {
    return gk::Sequence(gk::Repeat(Rock(a), times), gk::RotateTo(0.5f, 0), gk::DelayTime(rest));
}
ActionPtr Hop(float d, float height) {
    // With no displacement the jump lands where it started, so it can be looped in place.
    return gk::JumpBy(d, {0, 0}, height, 1);
}
ActionPtr Hop_Tilt() {
    return gk::Sequence(gk::Spawn(gk::RotateTo(0.5f, 3), Hop(0.5f, 10)),
                        gk::Spawn(gk::RotateTo(0.5f, -3), Hop(0.5f, 10)));
}
ActionPtr Squash(gk::Node* face, float lead) {
    // The resting scale is read while the action is being built, so build it before anything
    // starts scaling the face. The lead is part of the cycle: with 0.2 it repeats each 2.2 s.
    float sx = face->getScaleX(), sy = face->getScaleY();
    return gk::Sequence(gk::DelayTime(lead), gk::ScaleTo(0.5f, sx, sy - 0.03f), gk::ScaleTo(0.5f, sx, sy),
                        gk::DelayTime(1));
}
void Jelly(gk::Node* face, float lead, float step) {
    // Starts the motion itself instead of returning an action, so it is called directly and not
    // wrapped in Loop; Pulse works the same way.
    Emoji_Jelly_effect(face, lead, -1, step);
}
void Pulse(gk::Node* node, float lead = 0) {
    Scale_In_out(node, lead, -1);
}

ActionPtr Picture(const std::string& file) {
    // The name is captured by value because the callback runs long after the builder has returned.
    // A node that is not a sprite is left alone.
    return gk::CallFuncN([file](gk::Node* n) {
        if (auto* sprite = dynamic_cast<gk::Sprite*>(n)) sprite->setTexture(file);
    });
}
// Shows `b` after `first`, `a` again after `second` more.
ActionPtr Swap(const std::string& a, const std::string& b, float first, float second) {
    // The sprite must already show `a`, since nothing sets it during the first wait. Ending on `a`
    // lets the cycle repeat cleanly, or rest on `a` when a delay follows.
    return gk::Sequence(gk::DelayTime(first), Picture(b), gk::DelayTime(second), Picture(a));
}
ActionPtr Swap(const std::string& a, const std::string& b, float every) {
    return Swap(a, b, every, every);
}
// "<prefix>1.png" and "<prefix>2.png" in turn after `lead`, `frame` seconds each, for ever.
void Frames(gk::Sprite* part, const std::string& prefix, float lead, float frame) {
    Frame_Animation_WO_SOUND(part, lead, 1, 2, prefix, -1, frame);
}
// A drop that runs off by `delta` while fading, then is back in place at once.
ActionPtr Drip(Vec2 delta) {
    // The order hides the return: the drop jumps back while fully faded and only then reappears,
    // both in zero time. Without the move back it would start each cycle `delta` further away.
    return gk::Sequence(gk::Spawn(gk::MoveBy(1, delta), gk::FadeOut(1)), gk::MoveBy(0, -delta),
                        gk::FadeIn(0));
}

// ---------------------------------------------------------------- one emoji

struct Face {
    gk::Sprite* node;
    // A snapshot, so rows can still aim for the full size after they have changed the node's
    // scale.
    float s;  // the face's scale when its animation starts

    void loop(ActionPtr a) const { Loop(node, std::move(a)); }
    // A part picture, drawn to line up with the face, at its centre.
    gk::Sprite* part(const std::string& file) const {
        // Positions are in the face's own content space, so the centre is right whatever the
        // face's scale or place on screen.
        gk::Size c = node->getContentSize();
        return part(file, {c.width / 2, c.height / 2}, {0.5f, 0.5f});
    }
    gk::Sprite* part(const std::string& file, Vec2 at, Vec2 anchor) const {
        gk::Sprite* p = gk::Sprite::create(file);
        // Scaling and turning act around the anchor; rows pass their own where a part must pivot
        // elsewhere than its middle.
        p->setAnchorPoint(anchor);
        p->setPosition(at);
        node->addChild(p);
        return p;
    }
};

using Row = void (*)(const Face&);

// Emoji 7 and 32 share eyes and mouth: a hopping face that winks.
void Hop_And_Wink(const Face& f) {
    f.loop(Hop_Tilt());
    Loop(f.part("MV_Emoji_32_Eye_1.png"), Swap("MV_Emoji_32_Eye_1.png", "MV_Emoji_32_Eye_2.png", 1));
    f.part("MV_Emoji_32_mouth.png");
}

// Emoji 2 and 36: a breathing face whose eyes bob and whose mouth chatters.
void Breathe_And_Chatter(const Face& f, const char* eye, const char* mouth) {
    // The three loops last 1 s, 3.2 s and 3.5 s, so breathing, eyes and mouth keep shifting
    // against each other.
    f.loop(Breathe(f.s));
    Loop(f.part(eye), Wiggle(3, 0, {0, 20}, 0.2f, 2));
    Loop(f.part(mouth), Chatter(5, 0.5f));
}

// One row per emoji: the face's motion, then each part with its loop (a part with no loop stays still).
const Row kRows[Emoji_Count + 1] = {
    nullptr,
    /* 1 */
    [](const Face& f) {
        // One cycle is 0.5 + 1.2 + 0.5 + 1.2 = 3.4 s. The angles are absolute, so after the first
        // cycle the face swings 70 degrees from -35 to 35 in the same half second.
        f.loop(
            gk::Sequence(gk::RotateTo(0.5f, 35), Squeeze(f.s, 3), gk::RotateTo(0.5f, -35), Squeeze(f.s, 3)));
        Loop(f.part("MV_Emoji_1_Eye.png"), Glance({0, 10}, 0.5f, 0, 0));
        Loop(f.part("MV_Emoji_1_Mouth.png"), Pump(6, 0.5f, {1, 0.8f}, {1, 1}, 0.1f, 0.5f));
        Loop(f.part("MV_Emoji_1_Drop.png"), Drip({-30, -30}));
        Loop(f.part("MV_Emoji_1_Drop_2.png"), Drip({30, -30}));
    },
    /* 2 */
    [](const Face& f) { Breathe_And_Chatter(f, "MV_Emoji_2_Eye.png", "MV_Emoji_2_Mouth.png"); },
    /* 3: pops in with a half turn, then breathes while turning over and back */
    [](const Face& f) {
        f.node->setScale(0.1f);
        // Copied out of the Face because the callback below runs 0.5 s later, when the Face made
        // by Emoji_Apply no longer exists. It holds the full scale, not the 0.1 just set.
        float s = f.s;
        // The loops start from a callback so that breathing does not compete with the pop-in over
        // the scale.
        f.node->runAction(
            gk::Sequence(gk::Spawn(gk::EaseBackOut(gk::ScaleTo(0.5f, s)), gk::RotateBy(0.5f, 180)),
                         gk::CallFuncN([s](gk::Node* n) {
                             Loop(n, Breathe(s));
                             // The pop-in leaves the face half a turn round; this turn completes
                             // 360 degrees, so it rests upright for 3 s, then upside down for 3 s.
                             Loop(n, gk::Sequence(gk::RotateBy(0.5f, 180), gk::DelayTime(3),
                                                  gk::RotateBy(0.5f, -180), gk::DelayTime(3)));
                         })));
        f.part("MV_Emoji_3_Eye.png");
        f.part("MV_Emoji_3_Mouth.png");
    },
    /* 4 */
    [](const Face& f) {
        Pulse(f.node);
        Frames(f.part("MV_Emoji_4_Eye_1.png"), "MV_Emoji_4_Eye_", 0.5f, 0.5f);
        f.part("MV_Emoji_4_Mouth.png");
        Loop(f.part("MV_Emoji_4_Tounge.png"),
             gk::Sequence(gk::DelayTime(0.5f), gk::Hide(), gk::DelayTime(0.5f), gk::Show()));
    },
    /* 5 */
    [](const Face& f) {
        Jelly(f.node, 0, 1.0f);
        f.part("MV_Emoji_5_Mouth.png");
        // The anchor is on the heart's left edge, 0.3 of the way up, so it spins around that point
        // rather than its middle.
        Loop(f.part("MV_Emoji_5_Heart.png", {131, 53}, {0, 0.3f}),
             gk::Sequence(gk::RotateBy(0.5f, 360), gk::DelayTime(1)));
    },
    /* 6 */
    [](const Face& f) {
        Pulse(f.node);
        Loop(f.part("MV_Emoji_6_Eye.png", {114.33f, 158}, {0.5f, 0.5f}), Eyelid_Blink());
        f.part("MV_Emoji_6_Mouth.png");
    },
    /* 7: wears the eyes and mouth of emoji 32 */ &Hop_And_Wink,
    /* 8 */
    [](const Face& f) {
        Jelly(f.node, 0.2f, 0.5f);
        Loop(f.part("MV_Emoji_8_Mouth_Eye1.png"),
             Swap("MV_Emoji_8_Mouth_Eye1.png", "MV_Emoji_8_Mouth_Eye2.png", 1));
        Loop(f.part("MV_Emoji_8_Mouth_1.png"), Swap("MV_Emoji_8_Mouth_1.png", "MV_Emoji_8_Mouth_2.png", 1));
    },
    /* 9 */
    [](const Face& f) {
        f.loop(gk::Sequence(gk::Repeat(Rock(10), 5), gk::RotateTo(0.5f, 0), gk::DelayTime(1.5f)));
        f.part("MV_Emoji_9_Eye.png");
        Loop(f.part("MV_Emoji_9_Eyeball1.png"), Glance({0, -10}, 0.3f, 0.5f, 2));
        Loop(f.part("MV_Emoji_9_Eyeball2.png"), Glance({0, -10}, 0.3f, 0.5f, 2));
        f.part("MV_Emoji_9_Mouth.png");
    },
    /* 10 */
    [](const Face& f) {
        // With a scale of 1 the landing squash is 1.05 wide by 0.95 high, then back to 1; the
        // whole cycle takes 2.4 s.
        f.loop(gk::Sequence(Hop(1, 20), gk::ScaleTo(0.2f, f.s + 0.05f, f.s - 0.05f), gk::ScaleTo(0.2f, f.s),
                            gk::DelayTime(1)));
        Loop(f.part("MV_Emoji_10_Eyebrow.png"), Brow_Raise());
        Loop(f.part("MV_Emoji_10_heart.png"), Wiggle(3, 0, {40, 0}, 0.12f, 3));
    },
    /* 11 */
    [](const Face& f) {
        Jelly(f.node, 0.3f, 0.7f);
        Pulse(f.part("MV_Emoji_11_eye.png"));
        Loop(f.part("MV_Emoji_11_Mouth_1.png"),
             gk::Sequence(gk::Repeat(Swap("MV_Emoji_11_Mouth_1.png", "MV_Emoji_11_Mouth_2.png", 0.15f), 5),
                          gk::DelayTime(2)));
    },
    /* 12 */
    [](const Face& f) {
        f.loop(Hop_Tilt());
        f.part("MV_Emoji_12_eye.png");
        Loop(f.part("MV_Emoji_12_Blink.png"), gk::Blink(1, 1));
        Pulse(f.part("MV_Emoji_12_mouth.png"));
    },
    /* 13 */
    [](const Face& f) {
        Pulse(f.node);
        Loop(f.part("MV_Emoji_13_Eye.png"), Shake(0.5f));
        // Mouth and tongue get the same cycle at the same moment, which keeps them together.
        Loop(f.part("MV_Emoji_13_Mouth.png"), Tongue_Waggle());
        Loop(f.part("MV_Emoji_13_Tounge.png"), Tongue_Waggle());
    },
    /* 14 */
    [](const Face& f) {
        f.loop(Rock(5));
        f.part("MV_Emoji_14_Eye.png");
        f.part("MV_Emoji_14_Eyeball.png");
        f.part("MV_Emoji_14_Eyebrow.png");
        f.part("MV_Emoji_14_Mouth.png");
        gk::Sprite* lids = f.part("MV_Emoji_14_Eye_Close.png");
        // Hidden before the loop starts, because the loop waits 1 s before its first Show. The
        // lids are then shut for 0.5 s out of each 2 s.
        lids->setVisible(false);
        Loop(lids, gk::Sequence(gk::DelayTime(1), gk::Show(), gk::DelayTime(0.5f), gk::Hide(),
                                gk::DelayTime(0.5f)));
    },
    /* 15 */
    [](const Face& f) {
        Jelly(f.node, 0, 0.5f);
        f.part("MV_Emoji_15_Eye.png");
        Loop(f.part("MV_Emoji_15_Eyeball.png"), Glance({10, -10}, 0.3f, 0.5f, 2));
        f.part("MV_Emoji_15_Mouth.png");
    },
    /* 16 */
    [](const Face& f) {
        Jelly(f.node, 0.3f, 1.0f);
        Pulse(f.part("MV_Emoji_16_eye.png"));
        Loop(f.part("MV_Emoji_16_eyeball.png"), Glance({0, 10}, 1, 0, 0));
        Loop(f.part("MV_Emoji_16_mouth.png"), Rock(8));
    },
    /* 17: the tongue pokes out sideways every few seconds; hidden in between */
    [](const Face& f) {
        Pulse(f.node, 0.5f);
        f.part("MV_Emoji_17_eye.png");
        Loop(f.part("MV_Emoji_17_eyebrow.png"), Brow_Raise());
        f.part("MV_Emoji_17_mouth.png");
        gk::Sprite* tongue = f.part("MV_Emoji_17_tounge.png");
        tongue->setVisible(false);
        // Place takes the home position now, before any movement, and restores it while the tongue
        // is hidden. Without that and the turn back to 0, each 3 s cycle would push it another
        // (35, 10) and 35 degrees away.
        Loop(tongue, gk::Sequence(gk::DelayTime(2), gk::Show(),
                                  gk::Spawn(gk::MoveBy(1, {35, 10}), gk::RotateBy(1, -35)), gk::Hide(),
                                  gk::Place(tongue->getPosition()), gk::RotateTo(0, 0)));
    },
    /* 18: a red face that glows orange and shakes with anger */
    [](const Face& f) {
        // Set up front so the first cycle starts from the same red that later cycles end on.
        f.node->setColor(Emoji_Red);
        f.loop(gk::Sequence(gk::TintTo(2, Emoji_Orange), gk::TintTo(2, Emoji_Red),
                            gk::Repeat(Rock(10, 0.1f), 5), gk::RotateTo(0.1f, 0)));
        f.part("MV_Emoji_18_Expression.png");
    },
    /* 19 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0.2f));
        Frames(f.part("MV_Emoji_19_Eye1.png"), "MV_Emoji_19_Eye", 1, 1);
    },
    /* 20 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0));
        Frames(f.part("MV_Emoji_20_Eye1.png"), "MV_Emoji_20_Eye", 1, 0.8f);
        f.part("MV_Emoji_20_Mouth.png");
    },
    /* 21 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0.1f));
        f.part("MV_Emoji_21_Eye.png");
        Loop(f.part("MV_Emoji_21_Ear1.png"), Twitch());
        Loop(f.part("MV_Emoji_21_Ear2.png"), Twitch());
    },
    /* 22 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0.3f));
        Frames(f.part("MV_Emoji_22_Eye1.png"), "MV_Emoji_22_Eye", 1, 0.5f);
        f.part("MV_Emoji_22_Mouth.png");
        Loop(f.part("MV_Emoji_22_Ear.png"), Twitch(1.2f));
    },
    /* 23 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0.2f));
        Frames(f.part("MV_Emoji_23_Eye1.png"), "MV_Emoji_23_Eye", 1, 0.7f);
        Frames(f.part("MV_Emoji_23_Mouth1.png"), "MV_Emoji_23_Mouth", 1, 1);
    },
    /* 24 */
    [](const Face& f) {
        f.loop(Squash(f.node, 0.1f));
        Frames(f.part("MV_Emoji_24_Eye1.png"), "MV_Emoji_24_Eye", 1, 0.7f);
        Frames(f.part("MV_Emoji_24_Mouth1.png"), "MV_Emoji_24_Mouth", 1, 0.5f);
        f.part("MV_Emoji_24_Nose.png");
    },
    /* 25 */ [](const Face& f) { Jelly(f.node, 0.2f, 0.5f); },
    /* 26 */
    [](const Face& f) {
        // Relative turns that cancel, so the face returns to whatever angle it had: two wobbles of
        // 0.6 s, then 2 s still.
        auto wobble = gk::Sequence(gk::RotateBy(0.3f, 10), gk::RotateBy(0.3f, -10));
        f.loop(gk::Sequence(gk::Repeat(wobble, 2), gk::DelayTime(2)));
    },
    /* 27 */ [](const Face& f) { f.loop(Hop_Tilt()); },
    /* 28 */ [](const Face& f) { Pulse(f.node); },
    /* 29 */ [](const Face& f) { Pulse(f.node); },
    /* 30 */ [](const Face& f) { f.loop(Hop(1, 10)); },
    /* 31 */
    [](const Face& f) {
        Pulse(f.node);
        Loop(f.part("MV_Emoji_31_eye.png"), Shake(0.5f));
        f.part("MV_Emoji_31_Mouth.png");
        // Anchored at its top edge, so the tongue stretches downwards and its root stays put.
        Loop(f.part("MV_Emoji_31_touge.png", {114, 60}, {0.5f, 1}), Tongue_Waggle());
    },
    /* 32 */ &Hop_And_Wink,
    /* 33 */
    [](const Face& f) {
        Jelly(f.node, 0, 1.0f);
        gk::Sprite* eyes = f.part("MV_Emoji_33_eye_1.png");
        // Two loops share the sprite safely because one changes only the picture and the other
        // only the position. Their cycles are 3 s and 4.2 s, so they line up again only after 21
        // s.
        Loop(eyes, Swap("MV_Emoji_33_eye_1.png", "MV_Emoji_33_eye_2.png", 1, 2));
        Loop(eyes, Shake(1.2f));
    },
    /* 34 */
    [](const Face& f) {
        f.loop(Rock(5));
        Loop(f.part("MV_Emoji_34_eyebrow.png"), Brow_Raise());
        Loop(f.part("MV_Emoji_34_ear_1.png"), Rock_Settle(10, 3, 3));
        // The negative angle makes this ear mirror the other: one leans to 10 while this one leans
        // to -10.
        Loop(f.part("MV_Emoji_34_ear_2.png"), Rock_Settle(-10, 3, 3));
        gk::Sprite* mouth = f.part("MV_Emoji_34_mouth_1.png");
        Loop(mouth, Swap("MV_Emoji_34_mouth_1.png", "MV_Emoji_34_mouth_2.png", 1));
        Loop(mouth, Chatter(5, 1));
    },
    /* 35: the face itself dozes off and wakes */
    [](const Face& f) {
        Jelly(f.node, 0, 0.5f);
        // Swaps the face's own picture while the jelly motion drives its scale. For the first
        // second the face keeps the picture the caller gave it.
        f.loop(Swap("MV_Emoji_35.png", "MV_Emoji_35_1.png", 1));
    },
    /* 36 */
    [](const Face& f) { Breathe_And_Chatter(f, "MV_Emoji_36_eye.png", "MV_Emoji_36_mouth.png"); },
};

}  // namespace

void Emoji_Apply(int n, gk::Sprite* face) {
    // The lower bound also keeps the empty row 0 from being called.
    if (!face || n < 1 || n > Emoji_Count) return;
    // Expects a fresh face at its resting scale: earlier actions are not stopped and earlier parts
    // not removed, so a second call would add another set on top.
    kRows[n](Face{face, face->getScaleX()});
}

void Emoji_Jelly_effect(gk::Node* node, float delay, int loops, float step) {
    if (!node) return;
    // Read once at the call, so the steps are shares of the resting scale and do not build up. At
    // 0.8 the first step narrows the face to 0.68.
    float sx = node->getScaleX(), sy = node->getScaleY();
    auto jelly = gk::Sequence(gk::ScaleTo(step, 0.85f * sx, sy), gk::ScaleTo(step, sx, 0.85f * sy),
                              gk::ScaleTo(step, sx, sy), gk::ScaleTo(step, 1.05f * sx, 0.9f * sy),
                              gk::ScaleTo(step, 0.9f * sx, sy), gk::ScaleTo(step, sx, sy));
    // The delay is outside the repeat and is waited once only. Each jelly is six steps, 3 s at a
    // step of 0.5, and ends at the resting scale so that repeats join without a jump.
    node->runAction(gk::Sequence(gk::DelayTime(delay), gk::Repeat(jelly, loops)));
}
