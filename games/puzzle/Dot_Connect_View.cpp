/*
 * Runs the tracing of a numbered outline, with the dots' tags as the record of how far the chain
 * has come. init builds one pool of dots and all drawings; Enter_Effect then lays the pool out for
 * Drawing_No and resets the tags. A stroke starts in onTouchBegan, grows through Join in
 * onTouchMoved and may be lifted and resumed at the last dot reached. Closing the outline
 * schedules Enable_Object, then Reset_Level_Data, then Enter_Effect again, and dot 1 stays Closed
 * all that time, which blocks new strokes.
 */
#include "games/puzzle/Dot_Connect_View.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

const gk::Vec2 Paper_Pos{320, 471};
const gk::Color4F Ink{0, 0, 0, 1};
constexpr float Line_Width = 8;
constexpr int Open = -1, Joined = 1, Closed = 2;
constexpr int Buzz = 40;

// Dot 1 first, x and y in turn; the drawings have 18, 18 and 20 dots.
const float Dot_XY[Dot_Connect_View::Drawing_Count][2 * Dot_Connect_View::Max_Dot] = {
    {131, 664, 206, 703, 275, 699, 327, 757, 363, 693, 455, 691, 521, 630, 500, 545, 494, 429,
     522, 345, 478, 224, 333, 213, 226, 210, 143, 228, 126, 301, 191, 387, 143, 470, 112, 590},
    {93,  699, 190, 704, 252, 654, 303, 662, 387, 653, 407, 590, 538, 604, 599, 534, 568, 410,
     475, 364, 451, 280, 327, 283, 231, 329, 92,  350, 63,  422, 92,  471, 39,  557, 42,  641},
    {176, 690, 286, 752, 420, 744, 510, 630, 506, 525, 446, 462, 476, 403, 438, 363, 456, 298, 426, 229,
     373, 208, 314, 256, 268, 206, 201, 219, 170, 295, 183, 371, 130, 403, 176, 470, 138, 516, 129, 608}};

}  // namespace

// ---------------------------------------------------------------- creation

bool Dot_Connect_View::init() {
    if (!Frame_Begin(DCCV_STN, DCCV_Hand)) return false;
    // The remainder is 0 to 2, so the number is 1 to 3, as the tables count.
    Drawing_No = int(gk::random::platform32() % Drawing_Count) + 1;

    BG = gk::Sprite::create("DC_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Paper = gk::Sprite::create("DC_Paper.png");
    Paper->setPosition(Paper_Pos);
    Paper->setScale(Item_Scale);
    addChild(Paper);

    for (int n = 1; n <= Drawing_Count; ++n) {
        gk::Sprite* drawing = gk::Sprite::create(Numbered("DC_Drawing_%d.png", n));
        drawing->setPosition(320, 484);
        drawing->setScale(Item_Scale);
        drawing->setVisible(false);
        addChild(drawing);
        Drawing[n] = drawing;
    }

    // One pool serves every drawing, sized for the largest. A drawing of 18 dots leaves 19 and 20
    // untouched: still transparent from here, or hidden by Enable_Object after the drawing of 20.
    for (int i = 0; i <= Max_Dot; ++i) {
        gk::Sprite* dot = gk::Sprite::create("DC_Dot.png");
        dot->setScale(0.8f);
        dot->setOpacity(0);
        dot->setPosition(Parked);
        addChild(dot);
        gk::Label* label = gk::Label::createWithTTF(std::to_string(i), "ARLRDBD_0.TTF", 20);
        label->setTextColor(gk::Color4B(255, 255, 255, 255));
        gk::Size box = dot->getContentSize();
        label->setPosition(box.width / 2, box.height / 2);
        dot->addChild(label);
        Dot[i] = dot;
        Dot_Label[i] = label;
    }

    // Two nodes, because the line to the finger is cleared and redrawn on every move while the
    // joined lines must stay.
    Band_Line = gk::DrawNode::create(Line_Width);
    addChild(Band_Line);
    Done_Lines = gk::DrawNode::create(Line_Width);
    addChild(Done_Lines);

    Finger_Particle = gk::ParticleSystem::create("DCC_Follow_Finger_Particls.plist");
    Finger_Particle->setPosition(Parked);
    addChild(Finger_Particle, 1);
    Finger_Particle->resetSystem();

    Create_Tool_Node();
    Frame_End({.Tool_Entry = true});
    return true;
}

void Dot_Connect_View::Dot_Position() {
    for (int i = 1; i <= Last(); ++i) {
        // Dots count from 1, the table from 0 with two numbers each: dot 2 of drawing 1 reads
        // entries 2 and 3, which gives (206, 703).
        const float* xy = &Dot_XY[Drawing_No - 1][2 * (i - 1)];
        Dot_At(i)->setPosition(xy[0], xy[1]);
    }
}

void Dot_Connect_View::Enter_Effect() {
    for (int n = 1; n <= Drawing_Count; ++n) Drawing[n]->setVisible(false);
    gk::Audio::get().playEffect("Tile_effect.mp3");
    gk::Sprite* guide = Drawing[Drawing_No];
    // Needed on every round: Reset_Level_Data left this picture at scale 0 if it was shown before.
    guide->setScale(Item_Scale);
    guide->setOpacity(70);
    guide->setVisible(true);
    Dot_Position();
    for (int i = 0; i <= Last(); ++i) {
        Dot_At(i)->setVisible(true);
        Dot_At(i)->setOpacity(255);
        Dot_At(i)->setTag(Open);
        Dot_Label[i]->setString(std::to_string(i));
    }
    // Must follow the loop, which has just made dot 0 opaque and Open. As Joined it satisfies the
    // test for a joined predecessor when dot 1 is touched.
    Dot_At(0)->setOpacity(0);
    Dot_At(0)->setTag(Joined);
}

// ---------------------------------------------------------------- touches

bool Dot_Connect_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // A closed outline waits for its reveal: its dots start nothing (its last dot is still "open").
    if (PopupOpen || Is_Drawing || Dot_At(1)->getTag() == Closed) return true;
    gk::Vec2 p = Touch_Point(touch);
    for (int i = 1; i <= Last(); ++i) {
        gk::Sprite* dot = Dot_At(i);
        // Just one dot can pass: the end of the chain. After joining 1-2-3 and lifting, dots 1 and
        // 2 are Joined and 3 is still Open, so 3 resumes the stroke, while 4 fails because 3 is
        // not Joined.
        if (!dot->isVisible() || !dot->getBoundingBox().containsPoint(p) ||
            Dot_At(i - 1)->getTag() != Joined || dot->getTag() != Open)
            continue;
        if (Hand) Hand->Hide_All();
        Cur_Dot = i;
        Is_Drawing = true;
        Band_Line->clear();
        Band_Line->drawLine(dot->getPosition(), p, Ink);
        break;
    }
    return true;
}

