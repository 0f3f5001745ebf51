/*
 * Turns emoji taps into a two-sided chat. A tap in onTouchBegan posts through Message_Generate a
 * quarter of a second later and, unless a reply is already due, schedules Boy_Message. Both sides
 * end in Message_Generate, where Friend_Turn decides whose message it is and older messages move
 * up before Common_Message_Code adds the new one. A message is a small tree of avatar, bubble and
 * face, so moving or removing the avatar takes the rest along.
 */
#include "phone/Message_View.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Effects.h"

namespace {

constexpr float Page_Width = 1024;
constexpr float Message_Y = 450;
constexpr gk::Vec2 Picker_Slots[6] = {{143, 240}, {318, 240}, {489, 240}, {143, 80}, {318, 80}, {489, 80}};
constexpr gk::Color3B Tap_Grey{150, 150, 150};

}  // namespace

// ---------------------------------------------------------------- creation

bool Message_View::init() {
    if (!Frame_Begin(MV_STN, MV_Hand)) return false;
    Tap_Sound_File = "Common_Button_Click.mp3";
    Page_No = 1;
    Picked_Emoji = 8;

    BG = gk::Sprite::create("MV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Tap_Lock = gk::Sprite::create();
    addChild(Tap_Lock);
    Message_Layer = gk::Layer::create();
    addChild(Message_Layer);

    Next_Btn = gk::Sprite::create("Message_Prev_Btn.png");
    Next_Btn->setScale(Item_Scale);
    // The page arrows stand wholly inside the screen's edges.
    const float arrow_half = Next_Btn->getContentSize().width * Item_Scale / 2;
    // The smaller x wins: with no side gap and an arrow 80 wide on screen, 640 - 40 - 4 = 596
    // replaces 608.
    Next_Btn->setPosition(std::min(608.0f, 640 + Max_Gap_WIDTH - arrow_half - 4), 170);
    Next_Btn->setFlippedX(true);
    addChild(Next_Btn);
    Prev_Btn = gk::Sprite::create("Message_Prev_Btn.png");
    Prev_Btn->setScale(Item_Scale);
    Prev_Btn->setPosition(std::max(35.0f, -Max_Gap_WIDTH + arrow_half + 4), 170);
    Prev_Btn->setVisible(false);
    addChild(Prev_Btn);

    // Six pages of six, side by side 1024 apart: only page 1 is on screen at first.
    for (int n = 1; n <= Emoji_Count; ++n) {
        // Emoji 8 gives page 1, slot 1, so it starts at x 318 + 1024 = 1342.
        int page = (n - 1) / 6, slot = (n - 1) % 6;
        gk::Sprite* emoji = gk::Sprite::create(Numbered("MV_Emoji_%d.png", n));
        emoji->setScale(Item_Scale);
        emoji->setPosition(Picker_Slots[slot] + gk::Vec2(Page_Width * float(page), 0));
        addChild(emoji);
        Emoji_Node[n] = emoji;
        Emoji_Apply(n, emoji);
    }

    Frame_End();
    scheduleOnce([this](float) { Boy_Message(); }, 0.5f, "First_Message");
    return true;
}

// ---------------------------------------------------------------- touches

bool Message_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (PopupOpen) return true;
    gk::Vec2 p = Touch_Point(touch);

    // Visibility is not tested here; the page checks below refuse a hidden arrow and keep Page_No
    // within 1..6.
    auto pressable = [&](gk::Sprite* button) {
        return button->getBoundingBox().containsPoint(p) && button->getNumberOfRunningActions() == 0;
    };
    if (pressable(Next_Btn) && Page_No != 6) {
        Tap_Sound();
        Scale_In_out(Next_Btn, 0, 1);
        Page_No += 1;
        Next_Prev_Call(-Page_Width);
    } else if (pressable(Prev_Btn) && Page_No != 1) {
        Tap_Sound();
        Scale_In_out(Prev_Btn, 0, 1);
        Page_No -= 1;
        Next_Prev_Call(Page_Width);
    }

    if (Tap_Lock->getNumberOfRunningActions() != 0) return true;
    for (int n = 1; n <= Emoji_Count; ++n) {
        gk::Sprite* emoji = Emoji_Node[n];
        if (!emoji->getBoundingBox().containsPoint(p)) continue;
        // The lock lasts as long as the two tints together, which keeps a second tap from tinting
        // an emoji still on its way back.
        Tap_Lock->runAction(gk::DelayTime(0.2f));
        gk::Color3B rest = n == 18 ? Emoji_Red : gk::Color3B::WHITE();
        emoji->runAction(gk::Sequence(gk::TintTo(0.1f, Tap_Grey), gk::TintTo(0.1f, rest)));
        Picked_Emoji = n;
        // Each pick posts its own emoji, even when a second pick lands before the first is posted.
        runAction(gk::Sequence(gk::DelayTime(0.25f), gk::CallFunc([this, n] {
                                   // Set again because a later tap may have changed it: with emoji
                                   // 3 tapped at 0 s and 7 at 0.21 s, the field holds 7 when the
                                   // first post runs at 0.25 s.
                                   Picked_Emoji = n;
                                   Message_Generate();
                               })));
        // Picks made while a reply is due share it: taps at 0, 0.5 and 1.5 s get one answer at 2
        // s.
        if (!Reply_Pending) {
            Reply_Pending = true;
            scheduleOnce([this](float) { Boy_Message(); }, 2.0f, "Boy_Message");
        }
        break;
    }
    return true;
}

