// The music room (level 19): seven toy instruments, one on stage at a time, and a tool bar at the top with
// the icons of the other six. Tapping an icon swaps the instrument on stage (the icons flip about the
// vertical axis while they re-arrange). Touching or sliding over a key plays its note, animates the key and
// throws a small burst of notes. No goal, no score: the room is left through the in-game panel.
//
// A key is busy while it runs an action (its entry animation or its press): a busy key does not play, so a
// finger resting on or sliding back over a key does not retrigger it before its press is over.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/Mini_Game.h"

class Musical_Insrument : public Mini_Game {
  public:
    static gk::Scene* createScene();
    bool init() override;

    // Instrument numbers: they index the entry effects, the click handlers, the sound prefixes and the icons.
    enum Instrument { XYLOPHONE_1 = 1, HARP, DRUM, XYLOPHONE_2, TRUMPET, GUITAR, FLUTE };
    static constexpr int Instrument_Count = 7;
    // A layer off stage waits at the kit's parking point; the one on stage lies exactly over the game layer
    // (the engine anchors layers at their centre, so that is the design centre).
    static constexpr gk::Vec2 Stage_Position{320, 568};

    // --- fields ---
    int Instrument_No = XYLOPHONE_1;            // on stage, 1..7
    std::array<std::string, 8> Sound_Prefix{};  // by instrument number; key k plays "<prefix><k>.mp3"
    gk::Vec2 Touch_Pos;                         // last touch, in this layer's space
    gk::Sprite* Background = nullptr;
    gk::Sprite* Tool_Panel = nullptr;
    std::array<gk::Sprite*, 8> Tool_Icon{};  // 1..7, children of the tool bar, tag = instrument number
    std::array<gk::Vec2, 8> Icon_Slot{};     // 1..7 in the tool bar's space; slot 7 keeps the hidden icon
    int Visible_Slot = 0;                    // icons placed so far by the running re-arrangement
    std::array<gk::Layer*, 8> Instrument_Layer{};

    // Parts, 1-based like the keys they are.
    gk::Sprite* XYLO_Body = nullptr;
    std::array<gk::Sprite*, 8> XYLO_Step{};
    gk::Sprite* Harp_Body = nullptr;
    std::array<gk::Sprite*, 7> Harp_Wire{};
    std::array<gk::Sprite*, 11> Drum_Dish{};
    gk::Sprite* XYLO2_Belt_Back = nullptr;
    gk::Sprite* XYLO2_Belt_Up = nullptr;
    std::array<gk::Sprite*, 9> XYLO2_Ring{};
    gk::Sprite* Trumpet_Body = nullptr;
    gk::Sprite* Trumpet_Bell = nullptr;
    std::array<gk::Sprite*, 8> Trumpet_Button{};
    gk::Sprite* Guitar_Body = nullptr;
    gk::Sprite* Guitar_Oval = nullptr;
    gk::Sprite* Guitar_Rectangle = nullptr;
    std::array<gk::Sprite*, 5> Guitar_String{};
    std::array<gk::Sprite*, 4> Guitar_Loop{};
    std::array<gk::Sprite*, 4> Guitar_Peg{};
    gk::Sprite* Flute_Base = nullptr;
    std::array<gk::Sprite*, 7> Flute_Hole{};

    // --- creation ---
    void XYLOPHONE_1_Create();
    void HARP_Create();
    void Drum_Create();
    void XYLOPHONE_2_Create();
    void TRUMPET_Create();
    void GUITAR_Create();
    void FLUTE_Create();
    void Fit_Tool_Bar();  // keeps the tool bar on the screen and clear of the done button
    // Parks every layer and puts every part back into its rest state (picture, scale, visibility,
    // position), stopping what still runs on them.
    void Reset_ALL();
    // Reset_ALL, then the entry effect of the instrument on stage.
    void Instrument_Open();
    void XYLOPHONE_1_Enter_Effect();
    void HARP_Enter_Effect();
    void Drum_Enter_Effect();
    void XYLOPHONE_2_Enter_Effect();
    void TRUMPET_Enter_Effect();
    void GUITAR_Enter_Effect();
    void FLUTE_Enter_Effect();

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;
    // The click handler of the instrument on stage, at the touch point.
    void Play_Instrument();
    void XYLOPHONE_1_Click();
    void HARP_Click();
    void Drum_Click();
    void XYLOPHONE_2_Click();
    void TRUMPET_Click();
    void GUITAR_Click();
    void FLUTE_Click();

    // --- timed steps ---
    // The tool icons flip and re-arrange after a change of instrument; busy for 1.5 s.
    void Reset_Instrument();
    // One burst of notes (a random note picture) at a point of this layer; gone after 3 s.
    void Common_Particle_Play(gk::Vec2 position);
    void JeLLY_Button(gk::Node* node);

  private:
    struct Rest {
        gk::Sprite* part;
        std::string picture;
        gk::Vec2 position;
        float scale;
        bool visible;
    };
    std::vector<Rest> Rest_States;

    gk::Layer* Instrument_Create(int instrument);
    // A part of an instrument, created in its rest state, which Reset_ALL restores.
    gk::Sprite* Add_Part(gk::Node* layer, const std::string& picture, gk::Vec2 rest, float scale,
                         bool visible = true);
    void On_Stage(int instrument);
    // First key of keys[0..count) in test order that holds the touch point and is idle: 1..count, or 0.
    int Free_Key(const gk::Sprite* const* keys, int count) const;
    bool Free_Hit(const gk::Node* key) const;
    void Play_Key(int instrument, int key, gk::Vec2 burst);
    void Guitar_String_Play(int string);
    void Guitar_Loop_Play(int button);
};
