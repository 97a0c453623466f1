// Benchmarks of the math library: matrix product and inverse, and the frustum and box tests of culling
// and picking.
#include "core/Math.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Combines a rotation, a translation and a perspective projection, so the operands are general
// matrices; k varies both angle and offset, e.g. 0.1 gives angle 0.4 and offset (0.1, -0.2, 40).
cMatrix sampleMatrix(float k) {
    return matrixRotationAxis({1, 2, 3}, 0.3f + k) * matrixTranslation(k, -2 * k, 40) *
           matrixPerspectiveFovLH(1.2f, 1.3333334f, 1, 1000);
}

void BM_MatrixMultiply(benchmark::State& state) {
    cMatrix a = sampleMatrix(0.1f), b = sampleMatrix(0.7f), r;
    for (auto _ : state) {
        // Marking the inputs as well as the result keeps the compiler from computing the product
        // once and reusing it for every iteration.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        matrixMultiply(r, a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
    cMatrix a = sampleMatrix(0.4f), r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(matrixInverse(r, a));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixInverse);

// A grid of boxes around a perspective camera: about a third inside, the rest rejected by different planes.
void BM_FrustumBox(benchmark::State& state) {
    const cFrustum frustum(matrixTranslation(0, 0, 10) * matrixPerspectiveFovLH(1.0f, 1.3333334f, 1, 500));
    std::vector<cBox> boxes;
    // 16 x 8 x 8 = 1024 boxes. The translation adds 10 to z, so the layer at z = -200 lies behind
    // the camera and the one at 500 starts at depth 510, past the far plane.
    for (int x = -8; x < 8; ++x)
        for (int y = -4; y < 4; ++y)
            for (int z = -2; z < 6; ++z)
                boxes.emplace_back(cVec3(x * 20.0f, y * 20.0f, z * 100.0f),
                                   cVec3(x * 20.0f + 5, y * 20.0f + 5, z * 100.0f + 5));
    // Each iteration tests one box and wraps at the end, so the reported time is an average over
    // the grid's mix of hits and rejections.
    size_t i = 0, visible = 0;
    for (auto _ : state) {
        visible += frustum.intersects(boxes[i]);
        if (++i == boxes.size()) i = 0;
    }
    benchmark::DoNotOptimize(visible);
}
BENCHMARK(BM_FrustumBox);

void BM_BoxSegment(benchmark::State& state) {
    // A flat box: both corners have z = 0.
    const cBox box(cVec3(250, 400, 0), cVec3(350, 500, 0));
    cRay pick{{300, 450, -1799}, {0.5f, 0.25f, 1999}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(pick);
        benchmark::DoNotOptimize(box.intersectsSegment(pick));
    }
}
BENCHMARK(BM_BoxSegment);

void BM_OrientedBoxPair(benchmark::State& state) {
    cOrientedBox a(cVec3(-1, -1, -1), cVec3(1, 1, 1));
    cOrientedBox b(cVec3(-1, -1, -1), cVec3(1, 1, 1));
    // The centres end up about 1.87 apart, less than 2, so the unit spheres inside the two cubes
    // overlap: the boxes intersect and no separating axis exists to end a test early.
    b.setTransform(matrixRotationAxis({1, 1, 0}, 0.6f) * matrixTranslation(1.5f, 1.0f, 0.5f));
    for (auto _ : state) benchmark::DoNotOptimize(a.intersects(b));
}
BENCHMARK(BM_OrientedBoxPair);

}  // namespace

BENCHMARK_MAIN();
