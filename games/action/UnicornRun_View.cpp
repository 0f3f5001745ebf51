/*
 * Runs an endless jumping game: the unicorn stays at one x while scenery and platforms move left
 * past it. A chain of timed actions on Host builds one star pattern after another, and each
 * platform carries its pad and stars as children until it removes itself. Taps and pads act only
 * by setting the unicorn's vertical velocity; the physics scene does the rest. Each frame update
 * decides whether the unicorn has landed, scrolls the strips, drops expired platforms and then
 * checks pads and stars. On_Ground and Jump_Count, shared by touches and update, decide whether a
 * tap may jump.
 */
#include "games/action/UnicornRun_View.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"

namespace {

constexpr gk::Vec2 Gravity{0, -1500};
constexpr float Unicorn_X = 140;
// Against a gravity of 1500 this rises about 650 * 650 / 3000 = 141 units.
constexpr float Jump_Speed = 650;
// The same sum gives about 333 units, more than two full jumps on top of each other (282).
constexpr float Pad_Speed = 1000;
constexpr int Buzz = 35;
constexpr float Travel_Time = 5;  // a platform crosses 1300 units at 260 per second
const gk::PhysicsMaterial Solid{1000, 0, 0};

// Strips recycled at the left behind their predecessor, moved by a fixed step per frame.
struct Strip_Row {
    // Leave_X is one and a half widths left of 0 in both rows: -1.5 * 852 = -1278 and -1.5 * 529 =
    // -793.5. A centred strip there has its right edge a whole width past x 0.
    float Leave_X, Width, Step;
};
constexpr Strip_Row BG_Row{-1278, 852, 2};
constexpr Strip_Row Floor_Row{-793.5f, 529, 5};

void Scroll_Row(std::array<gk::Sprite*, 4>& strips, const Strip_Row& row) {
    // (i + 3) % 4 is the strip before i, with 3 before 0. Traced for the background: strip 0
    // reaches -1278 when strip 3 is at 1278, so it jumps to 1278 + 852 = 2130, and the step then
    // takes it to 2128.
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i]->getPositionX() <= row.Leave_X)
            strips[i]->setPositionX(strips[(i + 3) % 4]->getPositionX() + row.Width);
        strips[i]->setPositionX(strips[i]->getPositionX() - row.Step);
    }
}

// A static box that moves with its node; `size` is in the node's own units, as the node is drawn.
void Static_Box(gk::Node* node, gk::Size size, float scale) {
    gk::PhysicsBody* body =
        gk::PhysicsBody::createBox(node, {size.width * scale, size.height * scale}, Solid);
    // Neither gravity nor a collision moves such a body; a platform travels by the action on its
    // node.
    body->setDynamic(false);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
}

}  // namespace

// One star pattern: its platform, where it sits, its body (zero width: none), the pad and the stars shown.
struct UnicornRun_View::Pattern {
    const char* Picture;
    float Y;
    // In the picture's units; Build_Pattern multiplies it by Item_Scale and makes the box 100
    // units high before scaling.
    float Body_Width;
    float Pad_X;
    bool Pad_Shown;
    bool Invisible;
    // Refers to an array that lives only as long as the Build_Pattern call, so a Pattern must not
    // be kept for later. Entries beyond Star_Count_Per_Platform would not be shown.
    std::initializer_list<gk::Vec2> Stars;
};

// Builds a physics scene instead of using the shared template, because the unicorn needs gravity
// and contacts. If the layer can't be made, the scene is returned without it.
gk::Scene* UnicornRun_View::createScene() {
    gk::PhysicsScene* scene = gk::PhysicsScene::create(Gravity);
    if (auto* layer = make<UnicornRun_View>()) scene->addChild(layer);
    return scene;
}

// ---------------------------------------------------------------- creation

