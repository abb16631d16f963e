// Written after Bullet's btGjkPairDetector and btVoronoiSimplexSolver, altered for a box and a
// triangle (zlib licence; see docs/third_party.md).

#include "platform/physics/step_box_triangle_distance.h"

#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cfloat>

namespace engine::physics_detail {
namespace {

// Bullet's tolerances for single precision.
constexpr btScalar kRelError2 = btScalar(1.0e-6);
// Compared with the gap between the cores, without margins: a search that ended through one of its
// numbered exits with a gap below this is handed back to the caller.
constexpr btScalar kPenetrationTolerance = btScalar(0.001);
// Bounds both loops, the pre-test and the search, so rounding that makes either one cycle cannot
// hang the step.
constexpr int kMaxIterations = 1000;

// The two shapes and the frames the search runs in (shifted to their midpoint, as Bullet does).
struct Pair {
  // A reference into the box shape, as `triangle` points into the triangle shape, so a Pair must
  // not outlive the two shapes; the poses are copies and may be shifted freely.
  const btVector3& half;      // the box's half sides without its margin
  const btVector3* triangle;  // its three vertices
  btTransform a, b;

  // The corner farthest along `dir`, given in the box's own frame. A component of zero picks the
  // positive side: dir (1, 0, -2) with half sides (1, 0.5, 2) gives (1, 0.5, -2).
  btVector3 BoxSupport(const btVector3& dir) const {
    return btVector3(btFsels(dir.x(), half.x(), -half.x()), btFsels(dir.y(), half.y(), -half.y()),
                     btFsels(dir.z(), half.z(), -half.z()));
  }
  btVector3 TriangleSupport(const btVector3& dir) const {
    const btVector3 d(dir.getX(), dir.getY(), dir.getZ());
    // The three dot products land in one vector, so the index of its largest component is the
    // index of the farthest vertex; on a tie the lower index wins.
    const btVector3 dots = d.dot3(triangle[0], triangle[1], triangle[2]);
    const btVector3& sup = triangle[dots.maxAxis()];
    return btVector3(sup.getX(), sup.getY(), sup.getZ());
  }
};

// ---- The intersection pre-test Bullet runs first (its status decides the penetration case).

struct SupportVector {
  // One point of the difference box minus triangle: `v` is `v1` (on the box) less `v2` (on the
  // triangle). The simplex cases read just `v`.
  btVector3 v, v1, v2;
};
// One to four points in the order found, the newest last; the cases below rely on that order. Add
// does not check for room: a case that returns 0 has cut the set to three points or fewer, which
// leaves a slot for the next one.
struct Simplex {
  SupportVector ps[4];
  int last = -1;
  int Size() const { return last + 1; }
  const SupportVector* Point(int i) const { return &ps[i]; }
  const SupportVector* Last() const { return &ps[last]; }
  void Add(const SupportVector* s) { ps[++last] = *s; }
  void Set(int pos, const SupportVector* s) { ps[pos] = *s; }
  void SetSize(int size) { last = size - 1; }
};

// The point of the difference box minus triangle farthest along `dir`: the box's farthest point
// along it less the triangle's farthest point the other way. The shapes share a point exactly when
// this difference contains the origin, which is why the tests below are made against the origin.
void ComputeSupport(const Pair& pair, const btVector3& dir, btVector3& sup_a, btVector3& sup_b,
                    btVector3& a_min_b) {
  // A vector times a matrix multiplies by the transpose, which for a rotation is the inverse, so
  // this turns the world direction into the box's frame.
  const btVector3 axis_a = (dir)*pair.a.getBasis();
  const btVector3 axis_b = (-dir) * pair.b.getBasis();
  const btVector3 p = pair.BoxSupport(axis_a);
  const btVector3 q = pair.TriangleSupport(axis_b);
  sup_a = pair.a(p);
  sup_b = pair.b(q);
  a_min_b = sup_a - sup_b;
}

inline void Vec3Add(btVector3* v, const btVector3* w) {
  v->m_floats[0] += w->m_floats[0];
  v->m_floats[1] += w->m_floats[1];
  v->m_floats[2] += w->m_floats[2];
}
inline void Vec3Sub2(btVector3* d, const btVector3* v, const btVector3* w) {
  *d = (*v) - (*w);
}
inline btScalar Vec3Dot(const btVector3* a, const btVector3* b) {
  return a->dot(*b);
}
inline btScalar Vec3Dist2(const btVector3* a, const btVector3* b) {
  btVector3 ab;
  Vec3Sub2(&ab, a, b);
  return Vec3Dot(&ab, &ab);
}
inline void Vec3Scale(btVector3* d, btScalar k) {
  d->m_floats[0] *= k;
  d->m_floats[1] *= k;
  d->m_floats[2] *= k;
}
// Writes `d` one component at a time while still reading `a` and `b`, so `d` must be neither of
// them.
inline void Vec3Cross(btVector3* d, const btVector3* a, const btVector3* b) {
  d->m_floats[0] = (a->m_floats[1] * b->m_floats[2]) - (a->m_floats[2] * b->m_floats[1]);
  d->m_floats[1] = (a->m_floats[2] * b->m_floats[0]) - (a->m_floats[0] * b->m_floats[2]);
  d->m_floats[2] = (a->m_floats[0] * b->m_floats[1]) - (a->m_floats[1] * b->m_floats[0]);
}
// (a x b) x c. Called with (ab, ao, ab) it gives the part of ao at right angles to ab, scaled by
// ab's squared length: ab (2, 0, 0) and ao (1, 3, 0) give (0, 0, 6) and then (0, 12, 0). `d` must
// not be `c`.
inline void TripleCross(const btVector3* a, const btVector3* b, const btVector3* c, btVector3* d) {
  btVector3 e;
  Vec3Cross(&e, a, b);
  Vec3Cross(d, &e, c);
}
// Equal when the difference is below epsilon, or below epsilon times the larger magnitude. At 1000
// the next float up is about 6.1e-5 away, under 1.19e-4, so the two count as equal.
inline int Eq(btScalar a_in, btScalar b_in) {
  const btScalar ab = btFabs(a_in - b_in);
  if (btFabs(ab) < SIMD_EPSILON) return 1;
  const btScalar a = btFabs(a_in);
  const btScalar b = btFabs(b_in);
  if (b > a) return ab < SIMD_EPSILON * b;
  return ab < SIMD_EPSILON * a;
}
inline int Vec3Eq(const btVector3* a, const btVector3* b) {
  return Eq(a->x(), b->x()) && Eq(a->y(), b->y()) && Eq(a->z(), b->z());
}
// Gives 0 within epsilon of zero, so a point practically on a plane is on neither side. The
// tetrahedron case compares these values for equality.
inline int Sign(btScalar val) {
  if (btFuzzyZero(val)) return 0;
  if (val < btScalar(0)) return -1;
  return 1;
}

// Squared distance from `p` to the segment from `x0` to `b`, with the nearest point in `witness`
// when it is not null.
btScalar PointSegmentDist2(const btVector3* p, const btVector3* x0, const btVector3* b,
                           btVector3* witness) {
  btScalar dist, t;
  btVector3 d, a;
  Vec3Sub2(&d, b, x0);
  Vec3Sub2(&a, x0, p);
  // `t` is the place of p's projection along the segment. With p at the origin, x0 (-1, 2, 0) and
  // b (3, 2, 0): a.d is -4 and d.d is 16, so t is 0.25, the nearest point (0, 2, 0) and the result
  // 4.
  t = -btScalar(1.) * Vec3Dot(&a, &d);
  t /= Vec3Dot(&d, &d);
  if (t < btScalar(0) || btFuzzyZero(t)) {
    dist = Vec3Dist2(x0, p);
    if (witness) *witness = *x0;
  } else if (t > btScalar(1) || Eq(t, btScalar(1))) {
    dist = Vec3Dist2(b, p);
    if (witness) *witness = *b;
  } else if (witness) {
    *witness = d;
    Vec3Scale(witness, t);
    Vec3Add(witness, x0);
    dist = Vec3Dist2(witness, p);
  } else {
    // Scaling d and adding a = x0 - p gives the vector from p to the nearest point directly. It is
    // the same distance as in the branch above by other operations, so the last bits can differ.
    Vec3Scale(&d, t);
    Vec3Add(&d, &a);
    dist = Vec3Dot(&d, &d);
  }
  return dist;
}

// Without a witness, the only way the pre-test asks for it.
btScalar PointTriDist2(const btVector3* p, const btVector3* x0, const btVector3* b,
                       const btVector3* c) {
  btVector3 d1, d2, a;
  double u, v, w, pp, q, r;
  double s, t, dist, dist2;
  btVector3 witness2;
  Vec3Sub2(&d1, b, x0);
  Vec3Sub2(&d2, c, x0);
  Vec3Sub2(&a, x0, p);
  // The squared distance from p to x0 + s * d1 + t * d2 is a quadratic in s and t with these six
  // dot products as coefficients. They are worked out in btScalar and then widened, so the doubles
  // help just from here on.
  u = Vec3Dot(&a, &a);
  v = Vec3Dot(&d1, &d1);
  w = Vec3Dot(&d2, &d2);
  pp = Vec3Dot(&a, &d1);
  q = Vec3Dot(&a, &d2);
  r = Vec3Dot(&d1, &d2);
  // Where both derivatives of the quadratic are zero. For p at the origin and the triangle (-1,
  // -1, 2), (3, -1, 2), (-1, 3, 2): v = w = 16, r = 0, pp = q = -4, so s = t = 0.25 and the sum
  // below is 1 + 1 + 0 - 2 - 2 + 6 = 4, the height 2 squared.
  s = (q * r - w * pp) / (w * v - r * r);
  t = (-s * r - q) / w;
  if ((btFuzzyZero(s) || s > btScalar(0)) && (Eq(s, btScalar(1)) || s < btScalar(1)) &&
      (btFuzzyZero(t) || t > btScalar(0)) && (Eq(t, btScalar(1)) || t < btScalar(1)) &&
      (Eq(t + s, btScalar(1)) || t + s < btScalar(1))) {
    dist = s * s * v;
    dist += t * t * w;
    dist += btScalar(2.) * s * t * r;
    dist += btScalar(2.) * s * pp;
    dist += btScalar(2.) * t * q;
    dist += u;
  } else {
    // The projection falls outside the triangle, so the nearest point is on an edge and the least
    // of the three edge distances is the answer.
    dist = PointSegmentDist2(p, x0, b, nullptr);
    // Passing a witness selects the other interior branch of PointSegmentDist2 and so its order of
    // operations. Passing null here as for the first edge could change the last bits.
    dist2 = PointSegmentDist2(p, x0, c, &witness2);
    if (dist2 < dist) dist = dist2;
    dist2 = PointSegmentDist2(p, b, c, &witness2);
    if (dist2 < dist) dist = dist2;
  }
  return dist;
}

const btVector3 kOrigin(0, 0, 0);

// Two points, `a` the newest. Returns 1 if the origin lies on the segment; otherwise returns 0
// with the simplex cut to the part nearest the origin and `dir` set from there toward it.
int DoSimplex2(Simplex* simplex, btVector3* dir) {
  const SupportVector* a = simplex->Last();
  const SupportVector* b = simplex->Point(0);
  btVector3 ab, ao, tmp;
  Vec3Sub2(&ab, &b->v, &a->v);
  ao = a->v;
  Vec3Scale(&ao, -btScalar(1));
  const btScalar dot = Vec3Dot(&ab, &ao);
  Vec3Cross(&tmp, &ab, &ao);
  // A zero cross product puts the origin on the line through a and b, and the positive dot puts it
  // on b's side of a. It cannot lie beyond b, since the caller has already checked that a reaches
  // at least as far as the origin in the direction from b.
  if (btFuzzyZero(Vec3Dot(&tmp, &tmp)) && dot > btScalar(0)) return 1;
  if (btFuzzyZero(dot) || dot < btScalar(0)) {
    simplex->Set(0, a);
    simplex->SetSize(1);
    *dir = ao;
  } else {
    TripleCross(&ab, &ao, &ab, dir);
  }
  return 0;
}

// `touch_tested`: the origin's distance to this very triangle (its points in this order) was
// just found not to be nil, so the touching test is not made again.
int DoSimplex3(Simplex* simplex, btVector3* dir, bool touch_tested = false) {
  // The slots hold c, b, a from the oldest to the newest. These are pointers into the simplex, so
  // the order of the Set calls below matters.
  const SupportVector* a = simplex->Last();
  const SupportVector* b = simplex->Point(1);
  const SupportVector* c = simplex->Point(0);
  btVector3 ao, ab, ac, abc, tmp;
  btScalar dot;
  if (!touch_tested && btFuzzyZero(PointTriDist2(&kOrigin, &a->v, &b->v, &c->v))) return 1;
  // With two points equal the triangle has no area and its normal no direction, so the search
  // gives up.
  if (Vec3Eq(&a->v, &b->v) || Vec3Eq(&a->v, &c->v)) return -1;
  ao = a->v;
  Vec3Scale(&ao, -btScalar(1));
  Vec3Sub2(&ab, &b->v, &a->v);
  Vec3Sub2(&ac, &c->v, &a->v);
  Vec3Cross(&abc, &ab, &ac);
  // abc x ac lies in the triangle's plane and points out over edge ac, away from b. A dot with ao
  // that is not negative puts the origin beyond that edge.
  Vec3Cross(&tmp, &abc, &ac);
  dot = Vec3Dot(&tmp, &ao);
  if (btFuzzyZero(dot) || dot > btScalar(0)) {
    dot = Vec3Dot(&ac, &ao);
    if (btFuzzyZero(dot) || dot > btScalar(0)) {
      // c already sits in slot 0, so the kept segment is c and then a, with the newest point last.
      simplex->Set(1, a);
      simplex->SetSize(2);
      TripleCross(&ac, &ao, &ac, dir);
    } else {
      dot = Vec3Dot(&ab, &ao);
      if (btFuzzyZero(dot) || dot > btScalar(0)) {
        // b must be copied out of slot 1 before a is written there.
        simplex->Set(0, b);
        simplex->Set(1, a);
        simplex->SetSize(2);
        TripleCross(&ab, &ao, &ab, dir);
      } else {
        simplex->Set(0, a);
        simplex->SetSize(1);
        *dir = ao;
      }
    }
  } else {
    // ab x abc points out over edge ab, away from c: the same test as above for the other edge
    // that meets at a.
    Vec3Cross(&tmp, &ab, &abc);
    dot = Vec3Dot(&tmp, &ao);
    if (btFuzzyZero(dot) || dot > btScalar(0)) {
      dot = Vec3Dot(&ab, &ao);
      if (btFuzzyZero(dot) || dot > btScalar(0)) {
        simplex->Set(0, b);
        simplex->Set(1, a);
        simplex->SetSize(2);
        TripleCross(&ab, &ao, &ab, dir);
      } else {
        simplex->Set(0, a);
        simplex->SetSize(1);
        *dir = ao;
      }
    } else {
      // The origin projects inside both edges at a, so the whole triangle is kept and what remains
      // is which side of it to search.
      dot = Vec3Dot(&abc, &ao);
      if (btFuzzyZero(dot) || dot > btScalar(0)) {
        *dir = abc;
      } else {
        // c's slot is overwritten by b, so c is copied first. Swapping b and c turns the
        // triangle's winding round, so that in either branch the normal of the kept triangle faces
        // the origin.
        const SupportVector kept = *c;
        simplex->Set(0, b);
        simplex->Set(1, &kept);
        *dir = abc;
        Vec3Scale(dir, -btScalar(1));
      }
    }
  }
  return 0;
}

// Four points, `a` the newest above the base b, c, d. Returns 1 when the origin is on a face or
// inside; otherwise it cuts the set to one face and lets the triangle case finish.
int DoSimplex4(Simplex* simplex, btVector3* dir) {
  const SupportVector* a = simplex->Last();
  const SupportVector* b = simplex->Point(2);
  const SupportVector* c = simplex->Point(1);
  const SupportVector* d = simplex->Point(0);
  // The newest point lies on the base triangle, so the four enclose no volume and the search
  // cannot get further.
  btScalar dist = PointTriDist2(&a->v, &b->v, &c->v, &d->v);
  if (btFuzzyZero(dist)) return -1;
  dist = PointTriDist2(&kOrigin, &a->v, &b->v, &c->v);
  if (btFuzzyZero(dist)) return 1;
  dist = PointTriDist2(&kOrigin, &a->v, &c->v, &d->v);
  if (btFuzzyZero(dist)) return 1;
  dist = PointTriDist2(&kOrigin, &a->v, &b->v, &d->v);
  if (btFuzzyZero(dist)) return 1;
  dist = PointTriDist2(&kOrigin, &b->v, &c->v, &d->v);
  if (btFuzzyZero(dist)) return 1;
  btVector3 ao, ab, ac, ad, abc, acd, adb;
  ao = a->v;
  Vec3Scale(&ao, -btScalar(1));
  Vec3Sub2(&ab, &b->v, &a->v);
  Vec3Sub2(&ac, &c->v, &a->v);
  Vec3Sub2(&ad, &d->v, &a->v);
  Vec3Cross(&abc, &ab, &ac);
  Vec3Cross(&acd, &ac, &ad);
  Vec3Cross(&adb, &ad, &ab);
  // Which side of each face through a its opposite vertex lies on. The origin is inside with
  // respect to a face when its own sign, taken below, is the same.
  const int b_on_acd = Sign(Vec3Dot(&acd, &ab));
  const int c_on_adb = Sign(Vec3Dot(&adb, &ac));
  const int d_on_abc = Sign(Vec3Dot(&abc, &ad));
  const bool ab_o = Sign(Vec3Dot(&acd, &ao)) == b_on_acd;
  const bool ac_o = Sign(Vec3Dot(&adb, &ao)) == c_on_adb;
  const bool ad_o = Sign(Vec3Dot(&abc, &ao)) == d_on_abc;
  // The base needs no such test: a was searched for on the origin's side of it and was found to
  // reach at least as far as the origin.
  if (ab_o && ac_o && ad_o) return 1;
  // The triangle kept is (a, c, d), (a, d, b) or (a, b, c) in the order the triangle case takes
  // its points; the first and last were tested for touching just above, in that order.
  if (!ab_o) {
    // d and c are already in slots 0 and 1, so a simply replaces b.
    simplex->Set(2, a);
    simplex->SetSize(3);
    return DoSimplex3(simplex, dir, true);
  }
  if (!ac_o) {
    // d has to leave slot 0 before b is written there, and b has to leave slot 2 before a is.
    simplex->Set(1, d);
    simplex->Set(0, b);
    simplex->Set(2, a);
    simplex->SetSize(3);
    return DoSimplex3(simplex, dir);
  }
  // Each copy frees the slot that the next one fills, so these three must keep this order.
  simplex->Set(0, c);
  simplex->Set(1, b);
  simplex->Set(2, a);
  simplex->SetSize(3);
  return DoSimplex3(simplex, dir, true);
}

// The cases share their results: 1 for origin touched or enclosed, -1 for a degenerate simplex, 0
// to go on along the new `dir`. The caller adds a second point before the first call, so one point
// never gets here.
int DoSimplex(Simplex* simplex, btVector3* dir) {
  if (simplex->Size() == 2) return DoSimplex2(simplex, dir);
  if (simplex->Size() == 3) return DoSimplex3(simplex, dir);
  return DoSimplex4(simplex, dir);
}

// 0 when the pre-test finds the cores intersecting, as Bullet's status.
int IntersectionStatus(const Pair& pair) {
  // Stays -2 if the loop runs out undecided. The caller tests just for 0, so that is treated like
  // a finding of no intersection.
  int status = -2;
  Simplex simplex;
  btVector3 dir(1, 0, 0);
  btVector3 last_v, sup_a, sup_b;
  ComputeSupport(pair, dir, sup_a, sup_b, last_v);
  SupportVector last;
  last.v = last_v;
  last.v1 = sup_a;
  last.v2 = sup_b;
  simplex.Add(&last);
  dir = -last_v;
  for (int iterations = 0; iterations < kMaxIterations; iterations++) {
    ComputeSupport(pair, dir, sup_a, sup_b, last_v);
    // `dir` is not normalized, but only the sign counts. A negative value means that even the
    // farthest point along dir falls short of the origin, so a plane separates the shapes: dir
    // (-3, 0, 0) with point (1, 0, 0) gives -3.
    const btScalar delta = last_v.dot(dir);
    if (delta < 0) {
      status = -1;
      break;
    }
    last.v = last_v;
    last.v1 = sup_a;
    last.v2 = sup_b;
    simplex.Add(&last);
    const int result = DoSimplex(&simplex, &dir);
    if (result == 1) {
      status = 0;
      break;
    }
    if (result == -1) {
      status = -1;
      break;
    }
    if (btFuzzyZero(Vec3Dot(&dir, &dir))) status = -1;
    // The origin is so close to the simplex that no usable direction is left; this counts as not
    // intersecting, and the distance search decides.
    if (dir.length2() < SIMD_EPSILON) {
      status = -1;
      break;
    }
    if (dir.fuzzyZero()) {
      status = -1;
      break;
    }
  }
  return status;
}

// ---- Bullet's Voronoi simplex solver, for the closest points.

class VoronoiSimplex {
 public:
  VoronoiSimplex() {
    // A value no real point has, so that InSimplex cannot take the first point for a repeat.
    last_w_ =
        btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    bc_.reset();
  }

