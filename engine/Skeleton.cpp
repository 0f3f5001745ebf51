/*
 * Plays 2D skeletal animations: parses a skeleton from JSON and its texture regions from an atlas
 * text, poses the bones over time and draws a textured quad per visible slot. buildShared joins
 * parsed data, atlas and pages into one block that several nodes may use, while each node keeps
 * its own bones_, slots_ and tracks_. On update, advance moves the track clocks, applyPose
 * rebuilds the pose from the setup values and updateGeometry derives the node's box, which draw
 * then reads. bones_ and slots_ run parallel to the lists in the data, so one index serves both.
 */
#include "engine/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"

namespace gk {

namespace {
using json = nlohmann::json;
constexpr size_t kMaxItems = 10000;  // bones, slots, keys per timeline: far above any real file
constexpr double kBig = 1e6;

// A missing key, a value that is not a number and a j that is not an object all give def, so
// damaged numbers do not stop the parsing. Large values are limited to kBig either way.
double num(const json& j, const char* key, double def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return def;
    double v = it->get<double>();
    return std::isfinite(v) ? std::clamp(v, -kBig, kBig) : def;
}

std::string str(const json& j, const char* key, const std::string& def = "") {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// "rrggbbaa" (or "rrggbb"); white when unreadable.
Color4F hexColor(const std::string& s) {
    if (s.size() != 8 && s.size() != 6) return Color4F{};
    // Alpha keeps its 1 when only six digits are given: "ff8000" becomes 1, about 0.502, 0 and 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        char buf[3] = {s[i * 2], s[i * 2 + 1], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        // strtol has to use up both characters; a pair such as "g0" turns the whole colour white,
        // not just that channel.
        if (end != buf + 2) return Color4F{};
        c[i] = float(v) / 255.0f;
    }
    return Color4F{c[0], c[1], c[2], c[3]};
}

// The first two numbers are where the x axis goes, the next two the y axis, the last two the
// shift. A rotation of 90 degrees with scales 2 and 1 gives about {0, 2, -1, 0, x, y}, so x points
// up at double length.
Affine boneLocal(float x, float y, float rotDeg, float sx, float sy) {
    float r = rotDeg * kDegToRad, cr = std::cos(r), sr = std::sin(r);
    // translate * rotate (counter-clockwise, y up) * scale
    return {cr * sx, sr * sx, -sr * sy, cr * sy, x, y};
}

// Linear sample of keys sorted by time; the ends hold.
void sample(const std::vector<SkeletonData::Key>& keys, float t, float& x, float& y) {
    // Needs at least one key. The parser drops empty bone timelines, and applyAnimation checks the
    // colour list before it calls this.
    if (t <= keys.front().time) {
        x = keys.front().x, y = keys.front().y;
        return;
    }
    if (t >= keys.back().time) {
        x = keys.back().x, y = keys.back().y;
        return;
    }
    // Finds the first key later than t. The two early returns above guarantee that it exists and
    // has a key before it. With 10 at 0 s and 20 at 1 s, t = 0.25 gives f = 0.25 and 12.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const SkeletonData::Key& k) { return v < k.time; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    float span = b.time - a.time, f = span > 0 ? (t - a.time) / span : 1;
    x = a.x + (b.x - a.x) * f;
    y = a.y + (b.y - a.y) * f;
}

float keyTime(const json& k) {
    return float(std::clamp(num(k, "time", 0), 0.0, kBig));
}

// Bone names become indices here, so playback needs no lookups. Timelines for unknown bones, of
// other kinds, or with an empty or oversized key list are skipped, and the rest of the animation
// still loads.
bool parseBoneTimelines(const json& bones, const SkeletonData& d, float scale, SkeletonData::Animation& a) {
    if (!bones.is_object()) return true;
    for (auto& item : bones.items()) {
        const std::string& boneName = item.key();
        const json& tl = item.value();
        auto bi = std::find_if(d.bones.begin(), d.bones.end(), [&](auto& b) { return b.name == boneName; });
        if (bi == d.bones.end() || !tl.is_object()) continue;
        for (auto& [kind, keys] : tl.items()) {
            SkeletonData::BoneTimeline t;
            if (kind == "rotate")
                t.kind = SkeletonData::BoneTimeline::Kind::Rotate;
            else if (kind == "translate")
                t.kind = SkeletonData::BoneTimeline::Kind::Translate;
            else if (kind == "scale")
                t.kind = SkeletonData::BoneTimeline::Kind::Scale;
            else
                continue;
            if (!keys.is_array() || keys.empty() || keys.size() > kMaxItems) continue;
            t.bone = int(bi - d.bones.begin());
            for (auto& k : keys) {
                SkeletonData::Key key;
                key.time = keyTime(k);
                // Keys are relative to the setup pose, so the defaults are the values that change
                // nothing: 0 for an angle or a shift and 1 for a scale. Angles are blended as
                // plain numbers: from 350 to 10 a bone turns back through 180, not forward by 20.
                if (t.kind == SkeletonData::BoneTimeline::Kind::Rotate) {
                    key.x = float(num(k, "angle", 0));
                } else if (t.kind == SkeletonData::BoneTimeline::Kind::Translate) {
                    // Shifts are lengths and take the same factor as the bone positions; angles
                    // and scale factors do not.
                    key.x = float(num(k, "x", 0)) * scale;
                    key.y = float(num(k, "y", 0)) * scale;
                } else {
                    key.x = float(num(k, "x", 1));
                    key.y = float(num(k, "y", 1));
                }
                t.keys.push_back(key);
                // The duration is the time of the latest key in the animation, bones and slots
                // together.
                a.duration = std::max(a.duration, key.time);
            }
            // The stable sort keeps the file's order for equal times, so two keys at one moment
            // make a clean jump from the first value to the second.
            std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& p, auto& q) { return p.time < q.time; });
            a.bones.push_back(std::move(t));
        }
    }
    return true;
}

