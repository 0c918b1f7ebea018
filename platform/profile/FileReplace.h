// File helpers shared by the store, the INI functions, the batch journal and other writers of small
// whole files.
#pragma once

#include <string>
#include <sys/types.h>

enum class ReadResult { Ok, Missing, Failed };

// The whole file into out (cleared first).
ReadResult ReadWholeFile(const std::string& path, std::string& out);

// Replaces path with contents: a new temporary file beside it, written and synced, then renamed over
// it, so readers see the old or the new file and never a part. A symbolic link is followed, so the
// file it points to is replaced. An existing file keeps its permission bits unless keepMode is false;
// a new one gets newMode less the umask. The folder must exist. False on any failure, the old
// file untouched.
bool ReplaceFile(const std::string& path, const std::string& contents, mode_t newMode, bool keepMode = true);

// An exclusive advisory lock on a folder for the lifetime of the object; writers of files in that
// folder take it around their read-change-replace. Where the folder cannot be locked the object holds
// nothing and the write goes on unlocked. Also removes temporary files that a writer of `file` left
// when it died.
class CFolderLock
{
  public:
    explicit CFolderLock(const std::string& file);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

  private:
    int m_fd = -1;
};

// The folder part of path ("." when it has none).
std::string ParentFolder(const std::string& path);
