#include "geometry/TextureMapping.h"

#include "geometry/MappingLanes.h"
#include "geometry/MeshTransform.h"
#include "geometry/MorvekFloatConversion.h"
#include "platform/system/Lanes.h"
#include "platform/system/Processor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

namespace Morvek::Mesh
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kSqrtEpsilon = 1.490116119385e-8;
constexpr double kTurn = 2.0 * std::numbers::pi;
// A point this far outside the unit cylinder's radius still counts as near its ends for a cap.
constexpr double kCapRadiusTolerance = 1.001;

// The functions the lanes run are always inlined: a function of its own would be built for the baseline processor,
// not for the vector extensions of the loop that calls it (see RunWithAvx512), and take the lanes through memory.

// Chooses between values by a condition: for doubles the plain conditional; for lanes of doubles (see Lanes below)
// each lane by its mask, all ones or all zeros, spelt out in bits: the compiler takes a conditional on a mask that
// is not straight from a comparison a lane at a time, with a jump each.
inline double Select(bool condition, double when_set, double when_clear)
{
    return condition ? when_set : when_clear;
}
template <class Mask, class Vector>
[[gnu::always_inline]] inline Vector Select(const Mask& mask, const Vector& when_set, const Vector& when_clear)
{
    return Vector((mask & Mask(when_set)) | (~mask & Mask(when_clear)));
}

// A constant as a double or in every lane.
template <class Value> [[gnu::always_inline]] inline Value Splat(double constant)
{
    if constexpr (std::is_same_v<Value, double>)
    {
        return constant;
    }
    else
    {
        return Value{} + constant;
    }
}

// -angle where y's sign bit is set, else angle.
inline double WithSignOf(double angle, double y)
{
    return std::signbit(y) ? -angle : angle;
}
template <class Vector> [[gnu::always_inline]] inline Vector WithSignOf(const Vector& angle, const Vector& y)
{
    using Mask = decltype(angle < y);
    const Mask sign_bits = Mask{} | std::numeric_limits<std::int64_t>::min();
    return Vector(Mask(angle) ^ (Mask(y) & sign_bits));
}

// atan(x) for x in [0, 1], to within an ulp or two: above 0.66 through atan(x) = pi/4 + atan((x - 1) / (x + 1)),
// then a rational approximation in x^2. It leaves out the branches and the generality of std::atan2, which takes
// most of a cylinder or sphere mapping's time. For doubles or lanes of them.
template <class Value> [[gnu::always_inline]] inline Value AtanOfUnitInterval(const Value& x)
{
    constexpr double kP[] = {-8.750608600031904122785e-1, -1.615753718733365076637e1, -7.500855792314704667340e1,
                             -1.228866684490136173410e2, -6.485021904942025371773e1};
    constexpr double kQ[] = {2.485846490142306297962e1, 1.650270098316988542046e2, 4.328810604912902668951e2,
                             4.853903996359136964868e2, 1.945506571482613964425e2};
    // The part of pi/4 that a double misses.
    constexpr double kQuarterPiLowBits = 0.5 * 6.123233995736765886130e-17;
    const auto reduced = x > 0.66;
    const Value t = Select(reduced, Value((x - 1.0) / (x + 1.0)), x);
    const Value z = t * t;
    const Value p = (((kP[0] * z + kP[1]) * z + kP[2]) * z + kP[3]) * z + kP[4];
    const Value q = ((((z + kQ[0]) * z + kQ[1]) * z + kQ[2]) * z + kQ[3]) * z + kQ[4];
    const Value base = Select(reduced, Splat<Value>(std::numbers::pi / 4.0), Splat<Value>(0.0));
    return base + (t * z * p / q + t + Select(reduced, Splat<Value>(kQuarterPiLowBits), Splat<Value>(0.0)));
}

// The angle of (x, y) in (-pi, pi], as std::atan2 gives it for finite values, and 0 for (0, 0).
template <class Value> [[gnu::always_inline]] inline Value AngleOf(const Value& y, const Value& x)
{
    const Value ax = Select(x < 0.0, Value(-x), x);
    const Value ay = Select(y < 0.0, Value(-y), y);
    const auto x_larger = ax > ay;
    const Value larger = Select(x_larger, ax, ay);
    const Value smaller = Select(x_larger, ay, ax);
    Value angle = AtanOfUnitInterval(Select(larger > 0.0, Value(smaller / larger), Splat<Value>(0.0)));
    angle = Select(ay > ax, Value(std::numbers::pi / 2.0 - angle), angle);
    angle = Select(x < 0.0, Value(std::numbers::pi - angle), angle);
    return WithSignOf(angle, y);
}