  // `w` must be p - q. There is no check for room: the caller updates through Closest after each
  // point, which drops the unused ones, and leaves its loop if four remain.
  void AddVertex(const btVector3& w, const btVector3& p, const btVector3& q) {
    last_w_ = w;
    needs_update_ = true;
    w_[count_] = w;
    p_[count_] = p;
    q_[count_] = q;
    count_++;
  }
  // Gives the vector from the triangle's nearest point to the box's. `v` is written even on
  // failure, so the result must be tested before it is used.
  bool Closest(btVector3& v) {
    const bool success = Update();
    v = cached_v_;
    return success;
  }
  bool Full() const { return count_ == 4; }
  bool InSimplex(const btVector3& w) const {
    bool found = false;
    for (int i = 0; i < count_; i++) {
      if (w_[i].distance2(w) <= kEqualVertexThreshold) {
        found = true;
        break;
      }
    }
    // The last point added may have been dropped by the reduction and no longer be in `w_`;
    // finding it again still means the search is going round in circles.
    if (w == last_w_) return true;
    return found;
  }
  void ComputePoints(btVector3& p1, btVector3& p2) {
    Update();
    p1 = cached_p1_;
    p2 = cached_p2_;
  }

 private:
  static constexpr btScalar kEqualVertexThreshold = VORONOI_DEFAULT_EQUAL_VERTEX_THRESHOLD;

