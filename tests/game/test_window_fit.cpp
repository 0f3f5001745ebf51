// The window keeps the game's shape: the fitting of launch stays, the frame is drawn letterboxed at any
// window size, screens built after a resize look like those built before, and in landscape every button
// stays on the art.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "app/LevelScreen.h"
#include "phone/MainScreen.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

using json = nlohmann::json;

// Two corners rather than an origin and a size, so clipping is a max or min per edge. The default
// box is empty at 0, 0.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    // The slack widens this box on all four sides, so with a slack of 1 a box that sticks out by
    // exactly one pixel still counts as inside.
    bool contains(const Box& b, float slack) const {
        return b.x0 >= x0 - slack && b.y0 >= y0 - slack && b.x1 <= x1 + slack && b.y1 <= y1 + slack;
    }
};

// A dump's design box (origin bottom-left) in window pixels (origin top-left), through the dumped viewport.
Box To_Pixels(const json& box, const json& viewport) {
    float vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
    float x = box[0], y = box[1], w = box[2], h = box[3];
    // Flipping y makes the box's top edge, y + h, the smaller pixel coordinate. In a 640 x 1136
    // viewport at 0, 0 the box 10, 20, 100, 50 becomes 10, 1066 to 110, 1116. Width and height
    // scale separately, so a stretched viewport shows up as a stretched box.
    return {vx + x * vw / 640, vy + (1136 - y - h) * vh / 1136, vx + (x + w) * vw / 640,
            vy + (1136 - y) * vh / 1136};
}

// Every node that is drawn: visible and not faded out, with every ancestor visible.
void Each_Shown(const json& n, const std::function<void(const json&)>& f) {
    // Returning before the children are visited drops the whole subtree, also under a node of zero
    // opacity. A node without these keys counts as shown.
    if (!n.value("visible", true) || n.value("opacity", 255) == 0) return;
    f(n);
    if (n.contains("children"))
        for (const json& c : n["children"]) Each_Shown(c, f);
}

// A button is known by its node type or its picture's name; rfind with position 0 is a prefix
// test. The thumbnails must be ruled out first, because one of type Button would otherwise match
// below.
bool Is_Button(const json& n) {
    std::string pic = n.value("picture", "");
    std::string type = n.value("type", "");
    if (pic.rfind("LS_Thumb_", 0) == 0) return false;  // page content, scrolled in and out of the frame
    return type == "Button" || type == "MenuItemImage" || pic.rfind("BT_", 0) == 0 || pic == "MS_Play.png" ||
           pic == "LS_Left_arrow.png" || pic == "LS_Right_arrow.png";
}

// Mean colours of a 16 x 28 grid over the viewport of a screenshot, the backdrop left out.
std::vector<float> Grid(const std::string& png, const json& viewport) {
    std::vector<float> out;
    SDL_Surface* raw = IMG_Load(png.c_str());
    // An unreadable picture gives an empty grid, which Difference turns into 255, so the
    // comparison fails instead of passing unnoticed.
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    const int gw = 16, gh = 28;
    float vx = viewport[0], vy = viewport[1], vw = viewport[2], vh = viewport[3];
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            // Rounding the start up and the end down leaves out pixels that straddle two cells or
            // the backdrop. In a 300 x 520 window the viewport is about 292.96 wide from x 3.52:
            // the first cell covers pixels 4 to 20, the next starts at 22, and pixel 21 belongs to
            // neither.
            int x0 = int(std::ceil(vx + vw * float(gx) / gw)), x1 = int(vx + vw * float(gx + 1) / gw);
            int y0 = int(std::ceil(vy + vh * float(gy) / gh)), y1 = int(vy + vh * float(gy + 1) / gh);
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int y = y0; y < y1 && y < s->h; ++y)
                for (int x = x0; x < x1 && x < s->w; ++x) {
                    // The pitch is in bytes and a pixel takes four, hence the division. The shifts
                    // below rely on the ARGB8888 conversion above: red at bit 16, green at 8, blue
                    // at 0.
                    Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
                    sum[0] += (p >> 16) & 255, sum[1] += (p >> 8) & 255, sum[2] += p & 255, ++count;
                }
            for (double c : sum) out.push_back(count ? float(c / count) : 0.0f);
        }
    SDL_FreeSurface(s);
    return out;
}

// Mean absolute difference per colour channel, from 0 to 255. Grids of unequal length or without
// values get the worst score, 255.
float Difference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    return float(d / double(a.size()));
}

