/*
 * Runs a tapping game as a chain of named states: a spawn routine books its own next call, walking
 * actions set a caterpillar's name when they end, and the per-frame step reads that name to start
 * the next stage. init builds the scene and the tutorial caterpillar; squashing that one starts
 * the spawn chain about 1.2 seconds later. Taps and the per-frame step share a list of handles
 * that read as null once a caterpillar is gone. An arriving caterpillar reserves a bite number,
 * and the 27th opened bite leads to Restart.
 */
#include "games/action/Caterpillar_Kill.h"

#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

const gk::Vec2 Centre{320, 568};
const gk::Vec2 Tutorial_Spot{320, 468};
constexpr float Side_Scale = 0.5f;
constexpr float Walk_In_Time = 4;
constexpr float Walk_Off_Time = 6;
// Floor of the spawn wait. It starts at 2 seconds and loses 0.5 at caterpillars 4, 8 and 12, so it
// goes 1.5, 1, 0.5 and stays there.
constexpr float Min_Interval = 0.5f;
// The shared overlay picture is small: this scale covers the whole screen, margins included.
constexpr float Dark_Scale = 5;
constexpr uint8_t Dark_Opacity = 180;  // dim enough to show the melon behind the tutorial caterpillar

// Bites 1..27, top of the melon first: x and y in turn.
const float Bite_XY[2 * Caterpillar_Kill::Bite_Count] = {
    318.29f, 684.05f, 314.03f, 666.13f, 306.35f, 651.62f, 345.6f,  637.97f, 295.25f, 620.05f, 325.12f,
    606.4f,  266.24f, 594.45f, 366.93f, 608.96f, 305.49f, 576.53f, 348.16f, 578.24f, 257.71f, 560.32f,
    387.41f, 573.97f, 343.89f, 541.54f, 305.49f, 541.54f, 392.53f, 541.54f, 237.23f, 529.6f,  278.19f,
    525.33f, 321.71f, 506.56f, 369.49f, 510.82f, 418.13f, 511.68f, 260.27f, 498.02f, 226.99f, 499.73f,
    288.43f, 490.34f, 340.48f, 490.34f, 312.32f, 484.37f, 388.27f, 487.78f, 346.45f, 472.42f};
// Takes a bite number from 1 to 27 without checking it: bite 1 reads entries 0 and 1, bite 27
// reads entries 52 and 53.
gk::Vec2 Bite_Pos(int chunk) {
    return {Bite_XY[2 * (chunk - 1)], Bite_XY[2 * (chunk - 1) + 1]};
}

