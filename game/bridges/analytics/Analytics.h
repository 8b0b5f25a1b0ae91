#pragma once
// The analytics service, started once at launch with the app.csv key. The game reports no events.
// The installed implementation is Analytics::shared(); the default one only logs
// "analytics: session started with key %s (nothing is sent)" the first time it is started and
// ignores later starts. It sends nothing anywhere.
#include <memory>
#include <optional>
#include <string>

namespace game {

class Analytics {
  public:
    virtual ~Analytics() = default;

    // The installed implementation (the logging one unless another was installed).
    static Analytics* shared();
    // Installs an implementation (nullptr: a fresh logging one next time). Returns the previous one.
    static std::shared_ptr<Analytics> install(std::shared_ptr<Analytics> analytics);

    // An absent key (missing from app.csv) is passed on as it is.
    virtual void startSession(const std::optional<std::string>& key);
    bool isStarted() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace game
