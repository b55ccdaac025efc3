#include "engine/ui/FillGeometry.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>

#include <cmath>
#include <vector>

using engine::ui::FillGeometry;
using engine::ui::ImageFillMethod;

namespace {

// A 200 x 100 rect from (100, 50); texture coordinates as an Image uses them (v down the image).
constexpr glm::vec2 Low{100, 50};
constexpr glm::vec2 High{300, 150};

struct Coverage {
    float Area = 0.0f;
    glm::vec2 Min{1e9f}, Max{-1e9f};
    bool AllCounterClockwise = true;
};

Coverage Measure(const std::vector<FillGeometry::Vertex>& vertices) {
    Coverage c;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::vec2 a = vertices[i].Position, b = vertices[i + 1].Position, d = vertices[i + 2].Position;
        const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        c.Area += std::abs(cross) * 0.5f;
        c.AllCounterClockwise = c.AllCounterClockwise && cross >= -1e-3f;
    }
    for (const auto& v : vertices) {
        c.Min = glm::min(c.Min, v.Position);
        c.Max = glm::max(c.Max, v.Position);
    }
    return c;
}

std::vector<FillGeometry::Vertex> Fill(ImageFillMethod method, int origin, float amount,
                                       bool clockwise = true) {
    return FillGeometry::Build(Low, High, {0, 1}, {1, 0}, method, origin, amount, clockwise);
}

TEST(FillGeometry, LinearFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        ImageFillMethod Method;
        int Origin;
        float Amount;
        glm::vec2 Min, Max;
    };
    const Case cases[] = {
        {ImageFillMethod::Horizontal, 0, 0.25f, {100, 50}, {150, 150}},
        {ImageFillMethod::Horizontal, 1, 0.25f, {250, 50}, {300, 150}},
        {ImageFillMethod::Vertical, 0, 0.3f, {100, 50}, {300, 80}},
        {ImageFillMethod::Vertical, 1, 0.3f, {100, 120}, {300, 150}},
        {ImageFillMethod::Horizontal, 0, 7.0f, {100, 50}, {300, 150}}, // clamped to all
    };
    for (const Case& c : cases) {
        const auto vertices = Fill(c.Method, c.Origin, c.Amount);
        const Coverage coverage = Measure(vertices);
        SCOPED_TRACE(static_cast<int>(c.Method) * 10 + c.Origin);
        EXPECT_NEAR(coverage.Min.x, c.Min.x, 1e-3f);
        EXPECT_NEAR(coverage.Min.y, c.Min.y, 1e-3f);
        EXPECT_NEAR(coverage.Max.x, c.Max.x, 1e-3f);
        EXPECT_NEAR(coverage.Max.y, c.Max.y, 1e-3f);
        EXPECT_NEAR(coverage.Area, (c.Max.x - c.Min.x) * (c.Max.y - c.Min.y), 1e-2f);
        EXPECT_TRUE(coverage.AllCounterClockwise);
    }
    // The texture follows the geometry: the right end of a quarter fill samples u = 0.25.
    float maxU = 0.0f;
    for (const auto& v : Fill(ImageFillMethod::Horizontal, 0, 0.25f)) {
        maxU = std::max(maxU, v.Uv.x);
    }
    EXPECT_NEAR(maxU, 0.25f, 1e-5f);
    EXPECT_TRUE(Fill(ImageFillMethod::Vertical, 0, 0.0f).empty());
}

TEST(FillGeometry, RadialFillSweepsQuartersHalvesAndTheWhole) {
    struct Case {
        int Origin;
        bool Clockwise;
        float Amount;
        glm::vec2 Min, Max; // the part of the rect covered
    };
    const Case cases[] = {
        // From the bottom centre clockwise: a quarter is the bottom-left quadrant, a half the left.
        {0, true, 0.25f, {100, 50}, {200, 100}},  {0, true, 0.5f, {100, 50}, {200, 150}},
        {0, false, 0.25f, {200, 50}, {300, 100}}, // anticlockwise: bottom right
        {2, true, 0.25f, {200, 100}, {300, 150}}, // from the top clockwise: top right
        {3, true, 0.5f, {100, 100}, {300, 150}},  // from the left clockwise: the top half
        {0, true, 1.0f, {100, 50}, {300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("origin " + std::to_string(c.Origin) + " amount " + std::to_string(c.Amount));
        const Coverage coverage = Measure(Fill(ImageFillMethod::Radial360, c.Origin, c.Amount, c.Clockwise));
        EXPECT_NEAR(coverage.Area, (c.Max.x - c.Min.x) * (c.Max.y - c.Min.y), 1e-1f);
        EXPECT_NEAR(coverage.Min.x, c.Min.x, 1e-3f);
        EXPECT_NEAR(coverage.Min.y, c.Min.y, 1e-3f);
        EXPECT_NEAR(coverage.Max.x, c.Max.x, 1e-3f);
        EXPECT_NEAR(coverage.Max.y, c.Max.y, 1e-3f);
        EXPECT_TRUE(coverage.AllCounterClockwise);
    }
    // An eighth from the bottom reaches the bottom-left corner: angles are measured as if square.
    const Coverage eighth = Measure(Fill(ImageFillMethod::Radial360, 0, 0.125f));
    EXPECT_NEAR(eighth.Area, 100.0f * 50.0f / 2.0f, 1e-1f);
    EXPECT_NEAR(eighth.Min.x, 100.0f, 1e-3f);
    EXPECT_NEAR(eighth.Min.y, 50.0f, 1e-3f);
}

} // namespace
