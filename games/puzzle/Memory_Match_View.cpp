/*
 * Runs a pairs game on eight cards, each a picture sprite and a cover sprite in the same place.
 * The picture's name, set when the cards are dealt, is what two picks are compared by. Each tap
 * shifts the previous pick into the Last fields, turns the card and ends in Pair_Check, which
 * keeps a match, waits for a second card or has Reset_Box turn both back. Touches are off from the
 * tap until that outcome is settled. A finished board shrinks away, and Enter_Effect deals the
 * next theme onto the same sprites.
 */
#include "games/puzzle/Memory_Match_View.h"

#include <cstdio>
#include <utility>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

// The four rows stand inside the board's frame (its inner edge runs from about y 136 to y 931), the bottom
// row as clear of the frame as the top one.
constexpr float Top_Row_Y = 830, Row_Step = 195;
constexpr float Turn_Time = 0.2f;             // a quarter turn about the vertical axis
const float Card_Scale = Item_Scale - 0.05f;  // a dealt card

// The cover of each theme (1..3).
const char* const Theme_Cover[Memory_Match_View::Theme_Count + 1] = {
    "", "MMV_Front_Card_1.png", "MMV_Front_Card_2.png", "MMV_Front_Card_1.png"};

}  // namespace

// ---------------------------------------------------------------- creation

bool Memory_Match_View::init() {
    Row_Count = 4;
    Col_Count = 2;
    Last_Name = Pick_Name = "";
    if (!Frame_Begin(MMV_STN, MMV_Hand)) return false;

    BG = gk::Sprite::create("MMV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    Theme = int(gk::random::platform32() % Theme_Count) + 1;
    // Must precede Fill_Theme_Names and the loop, which need Card_Count and the slot tables.
    Data_Store();
    Fill_Theme_Names();
    for (int r = 1; r <= Row_Count; ++r)
        for (int c = 1; c <= Col_Count; ++c) {
            int k = (r - 1) * Col_Count + c;
            gk::Vec2 at = Slot_Pos[Slot_Order[k]];
            gk::Sprite* picture = gk::Sprite::create(Picture_Name[Picture_Of_Slot(k)]);
            // At scale 0 this first deal isn't seen. Enter_Effect shuffles again and gives the
            // pictures the names that the touch code compares.
            picture->setScale(0);
            picture->setPosition(at);
            addChild(picture);
            gk::Sprite* cover = gk::Sprite::create(Cover_Name);
            cover->setScale(0);
            cover->setPosition(at);
            addChild(cover);
            Picture[r][c] = picture;
            Cover[r][c] = cover;
        }

    Pair_Count = 0;
    Create_Tool_Node();
    Frame_End({.Tool_Entry = true});
    return true;
}

// Slots are numbered row by row: row 2, column 1 is slot 3, at x 200 and y 635. The shuffle then
// decides which slot a cell's card stands in, so a row and column in the Picture and Cover tables
// don't tell where the card is on the screen.
void Memory_Match_View::Data_Store() {
    Card_Count = Row_Count * Col_Count;
    for (int r = 1; r <= Row_Count; ++r)
        for (int c = 1; c <= Col_Count; ++c)
            Slot_Pos[(r - 1) * Col_Count + c] =
                gk::Vec2(200 + 240 * float(c - 1), Top_Row_Y - Row_Step * float(r - 1));
    for (int i = 1; i <= Card_Count; ++i) Slot_Order[i] = i;
    for (int i = 1; i <= Card_Count; ++i)
        std::swap(Slot_Order[i], Slot_Order[gk::random::uniformInt(1, Card_Count)]);
}

void Memory_Match_View::Fill_Theme_Names() {
    for (int i = 1; i <= Card_Count / 2; ++i)
        Picture_Name[i] = Numbered("MMV_Back_Card_%d.png", 4 * (Theme - 1) + i);
    Cover_Name = Theme_Cover[Theme];
}

// Deals a round, both the first and the later ones. It undoes what the last round left on the
// sprites: faded covers, mirrored images and turned cards. Texture and position change while the
// cards are at scale 0, so the new layout isn't given away.
void Memory_Match_View::Enter_Effect() {
    Row_Count = 4;
    Col_Count = 2;
    Last_Name = Pick_Name = "";
    Data_Store();
    gk::Audio::get().playEffect("Tile_effect.mp3");
    Fill_Theme_Names();
    for (int r = 1; r <= Row_Count; ++r)
        for (int c = 1; c <= Col_Count; ++c) {
            int k = (r - 1) * Col_Count + c;
            gk::Vec2 at = Slot_Pos[Slot_Order[k]];
            const std::string& name = Picture_Name[Picture_Of_Slot(k)];
            gk::Sprite* picture = Picture[r][c];
            gk::Sprite* cover = Cover[r][c];
            picture->setTexture(name);
            // onTouchBegan reads this name as the card's identity, so it has to change together
            // with the texture.
            picture->setName(name);
            cover->setTexture(Cover_Name);
            cover->setOpacity(255);
            for (gk::Sprite* card : {picture, cover}) {
                card->setPosition(at);
                card->setVisible(true);
                card->setFlippedX(false);
                card->setRotation(0);
                card->setRotationY(0);
                card->runAction(gk::EaseBackOut(gk::ScaleTo(0.5f, Card_Scale)));
            }
        }
    Pair_Count = 0;
}

// ---------------------------------------------------------------- touches

bool Memory_Match_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (PopupOpen) return true;
    gk::Vec2 p = Touch_Point(touch);
    for (int r = 1; r <= Row_Count; ++r)
        for (int c = 1; c <= Col_Count; ++c) {
            gk::Sprite* cover = Cover[r][c];
            // An upturned card has a hidden cover, so tapping it again does nothing and a card
            // can't be paired with itself.
            if (!cover->getBoundingBox().containsPoint(p) || cover->getNumberOfRunningActions() > 0 ||
                !cover->isVisible() || cover->getOpacity() != 255)
                continue;
            Tap_Count += 1;
            // The old pick moves to Last before the new one is stored; in the other order both
            // would name the same card and match.
            Last_Name = Pick_Name;
            Pick_Name = Picture[r][c]->getName();
            Last_Row = Pick_Row;
            Last_Col = Pick_Col;
            Pick_Row = r;
            Pick_Col = c;
            Box_Click_Action(r, c);
            break;  // covers never overlap
        }
    return true;
}

