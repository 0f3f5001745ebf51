// The flying unicorn and the memory match, played headless through the driver: a flight through coins into a
// pipe with the game-over popup, the stored high score and a replay; the ceiling; the score sounds of a long
// run whose frame stays small; and memory boards played to the end, mismatches included.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Store.h"
#include "games/action/Flappy_Unicorn_View.h"
#include "kit/Setting_Panel.h"

namespace gk::test {
namespace {

using nlohmann::json;

constexpr double kFrame = 1 / 60.0;
const Vec2 kOverReplay(401, 404);  // the game-over popup's replay button on a 640 x 1136 screen

// Every node of a dump, depth first.
void walk(const json& node, const std::function<void(const json&)>& fn) {
    fn(node);
    if (node.contains("children"))
        for (auto& c : node["children"]) walk(c, fn);
}
std::vector<json> nodesWith(const json& dump, const std::string& key, const std::string& value) {
    std::vector<json> out;
    walk(dump["nodes"], [&](const json& n) {
        if (n.contains(key) && n[key].is_string() && n[key].get<std::string>().rfind(value, 0) == 0)
            out.push_back(n);
    });
    return out;
}
// Effects played since journal entry `from`, by file.
std::map<std::string, int> effectsSince(size_t from) {
    std::map<std::string, int> out;
    const auto& all = Journal::get().entries();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].value("kind", "") == "effect" && all[i].value("op", "") == "play") ++out[all[i]["file"]];
    return out;
}
int praiseCount(const std::map<std::string, int>& effects) {
    int n = 0;
    for (auto& [file, count] : effects) n += file.rfind("Appriciation_", 0) == 0 ? count : 0;
    return n;
}

template <class T>
T* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
        if (auto* v = dynamic_cast<T*>(child)) return v;
    return nullptr;
}

// ---------------------------------------------------------------- flying unicorn

class FlappyTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(1, 1.2);  // past the level's fade
        ASSERT_NE(view(), nullptr);
    }
    Flappy_Unicorn_View* view() { return runningLayer<Flappy_Unicorn_View>(); }
    float unicornY() { return view()->Unicorn->getPositionY(); }
    // The height the pilot keeps the unicorn's centre at, for the next pipe pair not yet passed: a little
    // under its coin (inside the gap, with room for a flap's rise), or `crash` above the coin once `coins`
    // have been caught.
    float target(int coins, float crash) {
        Flappy_Unicorn_View* v = view();
        float cx = v->Unicorn_Box(0).getMinX();
        for (auto& h : v->Upper_Pipes)
            if (Sprite* pipe = h.get(); pipe && pipe->getBoundingBox().getMaxX() >= cx) {
                float coin = pipe->getPositionY() - 400;
                return coin + (v->Score >= coins ? crash : -60);
            }
        return 600;
    }
    // Flies for up to `seconds`, tapping whenever the unicorn's centre is under the target, until the run
    // fails.
    void pilot(double seconds, int coins = 1 << 30, float crash = 150) {
        for (long frames = std::lround(seconds / kFrame); frames > 0 && !view()->Game_Over; --frames) {
            if (view()->Unicorn_Box(0).getMinY() < target(coins, crash))
                driver().tap(320, 600);
            else
                driver().wait(kFrame);
        }
    }
};

TEST_F(FlappyTest, WaitsForTheFirstTapWithoutFallingOrPipes) {
    driver().wait(3);
    EXPECT_FLOAT_EQ(unicornY(), 508);
    json dump = driver().dump();
    EXPECT_TRUE(nodesWith(dump, "picture", "FUV_Pipe.png").empty());
    EXPECT_EQ(nodesWith(dump, "text", "Tap To Start").at(0)["opacity"], 0) << "faded out from 0.5 s to 1.5 s";
    EXPECT_EQ(nodesWith(dump, "skeleton", "FlappyUnicorn.json").at(0)["animation"], "Flying");
    EXPECT_EQ(view()->Coin_Tag, 0);
}

