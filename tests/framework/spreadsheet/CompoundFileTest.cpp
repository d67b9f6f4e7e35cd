// The compound-document container, read back by xlrd's own compound-document reader.
#include "WorkbookReader.h"

#include "Errors.h"
#include "TestSupport.h"
#include "spreadsheet/CompoundFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korva::spreadsheet {
namespace {

// Byte i comes from test::patternByte(i), so the expected content follows from the offset alone.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = test::patternByte(i);
    return data;
}

struct SizeCase {
    std::string name;
    std::size_t size;
    bool withSecondStream;
};

class CompoundFileTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CompoundFileTest, StreamReadsBackWhole) {
    const std::string missing = test::readersMissing();
    ASSERT_TRUE(missing.empty()) << missing;
    test::TempDir dir;
    const auto path = dir.path() / "doc.xls";
    std::vector<CompoundStream> streams{{"Workbook", pattern(GetParam().size)}};
    // The second stream must not disturb the first. Its 5000 bytes fill nine sectors of 512 and
    // 392 bytes of a tenth, so its last sector is only partly used.
    if (GetParam().withSecondStream)
        streams.push_back({"Other", std::vector<std::uint8_t>(5000, 0x55)});
    writeCompoundFile(path, streams);
    EXPECT_EQ(test::readPatternStream(path), GetParam().size);
}

// 4097 bytes need a ninth sector for a single byte. A FAT sector maps 128 sectors, so 109 of them
// reach 7,143,424 bytes. The third size needs a few more FAT sectors, listed in one DIFAT sector
// of 127 entries; 16 MB needs over 256 FAT sectors, which leaves more than 127 beyond the header
// and so takes two.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CompoundFileTest,
    ::testing::Values(SizeCase{"MiniStreamCutoff", 4096, false},
                      SizeCase{"OneByteOverASector", 4097, true},
                      // 109 FAT sectors in the header cover 7 MB; beyond, DIFAT sectors chain.
                      SizeCase{"NeedsOneDifatSector", 7 * 1024 * 1024 + 123, false},
                      SizeCase{"NeedsTwoDifatSectors", 16 * 1024 * 1024, true}),
    [](const auto& info) { return info.param.name; });

// 4095 bytes is one short of the cutoff below which the format expects a mini stream, so the
// builder refuses it. The other two cases use an accepted size, which leaves the name as the only
// cause: empty, or equal to another when case is ignored.
TEST(CompoundFileLayoutTest, StreamsMustLiveInTheMainArea) {
    EXPECT_THROW(buildCompoundFile({{"Workbook", std::vector<std::uint8_t>(4095)}}),
                 std::invalid_argument);
    EXPECT_THROW(buildCompoundFile({{"", std::vector<std::uint8_t>(4096)}}), std::invalid_argument);
    EXPECT_THROW(buildCompoundFile({{"Workbook", std::vector<std::uint8_t>(4096)},
                                    {"WORKBOOK", std::vector<std::uint8_t>(4096)}}),
                 std::invalid_argument);
}

TEST(CompoundFileLayoutTest, HeaderDescribesTheSectors) {
    const std::vector<std::uint8_t> file = buildCompoundFile({{"Workbook", pattern(4096)}});
    // Reads four bytes in little-endian order, lowest byte first.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                          file[at + 3] << 24);
    };
    // Header, 8 stream sectors, 1 directory sector, 1 FAT sector.
    ASSERT_EQ(file.size(), 512u * 11);
    EXPECT_EQ(u32(44), 1u);          // FAT sectors
    EXPECT_EQ(u32(48), 8u);          // first directory sector
    EXPECT_EQ(u32(60), 0xFFFFFFFEu); // no mini FAT
    EXPECT_EQ(u32(68), 0xFFFFFFFEu); // no DIFAT
    EXPECT_EQ(u32(76), 9u);          // the FAT sector
    // Sector numbers start after the 512-byte header, so sector 9 begins at 512 * (9 + 1).
    const std::size_t fat = 512 * 10;
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(u32(fat + 4 * i), i + 1);
    EXPECT_EQ(u32(fat + 4 * 7), 0xFFFFFFFEu);  // end of the stream
    EXPECT_EQ(u32(fat + 4 * 8), 0xFFFFFFFEu);  // the directory
    EXPECT_EQ(u32(fat + 4 * 9), 0xFFFFFFFDu);  // the FAT itself
    EXPECT_EQ(u32(fat + 4 * 10), 0xFFFFFFFFu); // free
}

} // namespace
} // namespace korva::spreadsheet
