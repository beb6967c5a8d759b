#include "Core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The rename itself is on disk only once the folder is; a folder that cannot be synced changes nothing.
void sync_folder_of(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// Our own temporary files are plain files; O_EXCL with O_NOFOLLOW never writes through a link put there.
std::FILE* create_temporary(const std::string& temporary, std::string& error) {
    remove_left_temporary(temporary.substr(0, temporary.size() - 4));
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = errno == EEXIST || errno == ELOOP
                    ? "'" + temporary + "' is in the way and is not a file this program left (a link or a folder)"
                    : "cannot open '" + temporary + "': " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        error = "cannot open '" + temporary + "': " + std::strerror(errno);
        close(descriptor);
        std::remove(temporary.c_str());
    }
    return file;
}

} // namespace

bool remove_left_temporary(const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(temporary, error))) {
        return false;
    }
    return std::filesystem::remove(temporary, error);
}

bool write_file_atomic(const std::string& path, const std::string& contents, std::string& error,
                       const BeforeReplace& beforeReplace) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = create_temporary(temporary, error);
    if (!file) {
        return false;
    }
    // On disk before the rename: otherwise a power loss can leave the new name over an empty file.
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code fsError;
    if (!written || !closed) {
        error = "cannot write '" + temporary + "': " + std::strerror(written ? errno : writeErrno);
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    if (beforeReplace) {
        beforeReplace();
    }
    std::filesystem::rename(temporary, path, fsError);
    if (fsError) {
        error = "cannot replace '" + path + "': " + fsError.message();
        std::filesystem::remove(temporary, fsError);
        return false;
    }
    sync_folder_of(path);
    return true;
}
