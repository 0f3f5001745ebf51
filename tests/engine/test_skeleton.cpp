/*
 * Checks Skeleton against a two-bone rig small enough to work out by hand. The fixture writes the
 * JSON, the atlas and the picture, and make() loads them and adds the node to the scene; the tests
 * then pass time with seconds() and read back the current animation, the pose box, slot colours or
 * drawn pixels. The expected numbers come from the lengths, sizes and key times in kJson, so a
 * change there moves them. The last test swaps in damaged files and looks at what still loads and
 * what is logged.
 */
#include "engine/Skeleton.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

namespace {
// A body box on the root and a 20 x 20 hand 60 units out on an arm bone 100 units to the right.
const char* kJson = R"({
 "skeleton": {"width": 200, "height": 100},
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 100, "y": 0}],
 "slots": [{"name": "body", "bone": "root", "attachment": "box", "color": "ffffffff"},
           {"name": "hand", "bone": "arm", "attachment": "hand"}],
 "skins": {"default": {"body": {"box": {"width": 100, "height": 100}},
                       "hand": {"hand": {"x": 60, "width": 20, "height": 20}}}},
 "animations": {
  "walk": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 200, "y": 0}]}}},
  "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 90}]}},
           "slots": {"hand": {"attachment": [{"time": 0.25, "name": null}],
                              "color": [{"time": 0, "color": "ff0000ff"}, {"time": 0.5, "color": "ff000000"}]}}}
 }
})";
// Both regions are 32 x 32 although the JSON gives the attachments as 100 x 100 and 20 x 20; the
// pose boxes expected below follow the JSON sizes.
const char* kAtlas =
    "\nrig.png\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "box\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "hand\n  rotate: false\n  xy: 32, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";
}  // namespace

class SkeletonTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        text("rig.json", kJson);
        text("rig.atlas", kAtlas);
        // The size matches the atlas's size line, and solid green lets a pixel's g value tell
        // whether the body was drawn.
        picture("rig.png", 64, 32, {0, 255, 0, 255});
    }
    Skeleton* make() {
        auto* s = Skeleton::createWithJsonFile("rig.json", "rig.atlas", 1);
        scene_->addChild(s);
        return s;
    }
};

TEST_F(SkeletonTest, QueuedAnimationStartsWhenTheFirstEnds) {
    auto* s = make();
    ASSERT_TRUE(s->isLoaded());
    EXPECT_FLOAT_EQ(s->getAnimationDuration("walk"), 1);
    EXPECT_FLOAT_EQ(s->getAnimationDuration("wave"), 0.5f);
    ASSERT_TRUE(s->setAnimation(0, "walk", false));
    ASSERT_TRUE(s->addAnimation(0, "wave", true));
    // The walk lasts 1 s: 0.9 s is still inside it, and 0.2 s more makes 1.1 s, past its end.
    seconds(0.9);
    EXPECT_EQ(s->getCurrentAnimation(), "walk");
    seconds(0.2);
    EXPECT_EQ(s->getCurrentAnimation(), "wave");

    // With a delay, the queued entry waits that long after the end; a looping one runs one pass first.
    s->setAnimation(0, "wave", true);
    s->addAnimation(0, "walk", false, 0.5f);
    // One pass of the wave takes 0.5 s and the delay adds 0.5 s, so the change falls at 1.0 s,
    // between the checks at 0.9 and 1.1 s.
    seconds(0.9);
    EXPECT_EQ(s->getCurrentAnimation(), "wave");
    seconds(0.2);
    EXPECT_EQ(s->getCurrentAnimation(), "walk");

    // Time scale 2 halves the wait; clearing leaves the track empty.
    s->setTimeScale(2);
    s->setAnimation(0, "walk", false);
    s->addAnimation(0, "wave", false);
    // At double speed the 1 s walk is over after 0.5 s.
    seconds(0.55);
    EXPECT_EQ(s->getCurrentAnimation(), "wave");
    s->clearTrack(0);
    EXPECT_EQ(s->getCurrentAnimation(), "");
    // Queued on an empty track, the entry plays after its delay.
    s->setTimeScale(1);
    s->addAnimation(0, "walk", false, 0.5f);
    // Half of the delay has passed. Had the walk begun at once, the root would be at 50 and the
    // left edge at 0.
    seconds(0.25);
    EXPECT_NEAR(s->getPoseBox().origin.x, -50, 0.01) << "still waiting";
}

