// Binds the fields of a settings record to their keys in the application profile, so a record's load
// and save walk one table (internal to vistrel_settings). A field is the record's own or one of a
// sub-record it holds (Field).
#pragma once

#include "AppProfile.h"
#include "ProfileWritten.h"
#include "SettingKeys.h"
#include "TextConv.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// One field of a record, to change or to read.
template <typename Record, typename T> struct CRecordField {
    T& (*edit)(Record&);
    const T& (*read)(const Record&);
};

template <typename Member> struct CMemberOf;
template <typename Class, typename T> struct CMemberOf<T Class::*> {
    using Record = Class;
};

// Field<&R::a>() is record.a; Field<&R::sub, &Sub::a>() is record.sub.a.
template <auto first, auto... rest> constexpr auto Field()
{
    using Record = typename CMemberOf<decltype(first)>::Record;
    using T = std::remove_cvref_t<decltype(((std::declval<Record&>().*first).*....*rest))>;
    return CRecordField<Record, T>{[](Record& r) -> T& { return ((r.*first).*....*rest); },
                                   [](const Record& r) -> const T& { return ((r.*first).*....*rest); }};
}

template <typename Record> struct CProfileBinding {
    const CSettingKey* key;
    CRecordField<Record, int> intField;           // for KeyType::Int
    CRecordField<Record, std::wstring> textField; // for KeyType::Text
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
            int& field = b.intField.edit(record);
            field = GetProfileInt(section, key, b.keyDefaultOnLoad ? b.key->intDefault : field);
        } else {
            std::wstring& field = b.textField.edit(record);
            const std::wstring def = b.keyDefaultOnLoad ? std::wstring(b.key->textDefault) : field;
            field = ToWide(GetProfileString(section, key, ToNarrow(def)));
        }
    }
}

// Writes the fields that differ from what the record last wrote (all of them the first time).
template <typename Record, std::size_t N>
void SaveBindings(const Record& record, const CProfileBinding<Record> (&table)[N], CProfileWritten& written)
{
    std::vector<CProfileValue> values;
    for (const auto& b : table) {
        CProfileValue value{ToNarrow(b.key->section), ToNarrow(b.key->key), DWORD{0}};
        if (b.key->type == KeyType::Int)
            value.value = static_cast<DWORD>(b.intField.read(record));
        else
            value.value = ToNarrow(b.textField.read(record));
        const auto last = written.find(value.section + '\n' + value.name);
        if (last == written.end() || last->second != value.value)
            values.push_back(std::move(value));
    }
    if (values.empty() || !WriteProfileValues(values))
        return;
    for (CProfileValue& value : values)
        written[value.section + '\n' + value.name] = std::move(value.value);
}
