#include "audio/internal/Pieces.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace vorella {

unsigned PieceWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

void ForEachPiece(std::size_t count, std::size_t minCount,
                  const std::function<void(std::size_t first, std::size_t last)>& work) {
    if (count == 0) return;
    const std::size_t workers = count < minCount ? 1 : std::min<std::size_t>(PieceWorkers(), count);
    if (workers == 1) {
        work(0, count);
        return;
    }
    const std::size_t share = (count + workers - 1) / workers;
    std::vector<std::exception_ptr> errors(workers);
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        const std::size_t first = std::min(count, w * share);
        const std::size_t last = std::min(count, first + share);
        threads.emplace_back([&work, &errors, w, first, last] {
            try {
                if (first < last) work(first, last);
            } catch (...) {
                errors[w] = std::current_exception();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace vorella
