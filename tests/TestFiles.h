// Temporary folders and whole files, for every test program (none of it knows the engine).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A new empty folder below the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);
// The start of a PNG file of `width` x `height` grey pixels: all that is read before an image's size is judged.
std::string png_header(std::uint32_t width, std::uint32_t height);
