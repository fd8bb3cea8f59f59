// The bar's shader: one full-screen triangle per frame, every look selected by STYLE (the
// scene number of the render style). Lines up to the first stage line are shared by both
// stages; the engine adds the version line and `#define STYLE n`.
//
// The fragment stage reads like the fallback renderer it mirrors: shared helpers first (the
// hash the program uses, a cheap cell hash and value noise, palette sampling, compositing,
// signed distances), then one function per scene family with each style's own touches (in the
// two parts the engine's loader joins in at the include lines), then the bar layers (sparkles, veil, progress, sheen, glow line, rim and bezel, ripples, festive
// lights) and the entry point with its switch on STYLE.
//
// Everything here runs on the CPU when the device is llvmpipe, one thread, once per pixel of a
// 3024 × 74 bar: per-frame values are worked out once in the vertex stage, hashes are integer
// ones, noise has at most two octaves, elements live in cells so a pixel looks at one or three
// of them. llvmpipe shades eight pixels at once and runs every branch for all of them (both
// sides of an if, a loop's body at least once, whatever the condition), so an early-out saves
// nothing there: the cost of a style is all the code it contains. Indexing the uniform block or
// an array by a per-pixel number is a gather (a chain of selects over the block measured dearer
// still), so the palette is sampled from flat colours by weights; a palette sample costs about
// 0.5 ms a frame, a texel fetch about 1 ms, a constant table read by a per-pixel index about
// 1 ms (the equaliser's rates were), pow a logarithm and an exponential, and a loop whose turns
// may be skipped far more than its body: write such a loop out by hand. Values of the uniforms
// alone are no cheaper here than per-pixel ones (every pixel works them out again), so what is
// fixed for a frame, or depends on the column alone, is worked out in the vertex stage, and a
// division by a frame's value is done once and multiplied by.
// The pixel's row is interpolated without perspective where the device can (every vertex has
// w = 1, so both give the same number): a software device then spares a division per pixel.
#ifdef GL_NV_shader_noperspective_interpolation
#extension GL_NV_shader_noperspective_interpolation : enable
#define LINEAR_IN_SCREEN noperspective
#else
#define LINEAR_IN_SCREEN
#endif
precision highp float;
precision highp int;

// Lanes of the block, in order (see BarUniforms in the program).
layout(std140) uniform BarUniforms {
    vec4 f[26];
};
#define U_TIME f[0]
#define U_RES f[1]
#define U_STYLE f[2]
#define U_ZONES f[3]
#define U_NOTCH f[4]
#define U_ISLANDS f[5]
#define U_MOUSE f[6]
#define U_PROG f[7]
#define U_RIP0 f[8]
#define U_RIP1 f[9]
#define U_MISC f[16]
#define U_EV f[17]
#define U_TR f[18]
#define U_DAY f[19]
#define U_FEST f[20]
#define U_DLX f[25]

// Scene numbers of the render styles.
#define LIQUID 0
#define FLOW 1
#define AURORA 2
#define INTELLIGENCE 3
#define WAVES 4
#define STARFIELD 5
#define SNOW 6
#define COMET 7
#define LAVA 8
#define CITY 9
#define SUNSET_SEA 10
#define FIREFLIES 11
#define EQUALIZER 12
#define RAIN 13
#define ROOM 14
#define AQUARIUM 15
#define MOUNTAINS 16
#define GLASS_DROPS 17
#define FLIGHT 19
#define OCEAN3D 22
#define SYNTHWAVE 23
#define AURORA3D 24
#define SILK 25
#define RIBBON 26
#define MOON 27
#define FOG_FOREST 28
#define RAIN_FOREST 29
#define NIGHT_CITY 30
#define CASTLES 31
#define COSMOS 32
#define COMETS 33
#define PX_CITY 34
#define PX_SUNSET 35
#define PX_FOREST 36
#define PX_CASTLE 37
#define PX_SPACE 38
#define EQ_MIRROR 39
#define EQ_WAVE 40
#define EQ_PULSE 41
#define EQ_LED 42
#define EQ_PEAKS 43
#define LAVA_LAMP 44
#define AI_GLOW 45
#define OCEAN_HIGH 46
#define ORBIT 47
#define DUNES 48
#define FJORD 49
#define RAIN_CITY 50
#define UNDERWATER 51
#define JELLYFISH 52
#define ABOVE_CLOUDS 53
#define BLINDS 54
#define ABS_GLASS 55
#define ABS_FLOW 56
#define ABS_INK 57
#define ABS_PEARL 58
#define ABS_PRISM 59
#define ABS_MESH 60
#define BEACH 61
#define MIAMI 62
#define GOLDEN_SUNSET 63
#define CITY_EQ 64
#define PX_HARBOR 65
#define PX_TRAIN 66
#define LIVE_SKY 67
#define ALBUM_GLOW 68
#define VIVID 69
#define HOLO 70
#define CHROME 71
#define RETRO 72
#define TOPO 73
#define CAUSTICS 74
#define HALFTONE 75
#define PX_WINTER 76
#define EQ_SILK 77
#define EQ_SPARKS 78
#define TOD_VALLEY 79
#define TOD_WINDOW 80
#define TOD_DIAL 81
#define FLUTED_GLASS 82
#define PAPER_WAVES 83
#define LEAF_SHADOWS 84
#define WATERCOLOR 85
#define CALM_SEA 86
#define HILLS 87
#define POND 88
#define PX_NEON_RAIN 89

// Optional parts compiled in by the LAYERS bits (see barLayers in the program).
#ifndef LAYERS
#define LAYERS 0
#endif
#define HAS(bit) ((LAYERS & (bit)) != 0)
#define L_CAPSULE 1
#define L_SPARKLES 2
#define L_SHEEN 4
#define L_RIM 8
#define L_GLOW 16
#define L_REACT 32
#define L_LINE 64
#define L_PROGRESS 128
#define L_FESTIVE 256
#define L_RAMP 512
#define L_FADE 1024
#define L_TONE 2048
#define L_VEIL 4096
#define L_DAYTINT 8192
#define L_ART 16384
#define L_ITEMS 32768

// Scene families: which fallback scene each style is a variant of.
#define IS_PIXEL (STYLE == PX_CITY || STYLE == PX_SUNSET || STYLE == PX_FOREST || \
    STYLE == PX_CASTLE || STYLE == PX_SPACE || STYLE == EQ_LED || STYLE == CITY_EQ || \
    STYLE == PX_HARBOR || STYLE == PX_TRAIN || STYLE == PX_WINTER || STYLE == PX_NEON_RAIN)
#define FAM_FLOW (STYLE == FLOW || STYLE == RIBBON || STYLE == EQ_MIRROR || \
    STYLE == EQ_PULSE || STYLE == EQ_SILK)
#define FAM_AURORA (STYLE == AURORA || STYLE == AURORA3D)
#define FAM_WAVES (STYLE == WAVES || STYLE == RAIN || STYLE == AQUARIUM || STYLE == FLIGHT || \
    STYLE == OCEAN3D || STYLE == SYNTHWAVE || STYLE == EQ_WAVE || STYLE == EQ_PEAKS || \
    STYLE == OCEAN_HIGH || STYLE == DUNES || STYLE == UNDERWATER || STYLE == ABOVE_CLOUDS || \
    STYLE == PAPER_WAVES || STYLE == HILLS || STYLE == POND)
#define FAM_STARS (STYLE == STARFIELD || STYLE == MOON || STYLE == FOG_FOREST || \
    STYLE == RAIN_FOREST || STYLE == CASTLES || STYLE == COMETS || STYLE == TOD_VALLEY || \
    STYLE == TOD_WINDOW || STYLE == TOD_DIAL || STYLE == ORBIT || STYLE == FJORD || \
    STYLE == JELLYFISH || STYLE == PX_NEON_RAIN)
#define FAM_CITY (STYLE == CITY || STYLE == NIGHT_CITY || STYLE == PX_CITY || \
    STYLE == PX_SUNSET || STYLE == PX_FOREST || STYLE == PX_CASTLE || STYLE == PX_SPACE || \
    STYLE == RAIN_CITY || STYLE == CITY_EQ || STYLE == PX_HARBOR || STYLE == PX_TRAIN)
// The city styles drawn per device pixel, whose stars and masts come as quads of their own
// (see cityQuad).
#define CITY_QUADS (STYLE == CITY || STYLE == NIGHT_CITY || STYLE == RAIN_CITY)
// The night styles drawn per device pixel, whose stars and shooting star the items pass draws
// over the strips (NIGHT_ITEMS): a triangle about each star (see starTriangle) and pieces of
// the shooting star's box (see shotPiece), whose pixels are shaded with the whole scene; the
// strips' pipeline has no code for either.
#define NIGHT_SHOTS (FAM_STARS && !IS_PIXEL)
#define NIGHT_ITEMS (NIGHT_SHOTS && HAS(L_ITEMS))
#define FAM_SUNSET (STYLE == SUNSET_SEA || STYLE == BEACH || STYLE == MIAMI || \
    STYLE == GOLDEN_SUNSET || STYLE == CALM_SEA)
// The sunset styles whose glints are laid on last, as their quads' items (see sunsetQuad), a
// blend fewer per pixel: those that lay nothing else over them on the sea, and miami, whose
// glints lie over its grid's lines.
#define GLINT_ITEMS (STYLE == SUNSET_SEA || STYLE == GOLDEN_SUNSET || STYLE == MIAMI)
// The sunset styles draw their glints, sun, palms and boat in the items pass over the strips
// (see sunsetQuad), whose pixels are shaded with the whole scene; the strips' pipeline has no
// code for them.
#define SUNSET_ITEMS (FAM_SUNSET && HAS(L_ITEMS))
#define FAM_EQ (STYLE == EQUALIZER || STYLE == EQ_LED || STYLE == EQ_SPARKS)
// The equaliser styles drawn per device pixel, whose bars come as quads of their own (see eqQuad).
#define EQ_QUADS (STYLE == EQUALIZER || STYLE == EQ_SPARKS)
#define FAM_TOD (STYLE == TOD_VALLEY || STYLE == TOD_WINDOW || STYLE == TOD_DIAL)
// The styles drawn over the mesh gradient, which they take from the column strips (see
// bar_vertex).
#define USES_MESH (FAM_EQ || !(STYLE == INTELLIGENCE || FAM_FLOW || FAM_AURORA || FAM_WAVES || \
    FAM_STARS || STYLE == SNOW || STYLE == COMET || STYLE == LAVA || FAM_CITY || FAM_SUNSET || \
    STYLE == FIREFLIES))
#define MESH_COLUMNS USES_MESH
// The glow styles, whose mesh's middle row comes in points down the scene (see meshInPoints).
#define MESH_ROWS_IN_POINTS (STYLE == LAVA_LAMP || STYLE == AI_GLOW || STYLE == ALBUM_GLOW || \
    STYLE == BLINDS)
// The wave styles whose three wave lines are smooth enough to take from the column strips.
#define WAVE_COLUMNS (FAM_WAVES && STYLE != EQ_PEAKS && STYLE != DUNES)
// The wave styles whose fish, bubbles or lily pads the items pass draws over the strips, a
// quad each (see waveQuad), whose pixels are shaded with the whole scene; the strips' pipeline
// has no code for them.
#define WAVE_QUADS ((STYLE == AQUARIUM || STYLE == UNDERWATER || STYLE == POND) && HAS(L_ITEMS))
// The firefly forest drawn in narrow pieces carrying their pines and fireflies (see
// fireflyPiece).
#define FIREFLY_PIECES (STYLE == FIREFLIES && !HAS(L_LINE) && !HAS(L_ART))
// The jellyfish drawn in pieces, one to each jellyfish's cell (see jellyPiece), but under the
// glow line, whose colours the column strips carry; the items pass draws the shooting star
// alone.
#define JELLY_PIECES (STYLE == JELLYFISH && !HAS(L_LINE) && !HAS(L_ART) && !HAS(L_ITEMS) && \
    !HAS(L_GLOW))
// The styles and layers whose flow strip (the palette scrolling along the bar) depends on the
// column alone, and how fast it scrolls: worked out at the strips' edges.
#define FLOW_COLUMNS (FAM_FLOW || STYLE == INTELLIGENCE || STYLE == AI_GLOW || HAS(L_LINE))
#define FLOW_RATE (HAS(L_LINE) ? 2.0 : (FAM_FLOW ? 1.0 : 3.0))
// Palette colours that vary along the bar only, per column (see columnColors).
#define PAL_COLUMNS (STYLE == RIBBON || STYLE == LAVA_LAMP || STYLE == COMET)
// The scenes whose colour is within 0…1 as they leave it: palette colours blended, or
// clamped by the scene itself (the aurora's ground brightens down to its colour at the
// scene's bottom edge, and a capsule's edge lies a little beyond it; so do the waves' washes,
// beyond the top and the bottom). Among the dressings: the lava lamp's wax and aiGlow's glows
// laid on as screen does over the mesh (aiGlow's pass 1 by a thousandth at most, which the
// target's store clamps); retro, a quarter of the mesh and three quarters of a band colour,
// grained darker; halftone, the paper (the mesh three quarters white) or the ink (half a
// palette colour) or between them.
#define SCENE_IN_RANGE (STYLE == FLOW || STYLE == INTELLIGENCE || STYLE == LIQUID || \
    ((STYLE == WAVES || STYLE == PAPER_WAVES) && !HAS(L_CAPSULE)) || \
    STYLE == VIVID || STYLE == ABS_MESH || (STYLE == AURORA && !HAS(L_CAPSULE)) || \
    STYLE == ABS_PRISM || STYLE == ABS_INK || STYLE == WATERCOLOR || STYLE == LAVA_LAMP || \
    STYLE == AI_GLOW || STYLE == RETRO || STYLE == HALFTONE)
// The scenes whose colour may pass 1 but never goes below 0: palette colours brightened, or
// lights laid on over them (the plain city styles, the mesh lit by the blinds' slats, the
// album's glow or absFlow's lines of light).
#define SCENE_NOT_NEGATIVE (STYLE == EQ_SILK || STYLE == RIBBON || STYLE == CITY || \
    STYLE == NIGHT_CITY || STYLE == RAIN_CITY || STYLE == ABS_GLASS || STYLE == ABS_PEARL || \
    STYLE == ABS_FLOW || STYLE == BLINDS || STYLE == ALBUM_GLOW)
// The valley's two hill lines, value noise along the bar, taken from the column strips too
// (see valleyStrip).
#define HILL_COLUMNS (STYLE == TOD_VALLEY)
#define COLUMNS (MESH_COLUMNS || WAVE_COLUMNS || FAM_AURORA || FLOW_COLUMNS || PAL_COLUMNS || \
    HILL_COLUMNS || HAS(L_GLOW))
// The styles that take values depending on the device column alone (ridge lines and the
// like, too fine for the strips) from their column profile: a texture as wide as the target and
// four rows tall (the program's kProfileRows), worked out once a frame by the same style's
// L_ART pipeline (see profilePass) and read at the pixel's column (see profileAt).
#define COLUMN_PROFILE (STYLE == MOUNTAINS)

// The program's hash01 on 64-bit words, done in 32-bit halves (hi, lo): the same value in
// [0, 1) for the same three integers. Used where the program's element numbers are known: the
// shooting star's start per period; the tables below hold its values for other elements.
uvec2 mul32(uint a, uint b) {
    uint a0 = a & 0xFFFFu, a1 = a >> 16, b0 = b & 0xFFFFu, b1 = b >> 16;
    uint p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
    uint mid = (p00 >> 16) + (p01 & 0xFFFFu) + (p10 & 0xFFFFu);
    return uvec2(a1 * b1 + (p01 >> 16) + (p10 >> 16) + (mid >> 16), (p00 & 0xFFFFu) | (mid << 16));
}
uvec2 mul64(uvec2 a, uvec2 b) {
    uvec2 r = mul32(a.y, b.y);
    r.x += a.x * b.y + a.y * b.x;
    return r;
}
uvec2 word(int v) {
    return uvec2(v < 0 ? 0xFFFFFFFFu : 0u, uint(v));
}
uvec2 fold33(uvec2 h) {
    return uvec2(h.x, h.y ^ (h.x >> 1));
}
float hash01(int x, int y, int z) {
    uvec2 h = mul64(word(x), uvec2(0u, 73856093u)) ^ mul64(word(y), uvec2(0x67A4A8DDu, 0xAA7B510Bu)) ^
              mul64(word(z), uvec2(0x97648A2Au, 0xAB6EE679u));
    h = fold33(h);
    h = fold33(mul64(h, uvec2(0xFF51AFD7u, 0xED558CCDu)));
    h = fold33(mul64(h, uvec2(0xC4CEB9FEu, 0x1A85EC53u)));
    // (hi · 2^32 + lo) mod 100000, with 2^32 mod 100000 = 67296 = 32 · 2103.
    const uint M = 100000u;
    uint hi = ((h.x % M) * 32u % M) * 2103u % M;
    return float((hi + h.y % M) % M) / 100000.0;
}
float H(int i, int s) {
    return hash01(i, s, 0);
}

// A cheap integer hash for cells and noise, where the element numbers are the shader's own.
uint mixBits(uint x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}
float rnd(int i, int s) {
    return float(mixBits(uint(i) * 0x9E3779B1u + uint(s) * 0x85EBCA77u) >> 8) * (1.0 / 16777216.0);
}
// Four numbers in [0, 1) from one hash, a byte each (a 256th apart: plenty for where an
// element stands in its cell, how tall it is or when it twinkles), for a quarter of the price.
vec4 rnd4(int i, int s) {
    uint h = mixBits(uint(i) * 0x9E3779B1u + uint(s) * 0x85EBCA77u);
    return vec4(uvec4(h, h >> 8, h >> 16, h >> 24) & 0xFFu) * (1.0 / 256.0) + 1.0 / 512.0;
}
// A smooth wave without a sine: period 1, range -1…1.
float wave(float x) {
    float u = fract(x) * 2.0 - 1.0;
    float a = abs(u);
    return 1.0 - 2.0 * a * a * (3.0 - 2.0 * a);
}
// Equaliser bar i of 36 in a scene `size` points big at time t, with the music's energy and
// beat pulse: its middle's x, its top's y and its height (points); and its rate's hash
// (rnd(i, 91)'s; eqSparks takes its sparks from the same one).
vec3 eqBar(int i, vec2 size, float t, float e, float beat, out uint hb) {
    float w = size.x, h = size.y, a = 0.3 * w / 36.0, fi = float(i);
    float level = (0.35 + 0.75 * e) * (1.0 + 0.3 * beat * e);
    float env = 0.55 + 0.45 * wave(0.0366056 * fi + 0.1750704 * t + 0.25);
    hb = mixBits(uint(i) * 0x9E3779B1u + 91u * 0x85EBCA77u);
    float rate = float(hb >> 8) * (1.0 / 16777216.0);
    float bounce = wave((0.3501409 + 0.3978874 * rate) * t + 0.1114085 * fi + 0.25);
    float bh = max(2.0, min((0.12 + 0.7 * env * abs(bounce) * level) * h, h - 3.0));
    return vec3(0.36 * w + (fi + 0.5) * a, h - 2.0 - bh, bh);
}
int palCount() {
    return clamp(int(U_MISC.x), 1, 6);
}
// An OKLab colour as display RGB, by way of the cone responses (LMS) before their cube: those
// are linear in the OKLab colour, so a ramp between OKLab stops is one between their LMS too.
const mat3 kLabToLms = mat3(1.0, 1.0, 1.0, 0.3963377774, -0.1055613458, -0.0894841775,
                            0.2158037573, -0.0638541728, -1.2914855480);
vec3 fromLms(vec3 lms) {
    lms = lms * lms * lms;
    vec3 l = mat3(4.0767416621, -1.2684380046, -0.0041960863, -3.3077115913, 2.6097574011,
                  -0.7034186147, 0.2309699292, -0.3413193965, 1.7076147010) * lms;
    return sqrt(clamp(l, 0.0, 1.0));  // near enough to the display's curve here
}
vec3 fromOKLab(vec3 lab) {
    return fromLms(kLabToLms * lab);
}

// The rarer bar layers' values reach the fragment stage as flat varyings worked out once per
// frame (see layerFrame): the ripples' (8 components) and the festive lights' (9) always, the
// others' while they fit in what RARE_ROOM leaves, in the order below (the layers saving most
// per component first). A layer past that works its values out per pixel from the uniform
// block: dearer, but every style must link with every layer on, and the varyings are 32 × 4
// components for all. With every layer on, every style keeps 7 to spare at least; should a
// scene need more, lower RARE_ROOM (to 17 at least).
#define RARE_ROOM 21
#define ROOM0 (RARE_ROOM - 8 * HAS(L_REACT) - 9 * HAS(L_FESTIVE))
#define FLAT_RAMP (HAS(L_RAMP) && ROOM0 >= 14)
#define ROOM1 (ROOM0 - 14 * FLAT_RAMP)
#define FLAT_PROGRESS (HAS(L_PROGRESS) && ROOM1 >= 4)
#define ROOM2 (ROOM1 - 4 * FLAT_PROGRESS)
#define FLAT_FADE (HAS(L_FADE) && ROOM2 >= 3)
#define ROOM3 (ROOM2 - 3 * FLAT_FADE)
#define FLAT_SHEEN (HAS(L_SHEEN) && ROOM3 >= 2)
#define ROOM4 (ROOM3 - 2 * FLAT_SHEEN)
#define FLAT_TONE (HAS(L_TONE) && ROOM4 >= 4)

// Those layers' values for a frame of a scene w × h points at time t, unpacked.
// The sheen: a streak crossing the bar in 3.15 s of every 7 s, 0.9272 x + 0.3746 y across
// it: its offset across (far away while it rests) and 2 / its width.
vec2 sheenFrame(float w, float h, float t) {
    float cyc = mod(t, 7.0) / 7.0, b = max(60.0, 0.07 * w);
    float cx = (w + 2.0 * b) * min(1.0, cyc / 0.45) - b;
    return vec2(cyc < 0.45 ? -(cx * 0.9272 + 0.5 * h * 0.3746) : 1e6, 2.0 / b);
}
// Night and increased contrast: the colour times rgb plus w (clamped later).
vec4 toneFrame() {
    float c = U_MISC.w > 0.5 ? 1.15 : 1.0;
    return vec4((U_PROG.w > 0.5 ? vec3(0.82, 0.86, 0.98) : vec3(1.0)) * c, 0.5 - 0.5 * c);
}
// The cross-fade: 1 / the target's size in pixels, the new look's weight.
vec3 fadeFrame() {
    return vec3(1.0 / max(U_RES.xy, vec2(1.0)), U_TR.x >= 0.0 ? U_TR.x : 1.0);
}
// The progress strip: the filled end (far right while hidden), the shimmer's x (far left while
// off), the alpha of the part not yet reached (negative: veiled black, else white), the flash.
vec4 progressFrame(float w, float t) {
    bool shown = U_PROG.x >= 0.0;
    float filled = U_PROG.x * w;
    bool shimmer = shown && U_PROG.y > 0.5 && filled > 4.0;
    return vec4(shown ? filled : 1e6, shimmer ? (80.0 + filled) * fract(0.4 * t) - 80.0 : -1e6,
                U_STYLE.w > 0.5 ? -0.55 : 0.6, max(U_PROG.z, 0.0));
}
// The light ramp: its first stop as LMS before the cube, what each next stop adds to it; where
// each span starts and 1 / its length; `keep`; the ramp's weight (none below two stops).
struct Ramp {
    vec3 lms, step0, step1, step2, at, k;
    float keep, weight;
};
Ramp rampFrame() {
    vec4 s0 = f[21], s1 = f[22], s2 = f[23], s3 = f[24];
    return Ramp(kLabToLms * s0.xyz, kLabToLms * (s1.xyz - s0.xyz), kLabToLms * (s2.xyz - s1.xyz),
                kLabToLms * (s3.xyz - s2.xyz), vec3(s0.w, s1.w, s2.w),
                1.0 / max(vec3(s1.w, s2.w, s3.w) - vec3(s0.w, s1.w, s2.w), vec3(1e-4)),
                clamp(U_DLX.y, 0.0, 1.0), U_DLX.x < 2.0 ? 0.0 : 0.6);
}

// Per-frame values the vertex stage works out once for the whole triangle.
#pragma stage bar_vertex
// Colour i of the palette.
vec3 pc(int i) {
    return f[10 + i].rgb;
}
// Palette sample: cyclic with period 1, smooth between neighbouring colours.
vec3 pal(float x) {
    int n = palCount();
    float u = fract(x) * float(n);
    int i = min(int(u), n - 1);
    int j = i + 1 == n ? 0 : i + 1;
    float w = u - float(i);
    return mix(pc(i), pc(j), w * w * (3.0 - 2.0 * w));
}
// The same over the palette without its first colour (aurora bands, comet tail, lava blobs).
vec3 tailPal(float x) {
    int n = palCount();
    if (n < 2) return pc(0);
    float u = fract(x) * float(n - 1);
    int i = min(int(u), n - 2);
    int j = i + 1 == n - 1 ? 0 : i + 1;
    float w = u - float(i);
    return mix(pc(i + 1), pc(j + 1), w * w * (3.0 - 2.0 * w));
}