// An angle as a fraction of a turn in [0, 1]: negative angles wrap up by a turn, and what rounding leaves just
// below 0 or above 1 is held there.
template <class Value> [[gnu::always_inline]] inline Value FractionOfTurn(const Value& angle)
{
    const Value u = angle / kTurn;
    const Value wrapped = Select(u < -kEpsilon, Value(u + 1.0), Select(u < 0.0, Splat<Value>(0.0), u));
    return Select(wrapped > 1.0, Splat<Value>(1.0), wrapped);
}

double Clamp01(double value)
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

Float2 ToFloat2(double u, double v)
{
    return {ToNearestFloat(u), ToNearestFloat(v)};
}

// Which of the point's components each side's (s, t) takes, and whether s is reversed. Entry 0 serves any other
// side number.
struct SideAxes
{
    int s_axis;
    double s_sign;
    int t_axis;
};

constexpr SideAxes kSideAxes[] = {
    {0, 1.0, 1}, {1, -1.0, 2}, {1, 1.0, 2}, {0, 1.0, 2}, {0, -1.0, 2}, {0, -1.0, 1}, {0, 1.0, 1},
};

// Moves positions into the mapping's cube and normals into its scaling: the mapping's transforms, with an affine
// mesh transform folded in once; a projective one moves each position first.
class CubeMapper
{
public:
    CubeMapper(const double (&point)[3][4], const double (&normal)[3][3], const MeshTransform& transform)
        : m_projective(transform.IsAffine() ? nullptr : &transform)
    {
        const double(&x)[4][4] = transform.Xform().m;
        const double(&nx)[4][4] = transform.NormalXform().m;
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                m_point[row][column] =
                    m_projective != nullptr
                        ? point[row][column]
                        : point[row][0] * x[0][column] + point[row][1] * x[1][column] + point[row][2] * x[2][column];
                m_normal[row][column] =
                    normal[row][0] * nx[0][column] + normal[row][1] * nx[1][column] + normal[row][2] * nx[2][column];
            }
            m_point[row][3] = m_projective != nullptr ? point[row][3]
                                                      : point[row][0] * x[0][3] + point[row][1] * x[1][3] +
                                                            point[row][2] * x[2][3] + point[row][3];
        }
    }

    bool IsProjective() const { return m_projective != nullptr; }

    // The position as the point transform takes it: widened, and first moved by a projective mesh transform.
    CMorvekPoint3 Moved(const Float3& position) const
    {
        return m_projective != nullptr ? MovedAs<true>(position) : MovedAs<false>(position);
    }
    // The same, with whether the mesh transform is projective fixed by the caller for a whole run of positions.
    template <bool kProjective> CMorvekPoint3 MovedAs(const Float3& position) const
    {
        const CMorvekPoint3 p{position.x, position.y, position.z};
        if constexpr (kProjective)
        {
            return m_projective->Point(p);
        }
        return p;
    }

    // One row of the point transform on a moved position, or on a pair of them.
    template <class Point> [[gnu::always_inline]] static auto Row(const double (&row)[4], const Point& p)
    {
        return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
    }

    template <class Point> [[gnu::always_inline]] Point Mapped(const Point& moved) const
    {
        return {Row(m_point[0], moved), Row(m_point[1], moved), Row(m_point[2], moved)};
    }

    CMorvekPoint3 Point(const Float3& position) const { return Mapped(Moved(position)); }

    CMorvekPoint3 Normal(const Float3& normal) const { return Normal(CMorvekPoint3{normal.x, normal.y, normal.z}); }
    template <class Point> [[gnu::always_inline]] Point Normal(const Point& n) const
    {
        return {m_normal[0][0] * n.x + m_normal[0][1] * n.y + m_normal[0][2] * n.z,
                m_normal[1][0] * n.x + m_normal[1][1] * n.y + m_normal[1][2] * n.z,
                m_normal[2][0] * n.x + m_normal[2][1] * n.y + m_normal[2][2] * n.z};
    }

private:
    const MeshTransform* m_projective;
    double m_point[3][4];
    double m_normal[3][3];
};

// The loops that run on lanes: the box mapping's, the wall of an uncapped cylinder's and the sphere's (see
// TextureMapping::Evaluate).
enum class LaneLoop
{
    kBox,
    kCylinderWall,
    kSphere,
};

