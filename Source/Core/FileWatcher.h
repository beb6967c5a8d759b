// FileWatcher: a polling watcher of one folder (and, when recursive, everything below it). Each poll reports
// the paths erased, created and modified since the last one, folders included; nothing runs in between, so
// whoever owns it decides when to look. The first poll, made by the constructor, only records what is there.
// Nothing it does throws: a folder that is missing or unreadable is walked as empty, an entry that goes away
// during the walk is passed over.
#pragma once

#include "Core/Delegate.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace utils {

enum class FileStatus : int { CREATED = 0, MODIFIED = 1, ERASED = 2 };

} // namespace utils

class FileWatcher {
public:
    FileWatcher(const std::string& directory, bool recursive);

    // Erased paths first, then every entry of the walk that is new or has another write time, each reported
    // at once, in walk order.
    void poll();
    // Watches `directory` from now on: forgets what was seen and records what is there, reporting nothing.
    void watch(const std::string& directory);
    bool _contains(const std::string& path) const { return m_files.count(path) > 0; }
    const std::string& get_directory_text() const { return m_directoryText; }

    // Listeners take the path (the folder's text followed by the entry's path below it) and what happened.
    Delegate<const std::string&, utils::FileStatus> m_onFileChanged;

private:
    struct Seen {
        std::filesystem::file_time_type m_time; // the last write time
        unsigned m_poll = 0;                     // the last poll whose walk found it
    };
    struct Walked {
        std::string m_path;
        std::filesystem::file_time_type m_time;
        Seen* m_seen; // null for a path not seen before
    };

    void _poll(bool report);
    std::vector<Walked> _walk();
    void _report(const std::string& path, utils::FileStatus status, bool report);

    std::unordered_map<std::string, Seen> m_files; // the paths seen by the last poll
    unsigned m_polls = 0;
    std::filesystem::path m_directory;
    std::string m_directoryText; // as given, so reported paths begin with it
    bool m_recursive;
};