bool UnicornRun_View::init() {
    if (!Frame_Begin(URV_STN, URV_Hand)) return false;

    // Has no picture; it carries the timers for patterns and delayed sounds as actions.
    Host = gk::Sprite::create();
    Host->setPosition(320, 568);
    addChild(Host);
    for (size_t i = 0; i < BG_Strip.size(); ++i)
        BG_Strip[i] = Add_Picture(this, "URV_BG.png", {320 + 852.0f * float(i), 568});
    gk::ParticleSystem* sky = gk::ParticleSystem::create("URV_Sky_Particle.plist");
    sky->setPosition(320, 568);
    addChild(sky);
    Create_Clouds();

    Score_Label = Create_Score_Box(Score_Box, {538, Max_Gap_HEIGHT + 760}, gk::Color4B(139, 69, 19, 255), 1);

    // This floor stays still and holds the body and the landing test, while the strips added after
    // it only scroll. The box is 520 high around y 0, so its top is at 260, the unicorn's starting
    // height.
    Floor = Add_Picture(this, "URV_Floor.png", {320, 0});
    Static_Box(Floor, {1000, 520}, 1);
    for (size_t i = 0; i < Floor_Strip.size(); ++i)
        Floor_Strip[i] = Add_Picture(this, "URV_Floor.png", {320 + 529.0f * float(i), 0});

    Create_Unicorn();
    Create_Tool_Node();

    Frame_End({.Update = true});
    After(1.0f);
    return true;
}

// Each cloud repeats one path, drawn once: a delay, across to the left, back to the right.
void UnicornRun_View::Create_Clouds() {
    // The delay is part of the repeated sequence, so it comes before each crossing: the second
    // cloud waits 7 s every time, then needs 15 to 25 s to cross.
    const float delays[3] = {0, 7, 12};
    for (float delay : delays) {
        gk::Sprite* cloud =
            Add_Picture(this, "URV_Cloud.png", {1200, float(gk::random::uniformInt(500, 800))});
        cloud->setScale(Item_Scale);
        const float time = 15 + 10 * gk::random::uniform01();
        const float y1 = float(gk::random::uniformInt(500, 800));
        const float y2 = float(gk::random::uniformInt(500, 800));
        cloud->runAction(gk::RepeatForever(
            gk::Sequence(gk::DelayTime(delay), gk::MoveTo(time, {-1200, y1}), gk::Place({1200, y2}))));
    }
}

void UnicornRun_View::Create_Unicorn() {
    Unicorn = gk::Skeleton::createWithJsonFile("FlappyUnicorn.json", "FlappyUnicorn.atlas", 1);
    Unicorn->setScale(0.4f);
    Unicorn->setPosition(Unicorn_X, 260);
    Unicorn->setAnimation(0, "Running", true);
    if (gk::Skeleton::Slot* shadow = Unicorn->findSlot("Shadow")) shadow->color.a = 0;
    addChild(Unicorn, 1);

    // A massless box would not fall here, so the unicorn is as dense as the platforms it lands on.
    gk::Size half(Unicorn->getContentSize().width / 2, Unicorn->getContentSize().height / 2);
    // The body is 80 x 120 units, the 200 x 300 box at the skeleton's scale of 0.4. Rotation is
    // switched off so that contacts can't tip the unicorn over.
    gk::PhysicsBody* body = gk::PhysicsBody::createBox(Unicorn, {200 * 0.4f, 300 * 0.4f}, Solid,
                                                       gk::Vec2(half.width + 30, half.height + 50) * 0.4f);
    body->setRotationEnable(false);

    gk::ParticleSystem* trail = gk::ParticleSystem::create("URV_Fingure_Follow_Particls.plist");
    trail->setScale(2.5f);
    trail->setPosition(-17.5f, 222.74f);
    Unicorn->addChild(trail, -1);
}

// ---------------------------------------------------------------- touches

