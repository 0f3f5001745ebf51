// Skeletal animation: a skeleton JSON (bones, slots, region attachments, animations) with a text atlas of
// regions on page pictures (formats in docs/formats.md), posed every frame from its animation tracks.
//
// Node geometry follows the pose: after every pose update the content size is the pose's bounding box and the
// anchor point is the skeleton's origin, so getBoundingBox() (and every hit test built on it) covers the
// attachments as they are drawn now, mirrored or not. The anchor point is therefore managed by the node.
//
// Tracks: setAnimation replaces what a track plays; addAnimation queues an entry that starts `delay` seconds
// after the previous entry ends (one pass of it, even when it loops; a delay of 0 or less starts it right at
// the end). Bone timelines are relative to the setup pose; slot colours set by the game stay until a colour
// timeline writes them.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace gk {

struct SkeletonData {
    struct Bone {
        std::string name;
        int parent = -1;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
    };
    struct Attachment {
        std::string region;  // atlas region name (defaults to the attachment's name)
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::string attachment;  // setup attachment, empty for none
        Color4F color;
        std::map<std::string, Attachment> attachments;  // of the default skin
    };
    struct Key {
        float time = 0, x = 0, y = 0;  // rotate keys use x as the angle
    };
    struct BoneTimeline {
        enum class Kind { Rotate, Translate, Scale } kind;
        int bone = 0;
        std::vector<Key> keys;
    };
    struct AttachmentKey {
        float time = 0;
        std::optional<std::string> name;  // none: hide
    };
    struct ColorKey {
        float time = 0;
        Color4F color;
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<AttachmentKey> attachments;
        std::vector<ColorKey> colors;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
    };
    float width = 0, height = 0;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::map<std::string, Animation> animations;
};

// Parses a skeleton JSON, scaling every length by `scale`; false with `error` for a document that is not a
// usable skeleton. Unknown bone or slot names inside animations are skipped, not fatal.
bool parseSkeletonJson(const std::string& text, float scale, SkeletonData& out, std::string& error);

struct Atlas {
    struct Region {
        std::string name;
        int page = 0;
        Rect rect;  // on the page, pixels from its top-left; w x h as the picture stands (see docs)
        bool rotate = false;
        Size orig;
        Vec2 offset;
    };
    std::vector<std::string> pages;
    std::vector<Region> regions;
    const Region* find(const std::string& name) const;
};
bool parseAtlas(const std::string& text, Atlas& out, std::string& error);

class Skeleton : public Node {
  public:
    // A live slot: its colour and attachment can be changed by the game.
    struct Slot {
        std::string name;
        Color4F color;
        std::string attachment;  // empty: nothing drawn
    };

    // Missing or broken files log one line and give an empty skeleton that plays nothing.
    static Skeleton* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale = 1);
    // From texts in memory, with the atlas pages' pictures in page order (`name` is for log lines).
    static Skeleton* createWithData(const std::string& name, const std::string& json,
                                    const std::string& atlas, const std::vector<TexturePtr>& pages,
                                    float scale = 1);

    // Plays `name` on `track` at once; false (with a log line) for an unknown animation, the track unchanged.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }
    // Name of the animation a track plays now, empty when none.
    std::string getCurrentAnimation(int track = 0) const;
    // Seconds of one pass; 0 (and a log line) for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    bool hasAnimation(const std::string& name) const;
    // Null (and a log line) when there is no such slot.
    Slot* findSlot(const std::string& name);
    bool setAttachment(const std::string& slot, const std::string& attachment);
    // Bones and attachments back to the setup pose (tracks keep playing from the next frame).
    void setToSetupPose();
    bool isLoaded() const { return data_ != nullptr; }
    // The pose's box in the skeleton's own coordinates (origin at the node's position, unscaled).
    Rect getPoseBox() const { return poseBox_; }

    void update(float dt) override;
    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "Skeleton"; }
    void dumpProps(nlohmann::json& out) const override;

    struct Shared;  // parsed data, its atlas and page pictures, shared by every node made from the same files

  protected:
    Skeleton() = default;

  private:
    static Skeleton* make(const std::string& name, std::shared_ptr<const Shared> shared);
    struct Entry {
        const SkeletonData::Animation* anim = nullptr;
        bool loop = false;
        float delay = 0;  // after the previous entry's end
        float time = 0;
    };
    struct Track {
        std::optional<Entry> current;
        std::deque<Entry> queue;
    };
    struct Pose {
        float x, y, rotation, scaleX, scaleY;
        Affine world;
    };
    const SkeletonData::Animation* animation(const std::string& name) const;
    void advance(float dt);
    void applyPose();
    void applyAnimation(const SkeletonData::Animation& a, float time);
    void updateGeometry();

    std::shared_ptr<const Shared> shared_;
    const SkeletonData* data_ = nullptr;
    std::vector<Pose> bones_;
    std::vector<Slot> slots_;
    std::map<int, Track> tracks_;
    float timeScale_ = 1;
    Rect poseBox_;
    std::string file_;
};

}  // namespace gk
