#include "platform/physics/static_ray_index.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/core/game_object.h"
#include "platform/core/insertion_sort.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/collider.h"

namespace engine::physics_detail {
namespace {

// Far beyond the rounding of the slab test: a box it passes lies this near the segment.
constexpr float kSegmentPad = 0.05f;
// At most this many still objects on a query's layers are tested one by one instead of the cells'
// lists (when no mesh is on them).
constexpr int kFewStills = 64;
// The same answer as the quantized overlap test in Bullet's header, leaving at the first axis
// apart (x and z tell most leaves of a flat track apart).
bool QuantizedOverlap(const unsigned short* amin, const unsigned short* amax,
                      const unsigned short* bmin, const unsigned short* bmax) {
  return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[2] <= bmax[2] && amax[2] >= bmin[2] &&
         amin[1] <= bmax[1] && amax[1] >= bmin[1];
}

using RayBox = StaticRayIndex::RayBox;

// RayBox::Apart's answer without a branch per axis, for a box kept as three floats and three floats
// (the lane read past each is left out): most boxes are told apart, on no axis in particular.
bool Apart(const RayBox& box, const float* mn, const float* mx) {
#if defined(__SSE__)
  const __m128 past = _mm_cmpgt_ps(_mm_loadu_ps(mn), _mm_loadu_ps(&box.hi.x()));
  const __m128 short_of = _mm_cmplt_ps(_mm_loadu_ps(mx), _mm_loadu_ps(&box.lo.x()));
  return (_mm_movemask_ps(_mm_or_ps(past, short_of)) & 7) != 0;
#else
  return box.Apart(btVector3(mn[0], mn[1], mn[2]), btVector3(mx[0], mx[1], mx[2]));
#endif
}

bool Apart(const RayBox& box, const btVector3& mn, const btVector3& mx) {
  return Apart(box, &mn.x(), &mx.x());
}

// The broadphase's own test of a proxy's box against a ray (see RayRegions).
[[gnu::always_inline]] inline bool CrossesBox(const btBroadphaseProxy* proxy, const btVector3& from,
                                              const RayBox& box,
                                              const btBroadphaseRayCallback& walk) {
  const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
  if (!leaf || Apart(box, leaf->volume.Mins(), leaf->volume.Maxs())) return false;
  // A ray starting well inside the box (as in a track mesh's) passes the slab test for sure.
  if (box.Inside(leaf->volume.Mins(), leaf->volume.Maxs())) return true;
  const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
  btScalar tmin = 1.f;
  return btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, 0.f,
                    walk.m_lambda_max);
}

}  // namespace

bool StaticRayIndex::InWorldFrame(const btTransform& pose) {
  const btMatrix3x3& b = pose.getBasis();
  const btVector3& o = pose.getOrigin();
#if defined(__SSE__)
  // The same compares as below, a row at a time (-0 counting as 0, as there).
  const __m128 rows =
      _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(&b[0].x()), _mm_setr_ps(1, 0, 0, 0)),
                            _mm_cmpeq_ps(_mm_loadu_ps(&b[1].x()), _mm_setr_ps(0, 1, 0, 0))),
                 _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(&b[2].x()), _mm_setr_ps(0, 0, 1, 0)),
                            _mm_cmpeq_ps(_mm_loadu_ps(&o.x()), _mm_setzero_ps())));
  return (_mm_movemask_ps(rows) & 7) == 7;
#else
  return b[0].x() == 1 && b[1].y() == 1 && b[2].z() == 1 && b[0].y() == 0 && b[0].z() == 0 &&
         b[1].x() == 0 && b[1].z() == 0 && b[2].x() == 0 && b[2].y() == 0 && o.x() == 0 &&
         o.y() == 0 && o.z() == 0;
#endif
}