// What a loop on lanes reads and writes: out has room for every position evaluated; normals is empty or holds one
// normal per position, sides empty or room for each.
struct LaneRun
{
    const CubeMapper& cube;
    bool capped;
    std::span<Float2> out;
    std::span<std::uint8_t> sides;
    std::span<const Float3> positions;
    std::span<const Float3> normals;
};

#if MORVEK_SYSTEM_HAS_LANES && MORVEK_SYSTEM_HAS_X86_EXTENSIONS
// The loops on N lanes: they take N vertices at a time, with every choice made by comparisons, without a jump per
// vertex.
template <std::size_t N> struct Lanes
{
    using Doubles = typename MorvekSystem::Lanes<N>::Doubles;
    using Masks = typename MorvekSystem::Lanes<N>::Masks;
    using Floats = typename MorvekSystem::Lanes<N>::Floats;
    using FloatPairs = typename MorvekSystem::Lanes<N>::FloatPairs;
    using Bytes = typename MorvekSystem::Lanes<N>::Bytes;
    // The lanes' vertex indices, one by one.
    using Index = std::array<std::size_t, N>;
    // N vertices in a row from first on, read and written as whole runs of floats.
    struct InARow
    {
        std::size_t first;
    };

    struct Points
    {
        Doubles x;
        Doubles y;
        Doubles z;
    };

    // In each lane, the axis of the larger of x and y, or z when capped and it is larger still, as masks of
    // whether it is y and whether it is z (comparisons of doubles give the masks; SSE2 compares no 64-bit
    // integers), with the component along it.
    struct Dominant
    {
        Masks on_y;
        Masks on_z;
        Doubles component;
    };

    static constexpr Masks kSignBits = Masks{} | std::numeric_limits<std::int64_t>::min();

    // The lanes one by one, unrolled: the compiler keeps a loop over lanes as a loop, with the lanes in memory.
    using EveryLane = std::make_index_sequence<N>;
    static constexpr EveryLane kEveryLane{};
    using EveryPairLane = std::make_index_sequence<2 * N>;
    static constexpr EveryPairLane kEveryPairLane{};

    // Whether the mesh transform is projective is fixed for the run, so that the common affine run keeps its
    // values in registers.
    template <LaneLoop kLoop, bool kProjective> [[gnu::always_inline]] static void Run(const LaneRun& run)
    {
        const std::size_t count = run.out.size();
        std::size_t first = 0;
        for (; first + N <= count; first += N)
        {
            Group<kLoop, kProjective>(run, InARow{first});
        }
        if (first < count)
        {
            // Past the end the lanes repeat the last vertex, and each writes the same values to it.
            Index index;
            for (std::size_t k = 0; k < N; ++k)
            {
                index[k] = std::min(first + k, count - 1);
            }
            Group<kLoop, kProjective>(run, index);
        }
    }

private:
    static const Index& Indices(const Index& index) { return index; }
    static Index Indices(InARow lanes) { return Consecutive(lanes.first, kEveryLane); }

    [[gnu::always_inline]] static Doubles Magnitude(const Doubles& value) { return Doubles(Masks(value) & ~kSignBits); }

    [[gnu::always_inline]] static Dominant DominantAxes(const Points& v, bool capped)
    {
        const Doubles ax = Magnitude(v.x);
        const Doubles ay = Magnitude(v.y);
        const Masks x_wins = ax >= ay;
        Dominant dominant{~x_wins, Masks{}, Select(x_wins, v.x, v.y)};
        if (capped)
        {
            const Masks z_wins = Magnitude(v.z) > Select(x_wins, ax, ay);
            dominant.on_y &= ~z_wins;
            dominant.on_z = z_wins;
            dominant.component = Select(z_wins, v.z, dominant.component);
        }
        return dominant;
    }

    // The points at the lanes' indices, widened to double. Each lane's values go straight into the registers:
    // built in memory and loaded whole, the lanes would wait for the stores of their parts.
    template <class Point, std::size_t... K>
    [[gnu::always_inline]] static Points Gather(const Point* points, const Index& index, std::index_sequence<K...>)
    {
        return {Doubles{double(points[index[K]].x)...}, Doubles{double(points[index[K]].y)...},
                Doubles{double(points[index[K]].z)...}};
    }
    template <class Point> [[gnu::always_inline]] static Points Gather(const Point* points, const Index& index)
    {
        return Gather(points, index, kEveryLane);
    }
    // The points in a row, widened to double: their floats taken whole, in three runs of N, and sorted into
    // components in the registers rather than read a float at a time.
    [[gnu::always_inline]] static Points Gather(const Float3* points, InARow lanes)
    {
        static_assert(sizeof(Float3) == 3 * sizeof(float));
        const char* bytes = reinterpret_cast<const char*>(points + lanes.first);
        const Doubles runs[3] = {Widened(bytes, kEveryLane), Widened(bytes + N * sizeof(float), kEveryLane),
                                 Widened(bytes + 2 * N * sizeof(float), kEveryLane)};
        return {Component<0>(runs, kEveryLane), Component<1>(runs, kEveryLane), Component<2>(runs, kEveryLane)};
    }
    // The N floats at bytes, widened.
    template <std::size_t... K>
    [[gnu::always_inline]] static Doubles Widened(const char* bytes, std::index_sequence<K...>)
    {
        float floats[N];
        std::memcpy(floats, bytes, sizeof(floats));
        return Doubles{double(floats[K])...};
    }
    // Lanes 3 k + c of the three runs, for every lane k: first from the first two runs, then from the third.
    template <std::size_t kComponent, std::size_t... K>
    [[gnu::always_inline]] static Doubles Component(const Doubles (&runs)[3], std::index_sequence<K...>)
    {
        constexpr std::size_t kFromFirstTwo = 2 * N;
        const Doubles first_two =
            MorvekSystem::ShuffledLanes<int(3 * K + kComponent < kFromFirstTwo ? 3 * K + kComponent : 0)...>(runs[0],
                                                                                                             runs[1]);
        return MorvekSystem::ShuffledLanes<int(
            3 * K + kComponent < kFromFirstTwo ? K : 3 * K + kComponent - kFromFirstTwo + N)...>(first_two, runs[2]);
    }

    // The positions at the lanes as the point transform takes them (see CubeMapper::Moved).
    template <bool kProjective, class Where>
    [[gnu::always_inline]] static Points Moved(const LaneRun& run, const Where& where)
    {
        if constexpr (kProjective)
        {
            const Index index = Indices(where);
            CMorvekPoint3 moved[N];
            for (std::size_t k = 0; k < N; ++k)
            {
                moved[k] = run.cube.MovedAs<true>(run.positions[index[k]]);
            }
            return Gather(moved, Consecutive(0, kEveryLane));
        }
        else
        {
            return Gather(run.positions.data(), where);
        }
    }

    template <std::size_t... K> static Index Consecutive(std::size_t first, std::index_sequence<K...>)
    {
        return {(first + K)...};
    }

    template <std::size_t... K>
    [[gnu::always_inline]] static Doubles SquareRoot(const Doubles& value, std::index_sequence<K...>)
    {
        return Doubles{std::sqrt(value[K])...};
    }

    // The lanes' masks or-ed into every lane by halves: one test of a lane then answers for all, where taking the
    // lanes out one by one would test each. Eight lanes narrow their masks to a byte each instead, in one step, and
    // test the bytes as one word: folding costs them three shuffles across the register.
    template <std::size_t kHalf, std::size_t... K>
    [[gnu::always_inline]] static Masks Folded(const Masks& mask, std::index_sequence<K...> lanes)
    {
        if constexpr (kHalf == 0)
        {
            return mask;
        }
        else
        {
            return Folded<kHalf / 2>(mask | MorvekSystem::ShuffledLanes<int(K ^ kHalf)...>(mask, mask), lanes);
        }
    }
    [[gnu::always_inline]] static bool AllClear(const Masks& mask)
    {
        if constexpr (N == 8)
        {
            const Bytes bytes = MorvekSystem::ConvertedLanes<Bytes>(mask);
            std::uint64_t word = 0;
            std::memcpy(&word, &bytes, sizeof(word));
            return word == 0;
        }
        return Folded<N / 2>(mask, kEveryLane)[0] == 0;
    }

    // The lanes rounded to float as ToNearestFloat rounds them, by comparisons without a test: a lane beyond the
    // float range is first the double infinity of its sign, a NaN the one quiet NaN, each of which converts to the
    // float's own. The choices stay among doubles, so that their masks need not be narrowed to the floats' size.
    [[gnu::always_inline]] static Floats Narrowed(const Doubles& value)
    {
        const Doubles beyond = Select(value == value, Doubles((Masks(value) & kSignBits) | kInfinityBits),
                                      Splat<Doubles>(std::numeric_limits<double>::quiet_NaN()));
        return MorvekSystem::ConvertedLanes<Floats>(Select(Magnitude(value) <= kLargestFloat, value, beyond));
    }
    static constexpr Masks kInfinityBits =
        Masks{} | std::bit_cast<std::int64_t>(std::numeric_limits<double>::infinity());
    static constexpr double kLargestFloat = std::numeric_limits<float>::max();

    // The lanes' coordinates rounded to float as ToNearestFloat rounds them. Eight lanes take the comparisons of
    // Narrowed, which their mask registers make cheap, where a test of the group's range first costs more; fewer
    // lanes, without mask registers, would shuffle each mask down to the floats' size, and one test of the group's
    // range, which a coordinate nearly never leaves, costs less.
    template <class Where>
    [[gnu::always_inline]] static void StoreCoordinates(std::span<Float2> out, const Where& where, const Doubles& u,
                                                        const Doubles& v)
    {
        if constexpr (N < 8)
        {
            if (AllClear(~((Magnitude(u) <= kLargestFloat) & (Magnitude(v) <= kLargestFloat))))
            {
                Put(out, where, MorvekSystem::ConvertedLanes<Floats>(u), MorvekSystem::ConvertedLanes<Floats>(v),
                    kEveryLane);
            }
            else
            {
                Put(out, where, EachNarrowed(u, kEveryLane), EachNarrowed(v, kEveryLane), kEveryLane);
            }
        }
        else
        {
            Put(out, where, Narrowed(u), Narrowed(v), kEveryLane);
        }
    }
    // A lane at a time, for a group with a lane beyond the float range.
    template <std::size_t... K>
    [[gnu::always_inline]] static Floats EachNarrowed(const Doubles& value, std::index_sequence<K...>)
    {
        return Floats{ToNearestFloat(value[K])...};
    }
    template <std::size_t... K>
    [[gnu::always_inline]] static void Put(std::span<Float2> out, const Index& index, const Floats& u, const Floats& v,
                                           std::index_sequence<K...>)
    {
        ((out[index[K]] = Float2{u[K], v[K]}), ...);
    }
    // In a row, the pairs go out interleaved, in one store.
    template <std::size_t... K>
    [[gnu::always_inline]] static void Put(std::span<Float2> out, InARow lanes, const Floats& u, const Floats& v,
                                           std::index_sequence<K...>)
    {
        static_assert(sizeof(Float2) == 2 * sizeof(float));
        const FloatPairs pairs = Interleaved(u, v, kEveryPairLane);
        std::memcpy(static_cast<void*>(out.data() + lanes.first), &pairs, sizeof(pairs));
    }
    template <std::size_t... J>
    [[gnu::always_inline]] static FloatPairs Interleaved(const Floats& u, const Floats& v, std::index_sequence<J...>)
    {
        return MorvekSystem::ShuffledLanes<int(J / 2 + J % 2 * N)...>(u, v);
    }

    template <std::size_t... K>
    [[gnu::always_inline]] static void StoreSides(std::span<std::uint8_t> sides, const Index& index, const Masks& side,
                                                  std::index_sequence<K...>)
    {
        ((sides[index[K]] = std::uint8_t(side[K])), ...);
    }
    template <std::size_t... K>
    [[gnu::always_inline]] static void StoreSides(std::span<std::uint8_t> sides, InARow lanes, const Masks& side,
                                                  std::index_sequence<K...>)
    {
        const Bytes values = MorvekSystem::ConvertedLanes<Bytes>(side);
        std::memcpy(sides.data() + lanes.first, &values, sizeof(values));
    }

    // The vertices at the lanes.
    template <LaneLoop kLoop, bool kProjective, class Where>
    [[gnu::always_inline]] static void Group(const LaneRun& run, const Where& where)
    {
        const Points r = run.cube.Mapped(Moved<kProjective>(run, where));
        if constexpr (kLoop == LaneLoop::kCylinderWall)
        {
            StoreCoordinates(run.out, where, FractionOfTurn(AngleOf(r.y, r.x)), Doubles(0.5 * r.z + 0.5));
            return;
        }
        if constexpr (kLoop == LaneLoop::kSphere)
        {
            const Doubles latitude =
                Select(r.z == 0.0, Splat<Doubles>(0.0), AngleOf(r.z, SquareRoot(r.x * r.x + r.y * r.y, kEveryLane)));
            const Doubles v = latitude / std::numbers::pi + 0.5;
            StoreCoordinates(run.out, where, FractionOfTurn(AngleOf(r.y, r.x)),
                             Select(v <= 0.0, Splat<Doubles>(0.0), Select(v > 1.0, Splat<Doubles>(1.0), v)));
            return;
        }
        // The normal decides unless it has nothing along its own dominant axis. Its length plays no part, so it is
        // not unitized.
        // The position's axis is worked out only for the groups that need it.
        Dominant dominant;
        if (run.normals.empty())
        {
            dominant = DominantAxes(r, run.capped);
        }
        else
        {
            dominant = DominantAxes(run.cube.Normal(Gather(run.normals.data(), where)), run.capped);
            const Masks by_position = dominant.component == 0.0;
            if (!AllClear(by_position))
            {
                const Dominant by_point = DominantAxes(r, run.capped);
                dominant.on_y = Select(by_position, by_point.on_y, dominant.on_y);
                dominant.on_z = Select(by_position, by_point.on_z, dominant.on_z);
                dominant.component = Select(by_position, by_point.component, dominant.component);
            }
        }
        // The side's (s, t) (see SideCoordinates): sides 1 and 2 take (y, z), 3 and 4 (x, z), 5 and 6 (x, y), s
        // reversed on sides 1, 4 and 5. Reversing flips the sign bit, which changes u and v only for a NaN, and
        // that becomes the one quiet NaN.
        const Masks negative = dominant.component < 0.0;
        const Masks on_x = ~(dominant.on_y | dominant.on_z);
        const Doubles s = Doubles(Masks(Select(on_x, r.y, r.x)) ^ ((negative ^ dominant.on_y) & kSignBits));
        const Doubles t = Select(dominant.on_z, r.y, r.z);
        StoreCoordinates(run.out, where, Doubles(0.5 * s + 0.5), Doubles(0.5 * t + 0.5));
        if (!run.sides.empty())
        {
            // Side 2 a + 1 on axis a (0 to 2) when the component is negative, 2 a + 2 else.
            StoreSides(run.sides, where, 2 + negative + (dominant.on_y & 2) + (dominant.on_z & 4), kEveryLane);
        }
    }
};

