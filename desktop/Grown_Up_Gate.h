// The desktop's grown-up gate: a card over the running screen asking for the product of two one-digit
// numbers written in words ("seven times eight"), answered on a number pad or with the keyboard's digits.
// A fresh question every time from the platform random source; products are always two digits and the
// answer needs OK, so random tapping passes about once in 1700 tries. A wrong answer, the close key, the back
// key or 30 s without input close it. While open it swallows every touch and key of the screen beneath.
//
// In the dump: the card is the layer "Grown_Up_Gate_View"; the label named "Gate_Question" holds the words,
// the keys are named "Gate_Key_0".."Gate_Key_9", "Gate_Key_OK" and "Gate_Close".
#pragma once

#include <string>

#include "bridge/BridgeClass.h"

namespace desktop {

// Installs the gate as the platform's (Grown_Up_Gate::Set); Uninstall removes it.
void Install_Gate();
void Uninstall_Gate();

// Seconds without input after which the gate closes.
constexpr float kGateIdleSeconds = 30.0f;

// The words of a number 0..9 ("zero".."nine").
const char* Number_Word(int n);

}  // namespace desktop
