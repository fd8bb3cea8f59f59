// The bar's shader: one full-screen triangle per frame, every look selected by STYLE (the
// scene number of the render style). Lines up to the first stage line are shared by both
// stages; the engine adds the version line and `#define STYLE n`.
//
// The fragment stage reads like the fallback renderer it mirrors: shared helpers first (the
// hash the program uses, a cheap cell hash and value noise, palette sampling, compositing,
// signed distances), then one function per scene family with each style's own touches, then
// the bar layers (sparkles, veil, progress, sheen, glow line, rim and bezel, ripples, festive
// lights) and the entry point with its switch on STYLE.
//
// Everything here runs on the CPU when the device is llvmpipe, one thread, once per pixel of a
// 3024 × 74 bar: per-frame values are worked out once in the vertex stage, hashes are integer
// ones, noise has at most two octaves, elements live in cells so a pixel looks at one or three
// of them, and work outside the shape or a thing's reach is skipped.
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
#define FAM_SUNSET (STYLE == SUNSET_SEA || STYLE == BEACH || STYLE == MIAMI || \
    STYLE == GOLDEN_SUNSET || STYLE == CALM_SEA)
#define FAM_EQ (STYLE == EQUALIZER || STYLE == EQ_LED || STYLE == EQ_SPARKS)
#define FAM_TOD (STYLE == TOD_VALLEY || STYLE == TOD_WINDOW || STYLE == TOD_DIAL)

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

// Per-frame values the vertex stage works out once for the whole triangle.
#pragma stage bar_vertex
flat out vec4 vMeshX;     // x of the inner columns in rows 0 and 1 (row 0: xy, row 1: zw)
flat out vec4 vMeshY;     // y of the four points of row 1
flat out vec2 vMeshX2;    // x of the inner columns in row 2
flat out vec3 vMeshC[12]; // colours of the twelve mesh points
flat out vec3 vSky[3];    // the time-of-day sky of the clock lane
flat out float vShoot;    // where the shooting star of this five-second period starts

vec3 palettePoint(float x) {
    int n = clamp(int(U_MISC.x), 1, 6);
    float u = (x - floor(x)) * float(n);
    int i = min(int(u), n - 1);
    int j = i + 1 == n ? 0 : i + 1;
    float w = u - float(i);
    return mix(f[10 + i].rgb, f[10 + j].rgb, w * w * (3.0 - 2.0 * w));
}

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

void bar_vertex() {
    // Three vertices cover the target: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);

    float t = U_TIME.x;
    if (STYLE == VIVID || STYLE == ABS_MESH) t *= 1.8;
    float s = 0.55 * t;
    vMeshX = vec4(0.33 + 0.14 * sin(s), 0.67 + 0.14 * sin(0.8 * s + 1.0),
                  0.3 + 0.16 * sin(1.2 * s + 2.0), 0.7 + 0.16 * sin(0.7 * s + 3.0));
    vMeshY = vec4(0.5 + 0.3 * sin(0.9 * s), 0.5 + 0.4 * sin(1.1 * s), 0.5 + 0.4 * cos(0.9 * s),
                  0.5 + 0.3 * cos(0.8 * s));
    vMeshX2 = vec2(0.36 + 0.14 * cos(0.9 * s), 0.66 + 0.14 * cos(1.1 * s + 1.0));
    for (int k = 0; k < 12; ++k) vMeshC[k] = palettePoint(0.11 * float(k) + 0.03 * t);

    vShoot = H(int(floor(U_TIME.x / 5.0)), 7);

    float minute = clamp(U_DAY.x, 0.0, 1.0) * 1440.0;
    int key = 0;
    for (int i = 0; i < 8; ++i)
        if (minute >= kSkyMinute[i]) key = i;
    float w = (minute - kSkyMinute[key]) / (kSkyMinute[key + 1] - kSkyMinute[key]);
    for (int c = 0; c < 3; ++c) vSky[c] = mix(kSky[key * 3 + c], kSky[key * 3 + 3 + c], w);
}

#pragma stage bar_fragment
flat in vec4 vMeshX;
flat in vec4 vMeshY;
flat in vec2 vMeshX2;
flat in vec3 vMeshC[12];
flat in vec3 vSky[3];
flat in float vShoot;
out vec4 fragColor;
uniform sampler2D prevTex;

// ---------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------

const float PI = 3.14159265;
const float TAU = 6.28318531;

vec2 P;      // the pixel's centre in points from the scene's top-left corner, y down
vec2 S;      // the scene's size in points
float T;     // animation time, seconds
float AA;    // one device pixel in points: the width of an antialiased edge
float sceneAlpha;  // the scene's own opacity (the glow scenes are translucent)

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
float fbm(vec2 p) {
    return 0.65 * noise(p) + 0.35 * noise(p * 2.03 + 17.0);
}
// A smooth wave without a sine: period 1, range -1…1.
float wave(float x) {
    float u = fract(x) * 2.0 - 1.0;
    float a = abs(u);
    return 1.0 - 2.0 * a * a * (3.0 - 2.0 * a);
}