// Eight vertices fill an AVX-512 register, four an AVX2 one. The results are the bits of the loops for one vertex
// at a time: this file is built without contracting a multiply and an add into one rounding.
template <LaneLoop kLoop, bool kProjective> MORVEK_SYSTEM_FOR_AVX512 void RunWithAvx512(const LaneRun& run)
{
    Lanes<8>::Run<kLoop, kProjective>(run);
}

template <LaneLoop kLoop, bool kProjective> MORVEK_SYSTEM_FOR_AVX2 void RunWithAvx2(const LaneRun& run)
{
    Lanes<4>::Run<kLoop, kProjective>(run);
}
#endif

// Runs the loop on lanes of the width and answers true, or answers false for a width without lanes, whose loop then
// takes a vertex at a time. The width is one the processor runs (see MappingLanes::Supports).
template <LaneLoop kLoop> bool RunOnLanes(const LaneRun& run, std::size_t width)
{
#if MORVEK_SYSTEM_HAS_LANES && MORVEK_SYSTEM_HAS_X86_EXTENSIONS
    const bool projective = run.cube.IsProjective();
    if (width == 8)
    {
        projective ? RunWithAvx512<kLoop, true>(run) : RunWithAvx512<kLoop, false>(run);
        return true;
    }
    if (width == 4)
    {
        projective ? RunWithAvx2<kLoop, true>(run) : RunWithAvx2<kLoop, false>(run);
        return true;
    }
#else
    (void)run;
    (void)width;
#endif
    return false;
}

