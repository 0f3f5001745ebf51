// The fridge magnets, played headless through the driver: magnets made from the panel stick on the fridge
// (even by an edge) or burst beside it; the newest magnet is picked first and comes to the front when lifted;
// the ring turns a magnet; a new name sound cuts the previous one short.
#include <string>

#include "GameFixture.h"
#include "engine/Sprite.h"
#include "games/puzzle/Fridgemagnet_View.h"

namespace gk::test {
namespace {

class FridgeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(8, 4);  // the fade, the buttons' pop-in and the first category's opening
        ASSERT_NE(view(), nullptr);
    }
    Fridgemagnet_View* view() { return runningLayer<Fridgemagnet_View>(); }
    Vec2 thumbAt(int k) {
        Fridgemagnet_View* v = view();
        auto* panel = v->Magnet_Panel[size_t(v->Magnet_Category)];
        return panel->convertToWorldSpace(
            v->Panel_Thumb[size_t(v->Magnet_Category)][size_t(k - 1)]->getPosition());
    }
    Vec2 world(Vec2 layerPoint) { return view()->convertToWorldSpace(layerPoint); }
    // Presses thumbnail k and lets go with the finger at `to` (layer units; the magnet rides 50 above it).
    void dragThumb(int k, Vec2 to) {
        Vec2 from = thumbAt(k);
        Vec2 w = world(to);
        driver().down(from.x, from.y);
        driver().move(w.x, w.y);
        driver().up(w.x, w.y);
        driver().wait(0.3);
    }
    Sprite* magnet(int tag) { return dynamic_cast<Sprite*>(view()->Sticker_Layer->getChildByTag(tag)); }
    static int lastPlayId(const std::string& file) {
        int id = -1;
        for (auto& e : journal("effect"))
            if (e.value("op", "") == "play" && e.value("file", "") == file) id = e["id"].get<int>();
        return id;
    }
    static bool stopped(int id) {
        for (auto& e : journal("effect"))
            if (e.value("op", "") == "stop" && e["id"].get<int>() == id) return true;
        return false;
    }
};

TEST_F(FridgeTest, MagnetsStickOnTheFridgeEvenByAnEdgeAndBurstBesideIt) {
    Fridgemagnet_View* v = view();
    EXPECT_EQ(v->Magnet_Category, 1);
    EXPECT_TRUE(v->Magnet_Panel[1]->isVisible());

    dragThumb(3, {320, 500});
    ASSERT_NE(magnet(1), nullptr);
    EXPECT_EQ(effectsPlayed("FMV_Num_SFX_3.mp3"), 1);
    EXPECT_EQ(effectsPlayed("SLV_Put_SFX.mp3"), 1);
    EXPECT_FALSE(v->Is_Dragging);
    EXPECT_TRUE(v->Rotate_Ring->isVisible());
    EXPECT_EQ(v->Rotate_Ring->getPosition(), magnet(1)->getPosition());
    EXPECT_FLOAT_EQ(magnet(1)->getScale(), Item_Scale - 0.05f);

    // Just right of the drop zone, by less than half a magnet: the edges overlap.
    Rect zone = v->Fridge_Zone->getBoundingBox();
    float half = magnet(1)->getBoundingBox().size.width / 2;
    dragThumb(4, {zone.getMaxX() + half - 10, 500 - 50});
    ASSERT_NE(magnet(2), nullptr);
    EXPECT_EQ(effectsPlayed("SLV_Put_SFX.mp3"), 2);

    // Wholly beside it, and on the panel itself: burst and gone.
    dragThumb(5, {zone.getMaxX() + half + 40, 500 - 50});
    dragThumb(6, v->Magnet_Panel[1]->getPosition());
    EXPECT_EQ(effectsPlayed("FMV_Wrong_SFX.mp3"), 2);
    EXPECT_EQ(magnet(3), nullptr);
    EXPECT_EQ(magnet(4), nullptr);
    EXPECT_EQ(v->Magnet_Count, 4);
    EXPECT_EQ(v->Selected_Magnet, 0);
    EXPECT_FALSE(v->Is_Dragging);
}

TEST_F(FridgeTest, NewestMagnetIsPickedFirstComesToTheFrontAndTurnsWithTheRing) {
    Fridgemagnet_View* v = view();
    dragThumb(1, {290, 500});
    dragThumb(2, {350, 500});
    Vec2 at = world({320, 550});  // where the two overlap

    driver().down(at.x, at.y);
    EXPECT_EQ(v->Selected_Magnet, 2);
    EXPECT_GT(magnet(2)->getLocalZOrder(), 5010);
    driver().up(at.x, at.y);
    driver().wait(0.3);

    // Lift the older one: it rises above the newer one.
    Vec2 older = world(magnet(1)->getPosition() + Vec2(-30, 0));
    driver().down(older.x, older.y);
    EXPECT_EQ(v->Selected_Magnet, 1);
    EXPECT_GT(magnet(1)->getLocalZOrder(), magnet(2)->getLocalZOrder());
    driver().up(older.x, older.y);
    driver().wait(0.3);

    // The ring: grab it beside the magnet and go round to the right of it, a quarter turn.
    Vec2 ring = v->Rotate_Ring->getPosition();
    Rect box = v->Rotate_Ring->getBoundingBox();
    Vec2 grab = world({ring.x, box.getMaxY() - 4});
    Vec2 right = world({ring.x + 80, ring.y});
    driver().down(grab.x, grab.y);
    EXPECT_TRUE(v->Is_Rotating);
    driver().move(right.x, right.y);
    EXPECT_NEAR(magnet(1)->getRotation(), 90, 0.5);
    EXPECT_NEAR(v->Rotate_Ring->getRotation(), 90, 0.5);
    EXPECT_TRUE(logged("Sticker_Layer->getChildByTag(1)"));
    driver().up(right.x, right.y);
    EXPECT_FALSE(v->Is_Rotating);

    // An empty part of the fridge hides the ring and clears the selection.
    Vec2 empty = world({200, 800});
    driver().tap(empty.x, empty.y);
    EXPECT_FALSE(v->Rotate_Ring->isVisible());
    EXPECT_EQ(v->Selected_Magnet, 0);
    EXPECT_EQ(v->Lift_Count, 2);
}

TEST_F(FridgeTest, CategoriesSwitchAndANewNameCutsThePreviousShort) {
    Fridgemagnet_View* v = view();
    Vec2 letters = world(v->Category_Btn[2]->getPosition());
    driver().tap(letters.x, letters.y);
    driver().wait(0.3);
    EXPECT_EQ(v->Magnet_Category, 2);
    EXPECT_TRUE(v->Magnet_Panel[2]->isVisible());
    EXPECT_FALSE(v->Magnet_Panel[1]->isVisible());

    dragThumb(1, {320, 500});
    int first = lastPlayId("FMV_Alphabet_SFX_1.mp3");
    ASSERT_GT(first, 0);
    EXPECT_FALSE(stopped(first));
    dragThumb(26, {320, 600});
    EXPECT_TRUE(stopped(first));
    EXPECT_EQ(effectsPlayed("FMV_Alphabet_SFX_26.mp3"), 1);
    EXPECT_NE(magnet(2), nullptr);
}

}  // namespace
}  // namespace gk::test
