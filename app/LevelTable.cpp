/*
 * Maps level numbers to scenes and performs the switch into a level. The table's index is the
 * level number, and row() is the single range check through which the lookups go, so a bad number
 * becomes a null factory, a null scene or an empty name instead of a stray read.
 * Level_Table_Replace_Scene is the entry used by both the level screen and the driver; it takes no
 * argument, so Selected_Level must be set before the call. Interim_Level is a stand-alone frame
 * that reads the same table for its handles and title.
 */
#include "app/LevelTable.h"

#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "games/action/BalloonSplash.h"
#include "games/action/Balloon_Pop.h"
#include "games/action/Caterpillar_Kill.h"
#include "games/action/Cupcake_Eating.h"
#include "games/action/Donut_Collect.h"
#include "games/action/Flappy_Unicorn_View.h"
#include "games/action/Food_Collect.h"
#include "games/action/Hot_Air_Balloon.h"
#include "games/action/Maze_Puzzle_View.h"
#include "games/action/UnicornRun_View.h"
#include "games/action/Vegetable_Move.h"
#include "games/puzzle/Character_Match.h"
#include "games/puzzle/Dot_Connect_View.h"
#include "games/puzzle/Dressup_View.h"
#include "games/puzzle/Dressup_View_Two.h"
#include "games/puzzle/Expression_Making_View.h"
#include "games/puzzle/FindOddOne_View.h"
#include "games/puzzle/FishShadow_Match_View.h"
#include "games/puzzle/Fridgemagnet_View.h"
#include "games/puzzle/HalfPuzzle.h"
#include "games/puzzle/Jigsaw_View.h"
#include "games/puzzle/Memory_Match_View.h"
#include "games/puzzle/Popit_View.h"
#include "games/puzzle/Smart_Shape.h"
#include "kit/Mini_Game.h"
#include "kit/Setting_Panel.h"
#include "music/Musical_Insrument.h"
#include "phone/Call_View.h"
#include "phone/Message_View.h"

