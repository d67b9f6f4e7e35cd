/*
 * Builds a compound document image in memory and writes it out in one go. buildCompoundFile checks
 * the streams and gives each its first sector, links the directory entries into a search tree, and
 * settles how many FAT and DIFAT sectors are needed. Only then does it allocate the buffer and
 * fill positions that are already fixed: header, stream data, directory, FAT, DIFAT. Sector
 * numbers leave out the header, so sector n starts at byte (n + 1) * 512. writeCompoundFile puts
 * the finished bytes on disk and turns a stream failure into Error.
 */
#include "CompoundFile.h"
#include "SystemMessages.h"

#include "Errors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace korva::spreadsheet {

namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kEntriesPerFatSector = kSectorSize / 4;
// 109 FAT sectors of 128 entries describe 13952 sectors, about 7 MB; larger files need DIFAT
// sectors.
constexpr std::size_t kFatSectorsInHeader = 109;
constexpr std::size_t kFatSectorsPerDifatSector = kEntriesPerFatSector - 1; // last: next DIFAT
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kEntriesPerDirectorySector = kSectorSize / kDirectoryEntrySize;

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// Same bits as kFreeSector, but used in the directory's tree links, not in the FAT.
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Rounds up: 4096 bytes take 8 sectors, 4097 take 9.
std::size_t sectorsFor(std::size_t bytes) {
    return (bytes + kSectorSize - 1) / kSectorSize;
}

// Writes byte by byte, low byte first, so the result does not depend on the machine's byte order.
void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Directory order: shorter names first, then by upper-case name.
bool directoryLess(const std::string& a, const std::string& b) {
    // Length decides before any letter: "Zoo" comes before "Book". Readers search the tree by this
    // order, so a different one could make a stream impossible to find.
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because toupper has undefined behaviour for negative char values.
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // Names that differ only in case are less in neither direction; buildCompoundFile uses this to
    // find duplicates.
    return false;
}

// The entry's index in the vector is its directory id, the number that left, right and child hold.
// The root has id 0.
struct DirectoryEntry {
    std::string name;
    std::uint8_t type = 0; // 5 root storage, 2 stream
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    // The root keeps this default, since its start would point to a mini stream and none is
    // written.
    std::uint32_t start = kEndOfChain;
    std::uint32_t size = 0;
};

// Links entries [first, last) of `sorted` (directory ids) into a balanced binary tree; returns
// its root id.
std::uint32_t linkTree(std::vector<DirectoryEntry>& entries,
                       const std::vector<std::uint32_t>& sorted, std::size_t first,
                       std::size_t last) {
    // An empty range gives the "no entry" mark, which ends the recursion and gives leaves two
    // empty links.
    if (first >= last)
        return kNoStream;
    // Three streams put index 1 at the root with one child on each side; two put index 1 there
    // with index 0 on its left.
    const std::size_t middle = first + (last - first) / 2;
    // The reference stays valid through the recursion because entries does not grow here.
    DirectoryEntry& node = entries[sorted[middle]];
    node.left = linkTree(entries, sorted, first, middle);
    node.right = linkTree(entries, sorted, middle + 1, last);
    return sorted[middle];
}

void writeEntry(std::uint8_t* at, const DirectoryEntry& entry) {
    // Widens each byte to a UTF-16 unit, which is right only for ASCII names. At most 31
    // characters and a zero terminator fill the 64-byte name field.
    for (std::size_t i = 0; i < entry.name.size(); ++i)
        put16(at + 2 * i, static_cast<std::uint8_t>(entry.name[i]));
    // The length is in bytes and includes the terminator: "Root Entry" gives 2 * (10 + 1) = 22.
    put16(at + 64, static_cast<std::uint16_t>(2 * (entry.name.size() + 1)));
    at[66] = entry.type;
    at[67] = 1; // black
    put32(at + 68, entry.left);
    put32(at + 72, entry.right);
    put32(at + 76, entry.child);
    put32(at + 116, entry.start);
    put32(at + 120, entry.size); // the high half of the size stays 0 in version 3
}

// The buffer is already zero, and type 0 marks an unused entry. The links still need a value
// because 0 would be the root's id.
void writeUnusedEntry(std::uint8_t* at) {
    put32(at + 68, kNoStream);
    put32(at + 72, kNoStream);
    put32(at + 76, kNoStream);
}

} // namespace

