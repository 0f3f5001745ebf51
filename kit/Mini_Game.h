// The mini-game frame: the base of every level layer. On top of the screen base (scene factory, fitting,
// touch gate, tap sound) it holds once what every level shares: the creation order, the two companions
// (hint hand and in-game panel), the hint hand's part of the tap sound and the tool members. A level class
// overrides only what its game needs.
//
// A level looks like this:
//
//   class Memory_Match_View : public Mini_Game {
//   public:
//       static gk::Scene* createScene() { return Mini_Game::createScene<Memory_Match_View>(); }
//       bool init() override {
//           if (!Frame_Begin(MMV_STN, MMV_Hand)) return false;   // hint hand and panel
//           ...build the level...
//           Frame_End({.Tool_Entry = true});                       // touches, fitting, schedules
//           return true;
//       }
//       void Enter_Effect() override;
//       bool onTouchBegan(gk::Touch* t, gk::Event* e) override;
//   };
//
// The level class needs a public default constructor (the implicit one is fine).
#pragma once

#include <functional>
#include <string>

#include "app/Globals.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

class Setting_Panel;
class Hand_Indication;

class Mini_Game : public Screen {
  public:
    // --- always present ---
    virtual void Enter_Effect() {}
    virtual void View_Done() {}
    void Tap_Sound() override;  // hides the hint hand, plays Tap_Sound_File
    // One-at-a-time touch callbacks on the level layer (points in world units; Touch_Point converts).
    // Does a touch at `p` (this layer's space) fall on one of the level's own touchable items? The panel asks
    // before its done button acts, so an item the button overlaps still takes the finger.
    virtual bool Own_Item_At(gk::Vec2 p) const {
        (void)p;
        return false;
    }
    virtual bool onTouchBegan(gk::Touch*, gk::Event*) { return true; }
    virtual void onTouchMoved(gk::Touch*, gk::Event*) {}
    virtual void onTouchEnded(gk::Touch*, gk::Event*) {}
    virtual void onTouchCancelled(gk::Touch* t, gk::Event* e) { onTouchEnded(t, e); }

    // --- tools and hints ---
    virtual void
    Tool_Entry_Exit();  // hint counter + 1; the first call schedules Tool_Indication after 0.51 s
    virtual void Tool_Indication();  // hides the hint hand (levels add their guided hint)
    virtual void Tap_Indication();   // hides the hint hand (levels add their tap hint)
    // The child picked up a tool: `sprite` hides, the tool node shows `picture` at `position`.
    virtual void Click_Common_Action(gk::Sprite* sprite, const std::string& picture, gk::Vec2 position);
    virtual void Tool_End();     // tool used up or dropped: stop tool, hints, background, tool sound
    virtual void Reset_Began();  // as Tool_End, but the tool node keeps its actions
    // A step is done: praise (unless Praise_On_Done is false) and the small particle at `position`.
    virtual void Tool_Done_Particle(gk::Vec2 position);
    // Variant of the levels with their own particle file: Particle_Use(Done_Particle_File, delay, z 1,
    // Done_Particle_Sound) at `position`, praise delay + 0.2 s later.
    virtual void Tool_Done_Particle(gk::Vec2 position, float delay);
    // Variant without arguments (dress-up levels define it).
    virtual void Tool_Done_Particle() {}

    // --- shared fields ---
    Setting_Panel* STN = nullptr;     // same as the level's panel global
    Hand_Indication* Hand = nullptr;  // same as the level's hand global
    gk::Sprite* BG = nullptr;         // background (set by the level)
    gk::Sprite* Tool = nullptr;       // tool node (Create_Tool_Node)
    bool Tool_Busy = false;
    unsigned Tool_Sound_ID = 0;
    int Hint_Counter = -1;
    bool Praise_On_Done = true;
    std::string Done_Particle_File;
    int Done_Particle_Sound = 1;

    struct Frame_Options {
        float Enter_Delay = 0.5f;  // Enter_Effect once after this (negative: not scheduled)
        bool Tool_Entry = false;   // schedule Tool_Entry_Exit once after 1 s
        bool Update = false;       // schedule the per-frame update
    };

  protected:
    Mini_Game() = default;

    // The start of creation: Direction = 1, hint counter -1, the hint hand and the panel at z-order 3, stored
    // in the level's two globals and in Hand / STN. Reads Selected_Level through the panel.
    bool Frame_Begin(Setting_Panel*& panelGlobal, Hand_Indication*& handGlobal);
    // The end of creation, after the level is built: touch callbacks, the fitting scales (layer and inverse
    // on the panel), the schedules.
    void Frame_End(const Frame_Options& options);
    void Frame_End() { Frame_End(Frame_Options{}); }
    // The empty tool node: z-order 2, anchor (0.5, 0), scale Item_Scale, hidden.
    gk::Sprite* Create_Tool_Node();
    // The score box of the scored and counting games: "Score_Box.png" at Item_Scale, added at `position`
    // and z-order `z`, with a "%d" label in "MilkyNice-Clean.ttf" at size 100 and `textColor` inside it.
    // Returns the label; `box` receives the box.
    gk::Label* Create_Score_Box(gk::Sprite*& box, gk::Vec2 position, gk::Color4B textColor, int z = 0);
    // A touch's point in this layer's space.
    gk::Vec2 Touch_Point(gk::Touch* touch) const;

    // --- carry and drop ---
    // A piece picked up (Click_Common_Action) rides on the tool node: Carry_Move keeps it under the finger,
    // Carry_Drop asks the level's Drop_Tool whether it landed and sends one that did not back through
    // Tool_End, whose levels return it with Send_Tool_Home.
    //
    //   void onTouchMoved(gk::Touch* t, gk::Event*) override { Carry_Move(t); }
    //   void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    //   bool Drop_Tool() override;  // placed it (or began its own way back): true
    //   void Tool_End() override { Mini_Game::Tool_End(); Send_Tool_Home(Tool_Home(Panel, thumb), thumb); }
    //
    // Is a piece being carried? Levels with a carry flag of their own answer with it.
    virtual bool Carrying() const { return Tool_Busy; }
    // The level's test on the lift: true when the carried piece was placed, or when the level has already
    // started its way back (a shake that ends in Tool_End).
    virtual bool Drop_Tool() { return false; }
    // The carried piece follows `touch`; false when nothing is carried.
    bool Carry_Move(gk::Touch* touch);
    // On the lift: the level's drop test, and a piece still carried after it goes back (Tool_End).
    void Carry_Drop();
    // Where the tool node stands to cover `thumb`, a child of `panel`: the thumb's place in this layer, less
    // the tool's hang above its anchor.
    gk::Vec2 Tool_Home(const gk::Node* panel, const gk::Node* thumb) const;
    // The tool glides to `home` in `seconds` and hides; `thumb` shows again as it lands, then `landed` runs.
    void Send_Tool_Home(gk::Vec2 home, gk::Node* thumb, float seconds = 0.2f,
                        std::function<void()> landed = nullptr);
    // From the tool node's anchor down to its centre (it hangs above a finger, see Finger_Lift).
    float Tool_Hang() const;
};
