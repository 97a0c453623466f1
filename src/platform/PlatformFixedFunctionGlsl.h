// The GLSL of the fixed-function programs: one vertex and one fragment source, specialised by the
// defines of a program key (see PlatformFixedFunction.cpp) and the attribute slot names.
#pragma once

namespace platform::gfx::detail {

// Has no version line; buildProgramNow puts it and the defines in front. Pretransformed positions
// are undone from pixels: in an 800 by 600 viewport at the origin, (400, 300) becomes (0, 0), and
// a_pos.w holds 1/w, so 0.5 gives w = 2. When blending, the last matrix takes the remaining
// weight: one weight of 0.25 leaves 0.75. The pixel shift is 1/width because the clip range spans
// 2, making 1/800 half a pixel; it must precede the flip, which mirrors it too. Light type 3 is
// directional, 2 a spot, others shine from a point.
inline constexpr const char* kFixedFunctionVertexSource = R"(
layout(location = ATTR_POSITION) in vec4 a_pos;
layout(location = ATTR_BLEND_WEIGHT) in vec4 a_weight;
layout(location = ATTR_NORMAL) in vec3 a_normal;
layout(location = ATTR_DIFFUSE) in vec4 a_diffuse;
layout(location = ATTR_TEX0) in vec4 a_tex0;
layout(location = ATTR_TEX1) in vec4 a_tex1;
layout(location = ATTR_BLEND_INDICES) in vec4 a_indices;
layout(location = ATTR_TFACTOR) in vec4 a_tfactor;
#if BATCHED
// A batched vertex's slots of its draw's world matrix and texture.
layout(location = ATTR_BATCH) in vec2 a_batch;
flat out int v_textureSlot;
#define WORLD u_world[int(a_batch.x + 0.5)]
#else
#define WORLD u_world[0]
#endif
uniform mat4 u_world[WORLD_MATS];
uniform mat4 u_viewProj;
uniform float u_flipY;
uniform vec4 u_vp;
uniform mat4 u_texMat0;
uniform mat4 u_texMat1;
#if LIGHTING
uniform vec4 u_ambient;
uniform vec4 u_matDiffuse;
uniform vec4 u_matAmbient;
uniform vec4 u_matEmissive;
uniform vec4 u_matSpecular;     // rgb, power
uniform vec4 u_lightDiffuse[4];
uniform vec4 u_lightAmbient[4];
uniform vec4 u_lightSpecular[4];
uniform vec4 u_lightPos[4];     // xyz, type
uniform vec4 u_lightDir[4];     // xyz towards where the light shines
uniform vec4 u_lightAtt[4];     // a0, a1, a2, range
uniform vec4 u_lightSpot[4];    // cos theta/2, cos phi/2, falloff
uniform int u_lightOn[4];
uniform vec3 u_eye;
#endif
#if CLIP_MASK != 0
uniform vec4 u_clipPlanes[6];
out float gl_ClipDistance[6];
#endif
out vec4 v_color;
#if SPECULAR
out vec3 v_specular;
#endif
out vec2 v_tex0;
out vec2 v_tex1;
flat out vec4 v_tfactor;
void main() {
    v_tfactor = a_tfactor;
#if BATCHED
    v_textureSlot = int(a_batch.y + 0.5);
#endif
    vec4 pos = vec4(a_pos.xyz, 1.0);
    vec3 worldPos;
    vec3 normal;
#if PRETRANSFORMED
    float w = a_pos.w != 0.0 ? 1.0 / a_pos.w : 1.0;
    vec2 ndc = vec2((a_pos.x - u_vp.x) / u_vp.z * 2.0 - 1.0, 1.0 - (a_pos.y - u_vp.y) / u_vp.w * 2.0);
    gl_Position = vec4(ndc * w, a_pos.z * w, w);
    worldPos = a_pos.xyz;
    normal = a_normal;
#else
#if BLEND_WEIGHTS > 0
    worldPos = vec3(0.0);
    normal = vec3(0.0);
    float rest = 1.0;
    for (int i = 0; i <= BLEND_WEIGHTS; ++i) {
        float wt = i < BLEND_WEIGHTS ? a_weight[i] : rest;
        rest -= wt;
#if INDEXED
        mat4 m = u_world[int(a_indices[i] + 0.5)];
#else
        mat4 m = u_world[i];
#endif
        worldPos += wt * (m * pos).xyz;
        normal += wt * (mat3(m) * a_normal);
    }
#else
    worldPos = (WORLD * pos).xyz;
    normal = mat3(WORLD) * a_normal;
#endif
    gl_Position = u_viewProj * vec4(worldPos, 1.0);
#endif
    // The engine places pixel centres on whole coordinates (its projections and screen positions
    // carry the half-pixel shift for that); OpenGL puts them half a pixel further right and down.
    gl_Position.xy += vec2(1.0 / u_vp.z, -1.0 / u_vp.w) * gl_Position.w;
    gl_Position.y *= u_flipY;
#if REMAP_Z
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
#endif
#if CLIP_MASK != 0
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((CLIP_MASK >> i) & 1) != 0 ? dot(vec4(worldPos, 1.0), u_clipPlanes[i]) : 1.0;
#endif
#if LIGHTING
    vec3 n = normalize(normal);
#if DIFFUSE_FROM_VERTEX
    vec4 md = a_diffuse;
#else
    vec4 md = u_matDiffuse;
#endif
    vec3 ambient = u_ambient.rgb;
    vec3 diffuse = vec3(0.0);
#if SPECULAR
    vec3 specular = vec3(0.0);
    vec3 toEye = normalize(u_eye - worldPos);
#endif
    for (int i = 0; i < 4; ++i) {
        if (u_lightOn[i] == 0) continue;
        vec3 l;
        float att = 1.0;
        vec3 along = length(u_lightDir[i].xyz) > 0.0 ? normalize(u_lightDir[i].xyz) : vec3(0.0, 0.0, 1.0);
        if (u_lightPos[i].w == 3.0) {
            l = -along;
        } else {
            vec3 d = u_lightPos[i].xyz - worldPos;
            float dist = length(d);
            if (u_lightAtt[i].w > 0.0 && dist > u_lightAtt[i].w) continue;
            l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
            float k = u_lightAtt[i].x + u_lightAtt[i].y * dist + u_lightAtt[i].z * dist * dist;
            att = k > 0.0 ? 1.0 / k : 1.0;
            if (u_lightPos[i].w == 2.0) {
                // The cone: full inside theta, nothing outside phi, the falloff curve between.
                float rho = dot(-l, along);
                float inner = u_lightSpot[i].x, outer = u_lightSpot[i].y;
                if (rho <= outer) continue;
                if (rho < inner) att *= pow((rho - outer) / max(inner - outer, 1e-6), u_lightSpot[i].z);
            }
        }
        ambient += att * u_lightAmbient[i].rgb;
        float lambert = dot(n, l);
        diffuse += att * u_lightDiffuse[i].rgb * max(lambert, 0.0);
#if SPECULAR
        if (lambert > 0.0) {
            float nh = max(dot(n, normalize(toEye + l)), 0.0);
            specular += att * u_lightSpecular[i].rgb * pow(nh, u_matSpecular.w);
        }
#endif
    }
    vec3 c = u_matEmissive.rgb + ambient * u_matAmbient.rgb + diffuse * md.rgb;
    v_color = vec4(clamp(c, 0.0, 1.0), md.a);
#if SPECULAR
    v_specular = clamp(specular * u_matSpecular.rgb, 0.0, 1.0);
#endif
#else
    v_color = a_diffuse;
#endif
#if TCI0 == 0
    vec4 t0 = a_tex0;
#else
    vec4 t0 = a_tex1;
#endif
#if TCI1 == 0
    vec4 t1 = a_tex0;
#else
    vec4 t1 = a_tex1;
#endif
#if TT0
    v_tex0 = (u_texMat0 * vec4(t0.xy, 1.0, 0.0)).xy;
#else
    v_tex0 = t0.xy;
#endif
#if TT1
    v_tex1 = (u_texMat1 * vec4(t1.xy, 1.0, 0.0)).xy;
#else
    v_tex1 = t1.xy;
#endif
}
)";