int palCount() {
    return clamp(int(U_MISC.x), 1, 6);
}
// Colour i of the palette. (Indexing the block per pixel is a gather on a software device,
// still cheaper there than a chain of selects.)
vec3 pc(int i) {
    return f[10 + i].rgb;
}
// c0…c3 of the fallback scenes: the last colour stands in past the end.
vec3 pick(int i) {
    return pc(min(i, palCount() - 1));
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
// A gradient strip of the palette, linear between stops, cyclic with period 1.
vec3 palStrip(float x) {
    int n = palCount();
    float u = fract(x) * float(n);
    int i = min(int(u), n - 1);
    return mix(pc(i), pc(i + 1 == n ? 0 : i + 1), u - float(i));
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
    return clamp(0.5 - d / AA, 0.0, 1.0);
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
// Inside the triangle a, b, c (either winding): 1, else 0, with an antialiased edge.
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 q0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 q1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 q2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(q0, q0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(q1, q1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(q2, q2), s * (v2.x * e2.y - v2.y * e2.x)));
    return fill(-sqrt(d.x) * sign(d.y));
}

// The music lanes: eased energy 0…1 and a pulse on every beat of the tempo.
float energy() {
    return clamp(U_TR.y, 0.0, 1.0);
}
float beatPulse() {
    float bpm = U_TR.z;
    if (bpm <= 0.0) return 0.0;
    float period = bpm <= 60.0 ? 4.0 : 240.0 / min(bpm, 140.0);
    float bars = T / max(U_TIME.z, 0.05) / period + fract(U_TR.w);
    float u = 1.0 - fract(bars * 4.0);
    return u * u * u;
}

// The clock lanes: where the sun stands between sunrise (0) and sunset (1); below 0 or above 1
// it is night.
float sunArc() {
    float rise = U_DAY.y, set = U_DAY.z;
    if (!(set > rise + 0.05)) {
        rise = 0.25;
        set = 0.75;
    }
    return (U_DAY.x - rise) / (set - rise);
}

// ---------------------------------------------------------------------------------------
// Shared scene pieces
// ---------------------------------------------------------------------------------------

// The mesh gradient: 4 × 3 points whose inner ones wander, colours from the vertex stage.
// Cells are picked by selects, not by indexing (indexing inputs is costly to compile).
vec3 meshColumn(int j, vec3 c0, vec3 c1, vec3 c2, vec3 c3, float fs) {
    return j == 0 ? mix(c0, c1, fs) : (j == 1 ? mix(c1, c2, fs) : mix(c2, c3, fs));
}
vec3 mesh(vec2 uv) {
    float v = clamp(uv.y, 0.0, 1.0), u = clamp(uv.x, 0.0, 1.0);
    vec4 y1 = vMeshY;
    vec4 x0 = vec4(0.0, vMeshX.xy, 1.0), x1 = vec4(0.0, vMeshX.zw, 1.0);
    vec4 x2 = vec4(0.0, vMeshX2, 1.0);
    vec4 upper = step(vec4(v), y1);
    vec4 xs = mix(mix(x1, x2, (v - y1) / (1.0 - y1)), mix(x0, x1, v / y1), upper);
    int j = u < xs.y ? 0 : (u < xs.z ? 1 : 2);
    vec2 span = j == 0 ? xs.xy : (j == 1 ? xs.yz : xs.zw);
    vec2 rows = j == 0 ? y1.xy : (j == 1 ? y1.yz : y1.zw);
    float fs = clamp((u - span.x) / max(span.y - span.x, 1e-4), 0.0, 1.0);
    float yr = mix(rows.x, rows.y, fs);
    bool top = v < yr;
    float fr = top ? v / yr : (v - yr) / (1.0 - yr);
    fs = fs * fs * (3.0 - 2.0 * fs);
    fr = fr * fr * (3.0 - 2.0 * fr);
    vec3 a = meshColumn(j, vMeshC[0], vMeshC[1], vMeshC[2], vMeshC[3], fs);
    vec3 m = meshColumn(j, vMeshC[4], vMeshC[5], vMeshC[6], vMeshC[7], fs);
    vec3 b = meshColumn(j, vMeshC[8], vMeshC[9], vMeshC[10], vMeshC[11], fs);
    return top ? mix(a, m, fr) : mix(m, b, fr);
}

// The flow strip: one cycle of the palette across the width, scrolling left every 20 s.
vec3 flowStrip(float x, float t) {
    return palStrip(x / max(S.x, 1.0) + fract(0.05 * t));
}

// Round stars, one per cell `pitch` wide, kept inside their cell, over the rows [y0, y1):
// brightness 0…1 at P.
float starCells(float pitch, float y0, float y1, float sizeMin, float sizeMax, int seed) {
    int i = int(floor(P.x / pitch));
    vec2 at = vec2((float(i) + 0.2 + 0.6 * rnd(i, seed)) * pitch, mix(y0, y1, rnd(i, seed + 1)));
    float r = mix(sizeMin, sizeMax, rnd(i, seed + 2));
    float tw = 0.5 + 0.5 * wave(rnd(i, seed + 3) + (0.13 + 0.35 * rnd(i, seed + 4)) * T);
    return fill(length(P - at) - r) * (0.2 + 0.8 * tw);
}

// Falling streaks in slanted cells: 0…1 at P.
float rainStreaks(float speed, float slant, float len, float density, float width) {
    vec2 q = vec2(P.x + P.y * slant, P.y);
    float pitch = 5.0;
    int c = int(floor(q.x / pitch));
    float lx = q.x - (float(c) + 0.5) * pitch;
    float phase = rnd(c, 41);
    float y = fract(q.y / (S.y + len) - T * speed / (S.y + len) + phase) * (S.y + len);
    float on = step(rnd(c, 42), density);
    float body = smoothstep(len, 0.0, y) * step(0.0, y);
    return on * body * (1.0 - smoothstep(width * 0.5, width * 0.5 + AA, abs(lx)));
}

// A pine of three tiers standing on `ground` at x: coverage at P.
float pine(float x, float ground, float th, float bw) {
    float dx = abs(P.x - x);
    float inside = 0.0;
    for (int j = 0; j < 3; ++j) {
        float apex = ground - th + 0.28 * float(j) * th;
        float v = (P.y - apex) / (0.5 * th);
        float hb = bw * (0.45 + 0.2 * float(j));
        inside = max(inside, step(0.0, v) * step(v, 1.0) * fill(dx - hb * v));
    }
    float trunk = fill(sdBox(P, vec2(x, ground - 0.1 * th), vec2(1.0, 0.1 * th)));
    return max(inside, trunk);
}

// A row of pines in cells: coverage at P from the pine of its cell and of the nearer
// neighbour.
float forestRow(float pitch, float ground, float hMin, float hMax, float keep, int seed) {
    float u = P.x / pitch;
    int c = int(floor(u));
    int other = fract(u) < 0.5 ? c - 1 : c + 1;
    float cover = 0.0;
    for (int k = 0; k < 2; ++k) {
        int i = k == 0 ? c : other;
        float x = (float(i) + 0.2 + 0.6 * rnd(i, seed)) * pitch;
        float th = mix(hMin, hMax, rnd(i, seed + 1));
        float bw = min(pitch * 0.55, 0.5 * th) * (0.8 + 0.4 * rnd(i, seed + 2));
        cover = max(cover, pine(x, ground, th, bw) * step(rnd(i, seed + 3), keep));
    }
    return cover;
}

// A ridge line 0…1 from value noise, for mountains and hills.
float ridge(float x, float scale, int octave) {
    float n = noise1(x * scale);
    if (octave > 1) n = 0.7 * n + 0.3 * noise1(x * scale * 2.7 + 13.0);
    return n;
}

// The moon: a disc lit by its phase (0 new, 0.5 full: the right side waxes first), with a few
// darker seas.
void moonDisc(inout vec3 col, vec2 c, float r, float phase) {
    vec2 d = (P - c) / r;
    float disc = fill(length(P - c) - r);
    float k = cos(phase * TAU) * sqrt(max(1.0 - d.y * d.y, 0.0));
    float lit = phase < 0.5 ? smoothstep(-0.06, 0.06, d.x - k) : smoothstep(-0.06, 0.06, -k - d.x);
    float seas = smoothstep(0.55, 0.75, noise(d * 2.2 + 3.0)) * 0.18;
    vec3 moonCol = vec3(0.97, 0.95, 0.88) - seas;
    over(col, mix(col * 0.85 + 0.05, moonCol, lit), disc);
}

// ---------------------------------------------------------------------------------------
// Scene families
// ---------------------------------------------------------------------------------------

// Liquid: the mesh gradient, and the many styles that dress it.
vec3 liquidScene() {
    vec2 uv = P / S;
    if (STYLE == ABS_GLASS) {
        vec2 n = vec2(noise(P * vec2(0.02, 0.08) + T * 0.1), noise(P * vec2(0.02, 0.08) - 7.0));
        uv += (n - 0.5) * vec2(0.08, 0.5);
    }
    if (STYLE == FLUTED_GLASS) {
        float s = fract(P.x / 9.0) * 2.0 - 1.0;
        uv.x += s * 0.012;
        uv.y += s * s * 0.06;
    }
    if (STYLE == ABS_INK || STYLE == WATERCOLOR) {
        uv += (vec2(noise(P * 0.03 + T * 0.05), noise(P * 0.03 + 9.0)) - 0.5) * 0.25;
    }
    vec3 col = mesh(uv);
    float h = S.y;

    if (STYLE == VIVID || STYLE == ABS_MESH) {
        col = clamp(mix(vec3(luma(col)), col, STYLE == VIVID ? 1.5 : 1.25), 0.0, 1.0);
    } else if (STYLE == ROOM) {
        col *= 0.72;
        float wx = U_NOTCH.w;
        float win = fill(sdBox(P, vec2(wx, 0.42 * h), vec2(0.9 * h, 0.3 * h)));
        vec3 sky = mix(pal(0.5 + 0.02 * T), vec3(1.0), 0.35);
        float bars = max(fill(abs(P.x - wx) - 0.6), fill(abs(P.y - 0.42 * h) - 0.6));
        over(col, mix(sky, col * 0.5, bars), win);
        over(col, vec3(1.0, 0.85, 0.6), glow(P, vec2(0.2 * S.x, 0.3 * h), 1.6 * h, 0.35));
        over(col, col * 0.6, smoothstep(0.8 * h, h, P.y));
    } else if (STYLE == MOUNTAINS) {
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float top = h * (0.25 + 0.2 * fk) + h * (0.5 - 0.1 * fk) * ridge(P.x + fk * 97.0, 0.012 + 0.008 * fk, 2);
            vec3 rock = mix(pick(k + 1), vec3(0.02, 0.03, 0.06), 0.45 + 0.18 * fk);
            over(col, rock, fill(top - P.y));
        }
    } else if (STYLE == GLASS_DROPS) {
        vec2 cell = vec2(12.0, 9.0);
        vec2 c = floor(P / cell);
        int id = int(c.x) * 131 + int(c.y);
        float slide = rnd(id, 5) > 0.8 ? fract(T * 0.05 + rnd(id, 6)) * 3.0 * cell.y : 0.0;
        vec2 at = (c + 0.25 + 0.5 * vec2(rnd(id, 1), rnd(id, 2))) * cell + vec2(0.0, slide);
        float r = 1.2 + 2.6 * rnd(id, 3);
        vec2 d = (P - at) / r;
        float inside = fill(length(P - at) - r) * step(0.35, rnd(id, 4));
        vec3 seen = mesh(vec2(uv.x - d.x * 0.03, 1.0 - uv.y)) * 1.1;
        seen += 0.5 * smoothstep(0.5, 0.0, length(d + vec2(0.35, 0.45)));
        seen *= 1.0 - 0.35 * smoothstep(0.6, 1.0, length(d));
        over(col, seen, inside);
    } else if (STYLE == SILK || STYLE == EQ_SILK) {
        float fold = wave(P.x * 0.006 + 0.25 * wave(P.y * 0.03 + T * 0.07) + T * 0.05);
        col *= 0.82 + 0.22 * fold;
        col += 0.25 * pow(max(fold, 0.0), 8.0);
    } else if (STYLE == COSMOS) {
        col = col * 0.35 * (0.4 + fbm(P * 0.02 + T * 0.01));
        screen(col, vec3(1.0), starCells(8.0, 0.0, h, 0.3, 0.9, 11));
    } else if (STYLE == LAVA_LAMP) {
        col = mix(col * 0.35, col, uv.y * 0.5);
        float field = 0.0;
        for (int i = 0; i < 6; ++i) {
            float fi = float(i);
            vec2 c = vec2((0.08 + 0.17 * fi + 0.05 * rnd(i, 1)) * S.x,
                          h * (0.5 + 0.6 * wave(0.03 * T * (0.6 + rnd(i, 2)) + rnd(i, 3))));
            float r = h * (0.22 + 0.12 * rnd(i, 4));
            vec2 d = (P - c) / vec2(2.2, 1.0);
            field += r * r / max(dot(d, d), 1e-3);
        }
        vec3 wax = pal(uv.x * 0.5 + 0.3);
        screen(col, wax, smoothstep(0.8, 1.3, field) + 0.25 * smoothstep(0.3, 1.0, field));
    } else if (STYLE == AI_GLOW) {
        col *= 0.55;
        float edge = exp(-(h - P.y) / (0.22 * h)) + 0.6 * exp(-P.y / (0.15 * h));
        screen(col, flowStrip(P.x, 3.0 * T), edge * (0.75 + 0.25 * wave(T * 0.3)));
    } else if (STYLE == BLINDS) {
        float slat = fract((P.x * 0.45 + P.y) / 7.0 + T * 0.01);
        float light = smoothstep(0.15, 0.3, slat) * smoothstep(0.75, 0.6, slat);
        float beam = smoothstep(0.1 * S.x, 0.35 * S.x, P.x) * smoothstep(0.95 * S.x, 0.6 * S.x, P.x);
        col = col * (0.6 + 0.55 * light * beam) + vec3(0.12, 0.09, 0.04) * light * beam;
    } else if (STYLE == ABS_GLASS) {
        col += 0.35 * smoothstep(0.62, 0.7, noise(P * vec2(0.02, 0.08) + T * 0.1));
    } else if (STYLE == ABS_FLOW) {
        col *= 0.7;
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float y = h * (0.5 + 0.3 * wave(P.x * (0.0025 + 0.001 * fk) + T * (0.05 + 0.02 * fk) + fk * 0.3));
            screen(col, pal(0.3 * fk + 0.02 * T) + 0.3, exp(-abs(P.y - y) * (0.6 - 0.1 * fk)));
        }
    } else if (STYLE == ABS_INK) {
        float ink = smoothstep(0.45, 0.6, fbm(P * 0.035 + vec2(T * 0.04, 0.0)));
        vec3 paper = mix(col, vec3(0.96, 0.94, 0.9), 0.7);
        col = mix(paper, pick(0) * 0.6, ink * 0.85);
    } else if (STYLE == ABS_PEARL) {
        col = mix(col, vec3(1.0), 0.45);
        float iri = fract(uv.x * 1.5 - uv.y * 0.5 + 0.3 * noise(P * 0.03) + T * 0.02);
        col += 0.12 * (0.5 + 0.5 * cos(TAU * (iri + vec3(0.0, 0.33, 0.67))));
        col += 0.25 * smoothstep(0.6, 0.9, noise(P * vec2(0.015, 0.05) + T * 0.05));
    } else if (STYLE == ABS_PRISM) {
        float k = (P.x - 0.8 * P.y) / S.x * 2.5 + T * 0.03;
        vec3 rainbow = 0.5 + 0.5 * cos(TAU * (k + vec3(0.0, 0.33, 0.67)));
        float beam = smoothstep(0.3, 0.5, wave(k * 0.7)) ;
        screen(col, rainbow, 0.45 * beam);
    } else if (STYLE == LIVE_SKY) {
        float arc = sunArc();
        vec2 sun = vec2(clamp(arc, 0.0, 1.0) * S.x, h * (0.85 - 0.7 * sin(PI * clamp(arc, 0.0, 1.0))));
        bool day = arc > 0.0 && arc < 1.0;
        col = mix(col, vSky[1], 0.35);
        over(col, day ? vec3(1.0, 0.95, 0.75) : vec3(0.9, 0.92, 1.0), glow(P, sun, 1.2 * h, 0.5));
        over(col, day ? vec3(1.0, 0.97, 0.85) : vec3(0.92, 0.93, 0.98), fill(length(P - sun) - 0.18 * h));
        float cloud = smoothstep(0.5, 0.75, fbm(vec2(P.x * 0.012 - T * 0.03, P.y * 0.06)));
        over(col, mix(vec3(1.0), col, 0.25), cloud * 0.8);
    } else if (STYLE == ALBUM_GLOW) {
        float e = energy();
        float pulse = beatPulse() * e;
        vec2 c = vec2(U_NOTCH.w, 0.5 * h);
        float g = exp(-length((P - c) / vec2(6.0 * h, 1.2 * h)) * 1.5);
        col = col * (0.55 + 0.35 * e) + pal(0.1 * T) * g * (0.3 + 0.5 * pulse);
    } else if (STYLE == HOLO) {
        float k = uv.x * 2.0 + uv.y * 0.6 + 0.2 * noise(P * 0.04) + T * 0.05;
        vec3 iri = 0.5 + 0.5 * cos(TAU * (k + vec3(0.0, 0.33, 0.67)));
        col = mix(col, iri, 0.4) + 0.08 * step(0.5, fract(P.y * 0.75));
    } else if (STYLE == CHROME) {
        float hgt = fbm(P * vec2(0.01, 0.05) + vec2(T * 0.05, 0.0));
        float band = 0.5 + 0.5 * wave(hgt * 3.0 + uv.y * 0.5);
        vec3 metal = mix(vec3(0.12), vec3(0.95), band * band);
        col = metal * mix(vec3(1.0), col * 1.5, 0.7) + 0.3 * smoothstep(0.85, 1.0, band);
    } else if (STYLE == RETRO) {
        float v = floor(uv.y * 5.0 + 0.25 * wave(uv.x * 1.5 + T * 0.02)) / 5.0;
        col = mix(pal(v * 0.8 + 0.1), col, 0.25);
        col *= 0.9 + 0.1 * rnd2(ivec2(P * 2.0));
    } else if (STYLE == TOPO) {
        float hgt = fbm(P * 0.02 + T * 0.01) * 7.0;
        float line = abs(fract(hgt) - 0.5);
        col = col * 0.85 + vec3(0.9) * (1.0 - smoothstep(0.03, 0.08, line)) * 0.45;
    } else if (STYLE == CAUSTICS) {
        float a = abs(noise(P * 0.07 + vec2(T * 0.3, 0.0)) - 0.5);
        float b = abs(noise(P * 0.09 - vec2(0.0, T * 0.25) + 5.0) - 0.5);
        float net = pow(1.0 - min(a, b) * 2.0, 10.0);
        col = col * 0.7 + mix(col, vec3(1.0), 0.6) * net * 0.8;
    } else if (STYLE == HALFTONE) {
        vec2 q = mat2(0.7071, -0.7071, 0.7071, 0.7071) * P / 4.0;
        vec2 cell = fract(q) - 0.5;
        float dark = 1.0 - luma(col);
        float dot1 = fill((length(cell) - 0.62 * sqrt(dark)) * 4.0);
        col = mix(mix(col, vec3(1.0), 0.75), pick(0) * 0.5, dot1);
    } else if (STYLE == PX_WINTER) {
        col = mix(col * 0.35, col * 0.7, uv.y);
        float ground = h * 0.8;
        screen(col, vec3(1.0), starCells(10.0, 0.0, 0.5 * h, 0.5, 1.0, 3) * 0.8);
        int hc = int(floor(P.x / 30.0));
        float hx = (float(hc) + 0.5) * 30.0;
        float house = fill(sdBox(P, vec2(hx, ground - 3.0), vec2(6.0, 3.0)));
        float roof = triangle(P, vec2(hx - 8.0, ground - 6.0), vec2(hx + 8.0, ground - 6.0), vec2(hx, ground - 11.0));
        float lit = fill(sdBox(P, vec2(hx + 2.0, ground - 3.0), vec2(1.0, 1.0))) * step(0.3, rnd(hc, 9));
        over(col, vec3(0.12, 0.08, 0.1), house);
        over(col, vec3(0.93, 0.95, 1.0), roof);
        over(col, vec3(1.0, 0.8, 0.4), lit);
        if (rnd(hc, 10) > 0.55) {
            float fx = hx + 13.0;
            float tree = triangle(P, vec2(fx - 4.0, ground), vec2(fx + 4.0, ground), vec2(fx, ground - 13.0));
            over(col, vec3(0.05, 0.3, 0.15), tree);
            float bulb = fill(length(fract(P / 2.0) * 2.0 - 1.0) - 0.5) * tree * step(0.7, rnd2(ivec2(P / 2.0)));
            over(col, pal(rnd2(ivec2(P / 2.0) + 3) + T * 0.2) + 0.4, bulb);
        }
        over(col, vec3(0.9, 0.93, 1.0), fill(ground - P.y));
        float fall = fract(rnd(int(floor(P.x / 3.0)), 2) - T * 0.06);
        float flake = step(0.92, rnd2(ivec2(floor(P.x / 2.0), floor((P.y / h - fall) * 12.0))));
        over(col, vec3(1.0), flake * 0.9);
    } else if (STYLE == LEAF_SHADOWS) {
        col = mix(col, vec3(1.0, 0.95, 0.85), 0.25);
        vec2 q = P * 0.05 + vec2(0.3 * wave(T * 0.05), 0.15 * wave(T * 0.07 + 0.3));
        float leaf = smoothstep(0.52, 0.58, fbm(q));
        col *= 1.0 - 0.38 * leaf;
        col = mix(col, col * vec3(0.85, 0.9, 1.05), leaf);
    } else if (STYLE == WATERCOLOR) {
        float n = fbm(P * 0.04 + 3.0);
        float pigment = smoothstep(0.3, 0.55, n);
        float edge = smoothstep(0.03, 0.0, abs(n - 0.42));
        vec3 paper = vec3(0.97, 0.95, 0.9) * (0.96 + 0.04 * rnd2(ivec2(P * 2.0)));
        col = mix(paper, col * (1.0 - 0.25 * edge), 0.35 + 0.6 * pigment);
    } else if (STYLE == FLUTED_GLASS) {
        float s = fract(P.x / 9.0);
        col *= 0.88 + 0.22 * smoothstep(0.0, 0.35, s) * smoothstep(1.0, 0.6, s);
        col += 0.12 * smoothstep(0.1, 0.0, abs(s - 0.25));
    }
    return col;
}