// Create_Caterpillar mirrors a left-side caterpillar with a negative x scale, and the sign is read
// back here as its side. Flipping the sign later would change both its bite offset and its exit.
bool From_Left(const gk::Node* caterpillar) {
    return caterpillar->getScaleX() < 0;
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Caterpillar_Kill::init() {
    if (!Frame_Begin(CK_STN, CK_Hand)) return false;

    BG = gk::Sprite::create("CP_BG.png");
    BG->setPosition(Centre);
    addChild(BG);
    Melon = gk::Sprite::create("CP_Watermalon.png");
    Melon->setPosition(Centre);
    Melon->setScale(0.5f);
    addChild(Melon);
    // One extra slot lets the bite number index the vector directly. The pictures start hidden,
    // and their visibility doubles as the eaten flag that Try_Bite tests.
    Bite.assign(Bite_Count + 1, nullptr);
    for (int i = 1; i <= Bite_Count; ++i) {
        gk::Sprite* bite = gk::Sprite::create("CP_Soil.png");
        bite->setScale(0.45f);
        bite->setPosition(Bite_Pos(i));
        bite->setVisible(false);
        addChild(bite);
        Bite[i] = bite;
    }

    Score_Label = Create_Score_Box(Score_Box, {97.28f, 60.26f}, gk::Color4B(0, 0, 0, 255), 1);

    Hint_Create();
    Create_Tool_Node();
    Frame_End({.Update = true});
    return true;
}

void Caterpillar_Kill::Hint_Create() {
    Dark = gk::Sprite::create("Black_Screen.png");
    Dark->setScale(Dark_Scale);
    Dark->setOpacity(Dark_Opacity);
    Dark->setPosition(Centre);
    // Added after the melon and before the caterpillar, so the melon is dimmed while the tutorial
    // caterpillar is drawn on top of the overlay.
    addChild(Dark);
    Create_Caterpillar();
}

// Outside the tutorial each call books the next one, so a single call keeps them coming. The chain
// ends by itself once all 27 bites are assigned, because the early return books nothing.
void Caterpillar_Kill::Create_Caterpillar() {
    if (Next_Chunk > Bite_Count) return;
    Caterpillar_Counter += 1;
    gk::Skeleton* caterpillar = gk::Skeleton::createWithJsonFile("Caterpillar.json", "Caterpillar.atlas", 1);
    caterpillar->setTimeScale(2);
    caterpillar->setTag(Caterpillar_Counter);
    addChild(caterpillar);
    Caterpillars.emplace_back(caterpillar);

    bool left = (gk::random::platform32() & 1) == 0;
    caterpillar->setScale(left ? -Side_Scale : Side_Scale, Side_Scale);
    float start_x = left ? -100.0f : 730.0f;
    float target_x = left ? 190.0f : 410.0f;
    float start_y = 100 + float(gk::random::platform32() % 1201);

    // Returns before the booking below, so the first caterpillar stays alone until it is tapped.
    if (Tutorial) {
        caterpillar->setPosition(Tutorial_Spot);
        caterpillar->setAnimation(0, "Normal", true);
        if (Hand) Hand->TapEffect(Tutorial_Spot + gk::Vec2(0, 15), 0.5f, Item_Scale, -1, -15);
        return;
    }

    caterpillar->setPosition(start_x, start_y);
    caterpillar->setAnimation(0, "Walking", true);
    // The end height follows the next free bite down the melon: 670 while bite 1 is next, 410
    // while bite 27 is. The callback just sets the name; update picks it up from there.
    caterpillar->runAction(gk::Sequence(gk::MoveTo(Walk_In_Time, {target_x, 680 - 10 * float(Next_Chunk)}),
                                        gk::CallFuncN([](gk::Node* n) { n->setName("REACHED"); })));

    // Shortened before the booking, so the wait after the fourth caterpillar is already 1.5
    // seconds. The tutorial one counts as number 1.
    if (Caterpillar_Counter % 4 == 0) Spawn_Interval = std::max(Min_Interval, Spawn_Interval - 0.5f);
    scheduleOnce([this](float) { Create_Caterpillar(); }, Spawn_Interval, "Create_Caterpillar");
}

void Caterpillar_Kill::View_Done() {
    Restart();
}

// ---------------------------------------------------------------- touches

bool Caterpillar_Kill::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (PopupOpen) return true;
    gk::Vec2 p = Touch_Point(touch);
    if (Tutorial) {
        gk::Skeleton* first = Find(1);
        // Once the tutorial caterpillar is removed Find gives null, so further taps during the
        // wait below stop here and cannot start a second spawn chain.
        if (!first || !first->getBoundingBox().containsPoint(p) || !Is_Live(first)) return true;
        if (Hand) Hand->Hide_All();
        first->removeFromParent();
        Kill_Generate(p);
        Dark->runAction(gk::Sequence(gk::DelayTime(1), gk::FadeOut(0.2f), gk::CallFunc([this] {
                                         // Must be cleared before the call: while it is set,
                                         // Create_Caterpillar would make another still caterpillar
                                         // and book no more. Until then Kill_Generate gives no
                                         // point for the practice squash.
                                         Tutorial = false;
                                         Create_Caterpillar();
                                     })));
        return true;
    }
    // Later children are drawn on top, so going newest first gives an overlapped tap to the
    // caterpillar the player sees. The break limits a tap to one squash.
    for (auto it = Caterpillars.rbegin(); it != Caterpillars.rend(); ++it) {
        gk::Skeleton* caterpillar = it->get();
        if (!caterpillar || !caterpillar->getBoundingBox().containsPoint(p) || !Is_Live(caterpillar))
            continue;
        caterpillar->removeFromParent();
        Kill_Generate(p);
        break;
    }
    return true;
}

void Caterpillar_Kill::Kill_Generate(gk::Vec2 point) {
    auto& audio = gk::Audio::get();
    // Cutting off the previous squash sound keeps quick taps from piling up copies of it.
    audio.stopEffect(Kill_Sound_ID);
    Kill_Sound_ID = audio.playEffect("Kill_Insect.mp3");
    Particle_Use(this, "CP_Kill1_Particls.plist", 0, point, 1, 10000);

    gk::Sprite* squashed = gk::Sprite::create("CP_dead_caterpillar_1.png");
    squashed->setScale(Item_Scale);
    squashed->setPosition(point);
    addChild(squashed);
    Frame_Animation_WO_SOUND(squashed, 0, 1, 4, "CP_dead_caterpillar_", 1, 0.1f);
    squashed->runAction(gk::Sequence(gk::DelayTime(0.5f), gk::FadeOut(1), gk::RemoveSelf()));

    if (Tutorial) return;
    gk::Label* plus = gk::Label::createWithTTF("+1", "MilkyNice-Clean.ttf", 80);
    plus->setTextColor(gk::Color4B(255, 255, 255, 255));
    plus->setPosition(point + gk::Vec2(0, 20));
    addChild(plus, 1);
    plus->runAction(gk::Sequence(gk::Spawn(gk::MoveBy(0.5f, {0, 70}), gk::FadeOut(0.5f)), gk::RemoveSelf()));
    Score += 1;
    Score_Label->setString(std::to_string(Score));
}

