// Binds the fields of a settings record to their keys in the application profile, so a record's load
// and save walk one table (internal to vistrel_batch).
#pragma once

#include "AppProfile.h"
#include "SettingKeys.h"
#include "TextConv.h"

#include <string>
#include <vector>

template <typename Record>
struct CProfileBinding {
    const CSettingKey* key;
    int Record::*intField;           // for KeyType::Int
    std::wstring Record::*textField; // for KeyType::Text
    // Load falls back to the key's default instead of the field's current value.
    bool keyDefaultOnLoad;
};

template <typename Record, std::size_t N>
void LoadBindings(Record& record, const CProfileBinding<Record> (&table)[N])
{
    for (const auto& b : table) {
        const std::string section = ToNarrow(b.key->section);
        const std::string key = ToNarrow(b.key->key);
        if (b.key->type == KeyType::Int) {
            const int def = b.keyDefaultOnLoad ? b.key->intDefault : record.*b.intField;
            record.*b.intField = GetProfileInt(section, key, def);
        } else {
            const std::wstring def =
                b.keyDefaultOnLoad ? std::wstring(b.key->textDefault) : record.*b.textField;
            record.*b.textField = ToWide(GetProfileString(section, key, ToNarrow(def)));
        }
    }
}

template <typename Record, std::size_t N>
void SaveBindings(const Record& record, const CProfileBinding<Record> (&table)[N])
{
    std::vector<CProfileValue> values;
    for (const auto& b : table) {
        CProfileValue value{ToNarrow(b.key->section), ToNarrow(b.key->key), DWORD{0}};
        if (b.key->type == KeyType::Int)
            value.value = static_cast<DWORD>(record.*b.intField);
        else
            value.value = ToNarrow(record.*b.textField);
        values.push_back(std::move(value));
    }
    WriteProfileValues(values);
}
