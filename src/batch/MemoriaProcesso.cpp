#include "MemoriaProcesso.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace korva::batch {
namespace {

constexpr std::size_t kReserva = 64u << 20;        // heap grown 64 MB at a time
constexpr std::uintptr_t kPaginaGrande = 2u << 20; // the processor's large page

} // namespace

void preparaMemoriaProcesso() {
    // Freed memory stays in the process to be reused (a run frees and allocates result sets
    // again and again), and large blocks come from the heap too.
    mallopt(M_TOP_PAD, static_cast<int>(kReserva));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserva));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReserva / 2));
    const auto inicio = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Grows the heap by the block and the reserve (volatile: the pair is not optimised away).
    void* volatile primeiro = std::malloc(kReserva / 4);
    const auto fim = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(primeiro);
    const std::uintptr_t de = (inicio + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
    const std::uintptr_t ate = fim & ~(kPaginaGrande - 1);
    if (ate > de)
        madvise(reinterpret_cast<void*>(de), ate - de, MADV_HUGEPAGE);
}

} // namespace korva::batch
