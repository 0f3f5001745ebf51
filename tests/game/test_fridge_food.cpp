// The fridge magnets and the food collect, played headless through the driver. Magnets made from the panel
// stick on the fridge (even by an edge) or burst beside it; the newest magnet is picked first and comes to
// the front when lifted; the ring turns a magnet; a new name sound cuts the previous one short. Foods: ten
// wishes dragged into the bag start the level afresh; wrong foods return; bagged foods stay put.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Sprite.h"
#include "games/action/Food_Collect.h"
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

// A magnet lifted once stays in front of magnets made after it; on a pile the finger takes the one drawn on
// top, which is the last of those under the finger in the drawing order.
TEST_F(FridgeTest, OnAPileTheFingerTakesTheMagnetDrawnOnTop) {
    Fridgemagnet_View* v = view();
    dragThumb(1, {290, 500});
    Vec2 first = world(magnet(1)->getPosition());
    driver().down(first.x, first.y);  // lift it and put it back: it comes to the front
    driver().move(first.x, first.y - 50);
    driver().up(first.x, first.y - 50);
    driver().wait(0.3);
    dragThumb(2, {330, 500});  // made afterwards, so drawn beneath the lifted one
    ASSERT_NE(magnet(2), nullptr);

    Vec2 at = world({310, 550});
    ASSERT_TRUE(magnet(1)->getBoundingBox().containsPoint(v->convertToNodeSpace(at)));
    ASSERT_TRUE(magnet(2)->getBoundingBox().containsPoint(v->convertToNodeSpace(at)));
    v->Sticker_Layer->sortChildren();
    int drawnOnTop = 0;
    for (Node* c : v->Sticker_Layer->getChildren())
        if (c->getTag() == 1 || c->getTag() == 2) drawnOnTop = c->getTag();
    EXPECT_EQ(drawnOnTop, 1);
    driver().down(at.x, at.y);
    EXPECT_EQ(v->Selected_Magnet, 1);
    driver().up(at.x, at.y);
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

// ---------------------------------------------------------------- food collect

class FoodTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(20);
    }
    Food_Collect* view() { return runningLayer<Food_Collect>(); }
    int wanted() { return view()->Order_List[size_t(view()->Wish_Index)]; }
    // Drags item k and lets go with the carried picture's centre at `centre` (layer units).
    void drag(int k, Vec2 centre) {
        Food_Collect* v = view();
        Vec2 from = v->convertToWorldSpace(v->Item[size_t(k)]->getPosition());
        Vec2 to = v->convertToWorldSpace(centre - Vec2(0, 65));
        driver().down(from.x, from.y);
        driver().move(to.x, to.y);
        driver().up(to.x, to.y);
    }
    Vec2 bag() { return Food_Collect::Bag_Area().origin + Vec2(90, 55); }
};

TEST_F(FoodTest, TenWishesInTheBagStartTheLevelAfresh) {
    driver().wait(0.9);  // the fade; still before the first wish
    Food_Collect* v = view();
    ASSERT_NE(v, nullptr);
    driver().wait(1.5);
    EXPECT_EQ(v->Think_Popup->getName(), "OPEN");
    EXPECT_EQ(v->Wish_Index, 1);

    std::vector<int> bagged;
    for (int wish = 1; wish <= TOTAL_SHOP_ITEM; ++wish) {
        ASSERT_EQ(view(), v);
        int k = wanted();
        EXPECT_EQ(v->Wish_Picture->getName(), v->Item[size_t(k)]->getName());
        drag(k, bag());
        EXPECT_EQ(v->Item[size_t(k)]->getTag(), 1) << "wish " << wish;
        EXPECT_FALSE(v->Item[size_t(k)]->isVisible());
        bagged.push_back(k);
        if (wish < TOTAL_SHOP_ITEM) driver().wait(1.7);
    }
    EXPECT_EQ(v->Play_Phase, 2);
    EXPECT_EQ(effectsPlayed("Tool_Exit.mp3"), TOTAL_SHOP_ITEM);
    EXPECT_EQ(effectsPlayed("WrongSound.mp3"), 0);
    driver().wait(2.5);
    Food_Collect* fresh = view();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, v);
    EXPECT_EQ(fresh->Play_Phase, 1);
    for (int i = 1; i <= Food_Collect::Item_Count; ++i) EXPECT_EQ(fresh->Item[size_t(i)]->getTag(), -1);
}

TEST_F(FoodTest, OnlyShelfFoodsInPlayCanBePickedAndWrongOnesGoBack) {
    driver().wait(0.3);  // before play starts
    Food_Collect* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Play_Phase, 0);
    drag(1, bag());
    EXPECT_FALSE(v->Is_Dragging);
    EXPECT_TRUE(v->Item[1]->isVisible());
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 0);
    driver().wait(2);

    int right = wanted();
    int wrong = right == 1 ? 2 : 1;
    Vec2 shelf = v->Item[size_t(wrong)]->getPosition();
    drag(wrong, bag());  // a wrong food on the bag: the wrong sound, and back to its shelf
    EXPECT_EQ(effectsPlayed("WrongSound.mp3"), 1);
    drag(wrong, {320, 350});  // anywhere else: silent
    driver().wait(0.3);
    EXPECT_EQ(effectsPlayed("WrongSound.mp3"), 1);
    EXPECT_TRUE(v->Item[size_t(wrong)]->isVisible());
    EXPECT_EQ(v->Item[size_t(wrong)]->getPosition(), shelf);
    EXPECT_EQ(v->Item[size_t(wrong)]->getTag(), -1);

    drag(right, bag());
    EXPECT_EQ(v->Item[size_t(right)]->getTag(), 1);
    driver().wait(1.7);
    drag(right, bag());  // a bagged food is not there to pick
    EXPECT_FALSE(v->Is_Dragging);
    EXPECT_EQ(effectsPlayed("Tool_Exit.mp3"), 1);
}

TEST_F(FoodTest, TheWishOrderIsAPermutationFixedByTheSecond) {
    driver().wait(0.9);
    Food_Collect* v = view();
    ASSERT_NE(v, nullptr);
    v->generateRandom(Food_Collect::Item_Count);
    std::vector<int> first = v->Order_List;
    v->generateRandom(Food_Collect::Item_Count);
    EXPECT_EQ(v->Order_List, first);
    std::sort(first.begin(), first.end());
    for (int i = 1; i <= Food_Collect::Item_Count; ++i) EXPECT_EQ(first[size_t(i - 1)], i);
}

}  // namespace
}  // namespace gk::test
