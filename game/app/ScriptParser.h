#pragma once
// The script driver's language, read: one command per line, every line checked before anything
// runs (the commands and their bounds are listed in ScriptDriver.h). Pure text in, commands out:
// nothing here touches the game.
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
        Frames,
        FrameStats,
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;                 // 1-based line in the script
    std::string text;             // the word argument (image, file, scene, event, yes/no)
    std::vector<double> numbers;  // the numeric arguments, in order; optional ones filled with defaults
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // the first bad line, 0 when none
    std::string error;  // what is wrong with it
    bool ok() const { return errorLine == 0; }
};

ScriptParse parseScript(std::string_view text);

}  // namespace app

}  // namespace game