bool UnicornRun_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    const gk::Vec2 p = Touch_Point(touch);
    // On_Ground stays true through ordinary jumps, which is what allows the second tap in the air.
    // Only a pad launch clears it, and then taps do nothing until update sees the unicorn over the
    // floor or a platform again.
    if (PopupOpen || Tool->getNumberOfRunningActions() > 0 || !On_Ground) return true;
    Particle_Use(this, "URV_Tap_Particls.plist", 0, p, 2, 4);
    if (Jump_Count > 1) return true;  // a third tap in the air only sparkles

    gk::Audio& audio = gk::Audio::get();
    audio.stopEffect(Jump_Sound_ID);
    Jump_Sound_ID = audio.playEffect("URV_JumpSound.mp3");
    Unicorn->setPositionX(Unicorn_X);
    // Replaces the current speed instead of adding to it, so a second jump during a fall rises as
    // strongly as one from the ground.
    gk::PhysicsBody::of(Unicorn)->setVelocity({0, Jump_Speed});
    if (Jump_Count == 0) {
        // Keeps update from clearing Jump_Count until the speed has turned negative, as the body
        // may still count as standing right after the tap.
        Rising = true;
        Jump_Count = 1;
    } else {
        Jump_Count = 2;
    }
    return true;
}

// ---------------------------------------------------------------- timed steps

void UnicornRun_View::After(float delay) {
    // Genrate_Patterns calls this again when it is done, so one next pattern is pending at a time.
    Host->runAction(gk::Sequence(gk::DelayTime(delay), gk::CallFunc([this] { Genrate_Patterns(); })));
}

void UnicornRun_View::Genrate_Patterns() {
    float next = 3.5f;
    // Tests the counter before Build_Pattern raises it, so at 17 and 34 the long Star_Pattern4
    // comes instead of a random one.
    if (Pattern_Counter % 17 == 0) {
        Star_Pattern4();
    } else {
        switch (gk::random::platform32() % 4) {
            case 0:
                Star_Pattern1();
                break;
            case 1:
                Star_Pattern2();
                break;
            case 2:
                Star_Pattern3();
                break;
            default:
                Star_Pattern5();
                break;
        }
        // Reads the counter after Build_Pattern has raised it: a pattern that takes it from 20 to
        // 21 is followed after 1.7 s, the next one, reaching 22, after 3.3 s.
        next = Pattern_Counter % 3 == 0 ? 1.7f : 3.3f;
    }
    After(next);
}

// A body width of 0 means no body, and the platform picture is transparent, so there is nothing to
// land on here, just a row of four stars.
void UnicornRun_View::Star_Pattern1() {
    Build_Pattern({"URV_Step1.png",
                   240,
                   0,
                   -183,
                   false,
                   true,
                   {{82, 151}, {228.67f, 151}, {373.67f, 151}, {517, 151}}});
}
void UnicornRun_View::Star_Pattern2() {
    Build_Pattern(
        {"URV_Step.png", 485, 393, -183, false, false, {{66.5f, 152}, {193.17f, 281.99f}, {336.5f, 152}}});
}
void UnicornRun_View::Star_Pattern3() {
    Build_Pattern(
        {"URV_Step.png", 485, 393, -183, false, false, {{44.83f, 147}, {186.5f, 147}, {326.5f, 147}}});
}
// The only pattern whose pad can show. At a counter of 17 the new value 18 hides it; at 34 the new
// value 35 shows it.
void UnicornRun_View::Star_Pattern4() {
    // The pad shows unless the new counter is a multiple of 3.
    Build_Pattern({"URV_Step1.png",
                   485,
                   680,
                   -163,
                   (Pattern_Counter + 1) % 3 != 0,
                   false,
                   {{-121.33f, 6},
                    {-174.67f, 179.33f},
                    {-41.33f, 310.99f},
                    {102, 212.66f},
                    {277, 156},
                    {435.33f, 259.33f},
                    {585.33f, 166}}});
}
void UnicornRun_View::Star_Pattern5() {
    Build_Pattern({"URV_Step2.png", 485, 280, -183, false, false, {{143.33f, 154.66f}}});
}

