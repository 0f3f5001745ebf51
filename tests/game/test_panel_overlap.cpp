// The in-game panel against every level's own things, at several screen shapes: no text or score under its
// buttons, a tap on a level's item that the done button overlaps reaching the item, the tool icons, page
// arrows and memory cards inside the screen and their frame, the status icons keeping their shape.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "games/puzzle/Memory_Match_View.h"
#include "kit/Mini_Game.h"
#include "kit/Setting_Panel.h"
#include "music/Musical_Insrument.h"
#include "phone/Message_View.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

struct Shape {
    int width, height;
};
const Shape Shapes[] = {{640, 1136}, {1080, 2340}, {1536, 2048}};

// Pictures a level shows near the done button that no touch begins on: taking them would be wrong, so the
// button may answer there.
const char* const Untouched[] = {
    "HP_Box.png",    // the half-picture puzzle's box: a half is dropped onto it
    "DV_Use_Item_",  // a dress-up item being worn by the doll
    "DV_EyesWhite.png", "DV_Face.png", "DV_L_Eyebrow.png", "DV_R_Eyebrow.png", "DV_Lips_", "DV_Nose.png",
};

bool Untouched_Picture(const std::string& picture) {
    for (const char* p : Untouched)
        if (picture.rfind(p, 0) == 0) return true;
    return false;
}

struct Seen {
    const nlohmann::json* node;
    Rect box;
};

// Visible nodes of the level itself (not the panel, not the hint hand), with a picture or a text, smaller
// than a quarter of the screen (backgrounds and boards are not items).
void Level_Items(const nlohmann::json& n, std::vector<Seen>& out) {
    if (!n.value("visible", true) || n.value("opacity", 255) == 0) return;
    const std::string cls = n.value("class", "");
    if (cls == "Setting_Panel" || cls == "Hand_Indication") return;
    const std::string type = n.value("type", "");
    const bool shows =
        type == "Label" ||
        ((type == "Sprite" || type == "Button" || type == "MenuItemImage") && n.contains("picture"));
    const Rect b = Dump_Box(n);
    if (shows && b.size.width > 0 && b.size.height > 0 && b.size.width * b.size.height < 640 * 1136 / 4)
        out.push_back({&n, b});
    if (n.contains("children"))
        for (const auto& c : n["children"]) Level_Items(c, out);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class PanelOverlapTest : public GameFixture {
  protected:
    void startAt(const Shape& s) {
        TearDown();
        SetUp();
        start([&](RuntimeOptions& o) {
            o.width = s.width;
            o.height = s.height;
        });
    }
    Mini_Game* game() { return runningLayer<Mini_Game>(); }
    // The panel's done button at its widest pulse, in screen design units.
    Rect doneBox() {
        Sprite* done = game()->STN->Done_Btn;
        const Rect b = done->getWorldBoundingBox();
        const float grow = 0.8f / done->getScaleX();
        const Vec2 c = b.center();
        return {c.x - b.size.width * grow / 2, c.y - b.size.height * grow / 2, b.size.width * grow,
                b.size.height * grow};
    }
};

// Every level at every shape: nothing of the level sits under the settings button; under the done button
// there is no text, and a tap on an item the button overlaps goes to the item, not to the button.
TEST_F(PanelOverlapTest, EveryLevelKeepsItsOwnThingsClearOfThePanel) {
    for (const Shape& shape : Shapes) {
        startAt(shape);
        for (int n = 1; n <= 27; ++n) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " level " +
                         std::to_string(n));
            level(n, 2.5);
            ASSERT_NE(game(), nullptr);
            Setting_Panel* panel = game()->STN;
            panel->Enable_Done_Btn();
            const Rect done = doneBox(), settings = panel->Setting_Btn->getWorldBoundingBox();
            const nlohmann::json d = driver().dump();
            std::vector<Seen> items;
            Level_Items(d["nodes"], items);
            for (const Seen& item : items) {
                const std::string what = item.node->value("type", "") + " " +
                                         item.node->value("picture", item.node->value("text", ""));
                EXPECT_FALSE(Overlap(item.box, settings)) << what << " under the settings button";
                if (!Overlap(item.box, done)) continue;
                EXPECT_NE(item.node->value("type", ""), "Label") << what << " under the done button";
                if (item.node->value("type", "") == "Label" ||
                    Untouched_Picture(item.node->value("picture", "")))
                    continue;
                const Vec2 at((std::max(item.box.getMinX(), done.getMinX()) +
                               std::min(item.box.getMaxX(), done.getMaxX())) /
                                  2,
                              (std::max(item.box.getMinY(), done.getMinY()) +
                               std::min(item.box.getMaxY(), done.getMaxY())) /
                                  2);
                const int finished = PLAY_LEVEL_COUNT;
                driver().tap(at.x, at.y);
                EXPECT_EQ(PLAY_LEVEL_COUNT, finished) << "a tap on " << what << " ended the level";
                if (PLAY_LEVEL_COUNT != finished) break;
            }
        }
    }
}

