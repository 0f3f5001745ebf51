/*
 * Scales screen layers to the window and gates touches through the director's single input
 * dispatcher, which affects all its listeners at once.
 */
#include "kit/Screen.h"

#include "app/Globals.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "kit/Setting_Panel.h"

void Screen::Fit_Layer(gk::Node* node) {
    node->setScale(Max_ScaleX, Max_ScaleY);
}

void Screen::Fit_Screen(Setting_Panel* panel) {
    Fit_Layer(this);
    // The inverse cancels the layer's scale: at 1.25 the panel gets 0.8, and the product is 1.
    if (panel) panel->setScale(1 / Max_ScaleX, 1 / Max_ScaleY);
}

// ---------------------------------------------------------------- touch gate

void Screen::Touch_Enable() {
    gk::Director::getInstance()->input().setEnabled(true);
}
void Screen::Touch_Disable() {
    gk::Director::getInstance()->input().setEnabled(false);
}

void Screen::Touch_Duration(float t) {
    // Otherwise a 1 s gate followed at 0.5 s by a 3 s gate would open at 1 s instead of 3.5 s.
    unschedule("Touch_Enable");
    Touch_Disable();
    scheduleOnce([this](float) { Touch_Enable(); }, t, "Touch_Enable");
}

void Screen::Tap_Sound() {
    gk::Audio::get().playEffect(Tap_Sound_File);
}