std::vector<std::uint8_t> buildCompoundFile(const std::vector<CompoundStream>& streams) {
    // Directory: the root storage, then the streams as its children.
    std::vector<DirectoryEntry> entries(1);
    entries[0].name = "Root Entry";
    entries[0].type = 5;
    std::size_t dataSectors = 0;
    for (const CompoundStream& stream : streams) {
        if (stream.name.empty() || stream.name.size() > 31 ||
            std::any_of(stream.name.begin(), stream.name.end(), [](char c) {
                // Bytes from 0x80 up are refused whether char is signed (then they are below 0x20)
                // or unsigned (above 0x7E).
                return c < 0x20 || c > 0x7E || c == '/' || c == '\\' || c == ':' || c == '!';
            }))
            throw std::invalid_argument("compound file: invalid stream name \"" + stream.name +
                                        "\"");
        // This also rules out empty streams, so each start below is a sector the stream really
        // owns.
        if (stream.data.size() < kMiniStreamCutoff)
            throw std::invalid_argument("compound file: stream \"" + stream.name +
                                        "\" is shorter than 4096 bytes");
        // The directory's size field gets 32 bits; this check keeps the cast below exact.
        if (stream.data.size() > 0xFFFFFFFFu)
            throw std::invalid_argument("compound file: stream \"" + stream.name +
                                        "\" is larger than 4 GB");
        DirectoryEntry entry;
        entry.name = stream.name;
        entry.type = 2;
        // Streams lie back to back from sector 0: after a first stream of 4096 bytes, the next one
        // starts at sector 8.
        entry.start = static_cast<std::uint32_t>(dataSectors);
        entry.size = static_cast<std::uint32_t>(stream.data.size());
        // The root is among the entries compared, so a stream called "ROOT ENTRY" is refused as a
        // repeat too.
        for (const DirectoryEntry& other : entries)
            if (!directoryLess(other.name, entry.name) && !directoryLess(entry.name, other.name))
                throw std::invalid_argument("compound file: repeated stream name \"" + stream.name +
                                            "\"");
        // The push order makes streams[i] entry i + 1, which the copying of stream data relies on.
        // Sorting below reorders ids only.
        entries.push_back(std::move(entry));
        dataSectors += sectorsFor(stream.data.size());
    }
    std::vector<std::uint32_t> sorted;
    for (std::uint32_t id = 1; id < entries.size(); ++id)
        sorted.push_back(id);
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return directoryLess(entries[a].name, entries[b].name);
    });
    // Without streams the range is empty and the root gets no child.
    entries[0].child = linkTree(entries, sorted, 0, sorted.size());

    // Sector layout: stream data, directory, FAT, DIFAT. The FAT describes every sector,
    // including its own and the DIFAT's, so its size is found by iteration.
    const std::size_t directorySectors =
        (entries.size() + kEntriesPerDirectorySector - 1) / kEntriesPerDirectorySector;
    std::size_t fatSectors = 0, difatSectors = 0;
    // Both counts start at 0 and can only grow, so the loop ends at the smallest size that fits.
    // With 127 data sectors and 1 directory sector, the totals are 128, 129 and 130 and needFat is
    // 1, 2 and 2, which ends it.
    for (;;) {
        const std::size_t total = dataSectors + directorySectors + fatSectors + difatSectors;
        const std::size_t needFat = (total + kEntriesPerFatSector - 1) / kEntriesPerFatSector;
        // 110 to 236 FAT sectors need one DIFAT sector; 237 need two.
        const std::size_t needDifat =
            needFat > kFatSectorsInHeader
                ? (needFat - kFatSectorsInHeader + kFatSectorsPerDifatSector - 1) /
                      kFatSectorsPerDifatSector
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const std::size_t firstDirectory = dataSectors;
    const std::size_t firstFat = firstDirectory + directorySectors;
    const std::size_t firstDifat = firstFat + fatSectors;
    const std::size_t totalSectors = firstDifat + difatSectors;

    // Zero filling matters: name terminators, unused header and directory fields and the slack
    // after each stream's last byte are not written later.
    std::vector<std::uint8_t> file((1 + totalSectors) * kSectorSize, 0);
    auto sector = [&](std::size_t index) { return file.data() + (1 + index) * kSectorSize; };

    // Header.
    static constexpr std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::uint8_t* header = file.data();
    std::memcpy(header, kSignature, sizeof kSignature);
    put16(header + 24, 0x003E); // minor version
    put16(header + 26, 0x0003); // major version 3
    put16(header + 28, 0xFFFE); // little-endian
    // This and the next value are powers of two: 2^9 = 512 must agree with kSectorSize, and 2^6 =
    // 64.
    put16(header + 30, 9);      // 512-byte sectors
    put16(header + 32, 6);      // 64-byte mini sectors
    put32(header + 44, static_cast<std::uint32_t>(fatSectors));
    put32(header + 48, static_cast<std::uint32_t>(firstDirectory));
    put32(header + 56, kMiniStreamCutoff);
    put32(header + 60, kEndOfChain); // no mini FAT
    put32(header + 68, difatSectors ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    put32(header + 72, static_cast<std::uint32_t>(difatSectors));
    // Unused slots need the free mark, as 0 would name sector 0, which belongs to the first
    // stream.
    for (std::size_t i = 0; i < kFatSectorsInHeader; ++i)
        put32(header + 76 + 4 * i,
              i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFreeSector);

    // Stream data.
    for (std::size_t i = 0; i < streams.size(); ++i)
        std::memcpy(sector(entries[i + 1].start), streams[i].data.data(), streams[i].data.size());

    // Directory.
    for (std::size_t i = 0; i < directorySectors * kEntriesPerDirectorySector; ++i) {
        std::uint8_t* at = sector(firstDirectory) + i * kDirectoryEntrySize;
        // The last directory sector is filled up to four entries: one stream makes two used
        // entries and two unused ones.
        if (i < entries.size())
            writeEntry(at, entries[i]);
        else
            writeUnusedEntry(at);
    }

    // FAT: each stream and the directory are one chain of consecutive sectors.
    std::vector<std::uint32_t> fat(fatSectors * kEntriesPerFatSector, kFreeSector);
    // Each slot names the sector that follows: first 8 and count 3 give 8 -> 9, 9 -> 10, 10 ->
    // end.
    auto chain = [&](std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            fat[first + i] =
                i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kEndOfChain;
    };
    for (std::size_t i = 1; i < entries.size(); ++i)
        chain(entries[i].start, sectorsFor(entries[i].size));
    chain(firstDirectory, directorySectors);
    // FAT sectors are marked, not chained; their order comes from the header and DIFAT lists.
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSector;
    for (std::size_t i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifatSector;
    // The FAT sectors are consecutive, so the table can be written as one flat array. Slots past
    // the last sector stay free.
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(sector(firstFat) + 4 * i, fat[i]);

    // DIFAT: the FAT sectors beyond the header's 109, 127 per sector, chained by the last slot.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        std::uint8_t* at = sector(firstDifat + d);
        for (std::size_t i = 0; i < kFatSectorsPerDifatSector; ++i) {
            // DIFAT sector 0 lists FAT sectors 109 to 235 and sector 1 starts at 236.
            const std::size_t fatIndex = kFatSectorsInHeader + d * kFatSectorsPerDifatSector + i;
            put32(at + 4 * i, fatIndex < fatSectors
                                  ? static_cast<std::uint32_t>(firstFat + fatIndex)
                                  : kFreeSector);
        }
        put32(at + 4 * kFatSectorsPerDifatSector,
              d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
    }
    return file;
}

void writeCompoundFile(const std::filesystem::path& path,
                       const std::vector<CompoundStream>& streams) {
    // Built before the file is opened, so a rejected stream leaves an existing file as it was.
    const std::vector<std::uint8_t> bytes = buildCompoundFile(streams);
    // Cleared so that the message below cannot report an error left by an earlier call.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so a full disk may show up only here; the state is therefore
    // tested again afterwards.
    if (out)
        out.close();
    if (!out)
        throw Error("Não foi possível gravar o arquivo \"" + path.string() + "\"" +
                    (errno ? ": " + MensagemSistema(errno) : std::string(".")));
}

} // namespace korva::spreadsheet
