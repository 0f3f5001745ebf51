// Skeletons: the input is a skeleton JSON, optionally followed by a line "---atlas---" and an atlas. Both
// parsers run, then a node is made from the files and every animation is played for a few frames.
#include "engine/Skeleton.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::folder();
    std::string json = text, atlas;
    if (auto cut = text.find("\n---atlas---\n"); cut != std::string::npos) {
        json = text.substr(0, cut);
        atlas = text.substr(cut + 13);
    }
    SkeletonData d;
    Atlas a;
    std::string error;
    parseSkeletonJson(json, 0.5f, d, error);
    parseAtlas(atlas, a, error);
    // A fresh name each run: the loader shares parsed files by name.
    static int n = 0;
    std::string base = "s" + std::to_string(n++ % 2);
    fuzz::write(base + ".json", json);
    fuzz::write(base + ".atlas", atlas);
    auto* s = Skeleton::createWithJsonFile(base + ".json", base + ".atlas", 0.5f);
    Director::getInstance()->getRunningScene()->addChild(s);
    s->setScale(-1, 1);
    for (auto& [name, anim] : d.animations) {
        s->setAnimation(0, name, true);
        s->addAnimation(1, name, false, 0.1f);
        fuzz::frames(2);
        s->getBoundingBox();
    }
    s->removeFromParent();
    fuzz::frames(1);
    return 0;
}
