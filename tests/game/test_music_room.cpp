// The music room through the headless driver: every instrument entered from the tool bar and every key
// played, sliding across keys, busy keys, the icon flip and its slots, the guitar loops and the popup guard.
// Keys are found and tapped by their pictures in the driver's dump; what they played is read from the
// journal.
#include <algorithm>
#include <cstdio>
#include <regex>

#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Store.h"
#include "kit/Setting_Panel.h"
#include "music/Musical_Insrument.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

using nlohmann::json;
using Room = Musical_Insrument;

std::string Numbered(const char* format, int n) {
    char s[64];
    std::snprintf(s, sizeof(s), format, n);
    return s;
}

struct Key_Set {
    int instrument;
    const char* prefix;   // sound prefix
    const char* picture;  // key picture format
    int keys;
};
const Key_Set kInstruments[] = {
    {Room::XYLOPHONE_1, "Musical_XYLOPHONE_1_", "Musical_XYLOPHONE_Step_%d.png", 7},
    {Room::HARP, "Musical_Harp_", "Musical_Harp_Wire_%d.png", 6},
    {Room::DRUM, "Musical_Drum_", "Musical_Dish_%d.png", 10},
    {Room::XYLOPHONE_2, "Musical_XYLOPHONE_2_", "Musical_XYLOPHONE_2_Ring_%d.png", 8},
    {Room::TRUMPET, "Musical_Trumpet_", "Musical_Trumpet_Button_%d.png", 7},
    {Room::GUITAR, "Musical_Guitar_", "Musical_Guitar_String_%d.png", 4},
    {Room::FLUTE, "Musical_Flute_", "Musical_Flute_Button_%d.png", 6},
};

class MusicRoomTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
    }
    // The room after its 1 s fade, the entry of the instrument it drew and the panel's done button (5 s).
    void Open_Room() {
        level(19, 5.5);
        ASSERT_NE(Musical_STN, nullptr);
        room = dynamic_cast<Room*>(Musical_STN->getParent());
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(layerName(), "Musical_Insrument");
    }
    json Dump() { return driver().dump()["nodes"]; }
    Rect Box_Of(const std::string& picture) {
        json d = Dump();
        const json* n = Find_Picture(d, picture);
        EXPECT_NE(n, nullptr) << picture;
        return n ? Dump_Box(*n) : Rect();
    }
    void Tap(Vec2 p) { driver().tap(p.x, p.y); }
    void Tap(const std::string& picture) { Tap(Box_Of(picture).center()); }
    // The panel's done button covers the upper left of the first slot; icons are tapped low on the right.
    Vec2 Icon_Point(int instrument) {
        Rect r = Box_Of(Numbered("Musical_Tool_%d.png", instrument));
        return {r.getMinX() + 0.75f * r.size.width, r.getMinY() + 0.25f * r.size.height};
    }
    // Brings an instrument on stage through its tool icon and lets its entry and the flip end.
    void Enter(int instrument) {
        if (room->Instrument_No == instrument) return;
        Tap(Icon_Point(instrument));
        driver().wait(2.0);
        ASSERT_EQ(room->Instrument_No, instrument);
    }

    size_t Mark() const { return Journal::get().entries().size(); }
    // Effects played since a mark, by file.
    static std::vector<std::string> Played(size_t mark, const char* kind = "effect") {
        std::vector<std::string> out;
        const auto& all = Journal::get().entries();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].value("kind", "") == kind && all[i].value("op", "") == "play")
                out.push_back(all[i]["file"].get<std::string>());
        return out;
    }
    std::vector<ParticleSystem*> Bursts() const {
        std::vector<ParticleSystem*> out;
        for (Node* c : room->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) out.push_back(p);
        return out;
    }

    Room* room = nullptr;
};