// The side of the box a vertex belongs to, a vertex at a time (see TextureMapping::Evaluate): that of its dominant
// axis, the larger in magnitude of x and y (x when equal), or z when capped and larger still, on the side of the
// component's sign. The normal decides unless it has nothing along its own dominant axis; its length plays no part,
// so it is not unitized.
struct DominantAxis
{
    int axis;
    double component;
};

DominantAxis DominantAxisOf(const CMorvekPoint3& v, bool capped)
{
    const double ax = std::fabs(v.x);
    const double ay = std::fabs(v.y);
    DominantAxis dominant = ax >= ay ? DominantAxis{0, v.x} : DominantAxis{1, v.y};
    if (capped && std::fabs(v.z) > std::fabs(dominant.component))
    {
        dominant = {2, v.z};
    }
    return dominant;
}

int BoxSide(const CMorvekPoint3& r, const CMorvekPoint3* normal, bool capped)
{
    DominantAxis dominant{0, 0.0};
    if (normal != nullptr)
    {
        dominant = DominantAxisOf(*normal, capped);
    }
    if (dominant.component == 0.0)
    {
        dominant = DominantAxisOf(r, capped);
    }
    return 2 * dominant.axis + (dominant.component < 0.0 ? 1 : 2);
}

// The normal transform needs the box's length along each axis; 0 counts as 2.
double BoxLength(MappingInterval interval)
{
    const double length = interval.max - interval.min;
    return length == 0.0 ? 2.0 : length;
}

} // namespace