void StaticRayIndex::CopyMovingBoxes() {
  // A leaf's box changes only with the broadphase's change count (boxes set, pairs worked out,
  // proxies made or dropped); a proxy without a leaf gets a box apart from every ray.
  moving_boxes_current_ = true;
  moving_boxes_changes_ = broadphase_.Changes();
  moving_boxes_.assign((moving_.size() + 3) / 4, BoxBlock{});
  const btScalar inf = std::numeric_limits<btScalar>::infinity();
  for (std::size_t i = 0; i < moving_boxes_.size() * 4; ++i) {
    const btDbvtNode* leaf =
        i < moving_.size() ? static_cast<const btDbvtProxy*>(moving_[i])->leaf : nullptr;
    const btVector3 lo = leaf ? leaf->volume.Mins() : btVector3(inf, inf, inf);
    const btVector3 hi = leaf ? leaf->volume.Maxs() : btVector3(-inf, -inf, -inf);
    for (int k = 0; k < 3; ++k) {
      moving_boxes_[i / 4].v[k][i % 4] = lo[k];
      moving_boxes_[i / 4].v[3 + k][i % 4] = hi[k];
    }
  }
}

void StaticRayIndex::WorkOutLayers() {
  layers_current_ = true;
  layers_seen_ = GameObject::LayerChanges();
  meshes_layered_ = true;
  live_mesh_layers_ = 0;
  layer_answers_ = layer_answer_next_ = 0;
  live_mesh_layer_.assign(meshes_.size(), 0);
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    const auto* owner = static_cast<const Owner*>(meshes_[i].object->getUserPointer());
    if (!owner->collider) {
      meshes_layered_ = false;  // its layer comes over with a sync
    } else {
      live_mesh_layer_[i] = static_cast<unsigned char>(owner->collider->gameObject().Layer() & 31);
      live_mesh_layers_ |= 1u << live_mesh_layer_[i];
    }
  }
  // Ids by layer (a count, then each layer's in order of id); dropped ones left out.
  std::fill(std::begin(layer_starts_), std::end(layer_starts_), 0);
  for (const Collider* c : static_colliders_)
    if (c) ++layer_starts_[(c->gameObject().Layer() & 31) + 1];
  for (int l = 0; l < 32; ++l) layer_starts_[l + 1] += layer_starts_[l];
  layer_stills_.resize(static_cast<std::size_t>(layer_starts_[32]));
  int at[32];
  std::copy(layer_starts_, layer_starts_ + 32, at);
  for (std::size_t id = 0; id < static_colliders_.size(); ++id)
    if (const Collider* c = static_colliders_[id])
      layer_stills_[static_cast<std::size_t>(at[c->gameObject().Layer() & 31]++)] =
          static_cast<int>(id);
}

unsigned long long StaticRayIndex::MeshesOnLayers(unsigned layer_mask) {
  if (!layers_current_ || layers_seen_ != GameObject::LayerChanges()) WorkOutLayers();
  for (int i = 0; i < layer_answers_; ++i)
    if (layer_masks_[i] == layer_mask) return meshes_on_[i];
  return WorkOutMeshesOn(layer_mask);
}

unsigned long long StaticRayIndex::WorkOutMeshesOn(unsigned layer_mask) {
  unsigned long long on = ~0ull;
  if (meshes_layered_ && meshes_.size() <= 64) {
    on = 0;
    for (std::size_t i = 0; i < meshes_.size(); ++i)
      if ((layer_mask >> live_mesh_layer_[i]) & 1u) on |= 1ull << i;
  }
  const int slot = layer_answers_ < 2 ? layer_answers_++ : (layer_answer_next_++ & 1);
  layer_masks_[slot] = layer_mask;
  meshes_on_[slot] = on;
  return on;
}

