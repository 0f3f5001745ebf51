/*
 * Builds the grown-ups' settings screen, the rest screen and the home-screen button that leads to
 * the settings through the grown-up gate. The corner creates its three pages once and lists what
 * can be touched in Controls; Touch_Began() searches that list and passes a touch to an entry's
 * press or drag function. Settings go to the store as they change, and the volume and dress-up
 * controls also apply them at once. The rest screen leads back home when the gate is passed, after
 * storing that today's limit is lifted.
 */
#include "app/Parents_Corner.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/Globals.h"
#include "app/Parents.h"
#include "bridge/BridgeClass.h"
#include "desktop/Desktop_Platform.h"
#include "desktop/Parents_Settings.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Input.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Store.h"
#include "phone/MainScreen.h"

namespace {

constexpr const char* kFont = "MilkyNice-Clean.ttf";
constexpr const char* kClick = "Common_Button_Click.mp3";
const gk::Color4B kInk(90, 40, 140, 255);
// Minutes in the order the limit button steps through them; 0 means no limit.
constexpr int kLimits[] = {0, 15, 30, 45, 60};
// Compared with the raw key code of the release event, not with the engine's KeyCode.
constexpr int kCornerKey = 'p';

// The bounding box is in the parent's space, so the touch is converted to that space first. Only
// the node's own visibility is tested: a node on a hidden page still counts as visible here, and
// Touch_Began() excludes it by its tab.
bool hit(const gk::Node* n, gk::Vec2 world) {
    return n->isVisible() && n->getParent() &&
           n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(world));
}

void press(gk::Node* n) {
    gk::Audio::get().playEffect(kClick);
    const float s = n->getScaleX();
    // Stops whatever else animates the node, so the two scalings do not compete with an earlier
    // action.
    n->stopAllActions();
    n->runAction(gk::Sequence(gk::ScaleTo(0.1f, s * 0.9f), gk::ScaleTo(0.1f, s)));
}

// Adds the label in the ink colour at z-order 2, above the bars and sprites of a page; callers
// that need white change the colour afterwards.
gk::Label* label(const std::string& text, float size, gk::Vec2 at, gk::Node* parent) {
    auto* l = gk::Label::createWithTTF(text, kFont, size);
    l->setTextColor(kInk);
    l->setPosition(at);
    parent->addChild(l, 2);
    return l;
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

// Flushes at once, so a setting does not depend on a later save.
void store(const char* key, int v) {
    gk::Store::get().setInt(key, v);
    gk::Store::get().flush();
}

// Which levels are ticked: the grown-ups' choice once made, else what the configuration shows now.
int hiddenMask() {
    auto& s = gk::Store::get();
    // Testing for the key, not for a non-zero value, lets a stored 0 count as a choice: no level
    // hidden.
    if (s.all().count(parents::kLevelsHidden)) return s.getInt(parents::kLevelsHidden);
    // A set bit means hidden, with level v at bit v - 1. All 27 bits start set, and each level the
    // configuration shows clears its own; level 3 clears bit 2, value 4. Entries outside 1..27 are
    // passed over, since they would shift out of range.
    int mask = (1 << 27) - 1;
    for (int j = 1; j <= std::clamp(Total_Show_Lvl, 0, 27); ++j)
        if (Show_Lvl_Thumb[j] >= 1 && Show_Lvl_Thumb[j] <= 27) mask &= ~(1 << (Show_Lvl_Thumb[j] - 1));
    return mask;
}

// A bar chart on a card centred at `centre`: one bar per value, the tallest filling the chart's height, a
// caption under each bar and the largest value in the title.
void barChart(gk::Node* page, const std::string& title, gk::Vec2 centre, const std::vector<float>& values,
              const std::vector<std::string>& captions, float captionSize) {
    auto* card = gk::Sprite::create("PC_Chart.png");
    card->setPosition(centre);
    page->addChild(card);
    const float bottom = centre.y - 200, left = centre.x - 250, width = 500, height = 215;
    // Starts at 0, so an empty or all-zero list gives "most 0" and no bars.
    float top = 0;
    for (float v : values) top = std::max(top, v);
    char heading[96];
    std::snprintf(heading, sizeof(heading), "%s (most %.0f)", title.c_str(), top);
    label(heading, 28, {centre.x, centre.y + 132}, page);
    auto* bars = gk::DrawNode::create();
    bars->setName("Chart_" + title);
    page->addChild(bars, 1);
    // At least one step, to avoid dividing by zero on an empty list. Fourteen days get about 35.7
    // units each, 27 levels about 18.5.
    const float step = width / float(std::max<size_t>(values.size(), 1));
    for (size_t i = 0; i < values.size(); ++i) {
        const float x = left + step * float(i);
        // Scaled to the largest value: with 10 and 20 minutes the bars are 107.5 and 215 high.
        // Each bar fills the middle 70 percent of its step, which leaves gaps between neighbours.
        const float h = top > 0 ? values[i] / top * height : 0;
        if (h > 0)
            bars->drawSolidRect({x + step * 0.15f, bottom + 75}, {x + step * 0.85f, bottom + 75 + h},
                                gk::Color4F{1.0f, 0.45f, 0.7f, 1.0f});
        // Reads captions by the same index, so the caller must pass at least as many captions as
        // values.
        label(captions[i], captionSize, {x + step / 2, bottom + 58}, page);
    }
}

}  // namespace

