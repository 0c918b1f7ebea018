// Test fixture: a fresh temporary folder that HOME, XDG_CONFIG_HOME and XDG_STATE_HOME point at for
// the test's lifetime, so no test reads or writes a real user's settings. Removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempConfig : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            std::filesystem::create_directories(m_root / name);
            ::setenv(name, (m_root / name).c_str(), 1);
        }
        std::filesystem::create_directories(m_root / "work");
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_root, ec);
    }

    // A folder for the test's own files.
    std::string Work(const std::string& name = "") const { return (m_root / "work" / name).string(); }
    std::string ConfigHome() const { return (m_root / "XDG_CONFIG_HOME").string(); }
    std::string Home() const { return (m_root / "HOME").string(); }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path m_root;
};
