#pragma once
// Engine-internal: what a ray of up to some tens of metres needs of the scene, ready without the
// walks of the broadphase trees or the track meshes' own trees. Still static colliders sit in a
// flat grid by their boxes; still triangle meshes lying in the world frame (as the track's do) sit
// there leaf by leaf of their quantized trees, so a ray looks at the few leaves near it instead of
// walking a whole mesh per ray. Every test is the one Bullet's own walks apply (a proxy's box by
// the slab test, a leaf by its quantized box and, for a ray walk, the slab test on its box), and a
// mesh's triangles come in its tree order, so the triangles tested and the hits found are the same.
// Objects that can move are kept in a plain list and tested by their boxes.
//
// An indexed object touched but still as the index holds it (a still object inside the box it was
// laid out with, a mesh still in the world frame) stays. Any other indexed object that moves or
// goes is dropped from the index (one that moves joins the plain list); a mesh doing so, or many
// still objects coming, has the index rebuilt on the next cast.

#include <btBulletCollisionCommon.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <unordered_map>
#include <vector>

#include "platform/physics/tracked_broadphase.h"
#include "platform/physics/xz_grid.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

class StaticRayIndex {
 public:
  // One triangle of a mesh, as the mesh's tree holds it.
  struct Leaf {
    unsigned short qmin[3], qmax[3];
    bool inside_ancestors;  // its box lies in every ancestor's: passing it passes them
    int part, triangle;
    int ancestors = -1;  // else: into ancestors_, a count then node indices
    btVector3 lo, hi;    // the box, unquantized
    btVector3 v[3];      // the vertices the mesh's tree walks hand to a triangle callback
    btVector3 n;         // (v[1] - v[0]).cross(v[2] - v[0]), as a triangle test works it out
  };

  // Receives a mesh's triangles for one ray.
  struct MeshVisitor {
    virtual ~MeshVisitor() = default;
    // False when the ray's query passes this object over (its walk would take nothing from it).
    virtual bool WantsObject(const btCollisionObject& object) = 0;
    // The triangles the mesh's own walk would test, in its order. `from`/`to` are the ray in the
    // mesh's frame, worked out as that walk's caller does.
    virtual void Triangles(const btCollisionObject& object, const btVector3& from,
                           const btVector3& to, const Leaf* const* leaves, std::size_t count) = 0;
  };

  // The ray's box, widened well past any rounding of the slab test: a proxy box apart from it
  // cannot pass that test, and most are told apart in a compare or two.
  struct RayBox {
    btVector3 lo, hi;
    RayBox(const btVector3& from, const btVector3& to) {
      constexpr btScalar kPad = 0.01f;
#if defined(__SSE__)
      // setMin and setMax lane by lane: minps(a, b) is "a < b ? a : b", as they choose.
      const __m128 a = _mm_loadu_ps(&from.x()), b = _mm_loadu_ps(&to.x());
      const __m128 pad = _mm_set1_ps(kPad);
      _mm_storeu_ps(lo.m_floats, _mm_sub_ps(_mm_min_ps(b, a), pad));
      _mm_storeu_ps(hi.m_floats, _mm_add_ps(_mm_max_ps(b, a), pad));
#else
      lo = from;
      hi = from;
      lo.setMin(to);
      hi.setMax(to);
      lo -= btVector3(kPad, kPad, kPad);
      hi += btVector3(kPad, kPad, kPad);
#endif
    }
    bool Inside(const btVector3& mn, const btVector3& mx) const {
      return mn.x() < lo.x() && mx.x() > hi.x() && mn.z() < lo.z() && mx.z() > hi.z() &&
             mn.y() < lo.y() && mx.y() > hi.y();
    }
    bool Apart(const btVector3& mn, const btVector3& mx) const {
      return mn.x() > hi.x() || mx.x() < lo.x() || mn.z() > hi.z() || mx.z() < lo.z() ||
             mn.y() > hi.y() || mx.y() < lo.y();
    }
  };

  explicit StaticRayIndex(TrackedBroadphase& broadphase) : broadphase_(broadphase) {}

  // Whether a ray from `from` to `to` is one the index serves (short enough: longer ones, on
  // any axis, walk the trees, as their boxes would cover too many cells).
  static bool Serves(const btVector3& from, const btVector3& to) {
    constexpr btScalar kLongestRay = 64.f;
    const btVector3 extent = (to - from).absolute();
    return extent.x() <= kLongestRay && extent.y() <= kLongestRay && extent.z() <= kLongestRay;
  }

  // Hands every object whose broadphase box the ray crosses to `walk.process`, except indexed
  // meshes, whose triangles near the ray go to `meshes`, and moving objects `meshes` does not
  // want (the ray's own car). `slender` picks which of the mesh's walks is followed: its box
  // query (processAllTriangles) or its ray walk (performRaycast).
  // `triggers`: whether the query can hit triggers (still triggers are passed over unseen when
  // not, as the query would refuse them).
  // `layer_mask`: the query's layers (no indexed mesh outside them is looked at).
  void Cast(btCollisionWorld& world, const btVector3& from, const btVector3& to, bool slender,
            bool triggers, int layer_mask, btBroadphaseRayCallback& walk, MeshVisitor& meshes);

