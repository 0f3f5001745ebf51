// Program entry: hands the game's application object and the driver hooks to the engine runtime.
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Runtime.h"

namespace {
// Interim first scene until the game's start-up lands.
class DemoApp : public gk::Application {
public:
    bool onLaunch() override {
        auto* d = gk::Director::getInstance();
        d->setDesignResolution(gk::Size(640, 1136));
        auto* scene = gk::Scene::create();
        auto* bg = gk::LayerColor::create(gk::Color4B(250, 214, 236, 255));
        scene->addChild(bg);
        auto* title = gk::Label::createWithTTF("Glimmerkin", "MilkyNice-Clean.ttf", 80);
        title->setPosition(320, 700);
        title->setTextColor(gk::Color4B(120, 60, 160, 255));
        scene->addChild(title);
        d->runWithScene(scene);
        return true;
    }
    void onBackground() override { gk::Director::getInstance()->stopAnimation(); }
    void onForeground() override { gk::Director::getInstance()->startAnimation(); }
};
}  // namespace

int main(int argc, char** argv) {
    gk::GameHooks hooks;
    hooks.makeApp = [] { return std::make_unique<DemoApp>(); };
    return gk::runMain(argc, argv, hooks);
}