namespace {

// Tells blocks of boxes apart from a ray's box, as RayBox::Apart does one at a time.
class BlockTest {
 public:
  explicit BlockTest(const StaticRayIndex::RayBox& box) : box_(box) {
#if defined(__SSE__)
    for (int k = 0; k < 3; ++k) {
      lo_[k] = _mm_set1_ps(box.lo[k]);
      hi_[k] = _mm_set1_ps(box.hi[k]);
    }
#endif
  }
  // The lanes whose boxes are not apart from the ray's.
  unsigned NotApart(const float (&v)[6][4]) const {
#if defined(__SSE__)
    __m128 apart = _mm_setzero_ps();
    for (int k = 0; k < 3; ++k) {
      apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_load_ps(v[k]), hi_[k]));
      apart = _mm_or_ps(apart, _mm_cmplt_ps(_mm_load_ps(v[3 + k]), lo_[k]));
    }
    return ~static_cast<unsigned>(_mm_movemask_ps(apart)) & 0xfu;
#else
    unsigned lanes = 0;
    for (int lane = 0; lane < 4; ++lane)
      if (!box_.Apart(btVector3(v[0][lane], v[1][lane], v[2][lane]),
                      btVector3(v[3][lane], v[4][lane], v[5][lane])))
        lanes |= 1u << lane;
    return lanes;
#endif
  }

 private:
  const StaticRayIndex::RayBox& box_;
#if defined(__SSE__)
  __m128 lo_[3], hi_[3];
#endif
};

}  // namespace

[[gnu::always_inline]] inline void StaticRayIndex::CastMoving(const btVector3& from,
                                                              const RayBox& box,
                                                              btBroadphaseRayCallback& walk,
                                                              MeshVisitor& meshes) {
  // (Nothing the walk does changes the list.)
  btBroadphaseProxy* const* const moving = moving_.data();
  auto take = [&](btBroadphaseProxy* proxy) {
    if (meshes.WantsObject(*static_cast<const btCollisionObject*>(proxy->m_clientObject)) &&
        CrossesBox(proxy, from, box, walk))
      walk.process(proxy);
  };
  const BlockTest blocks(box);
  const BoxBlock* const moving_boxes = moving_boxes_.data();
  const std::size_t moving_blocks = moving_boxes_.size();
  for (std::size_t b = 0; b < moving_blocks; ++b)
    for (unsigned lanes = blocks.NotApart(moving_boxes[b].v); lanes != 0; lanes &= lanes - 1)
      take(moving[b * 4 + std::countr_zero(lanes)]);
}

[[gnu::always_inline]] inline bool StaticRayIndex::StartMesh(int mesh, const btVector3& from,
                                                             const btVector3& to, const RayBox& box,
                                                             bool slender,
                                                             btBroadphaseRayCallback& walk,
                                                             MeshVisitor& meshes) {
  const Mesh& m = meshes_[mesh];
  MeshCast& c = mesh_casts_[mesh];
  btCollisionObject& object = *m.object;
  // The query passing the mesh over, the walk would take nothing from it.
  if (!meshes.WantsObject(object)) return false;
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!CrossesBox(proxy, from, box, walk)) return false;
  const btTransform& t = object.getWorldTransform();
  if (!InWorldFrame(t)) {
    // Turned without the index hearing of it (turns reach it through TrackedBroadphase::Moved):
    // tested the ordinary way, and indexed afresh next time.
    built_ = false;
    walk.process(proxy);
    return false;
  }
  if (local_.stamp != stamp_) WorkOutLocalRay(t, from, to, slender);
  Quantize(m, local_.lo, local_.hi, c.qmin, c.qmax);
  return true;
}

void StaticRayIndex::Quantize(const Mesh& m, const btVector3& lo, const btVector3& hi,
                              unsigned short* qmin, unsigned short* qmax) {
#if defined(__SSE2__)
  // quantizeWithClamp's steps on both corners at once: clamped into the tree's box, scaled, cut
  // to integers (a zero's sign, which the clamp may flip, is lost in the cut).
  const __m128 tree_min = _mm_loadu_ps(&m.tree_min.x()), tree_max = _mm_loadu_ps(&m.tree_max.x());
  const __m128 scale = _mm_loadu_ps(&m.tree_scale.x());
  auto scaled = [&](const btVector3& p) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&p.x()), tree_min), tree_max);
    return _mm_mul_ps(_mm_sub_ps(clamped, tree_min), scale);
  };
  alignas(16) int low[4], high[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(low), _mm_cvttps_epi32(scaled(lo)));
  _mm_store_si128(reinterpret_cast<__m128i*>(high),
                  _mm_cvttps_epi32(_mm_add_ps(scaled(hi), _mm_set1_ps(1.f))));
  for (int k = 0; k < 3; ++k) {
    qmin[k] = static_cast<unsigned short>(static_cast<unsigned short>(low[k]) & 0xfffe);
    qmax[k] = static_cast<unsigned short>(static_cast<unsigned short>(high[k]) | 1);
  }
