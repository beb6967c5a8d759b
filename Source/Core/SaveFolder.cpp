#include "Core/SaveFolder.h"

#include <filesystem>
#include <system_error>

std::string g_saveFolder;

std::string prepare_save_folder(const std::string& documents) {
    if (documents.empty()) {
        return {};
    }
    namespace fs = std::filesystem;
    const std::string folder = documents + "/My Games/Quillmoor/";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::remove_all(fs::path(folder).parent_path(), error);
        fs::create_directories(folder, error);
    }
    return folder;
}