void parseSlotTimelines(const json& slots, const SkeletonData& d, SkeletonData::Animation& a) {
    if (!slots.is_object()) return;
    for (auto& item : slots.items()) {
        const std::string& slotName = item.key();
        const json& tl = item.value();
        auto si = std::find_if(d.slots.begin(), d.slots.end(), [&](auto& s) { return s.name == slotName; });
        if (si == d.slots.end() || !tl.is_object()) continue;
        SkeletonData::SlotTimeline t;
        // One timeline per slot holds both the attachment keys and the colour keys; either list
        // may be empty, but not both, or it is not stored.
        t.slot = int(si - d.slots.begin());
        if (auto it = tl.find("attachment"); it != tl.end() && it->is_array() && it->size() <= kMaxItems)
            for (auto& k : *it) {
                SkeletonData::AttachmentKey key;
                key.time = keyTime(k);
                // A key without a text name, such as null, keeps name unset. applyAnimation turns
                // that into an empty attachment, which hides the slot.
                if (k.is_object())
                    if (auto n = k.find("name"); n != k.end() && n->is_string())
                        key.name = n->get<std::string>();
                t.attachments.push_back(key);
                a.duration = std::max(a.duration, key.time);
            }
        if (auto it = tl.find("color"); it != tl.end() && it->is_array() && it->size() <= kMaxItems)
            for (auto& k : *it) {
                SkeletonData::ColorKey key;
                key.time = keyTime(k);
                key.color = hexColor(str(k, "color", "ffffffff"));
                t.colors.push_back(key);
                a.duration = std::max(a.duration, key.time);
            }
        std::stable_sort(t.attachments.begin(), t.attachments.end(),
                         [](auto& p, auto& q) { return p.time < q.time; });
        std::stable_sort(t.colors.begin(), t.colors.end(), [](auto& p, auto& q) { return p.time < q.time; });
        if (!t.attachments.empty() || !t.colors.empty()) a.slots.push_back(std::move(t));
    }
}

// Reads "12, 34" as 12 and 34. The outputs are written only when both numbers are good, and text
// after the second number is ignored.
bool readPair(const std::string& v, float& a, float& b) {
    std::string s = v;
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    double x, y;
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kBig ||
        std::fabs(y) > kBig)
        return false;
    a = float(x), b = float(y);
    return true;
}

