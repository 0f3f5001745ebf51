/*
 * Frames a level's life: Frame_Begin makes the hint hand and panel, the level builds itself, and
 * Frame_End connects touches, fits the layer and starts the schedules. Picking up a tool sets
 * Tool_Busy and hides the panel's buttons; Carry_Move and Carry_Drop then act until Tool_End or
 * Reset_Began clears the flag and shows the buttons again. Callbacks go through virtual methods,
 * so a level's overrides take part at each step.
 */
#include "kit/Mini_Game.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {
gk::InputDispatcher& input() {
    return gk::Director::getInstance()->input();
}
}  // namespace

bool Mini_Game::Frame_Begin(Setting_Panel*& panelGlobal, Hand_Indication*& handGlobal) {
    Direction = 1;
    // Tool_Entry_Exit recognises its first call by this -1.
    Hint_Counter = -1;
    Hand = Hand_Indication::create();
    if (!Hand) return false;
    handGlobal = Hand;
    addChild(Hand, 3);
    STN = Setting_Panel::create();
    if (!STN) return false;
    panelGlobal = STN;
    addChild(STN, 3);
    // The panel asks with a world point, while Own_Item_At expects this layer's space.
    STN->Level_Item_At = [this](gk::Vec2 world) { return Own_Item_At(convertToNodeSpace(world)); };
    return true;
}

void Mini_Game::Frame_End(const Frame_Options& options) {
    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](gk::Touch* t, gk::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](gk::Touch* t, gk::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](gk::Touch* t, gk::Event* e) { onTouchCancelled(t, e); };
    input().addListenerWithSceneGraphPriority(touch, this);

    // The level is a fitted layer; the panel, its child, undoes that and fits its own button layer.
    Fit_Screen(STN);

    if (options.Update) scheduleUpdate();
    if (options.Enter_Delay >= 0)
        scheduleOnce([this](float) { Enter_Effect(); }, options.Enter_Delay, "Enter_Effect");
    // With the 0.51 s that Tool_Entry_Exit adds, the first Tool_Indication comes about 1.51 s
    // after this call.
    if (options.Tool_Entry) scheduleOnce([this](float) { Tool_Entry_Exit(); }, 1.0f, "Tool_Entry_Exit");
}

// Meant to run once per level: a second call would repoint Tool while the earlier node stays a
// child of the layer. Click_Common_Action calls it only when Tool is null.
gk::Sprite* Mini_Game::Create_Tool_Node() {
    Tool = gk::Sprite::create();
    Tool->setAnchorPoint({0.5f, 0.0f});
    Tool->setScale(Item_Scale);
    Tool->setVisible(false);
    addChild(Tool, 2);
    return Tool;
}

gk::Label* Mini_Game::Create_Score_Box(gk::Sprite*& box, gk::Vec2 position, gk::Color4B textColor, int z) {
    box = gk::Sprite::create("Score_Box.png");
    box->setScale(Item_Scale);
    // Scale and position must be set before the bounding box is read below, because the shift is
    // worked out from where the box would stand.
    box->setPosition(position);
    addChild(box, z);
    // The score stays readable: a box the done button would cover moves just clear of it.
    box->setPosition(position + Setting_Panel::Clear_Of_Done(box->getBoundingBox()));
    auto* label = gk::Label::createWithTTF("0", "MilkyNice-Clean.ttf", 100);
    label->setTextColor(textColor);
    gk::Size size = box->getContentSize();
    // The label lives in the box's unscaled space and shrinks with it: a 200 by 100 box puts it at
    // (100, 55).
    label->setPosition(size.width / 2, size.height / 2 + 5);
    box->addChild(label);
    return label;
}

float Mini_Game::Tool_Hang() const {
    // Click_Common_Action anchors at 0 for a finger and 0.5 for a mouse. A picture 200 high at
    // scale 0.5 therefore gives 50 for a finger and 0 for a mouse.
    return Tool ? Tool->getContentSize().height * Tool->getScaleY() * (0.5f - Tool->getAnchorPoint().y) : 0;
}

