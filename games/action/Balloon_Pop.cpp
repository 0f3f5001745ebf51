/*
 * Sends balloons across the scene, pops a tapped one and drops its toy towards a moving basket.
 * Balloon, Colour_No and Toy are parallel slots counted from 1, filled once and reused, with
 * Move_Balloon relaunching one slot per timer tick. A tap sets Current_Balloon, which
 * Generate_TOY_Body and Particle_Create then read. Dropped toys fall in World and stay listed in
 * Toys by tag until their life ends. Check_Move shifts the basket, steps the physics and tests the
 * newest toy for a catch.
 */
#include "games/action/Balloon_Pop.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/ShapeCache.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"

namespace {

// Entry 0 is a filler, so balloon numbers 1 to 9 index the table directly.
constexpr std::array<gk::Color3B, 10> Burst_Colour{{{},
                                                    {234, 56, 155},
                                                    {111, 240, 241},
                                                    {227, 169, 103},
                                                    {156, 243, 75},
                                                    {243, 174, 188},
                                                    {255, 255, 255},
                                                    {255, 255, 0},
                                                    {92, 172, 249},
                                                    {255, 0, 0}}};
constexpr int Toy_Kinds = 6;
constexpr int Tall_Toy = 4;  // hangs lower on its string and drops from nearer the balloon
// Flights start here and run 1000 units to the left, from x = 800 to x = -200.
const gk::Vec2 Launch_At{800, 550};
const char* const Shape_File = "Pop_Item_Plist.plist";

}  // namespace

Balloon_Pop::Balloon_Pop() = default;
Balloon_Pop::~Balloon_Pop() = default;

gk::Color3B Balloon_Pop::Colour(int number) {
    // A number outside the table gives white instead of reading past its ends.
    return number >= 1 && number <= 9 ? Burst_Colour[number] : gk::Color3B{255, 255, 255};
}

// ---------------------------------------------------------------- creation

