// The food collect (level 20): a little unicorn by a shopping bag in front of a cupboard of 18 foods. A
// thought bubble shows the food it wants; the child drags that food into the bag. A right choice flies in
// with praise and the next wish follows; anything else goes back to its shelf. After ten wishes the level
// starts over with a fresh scene.
//
// Phases: 0 (the first half second, nothing can be picked) -> 1 (play) -> 2 (ten wishes done).
// Items carry tag -1 on the shelf and 1 once bagged; a bagged item is never picked again.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/Mini_Game.h"

class Food_Collect : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Food_Collect>(); }
    static constexpr int Item_Count = 18;

    // --- fields (index 0 of the item tables is unused) ---
    std::vector<int> Order_List;
    int Wish_Index = 0;
    int Play_Phase = 0;
    int Drag_Item = 0;
    bool Is_Dragging = false;
    std::array<gk::Sprite*, Item_Count + 1> Item{};
    gk::Sprite* Drag_Picture = nullptr;
    gk::Sprite* Bag_Back = nullptr;
    gk::Sprite* Bag_Up = nullptr;
    gk::Sprite* Think_Popup = nullptr;
    gk::Sprite* Wish_Picture = nullptr;
    gk::Sprite* Body = nullptr;
    gk::Sprite* Face = nullptr;

    // --- creation ---
    bool init() override;
    void Charcter_Create();
    void Enter_Effect() override;
    void generateRandom(int count);
    int getNum(std::vector<int>& list);

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    bool Own_Item_At(gk::Vec2 p) const override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Thinking_Popup_Open_Close();
    void Trolly_Gifts_Create();
    void Exprsn_Sound();
    void View_Done() override;  // the end of the ten wishes (not called on its own)
    void Indiacation_Show();    // the bubble's hint move again (not called on its own)

    static gk::Rect Bag_Area() { return {370, 160, 180, 110}; }

  private:
    int Wanted() const;
    void Start_Hint();
};
