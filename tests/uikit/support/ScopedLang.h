// Sets the locale variables the language rule reads for the life of the object, then restores them.
#pragma once

#include <QByteArray>

#include <array>

class ScopedLang
{
  public:
    // lcAll, lcMessages, lang: null leaves the variable unset.
    ScopedLang(const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = {lcAll, lcMessages, lang};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            m_saved[i] = qgetenv(kNames[i]);
            m_wasSet[i] = qEnvironmentVariableIsSet(kNames[i]);
            if (values[i])
                qputenv(kNames[i], values[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    // The whole program in one language.
    explicit ScopedLang(bool japanese)
        : ScopedLang(japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", nullptr, nullptr)
    {
    }
    ~ScopedLang()
    {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (m_wasSet[i])
                qputenv(kNames[i], m_saved[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    ScopedLang(const ScopedLang&) = delete;
    ScopedLang& operator=(const ScopedLang&) = delete;

  private:
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<QByteArray, 3> m_saved;
    std::array<bool, 3> m_wasSet{};
};
