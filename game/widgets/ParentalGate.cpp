/*
 * Holds back a callback until a two-digit question is answered, through a popup of number keys.
 * behindParentalGate makes a shared Gate with its first task and hands it to the popup builder,
 * whose key and close handlers each keep a shared copy, so the gate lives with its nodes. Keys
 * feed Gate::type, which ends in pass, leave or a fresh task. A static weak pointer names the
 * current gate for the functions that query, pass or leave it from outside. The gate's over flag
 * makes its ending happen once.
 */
#include "game/widgets/ParentalGate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/base/DeviceProfile.h"
#include "game/base/ErrorHandler.h"
#include "game/base/common.h"
#include "game/widgets/ButtonLayer.h"
#include "game/widgets/Popup.h"
#include "game/widgets/SpriteLayer.h"

namespace game {

namespace parental_gate {
namespace {

// Keeps answers to exactly two unequal digits, so type() can judge after a fixed number of keys: 3
// × 4 = 12 stays, 3 × 3 = 9 is too short and 11 + 11 = 22 repeats a digit.
bool differentDigits(int n) {
    return n >= 10 && n <= 98 && n / 10 != n % 10;
}

// Needs n from 0 to 99, as both tables are indexed unchecked. Below 20 the word is read directly;
// 42 gives "forty" plus "-two", and 40 stops at "forty". The blank entries only keep index and
// value aligned.
std::string inWords(int n) {
    static const char* const ones[] = {"",        "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20) return ones[n];
    std::string words = tens[n / 10];
    if (n % 10) words += std::string("-") + ones[n % 10];
    return words;
}

// Every task of each kind, made once.
const std::array<std::vector<Task>, 3>& tasks() {
    static const std::array<std::vector<Task>, 3> all = [] {
        std::array<std::vector<Task>, 3> kinds;
        for (int a = 3; a <= 9; ++a)
            for (int b = 3; b <= 9; ++b)
                if (differentDigits(a * b))
                    kinds[0].push_back(
                        {"What is " + std::to_string(a) + " \u00d7 " + std::to_string(b) + "?", a * b});
        for (int a = 11; a <= 49; ++a)
            for (int b = 11; b <= 49; ++b)
                if (differentDigits(a + b))
                    kinds[1].push_back(
                        {"What is " + std::to_string(a) + " + " + std::to_string(b) + "?", a + b});
        for (int n = 10; n <= 98; ++n)
            if (differentDigits(n)) kinds[2].push_back({"Type the number " + inWords(n), n});
        return kinds;
    }();
    return all;
}

}  // namespace

// Draws twice, first the kind and then a task within it, so the much longer list of sums doesn't
// crowd out the others. The number and order of draws, and the order of the lists, decide what a
// seeded run asks.
Task nextTask() {
    const std::vector<Task>& kind = tasks()[G::randomIndex(tasks().size())];
    return kind[G::randomIndex(kind.size())];
}

std::string keyImage(int digit) {
    return "menu/gate/" + std::to_string(digit) + ".png";
}

}  // namespace parental_gate

namespace {

using namespace parental_gate;

constexpr const char* kCloseSound = "sfx/common/share close.mp3";
constexpr const char* kKeySound = "sfx/common/bottom icon click.mp3";
constexpr int kButtonPriority = 10;
constexpr engine::Color4B kInk{58, 42, 74, 255};

// Places on the panel (600 x 560): the question under the title, the answer's boxes, and the keys
// in two rows of five (1-5, 6-0), each key 100 points wide, 114 apart.
constexpr float kQuestionFromTop = 140, kBoxesFromTop = 255, kBoxSpacing = 100;
constexpr float kKeySpacing = 114, kLowerRowY = 72;

// One open gate. The nodes' handlers hold it; it knows the nodes only weakly.
struct Gate {
    std::function<void()> passed;
    G::PopupClose close;
    Task task;
    // Holds fewer than kAnswerDigits characters between keys while the gate is open; a wrong
    // answer that doesn't close the gate empties it.
    std::string typed;
    // Counts over the gate's whole life, not per task.
    int wrong = 0;
    // Set once and never cleared; from then on type, pass and leave do nothing, even if the nodes
    // still exist.
    bool over = false;
    // Weak because the nodes' handlers own the gate: a strong pointer back would form a cycle that
    // keeps both alive.
    std::weak_ptr<engine::Label> question;
    std::array<std::weak_ptr<engine::Label>, kAnswerDigits> digits;
    std::weak_ptr<engine::Node> boxes;

