#pragma once
// The processor time that start-up's timing lines report ("loaded ... in %.2f seconds", "CSV parsed
// in %.2f seconds"). Headless runs and tests install a clock of their own so that the log is the
// same every run.
#include <functional>

namespace game {

namespace G {

using ProcessorClock = std::function<double()>;

// Seconds of processor time from the installed clock (by default std::clock()).
double processorSeconds();

// Installs a clock (nullptr: the default). Returns the previous one.
ProcessorClock setProcessorClock(ProcessorClock clock);

}  // namespace G

}  // namespace game
