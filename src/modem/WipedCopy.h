#pragma once

#include <cstddef>
#include <type_traits>

namespace pelm {

// A copy of device bytes that may hold credentials (what a read found, to be put back should an
// answer prove another request's): wiped when it goes, as the link's buffers are.
template <typename Bytes>
class WipedCopy {
    static_assert(std::is_trivially_copyable_v<Bytes>);

  public:
    explicit WipedCopy(const Bytes& bytes) : bytes_(bytes) {}
    ~WipedCopy() {
        volatile auto* byte = reinterpret_cast<volatile unsigned char*>(&bytes_);
        for (std::size_t i = 0; i < sizeof(Bytes); ++i) {
            byte[i] = 0;
        }
    }
    WipedCopy(const WipedCopy&) = delete;
    WipedCopy& operator=(const WipedCopy&) = delete;

    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

}  // namespace pelm
