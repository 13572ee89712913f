#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace Orvex::Math
{

namespace Delaunay
{
struct Point;
} // namespace Delaunay

// Delaunay triangulation of points in the plane by sweep-hull insertion:
// points are added in order of their distance from a seed triangle's
// circumcentre, each joined to the hull edges it sees (found through a hash of
// hull points by angle) and legalised by edge flips.
//
// Everything is computed by the constructor; afterwards the object is only
// read. Triangles all have the seed triangle's orientation (clockwise when y
// points up). Input with fewer than three distinct, non-collinear points gives
// no triangles and no failure. Input that cannot be triangulated (a coordinate
// that is not finite, or arithmetic that overflows into an unresolvable
// configuration) gives no triangles and HasFailed() true; nothing is thrown
// except std::bad_alloc.
class CDelaunayTriangulation
{
public:
    using Index = std::uint64_t;
    static constexpr Index InvalidIndex = std::numeric_limits<Index>::max();

    // Reads coords as (x, y) pairs; a trailing odd value is ignored. The list
    // is not kept.
    explicit CDelaunayTriangulation(const std::vector<double>& coords);

    // Three point indices per triangle.
    const std::vector<Index>& GetTriangles() const { return m_triangles; }
    // The opposite half-edge of each entry of the triangles, InvalidIndex on the hull.
    const std::vector<Index>& GetHalfEdges() const { return m_halfEdges; }
    const std::vector<Index>& GetHullPrevious() const { return m_hullPrevious; }
    const std::vector<Index>& GetHullNext() const { return m_hullNext; }
    const std::vector<Index>& GetHullTriangle() const { return m_hullTriangle; }
    Index GetHullStart() const { return m_hullStart; }
    double GetCentreX() const { return m_centreX; }
    double GetCentreY() const { return m_centreY; }

    bool HasFailed() const { return m_failure != nullptr; }
    // "Cannot link edge" or another short reason, or null when it succeeded.
    const char* GetFailure() const { return m_failure; }

protected:
    Index AddTriangle(Index i0, Index i1, Index i2, Index a, Index b, Index c);
    // False (and the triangulation marked failed) when a half-edge index lies
    // beyond the end of the half-edge list.
    bool Link(Index a, Index b);
    Index HashKey(double x, double y) const;

private:
    void Triangulate(const std::vector<double>& coords);
    // The hull of the seed triangle, its edge hash and its triangle.
    void StartHull(const std::vector<double>& coords, Index i0, Index i1, Index i2);
    // Joins point i to every hull edge it sees and legalises the new triangles.
    void InsertPoint(const std::vector<double>& coords, Index i);
    // The first hull edge, from a point found through the edge hash, that p
    // sees; start is where the search began. InvalidIndex when p sees none.
    Index FindVisibleEdge(const std::vector<double>& coords, Delaunay::Point p, Index& start) const;
    Index Legalize(const std::vector<double>& coords, Index a);
    void Fail(const char* reason);
    // Sets half-edge e to its twin, appending when e is the next index.
    bool SetHalfEdge(Index e, Index twin);

    std::vector<Index> m_triangles;
    std::vector<Index> m_halfEdges;
    std::vector<Index> m_hullPrevious;
    std::vector<Index> m_hullNext;
    std::vector<Index> m_hullTriangle;
    Index m_hullStart = 0;
    std::vector<Index> m_edgeHash;
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    Index m_hashSize = 0;
    std::vector<Index> m_edgeStack;
    const char* m_failure = nullptr;
};

namespace Delaunay
{

struct Point
{
    double x;
    double y;
};

// Squared circumradius of A, B, C; the largest finite double when they are
// degenerate (coincident or collinear).
double SquaredCircumradius(Point a, Point b, Point c);
// True when P lies strictly inside the circumcircle of A, B, C (taken in the
// triangulation's orientation); a NaN determinant counts as inside.
bool InCircle(Point a, Point b, Point c, Point p);
// True when P, Q, R turn counter-clockwise (y up).
bool Orient(Point p, Point q, Point r);

} // namespace Delaunay

} // namespace Orvex::Math
