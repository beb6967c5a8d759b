#include "Core/FileWatcher.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

FileWatcher::FileWatcher(const std::string& directory, bool recursive)
    : m_directory(directory), m_directoryText(directory), m_recursive(recursive) {
    _poll(false);
}

void FileWatcher::poll() { _poll(true); }

void FileWatcher::watch(const std::string& directory) {
    m_directory = directory;
    m_directoryText = directory;
    m_files.clear();
    _poll(false);
}

// One walk reads every write time; a remembered path the walk did not find is erased. The erased are still
// reported first, then the walk's news in walk order.
void FileWatcher::_poll(bool report) {
    ++m_polls;
    std::vector<Walked> walked = _walk();
    // 1. Erased: taken out of the map before anyone hears of them.
    std::vector<std::string> erased;
    for (const auto& [path, seen] : m_files) {
        if (seen.m_poll != m_polls) {
            erased.push_back(path);
        }
    }
    for (const std::string& path : erased) {
        m_files.erase(path);
        _report(path, utils::FileStatus::ERASED, report);
    }
    // 2. Created and modified, in walk order.
    for (Walked& entry : walked) {
        if (!entry.m_seen) {
            m_files.emplace(entry.m_path, Seen{entry.m_time, m_polls});
            _report(entry.m_path, utils::FileStatus::CREATED, report);
        } else if (entry.m_seen->m_time != entry.m_time) {
            entry.m_seen->m_time = entry.m_time;
            _report(entry.m_path, utils::FileStatus::MODIFIED, report);
        }
    }
}

std::vector<FileWatcher::Walked> FileWatcher::_walk() {
    std::vector<Walked> walked;
    walked.reserve(m_files.size());
    const auto visit = [this, &walked](const fs::path& path) {
        std::error_code error;
        const fs::file_time_type time = fs::last_write_time(path, error);
        if (error) {
            return; // gone since the walk found it, or a link to nothing
        }
        std::string text = path.string();
        const auto it = m_files.find(text);
        Seen* seen = it == m_files.end() ? nullptr : &it->second; // elements stay put when the map grows
        if (seen) {
            seen->m_poll = m_polls;
        }
        walked.push_back({std::move(text), time, seen});
    };
    std::error_code error;
    if (m_recursive) {
        fs::recursive_directory_iterator it(m_directory, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            visit(it->path());
        }
    } else {
        fs::directory_iterator it(m_directory, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            visit(it->path());
        }
    }
    return walked;
}

void FileWatcher::_report(const std::string& path, utils::FileStatus status, bool report) {
    if (report) {
        m_onFileChanged.dispatch(path, status);
    }
}
