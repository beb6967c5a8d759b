// Quillmoor: the program's entry. Everything runs on this thread.
#include "Core/Log.h"

int main() {
    LOG_INFO("Initializing Engine");
    LOG_INFO("Shutting down Engine");
    return 0;
}