// Raises the counter first, so the platform's tag and the wait chosen afterwards both use the new
// value.
void UnicornRun_View::Build_Pattern(const Pattern& pattern) {
    ++Pattern_Counter;
    gk::Sprite* platform = gk::Sprite::create(pattern.Picture);
    platform->setScale(Item_Scale);
    platform->setPosition(1000, pattern.Y);
    if (pattern.Invisible) platform->setOpacity(0);
    addChild(platform, 0, Pattern_Counter);
    if (pattern.Body_Width > 0) Static_Box(platform, {pattern.Body_Width, 100}, Item_Scale);

    gk::Sprite* pad = Add_Picture(platform, "URV_Jump_1.png", {pattern.Pad_X, -257.34f});
    // Pad_Tag must differ from 1 to Star_Count_Per_Platform, since pad and stars are looked up by
    // tag among the same children.
    pad->setTag(Pad_Tag);
    pad->setVisible(pattern.Pad_Shown);
    int tag = 0;
    auto shown = pattern.Stars.begin();
    // Each platform gets the full number of stars, tagged from 1. Those without a position in the
    // pattern stay hidden, and Check_Stars skips them: Star_Pattern5 shows star 1 only.
    for (int k = 1; k <= Star_Count_Per_Platform; ++k) {
        const bool visible = shown != pattern.Stars.end();
        gk::Sprite* star = Add_Picture(platform, "URV_Star.png", visible ? *shown++ : gk::Vec2{});
        star->setTag(++tag);
        star->setVisible(visible);
        star->runAction(gk::RepeatForever(gk::RotateBy(5, 180)));
    }
    // Goes from x 1000 to -300 and then removes itself. Platforms keeps a handle that expires with
    // the sprite, and update clears it out.
    platform->runAction(gk::Sequence(gk::MoveBy(Travel_Time, {-1300, 0}), gk::RemoveSelf()));
    Platforms.emplace_back(platform);
}

// ---------------------------------------------------------------- per-frame step

void UnicornRun_View::update(float) {
    if (PopupOpen) return;
    gk::PhysicsBody* body = gk::PhysicsBody::of(Unicorn);
    const float vy = body ? body->getVelocity().y : 0;
    if (Rising && vy < 0) Rising = false;
    Unicorn->setPositionX(Unicorn_X);  // platforms must not push it back
    // Landed means standing on the floor or a platform and no longer going up (a platform's corner can
    // scoop a rising unicorn up); a speed of 0 alone also happens at the top of a jump.
    if (!Rising && vy <= 0 && body && body->isStanding()) Jump_Count = 0;

    Scroll_Row(BG_Strip, BG_Row);
    Scroll_Row(Floor_Strip, Floor_Row);

    // Must come before the loops below, which use each handle without testing it.
    std::erase_if(Platforms, [](const gk::Handle<gk::Sprite>& h) { return h.expired(); });
    const gk::Rect box = Unicorn->getBoundingBox();
    if (box.intersectsRect(Floor->getBoundingBox())) On_Ground = true;
    // Overlap alone is not enough: the unicorn must be at least as high as the platform, so
    // touching one from below doesn't count as ground.
    for (auto& h : Platforms)
        if (box.intersectsRect(h->getBoundingBox()) && Unicorn->getPositionY() >= h->getPositionY())
            On_Ground = true;

    for (auto& h : Platforms) {
        // A launch ends the frame's checks, so stars on this platform and the ones after it wait
        // for the next frame.
        if (Check_Pad(h.get())) return;
        Check_Stars(h.get());
    }
}

