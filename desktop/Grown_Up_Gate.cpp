/*
 * Puts a multiplication question over the running scene and reports through a callback whether it
 * was answered. A request goes from Desktop_Gate to Show, which builds the card, the listeners and
 * the idle timer; taps and keys then both end in Press, which either extends the typed text or
 * calls Finish. The state everything shares is done_: while it holds a callback the question is
 * open, and Finish empties it before doing anything else, so later input, timers or a scene change
 * find nothing left to answer.
 */
#include "desktop/Grown_Up_Gate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

namespace desktop {

namespace {

constexpr int kSwallowPriority = -200000;
constexpr int kTopZ = 200000;
constexpr const char* kFont = "MilkyNice-Clean.ttf";
constexpr const char* kClick = "Common_Button_Click.mp3";
// The pad: digits 1..9 in three rows, then close, 0 and OK.
constexpr float kColumns[3] = {190, 320, 450};
constexpr float kRows[4] = {610, 490, 370, 250};

void note(const std::string& what, nlohmann::json fields = nlohmann::json::object()) {
    fields["op"] = what;
    gk::Journal::get().record("gate", std::move(fields));
}

// Two one-digit factors whose product has two digits (so every answer is two keys and OK).
std::pair<int, int> drawFactors() {
    // Factors run from 2 to 9, and 6 of the 64 pairs give a one-digit product and are drawn again,
    // such as 2 times 4.
    for (int tries = 0; tries < 16; ++tries) {
        uint32_t r = gk::random::platform32();
        // Separate bits of one random number feed the two factors: 0x0305 gives 2 + 5 = 7 and 2 +
        // 3 = 5, so the answer is 35.
        int a = 2 + int(r % 8u), b = 2 + int((r >> 8) % 8u);
        if (a * b >= 10) return {a, b};
    }
    // Ends the search after 16 unlucky draws with a pair that still has a two-digit product.
    return {6, 7};
}

// The visible screen in design units around the design space, as the game's fitted layers see it.
void screenFit(float& sx, float& sy) {
    gk::Size px = gk::Director::getInstance()->getFrameSize();
    sx = sy = 1;
    if (!(px.width > 0 && px.height > 0)) return;
    // Compares the frame's shape with 640 by 1136. A 640 by 1280 frame gives r of about 1.127, so
    // sy becomes about 0.887 and sx stays 1; a wider frame shrinks sx instead. Neither factor
    // exceeds 1, and build can divide by both.
    float r = (px.height * 640.0f) / (px.width * 1136.0f);
    if (r > 1)
        sy = 1 / r;
    else
        sx = r;
}

class Grown_Up_Gate_View : public gk::Layer {
  public:
    static Grown_Up_Gate_View* Show(const std::string& why, Grown_Up_Gate::Done done) {
        gk::Director* d = gk::Director::getInstance();
        gk::Scene* scene = d ? d->getRunningScene() : nullptr;
        // Without a scene the callback still gets its answer, a refusal, so the caller is not left
        // waiting.
        if (!scene) {
            gk::log("Grown-up gate: no screen to show it on; \"%s\" refused", why.c_str());
            if (done) done(false);
            return nullptr;
        }
        auto* view = new Grown_Up_Gate_View();
        registerOrphan(view);
        // The callback must be in place before the view can receive input, because Tapped, Key and
        // Finish take an empty done_ to mean that the gate is over.
        view->done_ = std::move(done);
        view->build(why);
        scene->addChild(view, kTopZ);
        return view;
    }
    // Also runs when Finish removes the view itself; done_ is empty by then, so only the input
    // release is repeated, which does nothing the second time. When the scene goes first, detach
    // is false because the node is already on its way out.
    void onExit() override {
        Release_Input();
        // The screen went away under the gate: nothing behind it happens.
        if (done_) Finish(false, "screen changed", false);
    }

