// Whole-or-nothing file writes: the text goes to "<path>.tmp" beside the target, which is renamed over the
// target only when every write, the flush to disk and the close succeeded; the folder is flushed after the
// rename. On failure the old file stays as it was. A "<path>.tmp" left by a save that was killed is replaced;
// anything else under that name (a link, a folder) is not ours and stops the save untouched.
#pragma once

#include <functional>
#include <string>

// Runs just before the finished temporary file is renamed over the target (the editor rotates its autosaves
// there, so that a failed write rotates nothing).
using BeforeReplace = std::function<void()>;

// Returns true on success; on failure `error` says why (the caller logs it) and no temporary file is left.
bool write_file_atomic(const std::string& path, const std::string& contents, std::string& error,
                       const BeforeReplace& beforeReplace = {});

// Removes "<path>.tmp" when a killed save left it: a plain file (never a link or a folder). True when removed.
bool remove_left_temporary(const std::string& path);