class WindowFitTest : public GameFixture {
  protected:
    // Polls in half-second steps of game time until the home screen runs and its transition is
    // over, giving up after 60 s.
    void Reach_Home() {
        for (double t = 0; layerName() != "MainScreen" || director()->isInTransition(); t += 0.5) {
            ASSERT_LT(t, 60) << "the home screen never came";
            driver().wait(0.5);
        }
        driver().wait(6);  // its buttons pop in
    }
    // Builds one of the compared screens afresh (no fade) and lets it settle.
    void Build(const std::string& screen) {
        if (screen == "home") {
            Selected_Level = -1;
            director()->replaceScene(MainScreen::createScene(), 0);
            driver().wait(4);
        } else if (screen == "levels") {
            Selected_Level = 0;
            director()->replaceScene(LevelScreen::createScene(), 0);
            driver().wait(2);
        } else {
            level(12, 6);
        }
    }
    // The dump follows the shot with no wait between them, so its viewport and node boxes describe
    // the frame in the picture. The picture's path travels along under "file".
    json Shot(const std::string& name) {
        std::string file = (dir_ / (name + ".png")).string();
        EXPECT_TRUE(driver().shot(file));
        json d = driver().dump();
        d["file"] = file;
        return d;
    }
    // Packs the scale, gap and device size globals into one array, so a single comparison covers
    // them all.
    static json Fitting(const json& d) {
        json g = d["globals"];
        return {g["Max_ScaleX"], g["Max_ScaleY"], g["Max_Gap_WIDTH"], g["Max_Gap_HEIGHT"], g["Device_SIZE"]};
    }
    // Every shown button of the running screen lies on the art: inside the full-screen background and the
    // frame.
    void Expect_Buttons_On_Art(const std::string& what, int least) {
        json d = driver().dump();
        const json& vp = d["viewport"];
        Box art, frame{float(vp[0]), float(vp[1]), float(vp[0]) + float(vp[2]), float(vp[1]) + float(vp[3])};
        float best = 0;
        // The largest shown picture that is no button is taken for the background, measured by its
        // area in window pixels.
        Each_Shown(d["nodes"], [&](const json& n) {
            if (!n.contains("picture") || Is_Button(n)) return;
            Box b = To_Pixels(n["box"], vp);
            if (b.w() * b.h() > best) best = b.w() * b.h(), art = b;
        });
        // Background beyond the frame is not seen, so the allowed area is the overlap of the two.
        art = {std::max(art.x0, frame.x0), std::max(art.y0, frame.y0), std::min(art.x1, frame.x1),
               std::min(art.y1, frame.y1)};
        int buttons = 0;
        Each_Shown(d["nodes"], [&](const json& n) {
            if (!Is_Button(n) || n["box"][2] == 0) return;
            ++buttons;
            Box b = To_Pixels(n["box"], vp);
            EXPECT_TRUE(art.contains(b, 1))
                << what << ": " << n.value("picture", n["type"].get<std::string>()) << " at " << b.x0 << ","
                << b.y0 << " - " << b.x1 << "," << b.y1 << " outside the art " << art.x0 << "," << art.y0
                << " - " << art.x1 << "," << art.y1;
        });
        // Without a minimum, a screen on which no button was recognised would pass.
        EXPECT_GE(buttons, least) << what << ": too few buttons found";
    }
};

