#include "phone/Call_View.h"

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

// Where each contact sits in the list: two columns, nine rows 230 apart; contact 13 is off the list.
const gk::Vec2 kContactPos[Call_View::Contact_Count + 1] = {
    {},          {575, 2160}, {275, 550},  {575, 780},  {275, 780},  {575, 1010}, {275, 1010},
    {575, 1240}, {275, 1240}, {575, 1470}, {275, 1470}, {575, 1700}, {275, 1700}, {275000, 180000},
    {575, 1930}, {275, 1930}, {575, 550},  {275, 2160}, {575, 2390}, {275, 2390},
};

// Digit x on the display while it fills up: row d holds slots 1..d, centred.
const float kDigitX[6][5] = {
    {}, {425}, {362, 488}, {300, 425, 550}, {237, 362, 488, 613}, {175, 300, 425, 550, 677},
};
// Once it has wrapped the five places are a ring: the newest digit sits rightmost.
const float kRingX[5] = {175, 300, 425, 550, 677};
constexpr float kDigitY = 185;

const gk::Size kFullBleed{852, 1236};

}  // namespace

gk::Scene* Call_View::createScene() {
    return Mini_Game::createScene<Call_View>();
}

// ---------------------------------------------------------------- creation

bool Call_View::init() {
    Own_Level = Selected_Level;
    Digit_Count = 0;
    Digit_Wrapped = false;
    if (!Frame_Begin(Phone_STN, Phone_Hand)) return false;
    // The call view is silent apart from its own effects.
    gk::Audio::get().stopBackgroundMusic();

    BG = gk::Sprite::create("Call_View_Bg.png");
    BG->setName("BG");
    BG->setPosition(320, 568);
    addChild(BG);
    Phone_Layer = gk::Layer::create();  // covers the design space exactly, like the view itself
    Phone_Layer->setName("Phone_Layer");
    addChild(Phone_Layer);

    Number_Panel = gk::Sprite::create("Phone_Number_Panel.png");
    Number_Panel->setName("Number_Panel");
    Number_Panel->setPosition(320, 920);
    Phone_Layer->addChild(Number_Panel);
    for (int k = 1; k <= 9; ++k) {
        gk::Sprite* key = gk::Sprite::create(Numbered("Phone_Button_%d.png", k));
        key->setName(Numbered("Dial_Btn_%d", k));
        key->setScale(Item_Scale - 0.1f);
        key->setPosition(110 + 210 * ((k - 1) % 3), 450 - 125 * ((k - 1) / 3));
        Phone_Layer->addChild(key);
        Dial_Btn[k - 1] = key;
    }
    Contacts_Btn = gk::Sprite::create("Phone_Contact.png");
    Contacts_Btn->setName("Contacts_Btn");
    Contacts_Btn->setScale(Item_Scale - 0.1f);
    Contacts_Btn->setPosition(175, 70);
    Phone_Layer->addChild(Contacts_Btn);
    Call_Btn = gk::Sprite::create("Phone_Call.png");
    Call_Btn->setName("Call_Btn");
    Call_Btn->setScale(Item_Scale - 0.1f);
    Call_Btn->setPosition(475, 70);
    Call_Btn->runAction(gk::RepeatForever(gk::Sequence(gk::RotateTo(0.15f, -5), gk::RotateTo(0.15f, 5))));
    Phone_Layer->addChild(Call_Btn);

    for (int i = 1; i <= 5; ++i) {
        gk::Sprite* slot = gk::Sprite::create();
        slot->setName(Numbered("Digit_Slot_%d", i));
        slot->setScale(0.42f);
        Park(slot);
        Number_Panel->addChild(slot);
        Digit_Slot[i - 1] = slot;
    }

    Contact_Popup_Create();
    Call_From_Popup_Create();
    Call_Dim = gk::Sprite::create("CV_BGb.png");
    Call_Dim->setName("Call_Dim");
    Call_Dim->setPosition(320, 568);
    Call_Dim->setVisible(false);
    addChild(Call_Dim, 1);  // behind the call popup

    STN->Mbl_Object_Show();
    Frame_End({.Enter_Delay = 0.5f, .Update = true});
    return true;
}

