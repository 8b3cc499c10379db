// Sorting a listing's names byte by byte, fast for the million names of a large program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace rulc {
namespace name_sort_detail {

// The first eight bytes of a name as one number that orders as the bytes do.
inline std::uint64_t name_key(std::string_view name) {
  unsigned char b[8] = {};
  std::memcpy(b, name.data(), std::min<std::size_t>(name.size(), 8));
  return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
         std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
         std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

// A radix sort on the names' first eight bytes, most significant first and in place, does
// most of the work; small buckets and names that share all eight are finished by comparing
// whole names.
template <typename Entry, std::string_view (*name_of)(const Entry*)>
struct NameSort {
  struct Keyed {
    std::uint64_t key;
    const Entry* entry;
  };

  static bool keyed_less(const Keyed& x, const Keyed& y) {
    return x.key != y.key ? x.key < y.key : name_of(x.entry) < name_of(y.entry);
  }

  static void radix_sort(Keyed* first, Keyed* last, int shift) {
    for (;;) {
      const std::size_t n = static_cast<std::size_t>(last - first);
      if (n < 64 || shift < 0) {
        std::sort(first, last, keyed_less);
        return;
      }
      std::size_t count[256] = {};
      for (const Keyed* k = first; k != last; ++k) ++count[(k->key >> shift) & 0xff];
      if (count[(first->key >> shift) & 0xff] == n) {  // one digit: on to the next byte
        shift -= 8;
        continue;
      }
      std::size_t next[256], end[256];
      std::size_t at = 0;
      for (int d = 0; d < 256; ++d) {
        next[d] = at;
        at += count[d];
        end[d] = at;
      }
      // each element is swapped straight into its bucket
      for (int d = 0; d < 256; ++d) {
        while (next[d] < end[d]) {
          Keyed k = first[next[d]];
          std::size_t digit = (k.key >> shift) & 0xff;
          while (digit != static_cast<std::size_t>(d)) {
            std::swap(k, first[next[digit]++]);
            digit = (k.key >> shift) & 0xff;
          }
          first[next[d]++] = k;
        }
      }
      std::size_t from = 0;
      for (int d = 0; d < 256; ++d) {
        if (count[d] > 1) radix_sort(first + from, first + from + count[d], shift - 8);
        from += count[d];
      }
      return;
    }
  }

  static bool name_less(const Entry* a, const Entry* b) {
    return name_of(a) < name_of(b);
  }

  // Merges the ascending runs [a, m) and [m, b), moving the shorter one aside. Where one is far
  // shorter, each of its entries finds its place by a binary search and the run between two of
  // them moves as a block.
  static void merge_pair(const Entry** a, const Entry** m, const Entry** b,
                  std::vector<const Entry*>& aside) {
    // entries at either end that are already in place stay
    a = std::upper_bound(a, m, *m, name_less);
    if (a == m) return;
    b = std::lower_bound(m, b, *(m - 1), name_less);
    const std::size_t left = static_cast<std::size_t>(m - a);
    const std::size_t right = static_cast<std::size_t>(b - m);
    if (left <= right) {
      aside.assign(a, m);
      const Entry** out = a;
      const Entry** r = m;
      if (left * 32 < right) {
        for (const Entry* x : aside) {
          const Entry** at = std::lower_bound(r, b, x, name_less);
          out = std::copy(r, at, out);
          *out++ = x;
          r = at;
        }
        return;
      }
      auto l = aside.begin();
      while (l != aside.end() && r != b) *out++ = name_less(*r, *l) ? *r++ : *l++;
      std::copy(l, aside.end(), out);
    } else {
      aside.assign(m, b);
      const Entry** out = b;
      const Entry** l = m;
      if (right * 32 < left) {
        for (auto x = aside.rbegin(); x != aside.rend(); ++x) {
          const Entry** at = std::upper_bound(a, l, *x, name_less);
          out = std::copy_backward(at, l, out);
          *--out = *x;
          l = at;
        }
        return;
      }
      auto r = aside.end();
      while (r != aside.begin() && l != a) *--out = name_less(*(r - 1), *(l - 1)) ? *--l : *--r;
      std::copy_backward(aside.begin(), r, out);
    }
  }

  // Names declared in a row often arrive in order already: C1 to C9, C10 to C99 and so on are
  // seven ascending runs for a million names. Entries in a few such runs are merged, always the
  // neighbouring pair of least total size, so that no entry moves many times; entries in more
  // runs are left as they are and false returned.
  static bool merge_runs(std::vector<const Entry*>& entries) {
    constexpr std::size_t kMaxRuns = 32;
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (!name_less(entries[i], entries[i - 1])) continue;
      if (starts.size() == kMaxRuns) return false;
      starts.push_back(i);
    }
    starts.push_back(entries.size());
    std::vector<const Entry*> aside;
    while (starts.size() > 2) {
      std::size_t best = 0;
      for (std::size_t r = 1; r + 2 < starts.size(); ++r)
        if (starts[r + 2] - starts[r] < starts[best + 2] - starts[best]) best = r;
      const Entry** base = entries.data();
      merge_pair(base + starts[best], base + starts[best + 1], base + starts[best + 2], aside);
      starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return true;
  }
};

}  // namespace name_sort_detail

// Sorts entries by the names name_of gives them, byte by byte. The names must be unique
// (those of live symbols are, and so are macro names), so that any sort gives the order a
// stable sort gives.
template <auto name_of, typename Entry>
void sort_by_name(std::vector<const Entry*>& entries) {
  using Sort = name_sort_detail::NameSort<Entry, name_of>;
  if (entries.size() >= 64 && Sort::merge_runs(entries)) return;
  if (entries.size() < 64) {
    std::stable_sort(entries.begin(), entries.end(), Sort::name_less);
    return;
  }
  const std::size_t n = entries.size();
  std::unique_ptr<typename Sort::Keyed[]> keyed(new typename Sort::Keyed[n]);
  for (std::size_t i = 0; i < n; ++i)
    keyed[i] = {name_sort_detail::name_key(name_of(entries[i])), entries[i]};
  Sort::radix_sort(keyed.get(), keyed.get() + n, 56);
  for (std::size_t i = 0; i < n; ++i) entries[i] = keyed[i].entry;
}

}  // namespace rulc