// Flow: the palette strip scrolling left, and the music styles built on it.
vec3 flowScene() {
    vec3 col = flowStrip(P.x, T);
    float h = S.y;
    if (STYLE == RIBBON) {
        col *= 0.55;
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float y = h * (0.5 + 0.28 * wave(P.x * 0.003 + T * (0.04 + 0.015 * fk) + fk * 0.33));
            float twist = wave(P.x * 0.006 - T * 0.05 + fk * 0.2);
            float width = 1.0 + 3.5 * abs(twist);
            float a = fill(abs(P.y - y) - width);
            over(col, pal(fk * 0.33 + P.x / S.x * 0.5) * (0.7 + 0.45 * twist), a * 0.9);
        }
    } else if (STYLE == EQ_MIRROR) {
        col *= 0.45;
        float pitch = 6.0;
        int i = int(floor(P.x / pitch));
        float e = energy();
        float lvl = (0.15 + 0.85 * e) * (0.35 + 0.65 * abs(wave(rnd(i, 3) + T * (0.4 + 0.5 * rnd(i, 4)))));
        lvl *= 1.0 + 0.3 * beatPulse() * e;
        float half1 = 0.46 * h * lvl;
        float bar = fill(max(abs(P.y - 0.5 * h) - half1, abs(fract(P.x / pitch) - 0.5) * pitch - 2.0));
        over(col, flowStrip(P.x, T) * 1.3 + 0.1, bar);
    } else if (STYLE == EQ_PULSE) {
        float e = energy();
        float d = length((P - vec2(U_NOTCH.w, 0.5 * h)) / vec2(1.0, 0.6));
        float rings = wave(d / 60.0 - T * 0.5);
        col *= 0.5 + 0.25 * e;
        screen(col, flowStrip(P.x + d, T), (0.35 + 0.65 * beatPulse()) * e * smoothstep(0.3, 1.0, rings) * exp(-d / (0.35 * S.x)));
        screen(col, vec3(1.0), glow(P, vec2(U_NOTCH.w, 0.5 * h), h * (1.0 + 2.0 * e), 0.35 + 0.4 * beatPulse() * e));
    } else if (STYLE == EQ_SILK) {
        float e = energy();
        float fold = wave(P.x * 0.005 + (0.2 + 0.5 * e) * wave(P.y * 0.04 + T * 0.15) + T * 0.05);
        col *= 0.75 + (0.2 + 0.2 * e) * fold;
        col += (0.15 + 0.3 * e * beatPulse()) * pow(max(fold, 0.0), 6.0);
    }
    return col;
}

// Aurora: three curtains of light over a dark ground, faint rays.
vec3 auroraScene() {
    float h = S.y;
    vec3 c0 = pick(0);
    vec3 col = mix(c0 * 0.7, c0, P.y / h);
    if (STYLE == AURORA3D) screen(col, vec3(1.0), starCells(10.0, 0.0, 0.5 * h, 0.3, 0.8, 21) * 0.6);
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        vec3 c = tailPal(fi / 3.0 + 0.02 * T);
        float s = 0.5 + 0.5 * sin(0.006 * P.x + (0.5 + 0.15 * fi) * T + 2.1 * fi);
        float r = sin(0.017 * P.x - 0.9 * T + fi);
        float top = (0.08 + 0.3 * s + 0.12 * r) * h;
        float v = P.y / h;
        float a = v < 0.5 ? mix(0.95, 0.35, v * 2.0) : mix(0.35, 0.0, v * 2.0 - 1.0);
        if (STYLE == AURORA3D) a *= 0.55 + 0.45 * noise(vec2(P.x * 0.25 - T * 0.6, fi * 7.0));
        over(col, c, a * fill(top - P.y));
    }
    float x = floor(P.x / 7.0) * 7.0;
    float amp = 0.5 * sin(0.05 * x + 1.3 * T);
    float v = sin(0.013 * x - 0.4 * T) * amp + 0.5;
    if (v > 0.6 && P.x - x < 2.0 && P.y < (0.3 + 0.6 * v) * h) over(col, vec3(1.0), 0.1);
    if (STYLE == AURORA3D) {
        float ground = h * (0.78 + 0.12 * ridge(P.x, 0.02, 2));
        over(col, c0 * 0.25, fill(ground - P.y));
    }
    return col;
}

// Intelligence: the flow strip dim over the whole bar, a blurred band and a line at the
// bottom; translucent above.
vec4 intelligenceScene() {
    float h = S.y;
    vec3 c = flowStrip(P.x, 3.0 * T);
    float z0 = (P.y - 0.4 * h) / 9.0, z1 = (P.y - h) / 9.0;
    float band = 0.95 * (smoothstep(-1.6, 1.6, z0) - smoothstep(-1.6, 1.6, z1));
    float line = step(h - 2.5, P.y);
    float a = max(line, band + 0.25 * (1.0 - band));
    return vec4(c, a);
}

