// Building the still-object ray index, and keeping it in step with the broadphase.

#include "platform/physics/static_ray_index.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/bullet_state.h"
#include "platform/physics/collider.h"

namespace engine::physics_detail {
namespace {

constexpr btScalar kCell = 8.f;
constexpr long long kMostCells = 1 << 18;
// A still object over more cells than this is listed apart from the cells.
constexpr long long kWideCells = 64;
// A still object's broadphase box may be the proxy's box widened by the tree's margin.
constexpr btScalar kBoxSlack = 0.5f;

bool StillStatic(const btCollisionObject& o) {
  const auto* owner = static_cast<const Owner*>(o.getUserPointer());
  const int flags = o.getCollisionFlags();
  return owner && owner->kind == OwnerKind::Single && !owner->body &&
         (flags & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
             btCollisionObject::CF_STATIC_OBJECT;
}

// A box the grid can hold (an endless one goes on the plain list).
bool Finite(const btBroadphaseProxy& p) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(p.m_aabbMin[k]) || !std::isfinite(p.m_aabbMax[k])) return false;
  return true;
}

// The tree's quantization, which it keeps to itself.
struct TreeQuantization : btQuantizedBvh {
  static const btVector3& Min(const btQuantizedBvh& t) {
    return t.*(&TreeQuantization::m_bvhAabbMin);
  }
  static const btVector3& Max(const btQuantizedBvh& t) {
    return t.*(&TreeQuantization::m_bvhAabbMax);
  }
  static const btVector3& Scale(const btQuantizedBvh& t) {
    return t.*(&TreeQuantization::m_bvhQuantization);
  }
};

}  // namespace

void StaticRayIndex::UnquantizedBox(const Mesh& m, Run& run) {
  // A ray's box quantized (clamped into the tree's box, scaled, cut, widened by a step) and
  // meeting the run's lies within two steps of it, once clamped: three steps and the rounding of
  // the numbers on the way (far less than the added width) keep every such ray's box within. A
  // ray clamped in from past the tree's box may meet a run at its edge: there the box goes on.
  const unsigned short zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
  const btVector3 step = m.bvh->unQuantize(one) - m.bvh->unQuantize(zero);
  const btVector3 lo = m.bvh->unQuantize(run.qmin), hi = m.bvh->unQuantize(run.qmax);
  const float inf = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    const float pad = 3 * std::fabs(float(step[k])) + 0.02f +
                      4e-6f * (std::fabs(float(m.tree_min[k])) + std::fabs(float(m.tree_max[k])));
    run.lo[k] = float(lo[k]) - pad;
    run.hi[k] = float(hi[k]) + pad;
    if (!(run.lo[k] > m.tree_min[k])) run.lo[k] = -inf;
    if (!(run.hi[k] < m.tree_max[k])) run.hi[k] = inf;
  }
}

bool StaticRayIndex::TakeChanges() {
  if (!built_) return true;
  std::vector<const btCollisionObject*>& touched = broadphase_.TouchedIndexed();
  // With no proxy made or dropped since the index last looked, every object it holds is alive
  // (going from the world drops its proxy) and may be looked at.
  const bool same_proxies = proxy_changes_ == broadphase_.ProxyChanges();
  for (const btCollisionObject* o : touched) {
    const auto it = indexed_.find(o);
    if (it == indexed_.end()) continue;
    if (same_proxies && StillAsIndexed(*o, it->second)) {
      const_cast<btCollisionObject*>(o)->setUserIndex2(TrackedBroadphase::kRayIndexed);
      continue;
    }
    if (it->second < 0) return true;  // a mesh
    statics_[it->second] = nullptr;
    static_colliders_[it->second] = nullptr;
    indexed_.erase(it);
    moving_changed_ = true;
  }
  touched.clear();
  // A new scene, or much of one, arriving: index it.
  const unsigned long long made = broadphase_.StillProxiesMade() - still_made_;
  if (made > std::max<unsigned long long>(64, statics_.size() / 8)) return true;
  still_checked_ = broadphase_.StillProxiesMade();
  return false;
}

