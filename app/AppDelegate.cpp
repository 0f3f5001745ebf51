/*
 * Brings the program up, and pauses or resumes its frame loop. Launching sets up the director,
 * turns the frame size into the fitting globals, writes the first-run keys, starts the music from
 * the stored settings and shows the loading screen last. Fitting has to come before any scene,
 * because a screen such as LevelScreen reads the gap globals while it is being built.
 */
#include "app/AppDelegate.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/Loading_Screen.h"
#include "app/Parents.h"
#include "bridge/BridgeClass.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/Effects.h"

void AppDelegate::Fit_Screen(gk::Size screen) {
    Max_ScaleX = 1.0f;
    Max_ScaleY = 1.0f;
    Max_Gap_WIDTH = 0;
    Max_Gap_HEIGHT = 0;
    if (!(screen.width > 0 && screen.height > 0)) {
        gk::log("Screen fitting: screen size %gx%g is unusable; drawing unfitted", screen.width,
                screen.height);
        return;
    }
    // Compares the screen's shape with the 640x1136 design. 1080x2340 gives r = 1.22, so Y scales
    // by 0.82 and top and bottom each gain about 125 units; 1536x2048 gives r = 0.75, so X scales
    // by 0.75 and each side gains 106.
    float r = (screen.height * 640.0f) / (screen.width * 1136.0f);
    Max_ScaleX = r;
    if (r > 1) {
        Max_ScaleX = 1;
        Max_ScaleY = 1 / r;
    }
    Max_Gap_WIDTH = (1 / Max_ScaleX - 1) * 640 * 0.5f;
    Max_Gap_HEIGHT = (1 / Max_ScaleY - 1) * 1136 * 0.5f;
}

void AppDelegate::First_Run_Defaults() {
    auto& store = gk::Store::get();
    if (store.getBool("First_Time")) return;
    // One batch, so the file gets all of these in a single replacement: a kill part-way through the first
    // start leaves none of them (and the next start writes them all), never "First_Time" without the rest.
    gk::Store::Batch batch(store);
    for (int c = 1; c <= 4; ++c) {
        for (int i = 1; i <= 10; ++i) {
            // Item 3 of each of the four groups starts unlocked, the other nine locked.
            store.setBool(Numbered("Dress_Item_Lock_%d_%d", c, i), i != 3);
            store.flush();
        }
    }
    store.setBool("First_Time", true);
    store.flush();
    store.setBool("SoundOn", true);
    store.flush();
    store.setBool("MusicOn", true);
    store.flush();
    store.setInt("High_Score", 0);
    store.flush();
}

void AppDelegate::Start_Background_Music() {
    auto& audio = gk::Audio::get();
    auto& store = gk::Store::get();
    audio.preloadEffect("MainBgSound.mp3");
    // The track is started even when MusicOn is false, just at volume 0.
    audio.playBackgroundMusic("MainBgSound.mp3", true);
    audio.setBackgroundMusicVolume(store.getBool("MusicOn", true) ? 0.05f : 0.0f);
    audio.setEffectsVolume(store.getBool("SoundOn", true) ? 1.0f : 0.001f);
}

bool AppDelegate::onLaunch() {
    gk::Director* d = gk::Director::getInstance();
    d->setAnimationInterval(1.0 / 60.0);
    Device_SIZE = d->getFrameSize();
    d->setDesignResolution(gk::Size(640, 1136));
    Fit_Screen(Device_SIZE);
    First_Run_Defaults();
    Start_Background_Music();
    Parents_Start();
    Analytics::Start();
    d->runWithScene(Loading_Screen::createScene());
    return true;
}

// Music and effects are left alone: only the frame loop stops.
void AppDelegate::onBackground() {
    gk::Director::getInstance()->stopAnimation();
}
void AppDelegate::onForeground() {
    gk::Director::getInstance()->startAnimation();
}
