#include "run_tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>

#include "tools_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tools_testing::UnpackWithLauncher;

Bytes Repeat(std::size_t count, std::uint8_t value) {
  return Bytes(count, value);
}

// `count` bytes with no two neighbours equal.
Bytes Distinct(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct ShortestCase {
  std::string name;
  Bytes decoded;
  // Worked out from the token rules: a run pair costs 2 bytes for up to 255 equal bytes, a
  // literal block 2 + its bytes for up to 255 bytes, and the end marker 2.
  std::size_t shortest;
};

class ShortestStream : public testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestStream, HasTheLengthWorkedOutByHandAndDecodesBack) {
  const ShortestCase& c = GetParam();
  const Bytes stream = dmpic::EncodeRuns(c.decoded);
  EXPECT_EQ(stream.size(), c.shortest);
  ASSERT_GE(stream.size(), 2u);
  EXPECT_EQ(stream[stream.size() - 2], 0);
  EXPECT_EQ(stream.back(), 0);
  EXPECT_EQ(UnpackWithLauncher(stream), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    TokenRules, ShortestStream,
    testing::Values(
        // The end marker alone.
        ShortestCase{"Nothing", {}, 2},
        // 255 + 45: two pairs.
        ShortestCase{"LongRun", Repeat(300, 0x41), 2 + 2 + 2},
        ShortestCase{"RunOf255", Repeat(255, 0xAA), 2 + 2},
        ShortestCase{"RunOf256", Repeat(256, 0xAA), 2 + 2 + 2},
        // One literal block of three (5) beats three pairs (6).
        ShortestCase{"ThreeDifferent", {1, 2, 3}, 5 + 2},
        // A pair of equal bytes stays inside the literal: 10, where 5 + 2 + 5 = 12.
        ShortestCase{"PairInsideLiterals", {1, 2, 3, 4, 4, 5, 6, 7}, 10 + 2},
        // Three equal bytes too: 11 against 5 + 2 + 5 = 12.
        ShortestCase{"ThreeInsideLiterals", {1, 2, 3, 4, 4, 4, 5, 6, 7}, 11 + 2},
        // Five equal bytes are worth a pair of their own: 5 + 2 + 5 = 12 against 13.
        ShortestCase{"FiveBetweenLiterals", {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7}, 12 + 2},
        // A literal block of 255 (257), then the last byte as a pair (2).
        ShortestCase{"Literal256", Distinct(256), 257 + 2 + 2},
        ShortestCase{"Literal510", Distinct(510), 257 + 257 + 2},
        // Zero bytes are data, in pairs and in literals alike: a pair of six zeros, then the
        // literal 07 00 09 00 (6), where four pairs would take 8.
        ShortestCase{"Zeros", Join({Repeat(6, 0), {7, 0, 9, 0}}), 2 + 6 + 2},
        // 200 distinct, then 100 equal, then 60 distinct: 202 + 2 + 62.
        ShortestCase{"LiteralRunLiteral", Join({Distinct(200), Repeat(100, 0xEE), Distinct(60)}),
                     202 + 2 + 62 + 2}),
    [](const testing::TestParamInfo<ShortestCase>& param_info) { return param_info.param.name; });

TEST(ShortestStream, ThreeHundredEqualBytesAreTwoPairs) {
  EXPECT_EQ(dmpic::EncodeRuns(Repeat(300, 0x41)), (Bytes{0xFF, 0x41, 0x2D, 0x41, 0x00, 0x00}));
}

// No simpler encoder does better, on data with runs and noise of every length.
TEST(ShortestStream, IsNeverLongerThanAllLiteralsOrGreedyRuns) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    Bytes decoded;
    while (decoded.size() < 20000) {
      const std::size_t length = 1 + random() % (trial % 2 ? 8 : 400);
      const auto value = static_cast<std::uint8_t>(random() % 3);
      if (random() % 2) {
        decoded.insert(decoded.end(), length, value);
      } else {
        for (std::size_t i = 0; i < length; ++i)
          decoded.push_back(static_cast<std::uint8_t>(random()));
      }
    }
    // Every byte in literal blocks of 255.
    const std::size_t all_literals = decoded.size() + 2 * ((decoded.size() + 254) / 255) + 2;
    // Every stretch of equal bytes as pairs of up to 255.
    std::size_t greedy_runs = 2;
    for (std::size_t i = 0; i < decoded.size();) {
      std::size_t k = 1;
      while (i + k < decoded.size() && k < 255 && decoded[i + k] == decoded[i]) ++k;
      greedy_runs += 2;
      i += k;
    }
    const Bytes stream = dmpic::EncodeRuns(decoded);
    EXPECT_LE(stream.size(), std::min(all_literals, greedy_runs));
    EXPECT_EQ(UnpackWithLauncher(stream), decoded);
  }
}

struct MeasureCase {
  std::string name;
  Bytes stream;
  std::size_t read_limit;
  dmpic::RunStreamMeasure expected;
};

class MeasureStream : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureStream, FindsWhatTheLauncherReads) {
  const MeasureCase& c = GetParam();
  const auto got = dmpic::MeasureRuns(c.stream, c.read_limit);
  EXPECT_EQ(got.tokens, c.expected.tokens);
  EXPECT_EQ(got.end_marker, c.expected.end_marker);
  EXPECT_EQ(got.stream_bytes, c.expected.stream_bytes);
  EXPECT_EQ(got.decoded_bytes, c.expected.decoded_bytes);
  EXPECT_EQ(got.cut_short, c.expected.cut_short);
}

INSTANTIATE_TEST_SUITE_P(
    TokenRules, MeasureStream,
    testing::Values(
        MeasureCase{"EndMarker",
                    {0x03, 0xAA, 0x00, 0x02, 0x11, 0x22, 0x01, 0x55, 0x00, 0x00, 0x77},
                    41000,
                    {3, true, 10, 6, 0}},
        // Files that stop before an end marker: zeros follow what was read.
        MeasureCase{
            "NoEndMarker", {0x04, 0x33, 0x00, 0x03, 0x01, 0x02, 0x03}, 41000, {2, false, 9, 7, 0}},
        MeasureCase{
            "LiteralCutShort", {0x04, 0x33, 0x00, 0x05, 0x01, 0x02}, 41000, {2, false, 11, 9, 3}},
        MeasureCase{"CountWithoutByte", {0x04, 0x33, 0x06}, 41000, {2, false, 6, 10, 1}},
        // Only what the read limit lets in counts: the marker at 2 lies beyond a limit of 3.
        MeasureCase{"MarkerBeyondTheRead", {0x02, 0x41, 0x00, 0x00}, 3, {1, false, 4, 2, 0}}),
    [](const testing::TestParamInfo<MeasureCase>& param_info) { return param_info.param.name; });

}  // namespace