// ---------------------------------------------------------------- timed steps

void Caterpillar_Kill::Caterpillar_Move(gk::Skeleton* caterpillar) {
    // Leaves on the side opposite to where it came from, crossing the melon, at a height between
    // 568 and 1300.
    float x = From_Left(caterpillar) ? 750.0f : -150.0f;
    float y = 568 + 732 * gk::random::uniform01();
    // Off the screen it is dropped, unless it still has a bite to eat (it never should: it starts on it).
    auto leave = gk::CallFuncN([](gk::Node* n) {
        if (n->getName() != "NOTDONE") n->removeFromParent();
    });
    caterpillar->runAction(
        gk::Sequence(gk::RotateTo(0.3f, 0), gk::MoveTo(Walk_Off_Time, {x, y}), std::move(leave)));
}

// ---------------------------------------------------------------- per-frame step

void Caterpillar_Kill::update(float) {
    if (Tutorial) return;
    // Squashed and departed caterpillars show up here as expired handles, which lets the touch
    // code remove nodes without changing the list it is walking.
    std::erase_if(Caterpillars, [](const gk::Handle<gk::Skeleton>& h) { return h.expired(); });
    // A restart replaces the scene: the list may not outlive a step that triggers it.
    auto live = Caterpillars;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        gk::Skeleton* caterpillar = it->get();
        if (!caterpillar) continue;
        if (caterpillar->getName() == "REACHED")
            Arrive(caterpillar);
        else if (caterpillar->getName() == "NOTDONE")
            Try_Bite(caterpillar);
    }
}

void Caterpillar_Kill::Arrive(gk::Skeleton* caterpillar) {
    // From here on it cannot be squashed. 27 caterpillars are given a bite and each eats at most
    // one, so losing one would keep Eaten_Count from reaching 27.
    Mark_Handled(caterpillar);  // arrived at the melon
    // Renamed at once, or the next frame would handle the same arrival again and give away another
    // bite.
    caterpillar->setName("Trigger");
    if (Next_Chunk > Bite_Count) {  // every bite is taken: turn away
        Caterpillar_Move(caterpillar);
        return;
    }
    // It stops beside the bite on its own side: for bite 1 at (318.29, 684.05), one from the left
    // goes to (263.29, 669.05).
    float side = From_Left(caterpillar) ? -55.0f : 55.0f;
    // Reserved on arrival and not at spawn, so squashed caterpillars use up no bite and two
    // arriving in the same frame get different ones.
    int chunk = Next_Chunk++;
    Bite_List.push_back(chunk);
    caterpillar->runAction(gk::Sequence(
        gk::Spawn(gk::MoveTo(0.25f, Bite_Pos(chunk) + gk::Vec2(side, -15)), gk::RotateTo(0.25f, 0)),
        gk::CallFuncN([this](gk::Node* n) {
            n->setName("NOTDONE");
            Caterpillar_Move(static_cast<gk::Skeleton*>(n));
        })));
}

void Caterpillar_Kill::Try_Bite(gk::Skeleton* caterpillar) {
    // Takes the first assigned, still hidden bite that its box touches, which need not be the one
    // it was given.
    for (int chunk : Bite_List) {
        gk::Sprite* bite = Bite[chunk];
        if (bite->isVisible() || !caterpillar->getBoundingBox().intersectsRect(bite->getBoundingBox()))
            continue;
        // The new name ends its biting after one hole and lets the exit action remove it.
        caterpillar->setName("DONE");
        bite->setVisible(true);
        auto& audio = gk::Audio::get();
        audio.stopEffect(Eating_Sound_ID);
        Eating_Sound_ID = audio.playEffect("ETV_Eating.mp3");
        Particle_Use(this, "CP_Eating.plist", 0, bite->getPosition(), 1, 10000);
        Eaten_Count += 1;
        if (Eaten_Count == Bite_Count) Restart();
        return;
    }
}

void Caterpillar_Kill::Restart() {
    Melon->setVisible(false);
    unschedule("Create_Caterpillar");
    // View_Done and the last bite both lead here. The mark on BG lets the first call through and
    // turns later ones away, so the scene is replaced once.
    if (!Is_Live(BG)) return;
    Mark_Handled(BG);  // restarting
    if (STN) {
        STN->Icon_Hide();
        STN->Log_Print();
    }
    gk::Director::getInstance()->replaceScene(Caterpillar_Kill::createScene(), 1.0f);
}

gk::Skeleton* Caterpillar_Kill::Find(int tag) const {
    for (const auto& h : Caterpillars)
        if (gk::Skeleton* c = h.get(); c && c->getTag() == tag) return c;
    return nullptr;
}