std::string trim(const std::string& s) {
    // The carriage return is in the list so that files with Windows line ends give the same names.
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

// ---------------------------------------------------------------- parsing

bool parseSkeletonJson(const std::string& text, float scale, SkeletonData& d, std::string& error) {
    // Cleared first, and filled step by step from here on: after a false result d may hold part of
    // a skeleton and must not be used.
    d = SkeletonData();
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // With exceptions turned off, broken text gives a discarded value, which the next check
    // catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (auto it = j.find("skeleton"); it != j.end()) {
        d.width = float(num(*it, "width", 0)) * scale;
        d.height = float(num(*it, "height", 0)) * scale;
    }
    auto bones = j.find("bones");
    if (bones == j.end() || !bones->is_array() || bones->empty() || bones->size() > kMaxItems) {
        error = "no bones";
        return false;
    }
    for (auto& b : *bones) {
        SkeletonData::Bone bone;
        bone.name = str(b, "name");
        if (bone.name.empty()) {
            error = "a bone without a name";
            return false;
        }
        std::string parent = str(b, "parent");
        if (!parent.empty()) {
            // Searching only the bones read so far enforces that a parent has a smaller index than
            // its child. applyPose depends on this when it computes the world transforms in a
            // single pass. It also rules out cycles.
            auto pi = std::find_if(d.bones.begin(), d.bones.end(), [&](auto& x) { return x.name == parent; });
            if (pi == d.bones.end()) {
                error = "bone \"" + bone.name + "\" names a parent \"" + parent +
                        "\" that does not come before it";
                return false;
            }
            bone.parent = int(pi - d.bones.begin());
        } else if (!d.bones.empty()) {
            // There is a single root, and it sits at index 0.
            error = "bone \"" + bone.name + "\" has no parent; only the first bone may be the root";
            return false;
        }
        // The scale is built into lengths while reading, so nothing has to apply it later. Angles
        // and scale factors are left as they are.
        bone.x = float(num(b, "x", 0)) * scale;
        bone.y = float(num(b, "y", 0)) * scale;
        bone.rotation = float(num(b, "rotation", 0));
        bone.scaleX = float(num(b, "scaleX", 1));
        bone.scaleY = float(num(b, "scaleY", 1));
        bone.length = float(num(b, "length", 0)) * scale;
        d.bones.push_back(bone);
    }
    if (auto slots = j.find("slots"); slots != j.end() && slots->is_array()) {
        if (slots->size() > kMaxItems) {
            error = "too many slots";
            return false;
        }
        for (auto& s : *slots) {
            SkeletonData::Slot slot;
            slot.name = str(s, "name");
            std::string bone = str(s, "bone");
            auto bi = std::find_if(d.bones.begin(), d.bones.end(), [&](auto& x) { return x.name == bone; });
            // A slot on an unknown bone makes the whole skeleton unusable, since the pose code
            // indexes bones_ with it unchecked. Skins and timelines that name unknown parts are
            // merely skipped.
            if (slot.name.empty() || bi == d.bones.end()) {
                error = "slot \"" + slot.name + "\" has no name or an unknown bone \"" + bone + "\"";
                return false;
            }
            slot.bone = int(bi - d.bones.begin());
            slot.attachment = str(s, "attachment");
            slot.color = hexColor(str(s, "color", "ffffffff"));
            // The order of the slots in the file is the draw order: later slots cover earlier
            // ones.
            d.slots.push_back(std::move(slot));
        }
    }
    if (auto skins = j.find("skins"); skins != j.end() && skins->is_object()) {
        // Only the skin called "default" is read.
        if (auto def = skins->find("default"); def != skins->end() && def->is_object()) {
            for (auto& item : def->items()) {
                const std::string& slotName = item.key();
                const json& atts = item.value();
                auto si =
                    std::find_if(d.slots.begin(), d.slots.end(), [&](auto& x) { return x.name == slotName; });
                if (si == d.slots.end() || !atts.is_object()) continue;
                for (auto& [attName, a] : atts.items()) {
                    if (!a.is_object()) continue;
                    SkeletonData::Attachment att;
                    // An attachment may point to an atlas region of another name; without "name"
                    // its own key is the region name.
                    att.region = str(a, "name", attName);
                    att.x = float(num(a, "x", 0)) * scale;
                    att.y = float(num(a, "y", 0)) * scale;
                    att.rotation = float(num(a, "rotation", 0));
                    att.scaleX = float(num(a, "scaleX", 1));
                    att.scaleY = float(num(a, "scaleY", 1));
                    att.width = float(std::max(0.0, num(a, "width", 0))) * scale;
                    att.height = float(std::max(0.0, num(a, "height", 0))) * scale;
                    si->attachments[attName] = att;
                }
            }
        }
    }
    // Comes after bones and slots because the timelines are resolved to indices into both lists.
    if (auto anims = j.find("animations"); anims != j.end() && anims->is_object()) {
        for (auto& [name, a] : anims->items()) {
            if (!a.is_object()) continue;
            SkeletonData::Animation anim;
            anim.name = name;
            if (auto b = a.find("bones"); b != a.end()) parseBoneTimelines(*b, d, scale, anim);
            if (auto s = a.find("slots"); s != a.end()) parseSlotTimelines(*s, d, anim);
            d.animations[name] = std::move(anim);
        }
    }
    return true;
}