void Memory_Match_View::Box_Click_Action(int row, int column) {
    // Touches stay off through the turn. Each branch of Pair_Check has to lead back to
    // Touch_Enable, directly or through Reset_Box, or the board stops answering.
    Touch_Disable();
    if (Hand) Hand->Hide_All();
    gk::Audio::get().playEffect("Button_Press.mp3");
    BridgeClass::Vibrate(25);

    gk::Sprite* cover = Cover[row][column];
    gk::Sprite* picture = Picture[row][column];
    // Only the flat spin is reset: a card that was turned back goes on turning from where it stands.
    cover->setRotation(0);
    picture->setRotation(0);
    picture->setFlippedX(false);
    // The cover turns edge-on and vanishes; the picture comes round from edge-on behind it.
    cover->runAction(gk::Sequence(gk::Show(), gk::RotateYTo(Turn_Time, 90), gk::Hide(), gk::RotateYTo(0, 0)));
    // Both sprites take 0.2 s to reach edge-on, so the picture appears just as the cover vanishes.
    // The pair is checked after 0.4 s, when the picture is fully round.
    picture->runAction(gk::Sequence(gk::Hide(), gk::RotateYTo(Turn_Time, 90), gk::Show(),
                                    gk::RotateYTo(Turn_Time, 180), gk::RotateYTo(0, 0),
                                    gk::CallFunc([this] { Pair_Check(); })));
}

// ---------------------------------------------------------------- timed steps

