// The chat screen, played headless through the driver: the picker's pages, the child's picks and the friend's
// answers, the emoji sounds, the removal of risen messages, and the idle animation of every emoji.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GameFixture.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "phone/Message_View.h"

namespace gk::test {
namespace {

using nlohmann::json;

class MessageViewTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(25);
        opened_ = director()->getTime();
        driver().wait(1.2);  // the level's fade; the friend's first message comes at 0.5 s
    }

    Message_View* view() {
        Scene* scene = director()->getRunningScene();
        for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
            if (auto* v = dynamic_cast<Message_View*>(child)) return v;
        return nullptr;
    }
    void tapNode(Node* node) {
        Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
        driver().tap(p.x, p.y);
    }
    void pick(int n) { tapNode(view()->Emoji_Node[n]); }
    void page(bool next) {
        tapNode(next ? view()->Next_Btn : view()->Prev_Btn);
        driver().wait(0.7);  // the button's bounce locks it for 0.6 s
    }
    // Seconds since the level was opened.
    double since() const { return Director::getInstance()->getTime() - opened_; }

    // Every node of a dump, depth first.
    static void walk(const json& node, const std::function<void(const json&)>& fn) {
        fn(node);
        if (node.contains("children"))
            for (auto& c : node["children"]) walk(c, fn);
    }
    // The posted messages of a dump: the avatars, named "Right" (child) or "Left" (friend).
    static std::vector<json> messages(const json& dump) {
        std::vector<json> out;
        walk(dump["nodes"], [&](const json& n) {
            if (n.value("name", "") == "Right" || n.value("name", "") == "Left") out.push_back(n);
        });
        return out;
    }
    static int countType(const json& dump, const std::string& type) {
        int count = 0;
        walk(dump["nodes"], [&](const json& n) { count += n["type"] == type; });
        return count;
    }
    // The emoji sound plays in order: (file, id).
    static std::vector<std::pair<std::string, unsigned>> emojiSounds() {
        std::vector<std::pair<std::string, unsigned>> out;
        for (auto& e : journal("effect"))
            if (e["op"] == "play" && e["file"].get<std::string>().rfind("MV_Emoji_SFX_", 0) == 0)
                out.emplace_back(e["file"], e["id"]);
        return out;
    }
    static std::string sfx(int n) { return "MV_Emoji_SFX_" + std::to_string(n) + ".mp3"; }

    double opened_ = 0;
};

TEST_F(MessageViewTest, ChatOfTwentyPicksWithAnswersKeepsOnlyMessagesOnScreen) {
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(effectsPlayed("Notification_4.wav"), 1);  // the friend opens the chat

    // Twenty picks over five pages, in pairs: the first of a pair asks for an answer 2 s later, the second
    // (within those 2 s) asks for none.
    std::vector<int> picked;
    bool particlesSeen = false;
    for (int pair = 0; pair < 10; ++pair) {
        if (pair > 0 && pair % 2 == 0) page(true);
        int first = (pair / 2) * 6 + (pair % 2) * 2 + 2;
        for (int n : {first, first + 1}) {
            pick(n);
            picked.push_back(n);
            driver().wait(0.4);
            particlesSeen = particlesSeen || countType(driver().dump(), "ParticleSystem") > 0;
        }
        driver().wait(2.2);
    }
    EXPECT_TRUE(particlesSeen) << "emoji 5 and 10 send hearts";

    EXPECT_EQ(effectsPlayed("Notification_3.wav"), 20);
    EXPECT_EQ(effectsPlayed("Notification_4.wav"), 11);
    EXPECT_FALSE(view()->Reply_Pending);

    // The child's messages carry the picks in order; each post stops the sound of the one before.
    auto sounds = emojiSounds();
    ASSERT_EQ(sounds.size(), 31u);
    std::vector<std::string> childSounds;
    const auto& all = Journal::get().entries();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].value("file", "") == "Notification_3.wav")
            for (size_t j = i; j-- > 0;)
                if (all[j].value("file", "").rfind("MV_Emoji_SFX_", 0) == 0) {
                    childSounds.push_back(all[j]["file"]);
                    break;
                }
    std::vector<std::string> expected;
    for (int n : picked) expected.push_back(sfx(n));
    EXPECT_EQ(childSounds, expected);
    std::set<unsigned> stopped;
    for (auto& e : journal("effect"))
        if (e["op"] == "stop") stopped.insert(e["id"].get<unsigned>());
    for (size_t k = 0; k + 1 < sounds.size(); ++k)
        EXPECT_TRUE(stopped.count(sounds[k].second)) << "sound of message " << k + 1 << " not stopped";

    // Only the messages still on screen are left; the newest is the friend's answer at the bottom.
    json dump = driver().dump();
    auto posted = messages(dump);
    ASSERT_FALSE(posted.empty());
    EXPECT_LE(posted.size(), 5u);
    for (auto& m : posted) EXPECT_LT(m["box"][1].get<double>(), 1136.0) << "a message above the screen";
    const json& newest = posted.back();
    EXPECT_EQ(newest["tag"], 31);
    EXPECT_EQ(newest["name"], "Left");
    EXPECT_DOUBLE_EQ(newest["y"].get<double>(), 450.0);
    for (size_t k = 0; k < posted.size(); ++k) {
        const json& bubble = posted[k]["children"][0];
        const json& emoji = bubble["children"][0];
        EXPECT_EQ(bubble["tag"], Message_View::Bubble_Tag);
        EXPECT_EQ(bubble["picture"], "MV_Msg_Popup.png");
        EXPECT_EQ(emoji["tag"], Message_View::Emoji_Tag);
        EXPECT_EQ(emoji["picture"], "MV_Emoji_" + emoji["name"].get<std::string>() + ".png");
        EXPECT_DOUBLE_EQ(posted[k]["y"].get<double>(), 450.0 + 210.0 * double(posted.size() - 1 - k));
    }
    EXPECT_EQ(countType(dump, "ParticleSystem"), 0) << "finished hearts remove themselves";
}

