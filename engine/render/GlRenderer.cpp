/*
 * Turns one RenderFrame at a time into OpenGL draw calls. Submit streams all mesh instances into
 * one shared buffer, fills the shadow map, then paints sky, meshes, particles and 2D lists in that
 * order, so each later pass lands on top of or blends with the earlier ones. Meshes and images are
 * uploaded on first use into caches stamped with the frame counter, and Evict clears out stale
 * entries at the end of each frame. The passes share global GL state, so each sets the depth,
 * blend and cull switches it relies on.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <vector>

namespace engine::render {
namespace {

// Kept inside the GLSL ES 3.00 subset so the same text builds for a phone.
constexpr const char* LitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProjection * world;
}
)";

// Shadows scale only the direct term: direct 0.8, strength 0.55 and visibility 0.5 give 0.8 * (1 -
// 0.275) = 0.58. Points outside the shadow map count as fully lit. Back faces flip their normal,
// so both sides of an open mesh are lit properly. Fog applies to unlit surfaces too and is skipped
// unless uFogEnd exceeds uFogStart, which also avoids a division by zero; with start 20 and end
// 60, a point 30 away is a quarter fogged.
constexpr const char* LitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uUnlit;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowWorldTexel;
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float Visibility(vec3 world, vec3 n) {
    // Pushing the lookup out along the normal keeps lit faces free of self-shadowing.
    vec4 p = uShadowMatrix * vec4(world + n * uShadowWorldTexel * 1.5, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.z >= 1.0 || s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0) {
        return 1.0;
    }
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.75, -0.75) * uShadowTexel, s.z - 0.0005));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.75, -0.75) * uShadowTexel, s.z - 0.0005));
    sum += texture(uShadowMap, vec3(s.xy + vec2(-0.75, 0.75) * uShadowTexel, s.z - 0.0005));
    sum += texture(uShadowMap, vec3(s.xy + vec2(0.75, 0.75) * uShadowTexel, s.z - 0.0005));
    return sum * 0.25;
}

void main() {
    vec3 color = vColor.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float direct = max(dot(n, -uLightDirection), 0.0);
        if (uShadows != 0 && direct > 0.0) {
            direct *= 1.0 - uShadowStrength * (1.0 - Visibility(vWorld, n));
        }
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = color * (ambient + uLightColor * direct);
    }
    color += vEmission;
    if (uFogEnd > uFogStart) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, vColor.a);
}
)";

// The attribute locations must match LitVertex, because both programs draw from the same mesh
// vertex arrays; the normal, colour and emission slots are simply not read here.
constexpr const char* DepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Nothing to output: the shadow framebuffer has no colour attachment, and depth is written by the
// fixed pipeline.
constexpr const char* DepthFragment = R"(
void main() {}
)";

// Builds one oversized triangle from the vertex index alone: indices 0, 1, 2 give (-1,-1), (3,-1),
// (-1,3), which covers the whole -1 to 1 square without any vertex buffer.
constexpr const char* SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects each pixel to the far plane to get a view direction, whose y is the sine of its
// elevation. The 0.55 exponent makes the top colour arrive early: at h = 0.5 the mix is already
// about 0.68. Below the horizon the colour darkens, reaching 82% at h = -1/3.
constexpr const char* SkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float h = direction.y;
    vec3 color = h > 0.0 ? mix(uHorizon, uTop, pow(h, 0.55)) : mix(uHorizon, uHorizon * 0.82, clamp(-h * 3.0, 0.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

constexpr const char* ParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aStretch;
layout(location = 4) in vec4 aParams;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
    vec4 centre = uView * vec4(aPositionSize.xyz, 1.0);
    float half_size = aPositionSize.w * 0.5;
    vec3 s = mat3(uView) * aStretch.xyz;
    vec2 offset;
    if (dot(s.xy, s.xy) > 1e-8) {
        vec2 d = normalize(s.xy);
        vec2 side = vec2(-d.y, d.x);
        offset = side * aCorner.x * half_size + d * aCorner.y * (half_size + length(s.xy) * 0.5);
    } else {
        float c = cos(aParams.x);
        float n = sin(aParams.x);
        offset = mat2(c, n, -n, c) * aCorner * half_size;
    }
    vUv = aCorner;
    vColor = aColor;
    vShape = int(aParams.y + 0.5);
    gl_Position = uProjection * (centre + vec4(offset, 0.0, 0.0));
}
)";

// Shape 0 is a soft round blob, 1 a disc with a narrow soft rim, 2 the full square, and other
// values a streak fading towards its sides and ends. Nearly transparent pixels are discarded,
// which spares them the blend.
constexpr const char* ParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a;
    if (vShape == 0) {
        a = clamp(1.0 - r, 0.0, 1.0);
        a = a * a * (3.0 - 2.0 * a);
    } else if (vShape == 1) {
        a = 1.0 - smoothstep(0.82, 1.0, r);
    } else if (vShape == 2) {
        a = 1.0;
    } else {
        a = (1.0 - abs(vUv.x)) * (1.0 - vUv.y * vUv.y);
    }
    if (a <= 0.003) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Maps pixels to clip space with y growing upwards: on an 800x600 screen, (400, 0) becomes (0,
// -1), the middle of the bottom edge. This is the same lower-left origin that glScissor uses for
// the batch clips.
constexpr const char* UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Compared with a strict greater-than in Evict: an entry last used in frame 10 survives frame 130
// and goes in frame 131.
constexpr int64_t EvictAfterFrames = 120;

// The SetUniform overloads write to the program currently in use, so call Use on the same program
// first. A name that is not an active uniform yields location -1, which GL silently ignores.
void SetUniform(const GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetUniform(const GlProgram& p, const char* name, const glm::vec3& v) {
    glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v));
}
void SetUniform(const GlProgram& p, const char* name, float v) {
    glUniform1f(p.Uniform(name), v);
}
void SetUniform(const GlProgram& p, const char* name, int v) {
    glUniform1i(p.Uniform(name), v);
}

/// Grows a streamed buffer to hold `bytes` and fills it (orphaning the old storage).
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    // The buffer stays bound to the target on return. Capacity belongs to the caller and never
    // shrinks: 1000 bytes into an empty buffer reserve 1500, so a later 1200 fits without growing.
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = bytes + bytes / 2;
    }
    // Fresh storage on each call lets draws already queued keep reading the old contents, which
    // matters when one buffer is streamed twice in a frame.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

} // namespace

// Makes no GL calls; the flag is only kept for the shader builds in Initialize.
GlRenderer::GlRenderer(bool gles) : _gles(gles) {
}

// Also works after Initialize failed halfway, since GL ignores the name 0 in these delete calls.
// The context must still be current.
GlRenderer::~GlRenderer() {
    for (auto& [id, mesh] : _meshes) {
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vertices);
        glDeleteBuffers(1, &mesh.Indices);
    }
    for (auto& [key, image] : _images) {
        glDeleteTextures(1, &image.Texture);
    }
    const GLuint buffers[] = {_instanceBuffer, _particleQuad, _particleBuffer, _uiVertices, _uiIndices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {_emptyVao, _particleVao, _uiVao};
    glDeleteVertexArrays(3, arrays);
    const GLuint textures[] = {_shadowTexture, _white};
    glDeleteTextures(2, textures);
    if (_shadowFbo) {
        glDeleteFramebuffers(1, &_shadowFbo);
    }
}

// Any early return leaves _ready false, so Submit draws nothing; objects created up to then are
// released by the destructor.
bool GlRenderer::Initialize() {
    if (!_lit.Build("lit", LitVertex, LitFragment, _gles) ||
        !_depth.Build("depth", DepthVertex, DepthFragment, _gles) ||
        !_sky.Build("sky", SkyVertex, SkyFragment, _gles) ||
        !_particles.Build("particles", ParticleVertex, ParticleFragment, _gles) ||
        !_ui.Build("ui", UiVertex, UiFragment, _gles)) {
        return false;
    }
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes, as in the sky pass.
    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceBuffer);

    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, RenderFrame::ShadowMapSize,
                 RenderFrame::ShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Only level 0 exists, and the default minifying filter expects mipmaps, so a plain filter has
    // to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what sampler2DShadow needs: a lookup returns how far the reference depth
    // passes the less-or-equal test, not the stored depth. With linear filtering, neighbouring
    // test results can be blended, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // A depth-only framebuffer must name no colour buffer for drawing or reading, or desktop GL
    // may report it incomplete. The setting belongs to the bound framebuffer, so it is made before
    // unbinding.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is examined, so the failure path does not leave the shadow target
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Write("GlRenderer: the shadow framebuffer is incomplete (status " + std::to_string(status) +
                   ")");
        return false;
    }

    // Corners in triangle-strip order. They run from -1 to 1 because the shader multiplies them by
    // half the size and also reuses them as the coordinates for the shape falloff.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    glGenBuffers(1, &_particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // ParticleInstance must begin with four packed vec4 values, read at byte offsets 0, 16, 32 and
    // 48. A divisor of 1 advances them once per particle instead of once per corner. Each pointer
    // remembers the buffer bound at this moment, and since Stream refills that same buffer object,
    // the setup never needs repeating.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(i * sizeof(glm::vec4)));
        glVertexAttribDivisor(1 + i, 1);
    }

    glGenVertexArrays(1, &_uiVao);
    glBindVertexArray(_uiVao);
    glGenBuffers(1, &_uiVertices);
    glGenBuffers(1, &_uiIndices);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
    // The index buffer binding is recorded in the bound vertex array, so this has to come after
    // binding _uiVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndices);
    using V = DrawList2D::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, Color)));
    // Unbinding keeps later index buffer binds from altering the 2D vertex array.
    glBindVertexArray(0);

    // One white texel leaves the vertex colour unchanged when multiplied, so batches without a
    // usable image go through the same shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Set last, once everything Submit depends on exists.
    _ready = true;
    return true;
}

// Returns the cached GPU copy, uploading when the mesh is new or its Version differs. The shadow
// and mesh passes both call it, so whichever meets a mesh first pays for the upload. Adding other
// meshes does not invalidate the returned reference, because unordered_map keeps elements in
// place; only Evict removes them.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = _meshes[mesh.Id()];
    // Stamped before the early return, so that cached meshes count as used too.
    gpu.LastUsed = _frame;
    if (gpu.Vao && gpu.Version == mesh.Version()) {
        return gpu;
    }
    if (!gpu.Vao) {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vertices);
        glGenBuffers(1, &gpu.Indices);
    }
    std::vector<float>& interleaved = _interleaved;
    interleaved.clear();
    interleaved.reserve(mesh.Vertices().size() * 6);
    // Packs position and normal into six floats per vertex, 24 bytes with the normal at byte 12.
    // Normals must be at least as long as Vertices, as both are read with the same index.
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const glm::vec3& p = mesh.Vertices()[i];
        const glm::vec3& n = mesh.Normals()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Triangles().size() * sizeof(uint32_t)),
                 mesh.Triangles().data(), GL_STATIC_DRAW);
    // Only the enable flags and per-instance stepping of slots 2 to 7 are fixed here. Their
    // pointers depend on the batch and are set by BindInstances before each draw.
    for (GLuint i = 2; i <= 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    gpu.IndexCount = static_cast<int>(mesh.Triangles().size());
    gpu.Version = mesh.Version();
    return gpu;
}

// Points slots 2 to 7 (four matrix columns, colour, emission) at a batch's first instance. Moving
// the pointers stands in for a base-instance draw, which GL 3.3 and ES 3.0 lack. It changes the
// bound vertex array, so the mesh's own must be bound first. With a 96-byte MeshInstance, first
// instance 10 starts at byte 960 and its colour at 1024.
void GlRenderer::BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(MeshInstance);
    for (GLuint i = 0; i < 6; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    }
}

// Gives the texture for an image, or the white texel when it is null, empty or short of pixel
// data: 64x32 needs 8192 bytes at four per pixel. The product is taken in size_t so that large
// dimensions do not overflow int. An upload leaves the texture bound to the active unit.
uint32_t GlRenderer::Texture(const std::shared_ptr<const Image2D>& image) {
    if (!image || image->Width <= 0 || image->Height <= 0 ||
        image->Pixels.size() < static_cast<size_t>(image->Width) * static_cast<size_t>(image->Height) * 4) {
        return _white;
    }
    GpuImage& gpu = _images[image.get()];
    gpu.LastUsed = _frame;
    // A new image at the address of a freed one must not reuse its texture.
    if (gpu.Texture && gpu.Source.lock() == image && gpu.Version == image->Version) {
        return gpu.Texture;
    }
    // An existing texture name is reused for a new version or a new image at this address;
    // glTexImage2D replaces its size and contents together.
    if (!gpu.Texture) {
        glGenTextures(1, &gpu.Texture);
    }
    gpu.Source = image;
    gpu.Version = image->Version;
    glBindTexture(GL_TEXTURE_2D, gpu.Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width, image->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->Pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return gpu.Texture;
}

int GlRenderer::Submit(const RenderFrame& frame) {
    if (!_ready) {
        return 0;
    }
    // Advanced before any upload, so everything touched in this frame carries the current number
    // when Evict runs.
    ++_frame;
    int calls = 0;
    // Uploaded once for both passes; batches refer to ranges of this buffer through FirstInstance.
    if (!frame.Instances.empty()) {
        Stream(GL_ARRAY_BUFFER, _instanceBuffer, _instanceCapacity, frame.Instances.data(),
               frame.Instances.size() * sizeof(MeshInstance));
    }
    // Has to precede DrawMeshes, which samples the finished map. It also changes framebuffer and
    // viewport, hence the reset right after.
    calls += DrawShadows(frame);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.Width, frame.Height);
    // glClear obeys both the scissor rectangle and the depth mask, so leftovers from earlier
    // drawing could make it miss pixels or keep old depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(frame.ClearColor.r, frame.ClearColor.g, frame.ClearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    calls += DrawSky(frame);
    calls += DrawMeshes(frame);
    calls += DrawParticles(frame);
    calls += Draw2D(frame);

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Runs after the last draw, when no reference returned by Upload is still in use.
    Evict();
    return calls;
}

// Renders the casting batches from the light's view into the depth texture. When shadows are off
// the old map stays as it was, and uShadows stops the lit shader from reading it.
int GlRenderer::DrawShadows(const RenderFrame& frame) {
    if (!frame.Shadows) {
        return 0;
    }
    int calls = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, RenderFrame::ShadowMapSize, RenderFrame::ShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // planes and open dynamic meshes cast from both sides
    glDisable(GL_BLEND);
    // Pushes stored depths slightly away from the light, more on steep slopes, so that surfaces do
    // not shadow themselves through rounding. It works alongside the small bias and normal shift
    // in LitFragment.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    _depth.Use();
    SetUniform(_depth, "uLightViewProjection", frame.LightViewProjection);
    for (const MeshBatch& batch : frame.Batches) {
        if (!batch.CastShadows) {
            continue;
        }
        GpuMesh& gpu = Upload(*batch.Source);
        glBindVertexArray(gpu.Vao);
        BindInstances(batch.FirstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.IndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.InstanceCount));
        ++calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return calls;
}

int GlRenderer::DrawSky(const RenderFrame& frame) {
    // With depth testing and writing off, the sky covers each pixel yet leaves the cleared depth,
    // so later geometry draws over it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _sky.Use();
    // Takes clip-space points back to world space, from which the shader derives a direction per
    // pixel.
    glm::mat4 inverse = glm::inverse(frame.Projection * frame.View);
    SetUniform(_sky, "uInverseViewProjection", inverse);
    SetUniform(_sky, "uCameraPosition", frame.CameraPosition);
    const glm::vec3 top = frame.Sky ? glm::vec3(frame.SkyTop) : glm::vec3(frame.ClearColor);
    const glm::vec3 horizon = frame.Sky ? glm::vec3(frame.SkyHorizon) : glm::vec3(frame.ClearColor);
    SetUniform(_sky, "uTop", top);
    SetUniform(_sky, "uHorizon", horizon);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    return 1;
}

int GlRenderer::DrawMeshes(const RenderFrame& frame) {
    if (frame.Batches.empty()) {
        return 0;
    }
    int calls = 0;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later batch at exactly the same depth draw over an earlier one.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // the view flips Z, so outward faces wind clockwise on screen
    glCullFace(GL_BACK);
    _lit.Use();
    SetUniform(_lit, "uViewProjection", frame.Projection * frame.View);
    SetUniform(_lit, "uLightDirection", frame.LightDirection);
    // Without a light, direct light is black and ambient is white, so surfaces show their plain
    // colour instead of going dark.
    SetUniform(_lit, "uLightColor", frame.HasLight ? frame.LightColor : glm::vec3(0.0f));
    SetUniform(_lit, "uAmbientSky", frame.HasLight ? frame.AmbientSky : glm::vec3(1.0f));
    SetUniform(_lit, "uAmbientGround", frame.HasLight ? frame.AmbientGround : glm::vec3(1.0f));
    SetUniform(_lit, "uCameraPosition", frame.CameraPosition);
    // Fog fades into the horizon colour, so distant geometry merges with the sky behind it.
    SetUniform(_lit, "uFogColor", glm::vec3(frame.Sky ? frame.SkyHorizon : frame.ClearColor));
    SetUniform(_lit, "uFogStart", frame.FogStart);
    SetUniform(_lit, "uFogEnd", frame.FogEnd);
    SetUniform(_lit, "uShadows", frame.Shadows ? 1 : 0);
    SetUniform(_lit, "uShadowStrength", frame.ShadowStrength);
    SetUniform(_lit, "uShadowTexel", 1.0f / static_cast<float>(RenderFrame::ShadowMapSize));
    const float shadowExtent = 2.0f / frame.LightViewProjection[0][0];
    SetUniform(_lit, "uShadowWorldTexel",
               std::abs(shadowExtent) / static_cast<float>(RenderFrame::ShadowMapSize));
    SetUniform(_lit, "uShadowMatrix", frame.LightViewProjection);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    SetUniform(_lit, "uShadowMap", 0);
    for (const MeshBatch& batch : frame.Batches) {
        // Transparent batches are still hidden by nearer opaque ones but write no depth, so they
        // do not block what is drawn after them. Batches are drawn in list order, so correct
        // blending depends on the order in which the frame supplies them.
        if (batch.Transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
        }
        SetUniform(_lit, "uUnlit", batch.Unlit ? 1 : 0);
        GpuMesh& gpu = Upload(*batch.Source);
        glBindVertexArray(gpu.Vao);
        BindInstances(batch.FirstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.IndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.InstanceCount));
        ++calls;
    }
    // Restores the neutral state, since the last batch may have been of either kind.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return calls;
}

int GlRenderer::DrawParticles(const RenderFrame& frame) {
    if (frame.AlphaParticles.empty() && frame.AdditiveParticles.empty()) {
        return 0;
    }
    int calls = 0;
    // Needed even after DrawMeshes, which returns before enabling the test when there are no
    // batches, while the sky pass has turned it off.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    _particles.Use();
    SetUniform(_particles, "uView", frame.View);
    SetUniform(_particles, "uProjection", frame.Projection);
    glBindVertexArray(_particleVao);
    // Alpha-blended particles come first, then additive ones, which add their light on top. Both
    // lists pass through the same buffer, one draw after the other.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<ParticleInstance>& list =
            pass == 0 ? frame.AlphaParticles : frame.AdditiveParticles;
        if (list.empty()) {
            continue;
        }
        glBlendFunc(GL_SRC_ALPHA, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        Stream(GL_ARRAY_BUFFER, _particleBuffer, _particleCapacity, list.data(),
               list.size() * sizeof(ParticleInstance));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
        ++calls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

// Lists are drawn in the order given, so later ones cover earlier ones.
int GlRenderer::Draw2D(const RenderFrame& frame) {
    int calls = 0;
    for (const DrawList2D* list : frame.Lists2D) {
        calls += Draw2D(*list, frame.Width, frame.Height);
    }
    return calls;
}

int GlRenderer::Draw2D(const DrawList2D& drawList, int width, int height) {
    const DrawList2D* list = &drawList;
    if (list->Batches.empty() || list->Vertices.empty() || list->Indices.empty()) {
        return 0;
    }
    int calls = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that translucent 2D does not eat into the target's opacity:
    // 0.5 over 1.0 stays 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _ui.Use();
    glUniform2f(_ui.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    SetUniform(_ui, "uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->Vertices.size() * sizeof(DrawList2D::Vertex)),
                 list->Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->Indices.size() * sizeof(uint32_t)),
                 list->Indices.data(), GL_STREAM_DRAW);
    for (const DrawList2D::Batch& batch : list->Batches) {
        // Skips empty batches and ranges running past the index list: with 300 indices, first 290
        // and count 12 reach 302. Adding in size_t prevents wrap-around from hiding such a range.
        if (batch.IndexCount == 0 ||
            static_cast<size_t>(batch.FirstIndex) + batch.IndexCount > list->Indices.size()) {
            continue;
        }
        // Clip holds x, y, width and height; a width of 0 or less means no clipping. A negative
        // height is raised to 0, as glScissor rejects negative sizes.
        if (batch.Clip.z > 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(batch.Clip.x), static_cast<GLint>(batch.Clip.y),
                      static_cast<GLsizei>(batch.Clip.z), static_cast<GLsizei>(std::max(0.0f, batch.Clip.w)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The inner call may bind a texture while uploading, but it finishes first, so this bind
        // decides what is drawn.
        glBindTexture(GL_TEXTURE_2D, Texture(batch.Image));
        // The last argument is a byte offset into the bound index buffer: first index 6 becomes
        // 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<size_t>(batch.FirstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
}

// Meshes go by age alone. Images also go as soon as their owner has released them, whatever their
// age. Erase returns the next entry, so the iterator advances only when nothing is removed.
void GlRenderer::Evict() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (_frame - it->second.LastUsed > EvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(1, &it->second.Vertices);
            glDeleteBuffers(1, &it->second.Indices);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _images.begin(); it != _images.end();) {
        if (it->second.Source.expired() || _frame - it->second.LastUsed > EvictAfterFrames) {
            glDeleteTextures(1, &it->second.Texture);
            it = _images.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::render