  private:
    void build(const std::string& why) {
        auto [a, b] = drawFactors();
        answer_ = std::to_string(a * b);
        float sx, sy;
        screenFit(sx, sy);
        // The shade reaches every edge whatever the screen shape; the card keeps its proportions.
        auto* shade = gk::LayerColor::create(gk::Color4B(20, 14, 40, 200), 640 / sx + 4, 1136 / sy + 4);
        shade->setAnchorPoint(gk::Vec2(0.5f, 0.5f));
        shade->setPosition(320, 568);
        addChild(shade);
        auto* card = gk::Layer::create();
        // With the design size and a centred anchor, children can be placed in design coordinates
        // while the card scales about the middle of the screen.
        card->setContentSize(gk::Size(640, 1136));
        card->setAnchorPoint(gk::Vec2(0.5f, 0.5f));
        card->setPosition(320, 568);
        card->setScale(sx, sy);
        addChild(card, 1);
        card_ = card;

        auto* board = gk::Sprite::create("PC_Gate_Card.png");
        board->setPosition(320, 568);
        card->addChild(board);
        auto* ask = gk::Label::createWithTTF("What is", kFont, 40);
        ask->setTextColor(gk::Color4B(120, 70, 160, 255));
        ask->setPosition(320, 852);
        card->addChild(ask);
        auto* question =
            gk::Label::createWithTTF(std::string(Number_Word(a)) + " times " + Number_Word(b), kFont, 50);
        question->setName("Gate_Question");
        question->setTextColor(gk::Color4B(90, 40, 140, 255));
        question->setPosition(320, 802);
        card->addChild(question);
        auto* slot = gk::Sprite::create("PC_Answer_Slot.png");
        slot->setPosition(320, 712);
        card->addChild(slot);
        entry_ = gk::Label::createWithTTF("", kFont, 56);
        entry_->setName("Gate_Entry");
        entry_->setTextColor(gk::Color4B(90, 40, 140, 255));
        entry_->setPosition(320, 712);
        card->addChild(entry_);

        // Digit 5 lands in column (5 - 1) % 3 = 1 and row (5 - 1) / 3 = 1, that is at 320, 490.
        for (int n = 1; n <= 9; ++n) addKey(std::to_string(n), kColumns[(n - 1) % 3], kRows[(n - 1) / 3]);
        addKey("0", kColumns[1], kRows[3]);
        addKey("OK", kColumns[2], kRows[3]);
        addKey("Close", kColumns[0], kRows[3]);

        listen();
        armIdle();
        note("open", {{"why", why}, {"question", question->getString()}});
    }

    // The key's text is also what Press receives. A length of one marks a digit; "OK" and "Close"
    // carry their own pictures and get no label.
    void addKey(const std::string& key, float x, float y) {
        const bool digit = key.size() == 1;
        auto* k = gk::Sprite::create(digit ? "PC_Key.png" : key == "OK" ? "PC_Key_OK.png" : "PC_Close.png");
        k->setName(key == "Close" ? "Gate_Close" : "Gate_Key_" + key);
        k->setPosition(x, y);
        if (digit) {
            auto* label = gk::Label::createWithTTF(key, kFont, 64);
            label->setTextColor(gk::Color4B(120, 70, 30, 255));
            label->setPosition(k->getContentSize().width / 2, k->getContentSize().height / 2);
            k->addChild(label);
        }
        card_->addChild(k);
        keys_.push_back({key, k});
    }

    void listen() {
        auto& input = gk::Director::getInstance()->input();
        // Whatever the screen beneath was dragging ends here.
        input.cancelAllTouches();
        auto touch = gk::TouchOneByOneListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](gk::Touch* t, gk::Event* e) {
            // Stopped even when the tap misses every key, so a touch beside the card does not
            // reach the screen beneath.
            e->stopPropagation();
            Tapped(t->getLocation());
            return true;
        };
        touch->onTouchMoved = [](gk::Touch*, gk::Event* e) { e->stopPropagation(); };
        touch->onTouchEnded = [](gk::Touch*, gk::Event* e) { e->stopPropagation(); };
        input.addListenerWithFixedPriority(touch, kSwallowPriority, this);
        auto all = gk::TouchAllAtOnceListener::create();
        auto stop = [](const std::vector<gk::Touch*>&, gk::Event* e) { e->stopPropagation(); };
        all->onTouchesBegan = stop;
        all->onTouchesMoved = stop;
        all->onTouchesEnded = stop;
        input.addListenerWithFixedPriority(all, kSwallowPriority, this);
        auto keys = gk::KeyboardListener::create();
        keys->onKeyReleased = [this](int code, gk::KeyCode key, gk::Event* e) {
            e->stopPropagation();
            Key(code, key);
        };
        input.addListenerWithFixedPriority(keys, kSwallowPriority, this);
        // Kept so that Release_Input can remove them; the callbacks hold a bare pointer to this
        // view and must not outlive it.
        listeners_ = {touch, all, keys};
    }

    void Release_Input() {
        if (auto* d = gk::Director::getInstance())
            for (auto& l : listeners_) d->input().removeListener(l.get());
        listeners_.clear();
    }

    // The timer has a fixed name by which Finish cancels it. Input that hits no key also comes
    // through here, since Tapped and Key call it before looking at what was pressed.
    void armIdle() {
        scheduleOnce([this](float) { Finish(false, "no answer for 30 s"); }, kGateIdleSeconds, "idle");
    }