TEST_F(SkeletonTest, PoseBoxFollowsTheAnimationAndTheNodeScale) {
    auto* s = make();
    s->setPosition(300, 500);
    // Setup pose: body -50..50, hand 150..170 (x); -50..50 (y).
    EXPECT_NEAR(s->getPoseBox().origin.x, -50, 0.01);
    EXPECT_NEAR(s->getPoseBox().size.width, 220, 0.01);
    // The pose box is relative to the node and the bounding box adds its position: 300 - 50 = 250
    // and 500 - 50 = 450.
    Rect b = s->getBoundingBox();
    EXPECT_NEAR(b.origin.x, 250, 0.01);
    EXPECT_NEAR(b.size.width, 220, 0.01);
    EXPECT_NEAR(b.origin.y, 450, 0.01);

    s->setAnimation(0, "walk", false);
    // Half way through the walk the root is at x = 100, so the left edge is 300 + 100 - 50 = 350.
    seconds(0.5);
    EXPECT_NEAR(s->getBoundingBox().origin.x, 350, 1) << "moved with the root";

    // Mirrored and halved: the box flips about the node's position.
    s->setScale(-0.5f, 0.5f);
    // The pose box now runs from 50 to 270 in x. Times -0.5, its left edge becomes the right one,
    // at 300 - 25 = 275.
    b = s->getBoundingBox();
    EXPECT_NEAR(b.getMaxX(), 300 - 0.5f * 50, 1);
    EXPECT_NEAR(b.size.width, 110, 0.5);

    // The wave turns the hand up over the arm: the box grows upward, then the hand hides.
    s->setScale(1);
    s->setAnimation(0, "wave", false);
    // Just before the hand hides, the arm has turned 90 * 0.24 / 0.5 = 43 degrees. The hand's
    // centre is then about 41 up and its turned corners reach some 14 further, to 55, above the
    // body's top at 50.
    seconds(0.24);
    EXPECT_GT(s->getPoseBox().getMaxY(), 52);
    seconds(0.06);
    EXPECT_NEAR(s->getPoseBox().getMaxX(), 50, 0.01) << "hand hidden from 0.25 s";
}

TEST_F(SkeletonTest, SlotColoursStayUntilATimelineWritesThem) {
    auto* s = make();
    s->setPosition(320, 568);
    render();
    EXPECT_GT(pixelAt({320, 568}).g, 200);
    Skeleton::Slot* body = s->findSlot("body");
    ASSERT_NE(body, nullptr);
    body->color.a = 0;
    // The walk has keys for the root bone only, so the alpha set by hand must outlive it.
    s->setAnimation(0, "walk", true);
    seconds(0.1);
    render();
    EXPECT_LT(pixelAt({340, 568}).g, 50) << "hidden by the game, the animation leaves it alone";

    s->setAnimation(0, "wave", false);
    seconds(0.1);
    Skeleton::Slot* hand = s->findSlot("hand");
    ASSERT_NE(hand, nullptr);
    // The colour runs from ff0000ff to ff000000 in 0.5 s, so at 0.1 s green is 0 and alpha is 1 -
    // 0.1 / 0.5 = 0.8.
    EXPECT_NEAR(hand->color.g, 0, 0.01);
    EXPECT_NEAR(hand->color.a, 0.8f, 0.05) << "colour timeline, interpolated";
    EXPECT_EQ(s->findSlot("tail"), nullptr);
    EXPECT_TRUE(logged("no slot \"tail\""));
}

TEST_F(SkeletonTest, BadFilesGiveQuietSkeletons) {
    struct Case {
        const char* what;
        const char* json;   // null: no file
        const char* atlas;  // null: no file
        bool loaded;
        // Empty where no particular log line is expected.
        const char* logWord;
    };
    const Case cases[] = {
        {"missing json", nullptr, kAtlas, false, "missing"},
        {"not json", "{\"bones\": [", kAtlas, false, "not a JSON object"},
        {"no bones", "{\"bones\": []}", kAtlas, false, "no bones"},
        {"late parent",
         R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})",
         kAtlas, false, "does not come before"},
        {"slot on no bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})", kAtlas,
         false, "unknown bone"},
        {"wrong types", R"({"bones": [{"name": "root", "x": "far", "rotation": null}], "animations": {"a": 5,
           "b": {"bones": {"root": {"rotate": "no", "scale": [1, {"time": -3}]}}}}})",
         kAtlas, true, ""},
        {"missing atlas", kJson, nullptr, true, "missing"},
        {"broken atlas", kJson, "page.png\nsize: 1,1\nbox\n  xy: -4, 1\n", true, "bad xy"},
        {"region missing", kJson, "\nrig.png\nsize: 64,32\nbox\n  xy: 0, 0\n  size: 32, 32\n", true,
         "lacks the regions hand"},
    };
    int n = 0;
    for (auto& c : cases) {
        // Both names use the same n, which goes up only after the second; fresh names keep a case
        // with a null text from finding an earlier case's file.
        std::string j = "bad" + std::to_string(n) + ".json", a = "bad" + std::to_string(n++) + ".atlas";
        if (c.json) text(j, c.json);
        if (c.atlas) text(a, c.atlas);
        Journal::get().clear();
        auto* s = Skeleton::createWithJsonFile(j, a, 0.5f);
        scene_->addChild(s);
        EXPECT_EQ(s->isLoaded(), c.loaded) << c.what;
        if (*c.logWord) {
            EXPECT_TRUE(logged(c.logWord)) << c.what;
        }
        EXPECT_FALSE(s->setAnimation(0, "nope", true)) << c.what;
        EXPECT_TRUE(logged("no animation \"nope\"")) << c.what;
        // No result is checked from here on: queueing, a negative time scale, stepping and drawing
        // only have to get through, loaded or not.
        s->addAnimation(0, "walk", true);
        s->setTimeScale(-3);
        seconds(0.1);
        render();
    }
}

}  // namespace gk::test
