/*
 * Copies a mesh's triangles out of its quantized tree into a flat array with a grid over x and z,
 * and keeps the mesh's last world box. The layout is made once, on the first Served() call, so
 * later changes to the vertices or scaling do not reach it. Queries write to mutable members such
 * as found_, so two on one mesh must not overlap.
 */
#include "platform/physics/step_mesh_shape.h"

#include <algorithm>

#include "platform/core/insertion_sort.h"

namespace engine::physics_detail {
namespace {

// A body's box (a car turned any way, some 5 m across) covers a cell or two, and a cell holds a
// few leaves near the car's height.
constexpr float kCell = 8.f;
constexpr long long kMostCells = 1 << 20;
constexpr long long kMostCellsPerLeaf = 64;

}  // namespace

StepMeshShape::StepMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true) {
  bvh_ = getOptimizedBvh();
  // Of() casts this pointer back to a StepMeshShape, so the user pointer must not be put to any
  // other use.
  setUserPointer(this);
}

void StepMeshShape::WorldAabb(const btTransform& pose, btVector3& aabb_min,
                              btVector3& aabb_max) const {
  const btMatrix3x3& b = pose.getBasis();
  const btMatrix3x3& k = aabb_pose_.getBasis();
  // The margin is compared too, as getAabb widens the box by it. aabb_kept_ covers the first call,
  // when no pose has been stored.
  const bool same = aabb_kept_ && aabb_margin_ == getMargin() &&
                    pose.getOrigin() == aabb_pose_.getOrigin() && b[0] == k[0] && b[1] == k[1] &&
                    b[2] == k[2];
  if (!same) {
    btBvhTriangleMeshShape::getAabb(pose, aabb_min_, aabb_max_);
    aabb_pose_ = pose;
    aabb_margin_ = getMargin();
    aabb_kept_ = true;
  }
  aabb_min = aabb_min_;
  aabb_max = aabb_max_;
}

bool StepMeshShape::LayOutOnce() const {
  // Either result is final: a refused mesh is not tried again.
  state_ = LayOut() ? 1 : -1;
  return state_ > 0;
}

bool StepMeshShape::LayOut() const {
  if (!bvh_ || !bvh_->isQuantized()) return false;
  const auto& nodes = bvh_->getQuantizedNodeArray();
  if (nodes.size() == 0) return false;
  // The walk runs over the root's subtree, which an internal root's escape index spans.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count < 1 || count > nodes.size()) return false;

  const btStridingMeshInterface& mesh = *getMeshInterface();
  const btVector3& scaling = mesh.getScaling();
  std::vector<XzGrid<Entry>::Box> boxes;
  std::vector<Entry> entries;
  leaves_.clear();
  // Nodes are stored in the order the walk visits them, so a plain loop numbers the leaves in tree
  // order, and sorting those numbers later restores it.
  for (int i = 0; i < count; ++i) {
    const btQuantizedBvhNode& node = nodes[i];
    if (!node.isLeafNode()) continue;
    Leaf leaf;
    leaf.part = node.getPartId();
    leaf.triangle = node.getTriangleIndex();
    const unsigned char* vertex_base;
    const unsigned char* index_base;
    int vertex_count, stride, index_stride, faces;
    PHY_ScalarType type, index_type;
    mesh.getLockedReadOnlyVertexIndexBase(&vertex_base, vertex_count, type, stride, &index_base,
                                          index_stride, faces, index_type, leaf.part);
    const bool readable = type == PHY_FLOAT && (index_type == PHY_INTEGER ||
                                                index_type == PHY_SHORT || index_type == PHY_UCHAR);
    if (readable && leaf.triangle >= 0 && leaf.triangle < faces) {
      // Read as the tree's walk reads a triangle, last vertex first.
      const unsigned char* gfx = index_base + leaf.triangle * index_stride;
      for (int j = 2; j >= 0; --j) {
        // With an index stride of 12, triangle 5's indices start at byte 60; with a vertex stride
        // of 16, vertex 7 starts at byte 112.
        const int index = index_type == PHY_SHORT ? reinterpret_cast<const unsigned short*>(gfx)[j]
                          : index_type == PHY_INTEGER
                              ? int(reinterpret_cast<const unsigned*>(gfx)[j])
                              : gfx[j];
        const float* p = reinterpret_cast<const float*>(vertex_base + index * stride);
        leaf.v[j] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
      }
    }
    mesh.unLockReadOnlyVertexBase(leaf.part);
    // The refusal waits until the part is unlocked. It may leave leaves_ partly filled, but a
    // state of -1 makes Served() false.
    if (!readable || leaf.triangle < 0 || leaf.triangle >= faces) return false;
    Entry e;
    for (int k = 0; k < 3; ++k) {
      e.qmin[k] = node.m_quantizedAabbMin[k];
      e.qmax[k] = node.m_quantizedAabbMax[k];
    }
    e.leaf = static_cast<int>(leaves_.size());
    const btVector3 lo = bvh_->unQuantize(e.qmin), hi = bvh_->unQuantize(e.qmax);
    boxes.push_back({float(lo.x()), float(lo.z()), float(hi.x()), float(hi.z())});
    entries.push_back(e);
    const btVector3 normal = (leaf.v[1] - leaf.v[0]).cross(leaf.v[2] - leaf.v[0]);
    const btScalar length = normal.length();
    // The length is twice the triangle's area: edges (2,0,0) and (0,0,3) give (0,-6,0), length 6
    // for an area of 3. Dividing by a length near zero would give a meaningless normal.
    if (length > btScalar(1e-6)) {
      leaf.normal = normal / length;
      leaf.offset = leaf.normal.dot(leaf.v[0]);
    }
    leaves_.push_back(leaf);
  }
  big_.clear();
  grid_.Build(
      boxes, kCell, kMostCells, kMostCellsPerLeaf, [&](int i) { return entries[i]; },
      [&](int i) { big_.push_back(entries[i]); });
  return true;
}

void StepMeshShape::InTreeOrder() const {
  // A leaf lying in several cells is found once in each. Sorting comes first because unique only
  // removes neighbours: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
  if (found_.size() < 2) return;
  // A handful at most: an insertion sort beats the library's.
  InsertionSort(found_.begin(), found_.end());
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
}

}  // namespace engine::physics_detail
