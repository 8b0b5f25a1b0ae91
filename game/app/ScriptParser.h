#pragma once
// The script driver's language, read: one command per line, every line checked before anything
// runs (the commands and their bounds are listed in ScriptDriver.h). Pure text in, commands out:
// nothing here touches the game.
//
// Lines end with "\n", "\r\n" or a bare "\r"; a UTF-8 byte-order mark before the first line is
// skipped. A word a message repeats is shown as quotedWord() makes it: capped and on one line, so a
// huge or binary word never floods the terminal and a NUL byte does not cut the message short.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace app {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Cancel,
        Drag,
        TapImage,
        DragImage,
        DragOnto,
        DragBy,
        SwipeBench,
        Where,
        Alert,
        MessageBox,
        Ad,
        Gate,
        Back,
        Wheel,
        Background,
        Foreground,
        Screenshot,
        State,
        ExpectScene,
        ExpectTargets,
        ExpectInside,
        Frames,
        FrameStats,
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;                 // 1-based line in the script
    std::string text;             // the word argument (image, file, scene, event, yes/no)
    std::string target;           // a second word argument (drag-onto's target image)
    std::vector<double> numbers;  // the numeric arguments, in order; optional ones filled with defaults
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // the first bad line, 0 when none
    std::string error;  // what is wrong with it
    bool ok() const { return errorLine == 0; }
};

ScriptParse parseScript(std::string_view text);

// The largest script read.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(16) << 20;
// Reads a script whole: standard input for "-", else a regular file (engine::FileUtils::readFile) of
// at most kMaxScriptBytes. False, with why in error ("cannot read the script 'NAME': not a regular
// file"), for anything else: a folder, a device, a FIFO, a script too large.
bool readScriptFile(const std::string& name, std::string& text, std::string& error);

// A word as a message shows it: in single quotes, at most about 60 bytes, control characters and
// bytes that are not UTF-8 written as \xNN (engine::cappedSummary).
std::string quotedWord(std::string_view word);

}  // namespace app

}  // namespace game