flat out vec2 vLiquidInvS; // 1 / the scene's size in points (the liquid styles)
flat out vec3 vSky[3];    // the time-of-day sky of the clock lane
#if NIGHT_ITEMS
// Linear over the bar, scaled as the fragment stage takes it: the pixel's place along the
// shooting star's trail from the tail's end and across it (far off while it rests); flat: the
// shooting star's numbers.
LINEAR_IN_SCREEN out vec2 vShootAt;
flat out vec4 vShootK;
#endif
flat out vec3 vPick[4];   // c0…c3 of the fallback scenes (the last colour past the end)
flat out vec4 vFrame;     // points per device pixel, bar height in points, scene origin x, y
flat out vec4 vVeil;      // the text veil: its alpha is clamp(y · |x′ − x| + z, 0, w) (see veilAlpha)
flat out vec4 vGlintA;    // the sea's glints m = 0…3, m = 4 in vGlintB.x: sin of their phase,
flat out vec4 vGlintC;    //   cos of it (C), and their sideways sway in points (D)
flat out vec4 vGlintD;
flat out vec3 vGlintB;    // m = 4: sin, cos, sway
flat out vec4 vTint;      // the theme's day tint over its luma, and how strongly it shows now
// The palette laid out for sampling without indexing: colour k mod n at k (vPal), and the
// palette without its first colour the same way (vTail).
flat out vec3 vPal[7];
flat out vec3 vTail[6];
// Per column, linear across a strip: the mesh gradient's middle row colour, how the top and
// the bottom row colours differ from it, and the height of the middle row (top's w). Outside
// the pixel styles' art each is a line across its strip, …0 + …1 · P.x, from two flat values:
// a software device interpolates a smooth value for about the price of seven flat ones.
#if IS_PIXEL
out vec4 vMeshTop;
out vec3 vMeshMid;
out vec3 vMeshBottom;
#else
flat out vec4 vMeshTopLine0, vMeshTopLine1;
flat out vec3 vMeshMidLine0, vMeshMidLine1;
flat out vec3 vMeshBottomLine0, vMeshBottomLine1;
#endif
// Per column: the aurora's three curtain tops and the ground line, as what their fill lacks of
// the row in device pixels (fill(top − P.y) = 0.5 + (P.y − top) / AA), each a line over P.x
// (see vMeshTopLine0); flat: the curtains' colours.
flat out vec4 vAuroraLine0, vAuroraLine1;
flat out vec3 vAuroraColor[3];
// Per strip: the rays' lower ends (device pixels) as a cubic over the 7 pt cell's number
// counted from the strip's first cell (vAuroraCell).
flat out vec4 vAuroraRay;
flat out float vAuroraCell;
#if STYLE == AURORA3D && HAS(L_ITEMS)
// The star a triangle of the 3D aurora's items shows (see auroraStar): its centre, radius and
// alpha.
flat out vec4 vAuroraStar;
#endif
// Per frame: the gradient scenes' own numbers (see gradientFrame).
flat out vec4 vGradientK;
// The comets: the tail's end and the way from it to the head (points), 1 / the tail's squared
// length, and the tail's colour at its end and how it changes to the head's.
flat out vec4 vComet[3];
flat out vec3 vCometLength;
flat out vec3 vCometTail[3];
flat out vec3 vCometHead[3];
// Per strip: the three wave lines as cubics in vWaveS, 0…1 across the strip (see waveStrip;
// the valley's two hill lines the same way, see valleyStrip); flat: the lines' colours.
flat out vec2 vWaveS;  // as a line over P.x, x + y · P.x (see vMeshTopLine)
flat out vec3 vWaveA;
flat out vec3 vWaveB;
flat out vec3 vWaveC;
flat out vec3 vWaveD;
flat out vec3 vWaveColor[3];
#if STYLE == WATERCOLOR
// Per strip: the paper's bend, a share of the scene's height added to the mesh's row, as a
// line over P.x (see paperBendStrip).
flat out vec2 vPaperBend;
#endif
#if STYLE == RETRO
// The retro bands' colours, one a frame each (the bands are the mesh's rows in fifths, from
// the one a wave may lift above the top to the one it may drop below the bottom), a byte per
// channel: per channel the bands' bytes in order, four to a word, the first four bands in [0],
// the last three in [1] (the last one twice, for a band pushed further down at a capsule's
// edge). A band's colour is then one pick of a word and a shift per channel, where seven
// colours took six picks of three channels each.
flat out uvec3 vRetroBands[2];
#endif
#if EQ_QUADS
// The bar a quad shows (see eqQuad; far away in the strips under the quads): its box's centre
// and half its size less the corners' radius (points); the radius and the top's y.
flat out vec4 vEqBox;
flat out vec2 vEqRound;
#endif
#if STYLE == EQ_SPARKS
// The bar's spark and glow: the spark's centre (points), its alpha and the glow's; the
// spark's colour. Per frame: the glow over a bar's top reaches three bar widths up and half a
// bar width sideways, so it fades out at the column's edge (x: 1 / the sideways reach squared,
// y: the same upwards); z: 1 / the spark's radius squared, w: how far a spark may drift
// sideways and stay within its column.
flat out vec4 vEqSpark;
flat out vec3 vSparkColor;
flat out vec4 vSparkReach;
#endif
flat out vec3 vWaveCrest[3];
flat out vec3 vWaveWash;
flat out float vWaveInvH;  // 1 / the scene's height in points (the waves scene)
// Per column: the flow strip at the style's rate, the glow line's (three times as fast), each
// as a line across its strip over P.x (see vMeshTopLine and the fragment stage's vFlow), and up
// to three palette colours of the style's own (see columnColors).
flat out vec3 vFlowLine0, vFlowLine1;
flat out vec3 vGlowFlowLine0, vGlowFlowLine1;
out vec3 vColumnPal[3];
#if STYLE == LAVA
// The two blobs a piece of the lava shows (see lavaPiece): each one's centre and 1 / its
// reach across and down (points), and its colour.
flat out vec4 vLavaBlob[2];
flat out vec3 vLavaInk[2];
#endif
#if JELLY_PIECES
// The jellyfish of a piece (see jellyPiece): its bell's middle, the scale from points to its
// radii, its radius (points); its colour and whether it is there (0 or 1).
flat out vec4 vJelly;
flat out vec4 vJellyInk;
#endif
#if STYLE == FIREFLIES
// What a piece of the firefly forest shows (see fireflyPiece): its back row's two pines and
// the front row's pines of the two cells it meets, each where it stands and its tiers as
// flyPine takes them; the two fireflies of the cells it meets, where each is, how far its
// glow reaches and its body's alpha; where it passes to the front row's second cell and to the
// second firefly's, and per frame the fireflies' bodies' edge from d² (B − K d²).
flat out vec4 vFlyPine[4];
flat out vec4 vFlyBug[2];
flat out vec4 vFlySplit;
#endif
#if STYLE == RIBBON
// The ribbons' colours along the bar, each as a line across its strip over P.x.
flat out vec3 vRibbonLine0[3], vRibbonLine1[3];
#endif
// Palette colours the style needs once per frame (see frameColors).
flat out vec3 vFramePal[3];
// The music lanes and the sun of this frame: energy, beat pulse, sun arc (see the fragment
// stage's energy(), beatPulse() and sunArc()).
flat out vec3 vLanes;
// The night styles (starfield family, comet, lava, fireflies), per frame: the sun of the
// time-of-day styles (xy) and 1 / its glow's radius (z), or the comet's head; the starfield's
// drifting glow: 2 / the width, its middle and 0.35 / its radius; 1 / the height (vNightK.x) for
// every style, and each style's own numbers (see nightValues; the aurora and eqSilk use them too).
flat out vec4 vNightSun;
flat out vec3 vNightGlow;
flat out vec4 vNightK;
// City styles (city, nightCity, rainCity and the pixel city family): what is fixed for a frame
// (see cityFrame); for the plain ones also the pixel's row, as the fragment stage's P.y (an
// interpolated number is dearer than most arithmetic on a software device, but cheaper than
// the window-to-scene transform of gl_FragCoord.y, a uniform read per pixel).
flat out vec4 vCityUnit;    // the art pixel px, 1 / px, the aircraft (points)
flat out vec4 vCityClock;   // the aircraft's glow now, the masts' blink phase, 1 / height, time
flat out vec4 vCitySize;    // width, height (points), the rain's drop (in turns of its fall), 1 / fall
flat out uint vCityEpoch;   // the lit windows' epoch, as an odd multiplier
flat out vec3 vCityInk[3];  // the far row's colour, the near row's and the windows' light
// The lights' edges and falls, from the squared distance d² (points²) but for the moon's: the
// masts' glow per d², their bulb's coverage B − K d² (K, B), the moon's disc's B (its coverage
// B − AAI · d); the aircraft's glow per d², its red light's K and B, and the red light's x.
flat out vec4 vCityLight;
flat out vec4 vCityPlane;
flat out vec4 vCityRows;    // the far row's lowest and highest building, the near row's (points)
flat out vec2 vCityMoon;    // the moon's centre (points)
// Sunset styles (sunsetSea, beach, miami, goldenSunset, calmSea): what is fixed for a frame (see
// sunsetFrame), and the pixel's row, as the fragment stage's P.y (see vCityRow).
flat out vec4 vSunFrame;    // width, height, the sun's x, the horizon's y (points)
flat out vec4 vSunDisc;     // the sun's radius, 1 / radius, the glow's fall per point (its alpha at the centre over 3.5 radii), time
flat out vec2 vSunInv;      // 2 / horizon, 1 / (1.5 height · pixel)
flat out vec2 vSunClock;    // the boat's x, the shore's phase
// The sky halfway down to the horizon, and how it changes from there up to the top and down
// to the horizon; the sea at row 0 and per point down; the sun's glow.
flat out vec3 vSunInk[6];
// What a quad shows (see sunsetQuad): a glint's alpha (0 elsewhere; an item where GLINT_ITEMS
// says so); or an item (the sun's disc or a slit, a palm's piece, the boat's hull or sail, a
// glint) as the distances to two of its edges (points, antialiased, or steep for hard ones;
// far out elsewhere), both from one curve s = a x + b y + e y² as s + c and d − s, (a, b, c, d)
// and e (the palm's trunk bends; 0 elsewhere); the disc it is cut to (its centre, radius
// squared and the steepness of its edge; none elsewhere); and its colour at the scene's top
// and its change per point down.
flat out float vSunGlintA;
flat out vec4 vSunEdge;
flat out float vSunBend;
flat out vec4 vSunCrown;
flat out vec3 vSunItemInk;
flat out vec3 vSunItemDown;
flat out vec2 vSunShore;    // the beach's shore: its mean (y) and its swell (points)
flat out vec3 vSunSand;     // the beach's sand
out float vSunRow;
#if !IS_PIXEL
flat out vec3 vCitySky[3];  // the sky at mid-height, and how it changes up to the top, down to the bottom
out float vCityRow;
#endif
#if CITY_QUADS
// What a column of the skyline or an item's quad shows (see cityQuad): the near row's
// building, its mast's light (centre, 1 while on) and its roof (points); its windows' grid,
// where it starts (in the grid's cells of 2 px), and which of them are lit, a bit each
// (columns 0…3 in x, 4 and 5 in y, at bit 8 · (column mod 4) + row; the bits of rows 7 and of
// columns 6 and 7 are clear, which the bits of the grid's cells that hold no window beside
// and below the roof come to, see cityScene); the far row's buildings, up to four, their roofs
// and where the second, third and fourth begin (points).
flat out vec4 vCityMast;
// nightCity's glow over the bottom: its line a + b y (before its fourth power), and its tint
// with its strength; rainCity's streaks: their fall's length per turn in 6 pt tails, their
// edge's half width, and their colour.
flat out vec4 vCityFall;
flat out vec3 vCityTint;
flat out vec2 vCityWindows;
flat out uvec2 vCityLit;
flat out vec4 vCityFar;
flat out vec3 vCityFarEdge;
#endif
// Every style: the uniforms the fragment stage reads per pixel, as flat copies (a read of the
// block costs a pixel group about as much as a dozen flat components), and the pixel's row in
// points from the bar's top (cheaper interpolated than from gl_FragCoord.y, whose flip is one
// more uniform read).
flat out vec4 vBar;         // the bar's width (points), time, the scene's alpha, the notch's x
flat out vec4 vBarFlags;    // U_ZONES.w, U_STYLE.w, U_MISC.x, U_MISC.w
flat out float vBarShape;   // U_STYLE.z
LINEAR_IN_SCREEN out float vBarRow;
// The bar layers drawn over the scene: what is fixed for a frame (see layerFrame), each
// layer's values only where its pipeline draws it. A lane that is off shows as an alpha of 0.
flat out vec4 vLayerK;       // 1 / AA, 1 / the scene's width and height, the veil's grey
#if HAS(L_CAPSULE)
flat out vec4 vShapeX;       // the capsules' ends: the first's x (xy), the second's (zw);
flat out vec4 vShapeR;       //   their centre line's y, their radii, 1 / the bezel's gloss height
#endif
#if HAS(L_SPARKLES)
flat out vec3 vSparkSlot;    // a slot's width, 1 / it, half of it
#endif
// The rarer layers' values (see RARE_ROOM), packed: positions as 16ths of a point in 16 bits,
// colours and small alphas a byte each, the ramp's colours in 16 bits (see packLms).
#if HAS(L_REACT)
flat out uvec4 vRip;         // the four ripples: centre x + 256 (low half), radius (high half)
flat out vec2 vNoticeX;      // the two notification waves' x,
flat out uvec2 vNotice;      //   their colours times their alphas, and their alphas
#endif
#if HAS(L_FESTIVE)
flat out float vGarland;     // the garland's alpha
flat out uvec2 vBurstAt;     // the two newest bursts: centre (x low, y high half),
flat out vec4 vBurstRA;      //   radii (xy) and alphas (zw),
flat out uvec2 vBurstInk;    //   colours, and their rays' seeds in the top byte
#endif
#if FLAT_RAMP
flat out uvec4 vRampLms;     // Ramp's lms, step0 … step2, two a component
flat out uvec2 vRampLms2;
flat out vec4 vRampAt;       // Ramp's at (xyz), keep (w)
flat out vec4 vRampK;        // Ramp's k (xyz), weight (w)
#endif
#if FLAT_PROGRESS
flat out vec4 vProg;         // see progressFrame
#endif
#if FLAT_FADE
flat out vec3 vFade;         // see fadeFrame
#endif
#if FLAT_SHEEN
flat out vec2 vSheen;        // see sheenFrame
#endif
#if FLAT_TONE
flat out vec4 vTone;         // see toneFrame
#endif
#if WAVE_QUADS
// The fish a quad shows (see waveQuad), far away but in a fish's quad: its centre (points) and
// which way it swims (1 right, −1 left), and its colour; the bubble's centre (the pond's lily
// pad's), as far away but in its quad.
flat out vec3 vFish;
flat out vec3 vFishInk;
flat out vec2 vBubble;
#endif
#if STYLE == POND
// The pond's rings a strip may show (see pondStrip): those of the three 60 pt cells from the
// one it starts in, each its centre (points), radius and alpha; where the second and the
// third cell start.
flat out vec4 vPondRing[3];
flat out vec2 vPondEdge;
#endif
#if STYLE == COMET
// The comet's wash along the bar per column, as a line over P.x (see vMeshTopLine0); and what
// a quad of the comet shows (see cometQuad): a star (its centre and alpha), two circles of
// the tail (each one's centre and 1 / its radius, and its colour times its alpha).
flat out vec3 vCometWashLine0, vCometWashLine1;
flat out vec3 vCometStar;
flat out vec3 vCometCircle[2];
flat out vec3 vCometInk[2];
#endif
#if STYLE == EQ_PEAKS
// What a piece of the peaks shows (see peaksPiece): the tips of its cells, those of the first
// line and the last, and the middle line's on either side of its cell edge (vPeakEdge, points).
flat out vec4 vPeakTips;
flat out float vPeakEdge;
#endif
#if STYLE == LAVA_LAMP
// The lava lamp per strip: the blob nearest it (the others are too far off to show there), as
// its centre over its radius, squashed 2.2 times across, and the scales of P to the same
// measure; and the wax's colour along the bar as a line over P.x.
flat out vec4 vLampBlob;
flat out vec3 vLampWaxLine0, vLampWaxLine1;
#endif


// The nine keyframes of the sky through the day (minute, three colours).
const float kSkyMinute[9] = float[](0.0, 330.0, 420.0, 600.0, 900.0, 1110.0, 1230.0, 1350.0,
                                    1440.0);
const vec3 kSky[27] = vec3[](
    vec3(0.043, 0.043, 0.169), vec3(0.106, 0.122, 0.369), vec3(0.165, 0.055, 0.290),
    vec3(0.106, 0.122, 0.369), vec3(0.416, 0.188, 0.576), vec3(0.627, 0.267, 1.000),
    vec3(1.000, 0.604, 0.545), vec3(1.000, 0.416, 0.533), vec3(1.000, 0.820, 0.580),
    vec3(0.337, 0.800, 0.949), vec3(0.184, 0.502, 0.929), vec3(0.557, 0.906, 0.969),
    vec3(0.310, 0.765, 0.969), vec3(0.149, 0.776, 0.855), vec3(0.502, 0.871, 0.918),
    vec3(1.000, 0.494, 0.373), vec3(0.996, 0.706, 0.482), vec3(0.851, 0.325, 0.620),
    vec3(0.255, 0.161, 0.353), vec3(0.416, 0.188, 0.576), vec3(0.184, 0.027, 0.263),
    vec3(0.059, 0.047, 0.161), vec3(0.188, 0.169, 0.388), vec3(0.141, 0.141, 0.243),
    vec3(0.043, 0.043, 0.169), vec3(0.106, 0.122, 0.369), vec3(0.165, 0.055, 0.290));

// The scene's frame on the bar (points): the whole bar, or the inset capsule of the pill and
// the islands.
vec4 sceneFrame() {
    float scale = max(U_RES.z, 0.0001);
    vec2 bar = U_RES.xy / scale;
#if HAS(L_CAPSULE)
    return vec4(5.0, 2.5, max(bar - vec2(10.0, 5.0), vec2(1.0)));
#else
    return vec4(0.0, 0.0, bar);
#endif
}

// The smooth step between the colours of one row of the mesh at u: the row's inner columns
// stand at xs.y and xs.z.
vec3 meshRow(float u, vec4 xs, vec3 c0, vec3 c1, vec3 c2, vec3 c3) {
    int j = u < xs.y ? 0 : (u < xs.z ? 1 : 2);
    vec2 span = j == 0 ? xs.xy : (j == 1 ? xs.yz : xs.zw);
    float w = clamp((u - span.x) / max(span.y - span.x, 1e-4), 0.0, 1.0);
    w = w * w * (3.0 - 2.0 * w);
    return j == 0 ? mix(c0, c1, w) : (j == 1 ? mix(c1, c2, w) : mix(c2, c3, w));
}

// The bar is drawn as kStrips column strips, two triangles each, so that what depends on the
// column alone is worked out here, at the strips' edges, and interpolated across them. The
// strips' edges fall between 4 × 4 pixel blocks, and each strip's diagonal runs so steeply,
// far beyond the top and bottom of the target, that it is a block edge too: no block is shaded
// twice. The strips reach as far as the viewport does (U_TIME.w target heights above and below
// the target, see intoViewport), so that none is clipped: a software device clips without a
// guard band, cutting a clipped triangle into a fan whose new edges cross the picture, and a
// block such an edge crosses is shaded once for each side. Vertices past the last strip
// collapse to a point and draw nothing. A software device pays for every strip a tile of the
// target is cut into (about 0.3 ms a frame for 128 strips across a full bar, against 0.1 ms for
// 32), and the curves worked out per column are smooth enough to be drawn straight across
// 48 pt.
const int kStrips = 32;

// How far the viewport reaches beyond the target, in target heights each way.
float clipReach() {
    return max(U_TIME.w, 0.0);
}

float stripWidth() {
    // At least 24 px wide: a small target uses few strips, and the rest fall away at once.
    return max(24.0, 4.0 * ceil(U_RES.x / (4.0 * float(kStrips))));
}

// The corner of its quad this vertex stands at, six vertices a quad: (right, bottom). Triangles
// (left top, right top, left bottom) and (right top, right bottom, left bottom).
bvec2 quadSide() {
    int corner = gl_VertexID - 6 * (gl_VertexID / 6);
    return bvec2(corner == 1 || corner == 3 || corner == 4, corner == 2 || corner == 4 || corner == 5);
}

void stripVertex(out float xPixels, out vec2 span) {
    span = vec2(0.0, 1.0);
#if !COLUMNS
    // Nothing to work out per column: one triangle covers the viewport, (-1,-1), (3,-1), (-1,3)
    // in its clip space, which runs from -reach to 1 + reach in the target's heights.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    p.y = p.y * (2.0 * clipReach() + 1.0) - clipReach();
    gl_Position = gl_VertexID < 3 ? vec4(p * 2.0 - 1.0, 0.0, 1.0) : vec4(-2.0, -2.0, 0.0, 1.0);
    xPixels = 0.0;
    return;
#endif
    int strip = gl_VertexID / 6;
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    float x0 = float(strip) * stripWidth();
    xPixels = x0 + (right ? stripWidth() : 0.0);
    span = vec2(x0, x0 + stripWidth());
    float y = bottom ? -clipReach() : 1.0 + clipReach();
    float edge = xPixels;
#if EQ_QUADS && !HAS(L_LINE)
    // The equaliser's bar quads cover the middle of the scene (see eqQuad): a strip leaves
    // what of it lies beyond two pixels from the middle's edges to them, and one within it
    // falls away.
    vec4 frame = sceneFrame();
    vec2 middle = (frame.x + vec2(0.36, 0.66) * frame.z) * max(U_RES.z, 0.0001) + vec2(2.0, -2.0);
    bool leftIn = x0 > middle.x && x0 < middle.y;
    bool rightIn = span.y > middle.x && span.y < middle.y;
    if (rightIn && !leftIn && right) edge = middle.x;
    if (leftIn && !rightIn && !right) edge = middle.y;
    if (leftIn && rightIn) x0 = U_RES.x;
#endif
    gl_Position = vec4(edge / max(U_RES.x, 1.0) * 2.0 - 1.0, y * 2.0 - 1.0, 0.0, 1.0);
    if (x0 >= U_RES.x) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
}

// A vertex of a small shape drawn after the strips (see cityQuad, starTriangle) at `point`
// (points in the scene), the shape being about `box` (left, top, right, bottom) and falling
// away when that is empty; for the column strips it takes the strip of the box's middle.
void shapeCorner(vec2 point, vec4 box, inout float xPixels, inout vec2 span) {
    vec2 origin = sceneFrame().xy;
    float scale = max(U_RES.z, 0.0001);
    // Points from the bar's top-left corner, y down, as device pixels.
    vec2 at = (point + origin) * scale;
    gl_Position = vec4(at / max(U_RES.xy, vec2(1.0)) * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
    if (box.z <= box.x || box.w <= box.y) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    xPixels = at.x;
    float middle = (0.5 * (box.x + box.z) + origin.x) * scale;
    span = floor(middle / stripWidth()) * stripWidth() + vec2(0.0, stripWidth());
}
// The vertex of a small quad at its corner of `box`.
void quadCorner(vec4 box, inout float xPixels, inout vec2 span) {
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    shapeCorner(vec2(right ? box.z : box.x, bottom ? box.w : box.y), box, xPixels, span);
}

void meshColumnAt(float xPixels, float t, out vec4 top, out vec3 mid, out vec3 bottom) {
    float s = 0.55 * t;
    vec4 x0 = vec4(0.0, 0.33 + 0.14 * sin(s), 0.67 + 0.14 * sin(0.8 * s + 1.0), 1.0);
    vec4 x1 = vec4(0.0, 0.3 + 0.16 * sin(1.2 * s + 2.0), 0.7 + 0.16 * sin(0.7 * s + 3.0), 1.0);
    vec4 x2 = vec4(0.0, 0.36 + 0.14 * cos(0.9 * s), 0.66 + 0.14 * cos(1.1 * s + 1.0), 1.0);
    vec4 y1 = vec4(0.5 + 0.3 * sin(0.9 * s), 0.5 + 0.4 * sin(1.1 * s), 0.5 + 0.4 * cos(0.9 * s),
                   0.5 + 0.3 * cos(0.8 * s));
    vec4 frame = sceneFrame();
    float u = clamp((xPixels * vFrame.x - frame.x) / frame.z, 0.0, 1.0);
    vec3 c[12];
    for (int k = 0; k < 12; ++k) c[k] = pal(0.11 * float(k) + 0.03 * t);
    int j = u < x1.y ? 0 : (u < x1.z ? 1 : 2);
    float fs = clamp((u - x1[j]) / max(x1[j + 1] - x1[j], 1e-4), 0.0, 1.0);
    top = vec4(meshRow(u, x0, c[0], c[1], c[2], c[3]), mix(y1[j], y1[j + 1], fs));
    mid = meshRow(u, x1, c[4], c[5], c[6], c[7]);
    bottom = meshRow(u, x2, c[8], c[9], c[10], c[11]);
#if STYLE == VIVID || STYLE == ABS_MESH
    // The colours more saturated: mix(luma, colour, k) is linear, so it holds between columns
    // and rows as well (the fragment stage clamps).
    float k = STYLE == VIVID ? 1.5 : 1.25;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    top.rgb = mix(vec3(dot(top.rgb, luma)), top.rgb, k);
    mid = mix(vec3(dot(mid, luma)), mid, k);
    bottom = mix(vec3(dot(bottom, luma)), bottom, k);
#endif
}
// The mesh's column at xPixels as the fragment stage takes it: the top and bottom rows as
// their difference from the middle one.
void meshColumnFromMiddle(float xPixels, float t, out vec4 top, out vec3 mid, out vec3 bottom) {
    meshColumnAt(xPixels, t, top, mid, bottom);
    top.rgb -= mid;
    bottom -= mid;
}
void meshColumn(float xPixels, vec2 span, float t) {
#if IS_PIXEL
    meshColumnFromMiddle(xPixels, t, vMeshTop, vMeshMid, vMeshBottom);
#else
    // The mesh at the strip's two edges, and the lines through them over P.x.
    vec4 top0, top1;
    vec3 mid0, mid1, bottom0, bottom1;
    meshColumnFromMiddle(span.x, t, top0, mid0, bottom0);
    meshColumnFromMiddle(span.y, t, top1, mid1, bottom1);
    float p0 = span.x * vFrame.x - sceneFrame().x, k = 1.0 / ((span.y - span.x) * vFrame.x);
    vMeshTopLine1 = (top1 - top0) * k;
    vMeshTopLine0 = top0 - p0 * vMeshTopLine1;
    vMeshMidLine1 = (mid1 - mid0) * k;
    vMeshMidLine0 = mid0 - p0 * vMeshMidLine1;
    vMeshBottomLine1 = (bottom1 - bottom0) * k;
    vMeshBottomLine0 = bottom0 - p0 * vMeshBottomLine1;
#endif
}

#if STYLE == AI_GLOW || STYLE == RETRO || STYLE == LEAF_SHADOWS || STYLE == HALFTONE || \
    STYLE == HOLO || STYLE == ABS_INK || STYLE == ABS_PEARL || STYLE == ABS_FLOW || \
    STYLE == ALBUM_GLOW || STYLE == BLINDS || STYLE == CHROME || STYLE == TOPO
// The mesh taken as k · colour + add by the styles that light or tint it so: the same at its
// rows and columns as between them, so it is done to the strip's lines here.
void meshScaled(float k, vec3 add) {
    vMeshTopLine0.rgb *= k;
    vMeshTopLine1.rgb *= k;
    vMeshMidLine0 = vMeshMidLine0 * k + add;
    vMeshMidLine1 *= k;
    vMeshBottomLine0 *= k;
    vMeshBottomLine1 *= k;
}
#endif

// Value noise along a line, as the fragment stage's ridge.
float ridgeV(float x, float scale) {
    float n = 0.0;
    for (int o = 0; o < 2; ++o) {
        float p = o == 0 ? x * scale : x * scale * 2.7 + 13.0;
        float i = floor(p), u = p - i;
        float v = mix(rnd(int(i), 7), rnd(int(i) + 1, 7), u * u * (3.0 - 2.0 * u));
        n += (o == 0 ? 0.7 : 0.3) * v;
    }
    return n;
}

// The aurora's curtains and ground at the column.
vec4 auroraAt(float x, float h, float t) {
    vec4 tops;
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float s = 0.5 + 0.5 * sin(0.006 * x + (0.5 + 0.15 * fi) * t + 2.1 * fi);
        float r = sin(0.017 * x - 0.9 * t + fi);
        tops[i] = (0.08 + 0.3 * s + 0.12 * r) * h;
    }
    tops.w = h * (0.78 + 0.12 * ridgeV(x, 0.02));
    return tops;
}
// The rays: cell c, 7 pt wide from x = 7c, shines where v = 0.5 + 0.5 sin(0.05 x + 1.3 t)
// sin(0.013 x − 0.4 t) passes 0.6, from the top down to (0.3 + 0.6 v) h: that end in device
// pixels.
float auroraRayEnd(float c, float hPixels, float t) {
    float x = 7.0 * c;
    float v = 0.5 + 0.5 * sin(0.05 * x + 1.3 * t) * sin(0.013 * x - 0.4 * t);
    return (0.3 + 0.6 * v) * hPixels;
}
// The rays' ends over the cells a strip from x.x to x.y (points) touches, as the cubic through
// four Chebyshev nodes over them (within a hundredth of v over 48 pt), in powers of the
// cell's number from the first.
void auroraRays(vec2 x, float hPixels, float t) {
    float c0 = floor(x.x / 7.0), m = max(floor(x.y / 7.0) - c0, 1.0);
    vec4 n = 0.5 * m * (1.0 - vec4(0.9238795, 0.3826834, -0.3826834, -0.9238795));
    // Newton's divided differences, then the powers.
    vec4 a;
    for (int i = 0; i < 4; ++i) a[i] = auroraRayEnd(c0 + n[i], hPixels, t);
    a.yzw = (a.yzw - a.xyz) / (n.yzw - n.xyz);
    a.zw = (a.zw - a.yz) / (n.zw - n.xy);
    a.w = (a.w - a.z) / (n.w - n.x);
    vec2 q2 = vec2(a.z - n.z * a.w, a.w);
    vec3 q1 = vec3(a.y - n.y * q2.x, q2.x - n.y * q2.y, q2.y);
    vAuroraRay = vec4(a.x - n.x * q1.x, q1.x - n.x * q1.y, q1.y - n.x * q1.z, q1.z);
    vAuroraCell = c0;
}
void auroraColumn(vec2 span) {
    vec4 frame = sceneFrame();
    float t = U_TIME.x, px = max(U_RES.z, 0.0001);
    vec2 x = span * vFrame.x - frame.x;
    vec4 left = auroraAt(x.x, frame.w, t);
    vec4 slope = (auroraAt(x.y, frame.w, t) - left) / (x.y - x.x);
    vAuroraLine1 = -slope * px;
    vAuroraLine0 = 0.5 - (left - x.x * slope) * px;
    for (int i = 0; i < 3; ++i) vAuroraColor[i] = tailPal(float(i) / 3.0 + 0.02 * t);
    auroraRays(x, frame.w * px, t);
}