TEST_F(MusicRoomTest, EveryInstrumentAndEveryKeyPlaysItsOwnNoteAndBurst) {
    Open_Room();
    const std::regex note_picture("Musical_Image_Note[1-5]\\.png");
    for (const Key_Set& set : kInstruments) {
        SCOPED_TRACE(set.prefix);
        int before = room->Instrument_No;
        size_t mark = Mark();
        Enter(set.instrument);
        if (before != set.instrument) {
            EXPECT_EQ(Played(mark), std::vector<std::string>{"Common_Button_Click.mp3"});
        }
        // Only the instrument on stage lies over the screen.
        for (int n = 1; n <= Room::Instrument_Count; ++n)
            EXPECT_EQ(room->Instrument_Layer[n]->getPosition() == Room::Stage_Position, n == set.instrument);

        for (int k = 1; k <= set.keys; ++k) {
            SCOPED_TRACE(k);
            Rect box = Box_Of(Numbered(set.picture, k));
            Vec2 at = box.center();
            size_t key_mark = Mark();
            size_t bursts = Bursts().size();
            Tap(at);
            EXPECT_EQ(Played(key_mark), std::vector<std::string>{set.prefix + std::to_string(k) + ".mp3"});
            ASSERT_EQ(Bursts().size(), bursts + 1);
            ParticleSystem* burst = Bursts().back();
            ASSERT_TRUE(burst->getTexture());
            EXPECT_TRUE(std::regex_match(burst->getTexture()->name(), note_picture))
                << burst->getTexture()->name();
            Vec2 expected = at;
            if (set.instrument == Room::DRUM) expected = room->Drum_Dish[k]->getPosition();
            if (set.instrument == Room::XYLOPHONE_2)
                expected = room->XYLO2_Ring[k]->getPosition() + Vec2(0, 200);
            if (set.instrument == Room::TRUMPET) expected = {428.37f, 333.33f};
            if (set.instrument == Room::FLUTE) expected = {222.72f, 550.93f};
            EXPECT_NEAR(burst->getPositionX(), expected.x, 0.6);
            EXPECT_NEAR(burst->getPositionY(), expected.y, 0.6);
            driver().wait(0.35);  // the press is over
        }
        if (set.instrument == Room::GUITAR) {
            // The loop buttons replace the background music with a loop (music is on after a first start).
            for (int k = 1; k <= 3; ++k) {
                size_t key_mark = Mark();
                size_t bursts = Bursts().size();
                Tap(Numbered("Musical_GUITAR_Button_%d.png", k));
                EXPECT_EQ(Played(key_mark), std::vector<std::string>{"Common_Button_Click.mp3"});
                EXPECT_EQ(Played(key_mark, "music"),
                          std::vector<std::string>{"Musical_Playground_Music_" + std::to_string(k) + ".mp3"});
                EXPECT_EQ(Bursts().size(), bursts);
                driver().wait(0.35);
            }
            EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 0.3f);
            EXPECT_EQ(Audio::get().getBackgroundMusicFile(), "Musical_Playground_Music_3.mp3");
        }
    }
    driver().wait(3.0);
    EXPECT_TRUE(Bursts().empty()) << "note bursts leave after 3 s";
}

TEST_F(MusicRoomTest, SlidingDownTheXylophonePlaysItsStepsInOrderOnce) {
    Open_Room();
    Enter(Room::XYLOPHONE_1);
    Rect top = Box_Of("Musical_XYLOPHONE_Step_1.png"), bottom = Box_Of("Musical_XYLOPHONE_Step_7.png");
    float x = top.center().x;
    size_t mark = Mark();
    driver().down(x, top.getMaxY() - 2);
    for (float y = top.getMaxY() - 6; y > bottom.getMinY() - 20; y -= 6) {
        driver().move(x, y);
        driver().wait(1 / 60.0);
    }
    // Back up over the last step while it still bounces: it does not play again.
    driver().move(x, bottom.center().y);
    driver().wait(1 / 60.0);
    driver().up(x, bottom.center().y);
    std::vector<std::string> expected;
    for (int k = 1; k <= 7; ++k) expected.push_back("Musical_XYLOPHONE_1_" + std::to_string(k) + ".mp3");
    EXPECT_EQ(Played(mark), expected);
}

