// Fuzz target for the More Games catalogue with its icon answers (libFuzzer). Built and run by
// scripts/fuzz.
//
// The input is a list of answers separated by the four bytes "\0ICN": the catalogue's first, then
// one per icon request in the order they are made. Each answer's first byte is its control byte, the
// rest its body:
//   catalogue  bit 0: status 500 instead of 200; bit 1: "text/plain" instead of "application/json"
//   icon       bits 0-1: 200, 404, no answer at all, 200; bit 2: the body came without a length (the
//              validator decides whether it is whole)
// The bridge answers in file mode as the real one does: into the icon folder, through a temporary,
// renamed only when the caller's validator accepts it. After the pass every icon is shown (decoded
// within the icon budget, a broken one removed), then the clock is moved past the back-off and the
// catalogue refreshed once more with the answers that are left.
//
// For every input: nothing is written into the writable folder but the icon folder; whatever is left
// in that folder decodes within the icon budget, each file and the folder within their bounds; no log
// line is long (no body is logged whole); the catalogue settles (not refreshing) once its answers are
// in; it holds no more entries, and no longer names, than the list shows; an entry's icon is always
// in the icon folder.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <stdlib.h>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/bridges/utils/UtilsRecording.h"
#include "game/crosspromo/MoreGamesData.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

struct Answer {
    uint8_t control = 0;
    std::string body;
};

std::deque<Answer>& answers() {
    static std::deque<Answer> queue;
    return queue;
}

// The bridge's request, answering from the input: text mode hands the body over, file mode saves it
// as the engine's client does (temporary, validator, rename).
class FuzzRequest : public Utils::HttpRequest {
  public:
    void httpGet(const std::string&, Callback callback, bool toFile, const std::string& fileName,
                 engine::DownloadOptions save) override {
        Answer a;
        if (!answers().empty()) {
            a = std::move(answers().front());
            answers().pop_front();
        } else {
            a.control = 2;  // nothing more to say: no answer
        }
        std::shared_ptr<bool> live = live_;
        auto post = [live, callback](int status, std::string headers, std::string body, std::string error) {
            engine::MainQueue::shared().post([=] {
                if (*live && callback) callback(status, headers, body, error);
            });
        };
        if (!toFile) {
            const bool ok = (a.control & 1) == 0;
            const std::string type = (a.control & 2) ? "text/plain" : "application/json";
            post(ok ? 200 : 500,
                 "HTTP/1.1 " + std::string(ok ? "200 OK" : "500 Oops") + "\r\nContent-Type: " + type +
                     "\r\n\r\n",
                 a.body, "");
            return;
        }
        std::optional<std::string> folder = save.folder.empty()
                                                ? engine::FileUtils::shared().writablePath()
                                                : engine::FileUtils::shared().writableSubfolder(save.folder);
        if (!folder || !engine::FileUtils::isPlainFileName(fileName)) {
            post(0, "", "", "refused file name");
            return;
        }
        const std::string target = *folder + fileName;
        switch (a.control & 3) {
            case 1:
                post(404, "HTTP/1.1 404 Not Found\r\n\r\n", target, "");
                return;
            case 2:
                post(0, "", target, "Operation too slow");
                return;
            default:
                break;
        }
        if (save.maxBytes > 0 && a.body.size() > save.maxBytes) {
            post(0, "", target, "body larger than the download's bound");
            return;
        }
        const bool framed = (a.control & 4) == 0;
        if (!framed && !save.validate) {
            post(0, "", target, "body cut short: no length and no validator");
            return;
        }
        engine::AtomicFile file(target);
        if (!file.write(a.body)) {
            post(0, "", target, "write failed");
            return;
        }
        file.sync();
        std::string why;
        if (save.validate) why = save.validate(file.tempPath());
        if (!why.empty()) {
            file.discard();
            post(0, "", target, "refused by the validator: " + why);
            return;
        }
        if (!file.commit()) {
            post(0, "", target, "commit failed");
            return;
        }
        post(200, "HTTP/1.1 200 OK\r\n\r\n", target, "");
    }
    void release() override { *live_ = false; }

  private:
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

class FuzzUtils : public RecordingUtils {
  protected:
    std::shared_ptr<HttpRequest> doNew() override { return std::make_shared<FuzzRequest>(); }
};

std::string makeFolder() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tv-fuzz-moregames-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    return pattern + "/";
}

void split(std::string_view input) {
    constexpr std::string_view kMark("\0ICN", 4);
    answers().clear();
    while (true) {
        const size_t at = input.find(kMark);
        std::string_view part = input.substr(0, at);
        Answer a;
        if (!part.empty()) {
            a.control = uint8_t(part[0]);
            a.body = std::string(part.substr(1));
        }
        answers().push_back(std::move(a));
        if (at == std::string_view::npos) break;
        input.remove_prefix(at + kMark.size());
    }
}

// Frames until the catalogue's answers are all in.
void settle(MoreGamesData& data) {
    for (int i = 0; i < 2000 && (data.isRefreshing() || !engine::MainQueue::shared().empty()); ++i)
        engine::Director::shared().step(1.0 / 60);
    if (data.isRefreshing()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    static const std::string folder = makeFolder();
    static bool setUp = [] {
        engine::setLogSink([](std::string_view line) {
            // No body, address or document ever reaches the log whole.
            if (line.size() > 2000) __builtin_trap();
        });
        return true;
    }();
    (void)setUp;
    engine::FileUtils::shared().setWritablePath(folder);
    engine::FileUtils::shared().setCachePath(folder);
    Utils::install(std::make_shared<FuzzUtils>());
    split(std::string_view(reinterpret_cast<const char*>(input), size));

    {
        std::shared_ptr<MoreGamesData> data = MoreGamesData::createShared();
        settle(*data);
        for (int round = 0; round < 2; ++round) {
            if (data->appCount() > MoreGamesData::kMaxEntries) __builtin_trap();
            for (const MoreGamesData::Entry& e : data->entries()) {
                size_t characters = 0;
                for (unsigned char c : e.name) characters += (c & 0xC0) != 0x80;
                if (characters > MoreGamesData::kMaxNameLength) __builtin_trap();
                if (e.icon_file && !e.icon_file->starts_with(folder + MoreGamesData::kIconFolder + "/"))
                    __builtin_trap();
                (void)data->iconSprite(e);
            }
            if (round == 1 || !data->hasError()) break;
            // Past every back-off, then one refresh with the answers that are left.
            engine::Director::shared().step(float(data->retryTime() + 1));
            data->refresh();
            settle(*data);
        }
        G::moreGamesData.reset();
    }

    // Only the icon folder, and in it only pictures within the icon budget.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().filename() != MoreGamesData::kIconFolder) __builtin_trap();
        std::uintmax_t total = 0;
        for (const auto& icon : fs::directory_iterator(e.path(), ec)) {
            if (engine::AtomicFile::isTemporaryName(icon.path().filename().string())) __builtin_trap();
            if (!engine::loadImage(icon.path().string(), MoreGamesData::kIconLimits)) __builtin_trap();
            const std::uintmax_t size = icon.file_size(ec);
            if (size > MoreGamesData::kMaxIconBytes) __builtin_trap();
            total += size;
            fs::remove(icon.path(), ec);
        }
        if (total > MoreGamesData::kIconCacheBytes) __builtin_trap();
    }
    engine::TextureCache::resetShared();
    engine::Director::reset();
    engine::MainQueue::shared().clear();
    Utils::install(nullptr);
    return 0;
}
