#pragma once
// Engine-internal: a stable insertion sort, for the handful of items a step's short lists hold
// (quicker than the library's sorts there, and without a merge buffer). Equal items keep their
// order, as with std::stable_sort.

#include <functional>
#include <iterator>
#include <utility>

namespace engine {

template <class It, class Less = std::less<>>
void InsertionSort(It first, It last, Less less = {}) {
  if (first == last) return;
  for (It i = std::next(first); i != last; ++i) {
    auto item = std::move(*i);
    It to = i;
    for (; to != first && less(item, *std::prev(to)); --to) *to = std::move(*std::prev(to));
    *to = std::move(item);
  }
}

}  // namespace engine
