// catalogue_server: serves a folder on a loopback port for the More Games catalogue.
//
//   catalogue_server [--root DIR] [--port N] [--rewrite-origin] [--quiet]
//                    [--status N] [--content-type TYPE] [--delay SECONDS|never] [--body-size BYTES]
//                    [--nested N] [--png-side N] [--catalogue-icons PATH,...] [--colliding-icons]
//                    [--cut-after BYTES] [--bytes-per-second N]
//                    [--only PATH-PREFIX [switches...]]...
//
// The answer switches before the first --only apply to every path; each --only starts a rule for
// the paths beginning with its prefix, and the switches after it belong to that rule (the first
// matching rule wins, so the --only rules are tried before the general one).
//
// A hostile catalogue, for example: icons named after the game's files, each 8192 x 8192, and a
// failing click address:
//   catalogue_server --only /apps.json --colliding-icons --only /icons/ --png-side 8192
//                    --only /store/ --status 500
//
// Prints "serving DIR at http://127.0.0.1:PORT" on the first line of standard output once it
// listens, then one line per request unless --quiet. Runs until SIGINT or SIGTERM.
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/catalogue_server/CatalogueServer.h"

namespace {

// Turns the command line into a list of answer rules, hands them to a Server and then waits for a
// signal. Each switch is parsed, range-checked and stored in one pass, from left to right, and the
// first bad one ends the program before anything listens. Answer switches land in whichever rule
// is open at that moment, so their position matters, while --root, --port, --rewrite-origin and
// --quiet count for the whole run. The signal handler and the main loop share a single flag; the
// server is stopped from main, never from the handler.
const char* kUsage =
    "usage: catalogue_server [--root DIR] [--port N] [--rewrite-origin] [--quiet]\n"
    "                        [--status N] [--content-type TYPE] [--delay SECONDS|never]\n"
    "                        [--body-size BYTES] [--only PATH-PREFIX [switches...]]...\n"
    "Serves DIR (default: the current folder) on 127.0.0.1:N (0, the default: a free port).\n"
    "  --rewrite-origin  replace http://127.0.0.1:8765 in JSON bodies with this server's address\n"
    "  --status N        answer with status N\n"
    "  --content-type T  answer with content type T\n"
    "  --delay S         wait S seconds before answering; 'never' never answers (until stopped)\n"
    "  --body-size B     a body of exactly B bytes: the file cut or padded with spaces, streamed\n"
    "  --nested N        a JSON body nested N levels deep: N '[' then N ']'\n"
    "  --png-side N      a one-colour greyscale PNG of N x N pixels (8192: 256 MB decoded, <100 KB sent)\n"
    "  --catalogue-icons P,...  a catalogue whose icons are these paths on this server\n"
    "  --colliding-icons the same with /icons/store.json, /icons/bqa460_design_dress001.png and\n"
    "                    /icons/screenshot.jpg: names of the game's own files\n"
    "  --cut-after B     stop the body after B bytes and close, with no Content-Length\n"
    "  --bytes-per-second N  trickle the body at N bytes a second\n"
    "  --only P          the answer switches after it apply to paths starting with P only\n"
    "A permanently failing answer is --status 500; a silent server is --delay never.\n";

// Returns the exit status 2 so that main can report and leave in one statement. Writes to standard
// error, which keeps standard output for the "serving" line and the trace.
int usage(const std::string& message) {
    std::fprintf(stderr, "catalogue_server: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Accepts text only if all of it is one number that fits T. "12x" fails because parsing stops
// before the end; empty text, a leading space or '+', and overflow fail through ec. With an
// unsigned T, "-1" fails too. After a failure out may still have been changed ("12x" leaves 12
// there), so callers must not use it.
template <typename T>
bool number(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// volatile sig_atomic_t is the type a signal handler may portably write while the main loop reads
// it.
volatile sig_atomic_t gStop = 0;

void onSignal(int) {
    gStop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    catalogue_server::Options options;
    catalogue_server::Rule general;
    std::vector<catalogue_server::Rule> only;
    bool quiet = false;
    // Looks up the open rule afresh on each call. Don't keep the reference across a later --only:
    // push_back can move the vector's elements and leave it dangling.
    auto current = [&]() -> catalogue_server::Answer& {
        return only.empty() ? general.answer : only.back().answer;
    };

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Moves i itself, so the loop doesn't see the value again as a switch. The next argument
        // is taken whatever it looks like: "--root --quiet" names a folder "--quiet".
        auto next = [&] {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--rewrite-origin") {
            options.rewriteOrigin = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--root") {
            if (!next()) return usage("--root needs a folder");
            options.root = value;
        } else if (arg == "--port") {
            if (!next() || !number(value, options.port) || options.port < 0 || options.port > 65535)
                return usage("--port needs a number from 0 to 65535");
        } else if (arg == "--status") {
            int status = 0;
            // The order of the tests matters here and in the switches below: next() fills value,
            // number() parses it, and only then is the result compared.
            if (!next() || !number(value, status) || status < 100 || status > 999)
                return usage("--status needs an HTTP status code");
            current().status = status;
        } else if (arg == "--content-type") {
            if (!next()) return usage("--content-type needs a type");
            current().contentType = value;
        } else if (arg == "--delay") {
            if (!next()) return usage("--delay needs seconds or 'never'");
            double s = 0;
            if (value == "never")
                current().never = true;
            else if (number(value, s) && std::isfinite(s) && s >= 0)
                current().delaySeconds = s;
            else
                return usage("--delay needs seconds or 'never'");
        } else if (arg == "--body-size") {
            std::uint64_t size = 0;
            if (!next() || !number(value, size)) return usage("--body-size needs a byte count");
            current().bodySize = size;
        } else if (arg == "--nested") {
            std::uint64_t depth = 0;
            if (!next() || !number(value, depth)) return usage("--nested needs a depth");
            current().nestedDepth = depth;
        } else if (arg == "--png-side") {
            int side = 0;
            if (!next() || !number(value, side) || side < 1 || side > 65535)
                return usage("--png-side needs a side from 1 to 65535");
            current().pngSide = side;
        } else if (arg == "--catalogue-icons") {
            if (!next() || value.empty()) return usage("--catalogue-icons needs paths");
            auto& icons = current().catalogueIcons;
            // A repeated switch replaces the earlier list instead of adding to it.
            icons.clear();
            // For "/a,/b" (size 5) the first round takes "/a" and sets start to 3; the second
            // finds no comma, so min gives 5, takes "/b" and sets start to 6, which ends the loop.
            // The <= lets "/a," reach an empty last path, which is refused rather than dropped.
            for (size_t start = 0; start <= value.size();) {
                size_t comma = std::min(value.find(',', start), value.size());
                std::string path = value.substr(start, comma - start);
                if (path.empty() || path.front() != '/')
                    return usage("--catalogue-icons needs paths starting with '/'");
                icons.push_back(path);
                start = comma + 1;
            }
        } else if (arg == "--colliding-icons") {
            // Fills the same list as --catalogue-icons, so within one rule the later of the two
            // switches wins.
            current().catalogueIcons.clear();
            for (const std::string& name : catalogue_server::kCollidingIconNames)
                current().catalogueIcons.push_back("/icons/" + name);
        } else if (arg == "--cut-after") {
            std::uint64_t bytes = 0;
            if (!next() || !number(value, bytes)) return usage("--cut-after needs a byte count");
            current().cutAfter = bytes;
        } else if (arg == "--bytes-per-second") {
            std::uint64_t rate = 0;
            if (!next() || !number(value, rate) || rate == 0)
                return usage("--bytes-per-second needs a rate of 1 or more");
            current().bytesPerSecond = rate;
        } else if (arg == "--only") {
            if (!next() || value.empty() || value.front() != '/')
                return usage("--only needs a path prefix starting with '/'");
            // The new rule starts from a default answer and inherits nothing: in "--status 404
            // --only /a --delay 2", paths under /a get the delay but not the 404.
            only.push_back({value, {}});
        } else {
            return usage("unknown argument '" + arg + "'");
        }
    }
    std::error_code ec;
    // The overload with ec doesn't throw; a missing or unreadable path simply counts as no folder.
    if (!std::filesystem::is_directory(options.root, ec)) return usage("no folder '" + options.root + "'");
    options.rules = only;
    // Must go in last, or it would be tried before the --only rules.
    options.rules.push_back(general);

    // Installed before the server starts, so a signal during start-up is remembered in gStop and
    // the loop below ends at once.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Without this, writing to a connection the client has closed could kill the process; now the
    // write fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);

    catalogue_server::Server server(options);
    if (!quiet)
        server.setTrace([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            // Standard output is usually block-buffered when piped; flushing lets a reading
            // program see each line immediately.
            std::fflush(stdout);
        });
    if (!server.start()) {
        std::fprintf(stderr, "catalogue_server: %s\n", server.error().c_str());
        return 1;
    }
    // Comes after start(), since with port 0 the real port is known only then.
    std::printf("serving %s at %s\n", options.root.c_str(), server.origin().c_str());
    std::fflush(stdout);
    // Wakes every 0.1 s (100,000,000 ns) to check the flag, so a signal handled on another thread
    // is noticed within about that time; one handled on this thread cuts the sleep short.
    while (!gStop) {
        struct timespec t {
            0, 100'000'000
        };
        nanosleep(&t, nullptr);
    }
    server.stop();
    return 0;
}
