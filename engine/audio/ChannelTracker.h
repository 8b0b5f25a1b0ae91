#pragma once
// Which effect handle plays on which mixing channel, kept exact although channels finish on the
// audio thread.
//
// The mixer reports each play's end (natural, halted or dropped) with exactly one "finished"
// notice for its channel, on the audio thread and in the order the plays ended. A channel is
// reused only after its previous play ended, so the plays of one channel end in the order they
// started. finished() only records the channel (any thread); settle() (main thread) pairs each
// notice with the oldest play still open on that channel. A notice that arrives late, after the
// channel was given a new play, thus closes the old play and never the new one.
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class ChannelTracker {
  public:
    // Main thread: a play of `handle` started on `channel`.
    void started(int channel, EffectHandle handle);
    // Any thread (the mixer's callback): the oldest open play on `channel` ended.
    void finished(int channel);
    // Main thread: applies the notices recorded so far.
    void settle();

    // Main thread; call settle() first for an up-to-date answer.
    bool isOpen(EffectHandle handle) const { return channelOf_.count(handle) != 0; }
    // The channel that an open play sounds on now, or -1 (not open, or the channel has a newer play).
    int channelOf(EffectHandle handle) const;
    std::vector<EffectHandle> openHandles() const;

  private:
    std::mutex mutex_;  // guards notices_ only
    std::vector<int> notices_;
    std::unordered_map<int, std::deque<EffectHandle>> plays_;  // per channel, oldest first
    std::unordered_map<EffectHandle, int> channelOf_;
};

}  // namespace engine