void Call_View::Contact_Popup_Create() {
    Contacts_Popup = gk::Sprite::create("Call_View_Bg.png");
    Contacts_Popup->setName("Contacts_Popup");
    Contacts_Popup->setPosition(320, 568);
    Contacts_Popup->setVisible(false);
    Phone_Layer->addChild(Contacts_Popup, 10);

    Contact_List = gk::ScrollView::create();
    Contact_List->setName("Contact_List");
    Contact_List->setDirection(gk::ScrollView::Direction::VERTICAL);
    Contact_List->setAnchorPoint({0, 0});
    // The contact places are measured on a full-bleed background of the call popup's size; a background
    // drawn to the design size alone is centred on it, so the two columns stay centred on the screen.
    gk::Size drawn = Contacts_Popup->getContentSize();
    Contact_List->setPosition((drawn.width - kFullBleed.width) / 2, (drawn.height - kFullBleed.height) / 2);
    Contact_List->setContentSize(gk::Size(740, 1186 + 0.6f * Max_Gap_HEIGHT));
    Contact_List->setBounceEnabled(true);
    Contact_List->setScrollBarEnabled(true);
    Contact_List->setVisible(false);
    Contact_List->runAction(gk::Sequence(gk::DelayTime(0.05f), gk::Show()));
    Contacts_Popup->addChild(Contact_List);

    for (int n = 1; n <= Contact_Count; ++n) {
        gk::Button* contact = gk::Button::create(Numbered("Phone_Contact_%d.png", n));
        contact->setName(Numbered("Contact_Btn_%d", n));
        contact->setEnabled(true);
        contact->setVisible(true);
        contact->setScale(Item_Scale);
        contact->setTag(n);
        contact->setPosition(kContactPos[n]);
        contact->addTouchEventListener([this](gk::Ref* b, gk::TouchEventType e) { Level_ThumbClick(b, e); });
        Contact_List->addChild(contact);
        Contact_Btn[n - 1] = contact;

        gk::Button* name = gk::Button::create(Numbered("Phone_ContactNo_%d.png", n));
        name->setName(Numbered("Contact_No_Btn_%d", n));
        name->setScale(Item_Scale);
        name->setTag(n);
        name->setPosition(kContactPos[n] - gk::Vec2(0, 100));
        Contact_List->addChild(name);
        Contact_No_Btn[n - 1] = name;
    }
    Contact_No_Btn[12]->setVisible(false);
    Contact_No_Btn[12]->setScale(0);
    gk::Size one = Contact_Btn[0]->getContentSize();
    Contact_List->setInnerContainerSize(gk::Size(2.5f * one.width, 10 * one.height));
}

// ---------------------------------------------------------------- touches

bool Call_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // A popup of the panel, the 0.15 s lock after a button sound or a hang-up, or the view on its way out.
    if (PopupOpen || BG->getNumberOfRunningActions() > 0 || View_Leaving()) return true;
    gk::Vec2 world = touch->getLocation();
    // The phone layer lies exactly over the view, so its space is the view's (L); P is the call popup's.
    gk::Vec2 l = Phone_Layer->convertToNodeSpace(world);
    gk::Vec2 p = Call_Popup->convertToNodeSpace(world);
    bool pad_open = !Contacts_Popup->isVisible() && !Call_Popup->isVisible();

    if (pad_open) {
        for (int k = 1; k <= 9; ++k) {
            if (!Dial_Btn[k - 1]->getBoundingBox().containsPoint(l)) continue;
            Dial_Key(k);
            break;
        }
    }
    if (pad_open && !Call_Active && Contacts_Btn->getBoundingBox().containsPoint(l)) {
        for (gk::Button* contact : Contact_Btn) contact->setEnabled(true);
        Contact_Click_Method();
        return true;
    }
    if (pad_open && Call_Btn->getBoundingBox().containsPoint(l)) {
        Random_Call();
        return true;
    }
    if (Call_Popup->isVisible() && !Contacts_Popup->isVisible() && Cut_Btn->isVisible() && Is_Live(Cut_Btn) &&
        Cut_Btn->getBoundingBox().containsPoint(p)) {
        Call_Cut_Method();
    }
    return true;
}

void Call_View::Touch_Enable() {
    Contact_List->setTouchEnabled(true);
    Mini_Game::Touch_Enable();
}

void Call_View::Touch_Disable() {
    Contact_List->setTouchEnabled(false);
    Mini_Game::Touch_Disable();
}

void Call_View::Tap_Sound() {
    gk::Audio::get().stopEffect(Sound_Id);
    if (Hand) Hand->Hide_All();
    gk::Audio::get().playEffect("Button_Press.mp3");
    BridgeClass::Vibrate(30);
    BG->runAction(gk::DelayTime(0.15f));
}