// ---------------------------------------------------------------- the corner

bool Parents_Corner::init() {
    // A global flag that Parents_Button checks before it reacts; it is cleared here so that it
    // does not stay set from an earlier screen.
    PopupOpen = false;
    auto* bg = gk::Sprite::create("PC_Corner_BG.png");
    bg->setPosition(320, 568);
    bg->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);
    addChild(bg);
    const float top = 1136 + Max_Gap_HEIGHT;
    label("Parents' corner", 48, {320, top - 60}, this);
    auto* home = gk::Sprite::create("BT_HOME_STN.png");
    home->setName("Corner_Home");
    home->setScale(0.6f);
    home->setPosition(55 - Max_Gap_WIDTH, top - 60);
    addChild(home, 3);
    // An entry holds the node, the press function, the drag function and the tab it belongs to; -1
    // makes it active on all tabs. Earlier entries win where nodes overlap.
    Controls.push_back({home, [this](gk::Vec2) { Go_Home(); }, nullptr, -1});

    const char* names[3] = {"Settings", "Levels", "Summary"};
    for (int t = 0; t < 3; ++t) {
        // All pages exist from the start and only their visibility changes later. The Build_
        // functions below add to these nodes, so the loop has to come first.
        Pages[t] = gk::Node::create();
        Pages[t]->setName(std::string("Page_") + names[t]);
        addChild(Pages[t], 1);
        Tabs[t] = gk::Sprite::create("PC_Tab.png");
        Tabs[t]->setName(std::string("Tab_") + names[t]);
        Tabs[t]->setPosition(120 + 200 * t, top - 150);
        addChild(Tabs[t], 2);
        auto* l = label(names[t], 30, {95, 42}, Tabs[t]);
        l->setTextColor(gk::Color4B(255, 255, 255, 255));
        Controls.push_back({Tabs[t], [this, t](gk::Vec2) { Show_Tab(t); }, nullptr, -1});
    }
    Build_Settings();
    Build_Levels();
    Build_Summary();
    Show_Tab(0);

    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event*) { return Touch_Began(t->getLocation()); };
    touch->onTouchMoved = [this](gk::Touch* t, gk::Event*) {
        // Drag functions get the point in the space of the node's parent, the same space
        // Touch_Began() uses, even when the finger has left the node.
        if (Dragging && Dragging->drag)
            Dragging->drag(Dragging->node->getParent()->convertToNodeSpace(t->getLocation()));
    };
    touch->onTouchEnded = [this](gk::Touch*, gk::Event*) {
        // A point far outside any page tells the drag function that the finger has lifted. The
        // slider takes x below -1e8 as this signal and stores its value.
        if (Dragging && Dragging->drag) Dragging->drag({-1e9f, -1e9f});
        Dragging = nullptr;
    };
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(touch, this);
    auto keys = gk::KeyboardListener::create();
    keys->onKeyReleased = [this](int, gk::KeyCode key, gk::Event*) {
        if (key == gk::KeyCode::Back) Go_Home();
    };
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(keys, this);
    Fit_Screen();
    gk::Journal::get().record("parents", {{"op", "corner"}});
    return true;
}

void Parents_Corner::Show_Tab(int tab) {
    // Touch_Began() reads Tab to ignore the controls of hidden pages, so it must change together
    // with the visibility.
    Tab = tab;
    for (int t = 0; t < 3; ++t) {
        Pages[t]->setVisible(t == tab);
        Tabs[t]->setTexture(t == tab ? "PC_Tab_On.png" : "PC_Tab.png");
    }
}

