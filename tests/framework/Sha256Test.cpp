#include "Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string qtSha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

// The published digests of the standard's examples.
TEST(Sha256Test, KnownDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korva::sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

// Every length across the edges of one, two and three blocks (where the padding takes a block
// of its own) and some long ones, of random bytes including zeros and 0xFF: the same digest as
// Qt's implementation.
TEST(Sha256Test, SameDigestAsQtForEveryLengthAroundTheBlockEdges) {
    std::mt19937 random(20261215);
    std::string bytes;
    for (std::size_t length = 0; length <= 200; ++length) {
        bytes.resize(length);
        for (auto& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        ASSERT_EQ(korva::sha256Hex(bytes), qtSha256(bytes)) << length << " bytes";
    }
    for (std::size_t length : {1023u, 4096u, 65535u, 439393u}) {
        bytes.resize(length);
        for (auto& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(korva::sha256Hex(bytes), qtSha256(bytes)) << length << " bytes";
    }
}