TextureMapping::TextureMapping() : m_kind(Kind::kPlane), m_capped(false)
{
    SetBox(MappingFrame(), MappingInterval(), MappingInterval(), MappingInterval());
}

TextureMapping::~TextureMapping() = default;

void TextureMapping::SetBox(const MappingFrame& frame, MappingInterval dx, MappingInterval dy, MappingInterval dz)
{
    const MappingInterval intervals[3] = {dx, dy, dz};
    const CMorvekPoint3 axes[3] = {frame.x_axis, frame.y_axis, frame.z_axis};
    CMorvekPoint3 centre = frame.origin;
    for (int k = 0; k < 3; ++k)
    {
        centre = centre + axes[k] * (0.5 * (intervals[k].min + intervals[k].max));
    }
    for (int k = 0; k < 3; ++k)
    {
        const double length = BoxLength(intervals[k]);
        const CMorvekPoint3 row = axes[k] * (2.0 / length);
        m_point[k][0] = row.x;
        m_point[k][1] = row.y;
        m_point[k][2] = row.z;
        m_point[k][3] = -row.Dot(centre);
        const CMorvekPoint3 normal_row = axes[k] * (0.5 * length);
        m_normal[k][0] = normal_row.x;
        m_normal[k][1] = normal_row.y;
        m_normal[k][2] = normal_row.z;
    }
}