// The first matching control takes the touch. The result is true even when nothing was hit, so the
// corner still claims the touch.
bool Parents_Corner::Touch_Began(gk::Vec2 world) {
    for (auto& c : Controls) {
        if (c.tab >= 0 && c.tab != Tab) continue;
        if (!hit(c.node, world)) continue;
        const gk::Vec2 local = c.node->getParent()->convertToNodeSpace(world);
        if (c.press) c.press(local);
        if (c.drag) {
            // Points into Controls, which is filled during init() and not changed afterwards;
            // adding entries during a drag could leave the pointer dangling.
            Dragging = &c;
            // Dragging starts with the first contact, so a plain tap on a slider already moves it
            // there.
            c.drag(local);
        }
        return true;
    }
    return true;
}

void Parents_Corner::Go_Home() {
    gk::Audio::get().playEffect(kClick);
    Touch_Disable();
    gk::Director::getInstance()->replaceScene(MainScreen::createScene(), 0.5f);
}

gk::Label* Parents_Corner::Row_Label(const std::string& text, float y, int tab) {
    auto* l = label(text, 30, {30, y}, Pages[tab]);
    // Anchored at the left edge, so the text starts at x = 30 however long it grows, as when 5%
    // becomes 100%.
    l->setAnchorPoint({0, 0.5f});
    return l;
}

// Adds a volume slider to the settings page. The caption and knob follow the finger through
// show(), while the chosen value is held in a shared integer until it is stored.
void Parents_Corner::Add_Slider(const std::string& name, const char* key, float y) {
    auto* caption = Row_Label("", y, 0);
    auto* bar = gk::Sprite::create("PC_Slider_Bar.png");
    bar->setName("Slider_" + name);
    bar->setPosition(495, y);
    bar->setScale(0.8f, 1.0f);
    Pages[0]->addChild(bar, 1);
    auto* knob = gk::Sprite::create("PC_Slider_Knob.png");
    knob->setScale(1.0f, 0.8f);
    bar->addChild(knob);
    const float w = bar->getContentSize().width, h = bar->getContentSize().height;
    auto show = [caption, knob, name, w, h](int percent) {
        caption->setString(name + " " + std::to_string(percent) + "%");
        knob->setPosition(w * float(percent) / 100.0f, h / 2);
    };
    show(std::clamp(gk::Store::get().getInt(key, parents::kLevelDefault), 0, 100));
    // The level follows the finger; it is stored when the finger lifts.
    auto percent = std::make_shared<int>(-1);
    // No press function: the drag function does all the work. The shared integer lets separate
    // calls work on one value; -1 means that no drag is under way.
    Controls.push_back({bar, nullptr,
                        [=](gk::Vec2 local) {
                            if (local.x < -1e8f) {
                                // Stores once per drag instead of on each movement, then resets
                                // the value for the next one.
                                if (*percent >= 0) store(key, *percent);
                                *percent = -1;
                                return;
                            }
                            // The local point is in the page; the bar spans its width around its centre.
                            const float span = w * bar->getScaleX();
                            // The position along the bar as a fraction, clamped to 0..1 and
                            // rounded to steps of 5 percent: 0.52 * 20 = 10.4 rounds to 10, which
                            // gives 50%. The bar's scale is included because the point is measured
                            // on the page.
                            float t = (local.x - (bar->getPositionX() - span / 2)) / span;
                            *percent = int(std::lround(std::clamp(t, 0.0f, 1.0f) * 20)) * 5;
                            show(*percent);
                            // setVolumeLevels() takes both levels together, so the one not being
                            // dragged is read from the store and passed along unchanged.
                            const float other = float(gk::Store::get().getInt(key == parents::kEffectsLevel
                                                                                  ? parents::kMusicLevel
                                                                                  : parents::kEffectsLevel,
                                                                              parents::kLevelDefault)) /
                                                100.0f;
                            const float mine = float(*percent) / 100.0f;
                            // Effects come first, then music. The test compares pointers, not
                            // text, so Add_Slider() must be given the constant from parents::
                            // itself.
                            if (key == parents::kEffectsLevel)
                                gk::Audio::get().setVolumeLevels(mine, other);
                            else
                                gk::Audio::get().setVolumeLevels(other, mine);
                        },
                        0});
    // A hit on the knob's overhang counts as the bar.
    bar->setContentSize(gk::Size(w, std::max(h, 60.0f)));
    knob->setPositionY(bar->getContentSize().height / 2);
}

