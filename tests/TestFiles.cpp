#include "TestFiles.h"

#include <cstdint>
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

// The start of a PNG file of `width` x `height` grey pixels (signature, header chunk, an empty end): all that
// is read before an image's size is judged.
std::string png_header(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    be32(13);
    png += "IHDR";
    be32(width);
    be32(height);
    png += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits of grey, not interlaced
    be32(0);
    be32(0);
    png += "IEND";
    be32(0);
    return png;
}