// The pages move as one strip, so their spacing stays. Two steps forward bring emoji 13 from x 143
// + 2048 = 2191 to 143.
void Message_View::Next_Prev_Call(float dx) {
    Next_Btn->setVisible(Page_No != 6);
    Prev_Btn->setVisible(Page_No != 1);
    for (int n = 1; n <= Emoji_Count; ++n) Emoji_Node[n]->runAction(gk::MoveBy(0.2f, {dx, 0}));
}

// ---------------------------------------------------------------- timed steps

void Message_View::Boy_Message() {
    // Message_Generate clears this again before it returns, so the child's next pick is posted as
    // the child's.
    Friend_Turn = true;
    Message_Generate();
}

void Message_View::Message_Generate() {
    // Older messages rise; those that have left the top of the screen are removed, so a long chat neither
    // grows memory nor slows the frame.
    std::vector<gk::Node*> gone;
    // The new message is not in the layer yet, so it stays at 450 while earlier ones go to 660,
    // 870 and so on. Removal waits for a second loop, since it would change the list being walked.
    for (gk::Node* avatar : Message_Layer->getChildren()) {
        avatar->setPosition(avatar->getPosition() + gk::Vec2(0, Message_Rise));
        if (Risen_Off_Screen(avatar)) gone.push_back(avatar);
    }
    for (gk::Node* avatar : gone) avatar->removeFromParent();

    Message_Count += 1;
    if (Friend_Turn) {
        int emoji = gk::random::uniformInt(1, Emoji_Count);
        Common_Message_Code("Message_Ch_2.png", emoji, false, 80, {280, 163});
        Friend_Turn = false;
        Reply_Pending = false;
        gk::Audio::get().playEffect("Notification_4.wav");
    } else {
        Common_Message_Code("Message_Ch_1.png", Picked_Emoji, true, 560, {-50, 163});
        gk::Audio::get().playEffect("Notification_3.wav");
    }
}

void Message_View::Common_Message_Code(const std::string& avatar_file, int emoji, bool child_side,
                                       float avatar_x, gk::Vec2 bubble_offset) {
    gk::Sprite* avatar = gk::Sprite::create(avatar_file);
    avatar->setPosition(avatar_x, Message_Y);
    avatar->setScale(Item_Scale);
    avatar->setTag(Message_Count);
    avatar->setName(child_side ? "Right" : "Left");
    Message_Layer->addChild(avatar);

    gk::Sprite* bubble = gk::Sprite::create("MV_Msg_Popup.png");
    bubble->setFlippedX(child_side);
    // The anchor lies near the avatar's side of the bubble, so the growth from scale 0 seems to
    // come out of the avatar.
    bubble->setAnchorPoint(child_side ? gk::Vec2(0.9f, 0.3f) : gk::Vec2(0.1f, 0.3f));
    bubble->setPosition(bubble_offset);
    bubble->setScale(0);
    bubble->setTag(Bubble_Tag);
    avatar->addChild(bubble);

    gk::Sprite* face = gk::Sprite::create(Numbered("MV_Emoji_%d.png", emoji));
    face->setTag(Emoji_Tag);
    face->setName(std::to_string(emoji));
    face->setScale(0.7f);
    face->setPosition(child_side ? gk::Vec2(200, 100) : gk::Vec2(250, 100));

    // Particles are added to the view, not to the bubble, so they keep their place when the
    // messages rise.
    if (emoji == 10 || emoji == 6) Generate_Particle("Message_Heart_Particle1.plist", {305, 376});
    if (emoji == 5) Generate_Particle("Message_Kiss_Particle1.plist", {305, 657});

    gk::Audio::get().stopEffect(Emoji_Sound_Id);
    Emoji_Sound_Id = gk::Audio::get().playEffect(Numbered("MV_Emoji_SFX_%d.mp3", emoji));

    bubble->addChild(face);
    // The face must have its 0.7 scale by now, as the animation works around it; the bubble's own
    // growth happens on the parent.
    Emoji_Apply(emoji, face);
    bubble->runAction(gk::ScaleTo(0.3f, 1));
}

void Message_View::Generate_Particle(const std::string& file, gk::Vec2 position) {
    gk::ParticleSystem* particles = gk::ParticleSystem::create(file);
    // A broken file (already logged) would never finish, so it is not added at all.
    if (!particles->isLoaded()) return;
    particles->setScale(Item_Scale);
    particles->setPosition(position);
    particles->setAutoRemoveOnFinish(true);
    addChild(particles, 2);
}

// The lower of the two edges decides: on a screen 1136 high, an avatar bottom at 1200 and a bubble
// bottom at 1120 give 1120, so the message stays.
bool Message_View::Risen_Off_Screen(gk::Node* avatar) const {
    float bottom = avatar->getWorldBoundingBox().getMinY();
    if (gk::Node* bubble = avatar->getChildByTag(Bubble_Tag))
        bottom = std::min(bottom, bubble->getWorldBoundingBox().getMinY());
    return bottom >= gk::Director::getInstance()->getWinSize().height;
}
