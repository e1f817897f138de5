#pragma once

#include <cstddef>
#include <functional>

namespace vorella {

/// How many threads the export's work on a whole song is split over: the
/// machine's cores, 1 .. 8.
unsigned PieceWorkers();

/// Runs work(first, last) over consecutive pieces that together cover
/// [0, count), each on a thread of its own (PieceWorkers() of them), or once
/// on this thread when count is below minCount. Returns when every piece is
/// done; rethrows the first piece's exception then.
void ForEachPiece(std::size_t count, std::size_t minCount,
                  const std::function<void(std::size_t first, std::size_t last)>& work);

}  // namespace vorella
