#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"
#include "engine/io/file_system.h"
#include "engine/io/io_result.h"

namespace engine {

// INI-style store of typed values:
//
//   ; comment
//   [section]
//   flag=true
//   count=-3
//   ratio=0.5
//   name="text with \"quotes\""
//
// Values are Bool, Int, Real (always written with a decimal point, so the type
// survives a round trip) or String. Parsing is strict: a line that is none of
// blank, comment, section header or key=typed literal (or holds a NUL byte)
// fails the whole text, and non-finite reals are refused everywhere. A number too large for its type is
// the one exception: that key is left out, with its line logged as a warning (the first few lines, then
// one count of the rest). A repeated section continues the first one; a repeated key keeps its first
// place and takes the last value; more than kMaxSections distinct sections fail the text. A leading
// UTF-8 byte-order mark is skipped. Reading is linear in the size of the text.
// Paths are absolute; for the user folder pass UserData::path(name), or write
// to_text() with UserData::write, which also creates the folder.
class ConfigFile {
public:
    // Replaces the contents with the file's. On failure the store is left empty
    // and the error names the line ("line 4: ...").
    IoResult load(const std::string& path);
    IoResult parse(std::string_view text);

    Variant get_value(std::string_view section, std::string_view key,
                      const Variant& fallback = Variant()) const;
    // Refuses (false, nothing changed) a value that is not Bool, Int, finite
    // Real or String, and names that could not be read back from the text.
    [[nodiscard]] bool set_value(std::string_view section, std::string_view key, const Variant& value);

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    // Both in insertion order.
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(std::string_view section) const;
    // True when the key was there. The section stays, possibly empty.
    bool erase_section_key(std::string_view section, std::string_view key);
    bool erase_section(std::string_view section);
    void clear();

    std::string to_text() const;
    // Plain write over the file.
    IoResult save(const std::string& path) const;
    IoResult save_atomic(const std::string& path,
                         file_system::AtomicWriteMode mode =
                             file_system::AtomicWriteMode::RemoveTempOnRenameFailure) const;

    // Out-of-range lines logged one by one before the rest are only counted.
    static constexpr std::size_t kWarningsShown = 5;
    // A text with more distinct sections is refused (each one costs memory).
    static constexpr std::size_t kMaxSections = 10000;

private:
    struct Section {
        std::string name;
        Dictionary values;
    };
    // Position of the section in sections_, or npos.
    std::size_t position(std::string_view section, std::uint64_t hash) const;
    const Section* find(std::string_view section) const;
    Section* find(std::string_view section);
    Section& find_or_add(std::string_view section);
    void insert_in_index(std::size_t position, std::uint64_t hash);
    void rebuild_index();

    std::vector<Section> sections_;
    // Finds a section by name in constant time, so a file of many sections
    // loads in time linear in its size: open addressing over a power-of-two
    // table, each slot the name's upper hash bits and the position + 1 (0 when free).
    std::vector<std::uint64_t> index_;
};

}  // namespace engine
