// assetgen: writes the placeholder asset pack that the manifest describes.
//
//   assetgen --out DIR [--jobs N]        generate every file under DIR (DIR is emptied first)
//   assetgen --contact-sheet DIR [--jobs N]   one PNG per folder showing its images with their names
//   assetgen --list                      print the manifest, one file per line
//   assetgen --svg NAME FILE             draw the pack's image NAME as a scalable picture into FILE
//                                        (the app icon of the desktop's icon theme)
//
// Output is deterministic: the same bytes on every run, whatever the number of threads.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Audio.h"
#include "tools/assetgen/Data.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Style.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Cairo's write callback for both PNG and SVG output. It can be called many times per image, so
// each chunk is added at the end, and closure must point to a std::vector<std::uint8_t> that
// outlives the surface writing to it.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Looks the drawer up by name and runs it on a fresh, fully transparent surface of the asset's
// size. The caller owns the returned surface and must destroy it. An unknown drawer or a cairo
// error ends in an exception instead of a half-drawn image.
cairo_surface_t* renderImage(const Asset& a) {
    const auto& table = imageDrawers();
    auto it = table.find(a.drawer);
    if (it == table.end()) throw std::runtime_error("no image drawer '" + a.drawer + "' for " + a.path);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    it->second(cr, a);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // drawer has run covers the creation of the surface and every call on it.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st != CAIRO_STATUS_SUCCESS) {
        // No caller will receive the surface on this path, so it has to be released before the
        // throw.
        cairo_surface_destroy(s);
        throw std::runtime_error(std::string("cairo error drawing ") + a.path + ": " +
                                 cairo_status_to_string(st));
    }
    cairo_surface_flush(s);
    return s;
}