// Adds an on/off row to the settings page. If `then` is given, it takes over the storing as well
// as the effect; otherwise the new value is written to `key`.
void Parents_Corner::Add_Toggle(const std::string& name, const char* key, bool def, float y,
                                std::function<void(bool)> then) {
    auto* caption = Row_Label("", y, 0);
    auto* tick = gk::Sprite::create("PC_Tick_On.png");
    tick->setName("Toggle_" + name);
    tick->setPosition(580, y);
    Pages[0]->addChild(tick, 1);
    auto show = [caption, tick, name](bool on) {
        caption->setString(name + ": " + onOff(on));
        tick->setTexture(on ? "PC_Tick_On.png" : "PC_Tick_Off.png");
    };
    show(gk::Store::get().getBool(key, def));
    Controls.push_back({tick,
                        [=](gk::Vec2) {
                            // Uses the same default as the first display, so a setting that was
                            // never stored flips from what is shown: "Links out" starts on, and
                            // the first tap stores off.
                            const bool on = !gk::Store::get().getBool(key, def);
                            press(tick);
                            if (then)
                                then(on);
                            else {
                                gk::Store::get().setBool(key, on);
                                gk::Store::get().flush();
                            }
                            show(on);
                        },
                        nullptr, 0});
}

// A tap steps the stored limit through kLimits, and the pill shows the new value at once. A lift
// already given for today stays in force.
void Parents_Corner::Add_Limit(float y) {
    auto* caption = Row_Label("", y, 0);
    auto* pill = gk::Sprite::create("PC_Tab_On.png");
    pill->setName("Limit");
    pill->setScale(0.8f);
    pill->setPosition(545, y);
    Pages[0]->addChild(pill, 1);
    auto* value = label("", 34, {95, 42}, pill);
    value->setTextColor(gk::Color4B(255, 255, 255, 255));
    auto show = [caption, value](int minutes) {
        caption->setString("Play time a day");
        value->setString(minutes ? std::to_string(minutes) + " min" : "no limit");
    };
    show(gk::Store::get().getInt(parents::kDayLimit));
    Controls.push_back({pill,
                        [=](gk::Vec2) {
                            const int now = gk::Store::get().getInt(parents::kDayLimit);
                            size_t i = 0;
                            while (i < std::size(kLimits) && kLimits[i] != now) ++i;
                            // From 30 the next limit is 45, and from 60 it wraps round to 0. A
                            // stored value missing from the list leaves i at 5, so the next one is
                            // 15.
                            const int next = kLimits[(i + 1) % std::size(kLimits)];
                            press(pill);
                            store(parents::kDayLimit, next);
                            show(next);
                        },
                        nullptr, 0});
}

void Parents_Corner::Build_Settings() {
    const float top = 1136 + Max_Gap_HEIGHT - 260;
    // Seven steps must fit between the first row and the bottom. With no height gap, top is 876
    // and the step (876 - 120) / 7 = 108; on taller screens it stops growing at 110.
    const float step = std::min(110.0f, (top - 120 + Max_Gap_HEIGHT) / 7);
    Add_Slider("Sound effects", parents::kEffectsLevel, top);
    Add_Slider("Music", parents::kMusicLevel, top - step);
    Add_Toggle("Links out", parents::kLinksOut, true, top - 2 * step, nullptr);
    Add_Toggle("Rating prompt", parents::kRatingPrompt, true, top - 3 * step, nullptr);
    Add_Toggle("All dress-up items open", parents::kItemsAllOpen, false, top - 4 * step,
               [](bool on) { Parents_Set_Items_All_Open(on); });
    Add_Limit(top - 5 * step);
    Add_Toggle("Quit lock", parents::kQuitLock, false, top - 6 * step, nullptr);
    char today[64];
    // Whole minutes, rounded down: 119 s shows 1. The text is made when the corner opens and does
    // not count on while it is shown.
    std::snprintf(today, sizeof(today), "Played today: %d min", Parents_Seconds_Today() / 60);
    label(today, 28, {320, top - 7 * step + 10}, Pages[0]);
}