#if STYLE == EQ_PULSE || STYLE == ALBUM_GLOW || STYLE == EQ_MIRROR
float energyNow();
float beatPulseNow();
#endif
// The gradient scenes' own numbers for this frame.
void gradientFrame() {
    float h = sceneFrame().w, t = U_TIME.x;
    vGradientK = vec4(0.0);
#if FAM_AURORA
    // Per device pixel down: the ground from 0.7 c0 at the top to c0 at the bottom, the
    // curtains' light from 0.95 at the top to 0.35 halfway (and 0 at the bottom); the highest
    // lower end of a ray that does not shine (see auroraRays).
    float hPixels = h * max(U_RES.z, 0.0001), k = 1.0 / max(hPixels, 1e-4);
    vGradientK = vec4(0.3 * k, 1.2 * k, 0.7 * k, 0.66 * hPixels);
#endif
#if STYLE == INTELLIGENCE
    // The band's edges, smoothstep(−1.6, 1.6, (P.y − edge) / 9) at 0.4 h and h, as the smooth
    // step over clamp(P.y / 28.8 + x) and over clamp(P.y / 28.8 + y); the line from z down.
    vGradientK = vec4((14.4 - 0.4 * h) / 28.8, (14.4 - h) / 28.8, h - 2.5, 0.0);
#endif
#if STYLE == RIBBON
    // The phases of the ribbons' twists; 0.9 device pixels a point (see flowScene).
    vGradientK = vec4(fract(-0.05 * t + vec3(0.0, 0.2, 0.4)), 0.9 * max(U_RES.z, 0.0001));
#endif
#if STYLE == EQ_MIRROR
    // The bars' half heights (see flowScene): 0.46 h (0.15 + 0.85 e) (1 + 0.3 e · beat), 0.35
    // of it and 0.65 of it times the wave; the bars' middle row.
    float e = energyNow(), reach = 0.46 * h * (0.15 + 0.85 * e) * (1.0 + 0.3 * beatPulseNow() * e);
    vGradientK = vec4(0.35 * reach, 0.65 * reach, 0.5 * h, 0.0);
#endif
#if STYLE == EQ_SILK
    // The phases of the folds' waves now.
    vGradientK = vec4(fract(0.15 * t), fract(0.05 * t), 0.0, 0.0);
#endif
#if STYLE == SILK
    // The phases of the fold's waves now, the outer one a quarter on (see liquidScene).
    vGradientK = vec4(fract(0.07 * t), fract(0.05 * t + 0.25), 0.0, 0.0);
#endif
#if STYLE == OCEAN3D
    // The ocean's crests (see wavesScene): the row half a point above the horizon, 0.38 h; the
    // crest's phase per depth q where x = 0, 0.72 h − 0.12 notch; its sway's, 5.4 h, and the
    // sway's phase now, 3.6 T, both in turns (whole turns taken off) and the latter a quarter on.
    vGradientK = vec4(0.38 * h - 0.5, 0.72 * h - 0.12 * U_NOTCH.w, 5.4 * h / 6.28318531,
                      fract(3.6 * t / 6.28318531 + 0.25));
#endif
#if STYLE == EQ_PULSE
    // 1 / (64 · the rings' fall, 0.35 w), 1 / the glow's radius, the glow's alpha and the
    // rings'.
    float e = energyNow(), beat = beatPulseNow();
    vGradientK = vec4(1.0 / (64.0 * 0.35 * max(sceneFrame().z, 1.0)), 1.0 / (h * (1.0 + 2.0 * e)),
                      0.35 + 0.4 * beat * e, (0.35 + 0.65 * beat) * e);
#endif
#if STYLE == ALBUM_GLOW
    // The glow about the notch, e^(−1.5 |(P − c) / (6 h, 1.2 h)|): 1.5 / its reach across and
    // down, and its middle over them; the glow's colour at the music's energy and beat now
    // (the scene's light is the mesh's, see bar_vertex).
    float e = energyNow();
    vec2 reach = 1.5 / (max(h, 1.0) * vec2(6.0, 1.2));
    vGradientK = vec4(reach, -vec2(U_NOTCH.w, 0.5 * h) * reach);
    vFramePal[1] = vFramePal[0] * (0.3 + 0.5 * beatPulseNow() * e);
#endif
#if STYLE == AI_GLOW
    // The glows along the bottom and the top, e^(−(h − y) / 0.22 h) and 0.6 e^(−y / 0.15 h),
    // each as (1 − k d / 16)^16 (within 0.02): the bases as lines over y, each with its
    // weight and the glows' breathing now taken in as their 16th roots.
    float breath = 0.75 + 0.25 * wave(0.3 * t), hk = 1.0 / (16.0 * max(h, 1.0));
    vec2 root = pow(breath * vec2(1.0, 0.6), vec2(1.0 / 16.0));
    vGradientK = vec4(root.x * (1.0 - h * hk / 0.22), root.y, root.x * hk / 0.22,
                      -root.y * hk / 0.15);
#endif
#if STYLE == WAVES || STYLE == PAPER_WAVES
    // The plain and the paper waves (see layeredWaves): the wash as c0 plus a step per point
    // down; the lines in device pixels; the crests' strengths times their widths, 0.5 + 0.5
    // pixels a side; a quarter of 1 / the paper's shadow's reach, 3 pt, in device pixels.
    float px = max(U_RES.z, 0.0001);
    vWaveWash = (vWaveWash - vPick[0]) * vWaveInvH;
    vWaveA *= px;
    vWaveB *= px;
    vWaveC *= px;
    vWaveD *= px;
    vGradientK = vec4(vec3(0.18, 0.26, 0.34) * (0.5 + 0.5 * px), 0.25 / (3.0 * px));
#endif
#if STYLE == LEAF_SHADOWS
    // The leaves' sway now.
    vGradientK = vec4(0.3 * wave(0.05 * t), 0.15 * wave(0.07 * t + 0.3), 0.0, 0.0);
#endif
#if STYLE == CAUSTICS
    // The caustics' drift now, along and up the bar.
    vGradientK = vec4(0.3 * t, -0.25 * t, 0.0, 0.0);
#endif
#if STYLE == HOLO
    // The sheen's phase, 2 uv.x + 0.6 uv.y + 0.05 t, as a plane over P.
    vGradientK = vec4(2.0 / max(sceneFrame().z, 1.0), 0.6 / max(h, 1.0), fract(0.05 * t), 0.0);
#endif
#if STYLE == ABS_PRISM
    // The prism's phase, 2.5 (P.x − 0.8 P.y) / w + 0.03 t, as a plane over P; its part of t
    // taken modulo 10 (the bands repeat every 1, the beam every 10 / 7).
    float pw = 2.5 / max(sceneFrame().z, 1.0);
    vGradientK = vec4(pw, -0.8 * pw, 10.0 * fract(0.003 * t), 0.0);
#endif
#if STYLE == ABS_PEARL
    // The sheen's phase, 1.5 uv.x − 0.5 uv.y + 0.02 t, as a plane over P; the noise's drift.
    vGradientK = vec4(1.5 / max(sceneFrame().z, 1.0), -0.5 / max(h, 1.0), fract(0.02 * t),
                      0.05 * t);
#endif
#if STYLE == BLINDS
    // The slats' phase, (P.x · 0.45 + P.y) / 7 + 0.01 t, as a plane over P, a twentieth of a
    // turn on: the slat's light is then even about the middle of each turn (see liquidScene).
    vGradientK = vec4(0.45 / 7.0, 1.0 / 7.0, fract(0.01 * t + 0.05), 0.0);
#endif
}

// Comet k of three at time t: its tail's end and the way from it to its head (points).
vec4 cometOf(int k, float w, float h, float t) {
    float fk = float(k);
    float ph = fract(t / (7.0 + 2.0 * fk) + 0.37 * fk);
    vec2 head = vec2((ph * 1.3 - 0.15) * w, h * (0.25 + 0.25 * fk) + 0.15 * h * sin(t * 0.7 + fk));
    vec2 end = head - vec2(120.0 + 40.0 * fk, -0.1 * h);
    return vec4(end, head - end);
}
// The three comets of this moment.
void comets() {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x;
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        vComet[k] = cometOf(k, w, h, t);
        vCometLength[k] = 1.0 / dot(vComet[k].zw, vComet[k].zw);
        vCometTail[k] = tailPal(fk * 0.3);
        vCometHead[k] = tailPal(fk * 0.3 + 0.5) - vCometTail[k];
    }
}

// The music lanes as the fragment stage reads them (energy(), beatPulse()).
float energyNow() {
    return clamp(U_TR.y, 0.0, 1.0);
}
float beatPulseNow() {
    float bpm = U_TR.z;
    if (bpm <= 0.0) return 0.0;
    float period = bpm <= 60.0 ? 4.0 : 240.0 / min(bpm, 140.0);
    float bars = U_TIME.x / max(U_TIME.z, 0.05) / period + fract(U_TR.w);
    float u = 1.0 - fract(bars * 4.0);
    return u * u * u;
}

// Where the sun stands between sunrise (0) and sunset (1); below 0 or above 1 it is night.
float sunArcNow() {
    float rise = U_DAY.y, set = U_DAY.z;
    if (!(set > rise + 0.05)) {
        rise = 0.25;
        set = 0.75;
    }
    return (U_DAY.x - rise) / (set - rise);
}

// The waves scene's three lines at x (points): heights base + amp · sin(phase) and slopes.
void waveLines(float x, out vec3 y, out vec3 slope) {
    float h = sceneFrame().w, t = U_TIME.x;
    float lift = 1.0;
    if (STYLE == EQ_WAVE) lift = 0.3 + 0.9 * energyNow() + 0.35 * beatPulseNow() * energyNow();
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float v = (0.9 + 0.35 * fi) * (i == 1 ? -1.0 : 1.0);
        float amp = (0.13 - 0.025 * fi) * h * lift;
        float lambda = 150.0 + 70.0 * fi;
        float ph = 6.28318531 * x / lambda + v * t + fi;
        y[i] = (0.35 + 0.2 * fi) * h + amp * sin(ph);
        slope[i] = amp * 6.28318531 / lambda * cos(ph);
    }
}

// The three lines across the strip as cubics in its own coordinate s (0 at its left edge, 1 at
// its right): y = a + s (b + s (c + s d)), meeting the true lines in height and slope at both
// edges, so they bend smoothly from strip to strip (a straight line per strip shows corners).
void waveStrip(vec2 span) {
    float x0 = span.x * vFrame.x - vFrame.z, x1 = span.y * vFrame.x - vFrame.z;
    float len = x1 - x0;
    vec3 y0, s0, y1, s1;
    waveLines(x0, y0, s0);
    waveLines(x1, y1, s1);
    s0 *= len;
    s1 *= len;
    vWaveA = y0;
    vWaveB = s0;
    vWaveC = 3.0 * (y1 - y0) - 2.0 * s0 - s1;
    vWaveD = 2.0 * (y0 - y1) + s0 + s1;
}

#if HILL_COLUMNS
// Value noise along the bar, as the fragment stage's noise1.
float noiseV(float x) {
    float i = floor(x), u = x - i;
    return mix(rnd(int(i), 7), rnd(int(i) + 1, 7), u * u * (3.0 - 2.0 * u));
}
// The valley's two hill tops at x (points): two octaves each, the fine one shared, the nearer
// hill taking it upside down, the coarse one half a lattice step on for the nearer hill.
vec2 hillTops(float x, float h) {
    float fine = noiseV(x * 0.027 + 13.0);
    vec2 n = 0.7 * vec2(noiseV(x * 0.01), noiseV(x * 0.01 + 0.5)) + 0.3 * vec2(fine, 1.0 - fine);
    return h * (vec2(0.55, 0.77) + 0.2 * n);
}
// The sky's wash along the bar at the column, its drifting glow over it, as the fragment
// stage's starfieldScene lays them over the time of day's sky (which depends on the row
// alone): what the column adds, and how much of the sky it keeps. Both change along the bar in
// straight lines but at the middle and at the glow's peak and ends, where a strip takes them
// straight across.
void valleyColumn(float xPixels) {
    float x = xPixels * vFrame.x - sceneFrame().x;
    vec3 wash = vPick[0] + (vPick[1] - vPick[0]) * max(0.0, 1.0 - abs(x * vNightGlow.x - 1.0));
    float glow = max(0.0, 0.35 - abs(x - vNightGlow.y) * vNightGlow.z);
    vColumnPal[0] = 0.25 * wash * (1.0 - glow) + vPick[2] * glow;
    vColumnPal[1] = vec3(1.0 - glow);
}
// The hill lines across the strip as cubics in vWaveS, meeting the true lines in height and
// slope at both edges (as the waves' lines, see waveStrip): the noise's lattice points within
// a strip are smoothed over, by well under a point.
void valleyStrip(vec2 span) {
    vec2 ex = span * vFrame.x - sceneFrame().x;
    float h = sceneFrame().w, len = ex.y - ex.x;
    vec2 y0 = hillTops(ex.x, h), y1 = hillTops(ex.y, h);
    vec2 s0 = (hillTops(ex.x + 0.25, h) - hillTops(ex.x - 0.25, h)) * 2.0 * len;
    vec2 s1 = (hillTops(ex.y + 0.25, h) - hillTops(ex.y - 0.25, h)) * 2.0 * len;
    vWaveA = vec3(y0, 0.0);
    vWaveB = vec3(s0, 0.0);
    vWaveC = vec3(3.0 * (y1 - y0) - 2.0 * s0 - s1, 0.0);
    vWaveD = vec3(2.0 * (y0 - y1) + s0 + s1, 0.0);
    vWaveS = vec2(-ex.x, 1.0) / len;
}
#endif

#if STYLE == POND
// Where a lily pad's quad starts (points; see waveQuad), far right for the strips.
float pondPadLeft = 1e9;
// A ring in each 60 pt cell of the pond, at its own age: the rings of the three cells from the
// one the strip (or a lily pad's quad) starts in, each cell's numbers from one hash. A strip up
// to 120 pt wide (a bar of 3840 pt) meets no other.
void pondStrip(vec2 span) {
    float left = min(span.x * vFrame.x - sceneFrame().x, pondPadLeft);
    float h = sceneFrame().w, k = floor(left * (1.0 / 60.0));
    for (int j = 0; j < 3; ++j) {
        float cell = k + float(j), r = rnd(int(cell), 1), age = fract(U_TIME.x * 0.25 + r);
        vPondRing[j] = vec4((cell + 0.2 + 0.6 * fract(r * 16.0)) * 60.0, h * (0.3 + 0.4 * fract(r * 256.0)),
                            age * 28.0, 0.5 - 0.5 * age);
    }
    vPondEdge = (k + vec2(1.0, 2.0)) * 60.0;
}
#endif

#if STYLE == ABS_FLOW
// absFlow's three lines of light at x (points): heights h (0.5 + 0.3 wave) and their slopes.
void flowLinesAt(float x, out vec3 y, out vec3 slope) {
    float h = sceneFrame().w, t = U_TIME.x;
    vec3 k = vec3(0.0, 1.0, 2.0), rate = 0.0025 + 0.001 * k;
    vec3 u = fract(x * rate + t * (0.05 + 0.02 * k) + 0.3 * k) * 2.0 - 1.0, a = abs(u);
    y = h * (0.5 + 0.3 * (1.0 - 2.0 * a * a * (3.0 - 2.0 * a)));
    slope = h * 0.3 * -24.0 * u * (1.0 - a) * rate;
}
#endif
#if STYLE == RIBBON
// The ribbons' middles at x (points): heights h (0.5 + 0.28 wave) and their slopes.
void flowLinesAt(float x, out vec3 y, out vec3 slope) {
    float h = sceneFrame().w, t = U_TIME.x;
    vec3 u = fract(x * 0.003 + vec3(0.04, 0.055, 0.07) * t + vec3(0.0, 0.33, 0.66)) * 2.0 - 1.0;
    vec3 a = abs(u);
    y = h * (0.5 + 0.28 * (1.0 - 2.0 * a * a * (3.0 - 2.0 * a)));
    slope = h * 0.28 * -24.0 * u * (1.0 - a) * 0.003;
}
#endif
#if STYLE == ABS_FLOW || STYLE == RIBBON
// The lines across the strip as cubics in vWaveS (as the waves' lines, see waveStrip).
void flowLinesStrip(vec2 span) {
    vec2 ex = span * vFrame.x - sceneFrame().x;
    float len = ex.y - ex.x;
    vec3 y0, s0, y1, s1;
    flowLinesAt(ex.x, y0, s0);
    flowLinesAt(ex.y, y1, s1);
    vWaveA = y0;
    vWaveB = s0 * len;
    vWaveC = 3.0 * (y1 - y0) - (2.0 * s0 + s1) * len;
    vWaveD = 2.0 * (y0 - y1) + (s0 + s1) * len;
    vWaveS = vec2(-ex.x, 1.0) / len;
}
#endif

#if STYLE == WATERCOLOR
// The watercolor paper's bend at the strip's edges and the line through them: a slow sway up
// and down along the bar, 300 pt from crest to trough, drifting with the paint.
void paperBendStrip(vec2 span) {
    vec2 ex = span * vFrame.x - sceneFrame().x;
    float t = U_TIME.x;
    vec2 bend = 0.125 * vec2(wave(ex.x * (1.0 / 600.0) + 0.01 * t), wave(ex.y * (1.0 / 600.0) + 0.01 * t));
    float slope = (bend.y - bend.x) / (ex.y - ex.x);
    vPaperBend = vec2(bend.x - ex.x * slope, slope);
}
#endif

// The palette as a strip, linear between stops, cyclic with period 1.
vec3 palStrip(float x) {
    int n = palCount();
    float u = fract(x) * float(n);
    int i = min(int(u), n - 1);
    int j = i + 1 == n ? 0 : i + 1;
    return mix(pc(i), pc(j), u - float(i));
}

// What depends on the column alone: the flow strip scrolling left every 20 s (at the style's
// rate, and the glow line's), and the palette colours some styles take along the bar.
void columnColors(float xPixels, vec2 span) {
    vec4 frame = sceneFrame();
    float w = max(frame.z, 1.0), t = U_TIME.x;
    // The flow strips at the strip's edges, and the lines through them.
    vec2 ex = span * vFrame.x - frame.x;
    vec2 flow = ex / w + fract(0.05 * FLOW_RATE * t), glow = ex / w + fract(0.15 * t);
    vFlowLine1 = (palStrip(flow.y) - palStrip(flow.x)) / (ex.y - ex.x);
    vFlowLine0 = palStrip(flow.x) - ex.x * vFlowLine1;
    vGlowFlowLine1 = (palStrip(glow.y) - palStrip(glow.x)) / (ex.y - ex.x);
    vGlowFlowLine0 = palStrip(glow.x) - ex.x * vGlowFlowLine1;
    for (int k = 0; k < 3; ++k) vColumnPal[k] = vec3(0.0);
#if STYLE == RIBBON
    for (int k = 0; k < 3; ++k) {
        vec3 c0 = pal(float(k) * 0.33 + ex.x / w * 0.5), c1 = pal(float(k) * 0.33 + ex.y / w * 0.5);
        vRibbonLine1[k] = (c1 - c0) / (ex.y - ex.x);
        vRibbonLine0[k] = c0 - ex.x * vRibbonLine1[k];
    }
#if !HAS(L_LINE)
    // The flow strip under the ribbons at 0.55 of its light (see flowScene).
    vFlowLine0 *= 0.55;
    vFlowLine1 *= 0.55;
#endif
#endif
#if STYLE == EQ_MIRROR && !HAS(L_LINE)
    // The flow strip under the mirrored bars at 0.45 of its light (see flowScene).
    vFlowLine0 *= 0.45;
    vFlowLine1 *= 0.45;
#endif
}

// The palette colours a style needs once per frame.
void frameColors() {
    float t = U_TIME.x;
    for (int k = 0; k < 3; ++k) vFramePal[k] = vec3(0.0);
    if (STYLE == ROOM) vFramePal[0] = pal(0.5 + 0.02 * t);
    if (STYLE == ABS_INK) vFramePal[0] = 0.6 * vPick[0];  // the ink
    // absFlow's lines of light, brightened.
    if (STYLE == ABS_FLOW)
        for (int k = 0; k < 3; ++k) vFramePal[k] = pal(0.3 * float(k) + 0.02 * t) + 0.3;
    if (STYLE == ALBUM_GLOW) vFramePal[0] = pal(0.1 * t);
    if (STYLE == HALFTONE) vFramePal[0] = 0.5 * vPick[0];  // the dots' ink
    // Lava's ground: c0 at the top, a quarter of the way to c1 at the bottom, as c0 plus a
    // step per point down.
    if (STYLE == LAVA) {
        vFramePal[0] = vPick[0];
        vFramePal[1] = 0.25 * (vPick[1] - vPick[0]) / max(sceneFrame().w, 1.0);
    }
    if (STYLE == FLIGHT) vFramePal[0] = mix(vec3(1.0), pal(0.5), 0.2);  // the clouds
    if (STYLE == POND) vFramePal[0] = 0.35 * 0.6 * vPick[2];  // the water's tint
    if (STYLE == TOD_WINDOW) {
        vFramePal[0] = pal(0.2);  // the curtains
        vFramePal[1] = mix(vPick[0], vec3(0.08), 0.6);  // the wall
    }
    if (STYLE == ORBIT) vFramePal[0] = mix(pal(0.6), vec3(0.1, 0.25, 0.45), 0.5);  // the land
    if (STYLE == PX_SPACE) vFramePal[0] = pal(0.7);
    if (STYLE == FJORD) vFramePal[0] = mix(vec3(0.2, 1.0, 0.6), tailPal(0.1 * t), 0.35);  // aurora
    // The fireflies' back and front rows of pines; how the sky's colour changes from its
    // middle to its top.
    if (STYLE == FIREFLIES) {
        vFramePal[0] = 0.45 * vPick[1];
        vFramePal[1] = 0.4 * vPick[0];
        vFramePal[2] = vPick[0] - vPick[1];
    }
    // The forests' back row, their fog and their front row.
    if (STYLE == FOG_FOREST || STYLE == RAIN_FOREST) {
        vFramePal[0] = 0.45 * vPick[1];
        vFramePal[1] = mix(vPick[2], vec3(0.85), 0.5);
        vFramePal[2] = 0.4 * vPick[0];
    }
    // The mountains' rock, darker for the nearer ridges.
    if (STYLE == MOUNTAINS)
        for (int k = 0; k < 3; ++k)
            vFramePal[k] = mix(vPick[k + 1], vec3(0.02, 0.03, 0.06), 0.45 + 0.18 * float(k));
}

// The waves scene's colours: the wash's lower colour, each line's and each crest's.
void waveColors() {
    vWaveWash = pal(0.25);
    vWaveInvH = 1.0 / max(sceneFrame().w, 1.0);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        vWaveColor[i] = pal(0.35 + 0.22 * fi + 0.01 * U_TIME.x);
        // The paper's layers paler behind.
        if (STYLE == PAPER_WAVES) vWaveColor[i] = mix(vWaveColor[i], vec3(1.0), 0.1 * (2.0 - fi));
        if (STYLE == ABOVE_CLOUDS) vWaveColor[i] = mix(vWaveColor[i], vec3(1.0), 0.55);  // clouds
        vWaveCrest[i] = STYLE == EQ_PEAKS || STYLE == SYNTHWAVE ? pal(0.6 + 0.2 * fi) + 0.35 : vec3(1.0);
        // The dunes' sand: the line's colour lightened and warmed (shaded per pixel).
        if (STYLE == DUNES)
            vWaveColor[i] =
                mix(mix(vWaveColor[i], vec3(1.0), 0.1 * (2.0 - fi)), vec3(0.85, 0.6, 0.35), 0.45);
    }
}

// A row of pines' heights from the least to the most, in 256 steps from half a step above the
// least: the height of byte 0, and a step (see pineCells).
vec2 forestHeights(float least, float most) {
    float step = (most - least) * (1.0 / 256.0);
    return vec2(least + 0.5 * step, step);
}

// The night styles' values per frame (see vNightSun).
void nightValues() {
    vec4 frame = sceneFrame();
    float w = max(frame.z, 1.0), h = frame.w, t = U_TIME.x;
    vNightSun = vec4(0.0);
    vNightGlow = vec3(2.0 / w, (0.5 + 0.35 * sin(0.03 * t)) * w, 0.35 / (4.0 * h));
    vNightK = vec4(1.0 / h, 0.0, 0.0, 0.0);
#if STYLE == COMET
    float ft = t / 6.0;
    vNightSun = vec4(w * ((ft - floor(ft)) * 1.35 - 0.2), h * (0.5 + 0.2 * sin(1.7 * t)),
                     fract(1.5 * t * 0.1591549 + 0.25), 0.0);
#endif
#if FAM_TOD
    float arc = sunArcNow();
    bool day = arc > 0.0 && arc < 1.0;
    vec2 sun = vec2(clamp(arc, -0.1, 1.1) * w, h * (0.95 - 0.75 * sin(3.14159265 * clamp(arc, 0.0, 1.0))));
    if (!day) sun = vec2(fract(arc) * w, 0.3 * h);
#if STYLE == TOD_DIAL
    float ang = mix(-0.45, 0.45, clamp(arc, 0.0, 1.0));
    sun = vec2(0.5 * w, 3.0 * h) + 2.65 * h * vec2(sin(ang), -cos(ang)) * vec2(w / (5.3 * h), 1.0);
    vNightK.y = 1.0 / (0.0833 * w);
#endif
    // The sun's (or by night the moon's) glow: 1 / its radius squared and its strength; its
    // disc's radius squared and 1 / twice the radius; its colour.
    vNightSun = vec4(sun, 1.0 / (4.84 * h * h), day ? 0.5 : 0.25);
    vNightK.zw = vec2(0.04 * h * h, 1.0 / (0.4 * h));
    vFramePal[2] = day ? vec3(1.0, 0.92, 0.6) : vec3(0.92, 0.94, 1.0);
#endif
#if STYLE == MOON
    float phase = U_DAY.w > 0.0 ? U_DAY.w : 0.5;
    vNightK.yzw = vec3(cos(phase * 6.28318531), phase < 0.5 ? 1.0 : -1.0, 1.0 / (0.36 * h));
#endif
#if STYLE == LIVE_SKY
    // The sun (or moon) over the mesh: where it stands, 1 / its glow's radius, and whether it
    // is day (its colours are picked beside the sky's, see bar_vertex).
    float arc = sunArcNow(), along = clamp(arc, 0.0, 1.0);
    vNightSun = vec4(along * w, h * (0.85 - 0.7 * sin(3.14159265 * along)), 1.0 / (1.2 * h),
                     arc > 0.0 && arc < 1.0 ? 1.0 : 0.0);
#endif
#if STYLE == FIREFLIES
    // The moon's glow, √0.14 / its radius squared, and its disc's edge from d² (its B − K d²:
    // d − r by (d² − r²) / 2r, r = 0.13 h); how the sky's colour changes from its middle to
    // its bottom; the moon's place and 2 / the height.
    float edge = max(U_RES.z, 0.0001) / (0.26 * h);
    vNightK.yzw = vec3(0.3741657 / (0.64 * h * h), edge, 0.5 + 0.0169 * h * h * edge);
    vNightSun.xyz = vPick[2] - vPick[1];
    vNightGlow = vec3(0.6 * w, 0.32 * h, 2.0 / h);
#endif
#if STYLE == JELLYFISH
    // 1 / the bell's radius at its smallest size; the phases of the drift and the bob, and of
    // the tentacles' sway (see starfieldScene).
    vNightK.yzw = vec3(1.0 / (0.22 * h), fract(0.05 * t), fract(0.08 * t));
    vNightSun.x = fract(0.25 - t * 0.31830989);
#endif
#if STYLE == ORBIT
    // The planet's rim as a parabola: 1 / its diameter (24 w).
    vNightK.y = 1.0 / (24.0 * w);
#endif
#if STYLE == FJORD
    // The aurora band's sway (its phase in turns, as for wave()), 1 / 32 of 1 / its fall
    // (0.1 h; see starfieldScene), and 1 / the width (0.3 w) the mountains rise over at either
    // end.
    vNightSun.x = fract(t * (0.3 / 6.2831853) + 0.25);
    vNightK.yz = vec2(1.0 / (3.2 * h), 1.0 / (0.3 * w));
#endif
#if STYLE == FOG_FOREST || STYLE == RAIN_FOREST
    // The rows' pines' heights (see pineCells): the back row's 0.55 … 0.9 h, the front row's
    // 0.4 … 0.85 h, in 256 steps from half a step above the least.
    vNightSun = vec4(forestHeights(0.55 * h, 0.9 * h), forestHeights(0.4 * h, 0.85 * h));
#endif
#if STYLE == RAIN_FOREST
    // The rain's streaks: 150 pt/s through the height and a streak of 6 pt (see forestRain).
    vNightK.yzw = vec3(fract(t * 150.0 / (h + 6.0)), 1.0 / (h + 6.0), (h + 6.0) * (1.0 / 6.0));
#endif
#if STYLE == EQ_SILK
    float e = energyNow();
    vNightK.yzw = vec3(0.2 + 0.5 * e, 0.2 + 0.2 * e, 0.15 + 0.3 * e * beatPulseNow());
#endif
}

