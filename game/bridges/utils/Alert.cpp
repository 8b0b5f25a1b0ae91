/*
 * Shows modal messages as a node tree over the running scene and carries them from scene to scene
 * until they are closed. AlertOverlay::create() builds the picture once through layout(), and
 * attach() hangs it on the running scene or queues another try. A touch goes from handleTouch()
 * through buttonAt() to press(), which closes the overlay before it runs the choice. The closed_
 * flag is what stops later presses and attachments. AlertStack owns the open overlays and forgets
 * closed ones lazily, the next time it is asked.
 */
#include "game/bridges/utils/Alert.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ColorLayer.h"
#include "engine/nodes/Label.h"

namespace game {

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// Tags of the overlay's parts, for whoever inspects the tree.
constexpr int kBackdropTag = 1;
constexpr int kPanelTag = 2;
constexpr int kTitleTag = 3;
constexpr int kMessageTag = 4;
// Only the coloured rectangles carry these tags; the button labels are added without one.
constexpr int kButtonTag = 10;  // + index

constexpr Color4B kBackdrop{0, 0, 0, 153};
constexpr Color4B kPanel{255, 250, 240, 255};
constexpr Color4B kText{50, 40, 70, 255};
// The first button takes the first colour; layout() clamps the index, so every later one shares
// the second.
constexpr Color4B kButtonColours[] = {{70, 160, 90, 255}, {205, 85, 80, 255}};

}  // namespace

std::shared_ptr<AlertOverlay> AlertOverlay::create(std::string title, std::string message,
                                                   std::vector<std::string> buttons, Choice choice) {
    auto o = engine::make<AlertOverlay>();
    o->title_ = std::move(title);
    o->message_ = std::move(message);
    o->buttons_ = std::move(buttons);
    o->choice_ = std::move(choice);
    o->setName("alert");
    // The texts must be in place by now, because layout() measures them to size the panel. It must
    // run once per overlay: it appends to buttonRects_ and adds children without clearing earlier
    // ones.
    o->layout();
    o->setTouchDispatchEnabled(true);
    return o;
}