gk::Vec2 Mini_Game::Touch_Point(gk::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// ---------------------------------------------------------------- carry and drop

bool Mini_Game::Carry_Move(gk::Touch* touch) {
    if (!Carrying() || !Tool) return false;
    Tool->setPosition(Touch_Point(touch));
    return true;
}

void Mini_Game::Carry_Drop() {
    if (!Carrying()) return;
    // Carrying is asked again because Drop_Tool may itself have ended the carry; a second Tool_End
    // would then run on a tool already dealt with.
    if (!Drop_Tool() && Carrying()) Tool_End();
}

gk::Vec2 Mini_Game::Tool_Home(const gk::Node* panel, const gk::Node* thumb) const {
    gk::Vec2 home = Position_In(this, panel, thumb);
    // With the thumb at y 300 and a hang of 50 the anchor goes to 250, which centres the picture
    // on the thumb. The hang depends on the tool's current picture, scale and anchor, so compute
    // this after the pick-up.
    home.y -= Tool_Hang();
    return home;
}

void Mini_Game::Send_Tool_Home(gk::Vec2 home, gk::Node* thumb, float seconds, std::function<void()> landed) {
    if (!Tool) return;
    // Start this after Mini_Game::Tool_End, which stops the tool's actions and would cut the glide
    // short.
    Tool->runAction(gk::Sequence(gk::MoveTo(seconds, home), gk::Hide()));
    // `landed` is run by the thumb's sequence, so without a thumb it is not called.
    if (!thumb) return;
    // The thumb waits exactly as long as the glide, so it appears as the tool hides.
    if (landed)
        thumb->runAction(gk::Sequence(gk::DelayTime(seconds), gk::Show(), gk::CallFunc(std::move(landed))));
    else
        thumb->runAction(gk::Sequence(gk::DelayTime(seconds), gk::Show()));
}

// ---------------------------------------------------------------- tap sound

void Mini_Game::Tap_Sound() {
    if (Hand) Hand->Hide_All();
    Screen::Tap_Sound();
}

// ---------------------------------------------------------------- tools and hints

void Mini_Game::Tool_Entry_Exit() {
    // Only a call that finds -1 schedules the hint; later calls just count on, 0 to 1 and so
    // forth.
    int before = Hint_Counter;
    Hint_Counter += 1;
    if (before == -1) scheduleOnce([this](float) { Tool_Indication(); }, 0.51f, "Tool_Indication");
}

void Mini_Game::Tool_Indication() {
    if (Hand) Hand->Hide_All();
}

void Mini_Game::Tap_Indication() {
    if (Hand) Hand->Hide_All();
}

void Mini_Game::Click_Common_Action(gk::Sprite* sprite, const std::string& picture, gk::Vec2 position) {
    if (Hand) Hand->Hide_All();
    gk::Audio::get().playEffect("Button_Press.mp3");
    // From here the default Carrying() answers true, so touch moves drag the tool.
    Tool_Busy = true;
    if (sprite) sprite->setVisible(false);
    if (!Tool) Create_Tool_Node();
    // The node is reused for each pick-up, so rotation, opacity, visibility, scale and flip are
    // set afresh; Send_Tool_Home, for one, leaves it hidden.
    Tool->setRotation(0);
    Tool->setOpacity(255);
    Tool->setTexture(picture);
    Tool->setVisible(true);
    Tool->setScale(Item_Scale);
    // Hung from its bottom edge the tool rides above a finger; with a mouse its centre is at the pointer.
    Tool->setAnchorPoint({0.5f, 0.5f - Finger_Lift({0, 0.5f}).y});
    Tool->setPosition(position);
    Tool->setFlippedX(false);
    if (Hand) Hand->Hide_All();
    // Reset_Began is the counterpart that shows these buttons again, so a carry has to end through
    // it or Tool_End.
    if (STN) STN->Hide_All_Btn();
}

void Mini_Game::Reset_Began() {
    if (Hand) Hand->Hide_All();
    if (BG) BG->stopAllActions();
    gk::Audio::get().stopEffect(Tool_Sound_ID);
    if (STN) STN->Show_All_Btn();
    Tool_Busy = false;
}

// Ends the tool's actions, then leaves the rest to the virtual Reset_Began, so a level's override
// runs here too. The tool stays visible; hiding it is left to Send_Tool_Home or the level.
void Mini_Game::Tool_End() {
    if (Tool) Tool->stopAllActions();
    Reset_Began();
}

void Mini_Game::Tool_Done_Particle(gk::Vec2 position) {
    if (Praise_On_Done) Appriciation();
    Particle(this, position, 0.1f, false, 2);
}

void Mini_Game::Tool_Done_Particle(gk::Vec2 position, float delay) {
    Particle_Use(this, Done_Particle_File, delay, position, 1, Done_Particle_Sound);
    // Praise follows the particle: a delay of 0.5 s starts it at 0.7 s. It runs on the layer, so
    // Tool_End does not cancel it, and Praise_On_Done is not consulted.
    runAction(gk::Sequence(gk::DelayTime(delay + 0.2f), gk::CallFunc([] { Appriciation(); })));
}
