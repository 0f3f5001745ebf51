#include "games/action/Flappy_Unicorn_View.h"

#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Setting_Panel.h"

namespace {

// The landscape scrolls by a fixed step per frame; a strip that has left the screen on the left is put back
// right behind the strip before it.
struct Strip_Row {
    float Leave_X;  // at or left of this the strip is recycled
    float Width;    // strip spacing
    float Step;     // units per frame
};
constexpr Strip_Row BG_Row{-1278, 852, 2};
constexpr Strip_Row Floor_Row{-793.5f, 529, 5};

constexpr gk::Vec2 Unicorn_Home{107, 508};
constexpr float Pipe_Start_X = 800;
constexpr float Gap_Half = 120;    // the gap between the pipes is 240 high
constexpr float Gap_Centre = 600;  // before the random raise r
constexpr float Coin_Below_Upper = 400;
constexpr float Travel_Time = 5;  // pipes and coins cross 1300 units at 260 per second
constexpr float Travel = -1300;
constexpr int Buzz = 35;  // vibration of every hit and catch

void Scroll(std::array<gk::Sprite*, 4>& strips, const Strip_Row& row) {
    for (size_t i = 0; i < strips.size(); ++i) {
        gk::Sprite* strip = strips[i];
        if (strip->getPositionX() <= row.Leave_X) {
            gk::Sprite* before = strips[(i + strips.size() - 1) % strips.size()];
            strip->setPositionX(before->getPositionX() + row.Width);
        }
        strip->setPositionX(strip->getPositionX() - row.Step);
    }
}

// Drops the pieces that have finished their crossing and removed themselves.
void Prune(std::deque<gk::Handle<gk::Sprite>>& pieces) {
    std::erase_if(pieces, [](const gk::Handle<gk::Sprite>& h) { return h.expired(); });
}

void Freeze(std::deque<gk::Handle<gk::Sprite>>& pieces) {
    for (auto& h : pieces)
        if (gk::Sprite* s = h.get()) s->stopAllActions();
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Flappy_Unicorn_View::init() {
    if (!Frame_Begin(FUV_STN, FUV_Hand)) return false;

    BG = gk::Sprite::create("FUV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    for (size_t i = 0; i < BG_Strip.size(); ++i) {
        BG_Strip[i] = gk::Sprite::create("FUV_BG.png");
        BG_Strip[i]->setPosition(320 + BG_Row.Width * float(i), 568);
        addChild(BG_Strip[i]);
    }
    Shine = gk::ParticleSystem::create("FUV_Shine_Particls.plist");
    Shine->setPosition(320, 568);
    addChild(Shine);
    Shine->resetSystem();

    Floor = gk::Sprite::create("FUV_Floor.png");
    Floor->setPosition(320, -Max_Gap_HEIGHT);
    addChild(Floor, 1);
    for (size_t i = 0; i < Floor_Strip.size(); ++i) {
        Floor_Strip[i] = gk::Sprite::create("FUV_Floor_1.png");
        Floor_Strip[i]->setPosition(320 + Floor_Row.Width * float(i), -Max_Gap_HEIGHT);
        addChild(Floor_Strip[i], 1);
    }

    Score_Label = Create_Score_Box(Score_Box, {109, 59 - Max_Gap_HEIGHT}, gk::Color4B(139, 69, 19, 255), 1);

    Unicorn = gk::Skeleton::createWithJsonFile("FlappyUnicorn.json", "FlappyUnicorn.atlas", 1);
    Unicorn->setScale(0.4f);
    Unicorn->setPosition(Unicorn_Home);
    addChild(Unicorn, 1);
    Unicorn->setAnimation(0, "Flying", true);
    Trail = gk::ParticleSystem::create("Unicorn_Follow_Finger_Particls.plist");
    Trail->setScale(2.5f);
    Unicorn->addChild(Trail, -1);
    Place_Trail();
    Trail->stopSystem();

    Start_Label = gk::Label::createWithTTF("Tap To Start", "MilkyNice-Clean.ttf", 70);
    Start_Label->setTextColor(gk::Color4B(255, 255, 255, 255));
    Start_Label->setPosition(320, 768);
    addChild(Start_Label, 1);
    Scale_In_out(Start_Label, 0, 2);

    Create_Tool_Node();

    Frame_End({.Tool_Entry = true, .Update = true});
    return true;
}

// The entrance: the start label fades away while the unicorn hovers.
void Flappy_Unicorn_View::Enter_Effect() {
    Start_Label->runAction(gk::FadeOut(1.0f));
}

// ---------------------------------------------------------------- touches

bool Flappy_Unicorn_View::onTouchBegan(gk::Touch*, gk::Event*) {
    if (PopupOpen || Tool->getNumberOfRunningActions() > 0) return true;
    if (!Started) {
        Started = true;
        Trail->resetSystem();
        schedule([this](float) { spawnPipe(); }, Spawn_Interval, "spawnPipe", true);
    }
    Move_Up_Player();
    return true;
}

void Flappy_Unicorn_View::Move_Up_Player() {
    auto& audio = gk::Audio::get();
    audio.stopEffect(Tap_Sound_ID);
    Tap_Sound_ID = audio.playEffect("FUV_Unicorn_Tap.mp3");
    Speed = Flap_Speed;
}

// ---------------------------------------------------------------- timed steps

void Flappy_Unicorn_View::spawnPipe() {
    if (PopupOpen) return;
    Coin_Tag += 1;
    Upper_Tag += 1;
    Lower_Tag += 1;

    gk::Sprite* upper = gk::Sprite::create("FUV_Pipe.png");
    gk::Sprite* lower = gk::Sprite::create("FUV_Pipe.png");
    lower->setScaleY(-1);
    gk::Sprite* coin = gk::Sprite::create("FUV_Coin.png");

    float r = float(int(gk::random::platform32() % 201) - 100);
    float h = upper->getContentSize().height;
    upper->setPosition(Pipe_Start_X, Gap_Centre + Gap_Half + h / 2 + r);
    lower->setPosition(Pipe_Start_X, Gap_Centre - Gap_Half - h / 2 + r);
    coin->setPosition(upper->getPositionX(), upper->getPositionY() - Coin_Below_Upper);

    addChild(upper);
    addChild(coin);
    addChild(lower);
    lower->setTag(Lower_Tag);
    upper->setTag(Upper_Tag);
    coin->setTag(Coin_Tag);
    coin->setName("COIN");

    coin->runAction(gk::RepeatForever(gk::RotateYBy(1.3f, 180)));
    for (gk::Sprite* piece : {upper, coin, lower})
        piece->runAction(gk::Sequence(gk::MoveBy(Travel_Time, {Travel, 0}), gk::RemoveSelf()));

    Coins.emplace_back(coin);
    Upper_Pipes.emplace_back(upper);
    Lower_Pipes.emplace_back(lower);
}

void Flappy_Unicorn_View::Fail_Run() {
    Unicorn->stopAllActions();
    Unicorn->clearTrack(0);
    Unicorn->setAnimation(0, "Sad", true);

    Shine->stopSystem();
    Trail->stopSystem();
    Game_Over = true;
    unschedule("spawnPipe");
    Best_Score = Score;
    STN->Hide_All_Btn();

    BG->runAction(gk::Sequence(gk::DelayTime(0.3f),
                               gk::CallFunc([] { gk::Audio::get().playEffect("Ch_Girl_Oh_No.mp3"); }),
                               gk::DelayTime(1.0f), gk::CallFunc([this] { STN->Level_GameOver_Call(); })));

    Freeze(Upper_Pipes);
    Freeze(Lower_Pipes);
    Freeze(Coins);
}

// ---------------------------------------------------------------- per-frame step

void Flappy_Unicorn_View::update(float dt) {
    Place_Trail();
    if (PopupOpen || !Started || Game_Over) return;

    Scroll_Strips();

    Speed -= Gravity * dt;
    float y = Unicorn->getPositionY() + Speed * dt;
    // The ceiling holds the unicorn but keeps its speed, so it leaves only once gravity has turned it.
    Unicorn->setPositionY(std::min(y, Max_Gap_HEIGHT + 690));

    if (Check_Floor()) return;
    Prune(Coins);
    Prune(Upper_Pipes);
    Prune(Lower_Pipes);
    Check_Coins();
    if (Check_Pipes(Upper_Pipes)) return;
    Check_Pipes(Lower_Pipes);
}

// The trail hangs at the tail: (-152.5, 102.49) from the skeleton's origin. A skeleton's children are placed
// from the corner of its pose box, which moves with every wing beat, so the trail follows the origin here.
void Flappy_Unicorn_View::Place_Trail() {
    gk::Vec2 origin = Unicorn->getPoseBox().origin;
    Trail->setPosition(-origin.x - 152.5f, -origin.y + 102.49f);
}

void Flappy_Unicorn_View::Scroll_Strips() {
    Scroll(BG_Strip, BG_Row);
    Scroll(Floor_Strip, Floor_Row);
}

gk::Rect Flappy_Unicorn_View::Unicorn_Box(float size) const {
    gk::Vec2 centre = Unicorn->getBoundingBox().center();
    return {centre.x, centre.y, size, size};
}

bool Flappy_Unicorn_View::Check_Floor() {
    if (!Unicorn->getBoundingBox().intersectsRect(Floor->getBoundingBox()) || Floor->getTag() != -1)
        return false;
    BridgeClass::Vibrate(Buzz);
    gk::Audio::get().playEffect("FUV_Failed_SFX_2.mp3");
    Floor->setTag(1);
    Fail_Run();
    return true;
}

void Flappy_Unicorn_View::Check_Coins() {
    gk::Rect catchBox = Unicorn_Box(20);
    for (auto& h : Coins) {
        gk::Sprite* coin = h.get();
        if (coin && Is_Live(coin) && coin->getName() == "COIN" &&
            catchBox.intersectsRect(coin->getBoundingBox())) {
            Coin_Caught(coin);
            return;  // at most one coin a frame
        }
    }
}

void Flappy_Unicorn_View::Coin_Caught(gk::Sprite* coin) {
    BridgeClass::Vibrate(Buzz);
    gk::Vec2 at = coin->getPosition();
    // A spent coin has no part left to play (it would only stand still, transparent): it leaves the layer,
    // so that caught coins never pile up in a long run.
    coin->removeFromParent();
    Particle_Use(this, "FUV_Coin_Blast_Particls.plist", 0, at, 2, 4);
    gk::Audio::get().playEffect("FUV_Coin_Spred.mp3");
    Score += 1;
    Score_Label->setString(std::to_string(Score));

    if (Score % 5 == 0) {
        BG->runAction(gk::Sequence(
            gk::DelayTime(0.2f), gk::CallFunc([] { gk::Audio::get().playEffect("MS_Princess_Happy.mp3"); })));
    } else if (Score % 7 == 0) {
        BG->runAction(gk::Sequence(gk::DelayTime(0.2f), gk::CallFunc([] { Appriciation(); })));
    }
}

bool Flappy_Unicorn_View::Check_Pipes(std::deque<gk::Handle<gk::Sprite>>& pipes) {
    gk::Rect hitBox = Unicorn_Box(50);
    for (auto& h : pipes) {
        gk::Sprite* pipe = h.get();
        if (!pipe || !Is_Live(pipe) || !hitBox.intersectsRect(pipe->getBoundingBox())) continue;
        BridgeClass::Vibrate(Buzz);
        gk::Audio::get().playEffect("hit_sfx.mp3");
        pipe->stopAllActions();
        Mark_Handled(pipe);
        pipe->setTag(1);
        Fail_Run();
        return true;
    }
    return false;
}
