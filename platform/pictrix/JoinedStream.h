// The listed files read as one byte stream. Positions are offsets into the concatenation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JoinedStream
{
  public:
    JoinedStream() = default;
    JoinedStream(const JoinedStream&) = delete;
    JoinedStream& operator=(const JoinedStream&) = delete;
    ~JoinedStream();

    // Opens every file; false (and nothing open) when one cannot be opened.
    bool Open(const std::vector<std::string>& paths);
    void Close();

    std::uint64_t Length() const { return m_length; }
    // Base of the file that holds pos (the last file's base at or past the end).
    std::uint64_t FileBase(std::uint64_t pos) const;

    // Index of the file that holds pos (the last file at or past the end).
    std::size_t FileIndex(std::uint64_t pos) const { return PartIndex(pos); }

    // Reads up to n bytes at pos; the count read, 0 at the end, -1 on a read error.
    long Read(std::uint64_t pos, std::uint8_t* buf, long n) const;

  private:
    struct Part {
        int fd;
        std::uint64_t base;
        std::uint64_t size;
    };
    std::size_t PartIndex(std::uint64_t pos) const;

    std::vector<Part> m_parts;
    std::uint64_t m_length = 0;
};
