// Reading one named section of an ELF file (64- or 32-bit, little-endian).
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "Resources.hpp"

namespace HostSim {

namespace {

// Finds the section whose name in the section-name string table equals `name` exactly and returns
// a copy of its bytes. It gives nullopt when the header, the section table, the name table or the
// found section does not fit in `file`, or when no section has that name.
template <class Ehdr, class Shdr>
std::optional<std::vector<unsigned char>> FindSection(const std::vector<unsigned char>& file, const std::string& name)
{
    if (file.size() < sizeof(Ehdr))
        return std::nullopt;
    Ehdr header;
    // memcpy instead of a pointer cast puts no alignment requirement on the vector's data.
    std::memcpy(&header, file.data(), sizeof(header));
    // The section table must lie in the file: compared without sums that could wrap.
    if (header.e_shentsize != sizeof(Shdr) || header.e_shoff == 0 || header.e_shoff > file.size()
        || header.e_shnum > (file.size() - header.e_shoff) / sizeof(Shdr) || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    auto sectionAt = [&](std::size_t i) {
        Shdr section;
        std::memcpy(&section, file.data() + header.e_shoff + i * sizeof(Shdr), sizeof(section));
        return section;
    };
    const Shdr names = sectionAt(header.e_shstrndx);
    // The whole string table must lie in the file; the subtraction cannot wrap because sh_offset
    // was checked against the size first.
    if (names.sh_offset > file.size() || names.sh_size > file.size() - names.sh_offset)
        return std::nullopt;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Shdr section = sectionAt(i);
        // A name offset past the string table cannot be read, so that section is skipped rather
        // than failing the search.
        if (section.sh_name >= names.sh_size)
            continue;
        const char* sectionName = reinterpret_cast<const char*>(file.data() + names.sh_offset + section.sh_name);
        const std::size_t maxLength = names.sh_size - section.sh_name;
        // strnlen is bounded by the rest of the table, so an unterminated last name stops at the
        // table's end. Equal length plus equal bytes means an exact match: for ".rsrc" (5 bytes) a
        // section named ".rsrc2" measures 6 and is skipped.
        if (strnlen(sectionName, maxLength) != name.size() || name.compare(0, name.size(), sectionName, name.size()) != 0)
            continue;
        // The first section with the name decides. SHT_NOBITS occupies no bytes in the file, so it
        // gives nullopt, as an out-of-file extent does, instead of searching on.
        if (section.sh_type == SHT_NOBITS || section.sh_offset > file.size() || section.sh_size > file.size() - section.sh_offset)
            return std::nullopt;
        return std::vector<unsigned char>(file.begin() + static_cast<std::ptrdiff_t>(section.sh_offset),
                                          file.begin() + static_cast<std::ptrdiff_t>(section.sh_offset + section.sh_size));
    }
    return std::nullopt;
}

}

std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads every byte of the file in binary mode, with no size limit.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<unsigned char>> FindElfSection(const std::vector<unsigned char>& file, const std::string& sectionName)
{
    // Only little-endian files with the ELF magic are accepted; the class byte then picks the 64-
    // or 32-bit layout, and any other class gives nullopt.
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 || file[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    if (file[EI_CLASS] == ELFCLASS64)
        return FindSection<Elf64_Ehdr, Elf64_Shdr>(file, sectionName);
    if (file[EI_CLASS] == ELFCLASS32)
        return FindSection<Elf32_Ehdr, Elf32_Shdr>(file, sectionName);
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> ReadElfSection(const std::string& path, const std::string& sectionName)
{
    const auto file = ReadWholeFile(path);
    // nullopt when the file cannot be opened, is no usable ELF file or lacks the section.
    return file ? FindElfSection(*file, sectionName) : std::nullopt;
}

}