  // Fills the hole with the last point, so the order of the points is not kept.
  void RemoveVertex(int index) {
    count_--;
    w_[index] = w_[count_];
    p_[index] = p_[count_];
    q_[index] = q_[count_];
  }
  // Goes from the last vertex to the first, so that the point moved into a hole has already been
  // found to be in use. With A and D used out of four, D moves to slot 2, then to slot 1, leaving
  // A and D.
  void ReduceVertices(const btUsageBitfield& used) {
    if ((count_ >= 4) && (!used.usedVertexD)) RemoveVertex(3);
    if ((count_ >= 3) && (!used.usedVertexC)) RemoveVertex(2);
    if ((count_ >= 2) && (!used.usedVertexB)) RemoveVertex(1);
    if ((count_ >= 1) && (!used.usedVertexA)) RemoveVertex(0);
  }

  bool Update();
  static bool ClosestPtPointTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                     const btVector3& c, btSubSimplexClosestResult& result);
  static int PointOutsideOfPlane(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c, const btVector3& d);
  static bool ClosestPtPointTetrahedron(const btVector3& p, const btVector3& a, const btVector3& b,
                                        const btVector3& c, const btVector3& d,
                                        btSubSimplexClosestResult& final);

  int count_ = 0;
  // Parallel arrays: `w_[i]` is `p_[i]` (on the box) less `q_[i]` (on the triangle), in the
  // shifted frame. They must be moved together.
  btVector3 w_[4], p_[4], q_[4];
  btVector3 cached_p1_, cached_p2_, cached_v_, last_w_;
  bool cached_valid_ = false;
  btSubSimplexClosestResult bc_;
  // Starts true, so that asking an empty simplex runs the update and reports failure.
  bool needs_update_ = true;
};

// Finds the point of the simplex nearest the origin as weights of its vertices, applies the same
// weights to `p_` and `q_` to get the nearest points of the two shapes, then drops the vertices
// with no part in it. The result is cached until the next AddVertex.
bool VoronoiSimplex::Update() {
  if (!needs_update_) return cached_valid_;
  bc_.reset();
  needs_update_ = false;
  switch (count_) {
    case 0:
      cached_valid_ = false;
      break;
    case 1: {
      cached_p1_ = p_[0];
      cached_p2_ = q_[0];
      cached_v_ = cached_p1_ - cached_p2_;
      bc_.reset();
      bc_.setBarycentricCoordinates(btScalar(1.), btScalar(0.), btScalar(0.), btScalar(0.));
      cached_valid_ = bc_.isValid();
      break;
    }
    case 2: {
      const btVector3& from = w_[0];
      const btVector3& to = w_[1];
      const btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
      btVector3 diff = p - from;
      const btVector3 v = to - from;
      // Not yet divided by the squared length, so the end cases need no division, and two equal
      // points give 0 and stop at the first. From (-1, 2, 0) to (3, 2, 0): t is 4 of 16, so 0.25.
      btScalar t = v.dot(diff);
      if (t > 0) {
        const btScalar dot_vv = v.dot(v);
        if (t < dot_vv) {
          t /= dot_vv;
          diff -= t * v;
          bc_.m_usedVertices.usedVertexA = true;
          bc_.m_usedVertices.usedVertexB = true;
        } else {
          t = 1;
          diff -= v;
          bc_.m_usedVertices.usedVertexB = true;
        }
      } else {
        t = 0;
        bc_.m_usedVertices.usedVertexA = true;
      }
      bc_.setBarycentricCoordinates(1 - t, t);
      // The weights belong to the vertex order as it stands now, so they must be applied before
      // ReduceVertices moves the points about.
      cached_p1_ = p_[0] + t * (p_[1] - p_[0]);
      cached_p2_ = q_[0] + t * (q_[1] - q_[0]);
      cached_v_ = cached_p1_ - cached_p2_;
      ReduceVertices(bc_.m_usedVertices);
      cached_valid_ = bc_.isValid();
      break;
    }
    case 3: {
      const btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
      ClosestPtPointTriangle(p, w_[0], w_[1], w_[2], bc_);
      cached_p1_ = p_[0] * bc_.m_barycentricCoords[0] + p_[1] * bc_.m_barycentricCoords[1] +
                   p_[2] * bc_.m_barycentricCoords[2];
      cached_p2_ = q_[0] * bc_.m_barycentricCoords[0] + q_[1] * bc_.m_barycentricCoords[1] +
                   q_[2] * bc_.m_barycentricCoords[2];
      cached_v_ = cached_p1_ - cached_p2_;
      ReduceVertices(bc_.m_usedVertices);
      cached_valid_ = bc_.isValid();
      break;
    }
    case 4: {
      const btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
      if (ClosestPtPointTetrahedron(p, w_[0], w_[1], w_[2], w_[3], bc_)) {
        cached_p1_ = p_[0] * bc_.m_barycentricCoords[0] + p_[1] * bc_.m_barycentricCoords[1] +
                     p_[2] * bc_.m_barycentricCoords[2] + p_[3] * bc_.m_barycentricCoords[3];
        cached_p2_ = q_[0] * bc_.m_barycentricCoords[0] + q_[1] * bc_.m_barycentricCoords[1] +
                     q_[2] * bc_.m_barycentricCoords[2] + q_[3] * bc_.m_barycentricCoords[3];
        cached_v_ = cached_p1_ - cached_p2_;
        ReduceVertices(bc_.m_usedVertices);
      } else {
        if (bc_.m_degenerate) {
          cached_valid_ = false;
        } else {
          // The origin is inside the tetrahedron. Just the vector is set; the two cached points
          // keep their earlier values, which the search does not report, since a zero axis never
          // makes its result valid.
          cached_valid_ = true;
          cached_v_.setValue(btScalar(0.), btScalar(0.), btScalar(0.));
        }
        break;
      }
      cached_valid_ = bc_.isValid();
      break;
    }
    default:
      cached_valid_ = false;
  }
  return cached_valid_;
}

// Finds which region of the triangle `p` projects into, trying a, b, edge ab, c, edge ac, edge bc
// and last the inside. It marks the vertices the nearest point depends on, and returns true in
// each case.
bool VoronoiSimplex::ClosestPtPointTriangle(const btVector3& p, const btVector3& a,
                                            const btVector3& b, const btVector3& c,
                                            btSubSimplexClosestResult& result) {
  result.m_usedVertices.reset();
  const btVector3 ab = b - a;
  const btVector3 ac = c - a;
  const btVector3 ap = p - a;
  const btScalar d1 = ab.dot(ap);
  const btScalar d2 = ac.dot(ap);
  if (d1 <= btScalar(0.0) && d2 <= btScalar(0.0)) {
    result.m_closestPointOnSimplex = a;
    result.m_usedVertices.usedVertexA = true;
    result.setBarycentricCoordinates(1, 0, 0);
    return true;
  }
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp);
  const btScalar d4 = ac.dot(bp);
  if (d3 >= btScalar(0.0) && d4 <= d3) {
    result.m_closestPointOnSimplex = b;
    result.m_usedVertices.usedVertexB = true;
    result.setBarycentricCoordinates(0, 1, 0);
    return true;
  }
  // Proportional to c's weight in the projection of p; zero or less means p lies on or beyond edge
  // ab. `vb` and `va` below do the same for the other two edges.
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= btScalar(0.0) && d1 >= btScalar(0.0) && d3 <= btScalar(0.0)) {
    // d1 - d3 is ab's squared length. With p at the origin, a (-1, 2, 0) and b (3, 2, 0): d1 is 4,
    // d3 is -12 and v is 4 / 16 = 0.25.
    const btScalar v = d1 / (d1 - d3);
    result.m_closestPointOnSimplex = a + v * ab;
    result.m_usedVertices.usedVertexA = true;
    result.m_usedVertices.usedVertexB = true;
    result.setBarycentricCoordinates(1 - v, v, 0);
    return true;
  }
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp);
  const btScalar d6 = ac.dot(cp);
  if (d6 >= btScalar(0.0) && d5 <= d6) {
    result.m_closestPointOnSimplex = c;
    result.m_usedVertices.usedVertexC = true;
    result.setBarycentricCoordinates(0, 0, 1);
    return true;
  }
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= btScalar(0.0) && d2 >= btScalar(0.0) && d6 <= btScalar(0.0)) {
    const btScalar w = d2 / (d2 - d6);
    result.m_closestPointOnSimplex = a + w * ac;
    result.m_usedVertices.usedVertexA = true;
    result.m_usedVertices.usedVertexC = true;
    result.setBarycentricCoordinates(1 - w, 0, w);
    return true;
  }
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= btScalar(0.0) && (d4 - d3) >= btScalar(0.0) && (d5 - d6) >= btScalar(0.0)) {
    // The two brackets add up to the squared length of bc, so w is the fraction of the way from b
    // to c.
    const btScalar w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    result.m_closestPointOnSimplex = b + w * (c - b);
    result.m_usedVertices.usedVertexB = true;
    result.m_usedVertices.usedVertexC = true;
    result.setBarycentricCoordinates(0, 1 - w, w);
    return true;
  }
  // Inside: the three areas become weights that add up to 1. For p at the origin and (-1, -1, 2),
  // (3, -1, 2), (-1, 3, 2): va, vb and vc are 128, 64 and 64, so the weights are 0.5, 0.25, 0.25
  // and the point (0, 0, 2).
  const btScalar denom = btScalar(1.0) / (va + vb + vc);
  const btScalar v = vb * denom;
  const btScalar w = vc * denom;
  result.m_closestPointOnSimplex = a + ab * v + ac * w;
  result.m_usedVertices.usedVertexA = true;
  result.m_usedVertices.usedVertexB = true;
  result.m_usedVertices.usedVertexC = true;
  result.setBarycentricCoordinates(1 - v - w, v, w);
  return true;
}

