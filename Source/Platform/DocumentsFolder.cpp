/*
 * An environment variable set to an empty string counts as unset; the path is returned without
 * consulting the disk.
 */
#include "Platform/DocumentsFolder.h"

#include <cstdlib>

std::string get_documents_folder() {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (documents && *documents) {
        return documents;
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/Documents";
    }
    return {};
}
