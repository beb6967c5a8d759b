// Whole-or-nothing file writes: the text goes to "<path>.tmp" beside the target, which is renamed over the
// target only when every write, the flush to disk and the close succeeded; the folder is flushed after the
// rename. On failure the old file stays as it was.
#pragma once

#include <functional>
#include <string>

// Runs just before the finished temporary file is renamed over the target (the editor rotates its autosaves
// there, so that a failed write rotates nothing).
using BeforeReplace = std::function<void()>;

// Returns true on success; on failure `error` says why (the caller logs it) and no temporary file is left.
bool write_file_atomic(const std::string& path, const std::string& contents, std::string& error,
                       const BeforeReplace& beforeReplace = {});