TEST_F(MessageViewTest, PickerPagesBetweenOneAndSix) {
    Message_View* v = view();
    ASSERT_NE(v, nullptr);
    auto onScreen = [&](int n) {
        json box = dumpNode(*v->Emoji_Node[n])["box"];
        return box[0].get<double>() >= 0 && box[0].get<double>() + box[2].get<double>() <= 640;
    };
    auto clicks = [] { return effectsPlayed("Common_Button_Click.mp3"); };

    EXPECT_FALSE(v->Prev_Btn->isVisible());
    EXPECT_TRUE(v->Next_Btn->isVisible());
    for (int n = 1; n <= 36; ++n) EXPECT_EQ(onScreen(n), n <= 6) << "emoji " << n;

    // Beyond the first page nothing happens, not even the click.
    page(false);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(v->Page_No, 1);
    EXPECT_TRUE(onScreen(1));

    for (int p = 2; p <= 6; ++p) page(true);
    EXPECT_EQ(clicks(), 5);
    EXPECT_EQ(v->Page_No, 6);
    EXPECT_FALSE(v->Next_Btn->isVisible());
    EXPECT_TRUE(v->Prev_Btn->isVisible());
    for (int n = 1; n <= 36; ++n) EXPECT_EQ(onScreen(n), n >= 31) << "emoji " << n;
    EXPECT_EQ(v->Emoji_Node[31]->getPosition(), Vec2(143, 240));

    // The hidden next button on the last page answers no tap.
    driver().tap(608, 170);
    driver().wait(0.7);
    EXPECT_EQ(clicks(), 5);
    EXPECT_TRUE(onScreen(31));

    page(false);
    EXPECT_EQ(v->Page_No, 5);
    EXPECT_TRUE(v->Next_Btn->isVisible());
    EXPECT_TRUE(onScreen(25) && !onScreen(31));
}

TEST_F(MessageViewTest, TapLockAndTintBack) {
    Message_View* v = view();
    ASSERT_NE(v, nullptr);

    // A second pick within 0.2 s is ignored; one after it is taken.
    pick(2);
    driver().wait(0.1);
    pick(3);
    driver().wait(0.15);
    pick(4);
    driver().wait(0.6);
    EXPECT_EQ(effectsPlayed("Notification_3.wav"), 2);
    EXPECT_EQ(effectsPlayed(sfx(3)), 0);
    EXPECT_EQ(effectsPlayed(sfx(4)), 1);
    EXPECT_EQ(v->Emoji_Node[2]->getColor(), Color3B::WHITE());

    // Emoji 18 goes back to its red, not to white. Its own glow leaves the colour alone from 4.0 s to 5.1 s
    // of each 5.1 s round, so the tap is placed there.
    page(true);
    page(true);
    ASSERT_LT(since(), 4.2);
    driver().wait(4.25 - since());
    pick(18);
    driver().wait(0.25);
    pick(17);
    driver().wait(0.3);
    ASSERT_LT(since(), 5.1);
    EXPECT_EQ(v->Emoji_Node[18]->getColor(), Emoji_Red);
    EXPECT_EQ(v->Emoji_Node[17]->getColor(), Color3B::WHITE());
}

