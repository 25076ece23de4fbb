// A bounded queue of pointers that many threads may fill and empty at once without a lock
// (each slot carries a sequence number that says whose turn it is). The scheduler hands files
// to its workers through one and gets the finished ones back through another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qob {

template <typename T> class PointerRing {
public:
    // Room for at least capacity pointers.
    explicit PointerRing(size_t capacity) {
        size_t size = 2;
        while (size < capacity)
            size *= 2;
        mask_ = size - 1;
        cells_ = std::make_unique<Cell[]>(size);
        for (size_t k = 0; k < size; ++k)
            cells_[k].sequence.store(k, std::memory_order_relaxed);
    }

    // False when the ring is full.
    bool Push(T* item) {
        size_t pos = tail_.load(std::memory_order_relaxed);
        Cell* cell;
        for (;;) {
            cell = &cells_[pos & mask_];
            const size_t seq = cell->sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
            if (diff == 0) {
                if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
            } else if (diff < 0) {
                return false;
            } else {
                pos = tail_.load(std::memory_order_relaxed);
            }
        }
        cell->item = item;
        cell->sequence.store(pos + 1, std::memory_order_release);
        return true;
    }

    // False when the ring is empty.
    bool Pop(T*& item) {
        size_t pos = head_.load(std::memory_order_relaxed);
        Cell* cell;
        for (;;) {
            cell = &cells_[pos & mask_];
            const size_t seq = cell->sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
            if (diff == 0) {
                if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
            } else if (diff < 0) {
                return false;
            } else {
                pos = head_.load(std::memory_order_relaxed);
            }
        }
        item = cell->item;
        cell->sequence.store(pos + mask_ + 1, std::memory_order_release);
        return true;
    }

    // About how many pointers are in the ring (exact when no one is filling or emptying it).
    size_t ApproxSize() const {
        const size_t tail = tail_.load(std::memory_order_acquire);
        const size_t head = head_.load(std::memory_order_acquire);
        return tail > head ? tail - head : 0;
    }

private:
    struct Cell {
        std::atomic<size_t> sequence{0};
        T* item = nullptr;
    };
    std::unique_ptr<Cell[]> cells_;
    size_t mask_ = 0;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) std::atomic<size_t> head_{0};
};

} // namespace qob