 private:
  // Eight leaves' quantized boxes: minima on x, y, z, then maxima, a lane per leaf.
  struct alignas(16) LeafBlock {
    unsigned short q[6][8];
  };
  // The same leaves' boxes unquantized, for the ray walk's slab test.
  struct alignas(16) LeafBoxes {
    float v[6][8];
  };
  // A cell's leaves of one mesh.
  struct Run {
    // Around all of them, unquantized and widened past what the quantized test below could let
    // through (without end where the run reaches its tree's box): a ray's box apart from it
    // misses the run before anything of the mesh is worked out.
    float lo[3], hi[3];
    unsigned short qmin[3], qmax[3];  // around all of them: a ray missing it skips the run
    short mesh;
    int first_block, count;
  };
  struct Mesh {
    btCollisionObject* object;
    btQuantizedBvh* bvh;
    const btCollisionShape* shape;
    const btBroadphaseProxy* proxy;
    int first_leaf, leaf_count;
    // The tree's quantization (its box and scale), for quantizing a ray as the tree does.
    btVector3 tree_min, tree_max, tree_scale;
  };
  // Works out a run's lo and hi from its quantized box.
  static void UnquantizedBox(const Mesh& mesh, Run& run);
  // The ray's box quantized as the mesh's tree quantizes a query box (quantizeWithClamp).
  static void Quantize(const Mesh& mesh, const btVector3& lo, const btVector3& hi,
                       unsigned short* qmin, unsigned short* qmax);
  // By mesh: its leaves reached, in room for every entry of it in the cells (more than a cast
  // needs: the leaf stamps let a leaf come up once however many cells walked list it).
  struct Found {
    const Leaf** at;
    int count;
  };
  // Per mesh during one cast: met (stamp) in some cell, then started at its first run the
  // ray's box meets.
  struct MeshCast {
    unsigned stamp = 0;
    bool started = false, wanted = false;
    int met;  // the order it was met in, the order its triangles go to the visitor
    unsigned short qmin[3], qmax[3];
  };
  // The ray in a mesh's frame, as the mesh's walks see it. Indexed meshes all lie in the world
  // frame, so one cast works it out once for all of them.
  struct LocalRay {
    unsigned stamp = 0;
    btVector3 from, to, lo, hi;
    btVector3 inverse;  // the ray walk's slab-test direction
    unsigned sign[3];
    btScalar lambda_max;
    // The ray walk's start and direction spread over four lanes each, and which of a box's rows
    // (minima 0-2, maxima 3-5) its slab test takes as near and far on each axis.
    alignas(16) float from_lanes[3][4], inverse_lanes[3][4];
    int near_row[3], far_row[3];
  };

  // Takes in what the broadphase saw since the last cast; true when a rebuild is due.
  bool TakeChanges();
  // Whether a touched indexed object (`id` as in indexed_) is still as the index holds it: the
  // same proxy, shape and kind, a mesh still in the world frame, a still object's boxes still in
  // the box it was laid out with (the first step widens every box by the contact margin).
  bool StillAsIndexed(const btCollisionObject& object, int id) const;
  void Rebuild(btCollisionWorld& world);
  // Objects that move came or went: only the plain list changes.
  void RefreshMoving(btCollisionWorld& world);
  bool IndexMesh(btCollisionObject& object);
  // Only meshes lying in the world frame (as the track's do) are indexed leaf by leaf.
  static bool InWorldFrame(const btTransform& pose);
  void Place(std::vector<std::pair<int, int>>& cells, int id, const btVector3& lo,
             const btVector3& hi) const;
  bool StartMesh(int mesh, const btVector3& from, const btVector3& to, const RayBox& box,
                 bool slender, btBroadphaseRayCallback& walk, MeshVisitor& meshes);
  // Past the leaf's own box (which the caller tests): its ancestors where its box is not inside
  // theirs, as the walks test them.
  bool AncestorsReached(const Mesh& mesh, const MeshCast& cast, int leaf, bool slender) const;
  // The ray walk's slab test on a node's box.
  bool Crossed(const btVector3& lo, const btVector3& hi) const;
  // The lanes of `meet` whose leaves' boxes pass the ray walk's slab test.
  unsigned Crossed(const LeafBoxes& boxes, unsigned meet) const;
  // The leaves of one run that the ray's quantized box meets and its walk reaches, in order.
  // `once`: each leaf is taken only the first time this cast finds it.
  template <bool once>
  void ScanRun(const Run& run, const MeshCast& cast, bool slender, Found& found);
  void WorkOutLocalRay(const btTransform& pose, const btVector3& from, const btVector3& to,
                       bool slender);

