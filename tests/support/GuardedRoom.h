// Room for a decoder's output whose last byte lies just before a page without access, so that
// a write past its end faults at once, with or without the sanitizers (which do not see into
// the system's libraries). Header-only for the tests and the fuzzing targets; one owner, any
// thread.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace hostile {

class GuardedRoom {
  public:
    explicit GuardedRoom(std::size_t bytes)
        : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
          length_(((bytes + page_ - 1) / page_ + 1) * page_),
          bytes_(bytes) {
        void* mapped =
            ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        base_ = static_cast<std::uint8_t*>(mapped);
        if (::mprotect(base_ + length_ - page_, page_, PROT_NONE) != 0) {
            ::munmap(base_, length_);
            base_ = nullptr;
        }
    }
    ~GuardedRoom() {
        if (base_) ::munmap(base_, length_);
    }
    GuardedRoom(const GuardedRoom&) = delete;
    GuardedRoom& operator=(const GuardedRoom&) = delete;

    // Exactly the bytes asked for, ending at the guard page; empty when no pages could be had.
    std::span<std::uint8_t> bytes() const {
        if (!base_) return {};
        return {base_ + length_ - page_ - bytes_, bytes_};
    }

  private:
    std::size_t page_;
    std::size_t length_;  // the room's pages and the guard page
    std::size_t bytes_;
    std::uint8_t* base_ = nullptr;
};

}  // namespace hostile
