/*
 * Writes small sound files, loads them from disk or memory and compares the clip with what was
 * written. Clips hold samples on a 16-bit scale whatever the file's format, so comparisons divide
 * by 32768. A load tests true when it holds a clip and otherwise gives its reason in error, of
 * which the tests look for a telling part.
 */
#include "audio_test_util.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

using namespace platform;
using namespace audiotest;

namespace {

// Here n counts frames, so the result has n * channels interleaved samples. The sine runs on
// across the channels, so left and right differ slightly, and its peak of 0.8 stays below full
// scale.
std::vector<float> Ramp(size_t n, int channels) {
    std::vector<float> x(n * channels);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.8f * std::sin(0.01f * static_cast<float>(i));
    return x;
}

} // namespace

TEST(AudioClipLoad, DecodesWavAndOggKeepingLayoutAndRate) {
    struct Case {
        const char* file;
        int format;
        int channels;
        int rate;
        float tolerance; // Vorbis is lossy
    };
    // The WAV tolerance of 1/8192 is four steps of a 16-bit sample (4/32768), which leaves room
    // for rounding on writing and reading.
    const Case cases[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1.0f / 8192},
        {"stereo_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 1.0f / 8192},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<float> written = Ramp(4410, c.channels);
        std::string path = TempPath(c.file);
        WriteWave(path, written, c.channels, c.rate, c.format);

        AudioClipLoad load = LoadAudioClip(path);
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.clip->Channels(), c.channels);
        EXPECT_EQ(load.clip->SampleRate(), c.rate);
        // Frames are counted per channel: 4410 for stereo too, although 8820 samples were written.
        EXPECT_EQ(load.clip->Frames(), 4410);
        EXPECT_EQ(load.clip->path, path);
        const auto& s = load.clip->Samples();
        float worst = 0;
        for (size_t i = 0; i < written.size(); ++i)
            worst = std::max(worst, std::fabs(s[i] / 32768.0f - written[i]));
        EXPECT_LT(worst, c.tolerance);
    }
}

TEST(AudioClipLoad, ClampsFloatSamplesBeyondFullScale) {
    std::string path = TempPath("hot.wav");
    WriteWave(path, {1.5f, -1.5f, 0.5f, 0.0f}, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    AudioClipLoad load = LoadAudioClip(path);
    ASSERT_TRUE(load) << load.error;
    const auto& s = load.clip->Samples();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], 32767);
    // The scale is the same in both directions, so -1.5 is clamped to -1 and becomes -32767, not
    // -32768.
    EXPECT_EQ(s[1], -32767);
    // 0.5 * 32767 is 16383.5, which may be rounded either way.
    EXPECT_NEAR(s[2], 16384, 1);
}

TEST(AudioClipLoad, RefusesBadFilesWithTheReason) {
    std::string text = TempPath("not_audio.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(text) << "this is not a sound";
    std::string quad = TempPath("quad.wav");
    WriteWave(quad, Ramp(100, 4), 4, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::string empty = TempPath("empty.wav");
    WriteWave(empty, {}, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"", "empty path"},         {TempPath("missing.wav"), "missing.wav"},
        {text, "not_audio.wav"},    {quad, "4 channels"},
        {empty, "no audio frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AudioClipLoad load = LoadAudioClip(c.path);
        EXPECT_FALSE(load);
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
    }
}

// What a hostile or damaged file may state: NaN samples, an absurd rate, a header claiming far more
// than the file holds. Each loads what is really there or gives its reason; none crashes.
TEST(AudioClipLoad, HostileHeadersAndSamplesAreSafe) {
    std::string nan = TempPath("nan.wav");
    WriteWave(nan, {std::nanf(""), 0.25f}, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    AudioClipLoad load = LoadAudioClip(nan);
    ASSERT_TRUE(load) << load.error;
    // Converting NaN to an integer is undefined in C++, so it has to be replaced first; the lower
    // limit is the value fixed here.
    EXPECT_EQ(load.clip->Samples()[0], -32767);

    std::string slow = TempPath("slow.wav");
    WriteWave(slow, Ramp(100, 1), 1, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NE(LoadAudioClip(slow).error.find("sample rate 100"), std::string::npos);

    // The data chunk's size set to 2 GB in a file of a few hundred bytes.
    std::string good = TempPath("short.wav");
    WriteWave(good, Ramp(100, 1), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::ifstream in(good, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> lying = bytes;
    // The search starts after the 12-byte RIFF header, and i + 8 leaves room for the chunk's name
    // and the 4-byte size behind it.
    for (size_t i = 12; i + 8 <= lying.size(); ++i)
        if (std::equal(lying.begin() + long(i), lying.begin() + long(i) + 4, "data")) {
            // The size is little-endian: ff ff ff 7f reads as 0x7fffffff, the largest signed
            // 32-bit value.
            lying[i + 4] = lying[i + 5] = lying[i + 6] = 0xff, lying[i + 7] = 0x7f;
            break;
        }
    AudioClipLoad memory = LoadAudioClipMemory(bytes.data(), bytes.size(), "short.wav");
    ASSERT_TRUE(memory) << memory.error;
    EXPECT_EQ(memory.clip->Samples(), LoadAudioClip(good).clip->Samples());
    AudioClipLoad lied = LoadAudioClipMemory(lying.data(), lying.size(), "lying.wav");
    // Either outcome is accepted, but a clip must hold just the 100 samples present and a refusal
    // must name the file.
    if (lied) {
        EXPECT_EQ(lied.clip->Samples().size(), 100u);
    } else {
        EXPECT_NE(lied.error.find("lying.wav"), std::string::npos);
    }
    // 20 bytes cover the RIFF header and one 8-byte chunk header, with none of that chunk's
    // contents.
    EXPECT_FALSE(LoadAudioClipMemory(bytes.data(), 20, "cut.wav"));
}