bool Balloon_Pop::init() {
    if (!Frame_Begin(Pop_STN, Pop_Hand)) return false;
    BG = gk::Sprite::create("Pop_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    // Must come before Basket_Create, which adds a body to the World made here.
    Generate_Boundry();
    Basket_Create();
    Generate_Balloon();

    gk::Label* start = gk::Label::createWithTTF("Tap on balloon", "MilkyNice-Clean.ttf", 70);
    start->setTextColor(gk::Color4B(0, 0, 0, 255));
    start->setPosition(320, 768);
    addChild(start, 1);
    Scale_In_out(start, 0, 2);
    // The text stays for one second and fades during the next.
    start->runAction(gk::Sequence(gk::DelayTime(1), gk::FadeOut(1)));

    Frame_End({.Enter_Delay = -1});
    schedule([this](float) { Move_Balloon(); }, 0.8f, "Move_Balloon", true);
    schedule([this](float dt) { Check_Move(dt); }, 0, "Check_Move");
    return true;
}

void Balloon_Pop::Generate_Boundry() {
    // Shapes are loaded first because addBody is later given only a shape's name.
    gk::ShapeCache::getInstance().addShapesWithFile(Shape_File);
    World = std::make_unique<gk::ShapeWorld>(gk::Vec2(0, -1600));
    World->setTurnsNodes(true);
}

void Balloon_Pop::Basket_Create() {
    Basket_Back = gk::Sprite::create("Pop_Basket_Back.png");
    Basket_Back->setPosition(489, 170);
    addChild(Basket_Back, 0);
    // The back is at order 0 and the front at 2, so whatever is drawn between them appears to be
    // inside the basket.
    Basket_Up = gk::Sprite::create("Pop_Basket_Up.png");
    Basket_Up->setPosition(489, 170);
    addChild(Basket_Up, 2);

    b2BodyDef def;
    // A static body is not moved by gravity or by toys hitting it; Check_Move places it by hand.
    def.type = b2_staticBody;
    def.position = gk::ShapeWorld::metres(Basket_Back->getPosition());
    def.linearDamping = 5;
    Basket_Body = World->addBody(Basket_Back, def, "Pop_Basket_Back");
    // Copied after addBody, so the front takes the anchor the back has by then and one position
    // fits both halves.
    Basket_Up->setAnchorPoint(Basket_Back->getAnchorPoint());
}

void Balloon_Pop::Generate_Balloon() {
    for (int i = 1; i <= Balloon_Count; ++i) {
        int a = gk::random::uniformInt(1, 9);
        std::string file = Numbered("Pop_Balloon_%d.png", a);
        gk::Sprite* balloon = gk::Sprite::create(file);
        balloon->setName(file);
        balloon->setScale(Item_Scale);
        // A waiting place only, at heights 550 to 640; Move_Balloon sets a new position at each
        // launch.
        balloon->setPosition(Launch_At + gk::Vec2(0, float(gk::random::platform32() % 91)));
        addChild(balloon);

        int b = gk::random::uniformInt(1, Toy_Kinds);
        std::string name = Numbered("Pop_Item_%d", b);
        gk::Sprite* toy = gk::Sprite::create(name + ".png");
        // The name without its extension serves later as both image and shape name in
        // Generate_TOY_Body.
        toy->setName(name);
        // Cancels the balloon's scale, which the toy inherits as its child: at an Item_Scale of
        // 0.5 the toy gets 2, so it shows at its natural size.
        toy->setScale(1 / Item_Scale);
        toy->setAnchorPoint({0.5f, 0.85f});
        toy->setPosition(balloon->getContentSize().width / 2, b == Tall_Toy ? 100 : 35);
        // Visibility doubles as the mark for a slot that carries a toy: even slots do, odd ones do
        // not.
        toy->setVisible(i % 2 == 0);
        balloon->addChild(toy);

        Balloon[i] = balloon;
        Colour_No[i] = a;
        Toy[i] = toy;
    }
}

// ---------------------------------------------------------------- touches

bool Balloon_Pop::onTouchBegan(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
    if (PopupOpen) return true;
    // Runs backwards because later children of equal order are drawn on top, so the uppermost
    // balloon takes the tap. The break limits a touch to one balloon.
    for (int i = Balloon_Count; i >= 1; --i) {
        gk::Sprite* balloon = Balloon[i];
        if (!balloon->isVisible() || !balloon->getBoundingBox().containsPoint(Touch_At)) continue;
        Current_Balloon = i;
        BridgeClass::Vibrate(30);
        // Asks for the toy's own flag, which hiding the balloon does not change, so the same slot
        // drops a toy again on a later flight.
        if (Toy[i]->isVisible()) Generate_TOY_Body();
        balloon->setVisible(false);  // its flight goes on unseen until the next launch
        gk::Audio::get().playEffect(Numbered("Pop_Blast_%d.mp3", gk::random::uniformInt(1, 2)));
        Particle_Create();
        break;
    }
    return true;
}

void Balloon_Pop::onTouchMoved(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
}

void Balloon_Pop::onTouchEnded(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
}

// ---------------------------------------------------------------- timed steps

void Balloon_Pop::Move_Balloon() {
    // Cycles through 1..Balloon_Count: 4 leads to 5, and the last slot leads back to 1.
    Launch_Cursor = Launch_Cursor % Balloon_Count + 1;
    gk::Sprite* balloon = Balloon[Launch_Cursor];
    // An earlier flight may still be running; left alone, its movement would add to the new one
    // and its closing Hide would make the new balloon vanish.
    balloon->stopAllActions();
    balloon->setRotation(0);
    balloon->setPosition(Launch_At + gk::Vec2(0, float(gk::random::platform32() % 201)));
    // A flight takes 3 to 7 seconds, while the swaying takes 3 times 2 = 6. Spawn lasts as long as
    // its longer part, so Hide comes after 6 seconds, or after 7 for the slowest flight.
    float flight = 3 + float(gk::random::platform32() % 5);
    balloon->runAction(
        gk::Sequence(gk::Show(),
                     gk::Spawn(gk::MoveBy(flight, {-1000, 0}),
                               gk::Repeat(gk::Sequence(gk::RotateTo(1, 5), gk::RotateTo(1, -5)), 3)),
                     gk::Hide()));
}

void Balloon_Pop::Generate_TOY_Body() {
    // The rising counter gives each toy its own key, so the last entry in Toys is the newest toy.
    ++Toy_Counter;
    gk::Sprite* source = Toy[Current_Balloon];
    const std::string name = source->getName();
    // A fresh sprite falls while the slot's own toy stays on its balloon for reuse.
    gk::Sprite* toy = gk::Sprite::create(name + ".png");
    toy->setName(name);
    toy->setTag(Toy_Counter);
    bool tall = name == Numbered("Pop_Item_%d", Tall_Toy);
    toy->setPosition(Balloon[Current_Balloon]->getPosition() - gk::Vec2(0, tall ? 100.f : 130.f));
    addChild(toy);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = gk::ShapeWorld::metres(toy->getPosition());
    def.linearDamping = 1;
    b2Body* body = World->addBody(toy, def, name);

    // Copied because Toy_Counter will have moved on by the time the delayed call needs this toy's
    // key.
    int tag = Toy_Counter;
    Toys[tag] = gk::Handle<gk::Sprite>(toy);
    toy->runAction(gk::Sequence(gk::DelayTime(Toy_Life), gk::CallFunc([this, body, tag] {
                                    // The body goes before RemoveSelf takes the sprite, so no body
                                    // is left in the world for a removed node.
                                    World->world().DestroyBody(body);
                                    Toys.erase(tag);
                                }),
                                gk::RemoveSelf()));
}

void Balloon_Pop::Particle_Create() {
    gk::Color3B c = Colour(Colour_No[Current_Balloon]);
    // Colour bytes are scaled to 0..1, so 255 becomes 1.
    gk::Color4F colour{float(c.r) / 255, float(c.g) / 255, float(c.b) / 255, 1};
    gk::ParticleSystem* blast = gk::ParticleSystem::create("Balloon_Pop_Blast.plist");
    blast->setStartColor(colour);
    blast->setEndColor(colour);
    blast->setScale(1.5f);
    blast->setPosition(Balloon[Current_Balloon]->getPosition() + gk::Vec2(0, 50));
    // Added to the layer, not to the balloon, which was just hidden and would hide the blast with
    // it.
    addChild(blast);
    blast->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
}

void Balloon_Pop::Toy_Collect_Particle_Create() {
    // The background doubles as the catch sound's throttle: one sound per 1.31 s however many toys land.
    if (BG->getNumberOfRunningActions() == 0) {
        gk::Audio::get().playEffect("Tool_Enable_SFX.mp3");
        BG->runAction(gk::DelayTime(1.31f));
    }
    gk::ParticleSystem* sparkle = gk::ParticleSystem::create("Toy_Collect_Particle.plist");
    gk::Size size = Basket_Back->getContentSize();
    sparkle->setPosition(size.width / 2, size.height / 2);
    // As a child of the basket, the sparkle moves along with it.
    Basket_Back->addChild(sparkle);
    sparkle->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
}

// ---------------------------------------------------------------- per-frame step

void Balloon_Pop::Check_Move(float dt) {
    float x = Basket_Body->GetPosition().x;
    // The basket swings between 5 and 15 metres, 0.01 per call whatever dt is, so one crossing
    // takes about 1000 calls. At 5 it turns to growing x, at 15 it steps back to 14.99. In
    // between, x alone cannot tell the direction, so Basket_Direction remembers it.
    if (std::fabs(x) <= 5) {
        Basket_Direction = true;
        x += 0.01f;
    } else if (std::fabs(x) >= 15) {
        Basket_Direction = false;
        x -= 0.01f;
    } else {
        x += Basket_Direction ? 0.01f : -0.01f;
    }
    Basket_Body->SetTransform({x, Basket_Body->GetPosition().y}, 0);
    Basket_Up->setPosition(gk::ShapeWorld::units(Basket_Body->GetPosition()));

    World->step(dt, 1, 1);

    if (Toys.empty()) return;
    // The highest tag is the latest drop; just that toy is tested for a catch.
    gk::Sprite* latest = Toys.rbegin()->second.get();
    if (!latest || !Is_Live(latest)) return;
    gk::Rect back = Basket_Back->getBoundingBox();
    // A toy must reach the middle of the basket, not just its rim: a centre at (400, 170) gives a
    // target of x 385..415 and y 155..185.
    gk::Rect target(back.getMidX() - 15, back.getMidY() - 15, 30, 30);
    if (!latest->getBoundingBox().intersectsRect(target)) return;
    Mark_Handled(latest);  // caught once
    Toy_Collect_Particle_Create();
}