// The centre goes from the platform's space through world space to the layer's, so it follows the
// moving, scaled platform. The size is the picture's own, without the platform's scale.
gk::Rect UnicornRun_View::Layer_Rect(gk::Sprite* child) const {
    const gk::Vec2 c = convertToNodeSpace(child->getParent()->convertToWorldSpace(child->getPosition()));
    const gk::Size s = child->getContentSize();
    return {c.x - s.width / 2, c.y - s.height / 2, s.width, s.height};
}

// A visible pad that has not fired launches a unicorn that has touched ground since the last launch.
bool UnicornRun_View::Check_Pad(gk::Sprite* platform) {
    auto* pad = static_cast<gk::Sprite*>(platform->getChildByTag(Pad_Tag));
    const gk::Vec2 centre = Unicorn->getBoundingBox().center();
    if (!pad || !pad->isVisible() || !Is_Live(pad) || !On_Ground ||
        !Layer_Rect(pad).intersectsRect({centre.x, centre.y, 20, 20}))
        return false;
    // Cleared before the launch, so no other pad can fire until the unicorn has touched ground
    // again.
    On_Ground = false;
    BridgeClass::Vibrate(Buzz);
    pad->runAction(gk::Animate(gk::Animation::fromFiles({"URV_Jump_2.png", "URV_Jump_1.png"}, 0.3f)));
    Mark_Handled(pad);
    gk::PhysicsBody::of(Unicorn)->setVelocity({0, Pad_Speed});
    return true;
}

// At most one star per platform per frame.
void UnicornRun_View::Check_Stars(gk::Sprite* platform) {
    const gk::Rect box = Unicorn->getBoundingBox();
    // A 10 x 10 spot near the unicorn's front edge, upwards from half its height. With a right
    // edge at 200 and a middle at 300 it covers x 180 to 190 and y 300 to 310.
    const gk::Rect reach{box.getMaxX() - 20, box.getMidY(), 10, 10};
    for (int k = 1; k <= Star_Count_Per_Platform; ++k) {
        auto* star = static_cast<gk::Sprite*>(platform->getChildByTag(k));
        if (star && star->isVisible() && Is_Live(star) && Layer_Rect(star).intersectsRect(reach)) {
            Collect(star);
            return;
        }
    }
}

void UnicornRun_View::Collect(gk::Sprite* star) {
    ++Star_Count;
    gk::Audio::get().playEffect("URV_Star_Collect_SFX.mp3");
    // The multiple of 5 wins when both fit: at 35 stars the princess sound plays and the praise
    // does not.
    if (Star_Count % 5 == 0)
        Host->runAction(gk::Sequence(
            gk::DelayTime(0.2f), gk::CallFunc([] { gk::Audio::get().playEffect("MS_Princess_Happy.mp3"); })));
    else if (Star_Count % 7 == 0)
        Host->runAction(gk::Sequence(gk::DelayTime(0.2f), gk::CallFunc([] { Appriciation(); })));
    BridgeClass::Vibrate(Buzz);
    star->setOpacity(0);
    // Hiding the star is what stops Check_Stars from counting it twice. It stays a child of its
    // platform, so its position can still be read below.
    star->setVisible(false);

    const gk::Rect from = Layer_Rect(star);
    gk::Sprite* flyer = Add_Picture(this, "URV_Star2.png", from.center(), 1);
    flyer->setScale(Item_Scale);
    // Copied now because the flyer lands 0.5 s later, when Star_Count may have grown. Stars 4 and
    // 5 caught 0.2 s apart show 4 first and then 5, each as its flyer arrives.
    const int score = Star_Count;
    flyer->runAction(
        gk::Sequence(gk::Spawn(gk::RotateBy(0.5f, 360), gk::MoveTo(0.5f, {538, Max_Gap_HEIGHT + 760})),
                     gk::Hide(), gk::CallFunc([this, score] {
                         char text[16];
                         std::snprintf(text, sizeof(text), "%d", score);
                         Score_Label->setString(text);
                     }),
                     gk::RemoveSelf()));
}