    void show() {
        if (auto q = question.lock()) q->setString(task.question);
        for (size_t i = 0; i < digits.size(); ++i)
            if (auto d = digits[i].lock()) d->setString(i < typed.size() ? std::string(1, typed[i]) : "");
    }

    void type(int digit) {
        if (over) return;
        typed += char('0' + digit);
        show();
        if (typed.size() < size_t(kAnswerDigits)) return;
        // typed holds only digits here, so stoi can't throw. A leading zero is harmless: "07"
        // becomes 7, below every answer.
        if (std::stoi(typed) == task.answer) {
            pass();
            return;
        }
        if (++wrong >= kAnswers) {
            leave();
            return;
        }
        // Wrong: the boxes shake and another task comes.
        if (auto b = boxes.lock()) {
            // Clears any shake still running and returns to the rest position, since the first
            // three moves are relative. From 0 the holder goes to -12, 12 and -12, and the last
            // move brings it to exactly 0.
            b->stopAllActions();
            b->setPosition(0, 0);
            b->runAction(engine::Sequence::create(
                engine::MoveBy::create(0.05, {-12, 0}), engine::MoveBy::create(0.1, {24, 0}),
                engine::MoveBy::create(0.1, {-24, 0}), engine::MoveTo::create(0.05, {0, 0})));
        }
        typed.clear();
        task = nextTask();
        show();
    }

    void finish() {
        // Set before close() runs, so a call back into pass or leave during closing returns at
        // once. The callers check the flag; finish itself doesn't.
        over = true;
        if (close) close();
    }

    void pass() {
        if (over) return;
        finish();
        if (passed) passed();
    }