// Operation 1 ends the stages: if stage 0 has it, stage 1 is skipped too and the vertex colour
// passes through. An alpha operation of 1 keeps the alpha so far. In arg, the low four bits choose
// the source, 16 inverts it and 32 spreads its alpha, in that order: 18 is the inverted texture.
// Operations not listed in op multiply. Alpha is rounded to whole steps before the test so that
// equality works: 0.5 becomes 128. Specular is added after the test and to rgb alone, so it cannot
// change which fragments are discarded.
inline constexpr const char* kFixedFunctionFragmentSource = R"(
in vec4 v_color;
#if SPECULAR
in vec3 v_specular;
#endif
in vec2 v_tex0;
in vec2 v_tex1;
flat in vec4 v_tfactor;
out vec4 o_color;
uniform sampler2D u_sampler0;
uniform sampler2D u_sampler1;
uniform float u_alphaRef;
vec4 arg(int a, vec4 cur, vec4 dif, vec4 tex) {
    int s = a & 15;
    vec4 r = s == 0 ? dif : s == 1 ? cur : s == 2 ? tex : s == 3 ? v_tfactor : dif;
    if ((a & 16) != 0) r = vec4(1.0) - r;
    if ((a & 32) != 0) r = vec4(r.a);
    return r;
}
vec4 op(int o, vec4 a1, vec4 a2) {
    if (o == 2) return a1;
    if (o == 3) return a2;
    if (o == 4) return a1 * a2;
    if (o == 5) return min(a1 * a2 * 2.0, vec4(1.0));
    if (o == 6) return min(a1 * a2 * 4.0, vec4(1.0));
    if (o == 7) return min(a1 + a2, vec4(1.0));
    if (o == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
    if (o == 10) return max(a1 - a2, vec4(0.0));
    return a1 * a2;
}
void main() {
    vec4 dif = v_color;
    vec4 cur = dif;
#if C0OP != 1
#if TEX0 && BATCHED
    vec4 t0 = batchTexture(v_tex0);
#elif TEX0
    vec4 t0 = texture(u_sampler0, v_tex0);
#else
    vec4 t0 = vec4(1.0);
#endif
    vec3 c0 = op(C0OP, arg(C0A1, cur, dif, t0), arg(C0A2, cur, dif, t0)).rgb;
#if A0OP != 1
    float a0 = op(A0OP, arg(A0A1, cur, dif, t0), arg(A0A2, cur, dif, t0)).a;
#else
    float a0 = cur.a;
#endif
    cur = vec4(c0, a0);
#if C1OP != 1
#if TEX1
    vec4 t1 = texture(u_sampler1, v_tex1);
#else
    vec4 t1 = vec4(1.0);
#endif
    vec3 c1 = op(C1OP, arg(C1A1, cur, dif, t1), arg(C1A2, cur, dif, t1)).rgb;
#if A1OP != 1
    float a1 = op(A1OP, arg(A1A1, cur, dif, t1), arg(A1A2, cur, dif, t1)).a;
#else
    float a1 = cur.a;
#endif
    cur = vec4(c1, a1);
#endif
#endif
#if ALPHA_FUNC != 0
    float a8 = floor(cur.a * 255.0 + 0.5);
#if ALPHA_FUNC == 1
    discard;
#elif ALPHA_FUNC == 2
    if (!(a8 < u_alphaRef)) discard;
#elif ALPHA_FUNC == 3
    if (!(a8 == u_alphaRef)) discard;
#elif ALPHA_FUNC == 4
    if (!(a8 <= u_alphaRef)) discard;
#elif ALPHA_FUNC == 5
    if (!(a8 > u_alphaRef)) discard;
#elif ALPHA_FUNC == 6
    if (!(a8 != u_alphaRef)) discard;
#elif ALPHA_FUNC == 7
    if (!(a8 >= u_alphaRef)) discard;
#endif
#endif
#if SPECULAR
    // Specular light is added after the stages, as the fixed-function pipeline does.
    cur.rgb = min(cur.rgb + v_specular, vec3(1.0));
#endif
    o_color = cur;
}
)";

}  // namespace platform::gfx::detail
