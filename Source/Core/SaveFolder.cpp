/*
 * Makes the save folder ready and puts failures on stderr. prepare_save_folder clears the way,
 * creates the folder and tries it with a probe file; it only returns the path, so its caller has
 * to store it in g_saveFolder. report_failed_save works on its own, behind a once-per-run flag.
 */
#include "Core/SaveFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string g_saveFolder;

namespace {

// Why nothing can be written in `folder`, or empty when a file can be made there.
std::string unusable_because(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return error ? error.message() : "it could not be created";
    }
    // Opening a file tests write access, which the folder's existence does not show.
    const fs::path probe = fs::path(folder) / ".write-test";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
        return std::strerror(errno);
    }
    std::fclose(file);
    fs::remove(probe, error);
    return {};
}

bool& failed_save_reported() {
    static bool reported = false;
    return reported;
}

} // namespace

std::string prepare_save_folder(const std::string& documents) {
    if (documents.empty()) {
        return {};
    }
    namespace fs = std::filesystem;
    const std::string folder = documents + "/My Games/Quillmoor/";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        // The path ends in "/", so parent_path gives ".../My Games/Quillmoor" itself, and "My
        // Games" with its other folders stays.
        fs::remove_all(fs::path(folder).parent_path(), error);
        fs::create_directories(folder, error);
    }
    std::string why = unusable_because(folder);
    if (why.empty()) {
        return folder;
    }
    // A creation error outranks the check's finding, which would only tell that the folder is
    // missing.
    if (error) {
        why = error.message();
    }
    // The console and its "Console.log" do not exist yet, and may never: stderr is the one place left.
    std::fprintf(stderr, "Quillmoor: the save folder '%s' cannot be used (%s); key bindings and Console.log "
                         "will not be saved\n", folder.c_str(), why.c_str());
    return folder;
}

void report_failed_save(const std::string& path, const std::string& why) {
    if (failed_save_reported()) {
        return;
    }
    failed_save_reported() = true;
    std::fprintf(stderr, "Quillmoor: '%s' in the save folder could not be saved (%s)\n", path.c_str(), why.c_str());
}