// The music room's tool icons, the message view's page arrows and the memory board's cards stay inside the
// screen, the cards inside the board's frame (its inner edge runs from y 136 to y 931 of the level).
TEST_F(PanelOverlapTest, IconsArrowsAndCardsStayInside) {
    const Rect screen(0, 0, 640, 1136);
    auto inside = [&](Node* node, const std::string& what) {
        const Rect b = node->getWorldBoundingBox();
        EXPECT_GE(b.getMinX(), screen.getMinX() - 0.01f) << what;
        EXPECT_LE(b.getMaxX(), screen.getMaxX() + 0.01f) << what;
        EXPECT_GE(b.getMinY(), screen.getMinY() - 0.01f) << what;
        EXPECT_LE(b.getMaxY(), screen.getMaxY() + 0.01f) << what;
    };
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        startAt(shape);
        level(19, 2);
        auto* music = runningLayer<Musical_Insrument>();
        ASSERT_NE(music, nullptr);
        for (int k = 1; k <= Musical_Insrument::Instrument_Count; ++k)
            if (music->Tool_Icon[k]->isVisible())
                inside(music->Tool_Icon[k], "tool icon " + std::to_string(k));

        level(25, 2);
        auto* chat = runningLayer<Message_View>();
        ASSERT_NE(chat, nullptr);
        inside(chat->Next_Btn, "next page arrow");
        inside(chat->Prev_Btn, "previous page arrow");

        level(12, 2);
        auto* memory = runningLayer<Memory_Match_View>();
        ASSERT_NE(memory, nullptr);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 2; ++c) {
                Node* card = memory->Cover[size_t(r)][size_t(c)];
                ASSERT_NE(card, nullptr);
                const Rect b = card->getBoundingBox();
                EXPECT_GE(b.getMinY(), 136) << "card " << r << "," << c << " hangs out of the frame";
                EXPECT_LE(b.getMaxY(), 931) << "card " << r << "," << c;
            }
    }
}

// The panel's battery and network icons keep their pictures' proportions on the screen, upright and
// sideways.
TEST_F(PanelOverlapTest, StatusIconsKeepTheirShape) {
    const Shape shapes[] = {{640, 1136}, {1080, 2340}, {1536, 2048}, {2340, 1080}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        startAt(shape);
        level(24, 2);
        ASSERT_NE(game(), nullptr);
        for (Sprite* icon : {game()->STN->Battery_Icon, game()->STN->Network_Icon}) {
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(icon->isVisible());
            const Rect b = icon->getWorldBoundingBox();
            // Design units reach the frame's viewport stretched to its shape (on a landscape screen the
            // viewport is the portrait device area, not the whole window).
            const auto viewport = driver().dump()["viewport"];
            const float onScreen = (b.size.width * viewport[2].get<float>() / 640) /
                                   (b.size.height * viewport[3].get<float>() / 1136);
            const Size picture = icon->getContentSize();
            EXPECT_NEAR(onScreen, picture.width / picture.height, 0.01f * picture.width / picture.height)
                << icon->getFileName();
        }
    }
}

}  // namespace
}  // namespace gk::test
