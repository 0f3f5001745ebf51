// Level 25, the pretend phone's chat: a friend sends an animated emoji as the screen opens; the child picks
// emoji from a six-page picker at the bottom, each pick is posted as the child's message, and the friend
// answers two seconds later with a random emoji. Messages rise as new ones arrive and are removed once they
// have left the top of the screen, so a long chat keeps a bounded number of nodes.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/Mini_Game.h"
#include "phone/Emoji_Animations.h"

class Message_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Message_View>(); }
    bool init() override;

    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;

    // Pages the picker by dx (-1024: next page, 1024: previous); Page_No is already the new page.
    void Next_Prev_Call(float dx);
    // The friend's turn: posts the friend's message.
    void Boy_Message();
    // Posts one message: the friend's (random emoji) when Friend_Turn, else the child's Picked_Emoji.
    void Message_Generate();
    void Common_Message_Code(const std::string& avatar, int emoji, bool child_side, float avatar_x,
                             gk::Vec2 bubble_offset);
    void Generate_Particle(const std::string& file, gk::Vec2 position);
    void Emoji_Apply(int n, gk::Sprite* node) { ::Emoji_Apply(n, node); }

    // --- fields ---
    gk::Sprite* Emoji_Node[Emoji_Count + 1] = {};  // 1..36, the picker
    gk::Sprite* Next_Btn = nullptr;
    gk::Sprite* Prev_Btn = nullptr;
    int Page_No = 1;
    int Picked_Emoji = 8;
    gk::Layer* Message_Layer = nullptr;  // the posted messages: one avatar node each
    int Message_Count = 0;               // messages posted so far; each avatar carries its number as tag
    bool Friend_Turn = false;
    bool Reply_Pending = false;
    unsigned Emoji_Sound_Id = 0;
    gk::Sprite* Tap_Lock = nullptr;  // its 0.2 s wait blocks further emoji taps

    static constexpr int Bubble_Tag = 5;
    static constexpr int Emoji_Tag = 4;
    static constexpr float Message_Rise = 210;

  private:
    // True once every piece of the message is above the top of the visible screen.
    bool Risen_Off_Screen(gk::Node* avatar) const;
};
