/*
 * Drives the recording utility and ads bridges by hand and compares what comes back with fixed
 * lists of lines. The utility half queues two requests, a photo save and three dialogs, drains the
 * main queue, then presses the dialogs; the callbacks all append to one list, so its order shows
 * who answered when. The ads half checks that calls and script events are kept apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainQueue.h"
#include "game/bridges/ads/AdsPopupManagerRecording.h"
#include "game/bridges/utils/UtilsRecording.h"

using namespace game;

namespace {

using Lines = std::vector<std::string>;

// The recording bridges stand in for the real ones in other modules' tests: they must answer the way
// the real ones do (later, on the main loop, once) and press dialogs front-most first.
TEST(RecordingBridgesTest, AnswerLikeTheRealOnes) {
    auto utils = std::make_shared<RecordingUtils>();
    Utils::install(utils);
    utils->httpAnswers["http://127.0.0.1:9/c?x"] = {200, "HTTP/1.1 200 OK\r\n\r\n", "{}", ""};
    Lines got;
    auto request = Utils::new_();
    request->httpGet("http://127.0.0.1:9/c?x",
                     [&](int s, const std::string&, const std::string& b, const std::string&) {
                         got.push_back(std::to_string(s) + " " + b);
                     });
    // No answer is registered for this address, so the callback gets status 0, as for a failed
    // connection.
    Utils::new_()->httpGet("http://127.0.0.1:9/other",
                           [&](int s, const std::string&, const std::string&, const std::string&) {
                               got.push_back(std::to_string(s));
                           });
    utils->saveResult = Utils::kSaveToPhotosAlbumFailed;
    Utils::sharedUtils()->saveToPhotosAlbum("/tmp/x.jpg", [&](const std::string& r) { got.push_back(r); });
    Utils::sharedUtils()->startAlertView("A", "", "Yes", "No",
                                         [&](const std::string& r) { got.push_back("A " + r); });
    Utils::sharedUtils()->messageBox("M", "", "OK", [&](const std::string& r) { got.push_back("M " + r); });
    Utils::sharedUtils()->startAlertView("B", "", "Yes", "No",
                                         [&](const std::string& r) { got.push_back("B " + r); });
    // Nothing may answer inside the call itself; the first three lines appear only once the queue
    // is drained.
    EXPECT_TRUE(got.empty());
    engine::MainQueue::shared().drain();
    EXPECT_TRUE(utils->pressAlert(true));
    EXPECT_TRUE(utils->pressAlert(false));
    // Both alerts are gone by now. The message box M, opened between A and B, is still up, but
    // only closeMessageBox() answers it.
    EXPECT_FALSE(utils->pressAlert(true));
    EXPECT_TRUE(utils->closeMessageBox());
    EXPECT_EQ(got, (Lines{"200 {}", "0", "saveToPhotosAlbumFailed", "B alertViewYes", "A alertViewNo",
                          "M messageBoxClosed"}));
    Utils::install(nullptr);

    RecordingAdsPopupManager ads;
    Lines events;
    ads.registerScriptCallback([&](const std::string& e, const std::string&) { events.push_back(e); });
    ads.showBannerAd();
    EXPECT_TRUE(ads.bannerIsShowing());
    ads.showInterstitial();
    // The event comes from the test, not from showInterstitial(), and adds no line to calls.
    ads.deliver("interstitialDidShow");
    EXPECT_EQ(ads.calls, (Lines{"showBannerAd", "showInterstitial"}));
    EXPECT_EQ(events, Lines{"interstitialDidShow"});
}

}  // namespace
