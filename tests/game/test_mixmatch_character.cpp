// The mix-and-match dress-up and the character match, played headless through the driver: parts stepped
// round their loops by the arrows, the praise cool-down, taps taken on lifting; bands slid into a solved
// character, the solved sequence once, and the fresh deal.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Sprite.h"
#include "games/puzzle/Character_Match.h"
#include "games/puzzle/Dressup_View_Two.h"

namespace gk::test {
namespace {

// A level started through the table, past its fade and the panel's first second (PopupOpen clears then).
template <class T>
class LevelTest : public GameFixture {
  protected:
    void open(int n) {
        start();
        level(n, 1.2);
        ASSERT_NE(view(), nullptr);
        driver().wait(1.0);
    }
    T* view() {
        Scene* scene = director()->getRunningScene();
        for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
            if (auto* v = dynamic_cast<T*>(child)) return v;
        return nullptr;
    }
    static int praised() {
        int n = 0;
        for (int k = 1; k <= 6; ++k) n += effectsPlayed("Appriciation_" + std::to_string(k) + ".mp3");
        return n;
    }
};

// ---------------------------------------------------------------- mix-and-match dress-up

class DressupTwoTest : public LevelTest<Dressup_View_Two> {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        open(27);
    }
    int& number(int row) {
        return row == 1 ? view()->Face_No : row == 2 ? view()->Top_No : view()->Bottom_No;
    }
    Sprite* part(int row) { return row == 1 ? view()->Face : row == 2 ? view()->Top : view()->Bottom; }
    static constexpr float Row_Y[4] = {0, 400, 275, 150};
};

TEST_F(DressupTwoTest, ArrowsStepEachRowRoundItsLoopOfTwentyFive) {
    static const char* const format[4] = {"", "DVT_Face_%d.png", "DVT_Top_%d.png", "DVT_Bottom_%d.png"};
    struct Case {
        int row, from;
        float x;
        int to;
    };
    const Case cases[] = {{1, 1, 50, 25}, {1, 25, 590, 1}, {2, 7, 590, 8},
                          {2, 1, 50, 25}, {3, 25, 590, 1}, {3, 12, 50, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " from " + std::to_string(c.from));
        number(c.row) = c.from;
        int others[4] = {0, view()->Face_No, view()->Top_No, view()->Bottom_No};
        driver().tap(c.x, Row_Y[c.row]);
        EXPECT_EQ(number(c.row), c.to);
        char file[32];
        std::snprintf(file, sizeof(file), format[c.row], c.to);
        EXPECT_EQ(part(c.row)->getFileName(), file);
        for (int r = 1; r <= 3; ++r)
            if (r != c.row) {
                EXPECT_EQ(number(r), others[r]) << "row " << r << " unchanged";
            }
        driver().wait(0.6);
    }
    // A tap between the arrows changes nothing.
    int before[4] = {0, view()->Face_No, view()->Top_No, view()->Bottom_No};
    driver().tap(320, 400);
    driver().tap(50, 340);
    EXPECT_EQ(view()->Face_No, before[1]);
    EXPECT_EQ(view()->Top_No, before[2]);
    EXPECT_EQ(view()->Bottom_No, before[3]);
}

TEST_F(DressupTwoTest, RapidTapsStepEveryTimeButPraiseAndSquashDoNotRepeat) {
    int praise = praised(), clicks = effectsPlayed("Common_Button_Click.mp3");
    Sprite* arrow = view()->Next_Arrow[2];
    int start = view()->Top_No;
    for (int i = 0; i < 4; ++i) {
        driver().tap(590, 275);
        driver().wait(0.1);
    }
    EXPECT_EQ(view()->Top_No, (start + 3) % 25 + 1);
    EXPECT_EQ(effectsPlayed("Common_Button_Click.mp3") - clicks, 4);
    EXPECT_EQ(praised() - praise, 1);
    // One squash of five 0.1 s steps from the first tap: it ends 0.5 s after it, not 0.5 s after the last.
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1);
    driver().wait(0.15);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(arrow->getScaleX(), Item_Scale);
    EXPECT_FLOAT_EQ(arrow->getScaleY(), Item_Scale);
    // The face wobbles back upright after the praise.
    driver().wait(1.0);
    EXPECT_FLOAT_EQ(view()->Face->getRotation(), 0);

    driver().wait(3.0);  // 4.55 s after the first tap: still cooling down
    driver().tap(50, 150);
    EXPECT_EQ(praised() - praise, 1);
    driver().wait(0.5);
    driver().tap(50, 150);
    EXPECT_EQ(praised() - praise, 2);
}