#if FAM_CITY
// The lit windows' epoch at t: they change every 2.5 s, 48 epochs before the pattern repeats;
// as an odd multiplier.
uint cityEpoch(float t) {
    return mixBits(uint(mod(floor(t / 2.5), 48.0)) * 0x9E3779B1u + 0x2545F491u) | 1u;
}

// The city's values for this frame: its art pixel, the aircraft crossing every 26 s with its
// light on while sin(6 T) > 0, the phase of the masts' blink (their light is on while
// sin(id + 3 T) > 0.3, see cityScene), and the windows' epoch (they change every 2.5 s, 48
// epochs before the pattern repeats); the colours of the rows and lights, and the plain styles'
// sky and the pixel's place (the one triangle's corners, see stripVertex).
void cityFrame() {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x;
    float px = max(1.0, floor(h / 15.0 + 0.5));
    vCityUnit = vec4(px, 1.0 / px, (w + 40.0) * fract(t / 26.0) - 20.0, 0.16 * h);
    vCityClock = vec4(fract(t * (6.0 / 6.2831853)) < 0.5 ? 0.9 : 0.0,
                      fract(3.0 * t * 0.1591549 - 0.25), 1.0 / h, t);
    // The rain's streaks (rainCity): 170 pt/s through the height and a streak of 6 pt.
    vCitySize = vec4(w, h, fract(t * 170.0 / (h + 6.0)), 1.0 / (h + 6.0));
    vCityEpoch = cityEpoch(t);
    int n = clamp(int(U_MISC.x), 1, 6);
    vec3 c0 = f[10].rgb, c1 = f[10 + min(1, n - 1)].rgb, c2 = f[10 + min(2, n - 1)].rgb;
    vec3 c3 = f[10 + min(3, n - 1)].rgb;
    vCityInk[0] = c2 * 0.55;
    vCityInk[1] = c0 * 0.28;
    vCityInk[2] = STYLE == NIGHT_CITY ? mix(c3, vec3(1.0, 0.85, 0.5), 0.4) : c3;
    // The masts' bulb is 0.6 px round, the aircraft's red light 0.45 px (see citySky); the
    // pixel styles draw their scene in the art pass, whose edges are a thousandth of a point.
    float aai = IS_PIXEL ? 1000.0 : max(U_RES.z, 0.0001), ipx = 1.0 / px;
    float bulbK = 0.8333333 * ipx * aai, redK = 1.1111111 * ipx * aai;
    vCityLight = vec4(0.1111111 * ipx * ipx, bulbK, 0.5 + 0.36 * px * px * bulbK, 0.5 + 0.15 * h * aai);
    vCityPlane = vec4(0.16 * ipx * ipx, redK, 0.5 + 0.2025 * px * px * redK, vCityUnit.z - 1.5 * px);
    vCityRows = vec4(0.4 * h, 0.85 * h, 0.25 * h, 0.75 * h);
    vCityMoon = vec2(0.56 * w, 0.3 * h);
#if !IS_PIXEL
    // The sky's gradient (c0 at the top, c1 halfway, c2 at the bottom) with the style's tone.
    if (STYLE == NIGHT_CITY) {
        c0 *= 0.7;
        c1 *= 0.7;
        c2 *= 0.7;
    }
    if (STYLE == RAIN_CITY) {
        const vec3 luma = vec3(0.299, 0.587, 0.114);
        c0 = mix(c0, vec3(dot(c0, luma)), 0.5) * 0.8;
        c1 = mix(c1, vec3(dot(c1, luma)), 0.5) * 0.8;
        c2 = mix(c2, vec3(dot(c2, luma)), 0.5) * 0.8;
    }
    vCitySky[0] = c1;
    vCitySky[1] = c0 - c1;
    vCitySky[2] = c2 - c1;
#if CITY_QUADS
    // e^(−x) for x = (h − y) / 0.12 h by (1 − x / 4)⁴ (see cityScene).
    float fall = 2.0833333 / h;
    vCityFall = STYLE == NIGHT_CITY ? vec4(1.0 - h * fall, fall, 0.0, 0.0)
                                    : vec4((h + 6.0) * (1.0 / 6.0), 0.3 + 1.0 / max(U_RES.z, 0.0001), 0.0, 0.0);
    vCityTint = STYLE == NIGHT_CITY ? 0.35 * mix(f[10 + min(3, n - 1)].rgb, vec3(1.0, 0.7, 0.4), 0.5)
                                    : vec3(0.8, 0.85, 0.95);
#endif
    // The corner's row in the scene's points (y down).
    vCityRow = (1.0 - gl_Position.y) * 0.5 * vFrame.y - frame.y;
#endif
}
#endif

#if CITY_QUADS
// The near row's building in `slot`, the first or the second of cell slot / 2 (as the fragment
// stage's building() finds it): its left and right side and height (points) and its number,
// and its own number 0…1; false when the cell holds one building only.
bool nearBuilding(int slot, float px, float ipx, float h, out vec4 b, out float own) {
    int cell = slot >> 1;
    bool second = (slot & 1) == 1;
    vec4 hh = rnd4(cell, 51);
    float split = floor(mix(0.35, 0.65, hh.x) * 14.0);
    float left = (float(cell) * 14.0 + (second ? split : 0.0) - 2.0) * px;
    float width = (hh.y > 0.3 ? (second ? 14.0 - split : split) : 14.0) * px;
    own = second ? hh.w : hh.z;
    float height = floor(mix(0.25 * h, 0.75 * h, own) * ipx + 0.5) * px;
    b = vec4(left, left + width, height, float(cell) * 2.0 + (second ? 1.0 : 0.0));
    return !second || hh.y > 0.3;
}
// The slot of the near row's building over x (points).
int nearSlot(float x, float px, float ipx) {
    float u = (x + 2.0 * px) * ipx * (1.0 / 14.0), cell = floor(u);
    vec4 hh = rnd4(int(cell), 51);
    bool second = hh.y > 0.3 && (u - cell) * 14.0 >= floor(mix(0.35, 0.65, hh.x) * 14.0);
    return int(cell) * 2 + (second ? 1 : 0);
}
// The far row's building over x (points), as the fragment stage's building() finds it: its
// right side and its roof (points).
vec2 farBuilding(float x, float px, float ipx, float h) {
    float u = (x + 3.0 * px) * ipx, cell = floor(u * (1.0 / 12.0));
    vec4 hh = rnd4(int(cell), 41);
    float split = floor(mix(0.35, 0.65, hh.x) * 12.0);
    bool two = hh.y > 0.3, second = two && u - cell * 12.0 >= split;
    float right = cell * 12.0 + (two && !second ? split : 12.0) - 3.0;
    float height = floor(mix(0.4 * h, 0.85 * h, second ? hh.w : hh.z) * ipx + 0.5) * px;
    return vec2(right * px, h - height);
}
// Star k of the sky, one in each 14 pt cell in the upper 45 % on the art pixels' grid: its
// centre and its twinkling alpha now.
vec3 starOf(int k, float px, float ipx, float h, float t) {
    vec4 sh = rnd4(k, 31);
    vec2 star = vec2(floor(sh.x * 14.0 * ipx + 0.5) * px + float(k) * 14.0,
                     floor(sh.y * 0.45 * h * ipx + 0.5) * px) + 0.25 * px;
    float tw = 0.5 + 0.5 * wave(sh.w + (0.3 * sh.z + 0.13) * t);
    return vec3(star, 0.3 + 0.7 * tw * tw * tw);
}
// The right side of the near row's building over x (points).
float nearRight(float x, float px, float ipx, float h) {
    vec4 b;
    float own;
    nearBuilding(nearSlot(x, px, ipx), px, ipx, h, b, own);
    return b.y;
}
// The mast of a near building (see nearBuilding) as vCityMast holds it: on some tall
// buildings, its light 3 px above the roof in the middle, on while sin(id + 3 T) > 0.3 (by
// the sine-free wave, see cityFrame); far away where there is none.
vec4 mastOf(vec4 b, float own, float px, float h) {
    float roof = h - min(b.z, h);
    bool mast = fract(own * 16.0) > 0.82 && b.z > 0.5 * h;
    float turn = b.w * 0.1591549 + fract(3.0 * U_TIME.x * 0.1591549 - 0.25);
    float on = abs(turn - floor(turn + 0.5)) <= 0.1993 ? 1.0 : 0.0;
    vec2 light = vec2(b.x + floor((b.y - b.x) * 0.5 + 0.5), roof - 3.0 * px);
    return mast ? vec4(light, on, roof) : vec4(-1e4, -1e4, 0.0, roof);
}
// The skyline from x (points) on, as far as the near row's building there reaches: that
// building's mast, roof, windows and lit windows (the columns' only: the items pass draws
// nothing below the roofs, see cityQuad), and the far row's buildings over it (up to four:
// any three far buildings side by side span at least 16 px, a near one at most 14 px).
// Returns the building's right side.
float citySkyline(float x, float px, float ipx, float h) {
    vec4 b;
    float own;
    nearBuilding(nearSlot(x, px, ipx), px, ipx, h, b, own);
    vCityMast = mastOf(b, own, px, h);
    float roof = vCityMast.w;
    vCityWindows = vec2(0.0);
    vCityLit = uvec2(0u);
#if !HAS(L_ITEMS)
    // The windows: a px square in every other px across and down, from 1 px right of the left
    // side and 2 px below the roof, up to 1 px from the right side and the bottom (at most 6
    // across and 7 down); each lit by its hash, toggled by it anew in 6 % of the windows each
    // epoch (rnd(key, 7)'s hash).
    vCityWindows = vec2(b.x + px, roof + 2.0 * px) * (0.5 * ipx);
    uint epoch = cityEpoch(U_TIME.x);
    int key = int(b.w * 977.0);
    uvec2 lit = uvec2(0u);
    for (int cx = 0; cx < 6; ++cx) {
        for (int cy = 0; cy < 7; ++cy) {
            uint k = mixBits(uint(key + cx * 31 + cy) * 0x9E3779B1u + 0xA9728941u);
            bool on = (int(k >> 8) > (STYLE == NIGHT_CITY ? 6710886 : 9730785)) !=
                      (int((k * epoch) >> 8) > 15770583);
            bool there = float(3 + 2 * cx) * px <= b.y - b.x + 0.5 * px &&
                         float(4 + 2 * cy) * px <= h - roof + 0.5 * px;
            uint bit = on && there ? 1u << ((cx & 3) * 8 + cy) : 0u;
            if (cx < 4) lit.x |= bit;
            else lit.y |= bit;
        }
    }
    vCityLit = lit;
#endif
    vec2 f0 = farBuilding(x, px, ipx, h), f1 = farBuilding(f0.x + 0.01 * px, px, ipx, h);
    vec2 f2 = farBuilding(f1.x + 0.01 * px, px, ipx, h), f3 = farBuilding(f2.x + 0.01 * px, px, ipx, h);
    vCityFar = vec4(f0.y, f1.y, f2.y, f3.y);
    vCityFarEdge = vec3(f0.x, f1.x, f2.x);
    return b.y;
}

// The plain city styles draw their skyline in columns, each as wide as a building of the near
// row or less (the engine draws vertices enough for them, see barVertices), so that the
// fragment stage hashes neither the buildings nor their windows: each carries the buildings
// over it as flat values. A column starts at the target's left edge or at a building's left
// side, and with the column strips at each strip's edge too (so each column stands in one
// strip), and ends at the next of them. Their items pass draws the aircraft, the moon, the
// masts and the stars over them (barItemVertices), whose code the columns' pipeline has none
// of: three pieces of the aircraft's box, kCityMoonPieces of the moon's glow's, then in turn a
// quad about the star of each 14 pt cell and one about the mast of each slot of the near row
// (see nearBuilding) from the target's left edge on; each cut to the near row's building it
// stands on and carrying that as a column does, and cut to its roof: the items show above
// the near row only, so the items pass has no windows. Every quad's pixels show all the
// items there are (the stars' and the aircraft's worked out per pixel), so the order they
// are drawn in does not matter. A quad with nothing in it falls away.
const int kCityMoonPieces = 10;
void cityQuad(inout float xPixels, inout vec2 span) {
    int q = gl_VertexID / 6;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, scale = max(U_RES.z, 0.0001);
    float px = max(1.0, floor(h / 15.0 + 0.5)), ipx = 1.0 / px;
    // The target's left and right edges and the strips' width, in the scene's points.
    float xLeft = -frame.x, xRight = U_RES.x / scale - frame.x, sw = stripWidth() / scale;
    int c0 = int(floor((xLeft + 2.0 * px) * ipx * (1.0 / 14.0)));
    int slots = 2 * (int(floor((xRight + 2.0 * px) * ipx * (1.0 / 14.0))) - c0 + 1);
    float start = 1e9;
    vec4 box = vec4(0.0);
#if HAS(L_ITEMS)
    int pieces = 0;
    if (q < 3) {
        // The aircraft's three pieces: the box of its glow (2.5 px round) and half a device
        // pixel more, cut where the near row's buildings under it end (it spans three at most).
        vec2 plane = vec2((w + 40.0) * fract(U_TIME.x / 26.0) - 20.0, 0.16 * h);
        float reach = 2.5 * px + 0.5 / scale;
        box = vec4(max(plane - reach, vec2(0.0)), min(plane + reach, vec2(w, h)));
        pieces = q;
    } else if (q < 3 + kCityMoonPieces) {
        // The moon's pieces: the box of its glow (0.8 h round, see cityFrame), cut where the
        // near row's buildings under it end (four px wide at the least, so it spans ten at
        // most).
        vec2 moon = vec2(0.56 * w, 0.3 * h);
        box = vec4(max(moon - 0.8 * h, vec2(0.0)), min(moon + 0.8 * h, vec2(w, h)));
        pieces = q - 3;
    } else if (((q - 3 - kCityMoonPieces) & 1) == 0) {
        // The star of cell k: its square, half a px wide (see citySky).
        int k = (q - 3 - kCityMoonPieces) >> 1;
        vec2 star = starOf(k, px, ipx, h, U_TIME.x).xy, cell = 14.0 * vec2(k, k + 1);
        box = vec4(max(star.x - 0.25 * px, cell.x), star.y - 0.25 * px,
                   min(star.x + 0.25 * px, min(cell.y, w)), star.y + 0.25 * px);
        if (k > int(floor(w / 14.0))) box = vec4(0.0);
    } else {
        // The mast of a slot, if its building has one: its glow's box (3 px round) while its
        // light is on, else the mast itself (half a px wide, from the light down to the roof);
        // within its building.
        vec4 b;
        float own;
        bool real = nearBuilding(2 * c0 + ((q - 3 - kCityMoonPieces) >> 1), px, ipx, h, b, own);
        vec4 mast = mastOf(b, own, px, h);
        box = mast.z > 0.5
                  ? vec4(max(mast.xy - 3.0 * px, vec2(b.x, 0.0)), min(mast.x + 3.0 * px, b.y), mast.w)
                  : vec4(mast.xy - vec2(0.25 * px, 0.0), mast.x + 0.25 * px, mast.w);
        box = vec4(max(box.xy, vec2(0.0)), min(box.zw, vec2(w, h)));
        if (!real || mast.x < -1e3) box = vec4(0.0);
    }
    for (int i = 0; i < pieces; ++i) box.x = min(nearRight(box.x + 0.01 * px, px, ipx, h), box.z);
    box.z = min(box.z, citySkyline(box.x + 0.01 * px, px, ipx, h));
    box.w = min(box.w, vCityMast.w);
    quadCorner(box, xPixels, span);
    return;
#endif
    if (q < kStrips) {
        if (COLUMNS || q == 0) start = xLeft + float(q) * sw;
    } else if (q < kStrips + slots) {
        vec4 b;
        float own;
        bool real = nearBuilding(q - kStrips + 2 * c0, px, ipx, h, b, own);
        float strip = (b.x - xLeft) / sw;
        if (real && b.x > xLeft && !(COLUMNS && abs(strip - floor(strip + 0.5)) < 1e-4)) start = b.x;
    }
    // A column, from the start to the building's right side, the next strip's edge or the
    // target's right edge, beyond the target's top and bottom within the viewport (see
    // stripVertex). Its diagonal crosses the target at the block edge nearest its middle, so
    // steeply that it stays a block edge (no block is shaded for both triangles): a column
    // whose middle is not on a block edge takes its top and bottom apart unevenly. Where the
    // viewport reaches far enough, the column is one triangle instead, whose left side stands
    // up its left edge and whose point lies on its right edge halfway down the target: its two
    // other sides come within 0.45 px of the right edge in the target's top and bottom rows, so
    // they cover the same pixel centres, and the device sets up one triangle for it, not two.
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    float end = min(citySkyline(start + 0.01 * px, px, ipx, h), xRight);
    if (COLUMNS) end = min(end, xLeft + (floor((start - xLeft) / sw + 1e-4) + 1.0) * sw);
    if (start >= xRight) end = start;
    box.xz = vec2(start, end);
    vec2 ex = (box.xz + frame.x) * scale;
    float seam = clamp(4.0 * floor(0.125 * (ex.x + ex.y) + 0.5), ex.x, ex.y);
    float k = (ex.y - seam) / max(ex.y - ex.x, 1e-4), reach = clipReach();
    float tall = (reach + 0.5) / max(k, 1.0 - k);
    vec2 y = min(k, 1.0 - k) * tall >= 0.5 ? vec2(0.5 - (1.0 - k) * tall, 0.5 + k * tall)
                                           : vec2(-reach, 1.0 + reach);
    float yAt = bottom ? y.x : y.y;
    bool first = gl_VertexID - 6 * (gl_VertexID / 6) < 3;
    bool oneTriangle = (ex.y - ex.x) * 0.5 <= 0.45 * (reach + 0.5);
    if (oneTriangle) yAt = right ? 0.5 : (bottom ? -reach : 1.0 + reach);
    xPixels = right ? ex.y : ex.x;
    gl_Position = vec4(xPixels / max(U_RES.x, 1.0) * 2.0 - 1.0, yAt * 2.0 - 1.0, 0.0, 1.0);
    if (end <= start || (oneTriangle && !first)) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    float middle = (0.5 * (box.x + box.z) + frame.x) * scale;
    span = floor(middle / stripWidth()) * stripWidth() + vec2(0.0, stripWidth());
}
#endif

#if WAVE_QUADS
// The aquarium's fish swim in three lanes, the middle one to the left, lane L 12 + 4 L pt/s,
// a fish at most in each 70 pt cell of a lane: how far the lane has moved by time t.
float fishShift(float lane, float t) {
    return (lane == 1.0 ? -1.0 : 1.0) * t * (12.0 + 4.0 * lane);
}
// The fish in `cell` of `lane` (see vFish): its centre and way, the box its pixels take, cut
// to its cell and lane (empty without a fish), and its colour, a palette colour as the
// fallback's bytes give it, lightened.
void fishOf(float lane, float cell, float h, float t, out vec3 fish, out vec4 box, out vec3 ink) {
    float dir = lane == 1.0 ? -1.0 : 1.0, shift = fishShift(lane, t);
    vec4 r = rnd4(int(cell) + int(lane) * 31, 3);  // bob, colour, and whether the fish is there
    fish = vec3((cell + 0.5) * 70.0 + shift, (lane + 0.5) * h * (1.0 / 3.0) + 2.0 * wave(t * 0.3 + r.x), dir);
    // The body's edge fades out at √(1 + 0.56 AA) of its radii (4 and 1.8 pt), the tail
    // reaches 7.5 pt behind and 2.4 pt up and down; a device pixel more all round.
    float aa = 1.0 / max(U_RES.z, 0.0001), k = sqrt(1.0 + 0.6 * aa);
    float ahead = 4.0 * k + aa, behind = 7.5 + aa, side = max(2.4, 1.8 * k) + aa;
    box = vec4(fish.x - (dir > 0.0 ? behind : ahead), fish.y - side,
               fish.x + (dir > 0.0 ? ahead : behind), fish.y + side);
    vec4 room = vec4(cell * 70.0 + shift, lane * h * (1.0 / 3.0), (cell + 1.0) * 70.0 + shift,
                     (lane + 1.0) * h * (1.0 / 3.0));
    box = r.z < 0.4 ? vec4(0.0) : vec4(max(box.xy, room.xy), min(box.zw, room.zw));
    int n = palCount();
    vec3 c = pc(min(int(r.y * float(n)), n - 1));
    ink = floor(clamp(c, 0.0, 1.0) * 255.0 + 0.5) * (1.0 / 255.0) + 0.25;
}

// The items pass draws the aquarium's fish in small quads over the strips (the engine draws
// vertices enough for them, see barItemVertices), a quad per cell of each lane around its
// fish, cut to the cell and the lane, carrying the fish as flat values. Its bubbles come after
// them, a quad per 9 pt column around its bubble, carrying the fish of the lane's cell the
// bubble rises through as well (a bubble is drawn over a fish; the fish's quads show no
// bubbles). Underwater, a quad per 11 pt column around its bubble; the pond, a quad per 90 pt
// cell around its lily pad.
void waveQuad(inout float xPixels, inout vec2 span) {
    vFish = vec3(-1e4, -1e4, 1.0);
    vFishInk = vec3(0.0);
    vBubble = vec2(-1e4);
    int q = gl_VertexID / 6;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x, aa = 1.0 / max(U_RES.z, 0.0001);
#if STYLE == UNDERWATER
    // The bubble rising at its own speed in column q, if the column has one: a ring of 1.2 pt
    // whose edge fades out 1.9 pt from its middle at most (see wavesScene); a device pixel more.
    vec4 r = rnd4(q, 2);  // speed, phase, and whether the column has a bubble
    vBubble = vec2((float(q) + 0.5) * 11.0, fract(-t * 0.12 * (0.5 + r.x) + r.y) * (h + 4.0) - 2.0);
    float ring = 1.9 + aa;
    quadCorner(r.z < 0.6 ? vec4(0.0) : vBubble.xyxy + vec4(-ring, -ring, ring, ring), xPixels, span);
    return;
#endif
#if STYLE == POND
    // The lily pad of the 90 pt cell q, counted from the one left of the scene, if the cell has
    // one: the pads drift together up to 8 pt either way from their cells' middles, at 0.62 of
    // the height. A pad is an ellipse of 7 × 3 pt whose edge fades out at √(1 + AA / 3) of its
    // radii (see wavesScene); a device pixel more.
    float drift = 8.0 * wave(0.02 * t);
    float cell = floor((-drift - 45.0) * (1.0 / 90.0)) + float(q);
    vBubble = vec2((cell + 0.5) * 90.0 + drift, 0.62 * h);
    vec2 reach = vec2(7.0, 3.0) * sqrt(1.0 + aa * (1.0 / 3.0)) + aa;
    pondPadLeft = vBubble.x - reach.x;
    quadCorner(rnd(int(cell), 8) < 0.4 ? vec4(0.0) : vBubble.xyxy + vec4(-reach, reach), xPixels, span);
    return;
#endif
    int perLane = int(floor(w * (1.0 / 70.0))) + 2;
    int fishQuads = 3 * perLane;
    vec4 box;
    if (q < fishQuads) {
        float lane = float(q / perLane);
        float cell = floor(-fishShift(lane, t) * (1.0 / 70.0)) + float(q - (q / perLane) * perLane);
        fishOf(lane, cell, h, t, vFish, box, vFishInk);
    } else {
        // The bubble of column q − fishQuads, in a quarter of them, rising with the water's
        // lines at 0.15 of the height a second: a disc of 0.9 pt whose edge fades out at
        // √(0.81 + 0.9 AA) (see wavesScene); a device pixel more.
        float column = float(q - fishQuads);
        vec2 rb = rnd4(q - fishQuads, 6).xy;
        vBubble = vec2((column + 0.5) * 9.0, h * fract(0.5 - t * 0.15 - rb.x));
        float lane = min(floor(vBubble.y * 3.0 / h), 2.0);
        vec4 fishBox;
        fishOf(lane, floor((vBubble.x - fishShift(lane, t)) * (1.0 / 70.0)), h, t, vFish, fishBox, vFishInk);
        if (fishBox.z <= fishBox.x) vFish.xy = vec2(-1e4);  // the cell has no fish
        float disc = sqrt(0.81 + 0.9 * aa) + aa;
        box = rb.y < 0.75 ? vec4(0.0) : vBubble.xyxy + vec4(-disc, -disc, disc, disc);
    }
    quadCorner(box, xPixels, span);
}
#endif

#if FAM_SUNSET
// The sunset's values for this frame: where the sun and the horizon stand, the boat crossing
// at 9 pt/s, the shore's swell, the sky's three colours; and the pixel's row (any strip's
// corner maps to the scene's points the same way).
void sunsetFrame(float t) {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w;
    float hy = floor((STYLE == BEACH ? 0.5 : 0.62) * h + 0.5);
    float sr = (STYLE == GOLDEN_SUNSET ? 0.6 : 0.5) * h;
    vSunFrame = vec4(w, h, U_NOTCH.w, hy);
    vSunDisc = vec4(sr, 1.0 / sr, (STYLE == GOLDEN_SUNSET ? 0.6 : 0.4) / (3.5 * sr), t);
    vSunInv = vec2(2.0 / hy, 1.0 / (1.5 * h * vFrame.x));
    vSunClock = vec2(mod(9.0 * t, w + 60.0) - 30.0, fract(t * 0.05));
    vec3 c0 = vPick[0], c1 = vPick[1], c2 = vPick[2];
    if (STYLE == MIAMI) {
        c2 = mix(c2, vec3(0.35, 0.1, 0.5), 0.5);
        c1 = mix(c1, vec3(1.0, 0.3, 0.6), 0.4);
        c0 = mix(c0, vec3(1.0, 0.6, 0.3), 0.4);
    }
    vSunInk[0] = c1;
    vSunInk[1] = c2 - c1;
    vSunInk[2] = c0 - c1;
    // The sea from mix(c3, c2, 0.35) at the horizon to 0.6 c3 at the bottom; calm water
    // takes 0.3 of the sky's middle.
    vec3 top = mix(vPick[3], vPick[2], 0.35), bottom = 0.6 * vPick[3];
    if (STYLE == CALM_SEA) {
        vec3 sky = mix(vPick[1], vPick[0], 0.5);
        top = mix(top, sky, 0.3);
        bottom = mix(bottom, sky, 0.3);
    }
    vec3 down = (bottom - top) / max(h - hy, 1.0);
    vSunInk[3] = top - hy * down;
    vSunInk[4] = down;
    vSunInk[5] = mix(vPick[0], vec3(1.0), 0.3);
    vSunRow = (1.0 - gl_Position.y) * 0.5 * vFrame.y - frame.y;
    vSunShore = vec2(0.8 * h, 0.06 * h);
    vSunSand = mix(vec3(0.93, 0.8, 0.6), vPick[0], 0.15);
}

