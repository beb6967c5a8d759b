#include "TestFiles.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

TempFolder::TempFolder() {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("qm-test-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code error;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(m_path, error);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
