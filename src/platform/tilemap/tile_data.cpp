/*
 * Turns the text of a tile layer's data into raw 32-bit gids and refuses input that does not hold
 * exactly the expected number of cells. ParseDataFormat maps the two attribute texts to enums;
 * DecodeCells takes those enums and runs either the CSV path or base64, optional decompression and
 * little-endian unpacking. Decompressors stop one cell past the expected count, so the count check
 * at the end also catches oversized data. Failures return false with a sentence in the error
 * string, and nothing is kept between calls but a constant base64 table.
 */
#include "platform/tilemap/tile_data.h"

#include "platform/tilemap/tmx_read.h"

#include <zlib.h>
#include <zstd.h>

#include <array>
#include <limits>

namespace platform::tilemap_detail {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Standard alphabet, '=' padding; whitespace anywhere is skipped (Tiled indents the text).
bool DecodeBase64(std::string_view text, std::string& bytes, std::string& error) {
    // Built once, on the first call. An entry of -1 marks a byte outside the alphabet, so one
    // lookup both validates and translates.
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
        return t;
    }();
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3 + 3);
    // The low `bits` bits of acc are still waiting to be output; older ones shift out of the top
    // harmlessly. For "AQAAAA==" six letters give 36 bits: bytes 1, 0, 0, 0 come out and the last
    // 4 bits are dropped.
    uint32_t acc = 0;
    int bits = 0, padding = 0;
    std::size_t symbols = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsSpace(c)) continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        int8_t v = table[static_cast<unsigned char>(c)];
        // Once a '=' has been seen, only more '=' or whitespace may follow, so even a valid letter
        // is refused here.
        if (v < 0 || padding) {
            bool printable = c > 0x20 && c < 0x7f;
            if (padding) {
                error = "base64 data goes on after its '=' padding";
                return false;
            }
            // Appended, not chained with operator+: GCC 12 at -O3 reports a false -Wrestrict
            // overlap inside the chain's char_traits copy (GCC bug 105329).
            error = "data is not valid base64 (character ";
            if (printable) error.append(1, '\'').append(1, c).append(1, '\'');
            else error.append("code ").append(std::to_string(static_cast<unsigned char>(c)));
            error.append(" at offset ").append(std::to_string(i)).append(")");
            return false;
        }
        ++symbols;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(char((acc >> bits) & 0xFF));
        }
    }
    // Padding counts as symbols, so the total must be a multiple of 4 whether or not the last
    // group is full.
    if (symbols % 4 != 0 || padding > 2) {
        error = "data is not valid base64 (its length is not a multiple of 4)";
        return false;
    }
    return true;
}

// Inflates at most `limit` bytes (a full buffer means the data holds more than the caller wants).
bool Inflate(const std::string& in, DataCompression c, std::size_t limit, std::string& out, std::string& error) {
    z_stream z{};
    // 15 window bits: zlib wrapper; +16: gzip wrapper. Tiled writes each as its attribute says.
    if (inflateInit2(&z, c == DataCompression::Gzip ? 15 + 16 : 15) != Z_OK) {
        error = "cannot start zlib";
        return false;
    }
    // zlib counts input in uInt, so a longer input would be silently truncated by the cast below.
    // The stream is already initialised here, hence the inflateEnd before returning.
    if (in.size() > std::numeric_limits<uInt>::max()) {
        inflateEnd(&z);
        error = "compressed data is too large";
        return false;
    }
    out.assign(limit, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(limit);
    int status = Z_OK;
    // Z_OK means progress was made. With the input used up and the stream unfinished, the next
    // call can do nothing and returns Z_BUF_ERROR, which ends the loop and is reported below as
    // data cut short.
    while (status == Z_OK && z.avail_out > 0)
        status = inflate(&z, Z_NO_FLUSH);
    std::size_t produced = limit - z.avail_out;
    inflateEnd(&z);
    const char* name = c == DataCompression::Gzip ? "gzip" : "zlib";
    out.resize(produced);
    if (status == Z_STREAM_END || (status == Z_OK && z.avail_out == 0)) return true; // full: counted later
    if (status == Z_BUF_ERROR) {
        error = std::string(name) + " data is cut short";
        return false;
    }
    error = std::string(name) + " data is damaged (" + (z.msg ? z.msg : "inflate failed") + ")";
    return false;
}

// Decompresses at most `limit` bytes of one zstd frame. As with Inflate, a full buffer counts as
// success, and DecodeCells then finds the surplus cell.
bool Unzstd(const std::string& in, std::size_t limit, std::string& out, std::string& error) {
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream) {
        error = "cannot start zstd";
        return false;
    }
    out.assign(limit, '\0');
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), limit, 0};
    // Zero means a frame was completely decoded, so starting at 1 keeps "nothing decoded yet" from
    // looking like a finished frame.
    std::size_t result = 1;
    while (output.pos < output.size) {
        std::size_t inBefore = input.pos, outBefore = output.pos;
        result = ZSTD_decompressStream(stream, &output, &input);
        if (ZSTD_isError(result) || result == 0) break; // damaged, or a frame ended
        if (input.pos == inBefore && output.pos == outBefore) break; // no more input to work on
    }
    ZSTD_freeDStream(stream);
    out.resize(output.pos);
    if (ZSTD_isError(result)) {
        error = std::string("zstd data is damaged (") + ZSTD_getErrorName(result) + ")";
        return false;
    }
    // A non-zero result with room left in the buffer means the input ran out in mid-frame.
    if (result != 0 && output.pos < output.size) {
        error = "zstd data is cut short";
        return false;
    }
    return true;
}

