/*
 * Detects whether a freed heap block still held a given byte piece, through the address
 * sanitizer's malloc and free hooks, installed once per process. A probe copies its piece and mode
 * into shared globals and arms the free hook, which scans each freed block, or only blocks
 * registered through watch, with memcmp over the block's allocated size. One probe is armed at a
 * time: a new one overwrites the piece and mode. The destructor disarms the hook and empties the
 * watch list.
 */
#include "support/FreedBytesProbe.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

// The address sanitizer's allocator interface; weak, so that a build without it links and the
// probe reports itself unavailable.
extern "C" {
// Weak, so the address is null when the sanitizer runtime is not linked.
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*))
    __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));
}

namespace pelm::test {
namespace {

// Longer pieces leave the probe unarmed.
constexpr std::size_t kMaxPiece = 64;
// watch calls beyond this many live slots are dropped.
constexpr std::size_t kMaxWatched = 256;

// The hooks run inside every malloc and free of the process: they allocate nothing.
std::atomic<bool> active{false};
std::atomic<bool> onlyWatched{false};
std::atomic<bool> seen{false};
std::array<char, kMaxPiece> piece{};
// Plain, not atomic: it is written before active is stored true, so the hook reads it only after.
std::size_t pieceSize = 0;
std::array<std::atomic<const void*>, kMaxWatched> watched{};

// Compares at every offset where the piece fits: a block of 10 bytes and a piece of 4 are compared
// at offsets 0 to 6; a block smaller than the piece never matches.
bool holdsPiece(const void* block, std::size_t size) {
    const auto* bytes = static_cast<const char*>(block);
    for (std::size_t at = 0; at + pieceSize <= size; ++at) {
        if (std::memcmp(bytes + at, piece.data(), pieceSize) == 0) {
            return true;
        }
    }
    return false;
}

bool takeWatched(const void* block) {
    for (std::atomic<const void*>& slot : watched) {
        const void* expected = block;
        // The slot is cleared as it matches, so a later block given the same address is not taken
        // as watched.
        if (slot.compare_exchange_strong(expected, nullptr)) {
            return true;
        }
    }
    return false;
}

void onMalloc(const volatile void* /*block*/, size_t /*size*/) {}

void onFree(const volatile void* p) {
    if (!active.load() || p == nullptr) {
        return;
    }
    const auto* block = const_cast<const void*>(p);
    // In HandedOut mode blocks never passed to watch are skipped.
    if (onlyWatched.load() && !takeWatched(block)) {
        return;
    }
    if (holdsPiece(block, __sanitizer_get_allocated_size(p))) {
        seen.store(true);
    }
}

bool hooksInstalled() {
    // Installed on the first call only; a nonzero result means the hooks took.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_get_allocated_size != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    return installed;
}

}  // namespace

FreedBytesProbe::FreedBytesProbe(const QByteArray& bytes, Blocks blocks) {
    // An empty or oversized piece, or no hooks, leaves the probe unarmed.
    if (!hooksInstalled() || bytes.isEmpty() ||
        static_cast<std::size_t>(bytes.size()) > kMaxPiece) {
        return;
    }
    std::memcpy(piece.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    pieceSize = static_cast<std::size_t>(bytes.size());
    seen.store(false);
    onlyWatched.store(blocks == Blocks::HandedOut);
    // Armed last, after the piece and mode are in place for the hook.
    active.store(true);
}

FreedBytesProbe::~FreedBytesProbe() {
    active.store(false);
    // Leftover slots are emptied so the next probe starts with no watched blocks.
    for (std::atomic<const void*>& slot : watched) {
        slot.store(nullptr);
    }
}

bool FreedBytesProbe::available() {
    return hooksInstalled();
}

bool FreedBytesProbe::found() const {
    return seen.load();
}

void FreedBytesProbe::watch(const QByteArray& handedOut) {
    // Only an armed probe in HandedOut mode records blocks.
    if (!active.load() || !onlyWatched.load()) {
        return;
    }
    // The block the array's bytes were allocated in, header first, as it is freed.
    const void* block = const_cast<QByteArray&>(handedOut).data_ptr().d_ptr();
    if (block == nullptr) {
        return;
    }
    // Takes the first empty slot; with all slots full the block is not watched.
    for (std::atomic<const void*>& slot : watched) {
        const void* expected = nullptr;
        if (slot.compare_exchange_strong(expected, block)) {
            return;
        }
    }
}

}  // namespace pelm::test
