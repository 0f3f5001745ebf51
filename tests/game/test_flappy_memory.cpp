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
#include "games/puzzle/Memory_Match_View.h"
#include "kit/Setting_Panel.h"

namespace gk::test {
namespace {

using nlohmann::json;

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

// ---------------------------------------------------------------- memory match

class MemoryTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(12, 1.5);  // the fade, the deal at 0.5 s and its 0.5 s scale-up
        ASSERT_NE(view(), nullptr);
    }
    Memory_Match_View* view() { return runningLayer<Memory_Match_View>(); }

    // A card as the dump shows it: the picture under its cover, at the same place.
    struct Card {
        std::string picture;
        Vec2 at;
        json cover;
    };
    std::vector<Card> board() {
        json dump = driver().dump();
        std::vector<Card> cards;
        for (auto& p : nodesWith(dump, "picture", "MMV_Back_Card_"))
            for (auto& c : nodesWith(dump, "picture", "MMV_Front_Card_"))
                if (c["x"] == p["x"] && c["y"] == p["y"])
                    cards.push_back({p["picture"], Vec2(p["x"].get<float>(), p["y"].get<float>()), c});
        return cards;
    }
    // The cards still face down, grouped by picture.
    std::map<std::string, std::vector<Vec2>> hidden() {
        std::map<std::string, std::vector<Vec2>> out;
        for (auto& card : board())
            if (card.cover["opacity"] == 255 && card.cover["visible"] == true)
                out[card.picture].push_back(card.at);
        return out;
    }
    void tap(Vec2 p) { driver().tap(p.x, p.y); }
    bool inputOn() { return driver().dump()["inputEnabled"].get<bool>(); }
};

TEST_F(MemoryTest, DealLaysEveryPictureOfTheThemeTwiceUnderItsCover) {
    int theme = view()->Theme;
    ASSERT_GE(theme, 1);
    ASSERT_LE(theme, 3);
    auto cards = board();
    ASSERT_EQ(cards.size(), 8u);
    std::map<std::string, int> count;
    std::set<std::pair<float, float>> places;
    for (auto& card : cards) {
        ++count[card.picture];
        places.insert({card.at.x, card.at.y});
        EXPECT_EQ(card.cover["picture"], theme == 2 ? "MMV_Front_Card_2.png" : "MMV_Front_Card_1.png");
        EXPECT_NEAR(card.cover["scaleX"].get<float>(), 0.55f, 1e-3);
    }
    std::map<std::string, int> expected;
    for (int i = 1; i <= 4; ++i)
        expected["MMV_Back_Card_" + std::to_string(4 * (theme - 1) + i) + ".png"] = 2;
    EXPECT_EQ(count, expected);
    std::set<std::pair<float, float>> slots;
    // Four rows inside the board's frame.
    for (float y : {830.f, 635.f, 440.f, 245.f}) slots.insert({{200.f, y}, {440.f, y}});
    EXPECT_EQ(places, slots);
    EXPECT_EQ(effectsPlayed("Tile_effect.mp3"), 1);
}

TEST_F(MemoryTest, CardTurnsAboutTheVerticalAxisAndCannotPairWithItself) {
    auto cards = board();
    Vec2 a = cards[0].at;
    float width = cards[0].cover["box"][2].get<float>();
    tap(a);
    EXPECT_FALSE(inputOn()) << "touch is off while a card turns";
    driver().wait(0.1 - kFrame);
    // Halfway through the cover's quarter turn it is drawn at cos 45 of its width.
    json cover = board()[0].cover;
    EXPECT_NEAR(cover["rotationY"].get<float>(), 45, 1);
    EXPECT_NEAR(cover["box"][2].get<float>(), width * 0.7071f, 2);
    driver().wait(0.2);  // the picture comes round from edge-on, its back (mirrored) towards the child
    json pictureNode = nodesWith(driver().dump(), "picture", cards[0].picture)[0];
    for (auto& n : nodesWith(driver().dump(), "picture", cards[0].picture))
        if (n["x"].get<float>() == a.x && n["y"].get<float>() == a.y) pictureNode = n;
    EXPECT_TRUE(pictureNode["visible"].get<bool>());
    EXPECT_NEAR(pictureNode["rotationY"].get<float>(), 135, 1);
    driver().wait(0.15);
    EXPECT_TRUE(inputOn()) << "a first card opens touch again at once";
    EXPECT_EQ(view()->Tap_Count, 1);

    tap(a);  // its cover is hidden now: not taken
    driver().wait(0.5);
    EXPECT_EQ(view()->Tap_Count, 1);
    EXPECT_EQ(effectsPlayed("MMV_Match_Done_SFX.mp3"), 0);
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 1);
}