// The sunset styles draw their glints, their sun and its slits, their palms and their boat in
// small quads of the items pass (the engine draws vertices enough for them, see
// barItemVertices),
// so that the fragment stage hashes neither the glints' cells nor the palms', works out no
// frond's angle, and lays on the sun's disc, slits and boat only where they are: each quad
// carries what it shows as flat values, edges and a colour, the big triangle under them
// nothing. First one quad a glint cell, the glint's own box: rows two points apart from 1.5
// below the horizon, a point tall, widening with depth; each row's spread, 2.4 hw about the
// swaying sun, cut into six cells of 0.4 hw with a glint in three or four of them, each kept
// within its cell. A glint shines 0.55 + s, s = 0.2 wave(its phase), and is (0.15 + 0.2
// shine) hw wide: half its width is (0.3125 + 0.625 s) cells. Its hash's three bytes: its
// phase, where it stands in its cell, whether it is there (below 0.6 · 256); a row below the
// scene falls away.
// Then the sun's disc and its slits (see sunDisc, sunSlit); on the beach and miami the pieces
// of the palm of each 220 pt cell that has one, each no wider than what it shows: its trunk
// (see palmTrunk), then its crown's fronds in wedges (see frondWedge); last the boat (see
// boatPart). Each is drawn over those before it. A quad with nothing in it falls away.
const int kPalmPieces = 12;  // the trunk, eleven wedges of its crown

// The sun's disc, sr round about (sun's x, horizon), above the horizon: its box's corner k,
// the disc's antialiased edge by (d² − sr²) / 2 sr, its colour down from the top (sun's y − sr)
// to the horizon.
vec2 sunDisc(vec2 sun, float sr, vec3 c1, int k) {
    vec2 at = sun + vec2(k == 1 || k == 2 ? sr + 0.5 : -sr - 0.5, k >= 2 ? 0.0 : -sr - 0.5);
    vec3 top = vec3(1.0, 0.902, 0.427), bottom = c1;
    if (STYLE == GOLDEN_SUNSET) {
        top = vec3(1.0, 0.95, 0.7);
        bottom = vec3(1.0, 0.7, 0.25);
    }
    if (STYLE == MIAMI) {
        top = vec3(1.0, 0.9, 0.35);
        bottom = vec3(1.0, 0.2, 0.6);
    }
    vSunEdge = vec4(0.0, 0.0, -1e4, -1e4);
    vSunCrown = vec4(sun, sr * sr, 0.5 / sr);
    vSunItemDown = (bottom - top) / sr;
    vSunItemInk = top - (sun.y - sr) * vSunItemDown;
    return at;
}
// Slit j over the sun (four, miami six; none on the golden sunset and the calm sea): the
// full width of the disc, its bottom j pitches of 0.2 sr (miami 0.14 sr) above 0.12 sr above
// the horizon, 2.2 − 0.5 j thick (miami 2 − 0.25 j), in the sky's middle colour (miami's
// mixed with pink); corner k of it, a hair wider (the pixels on its edges belong to it),
// false when there is none.
bool sunSlit(int j, vec2 sun, float sr, vec3 c1, int k, out vec2 at) {
    float pitch = 0.2 * sr * (STYLE == MIAMI ? 0.7 : 1.0);
    float bottom = sun.y - 0.12 * sr - float(j) * pitch;
    float thick = STYLE == MIAMI ? 2.0 - 0.25 * float(j) : 2.2 - 0.5 * float(j);
    at = vec2(sun.x + (k == 1 || k == 2 ? sr + 0.01 : -sr - 0.01), k >= 2 ? bottom + 0.01 : bottom - thick - 0.01);
    vSunEdge = vec4(0.0, 0.0, -1e4, -1e4);
    vSunItemInk = STYLE == MIAMI ? mix(c1, vec3(1.0, 0.3, 0.6), 0.4) : c1;
    return STYLE != GOLDEN_SUNSET && STYLE != CALM_SEA && j <= (STYLE == MIAMI ? 5 : 3);
}
// The boat from its waterline b (the horizon + 1) at x: part 0 its hull, 2 pt above b to 1
// below, 14 wide on deck and 8 at the keel; part 1 its sail, the triangle (x, b − 12),
// (x, b − 3), (x + 6, b − 3). Their edges are the quad's own, a hair wider (the pixels on
// them belong to the boat), but for the sail's slanted side, antialiased, whose quad reaches
// as far out as its edge shows (m). Corner k.
vec2 boatPart(int part, vec2 b, int k) {
    float m = 0.5 / max(U_RES.z, 0.0001) + 0.01;
    // The corners picked without indexing an array (a vertex stage on a software device
    // stores and loads such an array per vertex).
    vec2 hull = vec2(k == 0 ? -7.01 : (k == 1 ? 7.01 : (k == 2 ? 4.01 : -4.01)), k < 2 ? -2.01 : 1.01);
    vec2 sail = vec2(k < 2 ? -0.01 : (m + 4.9978488) / 0.8320503,
                     k == 0 ? -12.0 - (m + 0.0083205) / 0.5547002 : -2.99);
    vec2 pb = part == 0 ? hull : sail;
    // The slanted side's distance from the point p: (p − b + (0, 12)) · its normal.
    vec2 normal = vec2(0.8320503, -0.5547002);
    vSunEdge = part == 0 ? vec4(0.0, 0.0, -1e4, -1e4) : vec4(normal, dot(vec2(0.0, 12.0) - b, normal), -1e6);
    return b + pb;
}

// The palm's trunk, from the ground up to 0.98 of its height (0.85 h), its middle bending to
// 0.25 h ty² right of the foot at ty of that height: x = n + m y + e y² (with g the ground,
// e = 0.25 / (0.85² h), m = −2 e g, n = foot + e g²), its sides 0.9 off it. The distances to
// them are n − 0.9 − (x − m y − e y²) on the left and (x − m y − e y²) − n − 0.9 on the right.
// Corner k (left top, right top, right bottom, left bottom) of its quad: the slanted box from
// the foot to the top widened by the antialiased edge (aa), and on the left by as far as the
// bend falls short of the straight line between them (0.25 h · 0.98² / 4).
vec2 palmTrunk(float base, float ground, float h, float aa, int k) {
    float e = 0.25 / (0.7225 * h), n = base + e * ground * ground;
    vSunEdge = vec4(-1.0, -2.0 * e * ground, n - 0.9, -n - 0.9);
    vSunBend = e;
    float top = base + 0.25 * 0.9604 * h;
    float side = k == 0 || k == 3 ? -0.9 - aa - 0.0625 * 0.9604 * h : 0.9 + aa;
    return k < 2 ? vec2(top + side, ground - 0.85 * 0.98 * h) : vec2(base + side, ground);
}

// The crown: a disc 0.55 h round about (foot + 0.25 h, ground − 0.85 h), cut to a roof 0.5 h
// above its centre and to the shore's top (ground − 0.6 h + 1), which rises 0.4545 a point
// out to either side; fronds where the angle about the centre in sevenths of a turn (by the
// arc tangent's cubic of r = min / max of |q.x| and |q.y|, a quarter more from 45° above the
// level on, a half more left of the centre) is not within 0.155 of a whole one. Below the
// centre that makes seven spans, by octant (steep, left) and r (from, to: where the cubic
// 7 r (0.1591549 − 0.0443 (r − 1) r) reaches the span's ends): (0, 0, 0.134670, 0.718098),
// (1, 0, 0, 0.499409), (1, 0, 0.774592, 1), (0, 1, 0, 0.292878), (0, 1, 0.549950, 1),
// (1, 1, 0, 0.083580), (1, 1, 0.342014, 0.976798); above it their mirror images. The spans
// that meet on an axis are one frond: the second and the sixth straight down (and up), the
// fourth and its mirror image to the left. That makes eleven wedges, each from the centre
// between two directions (y down): five below, their mirror images above, the one to the left.
const vec4 kFronds[11] = vec4[11](
    vec4(0.991054, 0.133465, 0.812266, 0.583287), vec4(0.612370, 0.790571, 0.707107, 0.707107),
    vec4(-0.876234, 0.481885, -0.707107, 0.707107), vec4(-0.323610, 0.946190, -0.698759, 0.715357),
    vec4(0.446791, 0.894639, -0.083290, 0.996525),
    vec4(0.991054, -0.133465, 0.812266, -0.583287), vec4(0.612370, -0.790571, 0.707107, -0.707107),
    vec4(-0.876234, -0.481885, -0.707107, -0.707107), vec4(-0.323610, -0.946190, -0.698759, -0.715357),
    vec4(0.446791, -0.894639, -0.083290, -0.996525),
    vec4(-0.959687, 0.281071, -0.959687, -0.281071));
// Wedge i of eleven: from the centre out past the disc (none is wider than 33°), cut to the
// shore's line (so that it covers nothing of the trunk below), as the quad (c, a, b, b) or the
// one the cut leaves; the one straight down crosses below the centre, where the line bends,
// and keeps (c, its cut on the right, the bend, its cut on the left). Its corner k, with the
// roof's distance (steep) and the crown (vSunCrown).
vec2 frondWedge(int i, float base, float ground, float h, int k) {
    vec4 f = kFronds[i];
    vec2 c = vec2(base + 0.25 * h, ground - 0.85 * h);
    vec2 a = c + 0.6 * h * f.xy, b = c + 0.6 * h * f.zw;
    // The shore's line on the wedge's side: p.y + 0.4545 |p.x − c.x| − its top ≤ 0 (c is
    // within).
    float top = ground - 0.6 * h + 1.0, side = f.x + f.z < 0.0 ? -1.0 : 1.0;
    vec3 line = vec3(0.4545455 * side, 1.0, -0.4545455 * side * c.x - top);
    float dc = dot(line, vec3(c, 1.0)), da = dot(line, vec3(a, 1.0)), db = dot(line, vec3(b, 1.0));
    vec2 ab = mix(a, b, da / (da - db)), bc = mix(b, c, db / (db - dc)), ca = mix(c, a, dc / (dc - da));
    vec2 p1 = da <= 0.0 ? a : ca;
    vec2 p2 = da <= 0.0 ? (db <= 0.0 ? b : ab) : (db <= 0.0 ? ab : bc);
    vec2 p3 = da <= 0.0 ? (db <= 0.0 ? b : bc) : (db <= 0.0 ? b : bc);
    if (i == 4) {
        float dl = dot(vec3(-0.4545455, 1.0, 0.4545455 * c.x - top), vec3(b, 1.0));
        p2 = vec2(c.x, top);
        p3 = mix(c, b, dc / (dc - dl));
    }
    vec2 at = k == 0 ? c : (k == 1 ? p1 : (k == 2 ? p2 : p3));
    vSunEdge = vec4(0.0, -1000.0, 1000.0 * (ground - 1.35 * h), -1e6);
    vSunCrown = vec4(c, 0.3025 * h * h, 100.0);
    return at;
}

