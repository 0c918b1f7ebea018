// Private-profile (INI) files with the Windows rules that stored project files rely on:
// - sections and keys compare without regard to ASCII letter case, and the first match wins
//   (a repeated section or key is never read);
// - spaces and tabs around keys and values are dropped, and one pair of matching quotes around a
//   value is removed;
// - a read through a buffer of `size` characters returns at most size - 1 characters;
// - an integer read parses an optional sign and the leading decimal digits ("12abc" is 12, "abc" is
//   0, a missing key or an empty value is the default), wrapping as a 32-bit number does;
// - a write replaces the first matching key in place, appends a new key after the last entry of its
//   section, and appends a new section at the end; a file that does not exist is created.
// Text is UTF-8 ("characters" are code points); lines end in "\n" when written; carriage returns at
// the end of a line are dropped on reading, so "\r\n" files read too.
// A write replaces the file through a temporary file and a rename under a lock of its folder, so a
// writer that dies half-way leaves the previous file. Any thread may call.
#pragma once

#include "wintypes.h"

#include <string>

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, int size, const std::string& path);

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& path);

// FALSE when the file cannot be read or replaced, or when it exists and is read-only.
BOOL WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& path);

// A whole new INI file made in memory with the write rules above, then written in one replacement:
// a file of that name (read-only too) is replaced through a temporary file and a rename, so a write
// that fails part-way (a full disk) leaves the previous file as it was. The new file gets 0666 less
// the umask, whatever the old one had.
class CIniFileText
{
  public:
    // FALSE when the entry cannot be stored (see IsStorableIniEntry).
    BOOL Set(const std::string& section, const std::string& key, const std::string& value);
    BOOL WriteTo(const std::string& path) const;

  private:
    std::string m_text;
};