// Encodes in memory and leaves the surface to the caller, who still has to destroy it.
std::vector<std::uint8_t> pngBytes(cairo_surface_t* s) {
    std::vector<std::uint8_t> out;
    if (cairo_surface_write_to_png_stream(s, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

// Turns one manifest entry into the complete contents of its file, choosing the generator by kind.
// Nothing is written to disk here, so the pool threads can each build a file on their own and hand
// it to writeFile.
std::vector<std::uint8_t> makeFile(const Asset& a) {
    switch (a.kind) {
        case Kind::Image: {
            cairo_surface_t* s = renderImage(a);
            auto bytes = pngBytes(s);
            cairo_surface_destroy(s);
            return bytes;
        }
        case Kind::Sound:
        case Kind::Music:
            return makeSound(a);
        case Kind::Particle: {
            // The text is kept in a named string because both iterators must come from the same
            // object.
            std::string t = makeParticle(a);
            return {t.begin(), t.end()};
        }
        case Kind::Csv:
        case Kind::Json: {
            std::string t = makeData(a);
            return {t.begin(), t.end()};
        }
    }
    return {};
}

// The parent folder must already exist, as the stream does not create it. Binary mode keeps line
// endings as generated on every platform, and an empty byte list gives an empty file, which is how
// the pack's marker is made.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test catches both a bad
    // path and a failed write.
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

// Runs job(i) for every i in order, on `jobs` threads; the first index list goes to one thread, the
// second to all.
void runPool(const std::vector<std::size_t>& serial, const std::vector<std::size_t>& parallel, unsigned jobs,
             const std::function<void(std::size_t)>& job) {
    // Each counter holds the next position to hand out. The atomic increment gives every position
    // to exactly one thread, so quick jobs and slow ones balance out without a fixed split.
    std::atomic<std::size_t> nextSerial{0}, nextParallel{0};
    std::mutex errMutex;
    std::string firstError;
    // The thread that takes the serial list works through it first and then joins the others on
    // the parallel list.
    auto worker = [&](bool takesSerial) {
        try {
            if (takesSerial)
                for (std::size_t i; (i = nextSerial++) < serial.size();) job(serial[i]);
            for (std::size_t i; (i = nextParallel++) < parallel.size();) {
                {
                    std::lock_guard<std::mutex> lock(errMutex);
                    // Checked before each parallel job, so after a failure the other threads
                    // finish the job in hand and stop. The position just taken is dropped, which
                    // does no harm because the whole run is going to fail.
                    if (!firstError.empty()) return;
                }
                job(parallel[i]);
            }
        } catch (const std::exception& e) {
            // An exception that left a thread's function would end the program, so its message is
            // stored instead. If several jobs fail, the first one to get the lock is reported.
            std::lock_guard<std::mutex> lock(errMutex);
            if (firstError.empty()) firstError = e.what();
        }
    };
    std::vector<std::thread> threads;
    // At least one thread is started even for jobs == 0, and thread 0 is the one that gets the
    // serial list.
    for (unsigned t = 0; t < std::max(1u, jobs); ++t) threads.emplace_back(worker, t == 0);
    for (auto& t : threads) t.join();
    // Rethrown on the calling thread once all workers have been joined, so no job still uses the
    // caller's variables when they go out of scope.
    if (!firstError.empty()) throw std::runtime_error(firstError);
}

// hardware_concurrency() may return 0 when the count is unknown, which gives 2 threads here. Large
// machines are capped: 64 cores give 16 threads, 8 cores give 8.
unsigned defaultJobs() {
    unsigned n = std::thread::hardware_concurrency();
    return n ? std::min(n, 16u) : 2;
}

// Checks every image's drawer name before any drawing starts, so a typing error is reported with
// its manifest line at once. In generate() this also comes before the old pack is deleted.
void validate(const Manifest& m) {
    const auto& table = imageDrawers();
    for (const auto& a : m.assets)
        if (a.kind == Kind::Image && !table.count(a.drawer))
            throw std::runtime_error("manifest.txt:" + std::to_string(a.line) + ": no image drawer '" +
                                     a.drawer + "'");
}

int generate(const fs::path& out, unsigned jobs) {
    const Manifest& m = builtinManifest();
    validate(m);
    // Only ever empty a folder that assetgen itself wrote (it leaves a marker file there).
    const fs::path marker = out / ".assetgen-pack";
    // A missing folder, an empty one or one with the marker is accepted. Anything else stops here,
    // before remove_all, so a mistyped --out does not delete somebody's files.
    if (fs::exists(out) && !fs::is_empty(out) && !fs::exists(marker))
        throw std::runtime_error("refusing to empty " + out.string() +
                                 ": it is not a pack that assetgen wrote");
    fs::remove_all(out);
    std::set<fs::path> dirs;
    // The set reduces the paths to one entry per folder. All folders are made here, before the
    // threads start, because writeFile relies on them.
    for (const auto& a : m.assets) dirs.insert((out / a.path).parent_path());
    for (const auto& d : dirs) fs::create_directories(d);
    // Written before the assets, so that a run that stops halfway through them leaves a folder the
    // next run will agree to empty.
    writeFile(marker, {});

    // voice lines first: they take longest, and any thread may speak one
    std::vector<std::size_t> order;
    // Two passes split the voice lines from the rest, and each group keeps its manifest order.
    // Starting the slow jobs early avoids a long wait at the end for a single thread still
    // speaking.
    for (std::size_t i = 0; i < m.assets.size(); ++i)
        if (m.assets[i].drawer == "voice") order.push_back(i);
    for (std::size_t i = 0; i < m.assets.size(); ++i)
        if (m.assets[i].drawer != "voice") order.push_back(i);
    std::atomic<std::size_t> done{0};
    std::mutex printMutex;
    const std::size_t total = m.assets.size();
    std::printf("assetgen: writing %zu files to %s on %u threads\n", total, out.string().c_str(), jobs);
    std::fflush(stdout);
    // The serial list is empty, so every asset goes to the shared list. Each job writes only its
    // own file, and the order in which files finish has no effect on their contents.
    runPool({}, order, jobs, [&](std::size_t i) {
        const Asset& a = m.assets[i];
        writeFile(out / a.path, makeFile(a));
        // The incremented value is kept in d because done may move on before it is printed. Each
        // count is seen by one thread only, so with 250 files the progress lines are for 100, 200
        // and 250, once each.
        std::size_t d = ++done;
        if (d % 100 == 0 || d == total) {
            std::lock_guard<std::mutex> lock(printMutex);
            std::printf("assetgen: %zu/%zu files\n", d, total);
            std::fflush(stdout);
        }
    });
    std::printf("assetgen: %zu images, %zu sounds, %zu music, %zu particles, %zu csv, %zu json\n",
                m.count(Kind::Image), m.count(Kind::Sound), m.count(Kind::Music), m.count(Kind::Particle),
                m.count(Kind::Csv), m.count(Kind::Json));
    return 0;
}

// Declared here because contactSheets calls it before its definition further down.
void compositions(const fs::path& out);

// One sheet per folder: every image of that folder on a checkerboard, with its file name.
int contactSheets(const fs::path& out, unsigned jobs) {
    const Manifest& m = builtinManifest();
    validate(m);
    std::map<std::string, std::vector<std::size_t>> folders;
    for (std::size_t i = 0; i < m.assets.size(); ++i) {
        const Asset& a = m.assets[i];
        if (a.kind != Kind::Image) continue;
        // The folder is everything before the last slash: "spa/1/m.png" goes under "spa/1", and a
        // path with no slash goes under the empty name, the pack root.
        auto slash = a.path.rfind('/');
        folders[slash == std::string::npos ? "" : a.path.substr(0, slash)].push_back(i);
    }
    fs::create_directories(out);
    std::vector<std::string> names;
    // The pool hands out numbers, so the map's keys are copied into a list that can be indexed.
    // The map's sorting makes that list alphabetical.
    for (const auto& [f, _] : folders) names.push_back(f);
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    runPool({}, order, jobs, [&](std::size_t k) {
        const std::string& folder = names[k];
        const auto& items = folders[folder];
        // A folder is in the map only if it has an image, so cols is at least 1 and the division
        // below is valid. Ten images give 8 columns, (10 + 7) / 8 = 2 rows and a sheet of 8 * 180
        // + 20 = 1460 by 2 * 210 + 70 = 490 pixels.
        const int cell = 180, label = 30, cols = static_cast<int>(std::min<std::size_t>(8, items.size()));
        const int rows = static_cast<int>((items.size() + cols - 1) / cols);
        const int W = cols * cell + 20, H = rows * (cell + label) + 70;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.97, 0.95, 0.99);
        cairo_paint(cr);
        TextStyle title;
        title.size = 26;
        title.color = pal::ink;
        title.align = 0;
        text(cr,
             (folder.empty() ? std::string("(pack root)") : folder) + "  \xe2\x80\x94  " +
                 std::to_string(items.size()) + " images",
             14, 30, title);
        for (std::size_t j = 0; j < items.size(); ++j) {
            // Images fill the sheet row by row. With 8 columns, j = 9 is column 1 of row 1, so its
            // cell starts at x = 10 + 180 = 190 and y = 60 + 210 = 270.
            const Asset& a = m.assets[items[j]];
            double x = 10 + static_cast<double>(j % cols) * cell,
                   y = 60 + static_cast<double>(j / cols) * (cell + label);
            // checkerboard shows transparency
            for (int cy = 0; cy < cell - 10; cy += 10)
                for (int cx = 0; cx < cell - 10; cx += 10) {
                    // Neighbouring squares differ by one step in cx or cy, so the parity
                    // alternates: (10, 20) gives 3 % 2 = 1, dark, and (20, 20) gives 4 % 2 = 0,
                    // light.
                    bool dark = ((cx + cy) / 10) % 2;
                    cairo_rectangle(cr, x + cx, y + cy, 10, 10);
                    cairo_set_source_rgb(cr, dark ? 0.86 : 0.94, dark ? 0.86 : 0.94, dark ? 0.9 : 0.97);
                    cairo_fill(cr);
                }
            cairo_surface_t* img = renderImage(a);
            // Shrinks an image to fit 166 x 166 but never enlarges a small one. A 640 x 960 image
            // gets min(0.259, 0.173) = 0.173 and is shown about 111 x 166.
            double s = std::min(1.0, std::min((cell - 14.0) / a.width, (cell - 14.0) / a.height));
            cairo_save(cr);
            // Centres the scaled image on the 170-pixel checkerboard. The translation comes before
            // the scale so that it is measured in sheet pixels. The save and restore around it
            // keep both away from the label and the next cell.
            cairo_translate(cr, x + (cell - 10 - a.width * s) / 2, y + (cell - 10 - a.height * s) / 2);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
            TextStyle st;
            st.size = 13;
            st.color = pal::ink;
            st.bold = false;
            st.maxWidth = cell - 12;
            // With no slash, rfind returns npos, and npos + 1 wraps to 0, so a file in the pack
            // root keeps its whole name.
            std::string name = a.path.substr(a.path.rfind('/') + 1);
            text(cr, name + "  " + std::to_string(a.width) + "x" + std::to_string(a.height),
                 x + (cell - 10) / 2.0, y + cell + 4, st);
        }
        cairo_destroy(cr);
        std::string file = folder.empty() ? "_root" : folder;
        // All sheets go side by side into one folder, so "dress/hair" becomes "dress_hair.png" and
        // the pack root "_root.png".
        std::replace(file.begin(), file.end(), '/', '_');
        writeFile(out / (file + ".png"), pngBytes(sheet));
        cairo_surface_destroy(sheet);
    });
    // Runs on this thread after every sheet is written, so an exception from it still leaves the
    // finished sheets on disk.
    compositions(out);
    std::printf("assetgen: %zu contact sheets and _compositions.png in %s\n", names.size(),
                out.string().c_str());
    return 0;
}

// Whole figures put together from their part images at the places the game gives (the at= corners):
// a check that every part lands where it belongs.
void compositions(const fs::path& out) {
    const Manifest& m = builtinManifest();
    struct Scene {
        std::string title;
        int w, h;
        std::vector<std::string> parts;  // back to front
    };
    std::vector<Scene> scenes;
    // Item numbers for each girl, indexed by k - 1. The outfit strings below are used only in the
    // scene titles, so they must be kept in step with the numbers chosen inside the loop.
    const int hair[4] = {3, 8, 11, 28}, lips[4] = {6, 7, 7, 5};
    const char* girlOutfit[4] = {"d12 s8", "d23 s2", "t22 b9 s10", "t5 b11 s7"};
    for (int k = 1; k <= 4; ++k) {
        std::string g = std::to_string(k);
        Scene s{"dress-up girl " + g + " (" + girlOutfit[k - 1] + ")", 640, 960, {}};
        auto add = [&](const std::string& p) { s.parts.push_back(p); };
        // -1 means the girl does not wear that piece. Girls 1 and 2 wear a dress, girls 3 and 4 a
        // top with a bottom: k = 3 gives top 22 and bottom 9. The value of bot for girls 1 and 2
        // is unused, since the bottom is added only together with a top.
        int dress = k == 1   ? 12
                    : k == 2 ? 23
                             : -1,
            top = k == 3   ? 22
                  : k == 4 ? 5
                           : -1,
            bot = k == 3 ? 9 : 11;
        int shoes = k == 1 ? 8 : k == 2 ? 2 : k == 3 ? 10 : 7;
        // The order of the add() calls is the painting order, so moving a line changes what covers
        // what.
        add("dress/" + g + "/ghost.png");
        add("dress/" + g + "/body.png");
        add("dress/shoes/" + std::to_string(shoes) + ".png");
        if (top > 0) add("dress/Bottoms/" + std::to_string(bot) + ".png");
        if (dress > 0) add("dress/dress/back/" + std::to_string(dress) + ".png");
        for (const char* f : {"Lips", "whites", "pupilla"}) add("dress/" + g + "/" + f + ".png");
        // All four girls share the eyeliner image in folder 3.
        add("dress/3/eyeliner.png");
        add("dress/" + g + "/eyebrows.png");
        if (top > 0) {
            add("dress/top/b1/" + std::to_string(top) + ".png");
            add("dress/top/b2/" + std::to_string(top) + ".png");
        }
        if (dress > 0) add("dress/dress/front/" + std::to_string(dress) + ".png");
        add("dress/hair/" + std::to_string(hair[k - 1]) + ".png");
        add("dress/headwear/" + std::to_string(k * 2) + ".png");
        add("dress/bags/" + g + ".png");
        add("dress/" + g + "/arm.png");
        // The front layers come after the arm and so are painted over it, while the other layers
        // of the same top or dress lie beneath it.
        if (top > 0) add("dress/top/front/" + std::to_string(top) + ".png");
        if (dress > 0) add("dress/dress/front1/" + std::to_string(dress) + ".png");
        scenes.push_back(s);
    }
    for (int k = 1; k <= 4; ++k) {
        std::string g = std::to_string(k);
        // The list has the same length for every girl, so a girl without the eye mask or the
        // frosting gets the eye line drawn again in that place. Only girl 2 shows the mask and
        // only girl 3 the frosting.
        scenes.push_back(
            {"spa girl " + g,
             640,
             960,
             {"spa/model-" + g + ".png", "spa/b" + g + ".png", "spa/whites.png", "makeup/e" + g + ".png",
              "spa/" + g + "/1.png", "spa/" + g + "/2.png", "spa/" + g + "/m.png", "spa/left-dark-circle.png",
              "spa/right-dark-circle.png", "spa/freckle.png", "spa/spa-dirty.png", "spa/spa-acne.png",
              "spa/bra.png", "spa/eyeLine.png", k == 2 ? "spa/spa-eyemask-left.png" : "spa/eyeLine.png",
              k == 3 ? "spa/spa-frosting.png" : "spa/eyeLine.png"}});
        // Picks the hair from the dress-up numbers with a small shift: the four girls get 3 + 1 =
        // 4, 8 + 2 = 10, 11 + 0 = 11 and 28 + 1 = 29.
        std::string h = std::to_string(hair[k - 1] + k % 3);
        scenes.push_back({"makeup girl " + g,
                          640,
                          960,
                          {"makeup/m" + g + ".png", "makeup/bra.png", "spa/whites.png",
                           "makeup/e" + g + ".png", "makeup/pupil/" + std::to_string(k * 3) + ".png",
                           "makeup/lipstick/normal/single/" + std::to_string(lips[k - 1]) + ".png",
                           "makeup/blusher/normal/" + std::to_string(k + 2) + ".png",
                           "makeup/eyeshadow/" + std::to_string(k * 4) + ".png", "spa/eyeLine.png",
                           "makeup/eyeline/" + std::to_string(k) + ".png",
                           "makeup/eyelash/" + std::to_string(k + 5) + ".png",
                           "makeup/eyebrow/" + std::to_string(20 + k) + ".png", "makeup/hair/" + h + ".png",
                           "makeup/headwear/" + std::to_string(k + 4) + ".png"}});
    }
    // Each row is shirt, pants, shoes, though the pants are painted before the shirt. Boy 1 wears
    // shirt 8, pants 10 and shoes 1.
    const int boyOutfit[4][3] = {{8, 10, 1}, {1, 3, 4}, {4, 5, 5}, {2, 8, 8}};
    for (int k = 1; k <= 4; ++k) {
        std::string b = std::to_string(k);
        const int* o = boyOutfit[k - 1];
        scenes.push_back(
            {"boy " + b,
             640,
             960,
             {"dress-ladybro/body/" + b + "/1.png", "dress-ladybro/pants/" + std::to_string(o[1]) + ".png",
              "dress-ladybro/shirt/" + std::to_string(o[0]) + ".png",
              "dress-ladybro/shoes/" + std::to_string(o[2]) + ".png", "dress-ladybro/body/" + b + "/2.png",
              "dress-ladybro/bags/" + b + ".png", "dress-ladybro/headwear/" + b + ".png",
              "dress-ladybro/body/" + b + "/shadow.png"}});
    }
    const double scale = 0.5;
    // A 640 x 960 scene at half size is 320 x 480, which leaves 5 pixels at each side, 30 above
    // for the title and 10 below. The 16 scenes make 4 rows, a sheet of 1320 x 2080.
    const int cols = 4, cw = 330, ch = 520;
    int rows = static_cast<int>((scenes.size() + cols - 1) / cols);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cw, rows * ch);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.99);
    cairo_paint(cr);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const Scene& sc = scenes[i];
        double ox = static_cast<double>(i % cols) * cw + 5, oy = static_cast<double>(i / cols) * ch + 30;
        cairo_rectangle(cr, ox, oy, sc.w * scale, sc.h * scale);
        cairo_set_source_rgb(cr, 0.85, 0.93, 0.98);
        cairo_fill(cr);
        for (const auto& p : sc.parts) {
            const Asset* a = m.find(p);
            // Every part must be a manifest entry, so renaming or removing one in the manifest
            // stops the composition here with its path.
            if (!a) throw std::runtime_error("composition part not in the manifest: " + p);
            auto at = a->optPoint("at");
            cairo_surface_t* img = renderImage(*a);
            cairo_save(cr);
            // Clips to the scene's rectangle, so a part that reaches past the figure's canvas does
            // not paint over the neighbouring scenes. The restore after painting lifts the clip
            // again.
            cairo_rectangle(cr, ox, oy, sc.w * scale, sc.h * scale);
            cairo_clip(cr);
            cairo_translate(cr, ox, oy);
            cairo_scale(cr, scale, scale);
            // The at= point is the part's lower left corner measured up from the bottom of the
            // scene, while cairo counts down from the top. A part 200 high at (100, 300) is
            // therefore drawn at y = 960 - 300 - 200 = 460. Without at=, the part sits in the
            // bottom left corner.
            cairo_set_source_surface(cr, img, at ? at->first : 0, sc.h - (at ? at->second : 0) - a->height);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
        }
        TextStyle st;
        st.size = 16;
        st.color = pal::ink;
        st.align = 0;
        text(cr, sc.title, ox, oy - 14, st);
    }
    cairo_destroy(cr);
    writeFile(out / "_compositions.png", pngBytes(sheet));
    cairo_surface_destroy(sheet);
}