void Memory_Match_View::Pair_Check() {
    // Comparing names before counting taps works because a first card can't match: Last_Name is
    // then either empty or the name of a pair already taken off the board.
    if (Last_Name == Pick_Name) {
        Pair_Count += 1;
        gk::Audio::get().playEffect("MMV_Match_Done_SFX.mp3");
        gk::Sprite* last = Picture[Last_Row][Last_Col];
        gk::Sprite* pick = Picture[Pick_Row][Pick_Col];
        // Opacity 0 marks the cover as out of play for onTouchBegan until the next deal restores
        // it.
        Cover[Last_Row][Last_Col]->setOpacity(0);
        Cover[Pick_Row][Pick_Col]->setOpacity(0);
        for (gk::Sprite* picture : {last, pick})
            picture->runAction(gk::Spawn(
                gk::Sequence(gk::ScaleTo(0.25f, Item_Scale - 0.07f), gk::ScaleTo(0.25f, Card_Scale)),
                gk::RotateBy(0.5f, 360)));
        Particle_Use(this, "MV_Match_Particls.plist", 0, last->getPosition(), 2, 3);
        Particle_Use(this, "MV_Match_Particls.plist", 0.2f, pick->getPosition(), 2, 3);
        Touch_Enable();
        if (Pair_Count == Card_Count / 2)
            scheduleOnce([this](float) { Reset_All_Data(); }, 3.0f, "Reset_All_Data");
    } else if (Tap_Count % 2 == 1) {
        Touch_Enable();  // the first card of a pair: wait for the second
    } else {
        // An even tap without a match is a wrong pair; touches remain off while it is shown for
        // another moment.
        scheduleOnce([this](float) { Reset_Box(); }, 0.2f, "Reset_Box");
    }
}

void Memory_Match_View::Reset_Box() {
    gk::Audio::get().playEffect(gk::random::platform32() % 2 == 1 ? "Memmory_Wrong_2.mp3"
                                                                  : "Memmory_Wrong_1.mp3");
    Turn_Back(Last_Row, Last_Col, true);
    Turn_Back(Pick_Row, Pick_Col, false);
    // Without this, tapping the second card of the wrong pair again would compare its name with
    // itself and count as a match.
    Pick_Name = "";
    Pick_Row = Pick_Col = 0;
    // Turning back takes two quarter turns, 0.4 s, so 0.6 s leaves the covers at rest before the
    // next tap.
    scheduleOnce([this](float) { Touch_Enable(); }, 0.6f, "Touch_Enable");
}

// Turns a mismatched card face down the other way round. Both halves of the turn pass the back of the card,
// which the engine draws mirrored, so the cover is mirrored once more to come out the right way.
void Memory_Match_View::Turn_Back(int row, int column, bool sound) {
    gk::Sprite* cover = Cover[row][column];
    gk::Sprite* picture = Picture[row][column];
    if (!cover || !picture) return;  // cell (0, 0)
    // The cover is still hidden during the first quarter and shows once edge-on, at the moment the
    // picture hides.
    cover->runAction(gk::Sequence(gk::RotateYTo(Turn_Time, -90), gk::FlipX(true), gk::Show(),
                                  gk::RotateYTo(Turn_Time, -180)));
    // Two cards turn back together, and only the call with sound set plays the voice, so it is
    // heard once.
    auto done = gk::CallFunc([sound] {
        if (sound) gk::Audio::get().playEffect("Ch_Girl_Oh_No.mp3");
    });
    picture->runAction(
        gk::Sequence(gk::RotateYTo(Turn_Time, -90), gk::Hide(), gk::FlipX(true), std::move(done)));
}

void Memory_Match_View::Reset_All_Data() {
    for (int r = 1; r <= Row_Count; ++r)
        for (int c = 1; c <= Col_Count; ++c)
            for (gk::Sprite* card : {Picture[r][c], Cover[r][c]}) {
                card->setFlippedX(false);
                card->runAction(gk::EaseBackIn(gk::ScaleTo(0.5f, 0)));
            }
    Theme = Theme == Theme_Count ? 1 : Theme + 1;
    // The cards need 0.5 s to shrink, so they are gone before Enter_Effect changes their pictures
    // and places.
    scheduleOnce([this](float) { Enter_Effect(); }, 1.0f, "Enter_Effect");
}
