/*
 * Holds the GLSL text for drawing meshes, sky, particles, lines and canvas quads. Macros pick a
 * variant, and both stages of a program need the same ones: they change the type and number of the
 * values passed between the stages, and a mismatch fails to link. GLSL ES wants #version on the
 * first line, so the macros must go after it. Attribute locations are fixed in the text, so the
 * buffer layouts set up in C++ have to agree with them. The sky and the particles build their
 * corners from gl_VertexID and need no corner buffer. Particles and lines feed one fragment
 * shader, so both must output vUv and vColor.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Included by renderer.cpp only.

namespace mb::shaders {

// Lit meshes, instanced: one instance record per drawn object (see Instance in renderer.cpp).
// The shaders come in variants: BURN for burning objects, POINT_LIGHTS while point lights
// shine, UNLIT for materials that ignore light, UNTEXTURED for the white texture, FOG while
// distance fog is on, GLOW for materials that add light of their own (emission, a damage
// flash, a burning rim), FLAT for faces that take one vertex's light (the corner box),
// SKINNED for meshes that bones bend, its value the bones a vertex blends: 1, 2 or 4 bone
// matrices read from the bone texture at the instance's first texel. The
// software renderer pays for code it skips and, for every triangle and every pixel, for each
// value passed from vertex to fragment, so each variant carries only its own.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModelX;  // the rows of the world matrix
layout(location = 4) in vec4 aModelY;
layout(location = 5) in vec4 aModelZ;
layout(location = 6) in vec4 aColor;   // alpha times visibility
layout(location = 7) in vec4 aAdded;   // emission plus the damage flash, burn level
layout(location = 8) in vec4 aNormalScaleBase;  // 1 / squared scale per axis, world height of the mesh's lowest point
layout(location = 9) in vec4 aUvTransform;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;  // start, end

#ifdef SKINNED
layout(location = 10) in float aBoneBase;  // the instance's first texel in uBones
layout(location = 11) in uvec4 aBones;
#if SKINNED > 1
layout(location = 12) in vec4 aWeights;
#endif
// A bone matrix is three texels side by side, its rows; a row of 768 texels holds 256 of them.
uniform highp sampler2D uBones;
void boneRows(int texel, out vec4 r0, out vec4 r1, out vec4 r2) {
    ivec2 at = ivec2(texel % 768, texel / 768);
    r0 = texelFetch(uBones, at, 0);
    r1 = texelFetch(uBones, at + ivec2(1, 0), 0);
    r2 = texelFetch(uBones, at + ivec2(2, 0), 0);
}
#endif

// Unlit materials ignore point lights too.
#if defined(UNLIT) && defined(POINT_LIGHTS)
#undef POINT_LIGHTS
#endif
// Without point lights the light is worked out per vertex and folded into the colour: that
// passes one value to the pixel stage in place of the normal and the flat colour.
#if !defined(UNLIT) && !defined(POINT_LIGHTS)
#define VERTEX_LIGHT
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// FLAT: a face takes the light of its triangles' last vertex (the corner meshes).
#ifdef FLAT
flat out vec4 vShade;  // colour times light, alpha
#else
out vec4 vShade;
#endif
#ifdef GLOW
flat out vec4 vAdded;
#endif
#else
// The per-object values as halves: colour and alpha, then emission and burn level.
#ifdef GLOW
flat out uvec4 vPacked;
#else
flat out uvec2 vPacked;
#endif
#endif
#ifdef POINT_LIGHTS
out vec4 vNormalWorldX;
out vec2 vWorldYZ;
#endif
#ifdef BURN
out vec3 vLocal;
#endif
// The uv unless untextured, the height above the mesh's lowest point, the fog amount with fog.
#if defined(UNTEXTURED) && defined(FOG)
out vec2 vSurface;
#elif defined(UNTEXTURED)
out float vSurface;
#elif defined(FOG)
out vec4 vSurface;
#else
out vec3 vSurface;
#endif

void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 objectNormal = aNormal;
#ifdef SKINNED
    // The weighted sum of the vertex's bone matrices, row by row; bones only turn and move, so
    // the same rows turn the normal. Unused weights are zero. No loop: the software renderer
    // would run every turn of it for every vertex.
    int base = int(aBoneBase + 0.5);
    vec4 r0, r1, r2;
    boneRows(base + int(aBones.x) * 3, r0, r1, r2);
#if SKINNED > 1
    vec4 b0, b1, b2;
    r0 *= aWeights.x, r1 *= aWeights.x, r2 *= aWeights.x;
    boneRows(base + int(aBones.y) * 3, b0, b1, b2);
    r0 += aWeights.y * b0, r1 += aWeights.y * b1, r2 += aWeights.y * b2;
#endif
#if SKINNED > 2
    boneRows(base + int(aBones.z) * 3, b0, b1, b2);
    r0 += aWeights.z * b0, r1 += aWeights.z * b1, r2 += aWeights.z * b2;
    boneRows(base + int(aBones.w) * 3, b0, b1, b2);
    r0 += aWeights.w * b0, r1 += aWeights.w * b1, r2 += aWeights.w * b2;
#endif
    local = vec4(dot(r0, local), dot(r1, local), dot(r2, local), 1.0);
    objectNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#endif
    vec3 world = vec3(dot(aModelX, local), dot(aModelY, local), dot(aModelZ, local));
#ifndef UNLIT
    // For model = rotation * scale, model * scale^-2 is the inverse transpose: normals stay
    // perpendicular under non-uniform scale without inverting a matrix per vertex.
    vec3 scaled = objectNormal * aNormalScaleBase.xyz;
    vec3 normal = vec3(dot(aModelX.xyz, scaled), dot(aModelY.xyz, scaled), dot(aModelZ.xyz, scaled));
#endif
#ifdef VERTEX_LIGHT
    vec3 n = normalize(normal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    light += uLightColor * max(dot(n, -uLightDirection), 0.0);
    vShade = vec4(aColor.rgb * light, aColor.a);
#ifdef GLOW
    vAdded = aAdded;
#endif
#else
#ifdef GLOW
    vPacked = uvec4(packHalf2x16(aColor.rg), packHalf2x16(aColor.ba), packHalf2x16(aAdded.rg), packHalf2x16(aAdded.ba));
#else
    vPacked = uvec2(packHalf2x16(aColor.rg), packHalf2x16(aColor.ba));
#endif
#endif
#ifdef POINT_LIGHTS
    vNormalWorldX = vec4(normal, world.x);
    vWorldYZ = world.yz;
#endif
#ifdef BURN
    vLocal = aPosition;
#endif
    float height = world.y - aNormalScaleBase.w;
#ifdef FOG
    float fog = clamp((distance(world, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
#if defined(UNTEXTURED) && defined(FOG)
    vSurface = vec2(height, fog);
#elif defined(UNTEXTURED)
    vSurface = height;
#elif defined(FOG)
    vSurface = vec4(aUv * aUvTransform.xy + aUvTransform.zw, height, fog);
#else
    vSurface = vec3(aUv * aUvTransform.xy + aUvTransform.zw, height);
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// BURN needs GLOW as well: the burn level travels in added.w, which exists only there. The noise
// weights sum to 1, so at level 1 the threshold of 1.02 lies above any pattern value and nothing
// is left; at 0.5 it is 0.51, and a pattern of 0.55 leaves an edge of 0.04, inside the 0.07 rim.
// Point lights fade with the square of what remains of their range: at distance 5 of 10 a quarter
// arrives. The 1e-4 avoids dividing by zero at the light itself. Emission is added after the
// contact shadow, which therefore never dims it, and fog comes last, covering both.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;

#if defined(UNLIT) && defined(POINT_LIGHTS)
#undef POINT_LIGHTS
#endif
#if !defined(UNLIT) && !defined(POINT_LIGHTS)
#define VERTEX_LIGHT
#ifdef FLAT
flat in vec4 vShade;
#else
in vec4 vShade;
#endif
#ifdef GLOW
flat in vec4 vAdded;
#endif
#elif defined(GLOW)
flat in uvec4 vPacked;
#else
flat in uvec2 vPacked;
#endif
#ifdef POINT_LIGHTS
in vec4 vNormalWorldX;
in vec2 vWorldYZ;
#endif
#ifdef BURN
in vec3 vLocal;
#endif
#if defined(UNTEXTURED) && defined(FOG)
in vec2 vSurface;
#define HEIGHT vSurface.x
#define FOG_AMOUNT vSurface.y
#elif defined(UNTEXTURED)
in float vSurface;
#define HEIGHT vSurface
#elif defined(FOG)
in vec4 vSurface;
#define HEIGHT vSurface.z
#define FOG_AMOUNT vSurface.w
#else
in vec3 vSurface;
#define HEIGHT vSurface.z
#endif

uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec4 uPointColor[8];     // colour times intensity
uniform vec3 uFogColor;

out vec4 fragColor;

#ifdef BURN
float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
#endif

void main() {
#ifdef UNTEXTURED
    // Drawn with the white texture: sampling it would change nothing.
    vec4 texel = vec4(1.0);
#else
    vec4 texel = texture(uTexture, vSurface.xy);
#endif
#ifdef VERTEX_LIGHT
    vec4 base = texel * vShade;
#ifdef GLOW
    vec4 added = vAdded;
#endif
#else
    vec4 base = texel * vec4(unpackHalf2x16(vPacked.x), unpackHalf2x16(vPacked.y));
#ifdef GLOW
    vec4 added = vec4(unpackHalf2x16(vPacked.z), unpackHalf2x16(vPacked.w));
#endif
#endif
#ifdef GLOW
    vec3 emission = added.rgb;
#else
    vec3 emission = vec3(0.0);
#endif

#ifdef BURN
    // Burning away: fragments go where the noise is below the burn level, and the rim of what
    // is left glows. The noise lives in the mesh's own space so the pattern sticks to it.
    float burn = added.w;
    float pattern = noise(vLocal * 3.1) * 0.65 + noise(vLocal * 9.7) * 0.35;
    float edge = pattern - burn * 1.02;
    if (edge < 0.0) discard;
    float rim = 1.0 - smoothstep(0.0, 0.07, edge);
    base.rgb *= 1.0 - 0.7 * burn;
    emission += vec3(1.0, 0.42, 0.08) * rim * 2.5;
#endif

#if defined(UNLIT)
    vec3 color = base.rgb + emission;
#else
#ifdef VERTEX_LIGHT
    vec3 light = vec3(1.0);  // already in base
#else
    vec3 n = normalize(vNormalWorldX.xyz);
    vec3 world = vec3(vNormalWorldX.w, vWorldYZ);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    light += uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i].xyz - world;
        float d = length(toLight);
        float fall = clamp(1.0 - d / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * (fall * fall * max(dot(n, toLight / max(d, 1e-4)), 0.0));
    }
#endif
    // Cheap contact shadow: the lowest metre and a bit of every object is darker.
    float occlusion = mix(0.6, 1.0, clamp(HEIGHT / 1.3, 0.0, 1.0));
    vec3 color = base.rgb * light * occlusion + emission;
#endif
#ifdef FOG
    color = mix(color, uFogColor, FOG_AMOUNT);
#endif
    fragColor = vec4(color, base.a);
}
)";

// The sky: one triangle over the whole view at the far plane, drawn after opaque meshes so
// only uncovered pixels pay for it.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// uForward plus the scaled axes times vNdc gives each pixel's view ray, so vNdc of 1 is the view's
// edge. The gradient climbs quickly from the horizon: at d.y 0.25 it is about 0.44 of the way to
// uTop, and at -0.25 about 0.57 of the way to uBottom. Clouds use the turned ray r, the sun the
// unturned d, so uRotation moves the clouds and leaves the sun in line with uSunDirection. The
// 0.15 keeps the division finite near the horizon, where the clouds also fade out. Sunlight is
// added last and shows through clouds; sun4 cubed is a twelfth power, the wide glow.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform vec3 uRight;    // camera axes scaled by the view's half extents at distance 1
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec2 uRotation;  // cosine and sine of the turn about the vertical axis
uniform float uClouds;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;

// A hash without trigonometry, which is slow in the software renderer.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}

void main() {
    vec3 d = normalize(uForward + uRight * vNdc.x + uUp * vNdc.y);
    vec3 r = vec3(uRotation.x * d.x - uRotation.y * d.z, d.y, uRotation.y * d.x + uRotation.x * d.z);
    // Powers are dear per pixel: one serves both the sky above the horizon and the ground below.
    bool above = d.y >= 0.0;
    vec3 color = mix(uHorizon, above ? uTop : uBottom, pow(abs(d.y), above ? 0.6 : 0.4));
    if (uClouds > 0.0 && r.y > 0.0) {
        vec2 p = r.xz / (r.y + 0.15) * 1.4;
        float n = noise(p) * 0.55 + noise(p * 2.3 + 7.0) * 0.3 + noise(p * 5.1 + 3.0) * 0.15;
        float cloud = smoothstep(0.45, 0.8, n) * smoothstep(0.0, 0.25, r.y) * uClouds;
        color = mix(color, vec3(1.0, 1.0, 1.0) * 0.95, cloud);
    }
    float sun = max(dot(d, uSunDirection), 0.0);
    float sun4 = sun * sun * sun * sun;
    color += uSunColor * (pow(sun, 900.0) * 2.0 + sun4 * sun4 * sun4 * 0.15);
    fragColor = vec4(color, 1.0);
}
)";

// Particles: camera-facing quads, instanced.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aRotation;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    float c = cos(aRotation), s = sin(aRotation);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * aPositionSize.w;
    vec3 world = aPositionSize.xyz + uRight * turned.x + uUp * turned.y;
    vUv = corner + 0.5;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lines and particles share this: texture times colour.
inline constexpr const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Positions are world-space corners that already include the line's width: nothing is widened
// here, so the strip must be turned towards the camera before its vertices are uploaded, and built
// again when the camera moves. vColor is interpolated, not flat as on the canvas, which lets the
// colour run from one end of the line to the other. The output names and types have to match the
// inputs of kColorFragment. No fog or light is applied, so lines keep their colour at any
// distance.
inline constexpr const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The canvas: positions in canvas units, scaled to pixels by the canvas scale. Variants: PLAIN
// quads are one colour and fetch no texel; RADIAL quads cut a pie out of their picture.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;  // radial: 1, amount, origin angle, direction; else 0
uniform vec2 uCanvasToNdc;
flat out vec4 vColor;  // a quad is one colour: nothing to interpolate
#ifndef PLAIN
out vec2 vUv;
#endif
#ifdef RADIAL
out vec2 vLocal;
flat out vec4 vFill;
#endif
void main() {
    vColor = aColor;
#ifndef PLAIN
    vUv = aUv;
#endif
#ifdef RADIAL
    vLocal = aLocal;
    vFill = aFill;
#endif
    gl_Position = vec4(aPosition * uCanvasToNdc - 1.0, 0.0, 1.0);
}
)";

// With RADIAL, atan(d.x, d.y) is zero towards +y and grows towards +x, in radians; vFill.z must
// use the same measure, and vFill.w is 1 to fill that way round or -1 for the other. With origin
// 0, direction 1 and amount 0.25, a point straight towards +x gives t = 0.25 and stays, one
// towards -y gives 0.5 and is cut, and one towards -x has angle -0.25, wraps to 0.75 and is cut
// too. At amount 1 nothing is cut, as fract stays below 1. The pie is measured in vLocal, not vUv,
// so it doesn't depend on where the picture sits in its texture. PLAIN declares no sampler, so
// that program has no uTexture to set.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
#ifndef PLAIN
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef RADIAL
in vec2 vLocal;
flat in vec4 vFill;
#endif
out vec4 fragColor;
void main() {
#ifdef RADIAL
    // Angle from the origin side, growing in the fill direction, as a fraction of a turn.
    vec2 d = vLocal - 0.5;
    float a = (atan(d.x, d.y) - vFill.z) * vFill.w;
    float t = fract(a / 6.2831853 + 1.0);
    if (t > vFill.y) discard;
#endif
#ifdef PLAIN
    fragColor = vColor;
#else
    fragColor = texture(uTexture, vUv) * vColor;
#endif
}
)";

}  // namespace mb::shaders