#else
  m.bvh->quantizeWithClamp(qmin, lo, 0);
  m.bvh->quantizeWithClamp(qmax, hi, 1);
#endif
}

namespace {

#if defined(__SSE2__)
// The pose is the identity to the bit (no -0 in it), as the indexed meshes' are.
bool ExactIdentity(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  auto row = [](const btVector3& v, __m128i expected) {
    return _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(&v.x())), expected);
  };
  constexpr int kOne = 0x3f800000;  // 1.f
  const __m128i same = _mm_and_si128(_mm_and_si128(row(b[0], _mm_setr_epi32(kOne, 0, 0, 0)),
                                                   row(b[1], _mm_setr_epi32(0, kOne, 0, 0))),
                                     _mm_and_si128(row(b[2], _mm_setr_epi32(0, 0, kOne, 0)),
                                                   row(t.getOrigin(), _mm_setzero_si128())));
  return (_mm_movemask_ps(_mm_castsi128_ps(same)) & 7) == 7;
}

// What the identity's inverse (or invXform) makes of a point: the point itself, but for a zero
// coordinate, which comes out of a sum of products with the others and so stays -0 only when
// all three are negative or -0.
btVector3 ThroughIdentity(const btVector3& v) {
  const __m128 p = _mm_loadu_ps(&v.x());
  if ((_mm_movemask_ps(p) & 7) == 7) return v;
  alignas(16) float r[4];
  _mm_store_ps(r, _mm_andnot_ps(_mm_cmpeq_ps(p, _mm_setzero_ps()), p));
  return btVector3(r[0], r[1], r[2]);
}
#endif

// The box around a segment, as setMin and setMax make it (minps(a, b) is "a < b ? a : b", the
// choice they make lane by lane).
void BoxOf(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi) {
#if defined(__SSE__)
  const __m128 a = _mm_loadu_ps(&from.x()), b = _mm_loadu_ps(&to.x());
  _mm_storeu_ps(lo.m_floats, _mm_min_ps(b, a));
  _mm_storeu_ps(hi.m_floats, _mm_max_ps(b, a));
#else
  lo = from;
  hi = from;
  lo.setMin(to);
  hi.setMax(to);
#endif
}

}  // namespace

