// The screen base: what every full-screen layer of the game holds once. The scene factory and the creation
// order, the fitting to the window, the touch gate over the scene's whole event dispatch and the tap sound.
// The levels reach it through the mini-game frame; the loading, home and level screens derive from it
// directly.
//
// A screen looks like this:
//
//   class Home_Screen : public Screen {
//   public:
//       static gk::Scene* createScene() { return Screen::createScene<Home_Screen>(); }
//   protected:
//       friend class Screen;  // the factory reaches the protected constructor and creation step
//       Home_Screen() = default;
//       bool init() override;  // builds the screen; ends with Fit_Screen()
//   };
#pragma once

#include <string>

#include "engine/Node.h"

class Setting_Panel;

class Screen : public gk::Layer {
  public:
    // Creates an empty scene and the screen layer T and runs its creation step; a layer whose creation fails
    // is discarded and the scene stays empty.
    template <class T>
    static gk::Scene* createScene() {
        gk::Scene* scene = gk::Scene::create();
        if (T* layer = make<T>()) scene->addChild(layer);
        return scene;
    }
    // The layer alone (held by the engine's orphan pool until added); null when its creation fails.
    template <class T>
    static T* make() {
        T* layer = new T();
        registerOrphan(layer);
        Screen* screen = layer;
        return screen->init() ? layer : nullptr;
    }

    virtual bool init() { return true; }

    // --- touch gate: the scene's whole event dispatch ---
    virtual void Touch_Enable();
    virtual void Touch_Disable();
    virtual void Touch_Duration(float t);  // off now, on after t s; a pending re-enable is cancelled first
    virtual void Tap_Sound();              // plays Tap_Sound_File

    std::string Tap_Sound_File = "Button_Press.mp3";

    // Scales `node` from design units to the window (Max_ScaleX, Max_ScaleY).
    static void Fit_Layer(gk::Node* node);

  protected:
    Screen() = default;
    // This screen is a fitted layer; `panel`, its child, undoes that and fits its own button layer.
    void Fit_Screen(Setting_Panel* panel = nullptr);
};
