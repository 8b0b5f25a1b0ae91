// Temporary engine demo; the application shell replaces this program.
#include "engine/core/Log.h"

int main() {
    engine::logLine("tarvennet: engine demo");
    return 0;
}