// Waves: three translucent wave layers over a vertical wash, and the styles built on them.
vec3 wavesScene() {
    float h = S.y;
    vec3 col = mix(pick(0), pal(0.25), P.y / h);
    float energyLift = 1.0;
    if (STYLE == EQ_WAVE || STYLE == EQ_PEAKS) energyLift = 0.3 + 0.9 * energy() + 0.35 * beatPulse() * energy();
    if (STYLE == SYNTHWAVE) {
        vec2 sun = vec2(U_NOTCH.w, 0.55 * h);
        float disc = fill(length(P - sun) - 0.42 * h) * step(P.y, sun.y);
        float slit = step(0.55, fract((sun.y - P.y) / 3.0 + T * 0.2)) * step(sun.y - 0.3 * h, P.y);
        over(col, vec3(1.0, 0.35, 0.6), glow(P, sun, 2.5 * h, 0.35));
        over(col, mix(vec3(1.0, 0.85, 0.3), vec3(1.0, 0.25, 0.55), (sun.y - 0.42 * h - P.y) / (-0.42 * h)), disc * (1.0 - slit));
    }
    if (STYLE == ABOVE_CLOUDS || STYLE == HILLS || STYLE == DUNES)
        over(col, vec3(1.0, 0.95, 0.8), glow(P, vec2(U_NOTCH.w, 0.2 * h), 2.0 * h, 0.45));
    for (int i = 0; i < 3; ++i) {
        float fi = float(i);
        float v = (0.9 + 0.35 * fi) * (i == 1 ? -1.0 : 1.0);
        float base = (0.35 + 0.2 * fi) * h;
        float amp = (0.13 - 0.025 * fi) * h * energyLift;
        float lambda = 150.0 + 70.0 * fi;
        float ph = TAU * P.x / lambda + v * T + fi;
        float y = base + amp * sin(ph);
        float slope = amp * TAU / lambda * cos(ph);
        if (STYLE == DUNES) y = base + amp * (1.6 * abs(fract(P.x / lambda + 0.1 * fi + 0.02 * T) - 0.5) - 0.4);
        if (STYLE == ABOVE_CLOUDS) y -= 0.12 * h * abs(sin(P.x / 23.0 + fi * 1.7 + 0.2 * T));
        if (STYLE == EQ_PEAKS) {
            float pitch = 40.0 + 20.0 * fi;
            int c = int(floor(P.x / pitch));
            float u = fract(P.x / pitch);
            float tip = base - amp * (0.8 + 2.5 * rnd(c + i * 77, 1) * (0.5 + 0.5 * wave(T * 0.7 + rnd(c, 2))));
            y = mix(base, tip, 1.0 - abs(u - 0.5) * 2.0);
            slope = 3.0;
        }
        vec3 c = pal(0.35 + 0.22 * fi + 0.01 * T);
        float a = 0.55 + 0.15 * fi;
        if (STYLE == PAPER_WAVES || STYLE == HILLS || STYLE == DUNES) {
            a = 1.0;
            c = mix(c, vec3(1.0), 0.1 * (2.0 - fi));
            float shadow = smoothstep(y - 3.0, y, P.y) * step(P.y, y);
            col *= 1.0 - 0.25 * shadow;
        }
        if (STYLE == HILLS) c = mix(c, vec3(0.25, 0.55, 0.3), 0.35);
        if (STYLE == DUNES) c = mix(c, vec3(0.85, 0.6, 0.35), 0.45) * (1.0 - 0.25 * step(0.5, fract(P.x / lambda + 0.1 * fi + 0.02 * T)));
        if (STYLE == ABOVE_CLOUDS) c = mix(c, vec3(1.0), 0.55);
        over(col, c, a * fill(y - P.y));
        float crest = 0.18 + 0.08 * fi;
        if (STYLE == EQ_PEAKS || STYLE == EQ_WAVE || STYLE == SYNTHWAVE) crest = 0.7;
        vec3 crestCol = STYLE == EQ_PEAKS || STYLE == SYNTHWAVE ? pal(0.6 + 0.2 * fi) + 0.35 : vec3(1.0);
        over(col, crestCol, crest * fill(abs(P.y - y) / sqrt(1.0 + slope * slope) - 0.5));
    }
    if (STYLE == RAIN) {
        col *= 0.8;
        over(col, vec3(0.85, 0.9, 1.0), 0.55 * rainStreaks(160.0, 0.25, 7.0, 0.55, 0.8));
    } else if (STYLE == AQUARIUM) {
        int lane = int(floor(P.y / (h / 3.0)));
        float dir = lane == 1 ? -1.0 : 1.0;
        float pitch = 70.0;
        float x = P.x - dir * T * (12.0 + 4.0 * float(lane));
        int c = int(floor(x / pitch));
        vec2 fish = vec2((float(c) + 0.5) * pitch, (float(lane) + 0.5) * h / 3.0 + 2.0 * wave(T * 0.3 + rnd(c, 3)));
        vec2 q = vec2(x - fish.x, P.y - fish.y) * vec2(dir, 1.0);
        float body = fill((length(q / vec2(4.0, 1.8)) - 1.0) * 1.8);
        float tailFin = step(-7.5, q.x) * step(q.x, -3.5) * step(abs(q.y), (-3.5 - q.x) * 0.6);
        over(col, pal(rnd(c, 4)) + 0.25, max(body, tailFin) * step(0.4, rnd(c + lane * 31, 5)));
        float bub = fract(P.y / h + T * 0.15 + rnd(int(floor(P.x / 9.0)), 6));
        float bubble = fill(length(vec2(fract(P.x / 9.0) - 0.5, bub - 0.5) * vec2(9.0, h)) - 0.9);
        over(col, vec3(0.9, 0.97, 1.0), 0.5 * bubble * step(0.75, rnd(int(floor(P.x / 9.0)), 7)));
    } else if (STYLE == FLIGHT || STYLE == OCEAN3D) {
        float hz = 0.38 * h;
        if (P.y > hz) {
            float z = 6.0 * h / (P.y - hz + 0.5);
            vec2 g = vec2((P.x - U_NOTCH.w) * z / h * 0.25, z + T * 4.0);
            if (STYLE == FLIGHT) {
                float cloud = smoothstep(0.45, 0.75, fbm(g * 0.35));
                over(col, mix(vec3(1.0), pal(0.5), 0.2), cloud * smoothstep(hz, hz + 4.0, P.y));
            } else {
                float crest = pow(0.5 + 0.5 * wave(g.x * 0.08 + sin(g.y * 0.9) * 0.2 + g.y * 0.12), 6.0);
                screen(col, vec3(0.85, 0.95, 1.0), crest * 0.5 * smoothstep(hz, h, P.y));
            }
        }
    } else if (STYLE == SYNTHWAVE) {
        float hz = 0.62 * h;
        if (P.y > hz) {
            float z = h / (P.y - hz + 0.6);
            float gx = abs(fract((P.x - U_NOTCH.w) * z / h * 0.6) - 0.5);
            float gz = abs(fract(z * 2.0 + T * 1.2) - 0.5);
            float line = max(1.0 - smoothstep(0.0, 0.06, gx / z * 4.0), 1.0 - smoothstep(0.0, 0.12, gz));
            col = mix(col * 0.4, vec3(1.0, 0.3, 0.9), line * 0.8);
        }
    } else if (STYLE == OCEAN_HIGH) {
        float foam = smoothstep(0.62, 0.7, noise(vec2(P.x * 0.04 + P.y * 0.1 - T * 0.4, P.y * 0.2 - T * 0.1)));
        over(col, vec3(0.95, 0.98, 1.0), foam * 0.6);
        screen(col, vec3(1.0), step(0.985, rnd2(ivec2(P * 1.5) + ivec2(int(T * 6.0), 0))) * 0.7);
    } else if (STYLE == UNDERWATER) {
        float ray = pow(noise(vec2((P.x + P.y * 0.4) * 0.05, T * 0.2)), 3.0);
        screen(col, vec3(0.8, 0.95, 1.0), ray * 0.7 * (1.0 - P.y / h));
        col *= 0.75 + 0.25 * (1.0 - P.y / h);
        int bc = int(floor(P.x / 11.0));
        float by = fract(-T * 0.12 * (0.5 + rnd(bc, 2)) + rnd(bc, 3)) * (h + 4.0) - 2.0;
        float bubble = fill(abs(length(P - vec2((float(bc) + 0.5) * 11.0, by)) - 1.2) - 0.35);
        over(col, vec3(0.9, 1.0, 1.0), 0.7 * bubble * step(0.6, rnd(bc, 4)));
    } else if (STYLE == POND) {
        col = mix(col, pick(2) * 0.6, 0.35);
        vec2 cell = floor(P / vec2(60.0, h));
        int id = int(cell.x);
        float age = fract(T * 0.25 + rnd(id, 1));
        vec2 c = vec2((cell.x + 0.2 + 0.6 * rnd(id, 2)) * 60.0, h * (0.3 + 0.4 * rnd(id, 3)));
        float d = length((P - c) / vec2(1.0, 0.45));
        float ring = (1.0 - smoothstep(0.0, 1.2, abs(d - age * 28.0))) * (1.0 - age);
        screen(col, vec3(1.0), 0.5 * ring);
        vec2 lc = vec2((floor(P.x / 90.0) + 0.5) * 90.0 + 8.0 * wave(T * 0.02), 0.62 * h);
        vec2 q = (P - lc) / vec2(7.0, 3.0);
        float notch = step(0.0, q.x) * step(abs(q.y), q.x * 0.5);
        over(col, vec3(0.2, 0.5, 0.25), fill((length(q) - 1.0) * 3.0) * (1.0 - notch) * step(0.4, rnd(int(floor(P.x / 90.0)), 8)));
    } else if (STYLE == PAPER_WAVES) {
        col *= 0.94 + 0.06 * rnd2(ivec2(P * 2.0));
    }
    return col;
}

// Starfield: a wash with a drifting glow, twinkling stars, a shooting star every 5 s; and
// the night scenes built over it.
vec3 starfieldScene() {
    float h = S.y, w = S.x;
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2);
    vec3 col = grad3(c0, c1, c0, P.x / w);
    bool tod = FAM_TOD;
    float arc = sunArc();
    bool day = arc > 0.0 && arc < 1.0;
    if (tod) col = mix(col, grad3(vSky[0], vSky[1], vSky[2], P.y / h), 0.75);
    over(col, c2, glow(P, vec2((0.5 + 0.35 * sin(0.03 * T)) * w, 0.5 * h), 4.0 * h, 0.35));
    float starsOn = tod && day ? 0.15 : 1.0;
    if (STYLE == PX_NEON_RAIN) starsOn = 0.3;
    screen(col, vec3(1.0), starsOn * starCells(9.0, 0.0, h, 0.35, 1.35, 1));

    // The shooting star of this five-second period.
    int u = int(floor(T / 5.0));
    float p = T - 5.0 * float(u);
    if (p < 1.0 && starsOn > 0.5) {
        vec2 head = vec2(vShoot * 0.7 * w + 0.1 * w + 180.0 * p, 0.9 * h * p);
        vec2 tailEnd = head - vec2(70.0, 0.4 * h);
        vec2 ba = head - tailEnd;
        float along = clamp(dot(P - tailEnd, ba) / dot(ba, ba), 0.0, 1.0);
        float trail = fill(sdCapsule(P, tailEnd, head, 0.7)) * 0.95 * along;
        over(col, vec3(1.0), max(trail, glow(P, head, 5.0, 0.9)));
    }

    if (STYLE == MOON) {
        moonDisc(col, vec2(U_NOTCH.w, 0.5 * h), 0.36 * h, U_DAY.w > 0.0 ? U_DAY.w : 0.5);
        over(col, vec3(0.9, 0.95, 1.0), glow(P, vec2(U_NOTCH.w, 0.5 * h), 2.0 * h, 0.18));
    } else if (STYLE == FOG_FOREST || STYLE == RAIN_FOREST) {
        float back = forestRow(11.0, h + 1.0, 0.55 * h, 0.9 * h, 1.0, 81);
        over(col, mix(c1, vec3(0.0), 0.55), back);
        if (STYLE == FOG_FOREST) {
            float fog = fbm(vec2(P.x * 0.015 - T * 0.06, P.y * 0.09));
            over(col, mix(c2, vec3(0.85), 0.5), smoothstep(0.35, 0.8, fog) * (0.3 + 0.5 * P.y / h));
        }
        float front = forestRow(19.0, h + 1.0, 0.4 * h, 0.85 * h, 0.65, 84);
        over(col, mix(c0, vec3(0.0), 0.6), front);
        if (STYLE == RAIN_FOREST) {
            col *= 0.85;
            over(col, vec3(0.8, 0.88, 1.0), 0.5 * rainStreaks(150.0, 0.15, 6.0, 0.6, 0.7));
        }
    } else if (STYLE == CASTLES) {
        float hill = h * (0.72 + 0.12 * ridge(P.x, 0.01, 1));
        int c = int(floor(P.x / 140.0));
        float cx = (float(c) + 0.5) * 140.0 + 30.0 * (rnd(c, 1) - 0.5);
        float keep = sdBox(P, vec2(cx, hill - 0.2 * h), vec2(0.09 * h * 1.6, 0.22 * h));
        float tower = min(sdBox(P, vec2(cx - 0.3 * h, hill - 0.3 * h), vec2(0.07 * h, 0.3 * h)),
                          sdBox(P, vec2(cx + 0.3 * h, hill - 0.26 * h), vec2(0.07 * h, 0.26 * h)));
        float crenel = step(0.5, fract(P.x / 2.0)) * step(P.y, hill - 0.5 * h);
        float castle = fill(min(keep, tower)) * (1.0 - crenel * step(hill - 0.62 * h, P.y)) * step(0.3, rnd(c, 2));
        vec3 dark = mix(c0, vec3(0.0), 0.7);
        over(col, dark, max(castle, fill(hill - P.y)));
        float win = fill(sdBox(P, vec2(cx, hill - 0.25 * h), vec2(0.8, 1.2))) * castle;
        over(col, vec3(1.0, 0.8, 0.45), win);
    } else if (STYLE == COMETS) {
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float period = 7.0 + 2.0 * fk;
            float ph = fract(T / period + 0.37 * fk);
            vec2 head = vec2((ph * 1.3 - 0.15) * w, h * (0.25 + 0.25 * fk) + 0.15 * h * sin(T * 0.7 + fk));
            vec2 end = head - vec2(120.0 + 40.0 * fk, -0.1 * h);
            vec2 ba = head - end;
            float along = clamp(dot(P - end, ba) / dot(ba, ba), 0.0, 1.0);
            float d = sdCapsule(P, end, head, 0.3 + 2.2 * along);
            screen(col, tailPal(fk * 0.3 + along * 0.5), (1.0 - smoothstep(-1.0, 1.5, d)) * along * along);
            screen(col, vec3(1.0), glow(P, head, 6.0, 0.8));
        }
    } else if (tod) {
        vec2 sun = vec2(clamp(arc, -0.1, 1.1) * w, h * (0.95 - 0.75 * sin(PI * clamp(arc, 0.0, 1.0))));
        if (!day) sun = vec2(fract(arc) * w, 0.3 * h);
        if (STYLE == TOD_DIAL) {
            vec2 hub = vec2(0.5 * w, 3.0 * h);
            float ang = mix(-0.45, 0.45, clamp(arc, 0.0, 1.0));
            float dr = abs(length(P - hub) - 2.65 * h);
            over(col, vec3(1.0), 0.35 * fill(dr - 0.4));
            float tick = step(abs(fract((P.x - hub.x) / (0.0833 * w)) - 0.5) * 0.0833 * w, 0.5);
            over(col, vec3(1.0), 0.5 * tick * fill(dr - 2.0));
            sun = hub + 2.65 * h * vec2(sin(ang) * 1.0, -cos(ang)) * vec2(w / (5.3 * h), 1.0);
        }
        vec3 sunCol = day ? vec3(1.0, 0.92, 0.6) : vec3(0.92, 0.94, 1.0);
        over(col, sunCol, glow(P, sun, 2.2 * h, day ? 0.5 : 0.25));
        over(col, sunCol, fill(length(P - sun) - 0.2 * h));
        if (STYLE == TOD_VALLEY) {
            for (int k = 0; k < 2; ++k) {
                float fk = float(k);
                float top = h * (0.55 + 0.22 * fk) + 0.2 * h * ridge(P.x + 50.0 * fk, 0.01, 2);
                over(col, mix(vSky[2], vec3(0.05, 0.12, 0.08), 0.55 + 0.2 * fk), fill(top - P.y));
            }
        } else if (STYLE == TOD_WINDOW) {
            float frame = 0.9 * h;
            vec2 c = vec2(U_NOTCH.w, 0.5 * h);
            float pane = sdBox(P, c, vec2(2.0 * frame, 0.38 * h));
            float mullion = min(abs(P.x - c.x), abs(P.y - c.y)) - 0.7;
            vec3 wall = mix(pick(0), vec3(0.08), 0.6) * (0.8 + 0.2 * P.y / h);
            col = mix(wall, mix(col, wall * 0.5, fill(mullion)), fill(pane));
            float curtain = fill(abs(P.x - c.x) - 2.0 * frame - 0.6 * h) * fill(2.0 * frame - abs(P.x - c.x));
            over(col, pal(0.2) * (0.6 + 0.3 * wave(P.x / 4.0)), curtain);
        }
    } else if (STYLE == ORBIT) {
        vec2 c = vec2(0.5 * w, 0.6 * h + 12.0 * w);
        float d = length(P - c) - 12.0 * w;
        vec3 land = mix(pal(0.6), vec3(0.1, 0.25, 0.45), 0.5) * (0.7 + 0.4 * fbm(vec2(P.x * 0.02 + T * 0.02, P.y * 0.1)));
        over(col, land, fill(d));
        over(col, vec3(0.45, 0.75, 1.0), exp(-abs(d) / 1.8) * 0.85);
        screen(col, vec3(1.0, 0.8, 0.5), step(0.93, rnd2(ivec2(P * 0.7 + vec2(T * 0.5, 0.0)))) * step(0.0, -d) * step(P.x, 0.4 * w) * 0.8);
    } else if (STYLE == FJORD) {
        float sky = 0.62 * h;
        vec3 green = mix(vec3(0.2, 1.0, 0.6), tailPal(0.1 * T), 0.35);
        float band = exp(-abs(P.y - (0.28 * h + 0.12 * h * sin(P.x * 0.01 + T * 0.3))) / (0.1 * h));
        float curtain = 0.6 + 0.4 * noise(vec2(P.x * 0.2 - T, 0.0));
        screen(col, green, band * curtain * 0.8 * step(P.y, sky));
        float left = sky - 0.55 * h * (1.0 - smoothstep(0.0, 0.3 * w, P.x)) * (0.6 + 0.4 * ridge(P.x, 0.05, 1));
        float right = sky - 0.55 * h * smoothstep(0.7 * w, w, P.x) * (0.6 + 0.4 * ridge(P.x, 0.05, 1));
        vec3 rock = mix(c0, vec3(0.0), 0.75);
        over(col, rock, fill(min(left, right) - P.y) * step(P.y, sky));
        if (P.y > sky) {
            vec3 mirror = mix(c0, green, band * 0.3) * 0.6;
            float rip = 0.08 * wave(P.y * 0.7 - T * 0.8 + P.x * 0.01);
            col = mix(mirror, rock * 0.8, fill(min(left, right) + (P.y - sky) * 0.0 - (2.0 * sky - P.y)) * 0.0) + rip;
        }
    } else if (STYLE == JELLYFISH) {
        col *= 0.55;
        int c = int(floor(P.x / 80.0));
        vec2 bell = vec2((float(c) + 0.5) * 80.0 + 15.0 * wave(T * 0.05 + rnd(c, 1)), h * (0.35 + 0.25 * wave(T * 0.08 + rnd(c, 2))));
        float r = 0.22 * h * (0.8 + 0.4 * rnd(c, 3));
        vec2 q = (P - bell) / r;
        float dome = fill((length(q * vec2(0.8, 1.0)) - 1.0) * r) * step(q.y, 0.15);
        float tent = 0.0;
        if (q.y > 0.0 && abs(q.x) < 1.0) {
            float strand = abs(fract((q.x + 1.0) * 2.0 + 0.15 * sin(q.y * 3.0 - T * 2.0)) - 0.5);
            tent = (1.0 - smoothstep(0.05, 0.15, strand)) * smoothstep(4.0, 0.0, q.y);
        }
        vec3 body = tailPal(rnd(c, 4)) + 0.3;
        float alive = step(0.25, rnd(c, 5));
        screen(col, body, alive * (glow(P, bell, 2.5 * r, 0.45) + 0.8 * dome + 0.5 * tent));
    } else if (STYLE == PX_NEON_RAIN) {
        col *= 0.6;
        float ground = h * (0.62 + 0.3 * rnd(int(floor(P.x / 8.0)), 1));
        over(col, mix(c0, vec3(0.0), 0.8), fill(ground - P.y));
        vec2 q = vec2(P.x, P.y);
        int c = int(floor(q.x / 3.0));
        float y = fract(P.y / h * 0.7 - T * (0.5 + 0.6 * rnd(c, 2)) + rnd(c, 3));
        float drop = step(0.78, y) * step(0.55, rnd(c, 4));
        over(col, pal(rnd(c, 5)) * 1.4 + 0.15, drop * (y - 0.78) * 4.5);
        float neon = step(0.9, rnd(int(floor(P.x / 8.0)), 6)) * fill(abs(P.y - ground + 3.0) - 1.0);
        over(col, pal(rnd(int(floor(P.x / 8.0)), 7)) + 0.3, neon * (0.6 + 0.4 * step(0.5, fract(T * 1.5))));
    }
    return col;
}