const Atlas::Region* Atlas::find(const std::string& name) const {
    for (auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

bool parseAtlas(const std::string& text, Atlas& out, std::string& error) {
    out = Atlas();
    std::istringstream in(text);
    std::string raw;
    // A line without a colon is a page name while this is true and a region name otherwise. It
    // starts true, and a property before the first page is an error, so a region always has a page
    // to belong to.
    bool expectPage = true;
    Atlas::Region* region = nullptr;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        // A blank line closes the page, and the next name begins a new one.
        if (line.empty()) {
            expectPage = true;
            region = nullptr;
            continue;
        }
        auto colon = line.find(':');
        bool indented = raw[0] == ' ' || raw[0] == '\t';
        if (colon == std::string::npos) {
            if (expectPage) {
                out.pages.push_back(line);
                expectPage = false;
                region = nullptr;
            } else {
                if (out.regions.size() >= kMaxItems) {
                    error = "too many regions";
                    return false;
                }
                out.regions.push_back({});
                // The pointer is taken again after each push_back, since growing the vector may
                // move the regions. Do not keep it across another push.
                region = &out.regions.back();
                region->name = line;
                region->page = int(out.pages.size()) - 1;
            }
            continue;
        }
        if (out.pages.empty()) {
            error = "line " + std::to_string(lineNo) + ": a property before any page name";
            return false;
        }
        expectPage = false;
        std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        // Indentation tells region properties from page properties, so an unindented property is
        // skipped even after a region name.
        if (!region || !indented) continue;  // page properties (size, format, filter, repeat) are not needed
        float a = 0, b = 0;
        if (key == "rotate") {
            region->rotate = value == "true" || value == "90";
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
            // Offsets may be negative; positions and sizes may not. One bad pair fails the whole
            // atlas.
            if (!readPair(value, a, b) || (key != "offset" && (a < 0 || b < 0))) {
                error = "line " + std::to_string(lineNo) + ": bad " + key + " \"" + value + "\"";
                return false;
            }
            if (key == "xy") region->rect.origin = Vec2(a, b);
            if (key == "size") {
                region->rect.size = Size(a, b);
                // Without an "orig" line the region counts as untrimmed, with its original size
                // equal to its packed size. An "orig" line replaces this, whichever of the two
                // comes first.
                if (region->orig.width == 0 && region->orig.height == 0) region->orig = Size(a, b);
            }
            if (key == "orig") region->orig = Size(a, b);
            if (key == "offset") region->offset = Vec2(a, b);
        }
    }
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- shared data

namespace {
// Parsed data from texts; pages are loaded by name unless given. Null when the skeleton itself is unusable.
std::shared_ptr<Skeleton::Shared> buildShared(const std::string& name, const std::string& json,
                                              bool haveAtlas, const std::string& atlasName,
                                              const std::string& atlasText,
                                              const std::vector<TexturePtr>* pages, float scale);
}  // namespace

// Handed to the nodes as const and kept alive by their shared_ptr, so changes made during play
// belong in the node's own slots_ and bones_.
struct Skeleton::Shared {
    SkeletonData data;
    Atlas atlas;
    std::vector<TexturePtr> pages;
};

namespace {
std::shared_ptr<Skeleton::Shared> buildShared(const std::string& name, const std::string& json,
                                              bool haveAtlas, const std::string& atlasName,
                                              const std::string& atlasText,
                                              const std::vector<TexturePtr>* pages, float scale) {
    auto fresh = std::make_shared<Skeleton::Shared>();
    std::string error;
    // Only a bad skeleton gives null. Atlas problems still leave the bones, so animations keep
    // their timing and the node its box.
    if (!parseSkeletonJson(json, scale, fresh->data, error)) {
        log("Skeleton \"%s\" is broken: %s; showing nothing", name.c_str(), error.c_str());
        return nullptr;
    }
    if (!haveAtlas) {
        log("Skeleton atlas \"%s\" is missing or unreadable; the skeleton moves but draws nothing",
            atlasName.c_str());
    } else if (!parseAtlas(atlasText, fresh->atlas, error)) {
        log("Skeleton atlas \"%s\" is broken: %s; the skeleton moves but draws nothing", atlasName.c_str(),
            error.c_str());
        // parseAtlas may have stored some pages before it failed; dropping them means that nothing
        // is drawn from half an atlas.
        fresh->atlas = Atlas();
    }
    // Keeps one texture entry per atlas page, null where there is none, so that a region's page
    // number indexes both lists. draw skips regions whose texture is null.
    for (size_t i = 0; i < fresh->atlas.pages.size(); ++i)
        fresh->pages.push_back(pages ? (i < pages->size() ? (*pages)[i] : nullptr)
                                     : TextureCache::get().load(fresh->atlas.pages[i]));
    // The set lists a region once even when several attachments use it. The check is left out
    // without pages, where the atlas problem has already been logged.
    std::set<std::string> missing;
    for (auto& slot : fresh->data.slots)
        for (auto& entry : slot.attachments)
            if (!fresh->atlas.pages.empty() && !fresh->atlas.find(entry.second.region))
                missing.insert(entry.second.region);
    if (!missing.empty()) {
        std::string list;
        for (auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        log("Skeleton \"%s\": atlas \"%s\" lacks the regions %s", name.c_str(), atlasName.c_str(),
            list.c_str());
    }
    return fresh;
}
}  // namespace

// Returns a node even for null data. data_ then stays null, and update, draw and the pose methods
// return early on it, so callers need no check of their own.
Skeleton* Skeleton::make(const std::string& name, std::shared_ptr<const Shared> shared) {
    auto* s = adopt(new Skeleton());
    s->file_ = name;
    s->scheduleUpdate();
    if (!shared) return s;
    s->shared_ = std::move(shared);
    // Points into the block that shared_ holds, so the two have to be set together.
    s->data_ = &s->shared_->data;
    s->bones_.resize(s->data_->bones.size());
    // Copies name, colour and attachment, because these change per node while the shared slots
    // stay in their setup state.
    for (auto& slot : s->data_->slots) s->slots_.push_back({slot.name, slot.color, slot.attachment});
    s->setToSetupPose();
    return s;
}

Skeleton* Skeleton::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                       float scale) {
    // Weak pointers let the data go with the last skeleton that uses it; an expired entry is
    // loaded again on the next call.
    static std::map<std::string, std::weak_ptr<const Shared>> cache;
    // The scale belongs in the key because it is already multiplied into the parsed lengths.
    std::string key = jsonFile + "|" + atlasFile + "|" + std::to_string(scale);
    std::shared_ptr<const Shared> shared = cache[key].lock();
    if (!shared) {
        std::string json, atlas;
        if (!files::readText(jsonFile, json)) {
            log("Skeleton \"%s\" is missing or unreadable; showing nothing", jsonFile.c_str());
            return make(jsonFile, nullptr);
        }
        bool haveAtlas = files::readText(atlasFile, atlas);
        shared = buildShared(jsonFile, json, haveAtlas, atlasFile, atlas, nullptr, scale);
        // A failure is not stored, so the next call reads the files again.
        if (shared) cache[key] = shared;
    }
    return make(jsonFile, shared);
}

Skeleton* Skeleton::createWithData(const std::string& name, const std::string& json, const std::string& atlas,
                                   const std::vector<TexturePtr>& pages, float scale) {
    // Does not use the cache: each call parses its texts anew. The pages have to be in the order
    // of the atlas, and a missing one counts as null.
    return make(name, buildShared(name, json, true, name, atlas, &pages, scale));
}

// The result points into the shared data and stays valid as long as the node holds it, which is
// why track entries can keep the bare pointer.
const SkeletonData::Animation* Skeleton::animation(const std::string& name) const {
    if (!data_) return nullptr;
    auto it = data_->animations.find(name);
    return it == data_->animations.end() ? nullptr : &it->second;
}

bool Skeleton::hasAnimation(const std::string& name) const {
    return animation(name) != nullptr;
}

float Skeleton::getAnimationDuration(const std::string& name) const {
    if (auto* a = animation(name)) return a->duration;
    log("Skeleton \"%s\" has no animation \"%s\"", file_.c_str(), name.c_str());
    return 0;
}

bool Skeleton::setAnimation(int track, const std::string& name, bool loop) {
    const auto* a = animation(name);
    if (!a) {
        log("Skeleton \"%s\" has no animation \"%s\"; track %d unchanged", file_.c_str(), name.c_str(),
            track);
        return false;
    }
    Track& t = tracks_[track];
    // Switches at once, without blending, and forgets what was queued. An unknown name returns
    // before this point and leaves the track running.
    t.queue.clear();
    t.current = Entry{a, loop, 0, 0};
    // A new entry starts from the setup attachments.
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].attachment = data_->slots[i].attachment;
    // Poses right away, so the new animation's first frame shows without waiting for update. The
    // reset above touches the slots of all tracks; the other running tracks set theirs again here.
    applyPose();
    return true;
}

bool Skeleton::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const auto* a = animation(name);
    if (!a) {
        log("Skeleton \"%s\" has no animation \"%s\"; nothing queued on track %d", file_.c_str(),
            name.c_str(), track);
        return false;
    }
    if (!std::isfinite(delay)) delay = 0;
    Track& t = tracks_[track];
    if (!t.current) {
        // On an idle track the delay is a countdown in negative time: 0.5 starts the clock at
        // -0.5, and applyPose skips the entry until it reaches 0.
        t.current = Entry{a, loop, 0, -std::max(0.0f, delay)};
        return true;
    }
    // Here the delay counts from the end of one pass of the entry before it, also when that entry
    // loops.
    t.queue.push_back(Entry{a, loop, std::max(0.0f, delay), 0});
    return true;
}

