#include "run_tokens.h"

#include <algorithm>
#include <limits>

namespace dmpic {

std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> decoded) {
  const std::size_t n = decoded.size();
  // equal_ahead[i]: how many bytes from i on equal decoded[i].
  std::vector<std::size_t> equal_ahead(n + 1, 0);
  for (std::size_t i = n; i-- > 0;) {
    equal_ahead[i] = (i + 1 < n && decoded[i + 1] == decoded[i]) ? equal_ahead[i + 1] + 1 : 1;
  }

  // cost[i]: the fewest stream bytes that decode to decoded[i..n), end marker not counted;
  // take[i]: the token that starts such a stream, as its decoded length, negative for a literal.
  std::vector<std::size_t> cost(n + 1, 0);
  std::vector<std::ptrdiff_t> take(n + 1, 0);
  for (std::size_t i = n; i-- > 0;) {
    std::size_t best = std::numeric_limits<std::size_t>::max();
    std::ptrdiff_t best_take = 0;
    const std::size_t longest_run = std::min(kLongestToken, equal_ahead[i]);
    for (std::size_t k = longest_run; k >= 1; --k) {
      const std::size_t c = 2 + cost[i + k];
      if (c < best) {
        best = c;
        best_take = static_cast<std::ptrdiff_t>(k);
      }
    }
    const std::size_t longest_literal = std::min(kLongestToken, n - i);
    for (std::size_t k = longest_literal; k >= 1; --k) {
      const std::size_t c = 2 + k + cost[i + k];
      if (c < best) {
        best = c;
        best_take = -static_cast<std::ptrdiff_t>(k);
      }
    }
    cost[i] = best;
    take[i] = best_take;
  }

  std::vector<std::uint8_t> stream;
  stream.reserve(cost[0] + 2);
  for (std::size_t i = 0; i < n;) {
    if (take[i] > 0) {
      const auto k = static_cast<std::size_t>(take[i]);
      stream.push_back(static_cast<std::uint8_t>(k));
      stream.push_back(decoded[i]);
      i += k;
    } else {
      const auto k = static_cast<std::size_t>(-take[i]);
      stream.push_back(0);
      stream.push_back(static_cast<std::uint8_t>(k));
      stream.insert(stream.end(), decoded.begin() + static_cast<std::ptrdiff_t>(i),
                    decoded.begin() + static_cast<std::ptrdiff_t>(i + k));
      i += k;
    }
  }
  stream.push_back(0);
  stream.push_back(0);
  return stream;
}

RunStreamMeasure MeasureRuns(std::span<const std::uint8_t> stream, std::size_t read_limit) {
  const std::size_t read = std::min(read_limit, stream.size());
  const auto at = [&](std::size_t position) -> std::uint8_t {
    return position < read ? stream[position] : 0;
  };
  RunStreamMeasure measure;
  std::size_t s = 0;
  for (;;) {
    const std::uint8_t a = at(s);
    const std::uint8_t b = at(s + 1);
    if (a == 0 && b == 0) {
      measure.end_marker = s + 1 < read;
      measure.stream_bytes = s + 2;
      return measure;
    }
    const std::size_t token_bytes = a != 0 ? 2 : std::size_t{2} + b;
    if (s + token_bytes > read) measure.cut_short = s + token_bytes - std::max(s, read);
    ++measure.tokens;
    measure.decoded_bytes += a != 0 ? a : b;
    s += token_bytes;
    // Beyond the bytes read there are only zeros, which end the stream at the next token.
  }
}

}  // namespace dmpic
