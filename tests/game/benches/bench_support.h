#pragma once
// The bench and tool behaviour tests' fixture: the widget fixture (real rendering, virtual clock,
// recording audio and bridges, the asset pack) on a screen of one device class, and a brush painter
// that records what it is asked to do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/bridges/brush/BrushPainter.h"
#include "game/widgets/widgets_support.h"

using namespace game;

namespace benchtest {

using testing_app::Device;
using testing_app::name;

class BenchTest : public widgettest::WidgetTest {
  protected:
    // Switches to a screen of the class (portrait unless asked): view, profile, canvas, and a new
    // running scene with a touch root.
    void useScreen(Device d, bool landscape = false) {
        testing_app::useDesignScreen(d, landscape);
        scene = engine::Scene::create();
        root = Layer::create();
        root->enableTouchDispatching(true);
        scene->addChild(root);
        host->director().replaceScene(scene);
        host->step();
    }

    // The effect calls of the audio engine (plays and stops), with the handles left out.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const std::string& line : audio->calls()) {
            if (line.rfind("playEffect ", 0) == 0)
                out.push_back(line.substr(0, line.find(" -> ")));
            else if (line.rfind("stopEffect ", 0) == 0)
                out.push_back("stopEffect");
        }
        return out;
    }
};

// A painter that writes one line per request: "create WxH", "save TAG", "paint TAG TYPE OPACITY
// [blend]", "free" (TAG: the tag of the scratch layer whose surface it is).
class RecordingPainter : public BrushPainter {
  public:
    RecordingPainter(engine::Sprite::Ptr brush, std::shared_ptr<std::vector<std::string>> log)
        : brush_(std::move(brush)), log_(std::move(log)) {
        const engine::Size s = brush_->getContentSize();
        log_->push_back("create " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
    }
    const engine::Sprite::Ptr& getBrush() const override { return brush_; }
    void setType(Type type, bool blend) override {
        type_ = type;
        blend_ = blend;
    }
    void saveCanvas(DrawableSurface& surface) override { log_->push_back("save " + tagOf(surface)); }
    void paint(const engine::Sprite&, DrawableSurface& surface, engine::Vec2) override {
        log_->push_back("paint " + tagOf(surface) + (type_ == Type::Eraser ? " eraser " : " brush ") +
                        std::to_string(brush_->getOpacity()) + (blend_ ? " blend" : ""));
    }
    void free() override { log_->push_back("free"); }

    // Installs a factory of these painters writing to the returned log.
    static std::shared_ptr<std::vector<std::string>> install() {
        auto log = std::make_shared<std::vector<std::string>>();
        BrushPainter::install(
            [log](engine::Sprite::Ptr brush) { return std::make_shared<RecordingPainter>(brush, log); });
        return log;
    }

  private:
    static std::string tagOf(DrawableSurface& surface) {
        return surface.getParent() ? std::to_string(surface.getParent()->getTag()) : "?";
    }
    engine::Sprite::Ptr brush_;
    std::shared_ptr<std::vector<std::string>> log_;
    Type type_ = Type::Brush;
    bool blend_ = false;
};

}  // namespace benchtest