// Does not pose by itself. The next applyPose puts the bones back to the setup pose, but slots
// keep the attachment and colour they last had until setToSetupPose or another animation changes
// them.
void Skeleton::clearTrack(int track) {
    tracks_.erase(track);
}
void Skeleton::clearTracks() {
    tracks_.clear();
}

std::string Skeleton::getCurrentAnimation(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() && it->second.current ? it->second.current->anim->name : std::string();
}

Skeleton::Slot* Skeleton::findSlot(const std::string& name) {
    for (auto& s : slots_)
        if (s.name == name) return &s;
    log("Skeleton \"%s\" has no slot \"%s\"", file_.c_str(), name.c_str());
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slot, const std::string& attachment) {
    Slot* s = findSlot(slot);
    if (!s) return false;
    s->attachment = attachment;
    // The bones have not moved, so only the box is computed anew. applyPose would let an
    // attachment timeline overwrite the choice at once; that still happens on the next update if a
    // running animation has a key for this slot.
    updateGeometry();
    return true;
}

// Tracks keep running: applyPose lays them over the restored values, so the plain setup pose shows
// only when no track is active.
void Skeleton::setToSetupPose() {
    if (!data_) return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].attachment = data_->slots[i].attachment;
        slots_[i].color = data_->slots[i].color;
    }
    applyPose();
}