void StaticRayIndex::WorkOutLocalRay(const btTransform& t, const btVector3& from,
                                     const btVector3& to, bool slender) {
  LocalRay& r = local_;
  r.stamp = stamp_;
#if defined(__SSE2__)
  const bool identity = ExactIdentity(t);
  if (identity) {
    r.from = ThroughIdentity(from);
    r.to = ThroughIdentity(to);
  }
#else
  const bool identity = false;
#endif
  if (slender) {
    // As the caller of the box query works the ray into the mesh's frame.
    if (!identity) {
      r.from = t.invXform(from);
      r.to = t.invXform(to);
    }
    BoxOf(r.from, r.to, r.lo, r.hi);
    return;
  }
  // As a ray test of one object does, and then the tree's ray walk.
  if (!identity) {
    const btTransform inverse = t.inverse();
    r.from = inverse * from;
    r.to = inverse * to;
  }
  btVector3 direction = r.to - r.from;
  direction.normalize();
  r.lambda_max = direction.dot(r.to - r.from);
  for (int k = 0; k < 3; ++k)
    r.inverse[k] =
        direction[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[k];
  for (int k = 0; k < 3; ++k) {
    r.sign[k] = r.inverse[k] < 0.0;
    r.near_row[k] = r.sign[k] ? 3 + k : k;
    r.far_row[k] = r.sign[k] ? k : 3 + k;
#if defined(__SSE__)
    _mm_store_ps(r.from_lanes[k], _mm_set1_ps(r.from[k]));
    _mm_store_ps(r.inverse_lanes[k], _mm_set1_ps(r.inverse[k]));
#endif
  }
  BoxOf(r.from, r.to, r.lo, r.hi);
  r.lo += btVector3(0, 0, 0);
  r.hi += btVector3(0, 0, 0);
}

bool StaticRayIndex::Crossed(const btVector3& lo, const btVector3& hi) const {
  const btVector3 bounds[2] = {lo, hi};
  btScalar param = 1.0;
  return btRayAabb2(local_.from, local_.inverse, local_.sign, bounds, param, 0.0f,
                    local_.lambda_max);
}

unsigned StaticRayIndex::Crossed(const LeafBoxes& boxes, unsigned meet) const {
#if defined(__SSE__)
  // btRayAabb2's steps, four leaves at a time: the same operations on the same numbers (a
  // minimum taken where it takes one, so even the signs of zeros agree where they matter).
  const LocalRay& r = local_;
  unsigned crossed = 0;
  for (int half = 0; half < 8; half += 4) {
    if (((meet >> half) & 0xfu) == 0) continue;
    __m128 near[3], far[3];
    for (int k = 0; k < 3; ++k) {
      const __m128 from = _mm_load_ps(r.from_lanes[k]), inverse = _mm_load_ps(r.inverse_lanes[k]);
      near[k] = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(boxes.v[r.near_row[k]] + half), from), inverse);
      far[k] = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(boxes.v[r.far_row[k]] + half), from), inverse);
    }
    __m128 tmin = near[0], tmax = far[0], miss = _mm_setzero_ps();
    for (int k = 1; k < 3; ++k) {
      miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmpgt_ps(tmin, far[k]), _mm_cmpgt_ps(near[k], tmax)));
      // "if (near > tmin) tmin = near": maxps(a, b) gives a only where a > b (b where equal,
      // whatever the zeros' signs, or unordered), and minps likewise for "if (far < tmax)".
      tmin = _mm_max_ps(near[k], tmin);
      tmax = _mm_min_ps(far[k], tmax);
    }
    const __m128 within = _mm_and_ps(_mm_cmplt_ps(tmin, _mm_set1_ps(r.lambda_max)),
                                     _mm_cmpgt_ps(tmax, _mm_setzero_ps()));
    crossed |= static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(miss, within))) << half;
  }
  return meet & crossed;
#else
  for (unsigned lanes = meet; lanes != 0; lanes &= lanes - 1) {
    const int lane = std::countr_zero(lanes);
    const btVector3 lo(boxes.v[0][lane], boxes.v[1][lane], boxes.v[2][lane]);
    const btVector3 hi(boxes.v[3][lane], boxes.v[4][lane], boxes.v[5][lane]);
    if (!Crossed(lo, hi)) meet &= ~(1u << lane);
  }
  return meet;
#endif
}

// (Out of line: most leaves lie inside their ancestors' boxes, and the scan keeps its registers.)
[[gnu::noinline]] bool StaticRayIndex::AncestorsReached(const Mesh& mesh, const MeshCast& c,
                                                        int index, bool slender) const {
  const Leaf& leaf = leaves_[index];
  const auto& nodes = mesh.bvh->getQuantizedNodeArray();
  const int n = ancestors_[leaf.ancestors];
  for (int k = 1; k <= n; ++k) {
    const btQuantizedBvhNode& node = nodes[ancestors_[leaf.ancestors + k]];
    if (!QuantizedOverlap(c.qmin, c.qmax, node.m_quantizedAabbMin, node.m_quantizedAabbMax))
      return false;
    // The box query has no slab test.
    if (!slender && !Crossed(mesh.bvh->unQuantize(node.m_quantizedAabbMin),
                             mesh.bvh->unQuantize(node.m_quantizedAabbMax)))
      return false;
  }
  return true;
}