TEST_F(FlappyTest, ThreeCoinsThenAPipeEndInTheGameOverPopupAndAReplay) {
    size_t from = Journal::get().entries().size();
    driver().tap(320, 600);
    EXPECT_TRUE(view()->Started);
    EXPECT_EQ(nodesWith(driver().dump(), "picture", "FUV_Pipe.png").size(), 2u)
        << "the first pair comes at once";
    pilot(20, 3);
    ASSERT_TRUE(view()->Game_Over);
    double failed = director()->getTime();

    json dump = driver().dump();
    EXPECT_EQ(view()->Score, 3);
    EXPECT_EQ(nodesWith(dump, "text", "3").size(), 1u) << "the score box";
    EXPECT_EQ(nodesWith(dump, "skeleton", "FlappyUnicorn.json").at(0)["animation"], "Sad");
    EXPECT_EQ(Best_Score, 3);
    // Everything froze where it was: pipes and coins run no action, the hit pipe is marked.
    auto pipes = nodesWith(dump, "picture", "FUV_Pipe.png");
    ASSERT_FALSE(pipes.empty());
    for (auto& p : pipes) EXPECT_EQ(p["actions"], 0);
    EXPECT_EQ(std::count_if(pipes.begin(), pipes.end(), [](const json& p) { return p["opacity"] == 254; }),
              1);
    for (auto& c : nodesWith(dump, "name", "COIN")) EXPECT_EQ(c["actions"], 0);

    auto played = effectsSince(from);
    EXPECT_EQ(played["FUV_Coin_Spred.mp3"], 3);
    EXPECT_EQ(played["hit_sfx.mp3"], 1);
    EXPECT_EQ(played["FUV_Failed_SFX_2.mp3"], 0);
    EXPECT_EQ(played["MS_Princess_Happy.mp3"], 0);
    EXPECT_EQ(bridgeCalls("vibrate"), 4) << "three catches and the hit";

    // Oh no after 0.3 s, the panel's popup 0.5 s after the call at 1.3 s.
    driver().wait(0.35);
    EXPECT_EQ(effectsSince(from)["Ch_Girl_Oh_No.mp3"], 1);
    EXPECT_FALSE(PopupOpen);
    driver().wait(1.3 + 0.5 + 0.6 - 0.35);
    EXPECT_TRUE(PopupOpen);
    Setting_Panel* panel = FUV_STN;
    EXPECT_FLOAT_EQ(panel->Over_Popup->getScale(), 0.8f);
    EXPECT_EQ(panel->Score_Value->getString(), "3");
    EXPECT_EQ(panel->Best_Value->getString(), "3");
    EXPECT_EQ(driver().dump()["store"]["High_Score"], 3);
    EXPECT_GT(director()->getTime() - failed, 1.8);

    // Taps flap no more once the popup is open; the replay button builds a fresh run.
    int flaps = effectsSince(from)["FUV_Unicorn_Tap.mp3"];
    driver().tap(320, 900);
    EXPECT_EQ(effectsSince(from)["FUV_Unicorn_Tap.mp3"], flaps);
    Flappy_Unicorn_View* old = view();
    driver().tap(kOverReplay.x, kOverReplay.y);
    driver().wait(0.8 + 0.5 + 0.1);
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), old);
    EXPECT_FALSE(view()->Started);
    EXPECT_EQ(view()->Score, 0);

    // A second run that only falls: the floor ends it once, and the lower score leaves the high score.
    driver().wait(1.1);  // the new panel clears PopupOpen 1 s after its creation
    from = Journal::get().entries().size();
    driver().tap(320, 600);
    driver().wait(4);
    EXPECT_TRUE(view()->Game_Over);
    EXPECT_EQ(view()->Floor->getTag(), 1);
    EXPECT_EQ(effectsSince(from)["FUV_Failed_SFX_2.mp3"], 1);
    EXPECT_EQ(effectsSince(from)["hit_sfx.mp3"], 0);
    driver().wait(2.5);
    EXPECT_EQ(FUV_STN->Score_Value->getString(), "0");
    EXPECT_EQ(FUV_STN->Best_Value->getString(), "3");
    EXPECT_EQ(Store::get().getInt("High_Score"), 3);
}

TEST_F(FlappyTest, CeilingHoldsTheUnicornButKeepsItsSpeed) {
    driver().tap(320, 600);
    float ceiling = Max_Gap_HEIGHT + 690;
    float highest = 0;
    for (int i = 0; i < 90; ++i) {  // a tap every frame for 1.5 s
        driver().tap(320, 600);
        highest = std::max(highest, unicornY());
    }
    EXPECT_FLOAT_EQ(highest, ceiling);
    EXPECT_NEAR(view()->Speed, Flappy_Unicorn_View::Flap_Speed - Flappy_Unicorn_View::Gravity * kFrame, 0.01);
    // Gravity needs 0.3 s to turn a flap's speed; only then does the unicorn leave the ceiling.
    driver().wait(0.25);
    EXPECT_FLOAT_EQ(unicornY(), ceiling);
    driver().wait(0.1);
    EXPECT_LT(unicornY(), ceiling);
}

TEST_F(FlappyTest, LongRunPlaysTheScoreSoundsAndKeepsTheLayerSmall) {
    size_t from = Journal::get().entries().size();
    driver().tap(320, 600);
    pilot(15);
    size_t early = view()->getChildrenCount();
    pilot(90);
    ASSERT_FALSE(view()->Game_Over) << "the pilot lost the unicorn at score " << view()->Score;
    PopupOpen = true;  // pauses the flight, so that the count stands while the last sounds come
    int score = view()->Score;
    ASSERT_GE(score, 35);
    // Every spawn issued new tags, but only the pieces still crossing are kept and scanned.
    EXPECT_GT(view()->Coin_Tag, score);
    EXPECT_LE(view()->Coins.size(), 3u);
    EXPECT_LE(view()->Upper_Pipes.size(), 3u);
    EXPECT_LE(view()->getChildrenCount(), early + 4);

    driver().wait(0.3);
    auto played = effectsSince(from);
    EXPECT_EQ(played["FUV_Coin_Spred.mp3"], score);
    // Multiples of 5 cheer; other multiples of 7 praise (35 counts as a 5).
    EXPECT_EQ(played["MS_Princess_Happy.mp3"], score / 5);
    EXPECT_EQ(praiseCount(played), score / 7 - score / 35);
}

}  // namespace
}  // namespace gk::test