    void leave() {
        if (over) return;
        finish();
    }
};

// Weak, so this record never prolongs a gate's life: once the handlers are gone it locks to null,
// which callers treat as no gate.
std::weak_ptr<Gate>& openGate() {
    static std::weak_ptr<Gate> gate;
    return gate;
}

engine::Label::Ptr inkLabel(float size, engine::Size box) {
    auto label = engine::Label::create("", G::kGameFont, size, box, engine::TextAlign::Center,
                                       engine::VerticalAlign::Center);
    label->setTextColor(kInk);
    return label;
}

Layer::Ptr buildGate(const std::shared_ptr<Gate>& gate, G::PopupClose close) {
    gate->close = std::move(close);
    SpriteLayer::Ptr backdrop = G::createDimBackdrop();
    const engine::Size canvas = backdrop->getContentSize();

    SpriteLayer::Ptr panel = SpriteLayer::create(kPanelImage);
    panel->setPosition(canvas.width / 2, canvas.height / 2);
    backdrop->addChild(panel, 1, kPanelTag);
    backdrop->addToTouchResponders(panel);
    const engine::Size p = panel->getContentSize();

    engine::Label::Ptr question = inkLabel(40, {p.width - 60, 110});
    question->setPosition(p.width / 2, p.height - kQuestionFromTop);
    panel->addChild(question, 2, kQuestionTag);
    gate->question = question;

    // The answer's boxes, on a holder of their own that shakes at a wrong answer.
    auto boxes = engine::Node::create();
    panel->addChild(boxes, 2);
    gate->boxes = boxes;
    for (int i = 0; i < kAnswerDigits; ++i) {
        auto box = engine::Sprite::create(kBoxImage);
        if (!box) throw G::GameError("parental gate: no answer box image");
        // The 0.5 centres exactly two boxes: on a 600-wide panel they stand at x 250 and 350.
        // Another kAnswerDigits would need another offset.
        const engine::Vec2 at{p.width / 2 + (i - 0.5f) * kBoxSpacing, p.height - kBoxesFromTop};
        box->setPosition(at);
        boxes->addChild(box, 0, kBoxTag + i);
        engine::Label::Ptr digit = inkLabel(64, {});
        digit->setPosition(at);
        boxes->addChild(digit, 1);
        gate->digits[size_t(i)] = digit;
    }

    for (int k = 0; k < 10; ++k) {
        // Runs 1 to 9 and then 0: k = 9 gives 10 % 10 = 0.
        const int digit = (k + 1) % 10;
        ButtonLayer::Ptr key = ButtonLayer::create(keyImage(digit));
        key->touchSound = kKeySound;
        key->doClickHandlerOnTouchEnded = true;
        // On a 600-wide panel, k = 0 lands at (72, 186) and k = 9 at (528, 72).
        key->setPosition(p.width / 2 + float(k % 5 - 2) * kKeySpacing,
                         kLowerRowY + (k < 5 ? kKeySpacing : 0));
        key->clickHandler = [gate, digit](ButtonLayer&) { gate->type(digit); };
        panel->addChild(key, 3, kKeyTag + digit);
        panel->addToTouchResponders(key, kButtonPriority);
    }

    ButtonLayer::Ptr closeButton =
        ButtonLayer::create(std::string("menu/rateus/") + G::brandCode() + "/close.png");
    closeButton->touchSound = kCloseSound;
    const engine::Size cs = closeButton->getContentSize();
    // Lets the button overhang the panel's top left corner by 20 points each way: 80 points high
    // on a 560-high panel, its centre is at y 540 and its top at 580.
    closeButton->setPosition(-20 + cs.width / 2, p.height - cs.height + 20 + cs.height / 2);
    closeButton->clickHandler = [gate](ButtonLayer&) { gate->leave(); };
    panel->addChild(closeButton, 4, kCloseTag);
    panel->addToTouchResponders(closeButton, kButtonPriority);
    gate->show();
    return backdrop;
}

}  // namespace

namespace parental_gate {

std::optional<Task> openTask() {
    std::shared_ptr<Gate> gate = openGate().lock();
    if (!gate || gate->over) return std::nullopt;
    return gate->task;
}

}  // namespace parental_gate

namespace G {

void behindParentalGate(Layer& from, std::function<void()> passed) {
    if (!host.parentalGateOn) {
        if (passed) passed();
        return;
    }
    // Keeps one gate at a time: the earlier one is left, so its callback never runs.
    if (auto open = openGate().lock(); open && !open->over) open->leave();
    auto gate = std::make_shared<Gate>();
    gate->passed = std::move(passed);
    // Must be set before the builder runs, because buildGate ends with show(), which reads the
    // task.
    gate->task = parental_gate::nextTask();
    Layer::Ptr shown = showPopup([gate](PopupClose close) { return buildGate(gate, std::move(close)); },
                                 outermostLayer(from), false);
    // With no popup shown, the gate isn't recorded, no voice plays and passed doesn't run.
    if (!shown) return;
    openGate() = gate;
    engine::AudioEngine::shared().playEffect(parental_gate::kVoice, false);
}

bool passOpenParentalGate() {
    // The local shared_ptr keeps the gate alive until pass() returns, even if closing drops the
    // handlers that own it.
    std::shared_ptr<Gate> gate = openGate().lock();
    if (!gate || gate->over) return false;
    gate->pass();
    return true;
}

bool leaveOpenParentalGate() {
    std::shared_ptr<Gate> gate = openGate().lock();
    if (!gate || gate->over) return false;
    gate->leave();
    return true;
}

}  // namespace G

}  // namespace game
