// The bar's shader: one full-screen triangle per frame, every look selected by STYLE (the
// scene number of the render style). Lines up to the first stage line are shared by both
// stages; the engine adds the version line and `#define STYLE n`.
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

#pragma stage bar_vertex
out vec2 vUV;

void bar_vertex() {
    // Three vertices cover the target: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}

#pragma stage bar_fragment
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D prevTex;

// Integer hash: far cheaper than sine-based noise on software rasterisers.
float hash21(vec2 p) {
    uvec2 q = uvec2(ivec2(floor(p))) * uvec2(1597334673u, 3812015801u);
    uint n = (q.x ^ q.y) * 1597334673u;
    return float(n) * (1.0 / 4294967295.0);
}

vec3 paletteColor(int i) {
    int n = max(int(U_MISC.x), 1);
    return f[10 + (i % n)].rgb;
}

// Smooth walk through the palette, periodic in x with period 1.
vec3 paletteAt(float x) {
    int n = max(int(U_MISC.x), 1);
    float u = fract(x) * float(n);
    int i = int(floor(u));
    float t = u - float(i);
    t = t * t * (3.0 - 2.0 * t);
    return mix(paletteColor(i), paletteColor(i + 1), t);
}

// The island shape: 1 inside the bar's drawn area, 0 outside (in points).
float shapeMask(vec2 pt, vec2 size) {
    int shape = int(U_STYLE.z);
    if (shape == 1) {  // pill
        float r = size.y * 0.5;
        vec2 c = vec2(clamp(pt.x, r + 2.0, size.x - r - 2.0), size.y * 0.5);
        return 1.0 - smoothstep(r - 1.5, r - 0.5, length(pt - c));
    }
    if (shape == 2) {  // line along the bottom edge
        return 1.0 - smoothstep(2.0, 3.0, size.y - pt.y);
    }
    if (shape == 3) {  // islands
        float a = step(U_ISLANDS.x, pt.x) * step(pt.x, U_ISLANDS.y);
        float b = step(U_ISLANDS.z, pt.x) * step(pt.x, U_ISLANDS.w);
        return max(a, b);
    }
    return 1.0;
}

vec3 scene(vec2 pt, vec2 size, float t) {
    float x = pt.x / max(size.x, 1.0);
    float y = pt.y / max(size.y, 1.0);
    float seed = float(STYLE) * 0.137;
    int family = STYLE % 6;
    vec3 col;
    if (family == 0) {  // drifting gradient
        col = paletteAt(x * 0.8 + t * 0.05 + seed);
    } else if (family == 1) {  // waves
        float w = sin(x * 18.0 + t * 1.3 + seed * 6.0) * 0.25 + y;
        col = paletteAt(w * 0.6 + x * 0.3 + t * 0.03);
    } else if (family == 2) {  // stars over a palette sky
        col = paletteAt(y * 0.5 + seed) * 0.7;
        vec2 cell = floor(pt / 3.0);
        float h = hash21(cell + float(STYLE));
        float tw = 0.5 + 0.5 * sin(t * 3.0 + h * 40.0);
        col += step(0.97, h) * tw * 0.8;
    } else if (family == 3) {  // bands
        float b = floor(x * 12.0 + t * 0.4);
        col = paletteAt(b / 12.0 + seed) * (0.8 + 0.2 * hash21(vec2(b, 7.0)));
    } else if (family == 4) {  // pulse from the hero position
        float d = abs(pt.x - U_NOTCH.w) / max(size.x, 1.0);
        col = paletteAt(d * 1.5 - t * 0.08 + seed);
    } else {  // bars like an equaliser
        float bar = floor(pt.x / 6.0);
        float level = 0.3 + 0.6 * fract(hash21(vec2(bar, 3.0)) + t * 0.25 + U_TR.y * 0.2);
        col = paletteAt(bar * 0.03 + seed) * ((1.0 - y) < level ? 1.0 : 0.35);
    }
    return col;
}

void bar_fragment() {
    vec2 size = U_RES.xy / max(U_RES.z, 0.0001);
    // Points from the top-left corner, as the layout lanes are measured.
    vec2 pt = vec2(gl_FragCoord.x, U_RES.y - gl_FragCoord.y) / max(U_RES.z, 0.0001);
    float t = U_TIME.x;
    vec3 col = scene(pt, size, t);
    // Click ripples.
    for (int i = 0; i < 4; ++i) {
        vec4 lane = i < 2 ? U_RIP0 : U_RIP1;
        vec2 r = (i % 2 == 0) ? lane.xy : lane.zw;
        if (r.y >= 0.0) {
            float ring = abs(abs(pt.x - r.x) - r.y * 120.0);
            col += (1.0 - smoothstep(0.0, 6.0, ring)) * (1.0 - r.y / 1.3) * 0.35;
        }
    }
    float alpha = clamp(U_RES.w, 0.0, 1.0) * shapeMask(pt, size);
    vec4 outColor = vec4(clamp(col, 0.0, 1.0) * alpha, alpha);
    if (U_TR.x >= 0.0) {
        vec4 old = texture(prevTex, gl_FragCoord.xy / U_RES.xy);
        outColor = mix(old, outColor, U_TR.x);
    }
    fragColor = outColor;
}
