// The widget gallery against its reference screenshots: a rendering change shows up as a failing test.
// To refresh the references after an intended change:
//   GK_UPDATE_REFERENCES=1 build/engine_tests --gtest_filter='Gallery*'
// and look at the new pictures in tests/engine/reference/ before committing them.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Driver.h"

namespace gk::test {

namespace fs = std::filesystem;

namespace {
fs::path referenceDir() {
    const char* src = std::getenv("GK_SOURCE_DIR");
    return fs::path(src ? src : ".") / "tests" / "engine" / "reference";
}

struct Difference {
    double mean = 0;     // mean absolute channel difference
    double share = 0;    // share of pixels with a channel off by more than 24
    bool sizes = false;  // the sizes differ
};

Difference compare(const fs::path& a, const fs::path& b) {
    Difference d;
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    SDL_Surface* ca = sa ? SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* cb = sb ? SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!ca || !cb || ca->w != cb->w || ca->h != cb->h) {
        d.sizes = true;
    } else {
        long long sum = 0, off = 0;
        for (int y = 0; y < ca->h; ++y)
            for (int x = 0; x < ca->w; ++x) {
                auto* pa = static_cast<uint8_t*>(ca->pixels) + y * ca->pitch + x * 4;
                auto* pb = static_cast<uint8_t*>(cb->pixels) + y * cb->pitch + x * 4;
                int worst = 0;
                for (int c = 0; c < 4; ++c) {
                    int diff = std::abs(int(pa[c]) - int(pb[c]));
                    sum += diff;
                    worst = std::max(worst, diff);
                }
                off += worst > 24;
            }
        double n = double(ca->w) * ca->h;
        d.mean = double(sum) / (n * 4);
        d.share = double(off) / n;
    }
    for (SDL_Surface* s : {sa, sb, ca, cb})
        if (s) SDL_FreeSurface(s);
    return d;
}
}  // namespace

class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gk-gallery-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        RuntimeOptions o;
        o.headless = true;
        o.width = 320;  // half size keeps the references small
        o.height = 568;
        o.seeded = true;
        o.seed = 5;
        o.quietLog = true;
        o.dataDir = (dir_ / "data").string();
        driver_ = std::make_unique<Driver>(o, GameHooks{});
        ASSERT_TRUE(driver_->start());
    }
    void TearDown() override {
        driver_.reset();
        fs::remove_all(dir_);
    }
    void run(const std::string& script) {
        std::string error;
        ASSERT_TRUE(driver_->runScript(script, error)) << error;
    }
    // Takes a shot and compares it with the reference of that name (or writes the reference when asked to).
    void check(const std::string& name) {
        fs::path actual = dir_ / name;
        ASSERT_TRUE(driver_->shot(actual.string()));
        fs::path ref = referenceDir() / name;
        if (std::getenv("GK_UPDATE_REFERENCES")) {
            fs::copy_file(actual, ref, fs::copy_options::overwrite_existing);
            return;
        }
        ASSERT_TRUE(fs::exists(ref)) << ref << " is missing; make it with GK_UPDATE_REFERENCES=1";
        Difference d = compare(actual, ref);
        bool ok = !d.sizes && d.mean < 1.0 && d.share < 0.005;
        if (!ok) {
            fs::path kept = fs::temp_directory_path() / ("gk-gallery-actual-" + name);
            fs::copy_file(actual, kept, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << name << " differs from its reference: mean " << d.mean << ", " << d.share * 100
                          << "% of pixels off" << (d.sizes ? " (size differs)" : "")
                          << "; this run's picture is " << kept;
        }
    }
    fs::path dir_;
    std::unique_ptr<Driver> driver_;
};

TEST_F(GalleryTest, MatchesTheReferenceShots) {
    run("gallery\nwait 1\n");
    check("gallery_start.png");
    // Swipe to the second page, drag the list up, and hold the middle button down.
    run("down 500 1000\nmove 420 1000\nwait 0.02\nmove 300 1000\nup 300 1000\n"
        "down 150 500\nmove 150 560\nwait 0.02\nmove 150 640\nwait 0.02\nup 150 640\n"
        "wait 0.8\ndown 200 790\nwait 0.1\n");
    check("gallery_touched.png");
}

}  // namespace gk::test
