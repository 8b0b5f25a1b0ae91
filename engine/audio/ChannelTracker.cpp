#include "engine/audio/ChannelTracker.h"

namespace engine {

void ChannelTracker::started(int channel, EffectHandle handle) {
    plays_[channel].push_back(handle);
    channelOf_[handle] = channel;
}

void ChannelTracker::finished(int channel) {
    std::lock_guard lock(mutex_);
    notices_.push_back(channel);
}

void ChannelTracker::settle() {
    std::vector<int> notices;
    {
        std::lock_guard lock(mutex_);
        notices.swap(notices_);
    }
    for (int channel : notices) {
        auto it = plays_.find(channel);
        if (it == plays_.end() || it->second.empty()) continue;  // a play we did not start
        channelOf_.erase(it->second.front());
        it->second.pop_front();
        if (it->second.empty()) plays_.erase(it);
    }
}

int ChannelTracker::channelOf(EffectHandle handle) const {
    auto it = channelOf_.find(handle);
    if (it == channelOf_.end()) return -1;
    // An older play whose notice is still on its way has ended already: the channel is not its own.
    auto plays = plays_.find(it->second);
    return plays->second.back() == handle ? it->second : -1;
}

std::vector<EffectHandle> ChannelTracker::openHandles() const {
    std::vector<EffectHandle> handles;
    handles.reserve(channelOf_.size());
    for (const auto& [handle, channel] : channelOf_) handles.push_back(handle);
    return handles;
}

}  // namespace engine
