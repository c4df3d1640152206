// Deflate in independent pieces, so that one long stream can be compressed on several threads at
// once. Each piece starts from a fresh compressor and ends on a byte boundary without closing the
// stream; the last piece closes it. Joined in order, the pieces form one raw deflate stream, the
// form a ZIP member holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

struct DeflatedPiece {
    std::string bytes;      // the compressed blocks
    std::uint32_t crc = 0;  // CRC-32 of the uncompressed piece
    std::uint64_t raw_size = 0;
};

// Compresses pieces; one per thread, reused for many pieces. Throws std::bad_alloc when the
// compressor cannot get its memory.
class PieceDeflater {
public:
    explicit PieceDeflater(int level);
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // Replaces piece with the compressed form of raw; `last` closes the stream.
    void deflate(std::string_view raw, bool last, DeflatedPiece& piece);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string scratch_;  // room for the worst case, kept between pieces
};

// One member's compressed data as it is gathered piece by piece, in order. Each piece is below
// 2 GiB uncompressed; the whole stream may be larger.
struct DeflatedStream {
    std::vector<std::string> pieces;
    std::uint32_t crc = 0;  // CRC-32 of the whole uncompressed stream
    std::uint64_t raw_size = 0;
    std::uint64_t packed_size = 0;

    void append(DeflatedPiece&& piece);
};

// A whole small text deflated at once.
DeflatedStream deflate_whole(std::string_view raw, int level);

}  // namespace tvl
