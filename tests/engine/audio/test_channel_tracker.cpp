#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/ChannelTracker.h"

namespace {

using engine::ChannelTracker;

TEST(ChannelTracker, LateNoticeClosesTheOldPlayNotTheNewOne) {
    ChannelTracker t;
    t.started(3, 1);
    t.finished(3);                  // play 1 ends on the audio thread...
    t.started(3, 2);                // ...and the main thread reuses channel 3 before settling
    EXPECT_EQ(t.channelOf(1), -1);  // even unsettled, channel 3 belongs to the newer play
    EXPECT_EQ(t.channelOf(2), 3);
    t.settle();
    EXPECT_FALSE(t.isOpen(1));
    EXPECT_TRUE(t.isOpen(2));
    EXPECT_EQ(t.channelOf(2), 3);
}

TEST(ChannelTracker, BothEndedBeforeSettleCloseBoth) {
    ChannelTracker t;
    t.started(0, 1);
    t.started(1, 2);
    t.finished(0);
    t.started(0, 3);
    t.finished(0);
    t.settle();
    EXPECT_FALSE(t.isOpen(1));
    EXPECT_FALSE(t.isOpen(3));
    EXPECT_TRUE(t.isOpen(2));
    EXPECT_EQ(t.openHandles(), std::vector<engine::EffectHandle>{2});
}

TEST(ChannelTracker, NoticeForAChannelWithNoOpenPlayIsDropped) {
    ChannelTracker t;
    t.started(7, 1);
    t.finished(7);
    t.finished(7);  // one too many (nothing else is open there)
    t.settle();
    t.started(7, 2);
    t.settle();
    EXPECT_FALSE(t.isOpen(1));
    EXPECT_TRUE(t.isOpen(2));  // the surplus notice was not kept for the next play
}

TEST(ChannelTracker, NoticesFromAnotherThread) {
    ChannelTracker t;
    for (int c = 0; c < 64; ++c) t.started(c, static_cast<engine::EffectHandle>(c + 1));
    std::thread audio([&] {
        for (int c = 0; c < 64; c += 2) t.finished(c);
    });
    audio.join();
    t.settle();
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(t.isOpen(static_cast<engine::EffectHandle>(c + 1)), c % 2 == 1) << c;
}

}  // namespace