template <bool once>
void StaticRayIndex::ScanRun(const Run& run, const MeshCast& c, bool slender, Found& found) {
  const Mesh& mesh = meshes_[run.mesh];
  const LeafBlock* block = blocks_.data() + run.first_block;
  const LeafBoxes* boxes = block_boxes_.data() + run.first_block;
  const int* leaves = block_leaves_.data() + std::size_t(run.first_block) * 8;
  const Leaf** out = found.at + found.count;
  // (Held here: the stores below could otherwise be the vectors' own pointers, for the compiler.)
  const Leaf* const all_leaves = leaves_.data();
  unsigned* const stamps = leaf_stamps_.data();
  const unsigned stamp = stamp_;
#if defined(__SSE2__)
  // Unsigned a > b exactly when a - b, saturated at zero, is not zero.
  const __m128i ray_min[3] = {_mm_set1_epi16(short(c.qmin[0])), _mm_set1_epi16(short(c.qmin[1])),
                              _mm_set1_epi16(short(c.qmin[2]))};
  const __m128i ray_max[3] = {_mm_set1_epi16(short(c.qmax[0])), _mm_set1_epi16(short(c.qmax[1])),
                              _mm_set1_epi16(short(c.qmax[2]))};
#endif
  for (int left = run.count; left > 0; left -= 8, ++block, ++boxes, leaves += 8) {
    // The lanes whose boxes meet the ray's, as QuantizedOverlap tells them.
    unsigned meet = left >= 8 ? 0xffu : (1u << left) - 1;
#if defined(__SSE2__)
    const auto* q = reinterpret_cast<const __m128i*>(block->q);
    __m128i apart = _mm_setzero_si128();
    for (int k = 0; k < 3; ++k) {
      apart = _mm_or_si128(apart, _mm_subs_epu16(ray_min[k], _mm_load_si128(q + 3 + k)));
      apart = _mm_or_si128(apart, _mm_subs_epu16(_mm_load_si128(q + k), ray_max[k]));
    }
    const __m128i overlap = _mm_cmpeq_epi16(apart, _mm_setzero_si128());
    meet &= static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(overlap, overlap)));
#else
    for (int lane = 0; lane < 8; ++lane) {
      const unsigned short lo[3] = {block->q[0][lane], block->q[1][lane], block->q[2][lane]};
      const unsigned short hi[3] = {block->q[3][lane], block->q[4][lane], block->q[5][lane]};
      if (!QuantizedOverlap(c.qmin, c.qmax, lo, hi)) meet &= ~(1u << lane);
    }
#endif
    // A ray walk's slab test on the leaves' own boxes (the box query has none).
    if (!slender && meet != 0) meet = Crossed(*boxes, meet);
    for (; meet != 0; meet &= meet - 1) {
      const int leaf = leaves[std::countr_zero(meet)];
      if (once) {
        if (stamps[leaf >> 1] == stamp) continue;
        // (A leaf the walk does not reach from here is not reached from any cell.)
        stamps[leaf >> 1] = stamp;
      }
      if ((leaf & 1) != 0 || AncestorsReached(mesh, c, leaf >> 1, slender))
        *out++ = all_leaves + (leaf >> 1);
    }
  }
  found.count = static_cast<int>(out - found.at);
}