// Where two keys overlap, a busy first key lets the next one in test order play, except on the drums, whose
// first dish under the finger decides alone.
TEST_F(MusicRoomTest, ABusyKeyPassesToTheNextKeyExceptOnTheDrums) {
    Open_Room();
    struct Case {
        int instrument;
        const char *upper, *lower;  // pictures of the two overlapping keys, first in test order first
        const char *first_sound, *second_sound;  // a tap, and a second tap while the first key is busy
    };
    const Case cases[] = {
        {Room::TRUMPET, "Musical_Trumpet_Button_1.png", "Musical_Trumpet_Button_2.png",
         "Musical_Trumpet_1.mp3", "Musical_Trumpet_2.mp3"},
        {Room::DRUM, "Musical_Dish_9.png", "Musical_Dish_3.png", "Musical_Drum_9.mp3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_sound);
        Enter(c.instrument);
        Rect a = Box_Of(c.upper), b = Box_Of(c.lower);
        Rect both(std::max(a.getMinX(), b.getMinX()), std::max(a.getMinY(), b.getMinY()), 0, 0);
        both.size = Size(std::min(a.getMaxX(), b.getMaxX()) - both.origin.x,
                         std::min(a.getMaxY(), b.getMaxY()) - both.origin.y);
        ASSERT_GT(both.size.width, 0);
        ASSERT_GT(both.size.height, 0);
        size_t mark = Mark();
        Tap(both.center());
        Tap(both.center());
        std::vector<std::string> expected{c.first_sound};
        if (c.second_sound) expected.push_back(c.second_sound);
        EXPECT_EQ(Played(mark), expected);
        driver().wait(0.5);
        mark = Mark();
        Tap(both.center());
        EXPECT_EQ(Played(mark), std::vector<std::string>{c.first_sound})
            << "playable again once its press ended";
        driver().wait(0.5);
    }
}

TEST_F(MusicRoomTest, IconsFlipIntoTheSlotsInTheOrderTheirCallBacksFire) {
    Open_Room();
    auto slot_of = [&](int n) {
        Sprite* icon = room->Tool_Icon[n];
        for (int s = 1; s <= 7; ++s)
            if (icon->getPosition() == room->Icon_Slot[s]) return s;
        return 0;
    };
    // Six icons in slots 1..6 by increasing number; the one on stage hidden in slot 7.
    auto expect_arranged = [&] {
        int next = 1;
        for (int n = 1; n <= Room::Instrument_Count; ++n) {
            SCOPED_TRACE(n);
            Sprite* icon = room->Tool_Icon[n];
            EXPECT_EQ(icon->getTag(), n);
            EXPECT_FLOAT_EQ(icon->getRotationY(), 0);
            if (n == room->Instrument_No) {
                EXPECT_FALSE(icon->isVisible());
                EXPECT_EQ(slot_of(n), 7);
            } else {
                EXPECT_TRUE(icon->isVisible());
                EXPECT_EQ(slot_of(n), next++);
            }
        }
    };
    expect_arranged();
    const int first = room->Instrument_No;
    const int other = first == 7 ? 6 : 7, third = first == 1 ? 2 : 1;

    Tap(Icon_Point(other));
    EXPECT_EQ(room->Instrument_No, other);
    // A second tap while the icons flip is refused: every icon is busy for 1.5 s.
    driver().wait(1.2);
    size_t mark = Mark();
    Tap(Icon_Point(third));
    EXPECT_EQ(room->Instrument_No, other);
    EXPECT_TRUE(Played(mark).empty());
    // Half way through the turn the icons are edge-on and take their new places.
    driver().wait(0.1);
    EXPECT_FALSE(room->Tool_Icon[other]->isVisible());
    EXPECT_TRUE(room->Tool_Icon[first]->isVisible());
    EXPECT_EQ(room->Visible_Slot, 6);
    driver().wait(0.3);
    expect_arranged();
    Tap(Icon_Point(third));
    EXPECT_EQ(room->Instrument_No, third);
}

TEST_F(MusicRoomTest, GuitarLoopButtonsClickButPlayNoLoopWhenMusicIsOff) {
    Store::get().setBool("MusicOn", false);
    Open_Room();
    Enter(Room::GUITAR);
    size_t mark = Mark();
    Tap("Musical_GUITAR_Button_2.png");
    EXPECT_EQ(Played(mark), std::vector<std::string>{"Common_Button_Click.mp3"});
    EXPECT_TRUE(Played(mark, "music").empty());
    EXPECT_GT(room->Guitar_Loop[2]->getNumberOfRunningActions(), 0) << "it still bounces";
    EXPECT_EQ(Audio::get().getBackgroundMusicFile(), "MainBgSound.mp3");
}

TEST_F(MusicRoomTest, NothingPlaysWhileAPopupIsOpen) {
    Open_Room();
    Enter(Room::XYLOPHONE_1);
    driver().backKey();  // the exit popup
    driver().wait(0.6);
    ASSERT_TRUE(PopupOpen);
    size_t mark = Mark();
    Rect step = Box_Of("Musical_XYLOPHONE_Step_4.png");
    driver().down(step.center().x, step.getMaxY() + 30);
    driver().move(step.center().x, step.center().y);
    driver().wait(0.1);
    driver().up(step.center().x, step.center().y);
    Tap(Icon_Point(Room::HARP));
    EXPECT_TRUE(Played(mark).empty());
    EXPECT_EQ(room->Instrument_No, int(Room::XYLOPHONE_1));
}

}  // namespace
}  // namespace gk::test
