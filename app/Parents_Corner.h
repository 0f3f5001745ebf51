// The parents' corner (a screen behind the grown-up gate), the rest screen at the day's play-time limit, and
// the small grown-ups button of the home screen that leads to the corner.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

// The corner: settings, levels shown and the play summary, on three tabs. Back key or the home button: home.
class Parents_Corner : public Screen {
  public:
    static gk::Scene* createScene() { return Screen::createScene<Parents_Corner>(); }
    static Parents_Corner* create() { return make<Parents_Corner>(); }
    bool init() override;

    void Show_Tab(int tab);  // 0 settings, 1 levels, 2 summary

  private:
    struct Control {
        gk::Node* node;  // what takes the touch
        std::function<void(gk::Vec2 local)> press, drag;
        int tab;
    };
    void Build_Settings();
    void Build_Levels();
    void Build_Summary();
    gk::Label* Row_Label(const std::string& text, float y, int tab);
    void Add_Slider(const std::string& name, const char* key, float y);
    void Add_Toggle(const std::string& name, const char* key, bool def, float y,
                    std::function<void(bool)> then);
    void Add_Limit(float y);
    bool Touch_Began(gk::Vec2 world);
    void Go_Home();

    gk::Node* Pages[3] = {};
    gk::Sprite* Tabs[3] = {};
    std::vector<Control> Controls;
    const Control* Dragging = nullptr;
    int Tab = 0;
};

// At the day's limit: the unicorn asleep under a night sky, quiet music; only the gate lifts it (for the rest
// of the day).
class Rest_Screen : public Screen {
  public:
    static gk::Scene* createScene() { return Screen::createScene<Rest_Screen>(); }
    static Rest_Screen* create() { return make<Rest_Screen>(); }
    bool init() override;

  private:
    gk::Sprite* Grownups_Btn = nullptr;
};

// The home screen's small grown-ups button (and the "p" key there): the gate, then the corner.
class Parents_Button : public gk::Sprite {
  public:
    static Parents_Button* create();
    bool init();
    void Ask();
};

// Opens the corner after the gate (from the home screen's button or key).
void Open_Parents_Corner();
