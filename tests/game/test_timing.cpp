// Times that the screens state, measured on the journal's clock: what a scheduled callback starts (actions,
// sounds inside sequences, pipes on the move) takes exactly its stated time, not a frame less.
#include <cmath>
#include <string>
#include <vector>

#include "games/action/Flappy_Unicorn_View.h"
#include "phone/MainScreen.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

class TimingTest : public GameFixture {
  protected:
    // Clock times of every play of `file`, in order.
    static std::vector<double> playTimes(const std::string& file) {
        std::vector<double> out;
        for (auto& e : journal("effect"))
            if (e.value("op", "") == "play" && e.value("file", "") == file)
                out.push_back(e["t"].get<double>());
        return out;
    }
    static constexpr double Frame = 1.0 / 60;
    // Heard on the first frame at or after `stated` seconds past `from`: never before, and less than a
    // frame after.
    static void expectOnTime(double t, double from, double stated, const std::string& what) {
        EXPECT_GE(t - from, stated - 1e-6) << what << " came early";
        EXPECT_LT(t - from, stated + Frame - 1e-6) << what << " came late";
    }
};

// The home screen pops its buttons in 1.0, 1.24, 1.5 and 1.7 s after its entrance, which comes 1 s after it
// is built; the jigsaw's thumbnails sound 0.5, 0.74 and 0.98 s after its panel starts to rise.
TEST_F(TimingTest, SoundsStartedByAScheduledCallComeOnTheirStatedTime) {
    start();
    director()->replaceScene(MainScreen::createScene(), 0);
    const double built = director()->getTime();
    driver().wait(3.5);
    const std::vector<double> pops = playTimes("Button_Scale.mp3");
    ASSERT_GE(pops.size(), 4u);
    const double home[] = {2.0, 2.24, 2.5, 2.7};
    for (size_t i = 0; i < 4; ++i) expectOnTime(pops[i], built, home[i], "button " + std::to_string(i + 1));

    level(14, 4);
    const std::vector<double> rise = playTimes("PanelIn.mp3");
    const std::vector<double> thumbs = playTimes("Button_Press.mp3");
    ASSERT_FALSE(rise.empty());
    ASSERT_EQ(thumbs.size(), 3u);
    const double jigsaw[] = {0.5, 0.74, 0.98};
    for (size_t i = 0; i < 3; ++i)
        expectOnTime(thumbs[i], rise.back(), jigsaw[i], "thumbnail " + std::to_string(i + 1));
}

// The flappy level's pipe pairs leave at the first tap and then every 2.5 s, all at 260 units a second, so
// the second pair follows the first 650 units behind.
TEST_F(TimingTest, TheSecondPipePairFollowsTheFirstAtItsInterval) {
    start();
    level(1, 1.5);
    auto* view = runningLayer<Flappy_Unicorn_View>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i) {  // keep the unicorn up until the second pair is out
        driver().tap(320, 600);
        driver().wait(0.65);
    }
    ASSERT_GE(view->Upper_Pipes.size(), 2u);
    const float gap = 260 * Flappy_Unicorn_View::Spawn_Interval;
    EXPECT_NEAR(view->Upper_Pipes[1]->getPositionX() - view->Upper_Pipes[0]->getPositionX(), gap, 0.5f);
}

}  // namespace
}  // namespace gk::test