bool StaticRayIndex::StillAsIndexed(const btCollisionObject& o, int id) const {
  if (!StillStatic(o)) return false;
  if (id < 0) {
    const Mesh& m = meshes_[-1 - id];
    const btCollisionShape* shape = o.getCollisionShape();
    return m.object == &o && m.proxy == o.getBroadphaseHandle() && m.shape == shape &&
           const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape))
                   ->getOptimizedBvh() == m.bvh &&
           InWorldFrame(o.getWorldTransform());
  }
  const btBroadphaseProxy* proxy = statics_[id];
  const auto* owner = static_cast<const Owner*>(o.getUserPointer());
  if (!proxy || proxy != o.getBroadphaseHandle() || !Finite(*proxy) ||
      owner->collider != static_colliders_[id] ||
      owner->collider->IsTrigger() != still_boxes_[id].trigger)
    return false;
  const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
  if (!leaf) return false;
  const StillBox& b = still_boxes_[id];
  auto within = [&b](const btVector3& lo, const btVector3& hi) {
    for (int k = 0; k < 3; ++k)
      if (!(lo[k] >= b.lo[k] && hi[k] <= b.hi[k])) return false;
    return true;
  };
  return within(proxy->m_aabbMin, proxy->m_aabbMax) &&
         within(leaf->volume.Mins(), leaf->volume.Maxs());
}

void StaticRayIndex::RefreshMoving(btCollisionWorld& world) {
  proxy_changes_ = broadphase_.ProxyChanges();
  moving_changed_ = false;
  moving_.clear();
  moving_boxes_current_ = false;
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (o->getBroadphaseHandle() && o->getUserIndex2() != TrackedBroadphase::kRayIndexed)
      moving_.push_back(o->getBroadphaseHandle());
  }
}