namespace {

// One level's entry. panel and hand point to the global handle variables, not to the nodes: the
// globals are null when the table is built and change with each screen, so the current value is
// reached by dereferencing at the time of use. The defaults give entry 0, which is no level, an
// empty name and null pointers.
struct Level_Row {
    const char* name = "";
    Setting_Panel** panel = nullptr;
    Hand_Indication** hand = nullptr;
    Level_Factory factory = nullptr;
};

// One line per level. A level's own screen replaces Interim_Level_Scene with its factory, for example
// &Mini_Game::createScene<Memory_Match_View>.
const Level_Row kLevels[28] = {
    {},
    /*  1 */ {"Flappy_Unicorn_View", &FUV_STN, &FUV_Hand, &Flappy_Unicorn_View::createScene},
    /*  2 */ {"Caterpillar_Kill", &CK_STN, &CK_Hand, &Caterpillar_Kill::createScene},
    /*  3 */ {"Vegetable_Move", &VM_STN, &VM_Hand, &Vegetable_Move::createScene},
    /*  4 */ {"Cupcake_Eating", &CE_STN, &CE_Hand, &Cupcake_Eating::createScene},
    /*  5 */ {"Donut_Collect", &Donut_STN, &Donut_Hand, &Donut_Collect::createScene},
    /*  6 */ {"Balloon_Pop", &Pop_STN, &Pop_Hand, &Balloon_Pop::createScene},
    /*  7 */ {"Smart_Shape", &SS_STN, &SS_Hand, &Smart_Shape::createScene},
    /*  8 */ {"Fridgemagnet_View", &FMV_STN, &FMV_Hand, &Fridgemagnet_View::createScene},
    /*  9 */ {"FishShadow_Match_View", &FSMV_STN, &FSMV_Hand, &FishShadow_Match_View::createScene},
    /* 10 */ {"Hot_Air_Balloon", &HAB_STN, &HAB_Hand, &Hot_Air_Balloon::createScene},
    /* 11 */ {"Character_Match", &CM_STN, &CM_Hand, &Character_Match::createScene},
    /* 12 */ {"Memory_Match_View", &MMV_STN, &MMV_Hand, &Memory_Match_View::createScene},
    /* 13 */ {"Popit_View", &Popit_STN, &Popit_Hand, &Popit_View::createScene},
    /* 14 */ {"Jigsaw_View", &JV_STN, &JV_Hand, &Jigsaw_View::createScene},
    /* 15 */ {"Expression_Making_View", &EMV_STN, &EMV_Hand, &Expression_Making_View::createScene},
    /* 16 */ {"BalloonSplash", &BS_STN, &BS_Hand, &BalloonSplash::createScene},
    /* 17 */ {"Dot_Connect_View", &DCCV_STN, &DCCV_Hand, &Dot_Connect_View::createScene},
    /* 18 */ {"FindOddOne_View", &FOOV_STN, &FOOV_Hand, &FindOddOne_View::createScene},
    /* 19 */ {"Musical_Insrument", &Musical_STN, &Musical_Hand, &Musical_Insrument::createScene},
    /* 20 */ {"Food_Collect", &FCV_STN, &FCV_Hand, &Food_Collect::createScene},
    /* 21 */ {"Maze_Puzzle_View", &MPV_STN, &MPV_Hand, &Maze_Puzzle_View::createScene},
    /* 22 */ {"HalfPuzzle", &HP_STN, &HP_Hand, &HalfPuzzle::createScene},
    /* 23 */ {"UnicornRun_View", &URV_STN, &URV_Hand, &UnicornRun_View::createScene},
    /* 24 */ {"Call_View", &Phone_STN, &Phone_Hand, &Call_View::createScene},
    /* 25 */ {"Message_View", &MV_STN, &MV_Hand, &Message_View::createScene},
    /* 26 */ {"Dressup_View", &DV_STN, &DV_Hand, &Dressup_View::createScene},
    /* 27 */ {"Dressup_View_Two", &DVT_STN, &DVT_Hand, &Dressup_View_Two::createScene},
};

// Levels 1..27 give their entry. -1 (home), 0 (level screen) and 28 or more give null, which
// callers must test before using the row.
const Level_Row* row(int level) {
    return (level >= 1 && level <= 27) ? &kLevels[level] : nullptr;
}

// A level whose own screen is not built yet: the frame with its panel and hint hand, and its name.
class Interim_Level : public Mini_Game {
  public:
    // Reads the level from Selected_Level, so that has to be set before the scene is created. When
    // the frame cannot begin, it returns false before adding any content.
    bool init() override {
        const Level_Row* r = row(Selected_Level);
        static Setting_Panel* spare_panel = nullptr;
        static Hand_Indication* spare_hand = nullptr;
        if (!Frame_Begin(r ? *r->panel : spare_panel, r ? *r->hand : spare_hand)) return false;
        // Order -1 puts the backdrop beneath the children added at the default order.
        addChild(gk::LayerColor::create(gk::Color4B(250, 214, 236, 255)), -1);
        auto* title = gk::Label::createWithTTF(r ? r->name : "", "MilkyNice-Clean.ttf", 48);
        title->setTextColor(gk::Color4B(120, 60, 160, 255));
        title->setPosition(320, 620);
        addChild(title);
        auto* number =
            gk::Label::createWithTTF("Level " + std::to_string(Selected_Level), "MilkyNice-Clean.ttf", 64);
        number->setTextColor(gk::Color4B(120, 60, 160, 255));
        number->setPosition(320, 520);
        addChild(number);
        Frame_End();
        return true;
    }
};

}  // namespace

gk::Scene* Interim_Level_Scene() {
    return Mini_Game::createScene<Interim_Level>();
}

// Hands back the function without calling it, so looking a level up creates nothing.
Level_Factory Level_Table_Factory(int level) {
    const Level_Row* r = row(level);
    return r ? r->factory : nullptr;
}

// An unknown level gives an empty string, never null, so the result can be used as text without a
// test.
const char* Level_Class_Name(int level) {
    const Level_Row* r = row(level);
    return r ? r->name : "";
}

// Each call runs the factory again. The result is null for a level outside 1..27, so the caller
// has to check it.
gk::Scene* Level_Scene(int level) {
    Level_Factory f = Level_Table_Factory(level);
    return f ? f() : nullptr;
}

// Gives the scene fade in seconds. With a threshold of 90, a count of 95 gives 0 when online and 1
// when offline; a count of 80 gives 1 either way. Equality counts as reached, so with both globals
// at their starting 0 an online switch has no fade.
float Level_Fade_Duration(bool online) {
    return (online && Full_Ad_CNT >= Full_AD_Delay) ? 0.0f : 1.0f;
}

void Level_Table_Replace_Scene() {
    // Set before the scene is built, so code that runs during the level's creation already sees
    // it.
    IS_Print = true;
    float d = Level_Fade_Duration(BridgeClass::Is_Connected());
    gk::Scene* scene = Level_Scene(Selected_Level);
    // With no scene the current screen simply stays, though IS_Print remains true.
    if (scene) gk::Director::getInstance()->replaceScene(scene, d);
}