// Snow: flakes falling and drifting over a diagonal wash of the palette.
vec3 snowScene() {
    float w = S.x, h = S.y;
    int n = palCount();
    float q = dot(P, vec2(w, h)) / (w * w + h * h);
    vec3 col = pc(0);
    if (n > 1) {
        float u = clamp(q, 0.0, 1.0) * float(n - 1);
        int i = min(int(u), n - 2);
        col = mix(pc(i), pc(i + 1), u - float(i));
    }
    float fall = h + 6.0;
    float xs = P.x - 7.0 * T;
    int i = int(floor(xs / 12.0));
    float y = mod(rnd(i, 12) * fall + (5.0 + 10.0 * rnd(i, 11)) * T, fall) - 3.0;
    float x = (float(i) + 0.5) * 12.0 + 3.5 * wave(rnd(i, 13) + 0.13 * T);
    float r = 0.6 + 1.4 * rnd(i, 14);
    float a = fill(length(vec2(xs - x, P.y - y)) - r) * (0.55 + 0.45 * rnd(i, 15));
    over(col, vec3(1.0), a);
    return col;
}

// Comet: a long, wobbling, many-coloured tail crossing a faint starry sky every 6 s.
vec3 cometScene() {
    float w = S.x, h = S.y;
    vec3 c0 = pick(0), c3 = pick(3);
    vec3 col = grad3(c0, mix(c0, c3, 0.25), c0, P.x / w);
    float b = 0.4 + 0.6 * (0.5 + 0.5 * sin(1.5 * T + float(int(floor(P.x / 30.0)))));
    over(col, vec3(1.0), starCells(30.0, 0.0, h, 0.6, 0.6, 201) * 0.5 * b);
    float ft = T / 6.0;
    vec2 head = vec2(w * ((ft - floor(ft)) * 1.35 - 0.2), h * (0.5 + 0.2 * sin(1.7 * T)));
    if (P.x > head.x - 7.0 * 46.0 - 8.0 && P.x < head.x + 20.0) {
        int k0 = int(floor((head.x - P.x) / 7.0));
        for (int j = 2; j >= -1; --j) {
            int k = k0 + j;
            if (k < 0 || k > 45) continue;
            float fk = float(k) / 46.0;
            float a = 0.9 * pow(1.0 - fk, 1.6);
            float r = 1.0 + 7.0 * (1.0 - fk);
            vec2 c = vec2(head.x - 7.0 * float(k), head.y + 4.0 * sin(1.7 * T - 0.09 * float(k)));
            screen(col, tailPal(0.8 * fk + 0.05 * T), glow(P, c, r, a));
        }
        screen(col, vec3(1.0), glow(P, head, 18.0, 0.7));
        screen(col, vec3(1.0), fill(length(P - head) - 2.2));
    }
    return col;
}

// Lava: large soft blobs drifting and bobbing, screened so overlaps brighten. Each blob keeps
// to its own stretch of the bar (its centre in the middle half, its reach at most three
// quarters of the stretch), so a pixel sees only its own blob and the nearer neighbour's.
const vec4 kLavaBlob[10] = vec4[](
    vec4(0.95263, 0.73652, 0.00205, 0.86889),
    vec4(0.87643, 0.60144, 0.29825, 0.01660),
    vec4(0.94564, 0.06923, 0.50749, 0.94257),
    vec4(0.17670, 0.49763, 0.57641, 0.57601),
    vec4(0.61309, 0.76546, 0.02091, 0.15486),
    vec4(0.01884, 0.64764, 0.00176, 0.81971),
    vec4(0.34099, 0.98453, 0.89573, 0.26960),
    vec4(0.00393, 0.08202, 0.05692, 0.08325),
    vec4(0.20199, 0.74319, 0.22752, 0.86889),
    vec4(0.83141, 0.48258, 0.86633, 0.02545));

vec3 lavaScene() {
    float w = S.x, h = S.y;
    vec3 c0 = pick(0), c1 = pick(1);
    vec3 col = mix(c0, mix(c0, c1, 0.25), P.y / h);
    int n = max(6, int(w / 160.0));
    float cell = w / float(n);
    float u = P.x / cell;
    int c = int(floor(u));
    int other = fract(u) < 0.5 ? c - 1 : c + 1;
    for (int k = 0; k < 2; ++k) {
        int i = k == 0 ? c : other;
        int j = (i % 10 + 10) % 10;
        vec4 hb = kLavaBlob[j];
        float fi = float(i);
        vec2 at = vec2((fi + 0.5 + 0.25 * wave(hb.x + (hb.y + 0.6) * 0.029 * T)) * cell,
                       (0.5 + 0.75 * wave((hb.z + 0.5) * 0.072 * T + 0.2 * fi)) * h);
        float r = (0.9 + 0.9 * hb.w) * h;
        float d = length((P - at) / vec2(min(1.7 * r, 0.75 * cell), r));
        float a = d < 0.5 ? 0.95 - 0.9 * d : max(1.0 - d, 0.0);
        screen(col, tailPal(fi / float(n) + 0.015 * T), a);
    }
    return col;
}

// City: a graded sky with square stars and a moon, a two-layer skyline of blocky buildings
// with lit windows that change every 2.5 s, blinking masts, an aircraft; and its variants.
float cityUnit() {
    return max(1.0, floor(S.y / 15.0 + 0.5));
}

// One building of a skyline row in cells of `pitch` px units, split in one or two buildings:
// returns (left, width, height, number); the number is unique along the row.
vec4 building(float x, float px, float pitch, float hMin, float hMax, int seed) {
    float cellW = pitch * px;
    int c = int(floor(x / cellW));
    float left = float(c) * cellW;
    float split = floor(mix(0.35, 0.65, rnd(c, seed)) * pitch) * px;
    int id = c * 2;
    float width = split;
    if (x - left >= split && rnd(c, seed + 5) > 0.3) {
        left += split;
        width = cellW - split;
        id += 1;
    } else if (rnd(c, seed + 5) <= 0.3) {
        width = cellW;
    }
    float height = floor(mix(hMin, hMax, rnd(id, seed + 1)) / px + 0.5) * px;
    return vec4(left, width, height, float(id));
}