TEST_F(WindowFitTest, ResizesKeepTheFittedFrameAndTheScreens) {
    start();
    Reach_Home();
    const json fitting = Fitting(driver().dump());
    const std::vector<std::string> screens = {"home", "levels", "level"};
    std::map<std::string, std::vector<float>> before;
    for (const std::string& s : screens) {
        // The launch-size pictures are the reference. Build waits equally long for them and for
        // the later ones, so both are taken at the same point after the screen is built.
        Build(s);
        json d = Shot("before_" + s);
        before[s] = Grid(d["file"], d["viewport"]);
    }
    struct Step {
        int w, h;
    };
    for (Step step : {Step{1200, 700}, Step{300, 520}, Step{420, 1500}, Step{640, 1136}}) {
        SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
        std::string error;
        ASSERT_TRUE(
            driver().command("resize " + std::to_string(step.w) + " " + std::to_string(step.h), error))
            << error;
        driver().wait(0.1);
        json d = driver().dump();
        EXPECT_EQ(d["window"], json({step.w, step.h}));
        // At 1200 x 700 the height decides: the viewport is 700 high and 700 * 640 / 1136 = 394.4
        // wide, with bars of about 402.8 left and right. At 420 x 1500 the width decides and the
        // bars lie above and below.
        float vx = d["viewport"][0], vy = d["viewport"][1], vw = d["viewport"][2], vh = d["viewport"][3];
        EXPECT_NEAR(vw / vh, 640.0 / 1136.0, 1e-4);
        // As large as fits, centred: it meets two opposite window edges and leaves equal bars.
        EXPECT_TRUE(std::fabs(vw - float(step.w)) < 0.01f || std::fabs(vh - float(step.h)) < 0.01f);
        EXPECT_NEAR(vx * 2 + vw, step.w, 0.01);
        EXPECT_NEAR(vy * 2 + vh, step.h, 0.01);
        EXPECT_EQ(Fitting(d), fitting) << "the fitting of launch changed";

        for (const std::string& s : screens) {
            Build(s);
            json after = Shot(s + "_" + std::to_string(step.w) + "x" + std::to_string(step.h));
            EXPECT_LT(Difference(before[s], Grid(after["file"], after["viewport"])), 12) << s;
            if (s != "level") continue;
            // Round buttons stay round: their pixel boxes are as square as their pictures.
            for (const char* round : {"BT_SETTING.png", "BT_Sound_on.png"}) {
                const json* b =
                    Find(after["nodes"], [&](const json& n) { return n.value("picture", "") == round; });
                ASSERT_NE(b, nullptr) << round;
                Box px = To_Pixels((*b)["box"], after["viewport"]);
                EXPECT_NEAR(px.w() / px.h(), 1.0, 0.02) << round << " is " << px.w() << " x " << px.h();
            }
        }
    }
}

struct Landscape {
    int w, h;
    bool launched;  // started at that size (full screen from the start) or switched to it later
};
class LandscapeTest : public WindowFitTest, public ::testing::WithParamInterface<Landscape> {};

TEST_P(LandscapeTest, FullScreenKeepsEveryButtonOnTheArt) {
    const Landscape c = GetParam();
    std::string name =
        std::to_string(c.w) + "x" + std::to_string(c.h) + (c.launched ? " launched" : " switched");
    // A switched run starts at the fixture's own size and is resized below, before the home screen
    // is reached, so the compared screens are built in the landscape window either way.
    start([&](RuntimeOptions& o) {
        if (c.launched) o.width = c.w, o.height = c.h;
    });
    std::string error;
    if (!c.launched) {
        ASSERT_TRUE(driver().command("resize " + std::to_string(c.w) + " " + std::to_string(c.h), error));
    }
    Reach_Home();
    json g = driver().dump()["globals"];
    // Only a launch at this size fits the device area to it: 768 * 852 / 1136 = 576 wide, or 810
    // for a height of 1080. A later resize keeps the fitting of launch.
    if (c.launched) {
        // The device area is the widest portrait shape the art covers.
        EXPECT_NEAR(g["Device_SIZE"][0].get<double>(), std::round(c.h * 852.0 / 1136.0), 0.01);
        // The 852 units are 212 more than the design's 640, which leaves 106 on each side.
        EXPECT_NEAR(g["Max_Gap_WIDTH"].get<double>(), 106, 0.5);
    }
    Expect_Buttons_On_Art(name + " home", 5);
    Build("levels");
    Expect_Buttons_On_Art(name + " level screen", 1);
    Build("level");
    Expect_Buttons_On_Art(name + " level", 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, LandscapeTest,
                         ::testing::Values(Landscape{1366, 768, true}, Landscape{1920, 1080, true},
                                           Landscape{1366, 768, false}, Landscape{1920, 1080, false}),
                         [](const ::testing::TestParamInfo<Landscape>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, as in 1366x768_launched.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                    (info.param.launched ? "_launched" : "_switched");
                         });

TEST_F(WindowFitTest, ResizeCommandRefusesNonsense) {
    start();
    std::string error;
    for (const char* bad : {"resize 0 100", "resize 100", "resize -5 10", "resize 9000 100"}) {
        EXPECT_FALSE(driver().command(bad, error)) << bad;
        EXPECT_NE(error.find("resize"), std::string::npos) << error;
    }
    // A refused command must leave no trace: window and viewport still have the launch size,
    // without bars.
    json d = driver().dump();
    EXPECT_EQ(d["window"], json({640, 1136}));
    EXPECT_EQ(d["viewport"], json({0, 0, 640, 1136}));
}

}  // namespace
}  // namespace gk::test