    void Tapped(gk::Vec2 world) {
        if (!done_) return;
        armIdle();
        // Key boxes are in the card's coordinates, so the touch is brought there first; this also
        // undoes the card's scale.
        gk::Vec2 p = card_->convertToNodeSpace(world);
        for (auto& [name, node] : keys_)
            if (node->getBoundingBox().containsPoint(p)) {
                // A quick second tap replaces the running bounce instead of adding another on top
                // of it.
                node->stopAllActions();
                node->setScale(1);
                node->runAction(gk::Sequence(gk::ScaleTo(0.08f, 0.9f), gk::ScaleTo(0.08f, 1.0f)));
                gk::Audio::get().playEffect(kClick);
                Press(name);
                // Press may have finished the gate and detached this view, so the loop must not go
                // on over keys_.
                return;
            }
    }

    void Key(int code, gk::KeyCode key) {
        if (!done_) return;
        armIdle();
        if (key == gk::KeyCode::Back || code == 27) return Press("Close");
        if (code >= '0' && code <= '9') return Press(std::string(1, char(code)));
        // The keypad's digits and enter, as SDL numbers them.
        constexpr int kKeypad1 = 0x40000059, kKeypad0 = 0x40000062, kKeypadEnter = 0x40000058;
        // Keypad 1 to 9 have consecutive codes, so 0x4000005F gives 7; zero follows nine and needs
        // its own case.
        if (code >= kKeypad1 && code < kKeypad1 + 9) return Press(std::to_string(code - kKeypad1 + 1));
        if (code == kKeypad0) return Press("0");
        if (code == '\r' || code == kKeypadEnter) return Press("OK");
    }

    void Press(const std::string& key) {
        if (key == "Close") return Finish(false, "closed");
        // Texts are compared, so an empty or partial entry counts as wrong: for 42, "4" and OK
        // closes the gate.
        if (key == "OK") return Finish(typed_ == answer_, typed_ == answer_ ? "passed" : "wrong answer");
        // A digit more than any answer has is already wrong.
        if (typed_.size() >= answer_.size()) return Finish(false, "wrong answer");
        typed_ += key;
        entry_->setString(typed_);
    }

    void Finish(bool passed, const char* why, bool detach = true) {
        if (!done_) return;
        // The callback moves to a local and the member is cleared first, because removeFromParent
        // below leads to onExit, which would otherwise finish a second time.
        Grown_Up_Gate::Done done = std::move(done_);
        done_ = nullptr;
        note(passed ? "passed" : "closed", {{"reason", why}});
        Release_Input();
        unschedule("idle");
        if (detach && getParent()) removeFromParent();
        // Called last and from the local: the view may be gone by now, and since it is detached,
        // the callback finds the gate closed and may ask again.
        done(passed);
    }

    Grown_Up_Gate::Done done_;
    std::string answer_, typed_;
    gk::Layer* card_ = nullptr;
    gk::Label* entry_ = nullptr;
    // Plain pointers to sprites that belong to the card as its children.
    std::vector<std::pair<std::string, gk::Sprite*>> keys_;
    std::vector<std::shared_ptr<gk::EventListener>> listeners_;

    friend class Desktop_Gate;
};

class Desktop_Gate : public Grown_Up_Gate::Impl {
  public:
    void ask(const std::string& why, Grown_Up_Gate::Done done) override {
        if (isOpen()) {
            gk::log("Grown-up gate: already asking; \"%s\" refused", why.c_str());
            if (done) done(false);
            return;
        }
        open_ = gk::Handle<gk::Node>(Grown_Up_Gate_View::Show(why, std::move(done)));
    }
    // A view that has been detached counts as closed even if the object still exists.
    bool isOpen() const override { return open_.get() != nullptr && open_.get()->getParent() != nullptr; }

  private:
    gk::Handle<gk::Node> open_;
};

Desktop_Gate& gate() {
    // Lives until the program ends, so the pointer handed to Grown_Up_Gate::Set stays valid.
    static Desktop_Gate g;
    return g;
}

}  // namespace

const char* Number_Word(int n) {
    static const char* kWords[10] = {"zero", "one", "two",   "three", "four",
                                     "five", "six", "seven", "eight", "nine"};
    return n >= 0 && n <= 9 ? kWords[n] : "?";
}

void Install_Gate() {
    Grown_Up_Gate::Set(&gate());
}

void Uninstall_Gate() {
    Grown_Up_Gate::Set(nullptr);
}

}  // namespace desktop
