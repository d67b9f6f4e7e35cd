/*
 * Computes the digest by one of two routes that give the same text. sha256Hex probes the processor
 * once, then hands the bytes to viaShaInstructions or to viaQt. The instruction route runs blocos
 * over the whole blocks of the input and again over a padded tail, with the state carried between
 * the two calls in Estado. On targets other than x86-64 that route is not compiled.
 */
#include "Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define KORVA_SHA256_X86 1
#endif

namespace korva {
namespace {

// fromRawData wraps the caller's bytes without copying them; the hash is finished before they can
// go away.
std::string viaQt(std::string_view bytes) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

#ifdef KORVA_SHA256_X86

constexpr std::array<std::uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Leaf 1 reports SSSE3 and SSE4.1, leaf 7 the SHA extension. All three are needed, because blocos
// also uses the byte shuffle and alignment of the older sets. A missing leaf answers false.
bool hasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & bit_SHA) != 0;
}

// The state as the SHA instructions hold it: ABEF and CDGH.
struct Estado {
    __m128i abef;
    __m128i cdgh;
};

// Rounds over whole 64-byte blocks. Each group of four message words is the schedule's
// W[t..t+3] = σ1 terms (msg2) + W[t-7..t-4] + (W[t-16..t-13] + σ0 terms, msg1).
__attribute__((target("sha,sse4.1,ssse3"))) void blocos(Estado& estado, const unsigned char* dados,
                                                        std::size_t blocos) {
    // Reverses the bytes inside each 32-bit word: SHA-256 reads its message big-endian, the
    // processor little-endian.
    const __m128i ordem = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i abef = estado.abef;
    __m128i cdgh = estado.cdgh;
    for (; blocos > 0; --blocos, dados += 64) {
        const __m128i abefAntes = abef;
        const __m128i cdghAntes = cdgh;
        __m128i w[4];
        for (int g = 0; g < 16; ++g) {
            __m128i& atual = w[g % 4];
            if (g < 4) {
                atual = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(dados + 16 * g)), ordem);
            } else {
                // w is a ring of the last sixteen words, and atual still holds W[t-16..t-13] here.
                // For g = 4 (t = 16) anterior is W[12..15] and penultimo W[8..11], so the shift by
                // 4 bytes picks W[9..12]. msg2 comes last because it works on the finished sums.
                const __m128i& anterior = w[(g + 3) % 4];  // W[t-4..t-1]
                const __m128i& penultimo = w[(g + 2) % 4]; // W[t-8..t-5]
                atual = _mm_sha256msg1_epu32(atual, w[(g + 1) % 4]);
                atual = _mm_add_epi32(atual, _mm_alignr_epi8(anterior, penultimo, 4));
                atual = _mm_sha256msg2_epu32(atual, anterior);
            }
            __m128i mensagem = _mm_add_epi32(
                atual, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kK.data() + 4 * g)));
            // One instruction does two rounds with the two low words and returns the new ABEF,
            // while the old ABEF becomes the new CDGH. The variables swap roles here and swap back
            // in the second call, for which 0x0E moves the two high words down.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, mensagem);
            mensagem = _mm_shuffle_epi32(mensagem, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, mensagem);
        }
        abef = _mm_add_epi32(abef, abefAntes);
        cdgh = _mm_add_epi32(cdgh, cdghAntes);
    }
    estado.abef = abef;
    estado.cdgh = cdgh;
}

// Call it only when hasShaInstructions has answered true; elsewhere these instructions are
// illegal.
__attribute__((target("sha,sse4.1,ssse3"))) std::string viaShaInstructions(std::string_view bytes) {
    alignas(16) std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    __m128i dcba = _mm_load_si128(reinterpret_cast<const __m128i*>(&h[0]));
    __m128i hgfe = _mm_load_si128(reinterpret_cast<const __m128i*>(&h[4]));
    dcba = _mm_shuffle_epi32(dcba, 0xB1); // CDAB
    hgfe = _mm_shuffle_epi32(hgfe, 0x1B); // EFGH
    Estado estado{_mm_alignr_epi8(dcba, hgfe, 8), _mm_blend_epi16(hgfe, dcba, 0xF0)};

    const auto* dados = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t inteiros = bytes.size() / 64;
    blocos(estado, dados, inteiros);

    // The rest, the bit 1, zeros and the length in bits (big-endian): one or two blocks.
    unsigned char fim[128] = {};
    const std::size_t resto = bytes.size() % 64;
    if (resto > 0)
        std::memcpy(fim, dados + 64 * inteiros, resto);
    fim[resto] = 0x80;
    // The bit 1 takes one byte and the length eight, so 55 leftover bytes still fit one block (55
    // + 1 + 8 = 64) and 56 need a second.
    const std::size_t tamanhoFim = resto < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        fim[tamanhoFim - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    blocos(estado, fim, tamanhoFim / 64);

    // Undoes the packing done on entry, so that h holds A to H in order again.
    const __m128i feba = _mm_shuffle_epi32(estado.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(estado.cdgh, 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_store_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));

    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(64, '0');
    for (int i = 0; i < 8; ++i)
        for (int n = 0; n < 8; ++n)
            hex[static_cast<std::size_t>(8 * i + n)] = kHex[(h[i] >> (28 - 4 * n)) & 0xF];
    return hex;
}

#endif

} // namespace

std::string sha256Hex(std::string_view bytes) {
#ifdef KORVA_SHA256_X86
    static const bool sha = hasShaInstructions();
    if (sha)
        return viaShaInstructions(bytes);
#endif
    return viaQt(bytes);
}

} // namespace korva