void StaticRayIndex::Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                          bool slender, bool triggers, int layer_mask,
                          btBroadphaseRayCallback& walk, MeshVisitor& meshes) {
  // (Most casts come with nothing new since the last one.)
  const bool unchanged = built_ && broadphase_.TouchedIndexed().empty() &&
                         broadphase_.StillProxiesMade() == still_checked_;
  if (!unchanged && TakeChanges())
    Rebuild(world);
  else if (moving_changed_ || proxy_changes_ != broadphase_.ProxyChanges())
    RefreshMoving(world);
  if (++stamp_ == 0) {  // the stamps wrapped: forget them all
    for (MeshCast& c : mesh_casts_) c.stamp = 0;
    std::fill(leaf_stamps_.begin(), leaf_stamps_.end(), 0u);
    local_.stamp = 0;
    stamp_ = 1;
  }
  const RayBox box(from, to);
  if (!moving_boxes_current_ || moving_boxes_changes_ != broadphase_.Changes()) CopyMovingBoxes();
  CastMoving(from, box, walk, meshes);

  if (grid_.Empty()) return;
  const Grid::Cells cells =
      grid_.Range({float(std::min(from.x(), to.x())), float(std::min(from.z(), to.z())),
                   float(std::max(from.x(), to.x())), float(std::max(from.z(), to.z()))});
  touched_meshes_.clear();
  touched_late_ = false;
  int met = 0;
  static_hits_.clear();
  // An id in several of the cells comes up once per cell: the lists are sorted and made unique
  // below (testing one twice would find nothing new).
  const bool one_cell = cells.x0 == cells.x1 && cells.z0 == cells.z1;
  // A still object the query can take, by its box (taken wide: apart from the ray's, CrossesBox
  // would refuse it), and then by the query's filter, as the walk would refuse it.
  auto takes_id = [&](const float* lo, const float* hi, int id) {
    if (Apart(box, lo, hi)) return false;
    const Collider* collider = static_colliders_[id];
    if (!collider || (!triggers && collider->IsTrigger())) return false;  // dropped, or refused
    return ((static_cast<unsigned>(layer_mask) >> (collider->gameObject().Layer() & 31)) & 1u) != 0;
  };
  auto takes = [&](const StillEntry& still) { return takes_id(still.lo, still.hi, still.id); };
  // A query off every mesh's layer (checked again on the live layers, which a sync may not have
  // brought over yet) passes their leaves over.
  bool no_meshes = (static_cast<unsigned>(layer_mask) & mesh_layers_) == 0;
  if (no_meshes) {
    if (!layers_current_ || layers_seen_ != GameObject::LayerChanges()) WorkOutLayers();
    if (meshes_layered_) {
      no_meshes = (static_cast<unsigned>(layer_mask) & live_mesh_layers_) == 0;
    } else {
      for (std::size_t m = 0; no_meshes && m < meshes_.size(); ++m) {
        const auto* owner = static_cast<const Owner*>(meshes_[m].object->getUserPointer());
        const int layer = owner->collider ? owner->collider->gameObject().Layer() : owner->layer;
        if ((static_cast<unsigned>(layer_mask) >> (layer & 31)) & 1u) no_meshes = false;
      }
    }
  }
  if (no_meshes) {
    // Few still objects on the query's layers (a ray for checkpoints only): those alone, in order
    // of id as the cells list them. Any the cells would give passes the box test here, and any
    // more found here fails CrossesBox as the walk's own test.
    int few = 0, layers_listing = 0;
    for (unsigned lanes = static_cast<unsigned>(layer_mask); lanes != 0; lanes &= lanes - 1) {
      const int layer = std::countr_zero(lanes);
      const int count = layer_starts_[layer + 1] - layer_starts_[layer];
      few += count;
      layers_listing += count != 0;
    }
    if (few <= kFewStills) {
      for (unsigned lanes = static_cast<unsigned>(layer_mask); lanes != 0; lanes &= lanes - 1) {
        const int layer = std::countr_zero(lanes);
        for (int k = layer_starts_[layer]; k < layer_starts_[layer + 1]; ++k) {
          const int id = layer_stills_[static_cast<std::size_t>(k)];
          const StillBox& b = still_boxes_[static_cast<std::size_t>(id)];
          if (takes_id(b.lo, b.hi, id)) static_hits_.push_back(id);
        }
      }
      if (layers_listing > 1) std::sort(static_hits_.begin(), static_hits_.end());
      for (int id : static_hits_)
        if (CrossesBox(statics_[id], from, box, walk)) walk.process(statics_[id]);
      return;
    }
  }
  const unsigned long long meshes_on =
      no_meshes ? 0 : MeshesOnLayers(static_cast<unsigned>(layer_mask));
  // The wide ones join the cells' in order of id, the order a cell lists them in.
  for (const StillEntry& still : wide_stills_)
    if (takes(still)) static_hits_.push_back(still.id);
  const std::size_t wide_hits = static_hits_.size();
  const StillEntry* const listed = triggers ? stills_.data() : solid_stills_.data();
  const int still_list = triggers ? 0 : 1;
  const CellLists* const cell_lists = cell_lists_.data();
  const Run* const runs = runs_.data();
  MeshCast* const casts = mesh_casts_.data();
  for (int z = cells.z0; z <= cells.z1; ++z) {
    // A ray walk takes only what its segment passes through (the slab tests), so the cells its
    // box covers away from the segment hold nothing it could take; the box query of a slender
    // ray takes all its box meets.
    int x0 = cells.x0, x1 = cells.x1;
    if (!slender && x0 < x1)  // (a single column has nothing to narrow)
      grid_.NarrowToSegment(z, float(from.x()), float(from.z()), float(to.x()), float(to.z()),
                            kSegmentPad, x0, x1);
    for (int x = x0; x <= x1; ++x) {
      const CellLists& lists = cell_lists[grid_.Cell(x, z)];
      const int* const stills = lists.stills[still_list];
      for (int k = stills[0]; k != stills[1]; ++k)
        if (takes(listed[k])) static_hits_.push_back(listed[k].id);
      if (one_cell) {
        // The cell's, in the order it lists them, merged with the wide ones.
        if (wide_hits != 0 && wide_hits != static_hits_.size())
          std::inplace_merge(static_hits_.begin(), static_hits_.begin() + wide_hits,
                             static_hits_.end());
        for (int id : static_hits_)
          if (CrossesBox(statics_[id], from, box, walk)) walk.process(statics_[id]);
      }
      if ((lists.meshes & meshes_on) == 0) continue;
      const Run* const runs_end = runs + lists.runs[1];
      for (const Run* run = runs + lists.runs[0]; run != runs_end; ++run) {
        const int mesh = run->mesh;
        if (((meshes_on >> (mesh & 63)) & 1u) == 0) continue;
        MeshCast& c = casts[mesh];
        // (A ray in one cell meets each mesh once, in its one run there: nothing to remember.)
        if (!one_cell && c.stamp != stamp_) {
          c.stamp = stamp_;
          c.started = false;
          c.met = met++;
        }
        if (Apart(box, run->lo, run->hi)) continue;
        if (one_cell || !c.started) {
          c.started = true;
          c.wanted = StartMesh(mesh, from, to, box, slender, walk, meshes);
          if (c.wanted) {
            // Met before one started earlier (in a cell where the ray missed its run): its
            // triangles still go first.
            if (!one_cell && !touched_meshes_.empty() &&
                mesh_casts_[touched_meshes_.back()].met > c.met)
              touched_late_ = true;
            touched_meshes_.push_back(mesh);
            found_[mesh].count = 0;
          }
        }
        if (c.wanted && QuantizedOverlap(c.qmin, c.qmax, run->qmin, run->qmax)) {
          if (one_cell)
            ScanRun<false>(*run, c, slender, found_[mesh]);
          else
            ScanRun<true>(*run, c, slender, found_[mesh]);
        }
      }
    }
  }
  if (!one_cell) {
    if (!std::is_sorted(static_hits_.begin(), static_hits_.end()))
      std::sort(static_hits_.begin(), static_hits_.end());
    static_hits_.erase(std::unique(static_hits_.begin(), static_hits_.end()), static_hits_.end());
    for (int id : static_hits_)
      if (CrossesBox(statics_[id], from, box, walk)) walk.process(statics_[id]);
  }
  if (touched_late_)
    std::sort(touched_meshes_.begin(), touched_meshes_.end(),
              [this](int a, int b) { return mesh_casts_[a].met < mesh_casts_[b].met; });
  for (int mesh : touched_meshes_) {
    Found& found = found_[mesh];
    if (found.count == 0) continue;
    // The tree order (leaves are kept in it, so by address), which decides between equally near
    // triangles.
    if (!one_cell) {
      // (Most come from one cell, in order already; each comes once.)
      InsertionSort(found.at, found.at + found.count);
    }
    meshes.Triangles(*meshes_[mesh].object, local_.from, local_.to, found.at,
                     static_cast<std::size_t>(found.count));
  }
}

}  // namespace engine::physics_detail