void Parents_Corner::Build_Levels() {
    const std::vector<int> order = desktop::Level_Order();
    const float top = 1136 + Max_Gap_HEIGHT - 300;
    // Six rows of five have to fit. With no height gap, top is 836 and a row takes 776 / 6, about
    // 129; the cap is 130.
    const float rowStep = std::min(130.0f, (top - 60 + Max_Gap_HEIGHT) / 6);
    label("Tick the levels the level screen shows", 28, {320, top + 78}, Pages[1]);
    for (size_t k = 0; k < order.size(); ++k) {
        const int v = order[k];
        auto* thumb = gk::Sprite::create("LS_Thumb_" + std::to_string(v) + ".png");
        thumb->setName("Corner_Thumb_" + std::to_string(v));
        const float size = std::min(rowStep - 14, 104.0f);
        // Brings thumbnails of any width to the same size, at most 104; the lower bound of 1
        // avoids dividing by zero.
        thumb->setScale(size / std::max(1.0f, thumb->getContentSize().width));
        // The index fills each row from the left: k = 7 lands in the third column of the second
        // row, at x = 320.
        thumb->setPosition(80 + 120 * float(k % 5), top - rowStep * float(k / 5));
        Pages[1]->addChild(thumb);
        auto* tick = gk::Sprite::create("PC_Tick_On.png");
        tick->setName("Corner_Tick_" + std::to_string(v));
        tick->setScale(0.7f);
        tick->setPosition(thumb->getPositionX() + size / 2 - 8, thumb->getPositionY() - size / 2 + 8);
        Pages[1]->addChild(tick, 1);
        // Reads the mask again on each call, so the tick and the dimming show what is stored, not
        // a remembered state.
        auto show = [thumb, tick, v] {
            const bool shown = !((hiddenMask() >> (v - 1)) & 1);
            tick->setTexture(shown ? "PC_Tick_On.png" : "PC_Tick_Off.png");
            thumb->setOpacity(shown ? 255 : 110);
        };
        show();
        Controls.push_back({thumb,
                            [=](gk::Vec2) {
                                press(tick);
                                // Flips this level's bit and stores the whole mask. The first tap
                                // therefore turns the configuration's list into the grown-ups'
                                // own, and hiddenMask() no longer consults the configuration.
                                store(parents::kLevelsHidden, hiddenMask() ^ (1 << (v - 1)));
                                show();
                            },
                            nullptr, 1});
    }
}

void Parents_Corner::Build_Summary() {
    // Has to come before Played() is read, so that the charts include the seconds counted up to
    // now.
    Parents_Report_Play();
    const int today = Parents_Today();
    std::map<int, float> perDay, perLevel;
    for (const auto& p : Analytics::Played()) {
        // The window is today and the 13 days before it. The level totals on the next line have no
        // window and take in all the records returned.
        if (p.day > today - 14 && p.day <= today) perDay[p.day] += float(p.seconds) / 60.0f;
        perLevel[p.level] += float(p.seconds) / 60.0f;
    }
    std::vector<float> days, levels;
    std::vector<std::string> dayNames, levelNames;
    for (int d = today - 13; d <= today; ++d) {
        // Indexing the map gives 0 for a day without play, so that day keeps its place in the
        // chart as an empty column.
        days.push_back(perDay[d]);
        // Keeps just the day of the month: "2024-05-07" becomes "07".
        dayNames.push_back(Parents_Day_Text(d).substr(8));
    }
    // Play outside a level is recorded as level 0 and so is left out of this chart, though it does
    // count in the daily one.
    for (int v = 1; v <= 27; ++v) {
        levels.push_back(perLevel[v]);
        levelNames.push_back(std::to_string(v));
    }
    const float top = 1136 + Max_Gap_HEIGHT - 200;
    barChart(Pages[2], "Minutes a day, two weeks", {320, top - 215}, days, dayNames, 20);
    barChart(Pages[2], "Minutes per level", {320, top - 645}, levels, levelNames, 15);
}

// ---------------------------------------------------------------- the rest screen