void TextureMapping::SetPlaneMapping(const MappingFrame& frame, MappingInterval dx, MappingInterval dy,
                                     MappingInterval dz)
{
    SetBox(frame, dx, dy, dz);
    m_kind = Kind::kPlane;
    m_capped = false;
}

void TextureMapping::SetBoxMapping(const MappingFrame& frame, MappingInterval dx, MappingInterval dy,
                                   MappingInterval dz, bool capped)
{
    SetBox(frame, dx, dy, dz);
    m_kind = Kind::kBox;
    m_capped = capped;
}

bool TextureMapping::SetCylinderMapping(const CMorvekPoint3& centre, double radius, double height, bool capped)
{
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) || !std::isfinite(radius) ||
        !std::isfinite(height))
    {
        return false;
    }
    const double r = radius == 0.0 ? 1.0 : radius;
    MappingFrame frame;
    frame.origin = centre;
    SetBox(frame, {-r, r}, {-r, r}, {-0.5 * height, 0.5 * height});
    m_kind = Kind::kCylinder;
    m_capped = capped;
    return true;
}

bool TextureMapping::SetSphereMapping(const CMorvekPoint3& centre, double radius)
{
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) || !std::isfinite(radius))
    {
        return false;
    }
    MappingFrame frame;
    frame.origin = centre;
    SetBox(frame, {-radius, radius}, {-radius, radius}, {-radius, radius});
    m_kind = Kind::kSphere;
    m_capped = false;
    return true;
}

void TextureMapping::SetSurfaceParameterMapping()
{
    m_kind = Kind::kSurfaceParameters;
    m_capped = false;
}

CMorvekPoint3 TextureMapping::MapPoint(const CMorvekPoint3& point) const
{
    return {m_point[0][0] * point.x + m_point[0][1] * point.y + m_point[0][2] * point.z + m_point[0][3],
            m_point[1][0] * point.x + m_point[1][1] * point.y + m_point[1][2] * point.z + m_point[1][3],
            m_point[2][0] * point.x + m_point[2][1] * point.y + m_point[2][2] * point.z + m_point[2][3]};
}

CMorvekPoint3 TextureMapping::MapNormal(const CMorvekPoint3& normal) const
{
    return {m_normal[0][0] * normal.x + m_normal[0][1] * normal.y + m_normal[0][2] * normal.z,
            m_normal[1][0] * normal.x + m_normal[1][1] * normal.y + m_normal[1][2] * normal.z,
            m_normal[2][0] * normal.x + m_normal[2][1] * normal.y + m_normal[2][2] * normal.z};
}

void TextureMapping::SideCoordinates(const CMorvekPoint3& r, int side, double& s, double& t)
{
    // Reversing by a factor of -1 is exact: s is bit for bit the negated component.
    const SideAxes& axes = kSideAxes[side >= kSideXMinus && side <= kSideZPlus ? side : 0];
    const double components[3] = {r.x, r.y, r.z};
    s = axes.s_sign * components[axes.s_axis];
    t = components[axes.t_axis];
}