// Per emoji: how many parts its animation adds to the face.
constexpr int kParts[Emoji_Count + 1] = {0, 4, 2, 2, 3, 2, 2, 2, 2, 4, 2, 2, 3, 3, 5, 3, 3, 4, 1,
                                         1, 2, 3, 3, 2, 3, 0, 0, 0, 0, 0, 0, 3, 2, 1, 4, 0, 2};

// What can be seen of a node and its parts: place, size, turn, colour, visibility and picture.
using Look = std::vector<std::tuple<float, float, float, float, float, int, int, bool, const void*>>;
Look lookOf(Node* node) {
    Look out;
    auto add = [&](Node* n) {
        auto* sprite = dynamic_cast<Sprite*>(n);
        out.emplace_back(n->getPositionX(), n->getPositionY(), n->getScaleX(), n->getScaleY(),
                         n->getRotation(), n->getColor().g, n->getOpacity(), n->isVisible(),
                         sprite ? static_cast<const void*>(sprite->getTexture().get()) : nullptr);
    };
    add(node);
    for (Node* part : node->getChildren()) add(part);
    return out;
}

TEST_F(MessageViewTest, EveryEmojiBuildsItsPartsAndAnimates) {
    Message_View* v = view();
    ASSERT_NE(v, nullptr);
    // Fresh faces at a message's scale, looked at before their first frame, then over 6.5 s.
    Sprite* faces[Emoji_Count + 1] = {};
    std::map<int, Look> first;
    std::map<int, std::vector<int>> busyParts;  // parts running actions
    for (int n = 1; n <= Emoji_Count; ++n) {
        Sprite* face = faces[n] = Sprite::create("MV_Emoji_" + std::to_string(n) + ".png");
        face->setScale(0.7f);
        face->setPosition(-1000, -1000);
        v->addChild(face);
        Emoji_Apply(n, face);
        EXPECT_EQ(int(face->getChildrenCount()), kParts[n]) << "emoji " << n;
        Size size = face->getContentSize();
        for (size_t k = 0; k < face->getChildrenCount(); ++k) {
            auto* part = dynamic_cast<Sprite*>(face->getChildren()[k]);
            ASSERT_NE(part, nullptr);
            EXPECT_NE(part->getTexture(), nullptr) << part->getFileName();
            Rect box = part->getBoundingBox();
            EXPECT_TRUE(box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= size.width &&
                        box.getMaxY() <= size.height)
                << part->getFileName() << " does not fit its face";
            if (part->getNumberOfRunningActions() > 0) busyParts[n].push_back(int(k));
        }
        first[n] = lookOf(face);
    }
    Emoji_Apply(2, nullptr);
    Emoji_Apply(37, faces[2]);
    EXPECT_EQ(faces[2]->getChildrenCount(), 2u);

    std::map<int, bool> faceMoved;
    std::map<int, std::set<int>> partsMoved;
    float copyLow = 1, copyHigh = 0, pickerLow = 1, pickerHigh = 0;
    for (int step = 0; step < 65; ++step) {
        driver().wait(0.1);
        copyLow = std::min(copyLow, faces[2]->getScaleX());
        copyHigh = std::max(copyHigh, faces[2]->getScaleX());
        pickerLow = std::min(pickerLow, v->Emoji_Node[2]->getScaleX());
        pickerHigh = std::max(pickerHigh, v->Emoji_Node[2]->getScaleX());
        for (int n = 1; n <= Emoji_Count; ++n) {
            Look now = lookOf(faces[n]);
            faceMoved[n] = faceMoved[n] || now[0] != first[n][0];
            for (size_t k = 1; k < now.size(); ++k)
                if (now[k] != first[n][k]) partsMoved[n].insert(int(k - 1));
        }
    }
    for (int n = 1; n <= Emoji_Count; ++n) {
        EXPECT_TRUE(faceMoved[n]) << "emoji " << n << " stands still";
        for (int k : busyParts[n])
            EXPECT_TRUE(partsMoved[n].count(k))
                << "emoji " << n << " part " << k << " runs but never changes";
    }
    // Each copy breathes around its own size.
    EXPECT_NEAR(copyHigh, 0.7f, 0.01f);
    EXPECT_NEAR(copyLow, 0.6f, 0.01f);
    EXPECT_NEAR(pickerHigh, 0.6f, 0.01f);
    EXPECT_NEAR(pickerLow, 0.5f, 0.01f);
    EXPECT_FALSE(logged("MV_Emoji")) << "a missing emoji picture";
}

}  // namespace
}  // namespace gk::test