void Call_View::Dial_Key(int key) {
    gk::Audio::get().playEffect(Numbered("Dail_Number_%d.mp3", key));
    BridgeClass::Vibrate(40);
    gk::Sprite* button = Dial_Btn[key - 1];
    if (button->getNumberOfRunningActions() == 0) {
        auto shake = gk::Sequence(gk::EaseBackOut(gk::MoveBy(0.05f, {-5, 0})),
                                  gk::EaseBackOut(gk::MoveBy(0.05f, {5, 0})));
        button->runAction(gk::Repeat(shake, 5));
    }
    Digit_Count += 1;
    Number_Click(key);
}

void Call_View::Number_Click(int digit) {
    if (Digit_Count >= 6) {
        Digit_Wrapped = true;
        Digit_Count = 1;
    }
    int d = Digit_Count;
    if (!Digit_Wrapped) {
        for (int i = 0; i < d; ++i) Digit_Slot[i]->setPosition(kDigitX[d][i], kDigitY);
    } else {
        // Slot d goes rightmost, the four after it in ring order fill the places to its left.
        for (int i = 0; i < 5; ++i) Digit_Slot[(d + i) % 5]->setPosition(kRingX[i], kDigitY);
    }
    gk::Sprite* slot = Digit_Slot[d - 1];
    slot->setTexture(Numbered("Phone_Disp_Number_%d.png", digit));
    slot->setVisible(true);
}

void Call_View::Contact_Click_Method() {
    Tap_Sound();
    Contacts_Btn->setScale(Item_Scale - 0.1f);
    Scale_In_out(Contacts_Btn, 0, 1);
    Contact_List->jumpToTop();
    Contacts_Popup->setVisible(true);
    Call_Popup->setVisible(false);
}

void Call_View::Level_ThumbClick(gk::Ref* button, gk::TouchEventType event) {
    if (event != gk::TouchEventType::ENDED) return;
    if (PopupOpen || Call_Active || View_Leaving() || button->getNumberOfRunningActions() > 0) return;
    Touch_Duration(0.25f);
    auto* contact = static_cast<gk::Button*>(button);
    contact->runAction(gk::Sequence(gk::ScaleTo(0.1f, Item_Scale - 0.1f), gk::ScaleTo(0.1f, Item_Scale),
                                    gk::CallFunc([this, contact] { Contact_Call(contact); })));
}

void Call_View::Random_Call() {
    // Callers 1..16 only: the video callers answer from the contact list alone.
    Caller_No = int(gk::random::platform32() & 15u);
    if (Caller_No == 0) Caller_No = 16;
    Prepare_Call();
    Call_Dial_Method();
}

// ---------------------------------------------------------------- timed steps

void Call_View::Contact_Call(gk::Button* contact) {
    Caller_No = contact->getTag();
    Prepare_Call();
    for (gk::Button* c : Contact_Btn) c->setEnabled(false);
    Scale_In_out(contact, 0, 1);
    Call_Dial_Method();
}

void Call_View::Call_Screen_Shown() {
    Contacts_Popup->setVisible(false);
}

void Call_View::Call_Screen_Hidden() {
    Contacts_Popup->setVisible(false);
    Phone_Layer->setRotation(0);
    Clear_Number_Display();
}

void Call_View::Clear_Number_Display() {
    Digit_Count = 0;
    Digit_Wrapped = false;
    for (gk::Sprite* slot : Digit_Slot) Park(slot);
}

bool Call_View::View_Leaving() const {
    // Both ways out set the level number back only when the scene changes, so the panel's pending change
    // is what tells, 0.31 s (done) or 0.5 s (YES) ahead.
    if (Selected_Level != Own_Level) return true;
    return STN && (STN->isScheduled("Replace_LevelScreen") || STN->isScheduled("Replace_Sceen"));
}

// ---------------------------------------------------------------- per-frame step

void Call_View::update(float) {
    // The list and its buttons hear touches only while no popup of the panel is open.
    bool open = !PopupOpen;
    Contact_List->setTouchEnabled(open);
    for (gk::Button* contact : Contact_Btn) contact->setTouchEnabled(open);
    // Leaving mid-call: the caller's looping voice and the ring must not play on over the next screens.
    if (Call_Active && View_Leaving()) Call_Silence();
}