vec3 cityScene() {
    float w = S.x, h = S.y;
    float px = cityUnit();
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2), c3 = pick(3);
    float v = P.y / h;
    vec3 col = grad3(c0, c1, c2, v);
    if (STYLE == NIGHT_CITY) col *= 0.7;
    if (STYLE == RAIN_CITY) col = mix(col, vec3(luma(col)), 0.5) * 0.8;
    if (STYLE == PX_SUNSET) col = grad3(c0, mix(c1, vec3(1.0, 0.5, 0.3), 0.4), mix(c2, vec3(1.0, 0.75, 0.4), 0.5), v);

    // Stars on the pixel grid in the upper 45 %.
    int sc = int(floor(P.x / 14.0));
    vec2 star = vec2(floor(rnd(sc, 31) * 14.0 / px + 0.5) * px + float(sc) * 14.0,
                     floor(rnd(sc, 32) * 0.45 * h / px + 0.5) * px);
    float tw = 0.5 + 0.5 * wave(rnd(sc, 34) + (0.3 * rnd(sc, 33) + 0.13) * T);
    float starA = step(star.x, P.x) * step(P.x, star.x + 0.5 * px) * step(star.y, P.y) *
                  step(P.y, star.y + 0.5 * px);
    float starBoost = STYLE == PX_SPACE ? 2.0 : 1.0;
    over(col, vec3(1.0), starA * (0.3 + 0.7 * tw * tw * tw) * (STYLE == PX_SUNSET ? 0.3 : 1.0));
    if (STYLE == PX_SPACE) screen(col, vec3(1.0), starBoost * 0.5 * starCells(6.0, 0.0, 0.7 * h, 0.4, 0.8, 7));

    vec2 moon = vec2(0.56 * w, 0.3 * h);
    if (STYLE == PX_SUNSET) {
        vec2 sun = vec2(U_NOTCH.w, 0.72 * h);
        over(col, vec3(1.0, 0.7, 0.4), glow(P, sun, 2.5 * h, 0.45));
        float slit = step(0.6, fract((sun.y - P.y) / (1.5 * px)));
        over(col, mix(vec3(1.0, 0.9, 0.45), vec3(1.0, 0.45, 0.3), (P.y - sun.y + 0.45 * h) / (0.45 * h)),
             fill(length(P - sun) - 0.45 * h) * (1.0 - slit * step(sun.y - 0.2 * h, P.y)));
    } else if (STYLE == PX_SPACE) {
        vec2 planet = vec2(U_NOTCH.w, 0.42 * h);
        float pr = 0.28 * h;
        vec2 q = P - planet;
        float ring = fill(abs(length(q / vec2(2.4, 0.55)) - pr * 0.95) - 0.9) * step(0.0, q.y + 0.2 * q.x * 0.0);
        over(col, pal(0.7) * (0.6 + 0.5 * smoothstep(pr, -pr, q.x + q.y)), fill(length(q) - pr));
        over(col, vec3(1.0, 0.9, 0.7), ring * (step(0.0, q.y) + step(pr, length(q))) * 0.85);
    } else {
        over(col, vec3(1.0, 0.95, 0.8), glow(P, moon, 0.8 * h, 0.3));
        over(col, vec3(1.0, 0.96, 0.86), fill(length(P - moon) - 0.15 * h));
    }

    // The aircraft, crossing every 26 s.
    vec2 plane = vec2((w + 40.0) * fract(T / 26.0) - 20.0, 0.16 * h);
    if (sin(6.0 * T) > 0.0) over(col, vec3(1.0), glow(P, plane, 2.5 * px, 0.9));
    over(col, vec3(1.0, 0.35, 0.35), 0.85 * fill(length(P - plane + vec2(1.5 * px, 0.0)) - 0.45 * px));

    float epoch = mod(floor(T / 2.5), 48.0);
    vec3 farCol = mix(c2, vec3(0.0), 0.45), nearCol = mix(c0, vec3(0.0), 0.72);
    float ground = h;
    if (STYLE == PX_HARBOR) ground = 0.7 * h;
    if (STYLE == PX_TRAIN) ground = 0.78 * h;

    if (STYLE == PX_FOREST) {
        over(col, farCol, forestRow(9.0, h + 1.0, 0.5 * h, 0.8 * h, 1.0, 11));
        over(col, nearCol, forestRow(16.0, h + 1.0, 0.35 * h, 0.7 * h, 0.8, 12));
        return col;
    }
    if (STYLE == PX_CASTLE) {
        float hill = h * (0.8 + 0.1 * ridge(P.x, 0.02, 1));
        over(col, farCol, fill(hill - P.y));
        float cx = U_NOTCH.w - 0.12 * w;
        float walls = sdBox(P, vec2(cx, hill - 0.2 * h), vec2(2.2 * h, 0.2 * h));
        float towers = min(sdBox(P, vec2(cx - 2.2 * h, hill - 0.35 * h), vec2(0.25 * h, 0.35 * h)),
                           sdBox(P, vec2(cx + 2.2 * h, hill - 0.35 * h), vec2(0.25 * h, 0.35 * h)));
        float keep = sdBox(P, vec2(cx, hill - 0.4 * h), vec2(0.45 * h, 0.4 * h));
        float crenel = step(0.5, fract(P.x / (2.0 * px)));
        float body = fill(min(min(walls, towers), keep));
        float tops = fill(min(min(walls, towers), keep) + px) ;
        over(col, nearCol, max(tops, body * (1.0 - crenel * (1.0 - tops))));
        float win = step(0.5, fract(P.x / (3.0 * px))) * step(0.5, fract(P.y / (3.0 * px)));
        over(col, c3, tops * win * step(0.5, rnd(int(floor(P.x / (3.0 * px))) + int(floor(P.y / (3.0 * px))) * 57, 4)) * step(abs(P.x - cx), 0.35 * h));
        return col;
    }

    // Far row.
    vec4 fb = building(P.x + 3.0 * px, px, 12.0, 0.4 * h, 0.85 * h, 41);
    float farTop = ground - fb.z * (ground / h);
    if (STYLE != PX_SPACE || P.y > h - 0.3 * h) over(col, farCol, 0.85 * step(farTop, P.y) * step(P.y, ground));

    // Near row, with windows and masts.
    float beat = 1.0;
    if (STYLE == CITY_EQ) {
        float e = energy();
        int band = int(floor(P.x / (14.0 * px)));
        beat = 0.45 + (0.25 + 0.9 * e) * (0.4 + 0.6 * abs(wave(rnd(band, 9) + T * (0.5 + 0.6 * rnd(band, 8))))) * (1.0 + 0.25 * beatPulse() * e);
    }
    vec4 nb = building(P.x + 2.0 * px, px, 14.0, 0.25 * h, 0.75 * h * beat, 51);
    float top = ground - min(nb.z * (ground / h), ground);
    float x = P.x + 2.0 * px - nb.x;
    float inside = step(top, P.y) * step(P.y, ground) * step(x, nb.y);
    int id = int(nb.w);
    if (STYLE == PX_SPACE) inside *= step(h - 0.25 * h, P.y);
    vec3 wallCol = nearCol;
    over(col, wallCol, inside);
    float col2 = floor((x - px) / (2.0 * px)), row = floor((P.y - top - 2.0 * px) / (2.0 * px));
    float inWin = step(0.0, col2) * step(0.0, row) * step(fract((x - px) / (2.0 * px)), 0.5) *
                  step(fract((P.y - top - 2.0 * px) / (2.0 * px)), 0.5) * step(x, nb.y - px) * step(P.y, ground - px);
    int k = int(col2) * 31 + int(row);
    float threshold = STYLE == NIGHT_CITY ? 0.4 : 0.58;
    bool lit = (rnd(id * 977 + k, 7) > threshold) != (rnd(id * 977 + k, int(epoch) + 100) > 0.94);
    vec3 light = STYLE == NIGHT_CITY ? mix(c3, vec3(1.0, 0.85, 0.5), 0.4) : c3;
    over(col, light, inside * inWin * (lit ? 1.0 : 0.0));
    // A mast on some tall buildings, its red light blinking.
    if (rnd(id, 53) > 0.82 && nb.z > 0.5 * h && STYLE != PX_SPACE) {
        float mx = nb.x - 2.0 * px + floor(nb.y * 0.5 + 0.5);
        float mast = fill(sdBox(P, vec2(mx, top - 1.5 * px), vec2(0.25 * px, 1.5 * px)));
        over(col, wallCol, mast);
        if (sin(float(id) + 3.0 * T) > 0.3) {
            over(col, vec3(1.0, 0.23, 0.19), glow(P, vec2(mx, top - 3.0 * px), 3.0 * px, 0.6));
            over(col, vec3(1.0, 0.3, 0.3), fill(length(P - vec2(mx, top - 3.0 * px)) - 0.6 * px));
        }
    }

    if (STYLE == NIGHT_CITY) {
        screen(col, mix(c3, vec3(1.0, 0.7, 0.4), 0.5), 0.35 * exp(-(h - P.y) / (0.12 * h)));
    } else if (STYLE == RAIN_CITY) {
        over(col, vec3(0.8, 0.85, 0.95), 0.4 * rainStreaks(170.0, 0.2, 6.0, 0.6, 0.6));
    } else if (STYLE == PX_HARBOR && P.y > ground) {
        float depth = (P.y - ground) / (h - ground);
        float mirrorY = ground - (P.y - ground) * 1.6;
        vec3 water = mix(c1, c0, depth) * 0.55;
        float wob = floor(wave(P.y * 0.9 - T * 0.6) * 1.5) * px;
        vec4 rb = building(P.x + wob + 2.0 * px, px, 14.0, 0.25 * h, 0.75 * h, 51);
        float refl = step(ground - rb.z * (ground / h), mirrorY);
        water = mix(water, nearCol * 1.4, refl * 0.6);
        float glint = step(0.8, rnd2(ivec2(floor(P.x / (2.0 * px)), floor(P.y / px) + floor(T * 3.0)))) * refl;
        water = mix(water, c3, glint * 0.5);
        col = water;
        int bc = int(floor((P.x - T * 6.0) / 90.0));
        float bx = (float(bc) + 0.5) * 90.0 + T * 6.0;
        float hull = fill(sdBox(P, vec2(bx, ground + 2.0 * px), vec2(5.0 * px, 1.0 * px)));
        float sail = triangle(P, vec2(bx, ground - 6.0 * px), vec2(bx, ground + px), vec2(bx + 4.0 * px, ground + px));
        over(col, vec3(0.05), max(hull, sail) * step(0.4, rnd(bc, 3)));
    } else if (STYLE == PX_TRAIN && P.y > ground - 4.0 * px) {
        float deck = fill(sdBox(P, vec2(0.5 * w, ground + 0.5 * px), vec2(w, 0.5 * px)));
        float pillar = step(fract(P.x / (24.0 * px)), 0.08) * step(ground, P.y);
        over(col, mix(c0, vec3(0.0), 0.85), max(deck, pillar));
        float tx = P.x - mod(T * 60.0, w + 400.0) + 200.0;
        float car = step(0.0, tx) * step(tx, 180.0) * step(ground - 4.0 * px, P.y) * step(P.y, ground - 0.5 * px);
        float win = step(0.3, fract(tx / (4.0 * px))) * step(ground - 3.3 * px, P.y) * step(P.y, ground - 2.0 * px);
        float gap = step(fract(tx / 45.0), 0.03);
        over(col, vec3(0.1, 0.1, 0.14), car * (1.0 - gap));
        over(col, mix(c3, vec3(1.0, 0.9, 0.6), 0.3), car * win * (1.0 - gap));
    }
    return col;
}

// Where the glints of row i, segment m start: hash01(i, m, 61) of the program.
const float kGlint[60] = float[](
    0.62620, 0.85015, 0.66748, 0.73717, 0.85940, 0.42921, 0.04809, 0.68357, 0.26788, 0.02800,
    0.85563, 0.77178, 0.80561, 0.41254, 0.64435, 0.28504, 0.47581, 0.87049, 0.10663, 0.77543,
    0.57045, 0.89633, 0.62247, 0.73699, 0.45338, 0.53085, 0.15444, 0.59858, 0.03750, 0.56245,
    0.89014, 0.53234, 0.10053, 0.51195, 0.03466, 0.04393, 0.92730, 0.50726, 0.00152, 0.28946,
    0.22299, 0.69891, 0.11148, 0.00770, 0.09736, 0.68379, 0.70883, 0.88485, 0.71277, 0.50570,
    0.46173, 0.92927, 0.93116, 0.27142, 0.40635, 0.02371, 0.08868, 0.63689, 0.12086, 0.40605);