void Skeleton::advance(float dt) {
    for (auto& [id, t] : tracks_) {
        if (!t.current) continue;
        Entry& cur = *t.current;
        cur.time += dt;
        // Queued entries start once the one before has run one pass plus their delay.
        while (!t.queue.empty() && cur.time >= cur.anim->duration + t.queue.front().delay) {
            // The time left over goes to the next entry, so long frames do not add up to a delay:
            // with a duration of 1 and a delay of 0.5, reaching 1.6 starts the next one at 0.1.
            // The loop can pass several short entries in one step.
            float carry = cur.time - (cur.anim->duration + t.queue.front().delay);
            Entry next = t.queue.front();
            t.queue.pop_front();
            next.time = carry;
            // cur refers to the track's current entry, so this assignment is what makes the
            // switch.
            cur = next;
            for (size_t i = 0; i < slots_.size(); ++i) slots_[i].attachment = data_->slots[i].attachment;
        }
    }
}

// Bone values are laid over what is already in bones_: rotations and shifts add, scales multiply.
// Two tracks that turn a bone by 10 and 20 degrees give 30. Attachments and colours replace
// instead, so the track applied later wins.
void Skeleton::applyAnimation(const SkeletonData::Animation& a, float time) {
    for (auto& tl : a.bones) {
        float x, y;
        sample(tl.keys, time, x, y);
        Pose& p = bones_[size_t(tl.bone)];
        switch (tl.kind) {
            case SkeletonData::BoneTimeline::Kind::Rotate:
                p.rotation += x;
                break;
            case SkeletonData::BoneTimeline::Kind::Translate:
                p.x += x;
                p.y += y;
                break;
            case SkeletonData::BoneTimeline::Kind::Scale:
                p.scaleX *= x;
                p.scaleY *= y;
                break;
        }
    }
    for (auto& tl : a.slots) {
        Slot& s = slots_[size_t(tl.slot)];
        // The keys are sorted, so the last one at or before time is in force. Before the first key
        // the slot keeps what it had.
        const SkeletonData::AttachmentKey* last = nullptr;
        for (auto& k : tl.attachments)
            if (k.time <= time) last = &k;
        if (last) s.attachment = last->name.value_or("");
        if (!tl.colors.empty()) {
            // Splits the colour into four lists so that sample can blend each channel; the y value
            // of these keys is not used. Before the first key its colour already holds, unlike
            // with attachments.
            std::vector<SkeletonData::Key> ch[4];
            for (auto& k : tl.colors) {
                ch[0].push_back({k.time, k.color.r, 0});
                ch[1].push_back({k.time, k.color.g, 0});
                ch[2].push_back({k.time, k.color.b, 0});
                ch[3].push_back({k.time, k.color.a, 0});
            }
            float v[4], unused;
            for (int i = 0; i < 4; ++i) sample(ch[i], time, v[i], unused);
            s.color = Color4F{v[0], v[1], v[2], v[3]};
        }
    }
}

