#pragma once
// Engine-internal: a still triangle mesh (as the track's are) that also lays its tree's leaves out
// in a flat grid over its own x and z, so a body's box finds the triangles near it in the few
// cells it covers instead of walking the tree from the root every step.
//
// ForEachLeaf hands out exactly what the tree's own box walk reports: a leaf whose quantized box
// meets the query's (each quantized as that walk does), in the tree's order, with the vertices
// that walk reads from the mesh. A leaf meeting the query has every ancestor meeting it too, as
// each tree node holds its leaves' quantized boxes, so the walk reaches all of them and no other.
// The grid holds a leaf by its quantized box unquantized, and is looked up by the query's the same
// way: the mapping keeps order, so every leaf that meets the query lies in a cell the query covers.
//
// The grid is laid out on the first query (a scene load pays nothing for it); a mesh whose tree
// or data it cannot read that way is refused, and its queries walk the tree as before.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/xz_grid.h"

namespace engine::physics_detail {

class StepMeshShape : public btBvhTriangleMeshShape {
 public:
  // One triangle of the mesh, as the tree's walk hands it to a triangle callback.
  struct Leaf {
    btVector3 v[3];
    int part, triangle;
    // The triangle's plane in the mesh's frame: its unit normal and offset along it (both zero
    // for a triangle of no area).
    btVector3 normal = btVector3(0, 0, 0);
    btScalar offset = 0;
  };

  // Builds the tree with quantized boxes, as Bullet's mesh shape does.
  explicit StepMeshShape(btStridingMeshInterface* mesh);

  // The shape behind `shape` when it is one of these, else null.
  static const StepMeshShape* Of(const btCollisionShape* shape) {
    return shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
               ? static_cast<const StepMeshShape*>(shape->getUserPointer())
               : nullptr;
  }

  // The mesh's box at `pose` (getAabb), kept from the last pose it was asked for: a still mesh is
  // asked for the same one by every body near it, every step.
  void WorldAabb(const btTransform& pose, btVector3& aabb_min, btVector3& aabb_max) const;

  // Whether ForEachLeaf serves this mesh (lays the grid out on the first call).
  bool Served() const { return state_ > 0 || (state_ == 0 && LayOutOnce()); }

  // Calls visit(leaf) for every leaf the tree's box walk over [aabb_min, aabb_max] (in the
  // mesh's frame) reports, in its order. Only for a mesh that is Served().
  template <class Visit>
  void ForEachLeaf(const btVector3& aabb_min, const btVector3& aabb_max, Visit&& visit) const {
    unsigned short qmin[3], qmax[3];
    bvh_->quantizeWithClamp(qmin, aabb_min, 0);
    bvh_->quantizeWithClamp(qmax, aabb_max, 1);
    found_.clear();
    const auto meets = [&](const Entry& e) {
      return e.qmin[0] <= qmax[0] && e.qmax[0] >= qmin[0] && e.qmin[2] <= qmax[2] &&
             e.qmax[2] >= qmin[2] && e.qmin[1] <= qmax[1] && e.qmax[1] >= qmin[1];
    };
    const btVector3 lo = bvh_->unQuantize(qmin), hi = bvh_->unQuantize(qmax);
    const auto cells = grid_.Range({float(lo.x()), float(lo.z()), float(hi.x()), float(hi.z())});
    const bool one_cell = cells.x0 == cells.x1 && cells.z0 == cells.z1 && big_.empty();
    for (int z = cells.z0; z <= cells.z1; ++z)
      for (int x = cells.x0; x <= cells.x1; ++x)
        for (const Entry* e = grid_.begin(x, z); e != grid_.end(x, z); ++e)
          if (meets(*e)) found_.push_back(e->leaf);
    for (const Entry& e : big_)
      if (meets(e)) found_.push_back(e.leaf);
    if (!one_cell && found_.size() > 1) InTreeOrder();
    for (const int leaf : found_) visit(leaves_[leaf]);
  }

 private:
  struct Entry {
    unsigned short qmin[3], qmax[3];
    int leaf;  // into leaves_, which run in the tree's order
  };
  bool LayOutOnce() const;
  bool LayOut() const;
  // Sorts found_ and drops the leaves met in more than one cell.
  void InTreeOrder() const;

  btQuantizedBvh* bvh_ = nullptr;
  mutable bool aabb_kept_ = false;
  mutable btTransform aabb_pose_;
  mutable btScalar aabb_margin_ = 0;
  mutable btVector3 aabb_min_, aabb_max_;
  mutable int state_ = 0;  // 0 not laid out yet, 1 served, -1 refused
  mutable std::vector<Leaf> leaves_;
  mutable XzGrid<Entry> grid_;
  mutable std::vector<Entry> big_;  // leaves spanning many cells
  mutable std::vector<int> found_;  // scratch of a query
};

}  // namespace engine::physics_detail
