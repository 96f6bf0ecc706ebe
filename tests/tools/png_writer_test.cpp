#include "tools/client/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> body;
    bool crc_ok;
};

std::vector<Chunk> chunks_of(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png, at);
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
        c.body.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        c.crc_ok = be32(png, at + 8 + length) == png_crc32(&png[at + 4], length + 4);
        chunks.push_back(c);
        at += 12 + length;
    }
    return chunks;
}

// Undoes the stored zlib blocks; counts the blocks and checks LEN against NLEN.
std::vector<uint8_t> inflate_stored(const std::vector<uint8_t>& z, int& blocks) {
    std::vector<uint8_t> out;
    blocks = 0;
    size_t at = 2;
    bool last = false;
    while (!last) {
        last = (z[at] & 1) != 0;
        EXPECT_EQ(z[at] & 6, 0) << "stored block";
        const uint16_t len = static_cast<uint16_t>(z[at + 1] | (z[at + 2] << 8));
        const uint16_t nlen = static_cast<uint16_t>(z[at + 3] | (z[at + 4] << 8));
        EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
        out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
        at += 5 + len;
        ++blocks;
    }
    EXPECT_EQ(be32(z, at), png_adler32(out.data(), out.size()));
    EXPECT_EQ(at + 4, z.size());
    return out;
}

TEST(PngWriterTest, ChecksumsMatchTheirKnownValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(png_crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(png_adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
}

TEST(PngWriterTest, DisplayImageBecomesOneBitGreyWithDarkPixelsBlack) {
    std::vector<uint8_t> image(1600, 0);
    image[0] = 0x80;     // (0, 0) dark
    image[1599] = 0x01;  // (159, 79) dark
    const std::vector<uint8_t> png = png_encode_mono(image.data(), 160, 80);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    const std::vector<Chunk> chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    for (const Chunk& c : chunks) EXPECT_TRUE(c.crc_ok) << c.type;
    EXPECT_EQ(be32(png, png.size() - 4), 0xAE426082u) << "the IEND CRC every PNG ends with";
    const std::vector<uint8_t>& h = chunks[0].body;
    EXPECT_EQ(be32(h, 0), 160u);
    EXPECT_EQ(be32(h, 4), 80u);
    EXPECT_EQ(std::vector<uint8_t>(h.begin() + 8, h.end()), (std::vector<uint8_t>{1, 0, 0, 0, 0}));

    int blocks = 0;
    const std::vector<uint8_t> raw = inflate_stored(chunks[1].body, blocks);
    EXPECT_EQ(blocks, 1);
    ASSERT_EQ(raw.size(), 80u * 21u);
    EXPECT_EQ(raw[0], 0) << "filter byte";
    EXPECT_EQ(raw[1], 0x7F);
    EXPECT_EQ(raw[2], 0xFF);
    EXPECT_EQ(raw[79 * 21 + 20], 0xFE);
}

TEST(PngWriterTest, LargePictureIsSplitIntoStoredBlocksOf65535Bytes) {
    const int width = 1600, height = 400;  // 200 bytes a row: 80400 bytes of rows
    std::vector<uint8_t> rows(200u * height, 0xAA);
    const std::vector<Chunk> chunks = chunks_of(png_encode_mono(rows.data(), width, height));
    ASSERT_EQ(chunks.size(), 3u);
    int blocks = 0;
    const std::vector<uint8_t> raw = inflate_stored(chunks[1].body, blocks);
    EXPECT_EQ(blocks, 2);
    ASSERT_EQ(raw.size(), 201u * height);
    EXPECT_EQ(raw[201 * 399], 0);
    EXPECT_EQ(raw[201 * 399 + 1], 0x55);
}

}  // namespace