bool Rest_Screen::init() {
    PopupOpen = false;
    auto& audio = gk::Audio::get();
    audio.stopAllEffects();
    // The music goes on very quietly if it is switched on, and is silent otherwise.
    audio.setBackgroundMusicVolume(gk::Store::get().getBool("MusicOn") ? 0.01f : 0.0f);
    auto* bg = gk::Sprite::create("PC_Rest_BG.png");
    bg->setPosition(320, 568);
    bg->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);
    addChild(bg);
    auto* title = gk::Label::createWithTTF("Time for a rest", kFont, 60);
    title->setTextColor(gk::Color4B(255, 243, 168, 255));
    title->setPosition(320, 860);
    addChild(title, 2);
    // Asleep: the greeting's first pose held still, dimmed, breathing slowly, with z's drifting up.
    auto* unicorn = gk::Skeleton::createWithJsonFile("Baby_Unicorn.json", "Baby_Unicorn.atlas", 1);
    unicorn->setName("Sleeping_Unicorn");
    // The setup pose comes first because it resets the attachments; set afterwards, it would open
    // the eye again.
    unicorn->setToSetupPose();
    unicorn->setAttachment("eye", "eye_closed");
    unicorn->setScale(0.6f);
    unicorn->setPosition(325, 230);
    unicorn->setColor(gk::Color3B(150, 150, 200));
    addChild(unicorn, 1);
    // Only the height changes, from 0.6 to 0.62 and back over 4 s, which reads as slow breathing.
    unicorn->runAction(
        gk::RepeatForever(gk::Sequence(gk::ScaleTo(2.0f, 0.6f, 0.62f), gk::ScaleTo(2.0f, 0.6f, 0.6f))));
    for (int i = 0; i < 3; ++i) {
        auto* z = gk::Sprite::create("PC_Sleep_Z.png");
        z->setOpacity(0);
        z->setPosition(420, 560);
        addChild(z, 2);
        // The waits before and after add up to 3 s for each z, so all three loops last 5.7 s and
        // stay one second apart. Place puts the z back at its start while it is still transparent,
        // so the jump is not seen.
        z->runAction(gk::RepeatForever(gk::Sequence(
            gk::DelayTime(1.0f * float(i)), gk::Place({420, 560}), gk::FadeIn(0.3f),
            gk::Spawn(gk::MoveBy(2.4f, {60, 160}), gk::FadeOut(2.4f)), gk::DelayTime(3.0f - float(i)))));
    }
    Grownups_Btn = gk::Sprite::create("PC_Grownups.png");
    Grownups_Btn->setName("Rest_Grownups");
    Grownups_Btn->setPosition(590 + Max_Gap_WIDTH, 1090 + 0.6f * Max_Gap_HEIGHT);
    addChild(Grownups_Btn, 3);

    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event*) {
        // Checking the gate keeps a second tap from opening another one over it.
        if (hit(Grownups_Btn, t->getLocation()) && !Grown_Up_Gate::Is_Open()) {
            press(Grownups_Btn);
            Grown_Up_Gate::Ask("lift the rest", [](bool passed) {
                if (!passed) return;
                // Stored before the home screen opens: the play clock counts there again, and
                // Parents_Limit_Seconds() answers 0 as long as the clock is on this day. Without
                // it the limit, already reached, would bring the rest screen straight back.
                store(parents::kLiftedDay, Parents_Today());
                gk::Journal::get().record("parents", {{"op", "rest lifted"}});
                gk::Director::getInstance()->replaceScene(MainScreen::createScene(), 1.0f);
            });
        }
        return true;
    };
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(touch, this);
    Fit_Screen();
    return true;
}

// ---------------------------------------------------------------- the home screen's button

void Open_Parents_Corner() {
    // Reached by both tap and key, so the check for an open gate sits here and covers the two.
    if (Grown_Up_Gate::Is_Open()) return;
    Grown_Up_Gate::Ask("parents' corner", [](bool passed) {
        if (!passed) return;
        gk::Director::getInstance()->replaceScene(Parents_Corner::createScene(), 0.5f);
    });
}

// Hands the new object to adopt() before init() runs, and returns null if init() fails.
Parents_Button* Parents_Button::create() {
    auto* b = adopt(new Parents_Button());
    return b->init() ? b : nullptr;
}

bool Parents_Button::init() {
    setTexture("PC_Grownups.png");
    setName("Grownups_Btn");
    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event*) {
        // Returning false leaves the touch to other listeners. This happens while a popup is open,
        // when the touch misses the button, or while an action such as the 0.2 s press animation
        // still runs on it.
        if (PopupOpen || !hit(this, t->getLocation()) || getNumberOfRunningActions() > 0) return false;
        Ask();
        return true;
    };
    // A touch the button claims goes no further, so nothing beneath it reacts to the same tap.
    touch->setSwallowTouches(true);
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(touch, this);
    auto keys = gk::KeyboardListener::create();
    keys->onKeyReleased = [this](int code, gk::KeyCode, gk::Event*) {
        // The keyboard way in; it respects an open popup as the touch does.
        if (code == kCornerKey && !PopupOpen) Ask();
    };
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(keys, this);
    return true;
}

void Parents_Button::Ask() {
    press(this);
    Open_Parents_Corner();
}