// Sunset sea: a striped sun setting into the sea, glints, a sailing boat; and its variants.
vec3 sunsetScene() {
    float w = S.x, h = S.y;
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2), c3 = pick(3);
    float hy = floor(0.62 * h + 0.5);
    if (STYLE == BEACH) hy = floor(0.5 * h + 0.5);
    float sx = U_NOTCH.w;
    float sr = 0.5 * h;
    if (STYLE == GOLDEN_SUNSET) sr = 0.6 * h;
    vec3 sunTop = vec3(1.0, 0.902, 0.427);
    vec3 glint = vec3(1.0, 0.761, 0.478);
    vec3 col = grad3(c2, c1, c0, P.y / hy);
    if (STYLE == MIAMI) col = grad3(mix(c2, vec3(0.35, 0.1, 0.5), 0.5), mix(c1, vec3(1.0, 0.3, 0.6), 0.4), mix(c0, vec3(1.0, 0.6, 0.3), 0.4), P.y / hy);
    over(col, mix(c0, vec3(1.0), 0.3), glow(P, vec2(sx, hy), 3.5 * sr, STYLE == GOLDEN_SUNSET ? 0.6 : 0.4));
    if (P.y < hy) {
        float disc = fill(length(P - vec2(sx, hy)) - sr);
        vec3 sun = mix(sunTop, c1, clamp((P.y - (hy - sr)) / sr, 0.0, 1.0));
        if (STYLE == GOLDEN_SUNSET) sun = mix(vec3(1.0, 0.95, 0.7), vec3(1.0, 0.7, 0.25), clamp((P.y - (hy - sr)) / sr, 0.0, 1.0));
        if (STYLE == MIAMI) sun = mix(vec3(1.0, 0.9, 0.35), vec3(1.0, 0.2, 0.6), clamp((P.y - (hy - sr)) / sr, 0.0, 1.0));
        float slit = 0.0;
        if (STYLE != GOLDEN_SUNSET && STYLE != CALM_SEA) {
            float a = hy - 0.12 * sr;
            int stripes = STYLE == MIAMI ? 6 : 4;
            for (int k = 0; k < 6; ++k) {
                if (k >= stripes) break;
                float thick = STYLE == MIAMI ? 2.0 - 0.25 * float(k) : 2.2 - 0.5 * float(k);
                float bottom = a - 0.2 * float(k) * sr * (STYLE == MIAMI ? 0.7 : 1.0);
                slit = max(slit, step(bottom - thick, P.y) * step(P.y, bottom));
            }
            slit *= step(abs(P.x - sx), sr);
        }
        over(col, sun, disc);
        over(col, STYLE == MIAMI ? col * 0.0 + mix(c1, vec3(1.0, 0.3, 0.6), 0.4) : c1, slit);
    } else {
        vec3 sea = mix(mix(c3, c2, 0.35), mix(c3, vec3(0.0), 0.4), (P.y - hy) / max(h - hy, 1.0));
        if (STYLE == CALM_SEA) sea = mix(sea, mix(c1, c0, 0.5), 0.3);
        col = sea;
        // Glint rows, two points apart, widening with depth; calm water mirrors the sun.
        int i = int(floor((P.y - hy - 1.5) / 2.0));
        float rowY = hy + 1.5 + 2.0 * float(i);
        if (i >= 0 && P.y >= rowY && P.y < rowY + 1.0) {
            float hw = (0.9 + 0.3 * float(i)) * sr;
            float q = 1.7 * float(i) + 2.2 * T;
            for (int m = 0; m < 5; ++m) {
                float fm = float(m);
                float s = 0.5 + 0.5 * sin(q + 2.3 * fm);
                float sw = hw * (0.15 + 0.2 * s);
                float x = sx - hw + 2.0 * hw * kGlint[min(i, 11) * 5 + m] + 4.0 * sin(0.8 * T + fm) - sw / 2.0;
                float on = step(x, P.x) * step(P.x, x + sw);
                over(col, STYLE == GOLDEN_SUNSET ? vec3(1.0, 0.85, 0.45) : glint, on * (0.35 + 0.4 * s));
            }
        }
        if (STYLE == CALM_SEA) {
            float refl = (1.0 - smoothstep(0.5 * sr, sr, abs(P.x - sx))) * (0.35 + 0.25 * wave(P.y * 0.8 - T * 0.3));
            over(col, sunTop, refl * 0.6);
        }
        if (STYLE == MIAMI) {
            float z = h / (P.y - hy + 0.6);
            float gx = abs(fract((P.x - sx) * z / h * 0.5) - 0.5);
            float gz = abs(fract(z * 1.5 + T) - 0.5);
            over(col, vec3(0.3, 0.95, 1.0), 0.5 * max(1.0 - smoothstep(0.0, 0.1, gx / z * 4.0), 1.0 - smoothstep(0.0, 0.1, gz)));
        }
    }
    if (STYLE == BEACH) {
        float shore = 0.8 * h + 0.06 * h * wave(P.x * 0.01 + T * 0.05);
        over(col, vec3(0.98, 1.0, 1.0), 0.6 * fill(abs(P.y - shore) - 0.6));
        over(col, mix(vec3(0.93, 0.8, 0.6), c0, 0.15), fill(shore + 0.8 - P.y));
    }
    if (STYLE == BEACH || STYLE == MIAMI) {
        // Palms at the ends of the bar: a bending trunk and a crown of fronds.
        int pc0 = int(floor(P.x / 220.0));
        if (rnd(pc0, 3) > 0.45) {
            float base = (float(pc0) + 0.2 + 0.6 * rnd(pc0, 4)) * 220.0;
            float ground = STYLE == BEACH ? 0.92 * h : h;
            float ty = clamp((ground - P.y) / (0.85 * h), 0.0, 1.0);
            float tx = base + 0.25 * h * ty * ty;
            float trunk = fill(abs(P.x - tx) - 0.9) * step(P.y, ground) * step(0.0, ground - P.y) * step(ty, 0.98);
            vec2 crown = vec2(base + 0.25 * h, ground - 0.85 * h);
            vec2 q = P - crown;
            float ang = atan(q.y, q.x);
            float frond = step(length(q), 0.55 * h) * step(0.45, abs(sin(ang * 3.5))) * step(q.y, 0.25 * h * (1.0 - abs(q.x) / (0.55 * h)) + 1.0);
            vec3 dark = STYLE == MIAMI ? vec3(0.15, 0.02, 0.2) : vec3(0.08, 0.12, 0.08);
            over(col, dark, max(trunk, frond * step(-0.5 * h, q.y)));
        }
    }
    if (STYLE != CALM_SEA && STYLE != BEACH) {
        float bx = mod(9.0 * T, w + 60.0) - 30.0;
        float b = hy + 1.0;
        float hull = step(b - 2.0, P.y) * step(P.y, b + 1.0) * step(abs(P.x - bx), 7.0 - (P.y - b + 2.0));
        float sail = triangle(P, vec2(bx, b - 12.0), vec2(bx, b - 3.0), vec2(bx + 6.0, b - 3.0));
        over(col, mix(c3, vec3(0.0), 0.75), max(hull, sail));
    }
    return col;
}

// Firefly forest: a moonlit sky, two rows of pines, fireflies drifting and blinking.
vec3 firefliesScene() {
    float w = S.x, h = S.y;
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2), c3 = pick(3);
    vec3 col = grad3(c0, c1, c2, P.y / h);
    vec2 moon = vec2(0.6 * w, 0.32 * h);
    over(col, vec3(1.0), glow(P, moon, 0.8 * h, 0.14));
    over(col, vec3(0.95), fill(length(P - moon) - 0.13 * h));
    over(col, mix(c1, vec3(0.0), 0.55), forestRow(12.0, h, 0.5 * h, 0.9 * h, 1.0, 81));
    over(col, mix(c0, vec3(0.0), 0.6), forestRow(25.0, h + 1.0, 0.35 * h, 0.85 * h, 0.65, 84));
    int i = int(floor(P.x / 28.0));
    float fi = float(i);
    vec2 at = vec2((fi + 0.5) * 28.0 + 7.0 * wave((rnd(i, 72) + 0.6) * 0.04 * T + rnd(i, 71)),
                   (0.2 + 0.65 * rnd(i, 73)) * h + 0.12 * h * wave((rnd(i, 74) + 0.5) * 0.1 * T + rnd(i, 76)));
    float blink = max(0.0, wave((rnd(i, 75) + 0.9) * 0.16 * T + rnd(i, 77)));
    float g = blink * blink;
    float d = length(P - at);
    screen(col, c3, 0.8 * g * max(0.0, 1.0 - d / 6.0));
    screen(col, mix(c3, vec3(1.0), 0.5), fill(d - 0.9) * (0.3 + 0.7 * g));
    return col;
}

// The bars' own rates, hash01(i, 91, 0) of the program.
const float kBarRate[36] = float[](
    0.45023, 0.29940, 0.64978, 0.07981, 0.27518, 0.78072, 0.45268, 0.41091,
    0.71797, 0.19463, 0.56757, 0.47548, 0.02572, 0.71825, 0.18260, 0.06581,
    0.30618, 0.14920, 0.43150, 0.23741, 0.73808, 0.23310, 0.43118, 0.84229,
    0.02225, 0.10429, 0.83393, 0.11192, 0.23776, 0.29151, 0.18919, 0.46648,
    0.63860, 0.97497, 0.02090, 0.88054);

// Equaliser: 36 rounded bars in the middle of the bar, dancing over the liquid scene. Their
// bounce is the fallback's; the music's energy and beat scale it.
vec3 equalizerScene() {
    float w = S.x, h = S.y;
    vec3 col = mesh(P / S);
    float a = 0.3 * w / 36.0;
    float x0 = 0.36 * w;
    int i = int(floor((P.x - x0) / a));
    if (i < 0 || i > 35) return col;
    float fi = float(i);
    float e = energy();
    float level = (0.35 + 0.75 * e) * (1.0 + 0.3 * beatPulse() * e);
    float env = 0.55 + 0.45 * sin(0.23 * fi + 1.1 * T);
    float bounce = sin((2.2 + 2.5 * kBarRate[i]) * T + 0.7 * fi);
    float bh = max(2.0, min((0.12 + 0.7 * env * abs(bounce) * level) * h, h - 3.0));
    vec2 c = vec2(x0 + (fi + 0.5) * a, h - 2.0 - 0.5 * bh);
    vec2 half1 = vec2(0.3 * a, 0.5 * bh);
    float r = min(0.3 * a, half1.y);
    float d = sdBox(P, c, half1 - r) - r;
    if (STYLE == EQ_LED) {
        float seg = step(0.35, fract((h - 2.0 - P.y) / 2.0));
        float on = fill(d) * seg;
        float heat = (h - 2.0 - P.y) / (0.82 * h);
        vec3 led = heat < 0.5 ? vec3(0.3, 1.0, 0.45) : (heat < 0.8 ? vec3(1.0, 0.85, 0.25) : vec3(1.0, 0.3, 0.25));
        over(col, col * 0.5, fill(sdBox(P, vec2(c.x, h - 2.0 - 0.41 * h), vec2(0.3 * a, 0.41 * h))) * 0.6);
        over(col, led, on);
        return col;
    }
    over(col, vec3(1.0), 0.8 * fill(d));
    if (STYLE == EQ_SPARKS) {
        float top = h - 2.0 - bh;
        float age = fract(T * 1.3 + rnd(i, 92));
        vec2 spark = vec2(c.x + (rnd(i, 93) - 0.5) * a * 2.0 * age, top - age * 0.5 * h);
        screen(col, mix(pal(fi / 36.0), vec3(1.0), 0.5), glow(P, spark, 2.5, (1.0 - age) * e * 1.2));
        screen(col, vec3(1.0, 0.8, 0.5), glow(P, vec2(c.x, top), 3.0 * a, 0.35 * e));
    }
    return col;
}

// ---------------------------------------------------------------------------------------
// Bar layers
// ---------------------------------------------------------------------------------------

// Sparkles: four-pointed stars in slots of about 26 pt, each appearing somewhere new in its
// slot every cycle of its own rate, kept far enough from the slot's sides to need no other.
float sparkles() {
    float w = S.x, h = S.y;
    int n = max(5, int(w / 26.0));
    float slotW = w / float(n);
    int i = int(floor(P.x / slotW));
    float phase = T * (0.35 + 0.5 * rnd(i, 101)) + rnd(i, 102);
    int cyc = int(floor(phase));
    float s = sin(PI * (phase - float(cyc)));
    float g = s * s * s;
    if (g < 0.02) return 0.0;
    float u = (0.6 + 0.4 * g) * (1.4 + 2.6 * rnd(i, 105));
    float margin = min(2.4 * u, 0.5 * slotW);
    vec2 at = vec2(float(i) * slotW + mix(margin, slotW - margin, rnd(i * 64 + cyc, 103)),
                   (0.15 + 0.7 * rnd(i * 64 + cyc, 104)) * h);
    vec2 q = abs(P - at);
    float star = fill((max(q.x, q.y) + 6.727 * min(q.x, q.y) - 1.7 * u) / 7.8);
    return max(glow(P, at, 2.4 * u, 0.45 * g), 0.95 * g * star);
}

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
void textVeil(inout vec4 acc) {
    float strength = U_ZONES.z;
    if (strength <= 0.0) return;
    float u = P.x / max(S.x, 1.0);
    float a = clamp(U_ZONES.x / max(S.x, 1.0), 0.05, 0.6);
    float e = min(U_ZONES.y / max(S.x, 1.0), 0.97);
    if (!(e > a + 0.15)) e = a + 0.15;
    float o = strength * max(1.0 - clamp((u - a) / 0.06, 0.0, 1.0), clamp((u - e + 0.06) / 0.06, 0.0, 1.0));
    layer(acc, vec3(U_ZONES.w > 0.5 ? 0.0 : 1.0), o);
}

