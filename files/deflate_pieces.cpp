#include "files/deflate_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace tvl {

namespace {

// zlib counts its input and output in 32-bit units; longer texts are fed in slices.
constexpr std::size_t max_slice = std::size_t{1} << 30;

std::uint32_t crc_of(std::string_view raw) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < raw.size(); at += max_slice) {
        const std::size_t n = std::min(max_slice, raw.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(raw.data() + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace

struct PieceDeflater::State {
    z_stream stream{};
};

PieceDeflater::PieceDeflater(int level) : state_(std::make_unique<State>()) {
    // Negative window bits: raw deflate, without the zlib header and trailer a ZIP member must not have.
    if (deflateInit2(&state_->stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

PieceDeflater::~PieceDeflater() { deflateEnd(&state_->stream); }

void PieceDeflater::deflate(std::string_view raw, bool last, DeflatedPiece& piece) {
    z_stream& stream = state_->stream;
    deflateReset(&stream);
    piece.crc = crc_of(raw);
    piece.raw_size = raw.size();

    // deflateBound covers a whole stream; the byte-aligning flush adds at most a few bytes more.
    std::size_t bound = 64;
    for (std::size_t at = 0; at < raw.size(); at += max_slice)
        bound += deflateBound(&stream, static_cast<uLong>(std::min(max_slice, raw.size() - at))) + 16;
    if (scratch_.size() < bound) scratch_.resize(bound);

    stream.next_out = reinterpret_cast<Bytef*>(scratch_.data());
    std::size_t produced = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::min(max_slice, raw.size() - at);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data() + at));
        stream.avail_in = static_cast<uInt>(n);
        at += n;
        const bool final_slice = at == raw.size();
        const int flush = !final_slice ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            const std::size_t room = std::min(max_slice, scratch_.size() - produced);
            stream.next_out = reinterpret_cast<Bytef*>(scratch_.data() + produced);
            stream.avail_out = static_cast<uInt>(room);
            ::deflate(&stream, flush);
            produced += room - stream.avail_out;
            if (produced == scratch_.size()) scratch_.resize(scratch_.size() * 2);
        } while (stream.avail_in > 0 || (final_slice && stream.avail_out == 0));
        if (final_slice) break;
    }
    piece.bytes.assign(scratch_.data(), produced);
}

void DeflatedStream::append(DeflatedPiece&& piece) {
    // zlib takes the length as its z_off_t, 32 bits on Windows: pieces stay far below 2 GiB.
    crc = static_cast<std::uint32_t>(crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.raw_size)));
    raw_size += piece.raw_size;
    packed_size += piece.bytes.size();
    pieces.push_back(std::move(piece.bytes));
}

DeflatedStream deflate_whole(std::string_view raw, int level) {
    PieceDeflater deflater(level);
    DeflatedPiece piece;
    deflater.deflate(raw, true, piece);
    DeflatedStream stream;
    stream.append(std::move(piece));
    return stream;
}

}  // namespace tvl