void TextureMapping::Evaluate(std::span<Float2> out, std::span<std::uint8_t> sides, std::span<const Float3> positions,
                              std::span<const Float3> normals, const MeshTransform& transform) const
{
    EvaluateOnLanes(MappingLanes::Widest(), out, sides, positions, normals, transform);
}

void TextureMapping::EvaluateOnLanes(std::size_t width, std::span<Float2> out, std::span<std::uint8_t> sides,
                                     std::span<const Float3> positions, std::span<const Float3> normals,
                                     const MeshTransform& transform) const
{
    const std::size_t count = std::min(positions.size(), out.size());
    const bool with_normals = normals.size() == positions.size();
    const bool with_sides = sides.size() >= count && !sides.empty();
    const CubeMapper cube(m_point, m_normal, transform);
    switch (m_kind)
    {
    case Kind::kPlane:
        for (std::size_t i = 0; i < count; ++i)
        {
            const CMorvekPoint3 r = cube.Point(positions[i]);
            out[i] = ToFloat2(0.5 * r.x + 0.5, 0.5 * r.y + 0.5);
        }
        break;
    case Kind::kBox:
    {
        const std::span<const Float3> box_normals = with_normals ? normals : std::span<const Float3>();
        const std::span<std::uint8_t> box_sides = with_sides ? sides : std::span<std::uint8_t>();
        if (RunOnLanes<LaneLoop::kBox>({cube, m_capped, out.first(count), box_sides, positions, box_normals}, width))
        {
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            const CMorvekPoint3 r = cube.Point(positions[i]);
            CMorvekPoint3 normal;
            if (with_normals)
            {
                normal = cube.Normal(normals[i]);
            }
            const int side = BoxSide(r, with_normals ? &normal : nullptr, m_capped);
            double s = 0.0;
            double t = 0.0;
            SideCoordinates(r, side, s, t);
            out[i] = ToFloat2(0.5 * s + 0.5, 0.5 * t + 0.5);
            if (with_sides)
            {
                sides[i] = static_cast<std::uint8_t>(side);
            }
        }
        return;
    }
    case Kind::kCylinder:
        if (!m_capped && RunOnLanes<LaneLoop::kCylinderWall>({cube, false, out.first(count), {}, positions, {}}, width))
        {
            break;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            const CMorvekPoint3 r = cube.Point(positions[i]);
            // Only the caps need the distance from the axis.
            const double rho = m_capped ? std::sqrt(r.x * r.x + r.y * r.y) : 0.0;
            const double height = std::fabs(r.z);
            // 0: the wall; else the cap on the side of this sign.
            double cap = 0.0;
            if (m_capped)
            {
                if (height > 1.0 + kSqrtEpsilon)
                {
                    cap = height > rho ? r.z : 0.0;
                }
                else if (rho <= kCapRadiusTolerance && with_normals)
                {
                    const CMorvekPoint3 n = cube.Normal(normals[i]);
                    const double nz = std::fabs(n.z);
                    cap = nz > std::fabs(n.x) && nz > std::fabs(n.y) ? n.z : 0.0;
                }
            }
            if (cap != 0.0)
            {
                double x = cap < 0.0 ? -r.x : r.x;
                double y = r.y;
                if (rho > 1.0)
                {
                    x /= rho;
                    y /= rho;
                }
                out[i] = ToFloat2(Clamp01(0.5 * x + 0.5), Clamp01(0.5 * y + 0.5));
                continue;
            }
            const double v = 0.5 * r.z + 0.5;
            out[i] = ToFloat2(FractionOfTurn(AngleOf(r.y, r.x)), m_capped ? Clamp01(v) : v);
        }
        break;
    case Kind::kSphere:
        if (RunOnLanes<LaneLoop::kSphere>({cube, false, out.first(count), {}, positions, {}}, width))
        {
            break;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            const CMorvekPoint3 r = cube.Point(positions[i]);
            const double latitude = r.z == 0.0 ? 0.0 : AngleOf(r.z, std::sqrt(r.x * r.x + r.y * r.y));
            const double v = latitude / std::numbers::pi + 0.5;
            out[i] = ToFloat2(FractionOfTurn(AngleOf(r.y, r.x)), v <= 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
        }
        break;
    case Kind::kSurfaceParameters:
        for (std::size_t i = 0; i < count; ++i)
        {
            out[i] = Float2{};
        }
        break;
    }
    if (with_sides)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            sides[i] = kSideXMinus;
        }
    }
}

} // namespace Morvek::Mesh
