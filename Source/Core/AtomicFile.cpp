#include "Core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool write_file_atomic(const std::string& path, const std::string& contents, std::string& error) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot open '" + temporary + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code fsError;
    if (!written || !closed) {
        error = "cannot write '" + temporary + "': " + std::strerror(written ? errno : writeErrno);
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    std::filesystem::rename(temporary, path, fsError);
    if (fsError) {
        error = "cannot replace '" + path + "': " + fsError.message();
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    return true;
}