// 1 when `p` is on the other side of the plane through a, b, c from `d`, 0 when it is on d's side
// or in the plane, -1 when the tetrahedron is too flat to tell.
int VoronoiSimplex::PointOutsideOfPlane(const btVector3& p, const btVector3& a, const btVector3& b,
                                        const btVector3& c, const btVector3& d) {
  const btVector3 normal = (b - a).cross(c - a);
  const btScalar signp = (p - a).dot(normal);
  const btScalar signd = (d - a).dot(normal);
  // signd is six times the tetrahedron's signed volume; squaring it compares its size without
  // regard to sign, so below 1e-4 counts as flat.
  if (signd * signd < (btScalar(1e-4) * btScalar(1e-4))) return -1;
  return signp * signd < btScalar(0.);
}

// True when `p` is outside, with the nearest point and its weights in `final`. False means either
// inside or degenerate, told apart by m_degenerate, which this function never clears: the caller
// must reset `final` first.
bool VoronoiSimplex::ClosestPtPointTetrahedron(const btVector3& p, const btVector3& a,
                                               const btVector3& b, const btVector3& c,
                                               const btVector3& d,
                                               btSubSimplexClosestResult& final) {
  btSubSimplexClosestResult temp;
  final.m_closestPointOnSimplex = p;
  final.m_usedVertices.reset();
  final.m_usedVertices.usedVertexA = true;
  final.m_usedVertices.usedVertexB = true;
  final.m_usedVertices.usedVertexC = true;
  final.m_usedVertices.usedVertexD = true;
  // The last argument is the vertex the face leaves out, which shows which side is the inside.
  const int outside_abc = PointOutsideOfPlane(p, a, b, c, d);
  const int outside_acd = PointOutsideOfPlane(p, a, c, d, b);
  const int outside_adb = PointOutsideOfPlane(p, a, d, b, c);
  const int outside_bdc = PointOutsideOfPlane(p, b, d, c, a);
  if (outside_abc < 0 || outside_acd < 0 || outside_adb < 0 || outside_bdc < 0) {
    final.m_degenerate = true;
    return false;
  }
  if (!outside_abc && !outside_acd && !outside_adb && !outside_bdc) return false;
  // More than one face can have p on its outer side, so the nearest of their points is kept; on a
  // tie the face tried first stays.
  btScalar best = FLT_MAX;
  if (outside_abc) {
    ClosestPtPointTriangle(p, a, b, c, temp);
    const btVector3 q = temp.m_closestPointOnSimplex;
    const btScalar dist = (q - p).dot(q - p);
    if (dist < best) {
      best = dist;
      final.m_closestPointOnSimplex = q;
      final.m_usedVertices.reset();
      final.m_usedVertices.usedVertexA = temp.m_usedVertices.usedVertexA;
      final.m_usedVertices.usedVertexB = temp.m_usedVertices.usedVertexB;
      final.m_usedVertices.usedVertexC = temp.m_usedVertices.usedVertexC;
      final.setBarycentricCoordinates(temp.m_barycentricCoords[0], temp.m_barycentricCoords[1],
                                      temp.m_barycentricCoords[2], 0);
    }
  }
  if (outside_acd) {
    ClosestPtPointTriangle(p, a, c, d, temp);
    const btVector3 q = temp.m_closestPointOnSimplex;
    const btScalar dist = (q - p).dot(q - p);
    if (dist < best) {
      best = dist;
      final.m_closestPointOnSimplex = q;
      final.m_usedVertices.reset();
      final.m_usedVertices.usedVertexA = temp.m_usedVertices.usedVertexA;
      // The triangle's own second and third vertices are c and d here, so flags and weights are
      // put back in their a, b, c, d places: (0.2, 0.3, 0.5) becomes (0.2, 0, 0.3, 0.5).
      final.m_usedVertices.usedVertexC = temp.m_usedVertices.usedVertexB;
      final.m_usedVertices.usedVertexD = temp.m_usedVertices.usedVertexC;
      final.setBarycentricCoordinates(temp.m_barycentricCoords[0], 0, temp.m_barycentricCoords[1],
                                      temp.m_barycentricCoords[2]);
    }
  }
  if (outside_adb) {
    ClosestPtPointTriangle(p, a, d, b, temp);
    const btVector3 q = temp.m_closestPointOnSimplex;
    const btScalar dist = (q - p).dot(q - p);
    if (dist < best) {
      best = dist;
      final.m_closestPointOnSimplex = q;
      final.m_usedVertices.reset();
      final.m_usedVertices.usedVertexA = temp.m_usedVertices.usedVertexA;
      // The face was passed as a, d, b, so its third entry belongs to b and its second to d: (0.2,
      // 0.3, 0.5) becomes (0.2, 0.5, 0, 0.3).
      final.m_usedVertices.usedVertexB = temp.m_usedVertices.usedVertexC;
      final.m_usedVertices.usedVertexD = temp.m_usedVertices.usedVertexB;
      final.setBarycentricCoordinates(temp.m_barycentricCoords[0], temp.m_barycentricCoords[2], 0,
                                      temp.m_barycentricCoords[1]);
    }
  }
  if (outside_bdc) {
    ClosestPtPointTriangle(p, b, d, c, temp);
    const btVector3 q = temp.m_closestPointOnSimplex;
    const btScalar dist = (q - p).dot(q - p);
    if (dist < best) {
      best = dist;
      final.m_closestPointOnSimplex = q;
      final.m_usedVertices.reset();
      // Passed as b, d, c, so (0.2, 0.3, 0.5) becomes (0, 0.2, 0.5, 0.3).
      final.m_usedVertices.usedVertexB = temp.m_usedVertices.usedVertexA;
      final.m_usedVertices.usedVertexC = temp.m_usedVertices.usedVertexC;
      final.m_usedVertices.usedVertexD = temp.m_usedVertices.usedVertexB;
      final.setBarycentricCoordinates(0, temp.m_barycentricCoords[0], temp.m_barycentricCoords[2],
                                      temp.m_barycentricCoords[1]);
    }
  }
  return true;
}

}  // namespace