void Skeleton::applyPose() {
    if (!data_) return;
    // Starts from the setup values on each call. applyAnimation adds to the pose, so without this
    // reset the offsets would pile up from frame to frame.
    for (size_t i = 0; i < bones_.size(); ++i) {
        const auto& b = data_->bones[i];
        bones_[i] = Pose{b.x, b.y, b.rotation, b.scaleX, b.scaleY, Affine()};
    }
    for (auto& [id, t] : tracks_) {
        if (!t.current || t.current->time < 0) continue;
        const Entry& e = *t.current;
        // For a duration of 2 and a time of 5, a loop shows 1 and a single run stays at 2, the
        // last key. An animation whose keys are all at 0 shows that moment, and fmod is not called
        // with 0.
        float d = e.anim->duration, time = e.time;
        if (d <= 0)
            time = 0;
        else if (e.loop)
            time = std::fmod(time, d);
        else
            time = std::min(time, d);
        applyAnimation(*e.anim, time);
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Pose& p = bones_[i];
        Affine local = boneLocal(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = data_->bones[i].parent;
        // Parents come earlier in the list, so their world transform is already done for this
        // frame.
        p.world = parent >= 0 ? bones_[size_t(parent)].world * local : local;
    }
    updateGeometry();
}

void Skeleton::updateGeometry() {
    if (!data_) return;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].attachment.empty()) continue;
        const auto& atts = data_->slots[i].attachments;
        auto it = atts.find(slots_[i].attachment);
        if (it == atts.end()) continue;
        const auto& a = it->second;
        Affine m =
            bones_[size_t(data_->slots[i].bone)].world * boneLocal(a.x, a.y, a.rotation, a.scaleX, a.scaleY);
        // The rectangle is centred on the attachment's origin. Slots with zero alpha or a missing
        // region count too, so fading out does not change the box.
        Rect r = m.applyRect(Rect(-a.width / 2, -a.height / 2, a.width, a.height));
        if (!any) {
            minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, r.getMinX()), minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX()), maxY = std::max(maxY, r.getMaxY());
        }
    }
    poseBox_ = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
    // The node's box is the pose's; its anchor is the skeleton's origin (see the header comment).
    contentSize_ = poseBox_.size;
    // Puts the skeleton's origin at the node's position however the box grows or moves: a box from
    // x = -30 with width 100 gives an anchor of 0.3. Values outside 0 to 1 are normal when the
    // origin lies outside the box, and an empty side gives 0.
    anchor_ = Vec2(poseBox_.size.width > 0 ? -poseBox_.origin.x / poseBox_.size.width : 0,
                   poseBox_.size.height > 0 ? -poseBox_.origin.y / poseBox_.size.height : 0);
}