namespace {

// Where the running scene shows its picture: its root's rectangle on the screen within the visible
// area (narrower than the screen when a portrait picture is fitted into a landscape one), or the
// visible area.
engine::Rect shownArea(engine::Rect visible) {
    std::shared_ptr<engine::Scene> scene = engine::Director::shared().getRunningScene();
    const engine::Node* root = scene ? AlertOverlay::soleSceneChild(*scene) : nullptr;
    if (!root) return visible;
    const engine::Rect box = root->worldRect();
    // The overlap of both rectangles: a root from x = 248 to 888 in a visible area from 0 to 1136
    // gives 248 to 888.
    const float x0 = std::max(box.minX(), visible.minX()), x1 = std::min(box.maxX(), visible.maxX());
    const float y0 = std::max(box.minY(), visible.minY()), y1 = std::min(box.maxY(), visible.maxY());
    // Rectangles that do not meet give a negative difference, so this also catches a root that
    // lies wholly off the visible area.
    if (x1 - x0 < 1 || y1 - y0 < 1) return visible;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void AlertOverlay::layout() {
    const engine::Director& d = engine::Director::shared();
    const engine::Size vs = d.getVisibleSize();
    const Vec2 vo = d.getVisibleOrigin();
    // The panel stands over what the scene shows; the backdrop dims the whole screen.
    const engine::Rect shown = shownArea({vo.x, vo.y, vs.width, vs.height});
    // Sizes follow the shown area's shorter side so that every device class and orientation shows
    // the same picture (a landscape screen the portrait one's, in its middle).
    const float across = std::max(std::min(shown.size.width, shown.size.height), 1.0f);
    // Lengths below are written for a shown area 640 across: there unit is 1 and pad 28, at 1280
    // unit is 2 and pad 56.
    const float unit = across / 640.0f;
    const float panelW = across * 0.82f;
    const float pad = 28 * unit, gap = 22 * unit;
    const float buttonH = 96 * unit;

    auto backdrop = engine::ColorLayer::create(kBackdrop, vs.width, vs.height);
    backdrop->setPosition(vo);
    addChild(backdrop, 0, kBackdropTag);

    auto title = engine::Label::create(title_, "Helvetica", 44 * unit, {panelW - 2 * pad, 0},
                                       engine::TextAlign::Center);
    title->setTextColor(kText);
    const float titleH = title_.empty() ? 0 : title->getContentSize().height;
    // A message taller than the room the screen leaves shows the lines that fit, the last one cut
    // short, so that the panel and its buttons stay on the screen.
    const float room =
        shown.size.height - 2 * pad - (titleH + gap) - (buttons_.empty() ? 0 : buttonH + gap) - 2 * pad;
    // Measured first at its natural height, then rebuilt with a fixed one only if it exceeds room.
    // With unit 1, a shown height of 960, a title 50 high and buttons, room is 960 - 56 - 72 - 118
    // - 56 = 658. The panel is then at most 904 high, which leaves 28 free above and below.
    auto message = engine::Label::create(message_, "Helvetica", 32 * unit, {panelW - 2 * pad, 0},
                                         engine::TextAlign::Center);
    if (message->getContentSize().height > room)
        message = engine::Label::create(message_, "Helvetica", 32 * unit,
                                        {panelW - 2 * pad, std::max(room, 1.0f)}, engine::TextAlign::Center);
    message->setTextColor(kText);
    const float messageH = message_.empty() ? 0 : message->getContentSize().height;
    // An empty title or message adds neither height nor gap, and the same zero heights keep its
    // label out of the tree below.
    const float panelH = pad + titleH + (titleH > 0 ? gap : 0) + messageH + (messageH > 0 ? gap : 0) +
                         (buttons_.empty() ? 0 : buttonH) + pad;

    const Vec2 centre{shown.midX(), shown.midY()};
    const Vec2 panelOrigin = centre - Vec2(panelW / 2, panelH / 2);
    auto panel = engine::ColorLayer::create(kPanel, panelW, panelH);
    panel->setPosition(panelOrigin);
    addChild(panel, 1, kPanelTag);

    // y grows upwards: title and message are stacked down from the panel's top edge, while the
    // buttons stand on its bottom padding. The heights summed in panelH make the two meet without
    // overlap.
    float top = panelOrigin.y + panelH - pad;
    if (titleH > 0) {
        title->setPosition(centre.x, top - titleH / 2);
        addChild(title, 2, kTitleTag);
        top -= titleH + gap;
    }
    if (messageH > 0) {
        message->setPosition(centre.x, top - messageH / 2);
        addChild(message, 2, kMessageTag);
    }

    const size_t n = buttons_.size();
    // Leaving here keeps n - 1 from wrapping round and the division below from dividing by zero.
    if (n == 0) return;
    // Two buttons at unit 1: (524.8 - 56 - 22) / 2 = 223.4 each.
    const float buttonW = (panelW - 2 * pad - gap * float(n - 1)) / float(n);
    for (size_t i = 0; i < n; ++i) {
        Rect r(panelOrigin.x + pad + float(i) * (buttonW + gap), panelOrigin.y + pad, buttonW, buttonH);
        // Stored in the order of buttons_, so an index found by buttonAt() is valid for press()
        // and for the choice.
        buttonRects_.push_back(r);
        auto button =
            engine::ColorLayer::create(kButtonColours[std::min<size_t>(i, 1)], r.size.width, r.size.height);
        button->setPosition(r.origin);
        addChild(button, 2, kButtonTag + int(i));
        auto label = engine::Label::create(buttons_[i], "Helvetica", 38 * unit, {buttonW - gap, 0},
                                           engine::TextAlign::Center);
        label->setPosition(r.midX(), r.midY());
        addChild(label, 3);
    }
}

Rect AlertOverlay::buttonRect(int i) const {
    if (i < 0 || size_t(i) >= buttonRects_.size()) return {};
    return nodeToWorldTransform().applyToRect(buttonRects_[size_t(i)]);
}

// Converts the point once and compares it with the node-space rectangles; -1 means no button was
// hit.
int AlertOverlay::buttonAt(Vec2 world) const {
    const Vec2 p = convertToNodeSpace(world);
    for (size_t i = 0; i < buttonRects_.size(); ++i)
        if (buttonRects_[i].contains(p)) return int(i);
    return -1;
}

bool AlertOverlay::press(int i) {
    if (closed_ || i < 0 || size_t(i) >= buttons_.size()) return false;
    // Keep the overlay alive to the end of its own choice, which may drop the last reference.
    auto self = std::static_pointer_cast<AlertOverlay>(shared_from_this());
    // Closed before the choice runs, so a choice that presses this overlay again gets false, and
    // one that opens a new alert finds this one already gone.
    dismiss();
    // Moved to a local so that whatever the function captured is released when this call ends,
    // even if someone still holds the overlay.
    Choice choice = std::move(choice_);
    if (choice) engine::guarded([&] { choice(i); });
    return true;
}

void AlertOverlay::dismiss() {
    if (closed_) return;
    // Set before the removal: an onExit() caused by it must see the overlay as closed, or it would
    // queue a new attach().
    closed_ = true;
    if (getParent()) removeFromParent();
}

bool AlertOverlay::handleTouch(const engine::Touch& touch) {
    // Every touch is ours while the overlay is up: nothing under it sees one.
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            pressed_ = buttonAt(touch.location);
            break;
        case engine::TouchPhase::Moved:
            break;
        case engine::TouchPhase::Ended: {
            const int b = pressed_;
            pressed_ = -1;
            // The test for b >= 0 matters: a touch that begins and ends off the buttons has -1 on
            // both sides and would otherwise compare equal.
            if (b >= 0 && buttonAt(touch.location) == b) press(b);
            break;
        }
        case engine::TouchPhase::Cancelled:
            pressed_ = -1;
            break;
    }
    return true;
}

void AlertOverlay::onExit() {
    pressed_ = -1;
    // Our scene went away while we are still up: go over to the next one.
    if (!closed_) {
        // A weak pointer, so the queued call does not keep alive an overlay that its owners have
        // dropped.
        std::weak_ptr<AlertOverlay> weak = std::static_pointer_cast<AlertOverlay>(shared_from_this());
        engine::MainQueue::shared().post([weak] {
            if (auto o = weak.lock()) o->attach();
        });
    }
}

// A root plus two alerts gives the root; a root plus another ordinary child gives null.
engine::Node* AlertOverlay::soleSceneChild(const engine::Node& scene) {
    engine::Node* sole = nullptr;
    for (const auto& child : scene.getChildren()) {
        if (dynamic_cast<const AlertOverlay*>(child.get())) continue;
        if (sole) return nullptr;
        sole = child.get();
    }
    return sole;
}

void AlertOverlay::attach() {
    if (closed_) return;
    engine::Director& d = engine::Director::shared();
    std::shared_ptr<engine::Scene> scene = d.getRunningScene();
    if (scene && !d.isInTransition()) {
        // Makes repeated calls harmless, which matters because onExit() and the retry below can
        // both have one queued.
        if (getParent() == scene.get() && isRunning()) return;
        if (getParent()) removeFromParent(false);
        scene->addChild(shared_from_this(), kZOrder);
        return;
    }
    // Each failed try queues the next one; the chain ends when the overlay is attached, closed or
    // destroyed.
    std::weak_ptr<AlertOverlay> weak = std::static_pointer_cast<AlertOverlay>(shared_from_this());
    engine::MainQueue::shared().post([weak] {
        if (auto o = weak.lock()) o->attach();
    });
}

// The scene holds its own reference to an attached overlay, so dropping the entries alone would
// leave it on the screen.
AlertStack::~AlertStack() {
    closeAll();
}

std::shared_ptr<AlertOverlay> AlertStack::open(Kind kind, std::string title, std::string message,
                                               std::vector<std::string> buttons,
                                               AlertOverlay::Choice choice) {
    auto overlay =
        AlertOverlay::create(std::move(title), std::move(message), std::move(buttons), std::move(choice));
    prune();
    // The entry goes in before attach(): queued retries hold only weak pointers, so this reference
    // keeps a waiting overlay alive if the caller ignores the result.
    open_.push_back({kind, overlay});
    overlay->attach();
    return overlay;
}

// Overlays close without telling the stack, so closed entries are swept out here. It is const, and
// open_ mutable, so that queries such as isOpen() can do it.
void AlertStack::prune() const {
    std::erase_if(open_, [](const Entry& e) { return e.overlay->isClosed(); });
}

// The pointer is not owning: once the overlay is closed, a later prune() may release it, so it
// should not be kept.
AlertOverlay* AlertStack::front(Kind kind) const {
    prune();
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->kind == kind) return it->overlay.get();
    return nullptr;
}

bool AlertStack::press(Kind kind, int button) {
    AlertOverlay* o = front(kind);
    // The choice may open another alert, whose prune() drops this entry; press() holds its own
    // reference, so the overlay outlives the call.
    return o && o->press(button);
}

void AlertStack::closeAll() {
    std::vector<Entry> open;
    // The list is emptied first, so the loop runs over a local copy that nothing reached from
    // dismiss() can change.
    open.swap(open_);
    for (auto& e : open) e.overlay->dismiss();
}

}  // namespace game
