// The reply parser, fed the way the receive pump sees a line: bytes appended in read-sized chunks,
// then parsed frame by frame.
//   BM_ParseBlockReplies          a download's stream of 85-byte block replies (ten points each).
//   BM_ParseNoisyStream           garbage mixed with valid and damaged frames, in random chunks: the
//                                 receive path's worst ordinary work, per byte.
//   BM_ParseReplyByteByByte       one reply arriving a byte at a time, by its length: the parser
//                                 takes up where it stopped, so the fitted cost grows as N; a rescan
//                                 of the frame on each call would make it N^2.
//   BM_ParseAFullReceiveBuffer    a buffer of short replies, by its size in KiB up to the most it
//                                 holds: what the pump's calls cost when the line floods. Each frame
//                                 taken moves the rest of the buffer up, so this one grows as N^2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "link/channels.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reply frame: 03, command, length high, length low, data, XOR of command through the data.
Bytes replyFrame(uint8_t command, const Bytes& data) {
    Bytes f{0x03, command, static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size() & 0xFF)};
    f.insert(f.end(), data.begin(), data.end());
    uint8_t x = 0;
    for (size_t i = 1; i < f.size(); ++i) x ^= f[i];
    f.push_back(x);
    return f;
}

Bytes blockStream(size_t frames) {
    Bytes stream;
    for (size_t k = 0; k < frames; ++k) {
        Bytes data(80);
        for (uint32_t i = 0; i < 80; ++i) data[i] = static_cast<uint8_t>(k * 31 + i * 7);
        const Bytes f = replyFrame(0x12, data);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

// About `size` bytes as a troubled line brings them: four in ten pieces a valid reply, the others
// a damaged or cut reply, a reply of length 0, a length over the longest reply, or garbage.
Bytes noisyStream(size_t size, uint64_t seed) {
    std::mt19937_64 rng(seed);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const auto randomBytes = [&](size_t n) {
        Bytes b(n);
        for (auto& byte : b) byte = static_cast<uint8_t>(rng());
        return b;
    };
    const auto frame = [&] {
        const size_t length = pick(8) == 0 ? 1 + pick(540) : 1 + pick(90);
        return replyFrame(static_cast<uint8_t>(pick(256)), randomBytes(length));
    };
    Bytes stream;
    while (stream.size() < size) {
        Bytes piece;
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                piece = frame();
                break;
            case 4:
                piece = frame();
                piece[1 + pick(piece.size() - 1)] ^= static_cast<uint8_t>(1 + pick(255));
                if (pick(2) == 0) piece.resize(1 + pick(piece.size() - 1));
                break;
            case 5:
                piece = {0x03, static_cast<uint8_t>(pick(256)), 0x00, 0x00, 0x00};
                break;
            case 6:
                piece = {0x03, 0x12, static_cast<uint8_t>(2 + pick(254)), 0x00};
                break;
            default:
                piece = randomBytes(1 + pick(24));
                break;
        }
        stream.insert(stream.end(), piece.begin(), piece.end());
    }
    return stream;
}

// Read sizes of 1 to 64 bytes, to be taken in turn.
std::vector<size_t> chunkSizes(size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<size_t> sizes(count);
    for (auto& s : sizes) s = 1 + std::uniform_int_distribution<size_t>(0, 63)(rng);
    return sizes;
}

// A fresh channel table with channel 1 current; its receive buffer.
Bytes& freshReceiveBuffer() {
    sq::ResetChannelTable();
    sq::CurrentChannel = 1;
    return sq::Channels[1].RxBuffer;
}

// Appends stream[at, at + n) to rx and parses every frame it completes; the frames found.
size_t feed(Bytes& rx, const Bytes& stream, size_t at, size_t n, sq::ReplyFrame& frame) {
    const size_t end = std::min(stream.size(), at + n);
    rx.insert(rx.end(), stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end));
    size_t frames = 0;
    while (sq::ParseReplyFrame(rx, &frame) == 1) ++frames;
    return frames;
}

void BM_ParseBlockReplies(benchmark::State& state) {
    const size_t chunk = static_cast<size_t>(state.range(0));
    const Bytes stream = blockStream(4096);
    Bytes& rx = freshReceiveBuffer();
    sq::ReplyFrame frame;
    size_t frames = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += chunk) frames += feed(rx, stream, at, chunk, frame);
    }
    if (frames != 4096 * static_cast<size_t>(state.iterations())) state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// 85 bytes: one reply per read; 4095: what a terminal read delivers at most.
BENCHMARK(BM_ParseBlockReplies)->Arg(85)->Arg(512)->Arg(4095);

void BM_ParseNoisyStream(benchmark::State& state) {
    const Bytes stream = noisyStream(1 << 20, 20261210);
    const std::vector<size_t> chunks = chunkSizes(4096, 7);
    Bytes& rx = freshReceiveBuffer();
    sq::ReplyFrame frame;
    size_t frames = 0;
    for (auto _ : state) {
        rx.clear();
        sq::Channels[1].Parse = sq::ParseState{};
        for (size_t at = 0, k = 0; at < stream.size(); at += chunks[k], k = (k + 1) % chunks.size())
            frames += feed(rx, stream, at, chunks[k], frame);
    }
    if (frames == 0) state.SkipWithError("no frame found");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseNoisyStream);

void BM_ParseReplyByteByByte(benchmark::State& state) {
    const size_t length = static_cast<size_t>(state.range(0));
    Bytes data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 13);
    const Bytes reply = replyFrame(0x0E, data);
    Bytes& rx = freshReceiveBuffer();
    sq::ReplyFrame frame;
    size_t frames = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < reply.size(); ++at) frames += feed(rx, reply, at, 1, frame);
    }
    if (frames != static_cast<size_t>(state.iterations())) state.SkipWithError("frames lost");
    state.SetComplexityN(static_cast<int64_t>(length));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
// Up to the longest reply the parser takes.
BENCHMARK(BM_ParseReplyByteByByte)->RangeMultiplier(2)->Range(8, 512)->Arg(sq::MaxReplyLength)->Complexity();

void BM_ParseAFullReceiveBuffer(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const Bytes reply = replyFrame(0x01, {0x00});
    Bytes full;
    while (full.size() + reply.size() <= size) full.insert(full.end(), reply.begin(), reply.end());
    const size_t replies = full.size() / reply.size();
    Bytes& rx = freshReceiveBuffer();
    sq::ReplyFrame frame;
    size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rx = full;
        state.ResumeTiming();
        while (sq::ParseReplyFrame(rx, &frame) == 1) ++frames;
    }
    if (frames != replies * static_cast<size_t>(state.iterations())) state.SkipWithError("frames lost");
    state.SetComplexityN(static_cast<int64_t>(size / 1024));  // in KiB, so that the fit prints legibly
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseAFullReceiveBuffer)->RangeMultiplier(4)->Range(1024, sq::kMaxRxBuffer)->Complexity();

}  // namespace

BENCHMARK_MAIN();