// Runs the pre-test, then narrows a simplex down to the nearest points of the cores, and adds the
// margins at the end. True means the query is settled, which includes shapes too far apart, for
// which nothing is reported.
bool StepBoxTriangleDistance::ClosestPoints(const btBoxShape& box, const btTransform& box_pose,
                                            const btTriangleShape& triangle,
                                            const btTransform& triangle_pose,
                                            btScalar max_distance_squared,
                                            btDiscreteCollisionDetectorInterface::Result& out) {
  btScalar distance = btScalar(0.);
  btVector3 normal_in_b(btScalar(0.), btScalar(0.), btScalar(0.));
  btVector3 point_on_a(0, 0, 0), point_on_b(0, 0, 0);
  Pair pair{box.getImplicitShapeDimensions(), triangle.m_vertices1, box_pose, triangle_pose};
  // Working around the midpoint keeps the coordinates small and so keeps more of their float
  // precision: origins at 1000 and 1002 become -1 and 1. The offset is added back to the reported
  // point.
  const btVector3 offset = (pair.a.getOrigin() + pair.b.getOrigin()) * btScalar(0.5);
  pair.a.getOrigin() -= offset;
  pair.b.getOrigin() -= offset;
  const btScalar margin_a = box.getMargin();
  const btScalar margin_b = triangle.getMargin();
  btVector3 axis(0, 1, 0);  // the detector's cached separating axis
  bool is_valid = false;
  bool check_simplex = false;
  // Below, only whether this is zero matters; the different numbers just tell the exits apart.
  int degenerate = 0;
  const btScalar margin = margin_a + margin_b;

  // Cores found intersecting: Bullet's penetration case, whatever the search below finds.
  if (IntersectionStatus(pair) == 0) return false;

  btScalar squared_distance = BT_LARGE_FLOAT;
  VoronoiSimplex simplex;
  for (int iterations = 0;;) {
    // `axis` points from the triangle toward the box, so the box is searched against it and the
    // triangle along it for the points that face each other.
    const btVector3 axis_a = (-axis) * pair.a.getBasis();
    const btVector3 axis_b = axis * pair.b.getBasis();
    const btVector3 p = pair.BoxSupport(axis_a);
    const btVector3 q = pair.TriangleSupport(axis_b);
    const btVector3 p_world = pair.a(p);
    const btVector3 q_world = pair.b(q);
    const btVector3 w = p_world - q_world;
    const btScalar delta = axis.dot(w);
    // delta over the axis's length is a lower bound on the core distance; both sides are
    // multiplied out to save a root and a division. With squared distance 16 and delta 12 the
    // bound is 3, so a squared limit of 4 stops here: 144 > 64.
    if ((delta > btScalar(0.0)) && (delta * delta > squared_distance * max_distance_squared)) {
      degenerate = 10;
      check_simplex = true;
      break;
    }
    if (simplex.InSimplex(w)) {
      degenerate = 1;
      check_simplex = true;
      break;
    }
    // How far the current distance could still shrink, as a squared length. Once this is within
    // the relative tolerance the simplex already holds the nearest points.
    const btScalar f0 = squared_distance - delta;
    const btScalar f1 = squared_distance * kRelError2;
    if (f0 <= f1) {
      degenerate = f0 <= btScalar(0.) ? 2 : 11;
      check_simplex = true;
      break;
    }
    simplex.AddVertex(w, p_world, q_world);
    btVector3 new_axis;
    if (!simplex.Closest(new_axis)) {
      degenerate = 3;
      check_simplex = true;
      break;
    }
    // The origin is on the simplex or nearly so: the cores touch. Storing the tiny axis makes the
    // checks after the loop see it.
    if (new_axis.length2() < kRelError2) {
      axis = new_axis;
      degenerate = 6;
      check_simplex = true;
      break;
    }
    const btScalar previous = squared_distance;
    squared_distance = new_axis.length2();
    // No measurable progress. This leaves before `axis` is replaced, so the normal is built from
    // the axis of the pass before.
    if (previous - squared_distance <= SIMD_EPSILON * previous) {
      check_simplex = true;
      degenerate = 12;
      break;
    }
    axis = new_axis;
    // Leaves with check_simplex false, so no result becomes valid and the caller is told to run
    // the full query.
    if (iterations++ > kMaxIterations) break;
    if (simplex.Full()) {
      degenerate = 13;
      break;
    }
  }

  if (check_simplex) {
    simplex.ComputePoints(point_on_a, point_on_b);
    normal_in_b = axis;
    const btScalar len_sqr = axis.length2();
    if (len_sqr < kRelError2) degenerate = 5;
    // A shorter axis cannot be normalized; is_valid then stays false and the function returns
    // false.
    if (len_sqr > SIMD_EPSILON * SIMD_EPSILON) {
      const btScalar rlen = btScalar(1.) / btSqrt(len_sqr);
      normal_in_b *= rlen;
      const btScalar s = btSqrt(squared_distance);
      // Moves the points from the cores out to the surfaces, toward each other. With axis (0, 0.1,
      // 0) and margins of 0.04, the box's point goes down 0.04, the triangle's goes up 0.04, and
      // the distance is 0.1 - 0.08 = 0.02.
      point_on_a -= axis * (margin_a / s);
      point_on_b += axis * (margin_b / s);
      distance = ((btScalar(1.) / rlen) - margin);
      is_valid = true;
    }
  }

  // Bullet's penetration case: left to Bullet.
  const bool catch_degenerate = degenerate && ((distance + margin) < kPenetrationTolerance);
  if (!is_valid || catch_degenerate) return false;

  // A negative distance means the margins overlap, and is reported whatever the limit; it needs
  // its own test because squaring would lose the sign.
  if ((distance < 0) || (distance * distance < max_distance_squared)) {
    // Bullet's check of the normal's direction. Its third reading, along the normal as first
    // found, is the same as the one along the normal itself here (no penetration pass changed
    // it), so it never wins and is left out.
    btScalar d1, d0;
    {
      const btVector3 axis_a = (normal_in_b)*pair.a.getBasis();
      const btVector3 axis_b = -normal_in_b * pair.b.getBasis();
      const btVector3 w = pair.a(pair.BoxSupport(axis_a)) - pair.b(pair.TriangleSupport(axis_b));
      // The separation measured along the reversed normal; `d0` below is the same along the normal
      // itself. The direction with the greater separation is the one to report.
      d1 = (-normal_in_b).dot(w) - margin;
    }
    {
      // The unshifted poses serve here because the shift changed just the origins, not the
      // rotations.
      const btVector3 axis_a = (-normal_in_b) * box_pose.getBasis();
      const btVector3 axis_b = normal_in_b * triangle_pose.getBasis();
      const btVector3 w = pair.a(pair.BoxSupport(axis_a)) - pair.b(pair.TriangleSupport(axis_b));
      d0 = normal_in_b.dot(w) - margin;
    }
    if (d1 > d0) normal_in_b *= -1;
    // The receiver gets the point on the triangle, moved back to world space, and the normal
    // pointing from the triangle toward the box.
    out.addContactPoint(normal_in_b, point_on_b + offset, distance);
  }
  return true;
}

}  // namespace engine::physics_detail