TEST_F(MemoryTest, BoardsArePlayedToTheEndWithMismatchesAndTheThemesFollowInTurn) {
    std::vector<int> themes{view()->Theme};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        size_t from = Journal::get().entries().size();
        auto down = hidden();
        ASSERT_EQ(down.size(), 4u);
        std::vector<std::string> names;
        for (auto& [name, at] : down) names.push_back(name);

        // A mismatch first: two different pictures turn back, with one wrong sound and one "oh no".
        Vec2 a = down[names[0]][0], b = down[names[1]][0];
        tap(a);
        driver().wait(0.5);
        tap(b);
        driver().wait(0.4 + 0.2 + 0.4);
        auto played = effectsSince(from);
        EXPECT_EQ(played["Memmory_Wrong_1.mp3"] + played["Memmory_Wrong_2.mp3"], 1);
        EXPECT_EQ(played["Ch_Girl_Oh_No.mp3"], 1);
        EXPECT_EQ(hidden().size(), 4u) << "both cards are face down again";
        Sprite* cover = view()->Cover[size_t(view()->Last_Row)][size_t(view()->Last_Col)];
        EXPECT_FLOAT_EQ(cover->getRotationY(), -180);
        EXPECT_TRUE(cover->isFlippedX())
            << "mirrored once more, so the turned-back cover reads the right way";
        EXPECT_EQ(view()->Pick_Name, "");
        EXPECT_FALSE(inputOn());
        tap(a);  // still inside the 0.6 s gate: nothing happens
        EXPECT_EQ(view()->Tap_Count % 2, 0);
        driver().wait(0.3);
        EXPECT_TRUE(inputOn());

        // Then every pair in turn; the first card after the mismatch starts a new pair.
        for (size_t i = 0; i < names.size(); ++i) {
            auto& at = down[names[i]];
            tap(at[0]);
            driver().wait(0.5);
            tap(at[1]);
            driver().wait(0.45);
            EXPECT_EQ(view()->Pair_Count, int(i) + 1);
            EXPECT_TRUE(inputOn()) << "a pair opens touch at once";
        }
        played = effectsSince(from);
        EXPECT_EQ(played["MMV_Match_Done_SFX.mp3"], 4);
        EXPECT_EQ(played["Button_Press.mp3"], 10);
        for (auto& card : board()) EXPECT_EQ(card.cover["opacity"], 0);
        EXPECT_EQ(bridgeCalls("vibrate"), 10 * (round + 1));

        // 3 s later the board shrinks away, 1 s after that the next theme is dealt.
        tap(down[names[0]][0]);
        driver().wait(3.0);
        EXPECT_EQ(view()->Tap_Count, 10 * (round + 1)) << "nothing to tap on a finished board";
        driver().wait(0.5);
        EXPECT_EQ(board()[0].cover["scaleX"], 0);
        driver().wait(1.0);
        EXPECT_EQ(effectsSince(from)["Tile_effect.mp3"], 1);
        driver().wait(0.6);
        themes.push_back(view()->Theme);
    }
    for (size_t i = 1; i < themes.size(); ++i) EXPECT_EQ(themes[i], themes[i - 1] % 3 + 1);
}

}  // namespace
}  // namespace gk::test
