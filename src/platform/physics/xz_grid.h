#pragma once
// Engine-internal: boxes laid out in a flat grid over the world's x and z, so a query box finds
// the few near it in the cells it covers instead of walking a tree. The cells are packed one
// after another, each holding its items in the order the boxes were given. A box reaching past
// the grid counts in its edge cells, so a query anywhere meets every box it may overlap.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::physics_detail {

template <class Item>
class XzGrid {
 public:
  struct Box {
    float x0, z0, x1, z1;  // finite, x0 <= x1 and z0 <= z1
  };
  struct Cells {
    int x0, x1, z0, z1;
  };

  // Lays out boxes[i], holding item(i), in square cells of `cell` metres, widened until there
  // are at most `most_cells`. A box that would take more than `most_per_box` cells is left out
  // and handed to too_big(i).
  template <class ItemOf, class TooBig>
  void Build(const std::vector<Box>& boxes, float cell, long long most_cells,
             long long most_per_box, ItemOf item, TooBig too_big) {
    nx_ = nz_ = 0;
    last_x_ = last_z_ = -1;
    start_.assign(1, 0);
    items_.clear();
    if (boxes.empty()) return;
    Box all = boxes[0];
    for (const Box& b : boxes) {
      all.x0 = std::min(all.x0, b.x0);
      all.z0 = std::min(all.z0, b.z0);
      all.x1 = std::max(all.x1, b.x1);
      all.z1 = std::max(all.z1, b.z1);
    }
    x0_ = all.x0;
    z0_ = all.z0;
    const float wx = all.x1 - all.x0, wz = all.z1 - all.z0;
    cell = std::max(cell, 1e-3f);
    if (!std::isfinite(wx) || !std::isfinite(wz) || !std::isfinite(cell)) {
      inverse_cell_ = 0;  // boxes too far apart to measure: one cell holds them all
      nx_ = nz_ = 1;
    } else {
      while (std::ceil(wx / cell + 1) * std::ceil(wz / cell + 1) > float(most_cells)) cell *= 2;
      inverse_cell_ = 1 / cell;
      cell_ = cell;
      nx_ = static_cast<int>(wx / cell) + 1;
      nz_ = static_cast<int>(wz / cell) + 1;
    }
    last_x_ = float(nx_ - 1);
    last_z_ = float(nz_ - 1);
    // A counting pass, then the items in the boxes' order.
    std::vector<char> placed(boxes.size(), 0);
    start_.assign(static_cast<std::size_t>(nx_) * nz_ + 1, 0);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Cells c = Range(boxes[i]);
      if (static_cast<long long>(c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1) > most_per_box) {
        too_big(static_cast<int>(i));
        continue;
      }
      placed[i] = 1;
      for (int z = c.z0; z <= c.z1; ++z)
        for (int x = c.x0; x <= c.x1; ++x) ++start_[z * nx_ + x + 1];
    }
    for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    items_.resize(start_.back());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (!placed[i]) continue;
      const Cells c = Range(boxes[i]);
      const Item it = item(static_cast<int>(i));
      for (int z = c.z0; z <= c.z1; ++z)
        for (int x = c.x0; x <= c.x1; ++x) items_[fill[z * nx_ + x]++] = it;
    }
  }

  bool Empty() const { return nx_ == 0; }

  // The cells a box covers, clamped to the grid (also for a box wholly outside it).
  Cells Range(const Box& b) const {
#if defined(__SSE2__)
    // CellOf on all four at once: a cell below 0 (or NaN) is taken to 0 by the maximum, one at or
    // past the last to the last by the minimum, and in between cut as CellOf cuts it.
    const __m128 c =
        _mm_mul_ps(_mm_sub_ps(_mm_setr_ps(b.x0, b.x1, b.z0, b.z1), _mm_setr_ps(x0_, x0_, z0_, z0_)),
                   _mm_set1_ps(inverse_cell_));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()),
                                      _mm_setr_ps(last_x_, last_x_, last_z_, last_z_));
    alignas(16) int cell[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cell), _mm_cvttps_epi32(clamped));
    return {cell[0], cell[1], cell[2], cell[3]};
#else
    return {CellOf(b.x0, x0_, nx_, last_x_), CellOf(b.x1, x0_, nx_, last_x_),
            CellOf(b.z0, z0_, nz_, last_z_), CellOf(b.z1, z0_, nz_, last_z_)};
#endif
  }

  // Narrows [x0, x1] to the cells of row z that the segment from (ax, az) to (bx, bz), widened
  // by `pad`, may reach: the row's x span of the stretch of the segment whose z lies in the row.
  // Every point within `pad` of the segment lies in a cell it keeps.
  void NarrowToSegment(int z, float ax, float az, float bx, float bz, float pad, int& x0,
                       int& x1) const {
    if (inverse_cell_ <= 0) return;  // one cell
    const float cell = cell_;
    // The row's z range, the edge rows reaching past the grid.
    const float inf = std::numeric_limits<float>::infinity();
    const float lo = z > 0 ? z0_ + float(z) * cell - pad : -inf;
    const float hi = z < nz_ - 1 ? z0_ + float(z + 1) * cell + pad : inf;
    float t0 = 0, t1 = 1;
    const float dz = bz - az;
    if (dz != 0) {
      // (By the reciprocal: its rounding is far inside the pad.)
      const float inverse_dz = 1 / dz;
      float ta = (lo - az) * inverse_dz, tb = (hi - az) * inverse_dz;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (!(t0 <= t1)) return;  // rounding at a row's edge: keep the whole span
    }
    const float xa = ax + (bx - ax) * t0, xb = ax + (bx - ax) * t1;
    x0 = std::max(x0, CellOf(std::min(xa, xb) - pad, x0_, nx_, last_x_));
    x1 = std::min(x1, CellOf(std::max(xa, xb) + pad, x0_, nx_, last_x_));
  }

  // Cells by number, [0, CellCount()): a user keeping its own per-cell data indexes it so.
  int CellCount() const {
    return nx_ * nz_;
  }
  int Cell(int x, int z) const {
    return z * nx_ + x;
  }
  const Item* begin(int cell) const {
    return items_.data() + start_[cell];
  }
  const Item* end(int cell) const {
    return items_.data() + start_[cell + 1];
  }

  const Item* begin(int x, int z) const {
    return items_.data() + start_[z * nx_ + x];
  }
  const Item* end(int x, int z) const {
    return items_.data() + start_[z * nx_ + x + 1];
  }

 private:
  // Laying out and looking up map the same way, and the mapping only has to keep order.
  int CellOf(float v, float origin, int n, float last) const {
    const float c = (v - origin) * inverse_cell_;
    if (!(c > 0)) return 0;  // also NaN
    return c >= last ? n - 1 : static_cast<int>(c);
  }

  float x0_ = 0, z0_ = 0, inverse_cell_ = 1, cell_ = 1;
  float last_x_ = -1, last_z_ = -1;  // float(nx_ - 1), float(nz_ - 1)
  int nx_ = 0, nz_ = 0;
  std::vector<int> start_;
  std::vector<Item> items_;
};

}  // namespace engine::physics_detail