// Assembles the value by shifts, so the host's byte order does not matter. Going through unsigned
// char stops bytes from 0x80 up being sign-extended over the others: 05 00 00 80 gives 0x80000005,
// top bit intact.
uint32_t LittleEndian(const char* p) {
    auto b = [p](int i) { return uint32_t(static_cast<unsigned char>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Needs `out` already sized to `expected`, which DecodeCells does. Blank text counts as zero
// cells, and an empty value, as between two commas, is an error because ParseGid refuses it.
bool DecodeCsv(std::string_view text, std::size_t expected, std::vector<uint32_t>& out, std::string& error) {
    std::size_t count = 0, i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
    };
    skipSpace();
    bool trailingComma = false;
    while (i < text.size()) {
        std::size_t start = i;
        while (i < text.size() && text[i] != ',' && !IsSpace(text[i]))
            ++i;
        std::string_view token = text.substr(start, i - start);
        uint32_t gid;
        if (!ParseGid(token, gid)) {
            error = "csv value " + Quote(token) + " (cell " + std::to_string(count + 1) + ") is not a tile id";
            return false;
        }
        // The bound is tested before storing and the surplus refused right after: with 4 cells
        // expected, a fifth value is never written and ends the parse.
        if (count < expected) out[count] = gid;
        if (++count > expected) {
            error = CountMismatch(count, true, expected);
            return false;
        }
        skipSpace();
        trailingComma = false;
        if (i < text.size() && text[i] == ',') {
            ++i;
            trailingComma = true;
            skipSpace();
        }
    }
    (void)trailingComma; // Tiled ends chunk rows with a comma; both forms are accepted
    if (count != expected) {
        error = CountMismatch(count, false, expected);
        return false;
    }
    return true;
}

} // namespace

// With `more` set the true total is unknown, since decoding stopped early, so `found` is ignored
// and the expected count is printed instead.
std::string CountMismatch(std::size_t found, bool more, std::size_t expected) {
    return "data holds " + std::string(more ? "more than " : "") + std::to_string(more ? expected : found) +
           " cells, expected " + std::to_string(expected);
}

// Ten digits are enough for the largest gid and keep v below 10^10, far from overflowing 64 bits,
// so one range check after the loop suffices: 4294967295 passes, 4294967296 does not. Leading
// zeros count towards the ten. `gid` is left alone on failure.
bool ParseGid(std::string_view text, uint32_t& gid) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > std::numeric_limits<uint32_t>::max()) return false;
    gid = uint32_t(v);
    return true;
}

// The names are matched exactly, case included. A missing encoding means XML cells and a missing
// compression means none. `e` and `c` may already have been changed when this returns false.
bool ParseDataFormat(std::string_view encoding, std::string_view compression, DataEncoding& e,
                     DataCompression& c, std::string& error) {
    if (encoding.empty())
        e = DataEncoding::Xml;
    else if (encoding == "csv")
        e = DataEncoding::Csv;
    else if (encoding == "base64")
        e = DataEncoding::Base64;
    else {
        error = "unknown data encoding " + Quote(encoding) + " (expected csv or base64)";
        return false;
    }
    if (compression.empty())
        c = DataCompression::None;
    else if (compression == "zlib")
        c = DataCompression::Zlib;
    else if (compression == "gzip")
        c = DataCompression::Gzip;
    else if (compression == "zstd")
        c = DataCompression::Zstd;
    else {
        error = "unknown data compression " + Quote(compression) + " (expected zlib, gzip or zstd)";
        return false;
    }
    if (c != DataCompression::None && e != DataEncoding::Base64) {
        error = "compressed data must be base64-encoded";
        return false;
    }
    return true;
}

bool DecodeCells(std::string_view text, DataEncoding encoding, DataCompression compression,
                 std::size_t expected, std::vector<uint32_t>& out, std::string& error) {
    // Gives every path a full-size vector to write into. After a failure it holds zeros, or for
    // CSV the cells read before the error, so callers must go by the return value.
    out.assign(expected, 0);
    if (encoding == DataEncoding::Csv) return DecodeCsv(text, expected, out, error);
    if (encoding != DataEncoding::Base64) {
        error = "internal: XML cells are read by the map reader";
        return false;
    }
    std::string raw;
    if (!DecodeBase64(text, raw, error)) return false;
    std::string inflated;
    const std::string* bytes = &raw;
    // One cell more than expected shows data that holds too many without inflating all of it.
    std::size_t limit = (expected + 1) * 4;
    if (compression == DataCompression::Zlib || compression == DataCompression::Gzip) {
        if (!Inflate(raw, compression, limit, inflated, error)) return false;
        bytes = &inflated;
    } else if (compression == DataCompression::Zstd) {
        if (!Unzstd(raw, limit, inflated, error)) return false;
        bytes = &inflated;
    }
    // The limit is itself a multiple of 4, so output that was cut off at it passes here and fails
    // the count check instead.
    if (bytes->size() % 4 != 0) {
        error = "data holds " + std::to_string(bytes->size()) + " bytes, not a whole number of 4-byte cells";
        return false;
    }
    std::size_t found = bytes->size() / 4;
    if (found != expected) {
        // Uncompressed data was decoded whole, so its exact count can be reported: 300 for 256
        // says 300. Compressed data stops at 257, so it says "more than 256".
        error = CountMismatch(found, found > expected && compression != DataCompression::None, expected);
        return false;
    }
    for (std::size_t i = 0; i < expected; ++i)
        out[i] = LittleEndian(bytes->data() + 4 * i);
    return true;
}

} // namespace platform::tilemap_detail