void StaticRayIndex::Rebuild(btCollisionWorld& world) {
  built_ = true;
  proxy_changes_ = broadphase_.ProxyChanges();
  still_made_ = still_checked_ = broadphase_.StillProxiesMade();
  broadphase_.TouchedIndexed().clear();
  moving_changed_ = false;
  moving_boxes_current_ = false;
  indexed_.clear();
  mesh_layers_ = 0;
  layers_current_ = false;
  moving_.clear();
  statics_.clear();
  static_colliders_.clear();
  meshes_.clear();
  leaves_.clear();
  leaf_mesh_.clear();
  ancestors_.clear();

  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  std::vector<const btCollisionObject*> still;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) continue;
    if (!StillStatic(*o) || !Finite(*proxy)) {
      o->setUserIndex2(-1);
      moving_.push_back(proxy);
      continue;
    }
    o->setUserIndex2(TrackedBroadphase::kRayIndexed);
    if (IndexMesh(*o)) {
      indexed_[o] = -static_cast<int>(meshes_.size());
      mesh_layers_ |= 1u << (static_cast<const Owner*>(o->getUserPointer())->layer & 31);
      continue;
    }
    indexed_[o] = static_cast<int>(statics_.size());
    statics_.push_back(proxy);
    static_colliders_.push_back(static_cast<const Owner*>(o->getUserPointer())->collider);
    if (!static_colliders_.back()) {  // every still single has its collider; else not indexed
      statics_.pop_back();
      static_colliders_.pop_back();
      indexed_.erase(o);
      o->setUserIndex2(-1);
      moving_.push_back(proxy);
    }
  }

  // Boxes to place: statics by their proxy boxes, mesh leaves by their own (a mesh lies in the
  // world frame, so its frame's boxes are the world's).
  const int statics = static_cast<int>(statics_.size());
  std::vector<Grid::Box> boxes;
  boxes.reserve(statics + leaves_.size());
  auto add = [&boxes](const btVector3& lo, const btVector3& hi) {
    boxes.push_back({float(lo.x()), float(lo.z()), float(hi.x()), float(hi.z())});
  };
  const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
  still_boxes_.clear();
  for (int i = 0; i < statics; ++i) {
    const btVector3 lo = statics_[i]->m_aabbMin - slack, hi = statics_[i]->m_aabbMax + slack;
    add(lo, hi);
    still_boxes_.push_back(
        {{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}, static_colliders_[i]->IsTrigger()});
  }
  for (const Mesh& m : meshes_) {
    // Beyond the quantized box: a few quantization steps, and the edge tolerance of the
    // triangle tests (a small share of the triangle's size).
    const unsigned short zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    const btVector3 step = m.bvh->unQuantize(one) - m.bvh->unQuantize(zero);
    for (int k = 0; k < m.leaf_count; ++k) {
      const Leaf& leaf = leaves_[m.first_leaf + k];
      const btScalar size = (leaf.hi - leaf.lo).length();
      const btScalar pad = 0.01f + 1e-3f * size;
      const btVector3 margin = step * 3 + btVector3(pad, pad, pad);
      add(leaf.lo - margin, leaf.hi + margin);
    }
  }

  local_.stamp = 0;  // what the last cast worked out is for the old index
  mesh_casts_.assign(meshes_.size(), MeshCast{});
  leaf_stamps_.assign(leaves_.size(), 0);
  grid_.Build(
      boxes, kCell, kMostCells, kMostCells, [](int i) { return i; }, [](int) {});

  // Each cell's lists, from the boxes it holds: statics, then mesh leaves in tree order.
  stills_.clear();
  solid_stills_.clear();
  runs_.clear();
  blocks_.clear();
  block_boxes_.clear();
  block_leaves_.clear();
  // Still objects spreading over many cells (the ground under the whole track) are listed once,
  // not in every cell.
  wide_stills_.clear();
  std::vector<char> wide(statics, 0);
  for (int i = 0; i < statics; ++i) {
    const Grid::Cells c = grid_.Range(boxes[i]);
    if (static_cast<long long>(c.x1 - c.x0 + 1) * (c.z1 - c.z0 + 1) <= kWideCells) continue;
    wide[i] = 1;
    const btVector3 lo = statics_[i]->m_aabbMin - slack, hi = statics_[i]->m_aabbMax + slack;
    wide_stills_.push_back({{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}, i});
  }
  const int cells = grid_.CellCount();
  cell_lists_.assign(cells, CellLists{});
  for (int cell = 0; cell < cells; ++cell) {
    CellLists& lists = cell_lists_[cell];
    lists.stills[0][0] = static_cast<int>(stills_.size());
    lists.stills[1][0] = static_cast<int>(solid_stills_.size());
    lists.runs[0] = static_cast<int>(runs_.size());
    const int* at = grid_.begin(cell);
    const int* const end = grid_.end(cell);
    for (; at != end && *at < statics; ++at) {
      if (wide[*at]) continue;
      const btVector3 lo = statics_[*at]->m_aabbMin - slack, hi = statics_[*at]->m_aabbMax + slack;
      stills_.push_back({{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}, *at});
      if (!static_colliders_[*at]->IsTrigger()) solid_stills_.push_back(stills_.back());
    }
    while (at != end) {
      const short mesh = leaf_mesh_[*at - statics];
      Run run{{}, {}, {0xffff, 0xffff, 0xffff}, {0, 0, 0}, mesh, static_cast<int>(blocks_.size()),
              0};
      for (; at != end && leaf_mesh_[*at - statics] == mesh; ++at, ++run.count) {
        const int index = *at - statics;
        const Leaf& leaf = leaves_[index];
        const int lane = run.count % 8;
        if (lane == 0) {
          blocks_.emplace_back();
          block_boxes_.emplace_back();
          block_leaves_.resize(block_leaves_.size() + 8, 0);
        }
        for (int k = 0; k < 3; ++k) {
          blocks_.back().q[k][lane] = leaf.qmin[k];
          blocks_.back().q[3 + k][lane] = leaf.qmax[k];
          block_boxes_.back().v[k][lane] = leaf.lo[k];
          block_boxes_.back().v[3 + k][lane] = leaf.hi[k];
          run.qmin[k] = std::min(run.qmin[k], leaf.qmin[k]);
          run.qmax[k] = std::max(run.qmax[k], leaf.qmax[k]);
        }
        block_leaves_[block_leaves_.size() - 8 + lane] =
            index * 2 + (leaf.inside_ancestors ? 1 : 0);
      }
      UnquantizedBox(meshes_[mesh], run);
      runs_.push_back(run);
      lists.meshes |= 1ull << (mesh & 63);
    }
    lists.stills[0][1] = static_cast<int>(stills_.size());
    lists.stills[1][1] = static_cast<int>(solid_stills_.size());
    lists.runs[1] = static_cast<int>(runs_.size());
  }
  std::vector<std::size_t> entries(meshes_.size(), 0);
  for (const Run& run : runs_) entries[run.mesh] += static_cast<std::size_t>(run.count);
  std::size_t room = 0;
  for (std::size_t e : entries) room += e;
  found_room_.assign(room, nullptr);
  found_.assign(meshes_.size(), {});
  room = 0;
  for (std::size_t m = 0; m < meshes_.size(); ++m) {
    found_[m].at = found_room_.data() + room;
    room += entries[m];
  }
}

