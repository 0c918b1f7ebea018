// The per-user typed store that stands in for the registry of the current user.
//
// One store file per key path below HKEY_CURRENT_USER: key "Software\ZELT\Vistrel" lives in
// $XDG_CONFIG_HOME/Software/ZELT/Vistrel.reg ($XDG_CONFIG_HOME defaults to ~/.config), written in the
// text form of a registry export. Inside a file, a section names a subkey below the key ("DATA"), the
// empty section the key itself. Key paths use '\' or '/' between levels; a path that is empty or has a
// "." or ".." level names no store: reads find nothing and writes fail.
//
// Values keep their type (dword, string, binary): reading a value as another type finds nothing.
// Section and value names compare without regard to ASCII letter case, as the registry does. Text is
// UTF-8. Every write holds an exclusive lock on the store's folder, reads the file afresh, changes it and
// replaces it through a temporary file and a rename, so concurrent writers lose nothing and a writer
// that dies half-way leaves the previous file. Any thread may call; a store object holds only its path.
#pragma once

#include "wintypes.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One value to write: its section, its name and a typed value.
struct CProfileValue {
    std::string section;
    std::string name;
    std::variant<DWORD, std::string, std::vector<BYTE>> value;
};

class CProfileStore
{
  public:
    explicit CProfileStore(const std::string& keyPath);

    // False when the key path names no store (see above).
    bool IsValid() const { return !m_file.empty(); }
    // The store file, empty when the key path is not valid.
    const std::string& FilePath() const { return m_file; }

    std::optional<DWORD> ReadDword(const std::string& section, const std::string& name) const;
    std::optional<std::string> ReadString(const std::string& section, const std::string& name) const;
    std::optional<std::vector<BYTE>> ReadBinary(const std::string& section, const std::string& name) const;

    BOOL WriteDword(const std::string& section, const std::string& name, DWORD value);
    BOOL WriteString(const std::string& section, const std::string& name, const std::string& value);
    BOOL WriteBinary(const std::string& section, const std::string& name, const BYTE* bytes,
                     std::size_t length);
    // Writes all values in one replacement of the file.
    BOOL Write(const std::vector<CProfileValue>& values);

  private:
    std::string m_file;
    std::string m_keyPath;
};

// $HOME, else the account's home folder, else "/".
std::string HomeFolder();

// $XDG_CONFIG_HOME when set to an absolute path, else $HOME/.config.
std::string UserConfigFolder();

// $XDG_STATE_HOME when set to an absolute path, else $HOME/.local/state.
std::string UserStateFolder();