// The progress strip: the part not yet reached veiled, a shimmer over the filled part, an edge.
void progress(inout vec4 acc) {
    float pr = U_PROG.x;
    if (pr < 0.0) return;
    float F = pr * S.x;
    if (P.x >= F) layer(acc, vec3(U_STYLE.w > 0.5 ? 0.0 : 1.0), U_STYLE.w > 0.5 ? 0.55 : 0.6);
    if (U_PROG.y > 0.5 && F > 4.0 && P.x < F) {
        float x = (80.0 + F) * fract(0.4 * T) - 80.0;
        float s = (P.x - x) / 80.0;
        if (s >= 0.0 && s <= 1.0) addLight(acc, vec3(1.0), 0.55 * (1.0 - abs(s * 2.0 - 1.0)));
    }
    layer(acc, vec3(1.0), 0.9 * exp(-pow((P.x - F) / 1.6, 2.0)));
}

// The sheen: a diagonal streak crossing the bar in 3.15 s of every 7 s.
void sheen(inout vec4 acc) {
    float cyc = mod(T, 7.0) / 7.0;
    if (cyc >= 0.45) return;
    float b = max(60.0, 0.07 * S.x);
    float cx = (S.x + 2.0 * b) * min(1.0, cyc / 0.45) - b;
    float lx = (P.x - cx) * 0.9272 + (P.y - 0.5 * S.y) * 0.3746;
    float s = abs(lx) / (0.5 * b);
    if (s < 1.0) addLight(acc, vec3(1.0), 0.55 * (1.0 - s));
}

// The glow line: the palette flowing fast along the lower edge; and the bar brightening
// under the cursor.
void glowLine(inout vec4 acc) {
    float h = S.y;
    vec3 c = flowStrip(P.x, 3.0 * T);
    float z0 = (P.y - (h - 10.0)) / 6.0;
    float band = 0.9 * (smoothstep(-1.6, 1.6, z0) - smoothstep(-1.6, 1.6, (P.y - h) / 6.0));
    layer(acc, c, band);
    layer(acc, c, step(h - 2.0, P.y));
    float fade = U_MOUSE.y;
    if (fade > 0.0) addLight(acc, vec3(1.0), 0.22 * fade * exp(-pow((P.x - U_MOUSE.x) / 60.0, 2.0)));
}

// The top rim of the full bar: a light top edge, a light and a dark hairline at the bottom.
void topRim(inout vec4 acc) {
    float h = S.y;
    if (P.y < 6.0) layer(acc, vec3(1.0), 0.45 * (1.0 - P.y / 6.0));
    if (P.y >= h - 1.0 && P.y < h - 0.5) layer(acc, vec3(1.0), 0.35);
    if (P.y >= h - 0.5) layer(acc, vec3(0.0), 0.25);
}

// The bezel of a capsule: inner shadow, gloss, and a rim lit from above. `d` is the distance
// to the capsule's edge (negative inside).
void bezel(inout vec4 acc, float d) {
    float h = S.y;
    float inside = -d;
    layer(acc, vec3(0.0), 0.4 * (1.0 - smoothstep(0.0, 4.0, inside)));
    if (inside > 2.0 && P.y < 0.5 * h) layer(acc, vec3(1.0), 0.3 * (1.0 - (P.y - 2.0) / (0.5 * h - 2.0)));
    if (inside < 1.8) {
        float v = clamp(P.y / h, 0.0, 1.0) * 3.0;
        vec4 g = v < 1.0 ? mix(vec4(1.0, 1.0, 1.0, 0.95), vec4(1.0, 1.0, 1.0, 0.35), v)
                         : (v < 2.0 ? mix(vec4(1.0, 1.0, 1.0, 0.35), vec4(0.0, 0.0, 0.0, 0.35), v - 1.0)
                                    : mix(vec4(0.0, 0.0, 0.0, 0.35), vec4(1.0, 1.0, 1.0, 0.5), v - 2.0));
        layer(acc, g.rgb, g.a);
    }
}

// Click ripples and notification waves (the "react" effect).
void ripples(inout vec4 acc) {
    for (int i = 0; i < 4; ++i) {
        vec4 lane = i < 2 ? U_RIP0 : U_RIP1;
        vec2 r = (i % 2 == 0) ? lane.xy : lane.zw;
        if (r.y < 0.0) continue;
        float ring = abs(length((P - vec2(r.x, 0.5 * S.y)) * vec2(1.0, 2.0)) - r.y * 140.0);
        addLight(acc, vec3(1.0), (1.0 - smoothstep(0.0, 6.0, ring)) * (1.0 - r.y / 1.3) * 0.4);
    }
    for (int k = 0; k < 2; ++k) {
        float age = k == 0 ? U_EV.x : U_MOUSE.z;
        if (age < 0.0) continue;
        float x = U_EV.y - age * 0.5 * S.x;
        float band = exp(-pow((P.x - x) / 40.0, 2.0)) * (1.0 - age / 2.0);
        addLight(acc, pal(0.3 * age), 0.5 * band);
    }
}

// The New Year season: a garland of twinkling bulbs along the top, and fireworks.
void festive(inout vec4 acc) {
    float ramp = clamp(U_FEST.z, 0.0, 1.0);
    if (U_FEST.x > 0.5 && ramp > 0.0) {
        float pitch = 18.0;
        int i = int(floor(P.x / pitch));
        float u = fract(P.x / pitch);
        float wire = 1.5 + 3.0 * u * (1.0 - u);
        layer(acc, vec3(0.1, 0.25, 0.1), ramp * fill(abs(P.y - wire) - 0.4));
        vec2 bulb = vec2((float(i) + 0.5) * pitch, 1.5 + 3.0 * 0.25 + 1.6);
        vec3 colours[4] = vec3[](vec3(1.0, 0.25, 0.2), vec3(0.3, 1.0, 0.4), vec3(1.0, 0.8, 0.2), vec3(0.3, 0.6, 1.0));
        vec3 c = colours[(i % 4 + 4) % 4];
        float on = 0.55 + 0.45 * wave(T * 0.8 + rnd(i, 1));
        layer(acc, c, ramp * fill(length((P - bulb) * vec2(1.0, 0.75)) - 1.4));
        addLight(acc, c, ramp * glow(P, bulb, 6.0, 0.5 * on));
    }
    float age = U_FEST.y;
    if (age < 0.0) return;
    // A burst every 0.6 s for the first four: the newest two can still be seen.
    int newest = min(int(floor(age / 0.6)), 3);
    for (int j = 0; j < 2; ++j) {
        int k = newest - j;
        float tau = age - float(k) * 0.6;
        if (k < 0 || tau > 1.8) continue;
        vec2 c = vec2((0.15 + 0.7 * rnd(k, 1)) * S.x, (0.3 + 0.3 * rnd(k, 2)) * S.y);
        vec2 q = P - c;
        float r = length(q);
        float radius = 3.0 * S.y * (1.0 - exp(-tau * 2.5));
        float ray = step(0.55, rnd2(ivec2(floor(q / max(r, 1e-3) * 5.0)) + ivec2(k * 13, 0)));
        float spark = (1.0 - smoothstep(0.0, 2.5, abs(r - radius))) * ray * (1.0 - tau / 1.8);
        addLight(acc, mix(pal(rnd(k, 4)), vec3(1.0), 0.4), spark);
    }
}

// The light ramp: colour stops along the bar, given in OKLab. The scene takes the ramp's
// colour; `keep` is how much of the scene's own light stays in it.
vec3 fromOKLab(vec3 lab) {
    vec3 lms = mat3(1.0, 1.0, 1.0, 0.3963377774, -0.1055613458, -0.0894841775, 0.2158037573,
                    -0.0638541728, -1.2914855480) * lab;
    lms = lms * lms * lms;
    vec3 l = mat3(4.0767416621, -1.2684380046, -0.0041960863, -3.3077115913, 2.6097574011,
                  -0.7034186147, 0.2309699292, -0.3413193965, 1.7076147010) * lms;
    return sqrt(clamp(l, 0.0, 1.0));  // near enough to the display's curve here
}
vec3 lightRamp(vec3 col) {
    if (U_DLX.x < 2.0) return col;
    float u = P.x / max(S.x, 1.0);
    vec4 s0 = f[21], s1 = f[22], s2 = f[23], s3 = f[24];
    vec3 lab = s0.xyz;
    if (u >= s3.w) lab = s3.xyz;
    else if (u >= s2.w) lab = mix(s2.xyz, s3.xyz, (u - s2.w) / max(s3.w - s2.w, 1e-4));
    else if (u >= s1.w) lab = mix(s1.xyz, s2.xyz, (u - s1.w) / max(s2.w - s1.w, 1e-4));
    else if (u >= s0.w) lab = mix(s0.xyz, s1.xyz, (u - s0.w) / max(s1.w - s0.w, 1e-4));
    vec3 ramp = fromOKLab(lab);
    vec3 lit = ramp * (luma(col) / max(luma(ramp), 0.05));
    return mix(col, clamp(mix(ramp, lit, clamp(U_DLX.y, 0.0, 1.0)), 0.0, 1.0), 0.6);
}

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
    vec3 c = flowStrip(P.x, 2.0 * T);
    float band = 0.9 * (smoothstep(-1.6, 1.6, (P.y - (h - 12.0)) / 7.0) - smoothstep(-1.6, 1.6, (P.y - h) / 7.0));
    float a = max(band, step(h - 2.5, P.y));
    return vec4(c, a) * max(0.8, clamp(U_RES.w, 0.0, 1.0)) * step(0.001, U_RES.w);
}

void bar_fragment() {
    float scale = max(U_RES.z, 0.0001);
    vec2 bar = U_RES.xy / scale;
    vec2 pt = vec2(gl_FragCoord.x, U_RES.y - gl_FragCoord.y) / scale;
    T = U_TIME.x;
    AA = 1.0 / scale;
    sceneAlpha = 1.0;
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
    float r = 0.5 * S.y;
    float y = origin.y + r;
    float edge;  // distance to the capsule's edge, negative inside
    if (int(U_STYLE.z) == 1) {
        edge = sdCapsule(pt, vec2(origin.x + r, y), vec2(origin.x + S.x - r, y), r);
    } else {
        vec4 isl = U_ISLANDS;
        float rl = min(r, 0.5 * max(isl.y - isl.x, 0.0)), rr = min(r, 0.5 * max(isl.w - isl.z, 0.0));
        float dl = isl.y - isl.x > 1.0 ? sdCapsule(pt, vec2(isl.x + rl, y), vec2(isl.y - rl, y), rl) : 1e4;
        float dr = isl.w - isl.z > 1.0 ? sdCapsule(pt, vec2(isl.z + rr, y), vec2(isl.w - rr, y), rr) : 1e4;
        edge = min(dl, dr);
    }
    float mask = fill(edge);
    // Outside the capsules: nothing to draw (the target is cleared to transparent).
    if (mask <= 0.0) discard;
#endif
    P = pt - origin;
    if (IS_PIXEL) {
        float px = max(1.0, floor(S.y / 15.0 + 0.5));
        P = (floor(P / px) + 0.5) * px;
        AA = 0.001;
    }
    vec3 col = scene();
    AA = 1.0 / scale;
    P = pt - origin;
#if HAS(L_SPARKLES)
    over(col, vec3(1.0), sparkles());
#endif
#if HAS(L_RAMP)
    col = lightRamp(col);
#endif
#if HAS(L_TONE)
    if (U_PROG.w > 0.5) col *= vec3(0.82, 0.86, 0.98);
    if (U_MISC.w > 0.5) col = clamp((col - 0.5) * 1.15 + 0.5, 0.0, 1.0);
#endif
    float a = sceneAlpha * clamp(U_RES.w, 0.0, 1.0);
    vec4 acc = vec4(clamp(col, 0.0, 1.0) * a, a);
#if HAS(L_VEIL)
    textVeil(acc);
#endif
#if HAS(L_PROGRESS)
    progress(acc);
    if (U_PROG.z > 0.0) layer(acc, vec3(1.0), U_PROG.z);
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
    if (U_TR.x >= 0.0) {
        vec4 old = texture(prevTex, gl_FragCoord.xy / U_RES.xy);
        outColor = mix(old, outColor, U_TR.x);
    }
#endif
    fragColor = outColor;
}