void sunsetQuad(inout float xPixels, inout vec2 span) {
    vSunGlintA = 0.0;
    vSunEdge = vec4(0.0, 0.0, 1e4, 1e4);
    vSunBend = 0.0;
    vSunCrown = vec4(0.0, 0.0, 1e12, 1.0);
    vSunItemInk = vec3(0.0);
    vSunItemDown = vec3(0.0);
    int q = gl_VertexID / 6;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x, scale = max(U_RES.z, 0.0001);
    float hy = floor((STYLE == BEACH ? 0.5 : 0.62) * h + 0.5);
    float sr = (STYLE == GOLDEN_SUNSET ? 0.6 : 0.5) * h;
    int n = clamp(int(U_MISC.x), 1, 6);
    vec3 c1 = f[10 + min(1, n - 1)].rgb, c3 = f[10 + min(3, n - 1)].rgb;
    vec2 sun = vec2(U_NOTCH.w, hy);
    int glints = 6 * (int(floor((h - hy) * 0.5 + 0.125)) + 2);
    int palms = STYLE == BEACH || STYLE == MIAMI ? kPalmPieces * (int(floor(w / 220.0)) + 1) : 0;
    int corner = gl_VertexID - 6 * (gl_VertexID / 6);
    // The quad's corners in the order (0, 1, 2), (0, 2, 3).
    int k = corner < 3 ? corner : (corner == 3 ? 0 : corner - 2);
    vec2 at = vec2(0.0);
    float mid = sun.x;
    bool shown = true;
    if (q < glints) {
        int fi = q / 6, m = q - 6 * fi;
        uint hk = mixBits(uint(fi) * 0x9E3779B1u + uint(m) * 0x85EBCA77u + 61u);
        float s = 0.2 * wave(fract(2.2 * t * 0.1591549) + float(hk & 0xFFu) * (1.0 / 256.0));
        float cw = (float(fi) * 0.12 + 0.36) * sr;
        float x0 = sun.x + 4.0 * sin(0.8 * t) + (float(m) - 3.0) * cw;
        float c = 0.38 + float((hk >> 8) & 0xFFu) * (0.24 / 256.0), hw = 0.3125 + 0.625 * s;
        float top = hy + 1.5 + 2.0 * float(fi);
        vec4 box = vec4(x0 + max(c - hw, 0.0) * cw - 0.01, top, x0 + min(c + hw, 1.0) * cw + 0.01, top + 1.0);
        at = vec2(k == 1 || k == 2 ? box.z : box.x, k >= 2 ? box.w : box.y);
        mid = 0.5 * (box.x + box.z);
        if (GLINT_ITEMS) {
            // Filled as far as fill() takes it to the glint's alpha.
            vSunEdge = vec4(0.0, 0.0, vec2((0.5 - 0.55 - s) / scale));
            vSunItemInk = STYLE == GOLDEN_SUNSET ? vec3(1.0, 0.85, 0.45) : vec3(1.0, 0.761, 0.478);
        } else {
            vSunGlintA = 0.55 + s;
        }
        shown = ((hk >> 16) & 0xFFu) < 154u && top < h;
    } else if (q == glints) {
        at = sunDisc(sun, sr, c1, k);
    } else if (q < glints + 7) {
        shown = sunSlit(q - glints - 1, sun, sr, c1, k, at);
    } else if (q < glints + 7 + palms) {
        int cell = (q - glints - 7) / kPalmPieces, piece = q - glints - 7 - kPalmPieces * cell;
        int hb = int(mixBits(uint(cell) * 0x9E3779B1u + 3u * 0x85EBCA77u) >> 8);
        float base = float(cell) * 220.0 + 44.0 + (132.0 / 65536.0) * float(hb & 0xFFFF);
        float ground = STYLE == BEACH ? 0.92 * h : h;
        at = piece < 1 ? palmTrunk(base, ground, h, 0.5 / scale + 0.01, k)
                       : frondWedge(piece - 1, base, ground, h, k);
        vSunItemInk = STYLE == MIAMI ? vec3(0.15, 0.02, 0.2) : vec3(0.08, 0.12, 0.08);
        mid = base + 0.25 * h;
        shown = hb > 7549747;
    } else if (q < glints + 9 + palms) {
        vec2 b = vec2(mod(9.0 * t, w + 60.0) - 30.0, hy + 1.0);
        at = boatPart(q - glints - 7 - palms, b, k);
        vSunItemInk = 0.25 * c3;
        mid = b.x;
        shown = STYLE != CALM_SEA && STYLE != BEACH;
    } else {
        shown = false;
    }
    // Points from the bar's top-left corner, y down, as device pixels.
    vec2 px = (at + frame.xy) * scale;
    gl_Position = vec4(px / max(U_RES.xy, vec2(1.0)) * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
    if (!shown) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    // For the column strips a quad takes the strip of its item's middle.
    xPixels = px.x;
    float middle = (mid + frame.x) * scale;
    span = floor(middle / stripWidth()) * stripWidth() + vec2(0.0, stripWidth());
}
#endif

// Two numbers of 0…4095 points in 16ths of a point, in the low and the high half of a word.
uint packPoints(vec2 p) {
    uvec2 q = uvec2(clamp(p, 0.0, 4095.9) * 16.0 + 0.5);
    return q.x | q.y << 16;
}
// Two numbers of −2…2 (the light ramp's LMS and its steps) in 16384ths, a half of a word each
// (half floats would be as small, but their unpacking costs more than a read of the block).
uint packLms(vec2 v) {
    uvec2 q = uvec2(clamp(v + 2.0, 0.0, 3.9999) * 16384.0 + 0.5);
    return q.x | q.y << 16;
}
// Four numbers of 0…1 a byte each.
uint packBytes(vec4 v) {
    uvec4 b = uvec4(clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    return b.x | b.y << 8 | b.z << 16 | b.w << 24;
}

#if HAS(L_REACT)
// Click ripples: a ring growing 140 pt a second, fading out over 1.3 s (its alpha follows from
// its radius); one not running stands far out. Notification waves: a band running from the
// notification's x at half the bar's width a second, fading out over 2 s, in a colour of the
// palette that changes as it goes.
void reactFrame(float w) {
    vec4 ages = vec4(U_RIP0.yw, U_RIP1.yw);
    vec4 radii = mix(vec4(4000.0), ages * 140.0, greaterThanEqual(ages, vec4(0.0)));
    vec4 x = vec4(U_RIP0.xz, U_RIP1.xz) + 256.0;
    vRip = uvec4(packPoints(vec2(x.x, radii.x)), packPoints(vec2(x.y, radii.y)),
                 packPoints(vec2(x.z, radii.z)), packPoints(vec2(x.w, radii.w)));
    vec2 wave = vec2(U_EV.x, U_MOUSE.z);
    vNoticeX = U_EV.y - wave * 0.5 * w;
    vec2 alpha =
        mix(vec2(0.0), max(1.0 - wave / 2.0, 0.0) * 0.5, greaterThanEqual(wave, vec2(0.0)));
    vNotice = uvec2(packBytes(vec4(pal(0.3 * wave.x) * alpha.x, alpha.x)),
                    packBytes(vec4(pal(0.3 * wave.y) * alpha.y, alpha.y)));
}
#endif

#if HAS(L_FESTIVE)
// The New Year garland's alpha, and the fireworks: a burst every 0.6 s for the first four, of
// which the newest two can still be seen.
void festiveFrame(float w, float h) {
    vGarland = U_FEST.x > 0.5 ? clamp(U_FEST.z, 0.0, 1.0) : 0.0;
    float age = U_FEST.y;
    int newest = min(int(floor(age / 0.6)), 3);
    uint at[2], ink[2];
    for (int j = 0; j < 2; ++j) {
        int k = newest - j;
        float tau = age - float(k) * 0.6;
        bool shown = age >= 0.0 && k >= 0 && tau <= 1.8;
        at[j] = packPoints(vec2((0.15 + 0.7 * rnd(k, 1)) * w, (0.3 + 0.3 * rnd(k, 2)) * h));
        vBurstRA[j] = 3.0 * h * (1.0 - exp(-tau * 2.5));
        vBurstRA[j + 2] = shown ? 1.0 - tau / 1.8 : 0.0;
        vec3 colour = mix(pal(rnd(k, 4)), vec3(1.0), 0.4);
        ink[j] = packBytes(vec4(colour, 0.0)) | uint(max(k, 0) * 13) << 24;
    }
    vBurstAt = uvec2(at[0], at[1]);
    vBurstInk = uvec2(ink[0], ink[1]);
}
#endif

// The bar layers' values for this frame (see the layer functions in the fragment stage).
void layerFrame() {
    vec4 frame = sceneFrame();
    float w = max(frame.z, 1.0), h = frame.w, t = U_TIME.x;
    vLayerK = vec4(max(U_RES.z, 0.0001), 1.0 / w, 1.0 / max(h, 1.0), U_ZONES.w > 0.5 ? 0.0 : 1.0);
#if HAS(L_CAPSULE)
    // The pill's one capsule, or the islands' two (one that is too narrow stands far away).
    float r = 0.5 * h, y = frame.y + r;
    vec4 isl = U_ISLANDS;
    float rl = min(r, 0.5 * max(isl.y - isl.x, 0.0)), rr = min(r, 0.5 * max(isl.w - isl.z, 0.0));
    vec2 far = vec2(-1e4);
    vShapeX = vec4(isl.y - isl.x > 1.0 ? isl.xy + vec2(rl, -rl) : far,
                   isl.w - isl.z > 1.0 ? isl.zw + vec2(rr, -rr) : far);
    vShapeR = vec4(y, rl, rr, 1.0 / (0.5 * h - 2.0));
    if (int(U_STYLE.z) == 1) {
        vec2 ends = frame.x + vec2(r, frame.z - r);
        vShapeX = vec4(min(ends.x, ends.y), max(ends.x, ends.y), far);
        vShapeR.yz = vec2(r, 0.0);
    }
#endif
#if HAS(L_SPARKLES)
    float slot = w / float(max(5, int(w / 26.0)));
    vSparkSlot = vec3(slot, 1.0 / slot, 0.5 * slot);
#endif
#if HAS(L_REACT)
    reactFrame(w);
#endif
#if HAS(L_FESTIVE)
    festiveFrame(w, h);
#endif
#if FLAT_RAMP
    Ramp ramp = rampFrame();
    vRampLms = uvec4(packLms(ramp.lms.xy), packLms(vec2(ramp.lms.z, ramp.step0.x)),
                     packLms(ramp.step0.yz), packLms(ramp.step1.xy));
    vRampLms2 = uvec2(packLms(vec2(ramp.step1.z, ramp.step2.x)), packLms(ramp.step2.yz));
    vRampAt = vec4(ramp.at, ramp.keep);
    vRampK = vec4(ramp.k, ramp.weight);
#endif
#if FLAT_PROGRESS
    vProg = progressFrame(w, t);
#endif
#if FLAT_FADE
    vFade = fadeFrame();
#endif
#if FLAT_SHEEN
    vSheen = sheenFrame(w, h, t);
#endif
#if FLAT_TONE
    vTone = toneFrame();
#endif
}

#if STYLE == COMET
// This vertex's corner of a quad drawn after the strips over the device pixels px (left, top,
// right, bottom, y down; a tall one reaching as far up and down as the strips), its x, and the
// strip of the quad's middle, whose column values it takes; nothing when the quad is empty.
void itemQuadCorner(vec4 px, bool tall, out float xPixels, out vec2 span) {
    px.xz = clamp(px.xz, 0.0, U_RES.x);
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    xPixels = right ? px.z : px.x;
    vec2 at = vec2(xPixels, bottom ? px.w : px.y) / max(U_RES.xy, vec2(1.0)) * vec2(2.0, -2.0) +
              vec2(-1.0, 1.0);
    if (tall) at.y = bottom ? -2.0 * clipReach() - 1.0 : 2.0 * clipReach() + 1.0;
    gl_Position = px.z > px.x ? vec4(at, 0.0, 1.0) : vec4(-2.0, -2.0, 0.0, 1.0);
    float middle = 0.5 * (px.x + px.z);
    span = floor(middle / stripWidth()) * stripWidth() + vec2(0.0, stripWidth());
}
#endif

#if STYLE == COMET
// The comet's wash at x (points): c0 at the ends, a quarter of the way to c3 in the middle.
vec3 cometWashAt(float x) {
    float w = max(sceneFrame().z, 1.0);
    int n = clamp(int(U_MISC.x), 1, 6);
    vec3 c0 = f[10].rgb, mid = mix(c0, f[10 + min(3, n - 1)].rgb, 0.25);
    float u = clamp(x / w, 0.0, 1.0);
    return u < 0.5 ? mix(c0, mid, 2.0 * u) : mix(mid, c0, 2.0 * u - 1.0);
}
void cometColumn(vec2 span) {
    vec2 ex = span * vFrame.x - sceneFrame().x;
    vec3 wash0 = cometWashAt(ex.x), wash1 = cometWashAt(ex.y);
    vCometWashLine1 = (wash1 - wash0) / (ex.y - ex.x);
    vCometWashLine0 = wash0 - ex.x * vCometWashLine1;
}

// The comet's stars and tail are drawn in quads of their own after the strips (the engine
// draws vertices enough, see barVertices), each carrying what it shows as flat values, so
// that the fragment stage hashes no star cell and finds no circle of the tail: first a small
// quad around each star, one in every 30 pt cell; then the tail, from 20 pt ahead of the head
// to the last of its 46 circles, 7 pt apart behind it, in slices as tall as the strips: slice
// j from circle j + 1 to circle j carries those two, whose glows are all a pixel there sees
// of the tail (the next ones out reach it only by the faint rim of the few largest), and the
// star there if any (the slices are drawn over the stars' quads). A quad with nothing in it
// falls away; one takes the strip of its middle.
vec3 cometStarOf(int i, float h, float t) {
    vec4 sh = rnd4(i, 201);
    vec2 at = vec2((float(i) + 0.2 + 0.6 * sh.x) * 30.0, sh.y * h);
    float tw = 0.5 + 0.5 * wave(sh.w + (0.13 + 0.35 * fract(sh.w * 16.0)) * t);
    // Twinkling, and all of them brightening and dimming with sin(1.5 T + cell).
    float b = 0.7 + 0.3 * wave(float(i) * 0.1591549 + fract(1.5 * t * 0.1591549 + 0.25));
    return vec3(at, (0.2 + 0.8 * tw) * 0.5 * b);
}
void cometQuad(inout float xPixels, inout vec2 span) {
    vCometStar = vec3(-1e4, -1e4, 0.0);
    for (int k = 0; k < 3; ++k) {
        vCometCircle[k] = vec3(-1e4, -1e4, 1.0);
        vCometInk[k] = vec3(0.0);
    }
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x, scale = max(U_RES.z, 0.0001);
    int stars = int(floor(w / 30.0)) + 1;
    float ft = t / 6.0;
    vec2 head = vec2(w * ((ft - floor(ft)) * 1.35 - 0.2), h * (0.5 + 0.2 * sin(1.7 * t)));
    bool slice = q >= stars;
    vec4 px;  // the quad in device pixels: left, top, right, bottom
    if (!slice) {
        vCometStar = cometStarOf(q, h, t);
        vec4 box = vec4(vCometStar.xy - 1.5, vCometStar.xy + 1.5) + frame.xyxy;
        px = vec4(floor(box.xy * scale * 0.25), ceil(box.zw * scale * 0.25)) * 4.0;
    } else {
        float j = float(q - stars - 3);
        vec2 x = vec2(max(head.x - 7.0 * j - 7.0, head.x - 7.0 * 46.0 - 8.0), min(head.x - 7.0 * j, head.x + 20.0));
        px = vec4(x.x, 0.0, x.y, 0.0) + frame.xyxy;
        px.xz *= scale;
        for (int k = 0; k < 2; ++k) {
            float c = j + float(k), fc = c / 46.0;
            if (c < 0.0 || c > 45.0) continue;
            // Circle c: 1 + 7 (1 − c / 46) round, 0.9 (1 − c / 46)^1.6 bright, wobbling by
            // 4 sin(1.7 T − 0.09 c), in the tail's colour 0.8 c / 46 + 0.05 T.
            vCometCircle[k] = vec3(head.x - 7.0 * c, head.y + 4.0 * sin(1.7 * t - 0.09 * c),
                                   1.0 / (8.0 - 7.0 * fc));
            vCometInk[k] = tailPal(0.8 * fc + 0.05 * t) * (0.9 * pow(1.0 - fc, 1.6));
        }
        // The star whose quad reaches into the slice (stars stand 12 pt apart at least).
        vec2 edges = px.xz / scale - frame.x;
        for (int k = 0; k < 2; ++k) {
            vec3 star = cometStarOf(int(floor(edges[k] / 30.0)), h, t);
            if (star.x > edges.x - 1.5 && star.x < edges.y + 1.5) vCometStar = star;
        }
    }
    itemQuadCorner(px, slice, xPixels, span);
}
#endif

#if STYLE == LAVA_LAMP
// The lava lamp's strip: the blob whose centre is nearest its middle (blob i about (0.165 +
// 0.17 i) of the width along, bobbing by 0.6 h), and the wax's colour at its edges.
void lampColumn(vec2 span) {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x;
    vec2 ex = span * vFrame.x - frame.x;
    float mid = 0.5 * (ex.x + ex.y), best = 1e9;
    for (int i = 0; i < 6; ++i) {
        float fi = float(i);
        float x = (0.08 + 0.17 * fi + 0.05 * rnd(i, 1)) * w;
        float b = fract(0.03 * t * (0.6 + rnd(i, 2)) + rnd(i, 3)) * 2.0 - 1.0;
        float y = h * (0.5 + 0.6 * (1.0 - 2.0 * b * b * (3.0 - 2.0 * abs(b))));
        float r = h * (0.22 + 0.12 * rnd(i, 4));
        if (abs(x - mid) < best) {
            best = abs(x - mid);
            vLampBlob = vec4(x / (2.2 * r), y / r, 1.0 / (2.2 * r), 1.0 / r);
        }
    }
    vec3 wax0 = pal(ex.x / w * 0.5 + 0.3), wax1 = pal(ex.y / w * 0.5 + 0.3);
    vLampWaxLine1 = (wax1 - wax0) / (ex.y - ex.x);
    vLampWaxLine0 = wax0 - ex.x * vLampWaxLine1;
}
#endif

#if STYLE == RETRO
// The retro bands' number at P counted from the one above the top, 5 uv.y + 0.25 wave(1.5 uv.x +
// 0.02 t) + 1, as a plane over P for
// the strip: the wave is a thousand points long, straight across a strip within a fortieth of
// a point.
void retroStrip(vec2 span) {
    vec4 frame = sceneFrame();
    vec2 ex = span * vFrame.x - frame.x;
    float w = max(frame.z, 1.0), phase = 0.02 * U_TIME.x;
    float b0 = 0.25 * wave(1.5 * ex.x / w + phase), b1 = 0.25 * wave(1.5 * ex.y / w + phase);
    float slope = (b1 - b0) / (ex.y - ex.x);
    vWaveA = vec3(b0 - ex.x * slope + 1.0, slope, 5.0 / max(frame.w, 1.0));
}
#endif
#if STYLE == BLINDS
// The beam through the blinds along the bar, smoothstep(0.1 w, 0.35 w, x) · smoothstep(0.95 w,
// 0.6 w, x), as a line over P.x for the strip: its ramps are 380 pt long and more, straight
// across a strip within 0.012.
void blindsStrip(vec2 span) {
    vec4 frame = sceneFrame();
    vec2 ex = span * vFrame.x - frame.x;
    float w = frame.z;
    vec2 beam = smoothstep(0.1 * w, 0.35 * w, ex) * smoothstep(0.95 * w, 0.6 * w, ex);
    float slope = (beam.y - beam.x) / (ex.y - ex.x);
    vWaveS = vec2(beam.x - ex.x * slope, slope);
}
#endif

#if NIGHT_SHOTS
// The star of 9 pt cell k as the fragment stage would hash it (rnd4(k, 1)'s bytes: where it
// stands across and down, its size and the rate of its twinkle, and the twinkle's phase): its
// centre, radius and brightness at time t.
vec4 starOfCell(int k, float h, float t) {
    uint m = mixBits(uint(k) * 0x9E3779B1u + 0x85EBCA77u);
    vec4 b = vec4(uvec4(m, m >> 8, m >> 16, m >> 24) & 0xFFu);
    float turn = 0.00390625 * b.w + (0.13 * t + 0.0019531) + (0.35 / 256.0 * t) * b.z;
    return vec4(float(k) * 9.0 + 1.8105469 + 0.02109375 * b.x, (b.y + 0.5) * (h * (1.0 / 256.0)),
                0.3519531 + 0.00390625 * b.z, 1.0 - 0.8 * abs(fract(turn) * 2.0 - 1.0));
}

// The night scenes draw their stars and their shooting star in the items pass, after the
// strips, so that the strips' fragment stage hashes no star cells and works out no trail: a
// triangle about each 9 pt cell's star, and the pieces of the shooting star's box, whose
// pixels are shaded with the whole scene, its stars and the shooting star. A star's light
// stays within its cell (its centre is 1.8 pt or more from the cell's sides, its reach at most
// 1.35 pt and half a pixel: at scale 1 a few hundredths of a point beyond, at a few hundredths
// of its brightness), and its triangle covers the box around it within the cell (from the
// box's top-left corner, twice as wide and as tall); one with nothing in it falls away: three
// vertices a star, where a quad would take six (every vertex works out the frame's values once
// more). Each vertex carries its place along the shooting star's trail and across it, so that
// the fragment stage has it from a line, scaled so that its edges need no more numbers: the
// trail's coverage is clamp(z − d²) by the length of it behind the pixel times y (d the
// distance from the trail in units of √(1.4 AA) points), and the head's glow
// (0.9 (1 − d² / 25 pt²)², as (0.949 − w d²)²) from d, the distance from the head in the same
// units; x: the trail's length in them.
// By day the time-of-day styles dim their stars and have no shooting star.
bool starsByDay() {
#if FAM_TOD
    float arc = sunArcNow();
    return arc > 0.0 && arc < 1.0;
#else
    return false;
#endif
}

#if NIGHT_ITEMS
// The items pass of the night scenes: sixteen quads for the shooting star's pieces, the
// comets' pieces (see cometPiece), then a triangle about the star of each 9 pt cell
// (barItemVertices counts them).
const int kShotVertices = 16 * 6;
#if STYLE == COMETS
const int kCometPieces = 6;
const int kStarVertices = kShotVertices + 3 * kCometPieces * 6;

// Piece p of comet k: the box about its light over the p-th sixth of its tail's length (its
// tail lights up to 1.8 + 2.2 a pt from its line at a of the way from its end to its head, a
// little more to be sure, and nothing before its end; see starfieldScene), the last piece
// taking the head's glow too (6 pt round, beyond which the tail does not reach). Its pixels
// are shaded with the whole scene, all three comets' light included: the pieces may overlap.
void cometPiece(inout float xPixels, inout vec2 span) {
    vec4 frame = sceneFrame();
    int q = gl_VertexID / 6 - kShotVertices / 6;
    int k = q / kCometPieces, p = q - k * kCometPieces;
    vec4 c = cometOf(k, frame.z, frame.w, U_TIME.x);
    vec2 a = vec2(float(p), float(p + 1)) * (1.0 / float(kCometPieces));
    vec2 y = c.y + a * c.w;
    float r = 1.85 + 2.2 * a.y;
    vec4 box = vec4(c.x + a.x * c.z, min(y.x, y.y) - r, c.x + a.y * c.z, max(y.x, y.y) + r);
    vec2 head = c.xy + c.zw;
    if (p == kCometPieces - 1)
        box = vec4(box.x, min(box.y, head.y - 6.0), head.x + 6.0, max(box.w, head.y + 6.0));
    box = vec4(max(box.xy, vec2(0.0)), min(box.zw, frame.zw));
    quadCorner(box, xPixels, span);
}
#else
const int kStarVertices = kShotVertices;
#endif

// The star of cell q = (vertex − kStarVertices) / 3: a triangle about the box of its disc and
// its edge (half a device pixel), cut to its cell as the fragment stage cuts it (a pixel whose
// centre lies on that box's side or beyond is none of the star's).
void starTriangle(inout float xPixels, inout vec2 span) {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, scale = max(U_RES.z, 0.0001);
    int q = (gl_VertexID - kStarVertices) / 3;
    vec4 box = vec4(0.0);
    if (q < int(floor(w / 9.0)) + 1) {
        vec4 s = starOfCell(q, h, U_TIME.x);
        float reach = s.z + 0.5 / scale, cell = 9.0 * float(q);
        box = vec4(max(s.x - reach, cell), s.y - reach, min(s.x + reach, min(cell + 9.0, w)),
                   s.y + reach);
#if STYLE == TOD_WINDOW
        // Only the window's pane shows the sky (3.6 h × 0.76 h about the notch's x and the
        // middle row): a star beyond it has no triangle.
        vec2 off = abs(s.xy - vec2(U_NOTCH.w, 0.5 * h)) - vec2(1.8 * h, 0.38 * h) - reach;
        if (max(off.x, off.y) > 0.0) box = vec4(0.0);
#endif
    }
    // Corners 0, 1, 2: the box's top-left corner, twice its width to the right of it, twice
    // its height below it.
    int corner = gl_VertexID - 3 * (gl_VertexID / 3);
    vec2 stretch = vec2(corner == 1 ? 2.0 : 0.0, corner == 2 ? 2.0 : 0.0);
    shapeCorner(box.xy + stretch * (box.zw - box.xy), box, xPixels, span);
}

// The shooting star, one a second long in every five-second period from a place of its own.
vec2 shotHead(float w, float h, float t, out float p) {
    float period = floor(t / 5.0);
    p = t - 5.0 * period;
    return vec2(H(int(period), 7) * 0.7 * w + 0.1 * w + 180.0 * p, 0.9 * h * p);
}

// The box about its trail (reaching 2 pt beyond it) and its head's glow (5.5 pt), cut to the
// scene, in pieces, one for each column strip it crosses (sixteen at most: the last takes what
// is left), so that each piece takes the values of its strip; none while it rests.
void shotPiece(inout float xPixels, inout vec2 span) {
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, scale = max(U_RES.z, 0.0001), p;
    vec2 head = shotHead(w, h, U_TIME.x, p), way = vec2(70.0, 0.4 * h);
    vec4 box = vec4(min(head - way - 2.0, head - 5.5), head + 5.5);
    box = vec4(max(box.xy, vec2(0.0)), min(box.zw, vec2(w, h)));
    if (p >= 1.0 || starsByDay()) box = vec4(0.0);
    float sw = stripWidth() / scale, first = floor((box.x + frame.x) / sw);
    int q = gl_VertexID / 6;
    float x0 = max(box.x, (first + float(q)) * sw - frame.x);
    float x1 = q == 15 ? box.z : min(box.z, (first + float(q) + 1.0) * sw - frame.x);
    quadCorner(vec4(x0, box.y, x1, box.w), xPixels, span);
}

// Every item's vertex: the fragment stage's units for the shooting star at this corner.
void shotUnits() {
    vec4 frame = sceneFrame();
    float scale = max(U_RES.z, 0.0001), p;
    vec2 head = shotHead(frame.z, frame.w, U_TIME.x, p), way = vec2(70.0, 0.4 * frame.w);
    vec2 corner = vec2(gl_Position.x + 1.0, 1.0 - gl_Position.y) * 0.5 * U_RES.xy / scale - frame.xy;
    float len = length(way), unit = sqrt(scale / 1.4);
    vShootK = vec4(len * unit, 0.95 / (len * unit), 0.5 + 0.35 * scale, 0.9486833 * 0.04 / (unit * unit));
    vec2 rel = (corner - head + way) * (unit / len);
    vShootAt = vec2(dot(rel, way), dot(rel, vec2(-way.y, way.x)));
}
#endif
#endif

#if STYLE == LAVA
// The lava's blobs stand one to a cell of w / n (n = w / 160 pt, 6 at least), each within its
// own cell's middle half and reaching at most three quarters of a cell, so a pixel sees its
// own cell's blob and the nearer neighbour's: blobs c − 1 and c from the middle of cell c − 1
// to the middle of cell c (stretch c). The lava is drawn in pieces instead of the strips (the
// engine draws vertices enough, see barVertices): piece p of strip s is the strip's part over
// the p-th stretch it meets, as tall as the strip, and carries the stretch's two blobs as flat
// values, so the fragment stage hashes no cell. The strips, or the one triangle, draw nothing.
void lavaPiece(inout float xPixels, inout vec2 span) {
    gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    for (int k = 0; k < 2; ++k) {
        vLavaBlob[k] = vec4(-1e4, -1e4, 1.0, 1.0);
        vLavaInk[k] = vec3(0.0);
    }
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    int strip = q / 3;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x, scale = max(U_RES.z, 0.0001);
    int n = max(6, int(w / 160.0));
    float cell = w / float(n);
    float x0 = float(strip) * stripWidth();
    vec2 ex = vec2(x0, x0 + stripWidth()) / scale - frame.x;
    float c = floor(ex.x / cell + 0.5) + float(q - 3 * strip);
    vec2 piece = vec2(max(ex.x, (c - 0.5) * cell), min(ex.y, (c + 0.5) * cell));
    for (int k = 0; k < 2; ++k) {
        float fi = c - 1.0 + float(k);
        vec4 hb = rnd4(int(fi), 61);
        vec2 at = vec2((fi + 0.5 + 0.25 * wave(hb.x + (hb.y + 0.6) * 0.029 * t)) * cell,
                       (0.5 + 0.75 * wave((hb.z + 0.5) * 0.072 * t + 0.2 * fi)) * h);
        float r = (0.9 + 0.9 * hb.w) * h, rx = min(1.7 * r, 0.75 * cell);
        vLavaBlob[k] = vec4(at, 1.0 / rx, 1.0 / r);
        vLavaInk[k] = tailPal(fi / float(n) + 0.015 * t);  // blob i's colour
    }
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    xPixels = ((right ? piece.y : piece.x) + frame.x) * scale;
    span = vec2(x0, x0 + stripWidth());
    float y = bottom ? -clipReach() : 1.0 + clipReach();
    gl_Position = vec4(xPixels / max(U_RES.x, 1.0) * 2.0 - 1.0, y * 2.0 - 1.0, 0.0, 1.0);
    if (piece.y <= piece.x || x0 >= U_RES.x) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
}
#endif

#if STYLE == EQ_PEAKS
// The tip of cell c of the peaks' line i (cells 40, 60 and 80 pt wide): the line rises
// straight from its base to it in the cell's middle, by the music's energy and the cell's own
// hashes, and falls back.
float peakTip(int i, int c, float h, float lift, float t) {
    float fi = float(i);
    float base = (0.35 + 0.2 * fi) * h, amp = (0.13 - 0.025 * fi) * h * lift;
    return base - amp * (0.8 + 2.5 * rnd(c + i * 77, 1) * (0.5 + 0.5 * wave(t * 0.7 + rnd(c, 2))));
}
// The peaks are drawn in pieces instead of the strips (the engine draws vertices enough, see
// barVertices): one for each 40 pt cell of the first line, as tall as a strip, carrying the
// tips of the cells it meets as flat values, so that the fragment stage hashes no cell. A
// piece lies within one cell of the last line (80 pt) and meets at most two of the middle
// one's (60 pt). The strips, or the one triangle, draw nothing.
void peaksPiece(inout float xPixels, inout vec2 span) {
    gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    vPeakTips = vec4(0.0);
    vPeakEdge = 0.0;
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    vec4 frame = sceneFrame();
    float h = frame.w, t = U_TIME.x, scale = max(U_RES.z, 0.0001), e = energyNow();
    float lift = 0.3 + 0.9 * e + 0.35 * beatPulseNow() * e;
    // The target from its left edge to its right, in the scene's points.
    vec2 reach = vec2(0.0, U_RES.x / scale) - frame.x;
    int c = int(floor(reach.x / 40.0)) + q;
    vec2 piece = vec2(max(reach.x, 40.0 * float(c)), min(reach.y, 40.0 * float(c + 1)));
    int c1 = int(floor(40.0 * float(c) / 60.0));
    vPeakTips = vec4(peakTip(0, c, h, lift, t), peakTip(1, c1, h, lift, t),
                     peakTip(1, c1 + 1, h, lift, t), peakTip(2, c >> 1, h, lift, t));
    vPeakEdge = 60.0 * float(c1 + 1);
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    span = (piece + frame.x) * scale;  // the piece's own, for the glow line's colours
    xPixels = right ? span.y : span.x;
    float y = bottom ? -clipReach() : 1.0 + clipReach();
    gl_Position = vec4(xPixels / max(U_RES.x, 1.0) * 2.0 - 1.0, y * 2.0 - 1.0, 0.0, 1.0);
    if (piece.y <= piece.x) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
}
#endif

#if JELLY_PIECES
// The jellyfish are drawn in pieces instead of the one triangle (the engine draws vertices
// enough, see barVertices): piece q is jellyfish cell q (80 pt) counted from the one at the
// target's left edge, and carries its jellyfish as flat values (from rnd4(cell, 1)'s bytes:
// its drift, its bob, its size and its colour), so that the fragment stage hashes no cell.
// Its edges are moved to the nearest whole 4 × 4 block, by a pixel or two (none at scale 2
// on a full bar). A piece reaches from the target's top edge to the viewport's bottom, so that
// no pixel of the target falls to its second triangle (see fireflyPiece).
void jellyPiece(inout float xPixels, inout vec2 span) {
    gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    vJelly = vec4(-1e4, -1e4, 1.0, 1.0);
    vJellyInk = vec4(0.0);
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    vec4 frame = sceneFrame();
    float h = frame.w, t = U_TIME.x, scale = max(U_RES.z, 0.0001);
    float cell = floor(-frame.x * (1.0 / 80.0)) + float(q);
    uint k = mixBits(uint(int(cell)) * 0x9E3779B1u + 0x85EBCA77u);  // rnd4(cell, 1)'s
    vec4 jh = vec4(uvec4(k, k >> 8, k >> 16, k >> 24) & 0xFFu) * (1.0 / 256.0) + 1.0 / 512.0;
    vec2 bell = vec2((cell + 0.5) * 80.0 + 15.0 * wave(fract(0.05 * t) + jh.x),
                     h * (0.35 + 0.25 * wave(fract(0.08 * t) + jh.y)));
    // Its radius, and 1 / it as the scene works it out per pixel (see starfieldScene).
    float r = 0.22 * h * (0.8 + 0.4 * jh.z);
    vJelly = vec4(bell, 1.0 / (0.22 * h) * (1.25 + jh.z * (0.1666667 * jh.z - 0.5833333)), r);
    // Its colour: tailPick(w) over the first three colours of the palette's tail at most.
    int n = clamp(int(U_MISC.x), 1, 6);
    int tone = int(floor(jh.w * clamp(floor(U_MISC.x) - 1.0, 1.0, 3.0)));
    vec3 ink = n < 2 ? f[10].rgb : f[11 + min(tone, 2) % (n - 1)].rgb;
    vJellyInk = vec4(ink + 0.3, (k & 15u) >= 4u ? 1.0 : 0.0);  // fract(16 jh.x) ≥ 0.25
    vec2 px = clamp(floor((vec2(cell, cell + 1.0) * 80.0 + frame.x) * (scale * 0.25) + 0.5) * 4.0,
                    0.0, U_RES.x);
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    xPixels = right ? px.y : px.x;
    gl_Position = vec4(xPixels / max(U_RES.x, 1.0) * 2.0 - 1.0,
                       bottom ? -2.0 * clipReach() - 1.0 : 1.0, 0.0, 1.0);
    if (px.y <= px.x) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
}
#endif

#if STYLE == FIREFLIES
// The firefly forest is drawn in pieces instead of the one triangle (the engine draws vertices
// enough, see barVertices), each carrying what it shows as flat values, so that the fragment
// stage hashes no cell. The back row (forestRow(12, h, 0.5 h, 0.9 h, 1, 81)) shows at a pixel
// the pines of the two cells whose middles are either side of it: piece q is the stretch from
// the middle of cell b to that of cell b + 1, counted from the one at the target's left edge,
// and carries those two. It meets at most two cells of the front row (pineCells' pines in 25 pt
// cells on h + 1, 0.35 … 0.85 h tall, 65 % kept, seed 84) and of the fireflies (one a 28 pt cell, each within its own), and
// carries both of each. Its edges are moved to the nearest whole 4 × 4 block, by a pixel or
// two: the back row's pines reach no nearer than 0.2 pitch (2.4 pt) to the next stretch (each
// stands within 0.2 … 0.8 of its cell and reaches at most 0.374 · 1.32 = 0.494 pitch each
// side). A piece reaches from the target's top edge to the viewport's bottom: its diagonal
// leaves the target's rows within half a pixel of its right edge, so that no pixel of the
// target and no block of them falls to its second triangle.
//
// The pine of a row's cell c, as forestRow and pineCells work it out from the cell's hash (x
// where it stands, th how tall, bw its base's width, pushed far off when it is left out), for
// flyPine: its x; rel / 0.28 − 1.7857 (rel = 1 + (y − ground) / th, 0 at the apex, 1 on the
// ground) as a line over y; and the lowest tier's bw · 0.45 · 0.28.
vec4 fireflyPine(float c, float pitch, float place, float spread, float widest, float ground,
                 float hMin, float hMax, float keep, int seed) {
    uint k = mixBits(uint(int(c)) * 0x9E3779B1u + uint(seed) * 0x85EBCA77u);
    vec3 hb = vec3(uvec3(k, k >> 8, k >> 16) & 0xFFu);
    float dh = (hMax - hMin) * (1.0 / 256.0);
    float th = hMin + 0.5 * dh + dh * hb.y;
    float bw = min(widest, th) * (0.8007813 + 0.0015625 * hb.z);
    float x = (c + place + spread * hb.x) * pitch;
    if (float(k >> 24) > keep * 256.0 - 0.5) x = -1e5;
    float ith = 1.0 / (0.28 * th);
    return vec4(x, ith, 0.5 / 0.28 - ground * ith, bw * 0.126);
}
// The firefly of cell `cell`: its drift and blink from rnd4(cell, 71)'s bytes, at the phases
// of this frame; its glow 0.8 g (1 − d² / 36)² = (√(0.8 g) (1 − d² / 36))², its body's alpha
// 0.3 + 0.7 g, g its blink squared.
vec4 fireflyBug(float cell, float h) {
    float t = U_TIME.x;
    vec3 phase = vec3(fract(0.044 * t), fract(0.1 * t), fract(0.224 * t)) + 1.0 / 512.0;
    uint hk = mixBits(uint(int(cell)) * 0x9E3779B1u + 71u * 0x85EBCA77u);
    vec4 r = vec4(uvec4(hk, hk >> 8, hk >> 16, hk >> 24) & 0xFFu) * (1.0 / 256.0);
    vec2 at = vec2((cell + 0.5) * 28.0 + 7.0 * wave(phase.x + r.x),
                   (0.2013 + 0.65 * r.z) * h + 0.12 * h * wave(phase.y + r.y));
    float blink = max(0.0, wave(phase.z + r.w));
    return vec4(at, sqrt(0.8) * blink, 0.3 + 0.7 * blink * blink);
}
void fireflyPiece(inout float xPixels, inout vec2 span) {
    for (int k = 0; k < 4; ++k) vFlyPine[k] = vec4(-1e5, 0.0, 0.0, 0.0);
    for (int k = 0; k < 2; ++k) vFlyBug[k] = vec4(-1e4, -1e4, 0.0, 0.0);
    float scale = max(U_RES.z, 0.0001);
    vFlySplit = vec4(0.0, 0.0, 0.5 + 0.81 / 1.8 * scale, scale / 1.8);
#if FIREFLY_PIECES
    gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    vec4 frame = sceneFrame();
    float h = frame.w;
    float b = floor(-frame.x * (1.0 / 12.0) - 0.5) + float(q);
    vec2 piece = (vec2(b, b + 1.0) + 0.5) * 12.0;
    vFlyPine[0] = fireflyPine(b, 12.0, 0.2 + 0.6 / 512.0, 0.6 / 256.0, 13.2, h, 0.5 * h, 0.9 * h,
                              1.0, 81);
    vFlyPine[1] = fireflyPine(b + 1.0, 12.0, 0.2 + 0.6 / 512.0, 0.6 / 256.0, 13.2, h, 0.5 * h,
                              0.9 * h, 1.0, 81);
    float c = floor(piece.x * (1.0 / 25.0)), cell = floor(piece.x * (1.0 / 28.0));
    vFlyPine[2] = fireflyPine(c, 25.0, 0.41, 0.18 / 256.0, 22.5, h + 1.0, 0.35 * h, 0.85 * h,
                              0.65, 84);
    vFlyPine[3] = fireflyPine(c + 1.0, 25.0, 0.41, 0.18 / 256.0, 22.5, h + 1.0, 0.35 * h,
                              0.85 * h, 0.65, 84);
    vFlyBug[0] = fireflyBug(cell, h);
    vFlyBug[1] = fireflyBug(cell + 1.0, h);
    vFlySplit.xy = vec2((c + 1.0) * 25.0, (cell + 1.0) * 28.0);
    // Device pixels, the edges on whole blocks; the strip of its middle, for the column values.
    vec2 px = clamp(floor((piece + frame.x) * (scale * 0.25) + 0.5) * 4.0, 0.0, U_RES.x);
    bvec2 side = quadSide();
    bool right = side.x, bottom = side.y;
    xPixels = right ? px.y : px.x;
    span = floor(0.5 * (px.x + px.y) / stripWidth()) * stripWidth() + vec2(0.0, stripWidth());
    gl_Position = vec4(xPixels / max(U_RES.x, 1.0) * 2.0 - 1.0,
                       bottom ? -2.0 * clipReach() - 1.0 : 1.0, 0.0, 1.0);
    if (px.y <= px.x) gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
#endif
}
#endif

#if STYLE == AURORA3D && HAS(L_ITEMS)
// The 3D aurora's stars, one in every 10 pt cell of the upper half, are its items: the items
// pass draws a triangle about each (barItemVertices counts them), carrying its star as flat
// values, so that the fragment stage hashes no star cell; the strips' pipeline has no code for
// them. Star q = vertex / 3: rnd4(q, 21)'s bytes give where it stands across and down, its
// size (0.3 … 0.8 pt) and its twinkle. Its triangle is about the box of its disc and its edge
// (half a device pixel), which stays within its cell.
void auroraStar(inout float xPixels, inout vec2 span) {
    vec4 frame = sceneFrame();
    float h = frame.w, scale = max(U_RES.z, 0.0001);
    int q = gl_VertexID / 3;
    vec4 sh = rnd4(q, 21);
    vec2 at = vec2((float(q) + 0.2 + 0.6 * sh.x) * 10.0, sh.y * 0.5 * h);
    float tw = 0.5 + 0.5 * wave(sh.w + (0.13 + 0.35 * fract(sh.w * 16.0)) * U_TIME.x);
    vAuroraStar = vec4(at, mix(0.3, 0.8, sh.z), (0.2 + 0.8 * tw) * 0.6);
    float reach = vAuroraStar.z + 0.5 / scale;
    vec4 box = vec4(at - reach, at + reach);
    if (at.x > frame.z) box = vec4(0.0);  // past the scene's end
    // Corners 0, 1, 2: the box's top-left corner, twice its width to the right of it, twice
    // its height below it.
    int corner = gl_VertexID - 3 * (gl_VertexID / 3);
    vec2 stretch = vec2(corner == 1 ? 2.0 : 0.0, corner == 2 ? 2.0 : 0.0);
    shapeCorner(box.xy + stretch * (box.zw - box.xy), box, xPixels, span);
}
#endif

#if EQ_QUADS
// The equaliser's 36 bars, in the middle of the bar over the mesh, each at a rate of its own
// (from rnd(i, 91)'s hash; eqSparks takes its sparks from the same one); the music's energy
// and beat scale their bounce. The engine draws a quad per bar after the strips (see
// barVertices): the bar's whole column down the scene, which the spark and the glow over its
// top stay within, carrying the bar as flat values. The quads cover the middle of the scene
// edge to edge (neighbours share their edges' very numbers), so the strips leave it to them
// (see stripVertex) and draw the mesh alone. For the column strips a quad takes the strip of
// its middle.
void eqQuad(inout float xPixels, inout vec2 span) {
    vEqBox = vec4(-1e4, -1e4, 0.0, 0.0);
    vEqRound = vec2(0.0);
#if STYLE == EQ_SPARKS
    vEqSpark = vec4(-1e4, -1e4, 0.0, 0.0);
    vSparkColor = vec3(0.0);
#endif
    int q = gl_VertexID / 6 - kStrips;
    if (q < 0) return;
    vec4 frame = sceneFrame();
    float w = frame.z, h = frame.w, t = U_TIME.x;
    float a = 0.3 * w / 36.0, fi = float(q), e = energyNow();
    uint hb;
    vec3 bar = eqBar(q, frame.zw, t, e, beatPulseNow(), hb);
    float cx = bar.x, top = bar.y, bh = bar.z, r = min(0.3 * a, 0.5 * bh);
    vEqBox = vec4(cx, top + 0.5 * bh, vec2(0.3 * a, 0.5 * bh) - r);
    vEqRound = vec2(r, top);
    vec4 box = vec4(0.36 * w + fi * a, 0.0, 0.36 * w + float(q + 1) * a, h);
#if STYLE == EQ_SPARKS
    // The spark rises from the bar's top, drifting sideways; its start and drift from the low
    // bits of the rate's hash. Both glows fall as (1 − d²/r²)², near enough to 1 − d/r without
    // a root (see equalizerScene).
    vec2 rs = vec2(uvec2(hb, hb >> 8) & 0xFFu) * (1.0 / 256.0) + 1.0 / 512.0;
    float age = fract(t * 1.3 + rs.x), spark = min(2.5, 0.45 * a);
    vEqSpark = vec4(cx + (rs.y - 0.5) * (a - 2.0 * spark) * age, top - age * 0.5 * h,
                    min((1.0 - age) * e * 1.2, 1.0), min(0.35 * e, 1.0));
    vSparkColor = mix(pal(fi / 36.0), vec3(1.0), 0.5);
#endif
    if (q >= 36) box = vec4(0.0);  // a spare quad falls away
    quadCorner(box, xPixels, span);
}
#endif

#if STYLE == SYNTHWAVE
// The synthwave's strips are cut in two at a row between the sun and the horizon: the strips'
// pipeline draws them from the top down to it, with the sun's disc and the upper two wave
// lines; its items pass draws them from there down, with the lower two lines, the first one's
// fill whole, and the grid. The row lies below the sun's disc (0.55 h) and the first line's
// lowest crest (0.48 h), above the horizon (0.62 h) and the last line's highest crest
// (0.67 h), each line's crest and edge reaching half a point and half a pixel beyond it, a
// hair more for the strips' cubics; on a block's edge where one lies between (a scene under
// some 11 pt tall has no such row: the row then lies as low as the horizon and the last line
// allow, and the first line's lowest crests may be cut).
float synthSplitRow() {
    vec4 frame = sceneFrame();
    float h = frame.w, scale = max(U_RES.z, 0.0001), reach = 0.75 + 0.5 / scale;
    float lo = max(0.55 * h, 0.48 * h + reach), hi = min(0.62 * h, 0.67 * h - reach);
    vec2 rows = (frame.y + vec2(lo, hi)) * scale;
    float block = floor(rows.y * 0.25) * 4.0;
    return block >= rows.x ? block : min(ceil(rows.x), floor(rows.y));
}
// The strip's vertex moved to the split row: its bottom corners for the strips' pipeline, its
// top corners for the items pass. The piece's diagonal then ends at the split row, beside the
// strip's edge; the corner there stands 0.45 px outwards, so that down the piece's height (its
// other end as far away as the viewport reaches) the diagonal keeps to one side of the pixels'
// centres next to that edge, and fewer blocks are shaded for both triangles. The edge it
// starts keeps the same pixels.
void synthPiece() {
    if (gl_Position.x < -1.5) return;  // a strip past the last one
    bvec2 side = quadSide();
    if (side.y == HAS(L_ITEMS)) return;
    gl_Position.y = 1.0 - 2.0 * synthSplitRow() / max(U_RES.y, 1.0);
    // The diagonal's corner at the split row: the bottom left one above, the top right below.
    if (side.x == HAS(L_ITEMS)) gl_Position.x += (side.x ? 0.9 : -0.9) / max(U_RES.x, 1.0);
}
#endif

// The vertex stage works in the target's clip space; the viewport reaches clipReach() target
// heights above and below it, so its clip space is (2 reach + 1) times as tall.
void intoViewport() {
    float reach = clipReach();
    gl_Position.y = (gl_Position.y + 1.0 + 2.0 * reach) / (2.0 * reach + 1.0) - 1.0;
}

void bar_vertex() {
    float xPixels;
    vec2 span;
    stripVertex(xPixels, span);
#if CITY_QUADS
    cityQuad(xPixels, span);
#endif
#if NIGHT_ITEMS
    if (gl_VertexID < kShotVertices)
        shotPiece(xPixels, span);
#if STYLE == COMETS
    else if (gl_VertexID < kStarVertices)
        cometPiece(xPixels, span);
#endif
    else
        starTriangle(xPixels, span);
    shotUnits();
#endif
#if SUNSET_ITEMS
    sunsetQuad(xPixels, span);
#endif
#if STYLE == LAVA && !HAS(L_LINE)
    lavaPiece(xPixels, span);
#endif
#if STYLE == COMET
    cometQuad(xPixels, span);
#endif
#if STYLE == EQ_PEAKS && !HAS(L_LINE)
    peaksPiece(xPixels, span);
#endif
#if STYLE == AURORA3D && HAS(L_ITEMS)
    auroraStar(xPixels, span);
#endif
#if STYLE == FIREFLIES
    fireflyPiece(xPixels, span);
#endif
#if JELLY_PIECES
    jellyPiece(xPixels, span);
#endif
#if EQ_QUADS
    eqQuad(xPixels, span);
#endif
#if WAVE_QUADS
    waveQuad(xPixels, span);
#endif
#if STYLE == SYNTHWAVE
    synthPiece();
#endif

    float scale = max(U_RES.z, 0.0001);
    vFrame = vec4(1.0 / scale, U_RES.y / scale, sceneFrame().xy);
    vBar = vec4(U_RES.x * vFrame.x, U_TIME.x, clamp(U_RES.w, 0.0, 1.0), U_NOTCH.w);
    vBarFlags = vec4(U_ZONES.w, U_STYLE.w, U_MISC.x, U_MISC.w);
    vBarShape = U_STYLE.z;
    vBarRow = (1.0 - gl_Position.y) * 0.5 * vFrame.y;
    int n = clamp(int(U_MISC.x), 1, 6);
    for (int k = 0; k < 4; ++k) vPick[k] = f[10 + min(k, n - 1)].rgb;
    for (int k = 0; k < 7; ++k) vPal[k] = f[10 + k % n].rgb;
    for (int k = 0; k < 6; ++k) vTail[k] = n < 2 ? f[10].rgb : f[11 + k % (n - 1)].rgb;
    // The veil over the scene's width: full over the menus up to a, none from a + 6 % to
    // e − 6 %, full again from e.
    float width = max(sceneFrame().z, 1.0);
    float a = clamp(U_ZONES.x / width, 0.05, 0.6);
    float e = min(U_ZONES.y / width, 0.97);
    if (!(e > a + 0.15)) e = a + 0.15;
    // Its two ramps never overlap (e ≥ a + 0.15), so the larger of them is one V over the bar,
    // 1 − (x − a) / 6 % and (x − e) / 6 % + 1 meeting halfway between a and e, clamped; times
    // the veil's strength w.
    float wv = clamp(U_ZONES.z, 0.0, 1.0), k = wv / (0.06 * width);
    vVeil = vec4(0.5 * (a + e) * width, k, wv * (0.5 - (e - a - 0.06) / 0.12), wv);

    float t = U_TIME.x;
    if (STYLE == VIVID || STYLE == ABS_MESH) t *= 1.8;
#if MESH_COLUMNS
    meshColumn(xPixels, span, t);
#endif
#if STYLE == AI_GLOW
    meshScaled(0.55, vec3(0.0));
#elif STYLE == RETRO
    meshScaled(0.25, vec3(0.0));  // a quarter of it under the bands (see liquidScene)
#elif STYLE == LEAF_SHADOWS
    meshScaled(0.75, vec3(0.25, 0.2375, 0.2125));  // warmed a quarter of the way to the sunlight
#elif STYLE == HALFTONE
    meshScaled(0.25, vec3(0.75));  // the paper, three quarters white
#elif STYLE == HOLO
    meshScaled(0.6, vec3(0.0));  // under the sheen's 0.4
#elif STYLE == ABS_INK
    meshScaled(0.3, vec3(0.672, 0.658, 0.63));  // the paper: 70 % of the way to its white
#elif STYLE == ABS_PEARL
    meshScaled(0.55, vec3(0.45));  // the pearl's white, 45 % of the way
#elif STYLE == ABS_FLOW
    meshScaled(0.7, vec3(0.0));  // under the lines of light (see liquidScene)
#elif STYLE == ALBUM_GLOW
    meshScaled(0.55 + 0.35 * energyNow(), vec3(0.0));  // the scene's light at the music's energy
#elif STYLE == BLINDS
    meshScaled(0.6, vec3(0.0));  // the room's light between the slats (see liquidScene)
#elif STYLE == CHROME
    meshScaled(1.05, vec3(0.3));  // the metal's tint, mix(1, 1.5 colour, 0.7) (see liquidScene)
#elif STYLE == TOPO
    meshScaled(0.85, vec3(0.0));  // under the contours (see liquidScene)
#endif
#if MESH_ROWS_IN_POINTS
    // The mesh's middle row in points down the scene rather than in its heights (see
    // meshInPoints).
    vMeshTopLine0.w *= sceneFrame().w;
    vMeshTopLine1.w *= sceneFrame().w;
#endif
#if WAVE_COLUMNS
    waveStrip(span);
    vec2 ex = span * vFrame.x - sceneFrame().x;
    vWaveS = vec2(-ex.x, 1.0) / (ex.y - ex.x);
#endif
#if FAM_WAVES
    waveColors();
#endif
#if STYLE == ABS_FLOW || STYLE == RIBBON
    flowLinesStrip(span);
#endif
#if HILL_COLUMNS
    valleyStrip(span);
#endif
#if STYLE == WATERCOLOR
    paperBendStrip(span);
#endif
#if FAM_AURORA
    auroraColumn(span);
#endif
#if COLUMNS
    columnColors(xPixels, span);
#endif
#if STYLE == COMET
    cometColumn(span);
#endif
#if STYLE == LAVA_LAMP
    lampColumn(span);
#endif
#if STYLE == POND
    pondStrip(span);
#endif
    frameColors();
#if STYLE == RETRO
    // (three quarters of each, the rest the mesh's: see liquidScene)
    uvec3 bands[2] = uvec3[2](uvec3(0u), uvec3(0u));
    for (int k = 0; k < 8; ++k) {
        vec3 c = 0.75 * pal(float(min(k, 6) - 1) * 0.16 + 0.1);
        bands[k >> 2] |= uvec3(clamp(c, 0.0, 1.0) * 255.0 + 0.5) << uint(8 * (k & 3));
    }
    vRetroBands = bands;
    retroStrip(span);
#endif
#if STYLE == BLINDS
    blindsStrip(span);
#endif
    gradientFrame();
    vLanes = vec3(energyNow(), beatPulseNow(), sunArcNow());
    nightValues();
#if HILL_COLUMNS
    valleyColumn(xPixels);
#endif
#if STYLE == COMETS
    comets();
#endif
#if FAM_CITY
    cityFrame();
#endif
#if FAM_SUNSET
    sunsetFrame(U_TIME.x);
#endif
#if STYLE == EQ_SPARKS
    float column = 0.3 * sceneFrame().z / 36.0;
    float spark = min(2.5, 0.45 * column);
    vSparkReach = vec4(4.0 / (column * column), 1.0 / (9.0 * column * column),
                       1.0 / (spark * spark), column - 2.0 * spark);
#endif
#if USES_MESH
    vLiquidInvS = 1.0 / max(sceneFrame().zw, vec2(1.0));
#endif

#if HAS(L_DAYTINT)
    // The day tint: a hue (degrees) and chroma at a light tone of OKLab, shown by day, most at
    // noon, not at all at night.
    float chroma = floor(U_FEST.w / 1000.0), hue = radians(U_FEST.w - 1000.0 * chroma);
    float rise = U_DAY.y, set = U_DAY.z;
    if (!(set > rise + 0.05)) {
        rise = 0.25;
        set = 0.75;
    }
    float arc = clamp((U_DAY.x - rise) / (set - rise), 0.0, 1.0);
    // The tint over the luma of the colour it tints: divided by its own luma here.
    vec3 tint = fromOKLab(vec3(0.75, chroma / 1000.0 * vec2(cos(hue), sin(hue))));
    vTint = vec4(tint / max(dot(tint, vec3(0.299, 0.587, 0.114)), 0.05),
                 0.45 * sin(3.14159265 * arc));
#endif
    // Glint m of row i shines with sin(1.7 i + 2.2 T + 2.3 m): the parts of T and m here.
    vec4 m4 = vec4(0.0, 1.0, 2.0, 3.0);
    vGlintA = sin(2.2 * U_TIME.x + 2.3 * m4);
    vGlintC = cos(2.2 * U_TIME.x + 2.3 * m4);
    vGlintD = 4.0 * sin(0.8 * U_TIME.x + m4);
    vGlintB = vec3(sin(2.2 * U_TIME.x + 9.2), cos(2.2 * U_TIME.x + 9.2), 4.0 * sin(0.8 * U_TIME.x + 4.0));

    float minute = clamp(U_DAY.x, 0.0, 1.0) * 1440.0;
    int key = 0;
    for (int i = 0; i < 8; ++i)
        if (minute >= kSkyMinute[i]) key = i;
    float w = (minute - kSkyMinute[key]) / (kSkyMinute[key + 1] - kSkyMinute[key]);
    for (int c = 0; c < 3; ++c) vSky[c] = mix(kSky[key * 3 + c], kSky[key * 3 + 3 + c], w);
#if STYLE == LIVE_SKY
    // The sun's glow and disc by day, the moon's by night; the sky's share of the scene.
    bool day = vNightSun.w > 0.5;
    vFramePal[0] = day ? vec3(1.0, 0.95, 0.75) : vec3(0.9, 0.92, 1.0);
    vFramePal[1] = day ? vec3(1.0, 0.97, 0.85) : vec3(0.92, 0.93, 0.98);
    vFramePal[2] = 0.35 * vSky[1];
#endif
#if STYLE == TOD_VALLEY
    // The valley's two hills, the nearer the darker.
    for (int k = 0; k < 2; ++k)
        vFramePal[k] = mix(vSky[2], vec3(0.05, 0.12, 0.08), 0.55 + 0.2 * float(k));
#endif
#if FAM_TOD
    // The time-of-day styles lay three quarters of the sky over their wash: its middle colour
    // and how the top and the bottom colours differ from it, each by a tent down the height
    // (see starfieldScene).
    vec3 skyTop = vSky[0], skyMid = vSky[1], skyBottom = vSky[2];
    vSky[0] = 0.75 * skyMid;
    vSky[1] = 0.75 * (skyTop - skyMid);
    vSky[2] = 0.75 * (skyBottom - skyMid);
#endif
    // The bar layers (see layerFrame).
    layerFrame();
    intoViewport();
}

#pragma stage bar_fragment
flat in vec2 vLiquidInvS;
flat in vec3 vSky[3];
#if NIGHT_ITEMS
LINEAR_IN_SCREEN in vec2 vShootAt;
flat in vec4 vShootK;
#endif
flat in vec3 vPick[4];
flat in vec4 vFrame;
flat in vec4 vVeil;
flat in vec4 vGlintA;
flat in vec4 vGlintC;
flat in vec4 vGlintD;
flat in vec3 vGlintB;
flat in vec4 vTint;
flat in vec3 vPal[7];
flat in vec3 vTail[6];
#if IS_PIXEL
in vec4 vMeshTop;
in vec3 vMeshMid;
in vec3 vMeshBottom;
#else
flat in vec4 vMeshTopLine0, vMeshTopLine1;
flat in vec3 vMeshMidLine0, vMeshMidLine1;
flat in vec3 vMeshBottomLine0, vMeshBottomLine1;
#endif
flat in vec4 vAuroraLine0, vAuroraLine1;
flat in vec3 vAuroraColor[3];
flat in vec4 vAuroraRay;
flat in float vAuroraCell;
#if STYLE == AURORA3D && HAS(L_ITEMS)
flat in vec4 vAuroraStar;
#endif
flat in vec4 vGradientK;
flat in vec4 vComet[3];
flat in vec3 vCometLength;
flat in vec3 vCometTail[3];
flat in vec3 vCometHead[3];
flat in vec2 vWaveS;
#if STYLE == WATERCOLOR
flat in vec2 vPaperBend;
#endif
flat in vec3 vWaveA;
flat in vec3 vWaveB;
flat in vec3 vWaveC;
flat in vec3 vWaveD;
flat in vec3 vWaveColor[3];
#if STYLE == RETRO
flat in uvec3 vRetroBands[2];
#endif
#if EQ_QUADS
flat in vec4 vEqBox;
flat in vec2 vEqRound;
#endif
#if STYLE == EQ_SPARKS
flat in vec4 vEqSpark;
flat in vec3 vSparkColor;
flat in vec4 vSparkReach;
#endif
flat in vec3 vWaveCrest[3];
flat in vec3 vWaveWash;
flat in float vWaveInvH;
flat in vec3 vFlowLine0, vFlowLine1;
flat in vec3 vGlowFlowLine0, vGlowFlowLine1;
// The flow strips at the pixel.
#define vFlow (vFlowLine0 + vFlowLine1 * P.x)
#define vGlowFlow (vGlowFlowLine0 + vGlowFlowLine1 * P.x)
in vec3 vColumnPal[3];
#if STYLE == LAVA
flat in vec4 vLavaBlob[2];
flat in vec3 vLavaInk[2];
#endif
#if JELLY_PIECES
flat in vec4 vJelly;
flat in vec4 vJellyInk;
#endif
#if STYLE == FIREFLIES
flat in vec4 vFlyPine[4];
flat in vec4 vFlyBug[2];
flat in vec4 vFlySplit;
#endif
#if STYLE == RIBBON
flat in vec3 vRibbonLine0[3], vRibbonLine1[3];
#endif
flat in vec3 vFramePal[3];
flat in vec3 vLanes;
flat in vec4 vNightSun;
flat in vec3 vNightGlow;
flat in vec4 vNightK;
flat in vec4 vCityUnit;
flat in vec4 vCityClock;
flat in vec4 vCitySize;
flat in uint vCityEpoch;
flat in vec3 vCityInk[3];
flat in vec4 vCityLight;
flat in vec4 vCityPlane;
flat in vec4 vCityRows;
flat in vec2 vCityMoon;
flat in vec4 vSunFrame;
flat in vec4 vSunDisc;
flat in vec2 vSunInv;
flat in vec2 vSunClock;
flat in vec3 vSunInk[6];
flat in float vSunGlintA;
flat in vec4 vSunEdge;
flat in float vSunBend;
flat in vec4 vSunCrown;
flat in vec3 vSunItemInk;
flat in vec3 vSunItemDown;
flat in vec2 vSunShore;
flat in vec3 vSunSand;
in float vSunRow;
#if !IS_PIXEL
flat in vec3 vCitySky[3];
in float vCityRow;
#endif
#if CITY_QUADS
flat in vec4 vCityMast;
flat in vec4 vCityFall;
flat in vec3 vCityTint;
flat in vec2 vCityWindows;
flat in uvec2 vCityLit;
flat in vec4 vCityFar;
flat in vec3 vCityFarEdge;
#endif
flat in vec4 vBar;
flat in vec4 vBarFlags;
flat in float vBarShape;
LINEAR_IN_SCREEN in float vBarRow;
// The bar layers (see layerFrame).
flat in vec4 vLayerK;
#if HAS(L_CAPSULE)
flat in vec4 vShapeX;
flat in vec4 vShapeR;
#endif
#if HAS(L_SPARKLES)
flat in vec3 vSparkSlot;
#endif
#if HAS(L_REACT)
flat in uvec4 vRip;
flat in vec2 vNoticeX;
flat in uvec2 vNotice;
#endif
#if HAS(L_FESTIVE)
flat in float vGarland;
flat in uvec2 vBurstAt;
flat in vec4 vBurstRA;
flat in uvec2 vBurstInk;
#endif
#if FLAT_RAMP
flat in uvec4 vRampLms;
flat in uvec2 vRampLms2;
flat in vec4 vRampAt;
flat in vec4 vRampK;
#endif
#if FLAT_PROGRESS
flat in vec4 vProg;
#else
#define vProg progressFrame(S.x, T)
#endif
#if FLAT_FADE
flat in vec3 vFade;
#else
#define vFade fadeFrame()
#endif
#if FLAT_SHEEN
flat in vec2 vSheen;
#else
#define vSheen sheenFrame(S.x, S.y, T)
#endif
#if FLAT_TONE
flat in vec4 vTone;
#else
#define vTone toneFrame()
#endif
#if WAVE_QUADS
flat in vec3 vFish;
flat in vec3 vFishInk;
flat in vec2 vBubble;
#endif
#if STYLE == POND
flat in vec4 vPondRing[3];
flat in vec2 vPondEdge;
#endif
#if STYLE == COMET
flat in vec3 vCometWashLine0, vCometWashLine1;
flat in vec3 vCometStar;
flat in vec3 vCometCircle[2];
flat in vec3 vCometInk[2];
#endif
#if STYLE == EQ_PEAKS
flat in vec4 vPeakTips;
flat in float vPeakEdge;
#endif
#if STYLE == LAVA_LAMP
flat in vec4 vLampBlob;
flat in vec3 vLampWaxLine0, vLampWaxLine1;
#endif
// The pixel's row from the bar's top: the city and sunset styles have their scene's row already.
#if FAM_SUNSET
#define BAR_ROW (vSunRow + (HAS(L_CAPSULE) ? 2.5 : 0.0))
#elif FAM_CITY && !IS_PIXEL
#define BAR_ROW (vCityRow + (HAS(L_CAPSULE) ? 2.5 : 0.0))
#else
#define BAR_ROW vBarRow
#endif
// The uniforms read per pixel, from their flat copies (only the lanes copied are meaningful).
#undef U_NOTCH
#define U_NOTCH vec4(0.0, 0.0, 0.0, vBar.w)
#undef U_ZONES
#define U_ZONES vec4(0.0, 0.0, 0.0, vBarFlags.x)
#undef U_STYLE
#define U_STYLE vec4(f[2].xy, vBarShape, vBarFlags.y)
#undef U_MISC
#define U_MISC vec4(vBarFlags.z, f[16].yz, vBarFlags.w)
out vec4 fragColor;
uniform sampler2D prevTex;
#if (IS_PIXEL || COLUMN_PROFILE) && !HAS(L_ART)
// The pixel styles' art, one texel per art pixel, or a style's column profile, drawn by the
// same style's L_ART pipeline.
uniform sampler2D sceneTex;
#endif

// ---------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------

const float PI = 3.14159265;
const float TAU = 6.28318531;

vec2 P;      // the pixel's centre in points from the scene's top-left corner, y down
vec2 S;      // the scene's size in points
float T;     // animation time, seconds
float AA;    // one device pixel in points: the width of an antialiased edge
float AAI;   // 1 / AA
float sceneAlpha;  // the scene's own opacity (the glow scenes are translucent)

// Sine and cosine from a short polynomial (within 0.001): the library's are several times
// dearer on a software device, and every sine in this stage is a picture's, not a number's.
#define FAST_SINE(T) \
    T fastSin(T x) { \
        T t = x * 0.15915494; \
        t -= floor(t + 0.5); \
        T y = 8.0 * t - 16.0 * t * abs(t); \
        return 0.225 * (y * abs(y) - y) + y; \
    } \
    T fastCos(T x) { return fastSin(x + 1.5707963); }
FAST_SINE(float)
FAST_SINE(vec2)
FAST_SINE(vec3)
FAST_SINE(vec4)
#define sin fastSin
#define cos fastCos

float rnd2(ivec2 c) {
    return float(mixBits(uint(c.x) * 0x8da6b343u ^ uint(c.y) * 0xd8163841u) >> 8) *
           (1.0 / 16777216.0);
}
// Value noise in 0…1, smooth between integer lattice points.
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 u = p - i;
    u = u * u * (3.0 - 2.0 * u);
    ivec2 c = ivec2(i);
    float a = rnd2(c), b = rnd2(c + ivec2(1, 0));
    float d = rnd2(c + ivec2(0, 1)), e = rnd2(c + ivec2(1, 1));
    return mix(mix(a, b, u.x), mix(d, e, u.x), u.y);
}
float noise1(float x) {
    float i = floor(x);
    float u = x - i;
    return mix(rnd(int(i), 7), rnd(int(i) + 1, 7), u * u * (3.0 - 2.0 * u));
}
// Whole powers by multiplying (pow is a logarithm and an exponential on a software device).
float pow6(float x) {
    float x2 = x * x;
    return x2 * x2 * x2;
}
float pow8(float x) {
    float x2 = x * x, x4 = x2 * x2;
    return x4 * x4;
}
// e^(−x²).
float gauss(float x) {
    return exp(-x * x);
}

// c0…c3 of the fallback scenes: the last colour stands in past the end (worked out once).
vec3 pick(int i) {
    return i < 2 ? (i < 1 ? vPick[0] : vPick[1]) : (i < 3 ? vPick[2] : vPick[3]);
}
// Palette sampling without indexing, which costs a gather per colour on a software device:
// every colour weighs in by its closeness to u, so only the two either side of it count.
#define PAL_SUM(colours, count, u, weight) \
    vec3 c = vec3(0.0); \
    for (int k = 0; k < count; ++k) { \
        float w = max(0.0, 1.0 - abs(u - float(k))); \
        c += (weight) * colours[k]; \
    } \
    return c;
float palN() {
    return clamp(floor(U_MISC.x), 1.0, 6.0);
}
// A gradient strip of the palette, linear between stops, cyclic with period 1.
vec3 palStrip(float x) {
    float u = fract(x) * palN();
    PAL_SUM(vPal, 7, u, w)
}
// Palette sample: cyclic with period 1, smooth between neighbouring colours.
vec3 pal(float x) {
    float u = fract(x) * palN();
    PAL_SUM(vPal, 7, u, w * w * (3.0 - 2.0 * w))
}
// The same over the palette without its first colour (aurora bands, comet tail, lava blobs).
vec3 tailPal(float x) {
    float u = fract(x) * max(palN() - 1.0, 1.0);
    PAL_SUM(vTail, 6, u, w * w * (3.0 - 2.0 * w))
}
// The palette as a straight ramp from its first colour (0) to its last (n − 1).
vec3 palRamp(float u) {
    PAL_SUM(vPal, 6, u, w)
}
// One of the palette's own colours, chosen by r in 0…1 (an element's colour): a few selects,
// a fraction of a sample's price.
vec3 palPick(float r) {
    float k = floor(r * palN());
    return k < 2.0 ? (k < 1.0 ? vPal[0] : vPal[1])
                   : (k < 3.0 ? vPal[2] : (k < 4.0 ? vPal[3] : (k < 5.0 ? vPal[4] : vPal[5])));
}
// The same over the palette without its first colour.
vec3 tailPick(float r) {
    float k = floor(r * max(palN() - 1.0, 1.0));
    return k < 2.0 ? (k < 1.0 ? vTail[0] : vTail[1])
                   : (k < 3.0 ? vTail[2] : (k < 4.0 ? vTail[3] : vTail[4]));
}
// Evenly spaced stops a, b, c at 0, 0.5 and 1.
vec3 grad3(vec3 a, vec3 b, vec3 c, float x) {
    x = clamp(x, 0.0, 1.0);
    return x < 0.5 ? mix(a, b, x * 2.0) : mix(b, c, x * 2.0 - 1.0);
}
float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// Compositing onto an opaque colour.
void over(inout vec3 col, vec3 c, float a) {
    col = mix(col, c, clamp(a, 0.0, 1.0));
}
void screen(inout vec3 col, vec3 c, float a) {
    col += clamp(a, 0.0, 1.0) * c * (1.0 - col);
}
// Coverage of a shape from its signed distance (negative inside), antialiased over a pixel.
float fill(float d) {
    return clamp(0.5 - d * AAI, 0.0, 1.0);
}
// A soft glow: alpha a at the centre fading linearly to nothing at radius r.
float glow(vec2 p, vec2 c, float r, float a) {
    return a * max(0.0, 1.0 - length(p - c) / r);
}
float sdBox(vec2 p, vec2 c, vec2 hs) {
    vec2 d = abs(p - c) - hs;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
// Distance to a capsule: the segment a–b widened by r. The bar's shapes are capsules.
float sdCapsule(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
// The bar's triangles stand on a level base; their coverage at P from the half-planes of
// their sides (square at the corners, which no one sees at these sizes, and a fifth of the
// price of a true distance). A sail: the vertical side at x from `top` down to `bottom`,
// the base from x to x + width. A roof or a fir: apex at (x, top), the base 2 · halfWidth wide.
float sail(float x, float top, float bottom, float width) {
    vec2 n = normalize(vec2(bottom - top, -width));
    return fill(max(max(x - P.x, P.y - bottom), dot(P - vec2(x, top), n)));
}
float gable(float x, float top, float bottom, float halfWidth) {
    vec2 n = normalize(vec2(bottom - top, -halfWidth));
    return fill(max(P.y - bottom, dot(vec2(abs(P.x - x), P.y - top), n)));
}

// The angle of q in turns (0…1, counter-clockwise from +x), to within a few thousandths: far
// cheaper than atan on a software device.
float turns(vec2 q) {
    vec2 a = abs(q);
    float r = min(a.x, a.y) / max(max(a.x, a.y), 1e-6);
    float t = r * (0.1591549 - 0.0443 * (r - 1.0) * r) ;  // atan(r) / 2π on 0…1
    t = a.y > a.x ? 0.25 - t : t;
    t = q.x < 0.0 ? 0.5 - t : t;
    return q.y < 0.0 ? 1.0 - t : t;
}

// Lines of a grid across `coord` at every whole number plus a half, `halfWidth` wide on each
// side (in units of coord), antialiased over a pixel; where the lines crowd closer than a
// few pixels they fade to their average cover instead of shimmering.
float gridLine(float coord, float halfWidth) {
    float fw = fwidth(coord);
    float d = abs(fract(coord) - 0.5);
    float line = 1.0 - smoothstep(halfWidth - 0.5 * fw, halfWidth + 0.5 * fw, d);
    return mix(line, min(2.0 * halfWidth, 1.0), smoothstep(0.15, 0.4, fw));
}

// The music lanes: eased energy 0…1 and a pulse on every beat of the tempo; and where the sun
// stands between sunrise (0) and sunset (1), night below 0 and above 1. Worked out once per
// frame in the vertex stage.
float energy() {
    return vLanes.x;
}
float beatPulse() {
    return vLanes.y;
}
float sunArc() {
    return vLanes.z;
}

// ---------------------------------------------------------------------------------------
// Shared scene pieces
// ---------------------------------------------------------------------------------------

// The mesh gradient: 4 × 3 points whose inner ones wander, colours from the vertex stage.
// Cells are never picked by indexing (indexing inputs is costly to compile).
#if MESH_COLUMNS
// The mesh at height uv.y of the pixel's column: its three rows blended smoothly, the middle
// row and the way from it to the top or the bottom row, whichever is nearer (see meshColumn).
vec3 mesh(vec2 uv) {
#if IS_PIXEL
    float y1 = vMeshTop.w;
    bool top = uv.y < y1;
    vec3 mid = vMeshMid, away = top ? vMeshTop.rgb : vMeshBottom;
#else
    float y1 = vMeshTopLine0.w + vMeshTopLine1.w * P.x;
    bool top = uv.y < y1;
    vec3 mid = vMeshMidLine0 + vMeshMidLine1 * P.x;
    vec3 away = (top ? vMeshTopLine0.rgb : vMeshBottomLine0) +
                (top ? vMeshTopLine1.rgb : vMeshBottomLine1) * P.x;
#endif
    // How far towards that row, 1 at it and beyond.
    float f = min(abs(uv.y - y1) / (top ? y1 : 1.0 - y1), 1.0);
    return mid + away * (f * f * (3.0 - 2.0 * f));
}
#if MESH_ROWS_IN_POINTS
// The mesh at P, its middle row y1 in points (see bar_vertex): as mesh(P / S), the way towards
// the top row, (y1 − P.y) / y1, and towards the bottom row, (P.y − y1) / (S.y − y1), from one
// signed division and never beyond 1 inside the scene.
vec3 meshInPoints() {
    float y1 = vMeshTopLine0.w + vMeshTopLine1.w * P.x, below = P.y - y1;
    bool top = below < 0.0;
    float f = below / (top ? -y1 : S.y - y1);
    vec3 away = (top ? vMeshTopLine0.rgb : vMeshBottomLine0) +
                (top ? vMeshTopLine1.rgb : vMeshBottomLine1) * P.x;
    return vMeshMidLine0 + vMeshMidLine1 * P.x + away * (f * f * (3.0 - 2.0 * f));
}
#endif
#else
// The scenes without the mesh never call it.
vec3 mesh(vec2 uv) {
    return vec3(0.0);
}
#endif

// The flow strip: one cycle of the palette across the width, scrolling left every 20 s.
vec3 flowStrip(float x, float t) {
    return palStrip(x / max(S.x, 1.0) + fract(0.05 * t));
}

// Round stars, one per cell `pitch` wide, kept inside their cell, over the rows [y0, y1):
// brightness 0…1 at P.
float starCells(float pitch, float y0, float y1, float sizeMin, float sizeMax, int seed) {
    int i = int(floor(P.x / pitch));
    vec4 h = rnd4(i, seed);
    vec2 at = vec2((float(i) + 0.2 + 0.6 * h.x) * pitch, mix(y0, y1, h.y));
    float r = mix(sizeMin, sizeMax, h.z);
    float tw = 0.5 + 0.5 * wave(h.w + (0.13 + 0.35 * fract(h.w * 16.0)) * T);
    return fill(length(P - at) - r) * (0.2 + 0.8 * tw);
}

// Falling streaks in slanted cells 5 pt wide: 0…1 at P. Each cell's streak falls through the
// bar's height and its own length, `fall`; `drop` is how far it has fallen now in turns of
// that (the styles whose bar keeps its height work it out once a frame).
float rainStreaksAt(float drop, float invFall, float fallPerLen, float slant, float density,
                    float width) {
    float qx = P.x + P.y * slant;
    float cell = floor(qx * 0.2);
    vec2 r = rnd4(int(cell), 41).xy;
    float lx = qx - (cell + 0.5) * 5.0;
    // How far the pixel is below the streak's head, in streak lengths; the tail fades smoothly.
    float t = clamp(1.0 - fract(P.y * invFall - drop + r.x) * fallPerLen, 0.0, 1.0);
    float body = t * t * (3.0 - 2.0 * t);
    return r.y <= density ? body * (1.0 - smoothstep(width * 0.5, width * 0.5 + AA, abs(lx))) : 0.0;
}
float rainStreaks(float speed, float slant, float len, float density, float width) {
    float fall = S.y + len, invFall = 1.0 / fall;
    return rainStreaksAt(T * speed * invFall, invFall, fall * (1.0 / len), slant, density, width);
}

// A pine of three tiers at x, its base `bw2` wide each side (twice its half-width), whose
// apex is 1 / ith above the ground `y` below P (y = P.y − ground): the signed distance (in
// points across) from P to its side, negative inside.
float pine(float x, float y, float ith, float bw2) {
    float dx = abs(P.x - x);
    // Tier j spans 0.5 th down from its apex, 0.28 th · j below the top; where two tiers
    // overlap the upper one is the wider, so the pixel needs only the uppermost tier over it.
    // Above the apex the tier's edge closes to nothing by itself; the lowest tier reaches the
    // ground (rows stand on the bar's bottom edge or below it, so j stays within 2 there), and
    // so hides the trunk: neither needs a test of its own.
    float rel = 1.0 + y * ith;  // 0 at the apex, 1 on the ground
    float j = max(ceil(rel * (1.0 / 0.28) - 0.5 / 0.28), 0.0);
    return dx - bw2 * (0.45 + 0.2 * j) * (rel - 0.28 * j);
}

// A row of pines in cells: coverage at P from the pines of the two cells whose middles are
// either side of it (its own and the nearer neighbour): one division for both heights, one
// edge for both (the nearer side). Each cell's pine from the bytes of rnd4(cell, seed): where
// it stands (x), how tall (y), how wide (z) and whether it is kept (w); the bytes' scaling is
// folded into the constants.
float forestRow(float pitch, float ground, float hMin, float hMax, float keep, int seed) {
    float b = floor(P.x * (1.0 / pitch) - 0.5);
    uint k = uint(int(b)) * 0x9E3779B1u + uint(seed) * 0x85EBCA77u;
    uint k0 = mixBits(k), k1 = mixBits(k + 0x9E3779B1u);
    vec3 h0 = vec3(uvec3(k0, k0 >> 8, k0 >> 16) & 0xFFu), h1 = vec3(uvec3(k1, k1 >> 8, k1 >> 16) & 0xFFu);
    // Height hMin … hMax, and the base's half-width min(0.55 pitch, th / 2) · (0.8 … 1.2), doubled.
    float dh = (hMax - hMin) * (1.0 / 256.0);
    float th0 = hMin + 0.5 * dh + dh * h0.y, th1 = hMin + 0.5 * dh + dh * h1.y;
    float inv = 1.0 / (th0 * th1);
    float bw0 = min(pitch * 1.1, th0) * (0.8007813 + 0.0015625 * h0.z);
    float bw1 = min(pitch * 1.1, th1) * (0.8007813 + 0.0015625 * h1.z);
    // Across: (cell + 0.2 + 0.6 · byte / 256 + 0.6 / 512) · pitch.
    float x0 = b * pitch + pitch * (0.2 + 0.6 / 512.0);
    float y = P.y - ground;
    float d0 = pine(x0 + (0.6 / 256.0 * pitch) * h0.x, y, th1 * inv, bw0);
    float d1 = pine(x0 + pitch + (0.6 / 256.0 * pitch) * h1.x, y, th0 * inv, bw1);
    // A row that keeps every pine needs no test; a pine left out is moved far off.
    if (keep < 1.0) {
        d0 += float(k0 >> 24) > keep * 256.0 - 0.5 ? 1e4 : 0.0;
        d1 += float(k1 >> 24) > keep * 256.0 - 0.5 ? 1e4 : 0.0;
    }
    return fill(min(d0, d1));
}

// A row of pines, one to a cell and kept within it (its middle within 0.09 pitch of the
// cell's, its widest tier at most 0.374 · 0.9 · 1.2 = 0.404 pitch each side of it): coverage
// at P from the pixel's own cell alone, half the price of two cells a pixel. The bytes of the
// cell's hash give where it stands, how tall (th.x + th.y · byte: worked out once a frame, see
// forestHeights) and how wide it is, and whether it is kept (its top byte under `kept`).
float pineCells(float pitch, float ground, vec2 th, uint kept, int seed) {
    float c = floor(P.x * (1.0 / pitch));
    uint k = mixBits(uint(int(c)) * 0x9E3779B1u + uint(seed) * 0x85EBCA77u);
    vec3 hb = vec3(uvec3(k, k >> 8, k >> 16) & 0xFFu);
    float tall = th.x + th.y * hb.y;
    float bw = min(pitch * 0.9, tall) * (0.8007813 + 0.0015625 * hb.z);
    float d = pine((c + 0.41 + 0.18 / 256.0 * hb.x) * pitch, P.y - ground, 1.0 / tall, bw);
    // A pine left out is moved far off (a row of 256 keeps every pine).
    return fill(kept < 256u && k >= kept << 24 ? 1e4 : d);
}

// A ridge line 0…1 from value noise, for mountains and hills.
float ridge(float x, float scale, int octave) {
    float n = noise1(x * scale);
    if (octave > 1) n = 0.7 * n + 0.3 * noise1(x * scale * 2.7 + 13.0);
    return n;
}

#if COLUMN_PROFILE
// The style's values of row `row` at the column P.x (given with the scene's frame S): four
// values of 0…1, kept to 8 bits each.
vec4 columnProfile(int row);

#if HAS(L_ART)
// The column profile's pass: texel (i, row) holds the style's values of `row` for the column
// of device pixels i, worked out at the column's middle as the bar's pass sees it.
void profilePass(vec2 bar) {
    S = bar;
    vec2 origin = vec2(0.0);
#if HAS(L_CAPSULE)
    origin = vec2(5.0, 2.5);
    S = max(bar - vec2(10.0, 5.0), vec2(1.0));
#endif
    P = vec2(gl_FragCoord.x * vFrame.x, 0.0) - origin;
    fragColor = columnProfile(int(gl_FragCoord.y));
}

// The profile's own pass has its values at hand.
vec4 profileAt(int row) {
    return columnProfile(row);
}
#else
// Row `row` of the column profile at this pixel's column.
vec4 profileAt(int row) {
    return texelFetch(sceneTex, ivec2(int(gl_FragCoord.x), row), 0);
}
#endif

#endif

// ---------------------------------------------------------------------------------------
// Scene families, in two parts
// ---------------------------------------------------------------------------------------

#pragma include "QuorvelGradientScenes.glsl"
#pragma include "QuorvelPictureScenes.glsl"

// ---------------------------------------------------------------------------------------
// Bar layers
// ---------------------------------------------------------------------------------------

#if HAS(L_SPARKLES)
// Sparkles: four-pointed stars in slots of about 26 pt, each appearing somewhere new in its
// slot every cycle of its own rate, kept far enough from the slot's sides to need no other.
float sparkles() {
    float slotW = vSparkSlot.x;
    float slot = floor(P.x * vSparkSlot.y);
    int i = int(slot);
    vec4 r = rnd4(i, 101);  // the slot's rate, phase and size
    float phase = T * (0.35 + 0.5 * r.x) + r.y;
    float cyc = floor(phase);
    float s = sin(PI * (phase - cyc));
    float g = s * s * s;
    float u = (0.6 + 0.4 * g) * (1.4 + 2.6 * r.z);
    float margin = min(2.4 * u, vSparkSlot.z);
    vec4 place = rnd4(i * 64 + int(cyc), 103);  // where it stands this cycle
    vec2 at = vec2(slot * slotW + mix(margin, slotW - margin, place.x),
                   (0.15 + 0.7 * place.y) * S.y);
    vec2 q = abs(P - at);
    float star = fill((max(q.x, q.y) + 6.727 * min(q.x, q.y) - 1.7 * u) * (1.0 / 7.8));
    float lit = max(0.45 * g * max(0.0, 1.0 - length(q) / (2.4 * u)), 0.95 * g * star);
    return g < 0.02 ? 0.0 : lit;
}
#endif

// A premultiplied colour laid over the bar's colour so far.
void layer(inout vec4 acc, vec3 c, float a) {
    a = clamp(a, 0.0, 1.0);
    acc = acc * (1.0 - a) + vec4(c * a, a);
}
void addLight(inout vec4 acc, vec3 c, float a) {
    a = clamp(a, 0.0, 1.0);
    acc = min(acc + vec4(c * a, a), vec4(1.0));
}

// The text veil: the menus at the left and the status items at the right, fading out towards
// the middle.
// Its alpha, within 0…1 (laid over the scene in bar_fragment).
float veilAlpha() {
    return min(max(abs(P.x - vVeil.x) * vVeil.y + vVeil.z, 0.0), vVeil.w);
}

#if HAS(L_PROGRESS)
// The progress strip: the part not yet reached veiled, a shimmer over the filled part, an edge;
// and the flash over the whole bar.
void progress(inout vec4 acc) {
    vec4 prog = vProg;
    float F = prog.x, past = step(F, P.x), rest = abs(prog.z) * past;
    acc = acc * (1.0 - rest) + vec4(vec3(max(prog.z, 0.0) * past), rest);
    float s = (P.x - prog.y) * (1.0 / 80.0);
    addLight(acc, vec3(1.0), 0.55 * (1.0 - past) * max(0.0, 1.0 - abs(s * 2.0 - 1.0)));
    layer(acc, vec3(1.0), 0.9 * gauss((P.x - F) * (1.0 / 1.6)));
    layer(acc, vec3(1.0), prog.w);
}
#endif

#if HAS(L_SHEEN)
// The sheen: a diagonal streak crossing the bar in 3.15 s of every 7 s.
void sheen(inout vec4 acc) {
    vec2 streak = vSheen;
    float across = P.x * 0.9272 + P.y * 0.3746 + streak.x;
    addLight(acc, vec3(1.0), 0.55 * max(0.0, 1.0 - abs(across) * streak.y));
}
#endif

// The glow line: the palette flowing fast along the lower edge; and the bar brightening
// under the cursor.
void glowLine(inout vec4 acc) {
    float h = S.y;
    vec3 c = vGlowFlow;
    float z0 = (P.y - (h - 10.0)) / 6.0;
    float band = 0.9 * (smoothstep(-1.6, 1.6, z0) - smoothstep(-1.6, 1.6, (P.y - h) / 6.0));
    layer(acc, c, band);
    layer(acc, c, step(h - 2.0, P.y));
    float fade = U_MOUSE.y;
    if (fade > 0.0) addLight(acc, vec3(1.0), 0.22 * fade * gauss((P.x - U_MOUSE.x) / 60.0));
}

// The top rim of the full bar: a light top edge, a light and a dark hairline at the bottom.
void topRim(inout vec4 acc) {
    float h = S.y;
    if (P.y < 6.0) layer(acc, vec3(1.0), 0.45 * (1.0 - P.y / 6.0));
    if (P.y >= h - 1.0 && P.y < h - 0.5) layer(acc, vec3(1.0), 0.35);
    if (P.y >= h - 0.5) layer(acc, vec3(0.0), 0.25);
}

#if HAS(L_CAPSULE)
// The bezel of a capsule: inner shadow, gloss, and a rim lit from above. `d` is the distance
// to the capsule's edge (negative inside).
void bezel(inout vec4 acc, float d) {
    float inside = -d;
    layer(acc, vec3(0.0), 0.4 * (1.0 - smoothstep(0.0, 4.0, inside)));
    if (inside > 2.0 && P.y < 0.5 * S.y)
        layer(acc, vec3(1.0), 0.3 * (1.0 - (P.y - 2.0) * vShapeR.w));
    if (inside < 1.8) {
        float v = clamp(P.y * vLayerK.z, 0.0, 1.0) * 3.0;
        vec4 g = v < 1.0 ? mix(vec4(1.0, 1.0, 1.0, 0.95), vec4(1.0, 1.0, 1.0, 0.35), v)
                         : (v < 2.0 ? mix(vec4(1.0, 1.0, 1.0, 0.35), vec4(0.0, 0.0, 0.0, 0.35), v - 1.0)
                                    : mix(vec4(0.0, 0.0, 0.0, 0.35), vec4(1.0, 1.0, 1.0, 0.5), v - 2.0));
        layer(acc, g.rgb, g.a);
    }
}

// The distance to a level capsule of the shape: its ends' x and its radius.
float levelCapsule(vec2 p, vec2 ends, float r) {
    return length(vec2(p.x - clamp(p.x, ends.x, ends.y), p.y - vShapeR.x)) - r;
}
#endif

#if HAS(L_REACT)
// Click ripples and notification waves (the "react" effect). All of it is light added to the
// bar: laid on at once, it is the same as one after another (the sum clamps at 1).
void ripples(inout vec4 acc) {
    vec4 x = vec4(vRip & 0xFFFFu) * (1.0 / 16.0) - 256.0, r = vec4(vRip >> 16) * (1.0 / 16.0);
    vec4 dx = P.x - x;
    float dy = 2.0 * P.y - S.y;
    vec4 t = clamp(abs(sqrt(dx * dx + dy * dy) - r) * (1.0 / 6.0), 0.0, 1.0);
    vec4 a = (1.0 - t * t * (3.0 - 2.0 * t)) * clamp(0.4 - r * (0.4 / 182.0), 0.0, 0.4);
    vec2 n = (P.x - vNoticeX) * (1.0 / 40.0);
    vec2 band = exp(-n * n);
    vec4 wave0 = vec4(uvec4(vNotice.x, vNotice.x >> 8, vNotice.x >> 16, vNotice.x >> 24) & 0xFFu);
    vec4 wave1 = vec4(uvec4(vNotice.y, vNotice.y >> 8, vNotice.y >> 16, vNotice.y >> 24) & 0xFFu);
    vec4 light = (wave0 * band.x + wave1 * band.y) * (1.0 / 255.0);
    acc = min(acc + light + (a.x + a.y + a.z + a.w), vec4(1.0));
}
#endif

#if HAS(L_FESTIVE)
// The New Year season: a garland of twinkling bulbs along the top, and fireworks.
void festive(inout vec4 acc) {
    float ramp = vGarland;
    float x = P.x * (1.0 / 18.0);
    float cell = floor(x), u = x - cell;
    float wire = 1.5 + 3.0 * u * (1.0 - u);
    layer(acc, vec3(0.1, 0.25, 0.1), ramp * fill(abs(P.y - wire) - 0.4));
    int i = int(cell), m = i & 3;
    vec3 c = m < 2 ? (m < 1 ? vec3(1.0, 0.25, 0.2) : vec3(0.3, 1.0, 0.4))
                   : (m < 3 ? vec3(1.0, 0.8, 0.2) : vec3(0.3, 0.6, 1.0));
    float on = 0.55 + 0.45 * wave(T * 0.8 + rnd(i, 1));
    vec2 q = P - vec2((cell + 0.5) * 18.0, 1.5 + 3.0 * 0.25 + 1.6);
    layer(acc, c, ramp * fill(length(q * vec2(1.0, 0.75)) - 1.4));
    addLight(acc, c, ramp * 0.5 * on * max(0.0, 1.0 - length(q) * (1.0 / 6.0)));
    for (int j = 0; j < 2; ++j) {
        uint at = vBurstAt[j], ink = vBurstInk[j];
        vec2 d = P - vec2(uvec2(at & 0xFFFFu, at >> 16)) * (1.0 / 16.0);
        float r = length(d);
        ivec2 ray = ivec2(floor(d * (5.0 / max(r, 1e-3)))) + ivec2(int(ink >> 24), 0);
        float t = clamp(abs(r - vBurstRA[j]) * (1.0 / 2.5), 0.0, 1.0);
        float spark = (1.0 - t * t * (3.0 - 2.0 * t)) * step(0.55, rnd2(ray)) * vBurstRA[j + 2];
        addLight(acc, vec3(uvec3(ink, ink >> 8, ink >> 16) & 0xFFu) * (1.0 / 255.0), spark);
    }
}
#endif

#if HAS(L_RAMP)
// The light ramp: colour stops along the bar, given in OKLab. The scene takes the ramp's
// colour; `keep` is how much of the scene's own light stays in it.
Ramp rampValues() {
#if FLAT_RAMP
    vec4 low = vec4(vRampLms & 0xFFFFu) * (1.0 / 16384.0) - 2.0;
    vec4 high = vec4(vRampLms >> 16) * (1.0 / 16384.0) - 2.0;
    vec4 rest = vec4(uvec4(vRampLms2 & 0xFFFFu, vRampLms2 >> 16)) * (1.0 / 16384.0) - 2.0;
    return Ramp(vec3(low.x, high.x, low.y), vec3(high.y, low.z, high.z),
                vec3(low.w, high.w, rest.x), vec3(rest.zy, rest.w), vRampAt.xyz, vRampK.xyz,
                vRampAt.w, vRampK.w);
#else
    return rampFrame();
#endif
}
vec3 lightRamp(vec3 col) {
    Ramp r = rampValues();
    float u = P.x * vLayerK.y;
    vec3 k = clamp((u - r.at) * r.k, 0.0, 1.0);
    vec3 ramp = fromLms(r.lms + k.x * r.step0 + k.y * r.step1 + k.z * r.step2);
    vec3 lit = ramp * (luma(col) / max(luma(ramp), 0.05));
    return mix(col, clamp(mix(ramp, lit, r.keep), 0.0, 1.0), r.weight);
}
#endif

// ---------------------------------------------------------------------------------------
// Entry point
// ---------------------------------------------------------------------------------------

// The style's scene at P: opaque unless the scene sets sceneAlpha.
vec3 scene() {
    if (STYLE == INTELLIGENCE) {
        vec4 c = intelligenceScene();
        sceneAlpha = c.a;
        return c.rgb;
    }
    if (FAM_FLOW) return flowScene();
    if (FAM_AURORA) return auroraScene();
    if (FAM_WAVES) return wavesScene();
    if (FAM_STARS) return starfieldScene();
    if (STYLE == SNOW) return snowScene();
    if (STYLE == COMET) return cometScene();
    if (STYLE == LAVA) return lavaScene();
    if (FAM_CITY) return cityScene();
    if (FAM_SUNSET) return sunsetScene();
    if (STYLE == FIREFLIES) return firefliesScene();
    if (FAM_EQ) return equalizerScene();
    return liquidScene();
}

// The line shape: the palette glowing along the bottom edge, flowing twice as fast.
vec4 lineBar(vec2 pt, vec2 size) {
    P = pt;
    S = size;
    float h = size.y;
    vec3 c = vFlow;
    float band = 0.9 * (smoothstep(-1.6, 1.6, (P.y - (h - 12.0)) / 7.0) - smoothstep(-1.6, 1.6, (P.y - h) / 7.0));
    float a = max(band, step(h - 2.5, P.y));
    return vec4(c, a) * max(0.8, vBar.z) * step(0.001, vBar.z);
}

// The side of a pixel style's art pixel in points: about a fifteenth of the scene's height.
float artPixel() {
    return max(1.0, floor(S.y / 15.0 + 0.5));
}

// A pixel style's art is the same over each art pixel, so it is drawn once per art pixel: the
// L_ART pass draws texel (i, j) as the scene at the centre of art pixel (i, j), counted from
// the scene's top-left corner; the bar's pass then reads it back under every device pixel.
// (On a software device that is a sixteenth of the scene's cost at scale 2.)
void artPass(vec2 bar) {
    S = bar;
#if HAS(L_CAPSULE)
    S = max(bar - vec2(10.0, 5.0), vec2(1.0));
#endif
    float px = artPixel();
    P = (floor(gl_FragCoord.xy) + 0.5) * px;
    AA = 0.001;
    AAI = 1000.0;
    fragColor = vec4(scene(), 1.0);
}

void bar_fragment() {
    vec2 bar = vec2(vBar.x, vFrame.y);
    vec2 pt = vec2(gl_FragCoord.x * vFrame.x, BAR_ROW);
    T = vBar.y;
    AA = vFrame.x;
    AAI = vLayerK.x;
    sceneAlpha = 1.0;
#if HAS(L_ART) && COLUMN_PROFILE
    profilePass(bar);
    return;
#elif HAS(L_ART)
    artPass(bar);
    return;
#endif
    vec4 outColor = vec4(0.0);
#if HAS(L_LINE)
    outColor = lineBar(pt, bar);
#else
    // The scene's frame: the whole bar, or the inset capsule of the pill and the islands.
    vec2 origin = vec2(0.0);
    S = bar;
#if HAS(L_CAPSULE)
    origin = vec2(5.0, 2.5);
    S = max(bar - vec2(10.0, 5.0), vec2(1.0));
    // The distance to the capsules' edge, negative inside.
    float edge =
        min(levelCapsule(pt, vShapeX.xy, vShapeR.y), levelCapsule(pt, vShapeX.zw, vShapeR.z));
    float mask = fill(edge);
    // Outside the capsules: nothing to draw (the target is cleared to transparent).
    if (mask <= 0.0) discard;
#endif
    P = pt - origin;
#if IS_PIXEL && !HAS(L_ART)
    // The art pixel under P, drawn beforehand (see artPass).
    float px = artPixel();
    ivec2 cell = clamp(ivec2(floor(P / px)), ivec2(0), textureSize(sceneTex, 0) - 1);
    vec3 col = texelFetch(sceneTex, cell, 0).rgb;
#else
    vec3 col = scene();
#endif
    AA = vFrame.x;
    P = pt - origin;
#if HAS(L_SPARKLES)
    over(col, vec3(1.0), sparkles());
#endif
#if HAS(L_RAMP)
    col = lightRamp(col);
#endif
#if HAS(L_DAYTINT)
    col = mix(col, vTint.rgb * luma(col), vTint.w);
#endif
#if HAS(L_TONE)
    // Night and increased contrast (clamped below).
    vec4 tone = vTone;
    col = col * tone.rgb + tone.w;
#endif
    float a = sceneAlpha * vBar.z;
#if HAS(L_TONE) || !(SCENE_IN_RANGE || SCENE_NOT_NEGATIVE)
    col = clamp(col, 0.0, 1.0);
#elif !SCENE_IN_RANGE || HAS(L_DAYTINT)
    col = min(col, 1.0);  // never below 0 here, the day tint's included
#endif
#if HAS(L_VEIL)
    // The text veil laid over the scene in the same step: what the veil leaves of the scene,
    // and the veil's own grey.
    float o = veilAlpha(), kept = a - a * o;
    vec4 acc = vec4(col * kept + vLayerK.w * o, kept + o);
#else
    vec4 acc = vec4(col * a, a);
#endif
#if HAS(L_PROGRESS)
    progress(acc);
#endif
#if HAS(L_SHEEN)
    sheen(acc);
#endif
#if HAS(L_GLOW)
    glowLine(acc);
#endif
#if HAS(L_RIM) && !HAS(L_CAPSULE)
    topRim(acc);
#endif
#if HAS(L_REACT)
    ripples(acc);
#endif
#if HAS(L_FESTIVE)
    festive(acc);
#endif
#if HAS(L_CAPSULE)
#if HAS(L_RIM)
    bezel(acc, edge);
#endif
    acc *= mask;
#endif
    outColor = acc;
#endif
#if HAS(L_FADE)
    vec3 fade = vFade;
    outColor = mix(texture(prevTex, gl_FragCoord.xy * fade.xy), outColor, fade.z);
#endif
    fragColor = outColor;
}