  TrackedBroadphase& broadphase_;
  bool built_ = false;
  unsigned long long proxy_changes_ = 0, still_made_ = 0;
  unsigned long long still_checked_ = 0;  // the still proxies made when last found no rebuild
  bool moving_changed_ = false;
  unsigned mesh_layers_ = 0;  // the layers the indexed meshes are on, as a mask
  // The objects' live layers, worked out again after any object's layer changed (or a rebuild):
  // the meshes' as a mask, when every mesh has its collider to read it from, and the still
  // objects' ids by layer, each layer's in order of id.
  void WorkOutLayers();
  bool layers_current_ = false;
  unsigned long long layers_seen_ = 0;
  bool meshes_layered_ = false;
  unsigned live_mesh_layers_ = 0;
  std::vector<unsigned char> live_mesh_layer_;  // by mesh, when meshes_layered_
  // The meshes on a query's layers, as bits by mesh (all bits when their layers are not known or
  // there are more meshes than bits): a mesh off them is one the query's filter refuses, so its
  // runs are passed over unlooked at. The answers for the last two masks are kept.
  unsigned long long MeshesOnLayers(unsigned layer_mask);
  [[gnu::noinline]] unsigned long long WorkOutMeshesOn(unsigned layer_mask);
  unsigned layer_masks_[2] = {};
  unsigned long long meshes_on_[2] = {};
  int layer_answers_ = 0, layer_answer_next_ = 0;
  std::vector<int> layer_stills_;
  int layer_starts_[33] = {};
  // Indexed objects: a still object's index, or -1 - a mesh's.
  std::unordered_map<const btCollisionObject*, int> indexed_;

  std::vector<btBroadphaseProxy*> moving_;  // tested by every cast
  // Their tree leaves' boxes, copied while the broadphase stays unchanged (one copy serves the
  // many casts between two steps), so the far ones are told apart without visiting the leaves.
  // Four boxes at a time: minima on x, y, z, then maxima, a lane per box (the lanes past the
  // last box hold boxes apart from every ray).
  struct alignas(16) BoxBlock {
    float v[6][4];
  };
  std::vector<BoxBlock> moving_boxes_;
  unsigned long long moving_boxes_changes_ = 0;
  bool moving_boxes_current_ = false;
  void CopyMovingBoxes();
  // Hands the walk the moving objects the ray's box meets, in the list's order.
  void CastMoving(const btVector3& from, const RayBox& box, btBroadphaseRayCallback& walk,
                  MeshVisitor& meshes);
  std::vector<btBroadphaseProxy*> statics_;  // ids [0, statics_.size())
  std::vector<const Collider*> static_colliders_;
  struct StillBox {
    float lo[3], hi[3];  // the broadphase box with the slack the grid was laid out with
    bool trigger;
  };
  std::vector<StillBox> still_boxes_;  // by id
  std::vector<Mesh> meshes_;
  std::vector<Leaf> leaves_;
  std::vector<short> leaf_mesh_;
  std::vector<int> ancestors_;
  std::vector<MeshCast> mesh_casts_;
  LocalRay local_;

  // The cells, each listing its still objects, then its mesh leaves in runs: one run per mesh
  // met there (meshes in the order the index was built from), its leaves in tree order. The grid
  // itself holds the number of each box it was laid out from; the lists are made from it.
  using Grid = XzGrid<int>;
  Grid grid_;
  struct StillEntry {
    float lo[3], hi[3];  // the broadphase box with the slack the grid was laid out with
    int id;
  };
  std::vector<StillEntry> stills_;
  // The same lists without the triggers, for the queries that refuse them: a still collider
  // turned into a trigger or back is built anew, and so leaves the index.
  std::vector<StillEntry> solid_stills_;
  std::vector<StillEntry> wide_stills_;  // in no cell's list: tested once a cast, by id
  std::vector<Run> runs_;
  // By cell, where its lists begin and end, together, as a cast reads them.
  struct CellLists {
    int stills[2][2];  // [with triggers, without][begin, end]
    int runs[2];
    // The meshes its runs are of, as bits by mesh (mesh % 64): a query off them all passes the
    // cell's runs over.
    unsigned long long meshes;
  };
  std::vector<CellLists> cell_lists_;
  // The runs' leaves eight by eight, their quantized boxes laid out for testing eight at once;
  // each block's leaves as `index * 2 + inside_ancestors`.
  std::vector<LeafBlock> blocks_;
  std::vector<LeafBoxes> block_boxes_;
  std::vector<int> block_leaves_;

  // Scratch of a cast.
  unsigned stamp_ = 0;        // the cast, as the meshes met in it remember
  std::vector<Found> found_;  // by mesh
  std::vector<const Leaf*> found_room_;
  // By leaf, the cast that last found it: a ray over several cells meets a leaf listed in more
  // than one of them once.
  std::vector<unsigned> leaf_stamps_;
  std::vector<int> touched_meshes_;  // the meshes started, wanted
  bool touched_late_ = false;        // ... not in the order they were met
  std::vector<int> static_hits_;
};

}  // namespace engine::physics_detail
