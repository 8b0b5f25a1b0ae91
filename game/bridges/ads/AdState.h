#pragma once
// What the ad routing, the bounded ad waits and the resume cover keep for the process, one record,
// G::ads.
#include <functional>

namespace game {

namespace G {

struct AdState {
    // Android only: an ad's own screen covers the game (set and cleared by the ad event router, read
    // by the foreground hook).
    bool adPresented = false;
    // Set by the first ad wait in the process that runs out (loading scene or resume cover), which
    // then asks once more; never cleared, so every later wait ends when its budget runs out.
    bool m_retried = false;
    // The touch-intercept flag: set after an ad closed on top of a touch in progress, it makes a
    // layer's next began end the stale touch first (Layer::onTouch).
    bool globalTouchIntercepted = false;
    // Written by the resume cover: true while it is up, and the operation that removes it.
    bool ADLoadingCall = false;
    std::function<void()> ADLoadingCallFunc;
};
inline AdState ads;

}  // namespace G

}  // namespace game