// The image drawn on an SVG surface of its size in pixels: the drawers only use paths, gradients and
// text, which cairo writes as vectors.
int scalable(const std::string& name, const fs::path& file) {
    // The name is looked up as a manifest entry, and entries of other kinds are refused, since
    // only images have a drawer that can work on a cairo context.
    const Asset* a = builtinManifest().find(name);
    if (!a || a->kind != Kind::Image) throw std::runtime_error("no image " + name + " in the manifest");
    auto it = imageDrawers().find(a->drawer);
    if (it == imageDrawers().end())
        throw std::runtime_error("no image drawer '" + a->drawer + "' for " + name);
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* s = cairo_svg_surface_create_for_stream(appendBytes, &bytes, a->width, a->height);
    // Makes the asset's width and height count as pixels in the SVG, matching the PNG of the same
    // image.
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    it->second(cr, *a);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing the surface makes cairo write out the rest of the document, so bytes is complete
    // only after this call.
    cairo_surface_finish(s);
    // Errors while writing the document show up on the surface, not on the context. An earlier
    // drawing error is kept, because it is the cause.
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(s);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo error drawing " + name + " as SVG: " + cairo_status_to_string(st));
    writeFile(file, bytes);
    return 0;
}

// Prints tab-separated columns: kind, path, size and drawer. An entry with width 0 gets "-" as its
// size, so each line keeps four columns.
int list() {
    for (const auto& a : builtinManifest().assets) {
        std::printf("%s\t%s\t", kindName(a.kind), a.path.c_str());
        if (a.width)
            std::printf("%dx%d", a.width, a.height);
        else
            std::printf("-");
        std::printf("\t%s\n", a.drawer.c_str());
    }
    return 0;
}

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--jobs N]\n"
                 "       assetgen --contact-sheet DIR [--jobs N]\n"
                 "       assetgen --list\n"
                 "       assetgen --svg NAME FILE\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, sheets, svgName, svgFile;
    unsigned jobs = defaultJobs();
    bool doList = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it as an option. If there is none, the program prints the usage and exits with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--out")
            out = value();
        else if (arg == "--contact-sheet")
            sheets = value();
        else if (arg == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        else if (arg == "--list")
            doList = true;
        else if (arg == "--svg") {
            // Two separate statements fix the order: the first argument is the image name, the
            // second the file.
            svgName = value();
            svgFile = value();
        } else {
            usage();
            return 2;
        }
    }
    try {
        // --list wins over everything else and --svg over the two folder options. --out and
        // --contact-sheet can be given together, and then the pack is generated first.
        if (doList) return list();
        if (!svgName.empty()) return scalable(svgName, svgFile);
        if (!out.empty()) generate(out, jobs);
        if (!sheets.empty()) contactSheets(sheets, jobs);
        if (out.empty() && sheets.empty()) {
            usage();
            return 2;
        }
    } catch (const std::exception& e) {
        // Every failure in the work itself arrives here as an exception and gives exit code 1,
        // while a wrong command line gives 2, so a calling script can tell them apart.
        std::fprintf(stderr, "assetgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