TEST_F(DressupTwoTest, ATapCountsWhereTheFingerLifts) {
    int face = view()->Face_No;
    driver().down(320, 700);
    driver().move(450, 500);
    driver().up(590, 400);
    EXPECT_EQ(view()->Face_No, face % 25 + 1);
    // ... and a press on an arrow that lifts elsewhere does nothing.
    driver().wait(0.6);
    driver().down(590, 400);
    driver().up(320, 700);
    EXPECT_EQ(view()->Face_No, face % 25 + 1);
}

// ---------------------------------------------------------------- character match

class CharacterMatchTest : public LevelTest<Character_Match> {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        open(11);
    }
    static constexpr float Band_Y[3] = {750, 450, 150};
    int shown(int band) { return view()->Shown(band)->getTag(); }
    // Taps a band's next arrow `times` times, each after the last pulse (0.6 s) is over.
    void next(int band, int times) {
        for (int i = 0; i < times; ++i) {
            driver().tap(590, Band_Y[band]);
            driver().wait(0.65);
        }
    }
};

TEST_F(CharacterMatchTest, EveryDealStartsUnsolvedAndEachBandHoldsEveryCharacterOnce) {
    for (int deal = 0; deal < 40; ++deal) {
        if (deal > 0) view()->Shuffle_Data();
        auto& order = view()->Band_Order;
        for (int band = 0; band < 3; ++band) {
            int seen = 0;
            for (int n = 1; n <= 5; ++n) seen |= 1 << order[size_t(band)][size_t(n)];
            EXPECT_EQ(seen, 0b111110) << "band " << band << " of deal " << deal;
        }
        EXPECT_NE(order[0][1], order[1][1]);
        EXPECT_NE(order[0][1], order[2][1]);
        EXPECT_NE(order[1][1], order[2][1]);
    }
}

TEST_F(CharacterMatchTest, FiveNextsBringABandBackAndAPulsingArrowIgnoresTaps) {
    Sprite* first = view()->Shown(1);
    driver().tap(590, 450);
    driver().tap(590, 450);  // still pulsing
    EXPECT_EQ(view()->Band_Index[1], 2);
    driver().wait(0.65);
    next(1, 4);
    EXPECT_EQ(view()->Band_Index[1], 1);
    EXPECT_EQ(view()->Shown(1), first);
    EXPECT_FLOAT_EQ(first->getPositionX(), 320);
    EXPECT_FLOAT_EQ(first->getPositionY(), 568);
    // The previous arrow steps back round the other way, and the other bands never moved.
    driver().tap(50, 450);
    driver().wait(0.65);
    EXPECT_EQ(view()->Band_Index[1], 5);
    EXPECT_FLOAT_EQ(view()->Shown(1)->getPositionX(), 320);
    EXPECT_EQ(view()->Band_Index[0], 1);
    EXPECT_EQ(view()->Band_Index[2], 1);
    EXPECT_EQ(view()->Done_Marker->getTag(), -1);
}

TEST_F(CharacterMatchTest, MatchingTheBandsCheersOnceAndDealsAFreshPuzzle) {
    Character_Match* solved = view();
    int head = shown(0);
    int cheers = effectsPlayed("MV_Emoji_SFX_11.mp3"), praise = praised();
    for (int band = 1; band < 3; ++band) {
        int taps = 0;
        while (view()->Band_Order[size_t(band)][size_t(taps + 1)] != head) ++taps;
        next(band, taps);
    }
    ASSERT_EQ(shown(1), head);
    ASSERT_EQ(shown(2), head);
    EXPECT_EQ(view()->Done_Marker->getTag(), 1);
    EXPECT_EQ(effectsPlayed("MV_Emoji_SFX_11.mp3") - cheers, 1) << "two arrivals, one solved sequence";
    EXPECT_EQ(praised() - praise, 1);
    // The arrows fly off the sides and take no taps on the way.
    int index = view()->Band_Index[0];
    driver().tap(590, 750);
    EXPECT_EQ(view()->Band_Index[0], index);
    driver().wait(1.0);
    EXPECT_GT(view()->Next_Arrow[0]->getPositionX(), 1000);
    EXPECT_LT(view()->Prev_Arrow[0]->getPositionX(), -400);

    driver().wait(2.0 + 1.2);  // 3 s after the match, then the fade
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), solved);
    EXPECT_EQ(view()->Done_Marker->getTag(), -1);
}

}  // namespace
}  // namespace gk::test
