// The cast of the pack's voice lines and the speech synthesiser that speaks them (flite, offline).
//
// Every speaker is one of flite's statistical (clustergen) voices with its own pitch, intonation range,
// pace and vocal-tract length. The tract is made shorter than the recorded adult's the way a child's is:
// flite speaks at a lowered pitch and a stretched pace, and the result is played back faster by the
// formant factor (resampled to the pack's rate), which raises every formant by that factor while
// pitch and pace land on the speaker's own values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// The recorded voice a speaker is built on.
enum class Timbre {
    Slt,  // US English, female
    Rms,  // US English, male
    Awb,  // Scottish English, male
};

struct Speaker {
    const char* name;  // as written in the manifest's voice= option
    Timbre timbre;
    double pitchHz;  // mean F0 of the spoken line
    double rangeHz;  // standard deviation of F0 over the line: the liveliness of the intonation
    double pace;     // duration factor: 1 = the recorded speaker's pace, larger is slower
    double formant;  // vocal-tract factor: every formant is raised by this much
};

// How a line is meant: praise is livelier and brighter, talk (instructions, questions, statements)
// unhurried and clear, a call (a greeting, a title, an exclaimed sentence) cheerful in between.
enum class Delivery { Praise, Talk, Call };

// The cast: girls lily, mia, zara, rosa (girls 1-4), boys leo, max, sam, theo (boys 1-4), the narrator
// girl (shared lines) and the partner boy (the boy dress-up lines). Throws on an unknown name.
const Speaker& speaker(std::string_view name);
const std::vector<Speaker>& cast();

// A delivery by name ("praise", "talk", "call"), or from the words when name is empty: exclaimed
// words (every sentence ends in "!") are praise up to three words ("Love it!") and a call beyond
// ("Let's get ready for the party!"); anything else is talk. Short titles ("Spa!") are named calls.
Delivery delivery(std::string_view name, std::string_view words);

// The words spoken by the speaker, as mono samples at `rate` Hz in [-1, 1], trimmed to the speech
// (no leading or trailing pause). Deterministic: the same samples on every run and on any thread.
// Safe to call from several threads at once.
std::vector<float> speak(std::string_view words, const Speaker& who, Delivery how, int rate);

}  // namespace assetgen