bool StaticRayIndex::IndexMesh(btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
  if (meshes_.size() >= 0x7fff) return false;  // a cell entry keeps the mesh in a short
  if (!InWorldFrame(object.getWorldTransform())) return false;
  auto* mesh =
      const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape));
  btOptimizedBvh* bvh = mesh->getOptimizedBvh();
  if (!bvh || !bvh->isQuantized()) return false;
  const auto& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return false;
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count <= 0 || count > nodes.size()) return false;
  const btStridingMeshInterface* mesh_data = mesh->getMeshInterface();
  const btVector3& scaling = mesh_data->getScaling();

  Mesh m{&object,
         bvh,
         shape,
         object.getBroadphaseHandle(),
         static_cast<int>(leaves_.size()),
         0,
         TreeQuantization::Min(*bvh),
         TreeQuantization::Max(*bvh),
         TreeQuantization::Scale(*bvh)};
  const std::size_t ancestors_before = ancestors_.size();
  const int mesh_id = static_cast<int>(meshes_.size());
  // The walks visit nodes in array order, skipping a subtree whose box fails: a leaf is reached
  // when it and all its ancestors pass. Ancestors are found from the subtree ranges.
  std::vector<int> chain;  // ancestors of node i, outermost first
  std::vector<int> ends;   // where each chain entry's subtree ends
  // Per chain entry, the box every ancestor down to it holds (their boxes' overlap).
  struct Common {
    unsigned short lo[3], hi[3];
  };
  std::vector<Common> common;
  for (int i = 0; i < count; ++i) {
    while (!ends.empty() && i >= ends.back()) {
      ends.pop_back();
      chain.pop_back();
      common.pop_back();
    }
    const btQuantizedBvhNode& node = nodes[i];
    if (!node.isLeafNode()) {
      Common c = common.empty() ? Common{{0, 0, 0}, {0xffff, 0xffff, 0xffff}} : common.back();
      for (int k = 0; k < 3; ++k) {
        c.lo[k] = std::max(c.lo[k], node.m_quantizedAabbMin[k]);
        c.hi[k] = std::min(c.hi[k], node.m_quantizedAabbMax[k]);
      }
      chain.push_back(i);
      ends.push_back(i + node.getEscapeIndex());
      common.push_back(c);
      continue;
    }
    Leaf leaf;
    std::copy(node.m_quantizedAabbMin, node.m_quantizedAabbMin + 3, leaf.qmin);
    std::copy(node.m_quantizedAabbMax, node.m_quantizedAabbMax + 3, leaf.qmax);
    leaf.part = node.getPartId();
    leaf.triangle = node.getTriangleIndex();
    leaf.lo = bvh->unQuantize(leaf.qmin);
    leaf.hi = bvh->unQuantize(leaf.qmax);
    // Inside every ancestor's box exactly when inside their overlap.
    leaf.inside_ancestors = true;
    if (!common.empty())
      for (int k = 0; k < 3; ++k)
        if (common.back().lo[k] > leaf.qmin[k] || common.back().hi[k] < leaf.qmax[k])
          leaf.inside_ancestors = false;
    if (!leaf.inside_ancestors) {
      leaf.ancestors = static_cast<int>(ancestors_.size());
      ancestors_.push_back(static_cast<int>(chain.size()));
      ancestors_.insert(ancestors_.end(), chain.begin(), chain.end());
    }
    // The vertices as the mesh's tree walks read them.
    const unsigned char* vertices;
    const unsigned char* indices;
    int vertex_count, stride, index_stride, faces;
    PHY_ScalarType type, index_type;
    mesh_data->getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, type, stride, &indices,
                                                index_stride, faces, index_type, leaf.part);
    const bool readable = (index_type == PHY_INTEGER || index_type == PHY_SHORT) &&
                          (type == PHY_FLOAT || type == PHY_DOUBLE) && leaf.triangle < faces;
    if (readable) {
      const auto* face =
          reinterpret_cast<const unsigned int*>(indices + leaf.triangle * index_stride);
      for (int j = 2; j >= 0; --j) {
        const int at = index_type == PHY_SHORT ? reinterpret_cast<const unsigned short*>(face)[j]
                                               : static_cast<int>(face[j]);
        if (type == PHY_FLOAT) {
          const auto* p = reinterpret_cast<const float*>(vertices + at * stride);
          leaf.v[j] =
              btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
        } else {
          const auto* p = reinterpret_cast<const double*>(vertices + at * stride);
          leaf.v[j] = btVector3(btScalar(p[0]) * scaling.getX(), btScalar(p[1]) * scaling.getY(),
                                btScalar(p[2]) * scaling.getZ());
        }
      }
    }
    mesh_data->unLockReadOnlyVertexBase(leaf.part);
    if (!readable) {
      // Not a layout the walks read like this: the mesh goes the ordinary way.
      leaves_.resize(m.first_leaf);
      leaf_mesh_.resize(m.first_leaf);
      ancestors_.resize(ancestors_before);
      return false;
    }
    leaf.n = (leaf.v[1] - leaf.v[0]).cross(leaf.v[2] - leaf.v[0]);
    leaves_.push_back(leaf);
    leaf_mesh_.push_back(static_cast<short>(mesh_id));
  }
  m.leaf_count = static_cast<int>(leaves_.size()) - m.first_leaf;
  meshes_.push_back(m);
  return true;
}

}  // namespace engine::physics_detail