void Skeleton::update(float dt) {
    // Written as a negation so that a NaN step is refused as well.
    if (!data_ || !(dt > 0)) return;
    // A negative time scale stands still instead of running backwards, and one that is not finite
    // counts as 1.
    float scaled = dt * std::max(0.0f, std::isfinite(timeScale_) ? timeScale_ : 1.0f);
    advance(scaled);
    applyPose();
}

void Skeleton::draw(RenderContext& ctx, const DrawState& state) {
    if (!data_ || state.opacity == 0) return;
    // Parked far outside the window (as idle pieces are): nothing to draw.
    Rect px = state.transform.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    // The test is left out when the window size in pixels is not known.
    if (ctx.pixelWidth > 0 && ctx.pixelHeight > 0 &&
        (px.getMaxX() < 0 || px.getMaxY() < 0 || px.getMinX() > float(ctx.pixelWidth) ||
         px.getMinY() > float(ctx.pixelHeight)))
        return;
    // Node space is skeleton space shifted so the pose box starts at (0, 0).
    Affine base = state.transform * Affine::translate(-poseBox_.origin.x, -poseBox_.origin.y);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.attachment.empty() || slot.color.a <= 0) continue;
        const auto& atts = data_->slots[i].attachments;
        auto it = atts.find(slot.attachment);
        if (it == atts.end()) continue;
        const auto& a = it->second;
        const Atlas::Region* r = shared_->atlas.find(a.region);
        // Anything absent in the chain from region to page to texture skips this one slot; the
        // rest is still drawn.
        if (!r || r->page < 0 || size_t(r->page) >= shared_->pages.size() || !shared_->pages[size_t(r->page)])
            continue;
        const Texture& tex = *shared_->pages[size_t(r->page)];
        // The attachment's rectangle, then the region within it (whitespace stripped by the atlas).
        float sx = r->orig.width > 0 ? a.width / r->orig.width : 1;
        // Converts atlas pixels to attachment units: an attachment 50 high made from an original
        // of 100 gives 0.5. The original size counts here, not the trimmed one, or trimmed
        // pictures would be stretched.
        float sy = r->orig.height > 0 ? a.height / r->orig.height : 1;
        float w = r->rect.size.width * sx, h = r->rect.size.height * sy;
        // Moves from the attachment's centre to its bottom-left corner and then by the trimmed
        // margin, so that (0, 0) is the corner of the visible part.
        Affine m = base * bones_[size_t(data_->slots[i].bone)].world *
                   boneLocal(a.x, a.y, a.rotation, a.scaleX, a.scaleY) *
                   Affine::translate(-a.width / 2 + r->offset.x * sx, -a.height / 2 + r->offset.y * sy);
        Rect src = r->rect;
        float dw = w, dh = h;
        if (r->rotate) {
            // Stored turned a quarter clockwise on the page: draw the page rectangle turned back.
            src.size = Size(r->rect.size.height, r->rect.size.width);
            // Maps (x, y) to (w - y, x). The quad is drawn h wide and w high, so its corner (0, 0)
            // lands on (w, 0) and (h, w) on (0, h), which fills the upright w by h area. A region
            // of 40 by 20 thus takes 20 by 40 on the page.
            m = m * Affine{0, 1, -1, 0, w, 0};
            dw = h, dh = w;
        }
        float alpha = std::clamp(slot.color.a, 0.0f, 1.0f);
        // Multiplies the slot's colour by the node's tint, with the clamp before the cast so that
        // values above 1 do not wrap.
        auto ch = [](float c, uint8_t s) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * float(s)); };
        drawTextureQuad(ctx, tex, src, dw, dh, m, uint8_t(alpha * float(state.opacity)),
                        Color3B(ch(slot.color.r, state.color.r), ch(slot.color.g, state.color.g),
                                ch(slot.color.b, state.color.b)),
                        false, false);
    }
}

void Skeleton::dumpProps(nlohmann::json& out) const {
    if (!file_.empty()) out["skeleton"] = file_;
    // Only track 0 is reported, and a track still counting down its delay is named as well.
    std::string anim = getCurrentAnimation(0);
    if (!anim.empty()) out["animation"] = anim;
}

}  // namespace gk
