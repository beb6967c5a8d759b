/*
 * Forwards the runtime's page-texture and file-read calls to a replaceable pair of callbacks in
 * one program-wide static, which stay in force until set again or reset.
 */
#include "RigHooks.h"

#include <fstream>
#include <sstream>

namespace rig_test {
namespace {

bool read_whole(const std::string& path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit on text only, so the result is still
    // true with empty contents.
    text << file.rdbuf();
    contents = text.str();
    return true;
}

struct Hooks {
    PageTexture m_page = [](Rig::spAtlasPage&, const std::string&) {};
    ReadFile m_read = read_whole;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

} // namespace

// Replaces both callbacks together; an empty function does not fall back to the default but throws
// std::bad_function_call when the runtime calls it.
void set_file_hooks(PageTexture page, ReadFile read) { hooks() = {std::move(page), std::move(read)}; }

// Returns a copy, so a replacement reader can keep the previous one and delegate to it.
ReadFile current_read_file() { return hooks().m_read; }

// The empty braces rebuild Hooks from its member initialisers, restoring the no-op page callback
// and read_whole.
void reset_file_hooks() { hooks() = {}; }

} // namespace rig_test

namespace Rig {

void _spAtlasPage_createTexture(spAtlasPage* page, const char* path) { rig_test::hooks().m_page(*page, path); }

void _spAtlasPage_disposeTexture(spAtlasPage*) {}

bool _spUtil_readFile(const char* path, std::string& contents) { return rig_test::hooks().m_read(path, contents); }

} // namespace Rig
