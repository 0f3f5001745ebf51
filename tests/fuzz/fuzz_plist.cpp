// Property lists: the reader, then both readers built on it (particles, physics shapes), then a particle
// system made from the file and run for a while.
#include <map>

#include "engine/Particles.h"
#include "engine/ShapeCache.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::folder();
    plist::Value doc;
    std::string error;
    if (plist::parse(text, doc, error)) {
        ParticleConfig c;
        particleConfigFromPList(doc, c, error);
        std::map<std::string, ShapeBody> shapes;
        float ptm;
        std::vector<std::string> warnings;
        parseShapeFile(doc, shapes, ptm, error, warnings);
    }
    fuzz::write("f.plist", text);
    auto* p = ParticleSystem::create("f.plist");
    Director::getInstance()->getRunningScene()->addChild(p);
    fuzz::frames(3);
    p->removeFromParent();
    ShapeCache::getInstance().addShapesWithFile("f.plist");
    ShapeCache::getInstance().removeAllShapes();
    fuzz::frames(1);
    return 0;
}