void Dot_Connect_View::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (!Is_Drawing) return;
    gk::Vec2 p = Touch_Point(touch);
    Band_Line->clear();
    Band_Line->drawLine(Dot_At(Cur_Dot)->getPosition(), p, Ink);
    Finger_Particle->setPosition(p);

    if (Cur_Dot == Last()) {
        // Closing is tested only from the last dot.
        if (Dot_At(1)->getBoundingBox().containsPoint(p) && Dot_At(1)->getTag() == Joined) {
            Join(Cur_Dot, 1);
            // Closed keeps this branch from firing twice and makes onTouchBegan ignore the dots
            // until Enter_Effect opens them again.
            Dot_At(1)->setTag(Closed);
            Is_Drawing = false;
            scheduleOnce([this](float) { Enable_Object(); }, 1.0f, "Enable_Object");
        }
    } else if (Dot_At(Cur_Dot + 1)->getBoundingBox().containsPoint(p) &&
               Dot_At(Cur_Dot - 1)->getTag() == Joined) {
        // One move event joins at most one pair. The dot just left becomes Joined, and the new
        // Cur_Dot stays Open until the chain leaves it.
        Join(Cur_Dot, Cur_Dot + 1);
        Dot_At(Cur_Dot)->setTag(Joined);
        Cur_Dot += 1;
    }
}

void Dot_Connect_View::onTouchEnded(gk::Touch*, gk::Event*) {
    // Done before the Is_Drawing test, since closing the outline ends the stroke while the finger
    // is still down.
    Finger_Particle->setPosition(Parked);
    if (!Is_Drawing) return;
    // Only the loose line goes; joined lines and tags survive, so the child can go on from the
    // same dot.
    Band_Line->clear();
    Is_Drawing = false;
}

// Draws straight from centre to centre, whatever way the finger took. The tags are left to the
// caller.
void Dot_Connect_View::Join(int from, int to) {
    BridgeClass::Vibrate(Buzz);
    gk::Audio::get().playEffect("Join_Dot_SFX.mp3");
    Band_Line->clear();
    Done_Lines->drawLine(Dot_At(from)->getPosition(), Dot_At(to)->getPosition(), Ink);
}

// ---------------------------------------------------------------- timed steps

void Dot_Connect_View::Enable_Object() {
    Done_Lines->clear();
    gk::Audio::get().playEffect("MMV_Match_Done_SFX.mp3");
    for (int i = 0; i <= Last(); ++i) Dot_At(i)->setVisible(false);
    gk::Sprite* drawing = Drawing[Drawing_No];
    drawing->setOpacity(255);
    Scale_In_out(drawing, 0.2f, 5);
    drawing->setVisible(true);
    Particle_Use(this, "DCCV_Complete_Particls.plist", 0, Paper_Pos, 2, 3);
    scheduleOnce([this](float) { Reset_Level_Data(); }, 2.0f, "Reset_Level_Data");
}

void Dot_Connect_View::Reset_Level_Data() {
    gk::Sprite* drawing = Drawing[Drawing_No];
    // Stopped first, so that no scaling still under way can overwrite the 0 set next.
    drawing->stopAllActions();
    drawing->setScale(0);
    // Last() follows the new number at once, but the dots keep their old places and tags until
    // Enter_Effect runs.
    Drawing_No = Drawing_No == Drawing_Count ? 1 : Drawing_No + 1;
    scheduleOnce([this](float) { Enter_Effect(); }, 0.52f, "Enter_Effect");
}
