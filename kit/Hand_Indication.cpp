/*
 * Builds the hint sprites hidden at the parking point and plays each hint as one action sequence
 * on the hand. A new hint first goes through Start_Hint, which cancels the running one and sets
 * the pose, so hints replace each other and never overlap. The rounds and the arrow are only
 * created and hidden here.
 */
#include "kit/Hand_Indication.h"

#include "app/Globals.h"
#include "engine/Action.h"

Hand_Indication* Hand_Indication::create() {
    auto* h = adopt(new Hand_Indication());
    return h->init() ? h : nullptr;
}

bool Hand_Indication::init() {
    Hand = gk::Sprite::create("Hand_indication.png");
    Hand->setScale(0);
    // The spot 60% across the top edge lies on the hinted point, so the hand hangs below what it
    // points at.
    Hand->setAnchorPoint({0.6f, 1.0f});
    Hand->setOpacity(0);
    Hand->setPosition(Park_Point);
    addChild(Hand);

    Round1 = gk::Sprite::create("Round_Indication.png");
    Round1->setScale(Item_Scale);
    Round1->setOpacity(0);
    Round1->setPosition(Park_Point);
    addChild(Round1);

    Round2 = gk::Sprite::create();
    Round2->setScale(0);
    Round2->setOpacity(0);
    Round2->setPosition(Park_Point);
    addChild(Round2);

    Arrow1 = gk::Sprite::create("Arrow_Indication.png");
    Arrow1->setAnchorPoint({0.5f, 0.0f});
    // The arrow is hidden by its visible flag, unlike the other parts, which use opacity; showing
    // it takes setVisible(true).
    Arrow1->setVisible(false);
    Arrow1->setPosition(Park_Point);
    addChild(Arrow1);
    return true;
}

namespace {
void hide(gk::Sprite* s) {
    if (!s) return;
    // Actions stop first; a move or fade left running would bring the sprite back after it was
    // parked.
    s->stopAllActions();
    s->setOpacity(0);
    s->setPosition(Hand_Indication::Park_Point);
}
}  // namespace

void Hand_Indication::HideHand() {
    hide(Hand);
}
void Hand_Indication::HideRound1() {
    hide(Round1);
}
void Hand_Indication::HideRound2() {
    hide(Round2);
}

void Hand_Indication::HideArrow1() {
    if (!Arrow1) return;
    Arrow1->stopAllActions();
    Arrow1->setVisible(false);
    Arrow1->setPosition(Park_Point);
}

void Hand_Indication::Hide_All() {
    HideHand();
    HideRound1();
    HideRound2();
    HideArrow1();
}

// The hand stays transparent afterwards until the hint's own sequence fades it in. Callers check
// Hand first, since it is used here without a test.
void Hand_Indication::Start_Hint(float rotation, float scale) {
    hide(Hand);
    Hand->setRotation(rotation);
    Hand->setScale(scale);
}

void Hand_Indication::TapEffect(gk::Vec2 point, float delay, float scale, int times, int rotation) {
    if (!Hand) return;
    Start_Hint(float(rotation), scale);
    // One tap takes 0.6 s; at scale 1 the hand shrinks to 0.9 and returns, so three taps end 1.8 s
    // after the delay.
    auto tap = gk::Sequence(gk::ScaleTo(0.3f, scale - 0.1f), gk::ScaleTo(0.3f, scale));
    Hand->runAction(
        gk::Sequence(gk::DelayTime(delay), gk::Place(point), gk::FadeTo(0, 255), gk::Repeat(tap, times)));
}

void Hand_Indication::OneWayMove(gk::Vec2 from, gk::Vec2 to, int rotation, float delay, float scale,
                                 int times) {
    if (!Hand) return;
    Start_Hint(float(rotation), scale);
    Hand->setPosition(from);
    // The jump back to `from` comes after the fade, so it is not seen. A round takes 2 s: with a
    // delay of 1 s and two rounds the hand parks after 5 s.
    auto drag = gk::Sequence(gk::FadeTo(0, 255), gk::MoveTo(1.5f, to), gk::FadeTo(0.5f, 0), gk::Place(from));
    Hand->runAction(gk::Sequence(gk::DelayTime(delay), gk::Place(from), gk::Repeat(drag, times),
                                 gk::FadeTo(0, 0), gk::Place(Park_Point), gk::DelayTime(2.0f)));
}

void Hand_Indication::FourMove(gk::Vec2 p1, gk::Vec2 p2, gk::Vec2 p3, gk::Vec2 p4, int rotation, float delay,
                               float scale, int times) {
    if (!Hand) return;
    Start_Hint(float(rotation), scale);
    // The hand already stands at p1 when a round starts, so the first move is a 0.1 s hold there.
    // A round lasts 0.1 + 3 x 0.8 + 0.8 = 3.3 s.
    auto path = gk::Sequence(gk::FadeTo(0, 255), gk::MoveTo(0.1f, p1), gk::MoveTo(0.8f, p2),
                             gk::MoveTo(0.8f, p3), gk::MoveTo(0.8f, p4), gk::FadeTo(0.8f, 0), gk::Place(p1));
    Hand->runAction(gk::Sequence(gk::DelayTime(delay), gk::Place(p1), gk::Repeat(path, times),
                                 gk::FadeTo(0, 0), gk::Place(Park_Point)));
}
