// Part of the bar's shader (joined into Quorvel.glsl's fragment stage by the engine's loader):
// the gradient and wave scene families — liquid, flow, aurora, intelligence, waves — with the
// styles that dress each of them.

// ---------------------------------------------------------------------------------------
// Scene families
// ---------------------------------------------------------------------------------------

#if STYLE == WATERCOLOR || STYLE == ABS_GLASS || STYLE == ABS_INK || STYLE == ABS_PEARL
// Value noise in 0…1 from one hash per lattice column, two hashes a pixel where one per
// lattice point takes four: its bytes are the lattice's rows, which so repeat every four
// (further than these styles' noise reaches across the bar's height at once; as it drifts, so
// do the columns).
float noiseColumns(vec2 p) {
    vec2 c = floor(p), u = p - c;
    u *= u * (3.0 - 2.0 * u);
    uint x = uint(int(c.x)) * 0x8da6b343u;
    uint h0 = mixBits(x), h1 = mixBits(x + 0x8da6b343u);
    int s0 = (int(c.y) * 8) & 24, s1 = (s0 + 8) & 24;
    // (through int: a software device converts a uint to a float the long way)
    vec4 v = vec4(ivec4((uvec4(h0, h1, h0, h1) >> uvec4(s0, s0, s1, s1)) & 255u));
    vec2 r = mix(v.xz, v.yw, u.x);
    return mix(r.x, r.y, u.y) * (1.0 / 255.0);
}
#endif

// Value noise in 0…1 as noise's (its own lattice), from a cheaper hash (the holo's, the chrome's, the topo's and
// the leaves' noise): each lattice point's two products (a coordinate times its odd number,
// the next lattice line's one such step on) crossed and multiplied once more, taken whole as a
// signed number (its top bits are the well mixed ones).
uvec4 quickCellBits(vec2 i) {
    uvec2 c0 = uvec2(ivec2(i)) * uvec2(0x8da6b343u, 0xd8163841u);
    uvec2 c1 = c0 + uvec2(0x8da6b343u, 0xd8163841u);
    return uvec4(c0.x ^ c0.y, c1.x ^ c0.y, c0.x ^ c1.y, c1.x ^ c1.y) * 0x2C1B3C6Du;
}
float noiseQuick(vec2 p) {
    vec2 i = floor(p), u = p - i;
    u *= u * (3.0 - 2.0 * u);
    vec4 v = vec4(ivec4(quickCellBits(i)));
    vec2 r = mix(v.xz, v.yw, u.x);
    return mix(r.x, r.y, u.y) * (1.0 / 4294967296.0) + 0.5;
}
// Two such noises from one lattice (the caustics' two nets): the whole hash (its bottom half
// moves the top one's value by under 1 / 65536) and its bottom half moved to the top of a
// signed number.
vec2 noise2Quick(vec2 p) {
    vec2 i = floor(p), u = p - i;
    u *= u * (3.0 - 2.0 * u);
    uvec4 h = quickCellBits(i);
    vec4 hi = vec4(ivec4(h)), lo = vec4(ivec4(h << 16u));
    vec4 upper = mix(vec4(hi.xz, lo.xz), vec4(hi.yw, lo.yw), u.x);
    return mix(upper.xz, upper.yw, u.y) * (1.0 / 4294967296.0) + 0.5;
}

// One octave of value noise standing in for two (0.65 of one and 0.35 of one at twice its
// rate) where the finer one adds little (the ink's, the paint's and the leaves' edges and the
// chrome's bands come out smoother): its spread narrowed to theirs (√(0.65² + 0.35²) of its
// own), so as much of the picture passes a threshold.
float fbmSpread(float n) {
    return 0.5 + 0.738 * (n - 0.5);
}

#if STYLE == MOUNTAINS
// The mountains' three ridge lines, 0…1 along the bar, back to front (a step of 1/255 of a
// ridge is a seventh of a pixel at most).
float mountainRidge(int k) {
    float fk = float(k);
    return ridge(P.x + fk * 97.0, 0.012 + 0.008 * fk, 2);
}
vec4 columnProfile(int row) {
    return vec4(mountainRidge(0), mountainRidge(1), mountainRidge(2), 0.0);
}
#endif

// Liquid: the mesh gradient, and the many styles that dress it.
vec3 liquidScene() {
    vec2 uv = P * vLiquidInvS;
#if STYLE == ABS_GLASS
    // The glass's bend and, where it runs high, its highlight, from one noise. The bend is up
    // and down only: the mesh is taken from the column strips.
    float glass = noiseColumns(P * vec2(0.02, 0.08) + T * 0.1);
    uv.y += glass * 0.5 - 0.25;
#endif
    // The flutes, 9 pt wide: where the pixel lies across its flute (0…1), and the bend down
    // towards its sides (the mesh is taken along its column, so the bend is up and down only).
    float flute = fract(P.x * (1.0 / 9.0));
    if (STYLE == FLUTED_GLASS) {
        float s = flute * 2.0 - 1.0;
        uv.y += s * s * 0.06;
    }
#if STYLE == WATERCOLOR
    // Watercolor: the paper's bend, up and down only, from the column strips (see
    // paperBendStrip); the paint drifts slowly over it.
    uv.y += vPaperBend.x + vPaperBend.y * P.x;
#endif
#if STYLE == ABS_INK
    // The ink's paper is the mesh's middle row alone, at 30 % (see meshScaled): its tint
    // changes along the bar only, and the pixel spares the blend between the rows.
    vec3 col = vMeshMidLine0 + vMeshMidLine1 * P.x;
#elif MESH_ROWS_IN_POINTS
    vec3 col = meshInPoints();
#else
    vec3 col = mesh(uv);
#endif
    float h = S.y;

    if (STYLE == VIVID || STYLE == ABS_MESH) {
        col = clamp(col, 0.0, 1.0);  // saturated in the vertex stage (see meshColumnAt)
    } else if (STYLE == ROOM) {
        col *= 0.72;
        float wx = U_NOTCH.w;
        float win = fill(sdBox(P, vec2(wx, 0.42 * h), vec2(0.9 * h, 0.3 * h)));
        vec3 sky = mix(vFramePal[0], vec3(1.0), 0.35);
        float bars = max(fill(abs(P.x - wx) - 0.6), fill(abs(P.y - 0.42 * h) - 0.6));
        over(col, mix(sky, col * 0.5, bars), win);
        over(col, vec3(1.0, 0.85, 0.6), glow(P, vec2(0.2 * S.x, 0.3 * h), 1.6 * h, 0.35));
        over(col, col * 0.6, smoothstep(0.8 * h, h, P.y));
    } else if (STYLE == MOUNTAINS) {
#if STYLE == MOUNTAINS
        // The ridge lines from the column profile (see columnProfile).
        vec3 ridges = profileAt(0).xyz;
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float top = h * (0.25 + 0.2 * fk) + h * (0.5 - 0.1 * fk) * ridges[k];
            // The ridge's rock colour is mixed once a frame (see frameColors); its cover is
            // within 0…1 already.
            col = mix(col, vFramePal[k], fill(top - P.y));
        }
#endif
    } else if (STYLE == GLASS_DROPS) {
        vec2 cell = vec2(12.0, 9.0);
        vec2 c = floor(P / cell);
        // The drop's numbers from one hash: where it stands (six bits across, six down), its
        // size (six), whether it is there (four), whether it slides (four) and when (six).
        uint k = mixBits(uint(int(c.x) * 131 + int(c.y)) * 0x9E3779B1u + 5u * 0x85EBCA77u);
        vec4 b = vec4(uvec4(k, k >> 6, k >> 12, k >> 26) & 63u) * (1.0 / 64.0) + 1.0 / 128.0;
        vec2 b4 = vec2(uvec2(k >> 18, k >> 22) & 15u) * (1.0 / 16.0) + 1.0 / 32.0;
        float slide = b4.y > 0.8 ? fract(T * 0.05 + b.w) * 3.0 * cell.y : 0.0;
        vec2 at = (c + 0.25 + 0.5 * b.xy) * cell + vec2(0.0, slide);
        float r = 1.2 + 2.6 * b.z;
        float ir = 1.0 / r, dist = length(P - at), ld = dist * ir;
        vec2 d = (P - at) * ir;
        float inside = fill(dist - r) * step(0.35, b4.x);
        vec3 seen = mesh(vec2(uv.x, 1.0 - uv.y)) * 1.1;
        seen += 0.5 * smoothstep(0.5, 0.0, length(d + vec2(0.35, 0.45)));
        seen *= 1.0 - 0.35 * smoothstep(0.6, 1.0, ld);
        over(col, seen, inside);
    } else if (STYLE == SILK) {
        // The fold, wave(0.006 x + 0.25 wave(0.03 y + 0.07 T) + 0.05 T), its waves written out
        // with the constants gathered (the phases the frame's: see gradientFrame): the inner
        // wave's quarter is 0.25 − 0.5 a² (3 − 2 a) over a, its distance from the middle of its
        // turn.
        float a = abs(fract(P.y * 0.03 + vGradientK.x) * 2.0 - 1.0);
        float b = abs(fract(P.x * 0.006 + vGradientK.y - 0.5 * a * a * (3.0 - 2.0 * a)) * 2.0 - 1.0);
        float fold = 1.0 - 2.0 * b * b * (3.0 - 2.0 * b);
        // The sheen, 0.25 max(fold, 0)⁸, as (0.8409 max(fold, 0))⁸ (0.8409⁸ = 0.25).
        float sheen = max(fold * 0.8409, 0.0);
        sheen *= sheen;
        sheen *= sheen;
        col = col * (0.82 + 0.22 * fold) + sheen * sheen;
    } else if (STYLE == COSMOS) {
        // The nebula: one octave of noise standing in for fbm's two (see fbmSpread).
        col = col * 0.35 * (0.4 + fbmSpread(noise(P * 0.02 + T * 0.01)));
        screen(col, vec3(1.0), starCells(8.0, 0.0, h, 0.3, 0.9, 11));
    } else if (STYLE == LAVA_LAMP) {
#if STYLE == LAVA_LAMP
        // The strip's blob (see lampColumn): its field, the squared radius over the squared
        // distance from its centre, squashed 2.2 times across (infinite at the centre, where
        // the ramps below clamp it).
        vec2 d = P * vLampBlob.zw - vLampBlob.xy;
        float field = 1.0 / dot(d, d);
        // The wax, smoothstep(0.8, 1.3, field) written out (the built-in costs about twice as
        // much on a software device), and its halo, a quarter of the ramp from 0.3 to 1.0
        // (straight: the smooth step's ease is lost in so faint a light).
        vec2 ramps = clamp(field * vec2(2.0, 1.0 / 0.7) - vec2(1.6, 0.3 / 0.7), 0.0, 1.0);
        ramps.x *= ramps.x * (3.0 - 2.0 * ramps.x);
        vec3 wax = min(ramps.x + 0.25 * ramps.y, 1.0) * (vLampWaxLine0 + vLampWaxLine1 * P.x);
        // The mesh darkened upwards, mix(0.35 col, col, 0.5 uv.y), and the wax laid over it as
        // screen does: col m (1 − wax) + wax.
        float m = 0.35 + 0.325 * uv.y;
        col = col * (m - m * wax) + wax;
#endif
    } else if (STYLE == AI_GLOW) {
        // (the mesh at 0.55 of its light: see meshScaled)
        // The glows along the bottom and the top, breathing (see gradientFrame): together
        // at most 1 (within a thousandth).
        vec2 glows = vGradientK.xy + vGradientK.zw * P.y;
        for (int i = 0; i < 4; ++i) glows *= glows;
        col += (glows.x + glows.y) * vFlow * (1.0 - col);
    } else if (STYLE == BLINDS) {
        // The slat's light, smoothstep(0.15, 0.3, slat) · smoothstep(0.75, 0.6, slat): the
        // two ramps never overlap, so their product is the smooth step of the nearer. The
        // slats' phase and the beam along the bar are the frame's and the strip's (see
        // gradientFrame, blindsStrip).
        // The slat runs from 0.15 to 0.75 of its turn, here (its phase a twentieth of a turn
        // on) from 0.2 to 0.8: 0.3 − |slat − 0.5| is the nearer ramp's.
        float across = abs(fract(vGradientK.x * P.x + vGradientK.y * P.y + vGradientK.z) - 0.5);
        float light = clamp(2.0 - across * (1.0 / 0.15), 0.0, 1.0);
        light *= light * (3.0 - 2.0 * light) * (vWaveS.x + vWaveS.y * P.x);
        // The mesh at 0.6 of its light between the slats (see meshScaled), 1.15 of it in
        // the full beam, warmed: mesh (0.6 + 0.55 light) + (0.12, 0.09, 0.04) light.
        col += light * (col * (0.55 / 0.6) + vec3(0.12, 0.09, 0.04));
    } else if (STYLE == ABS_GLASS) {
#if STYLE == ABS_GLASS
        float shine = clamp((glass - 0.62) * (1.0 / 0.08), 0.0, 1.0);
        col += shine * shine * (1.05 - 0.7 * shine);  // 0.35 of the smooth step
#endif
    } else if (STYLE == ABS_FLOW) {
        // (the mesh at 0.7 of its light: see meshScaled)
        // The lines' heights from their cubics across the strip (see flowLinesStrip).
        float s = vWaveS.x + vWaveS.y * P.x;
        vec3 y = vWaveA + s * (vWaveB + s * (vWaveC + s * vWaveD));
        // Their glow falls off as e^(−k d), here as (1 − k d / 16)^16: within 0.02 of it, for
        // a fraction of the price.
        vec3 glowing = max(1.0 - abs(P.y - y) * (vec3(0.6, 0.5, 0.4) / 16.0), 0.0);
        for (int i = 0; i < 4; ++i) glowing *= glowing;
        // Each laid on as screen does (the glow is within 0…1 already; the colours brightened
        // once a frame, see frameColors): what each leaves of the way to white, 1 − glow ·
        // colour, times what the scene left of it, for one subtraction from white at the end.
        vec3 left = (1.0 - col) * (1.0 - glowing.x * vFramePal[0]) * (1.0 - glowing.y * vFramePal[1]) *
                    (1.0 - glowing.z * vFramePal[2]);
        col = 1.0 - left;
    } else if (STYLE == ABS_INK) {
#if STYLE == ABS_INK
        // The ink from one noise, its smooth step from 0.45 to 0.6 of fbmSpread's taken over
        // the noise itself, at 0.85, over the paper; the ink's colour is the frame's (see
        // frameColors).
        float n = noiseColumns(P * 0.035 + vec2(T * 0.04, 0.0));
        float ink = clamp((n - 0.43225) * (1.0 / (0.63550 - 0.43225)), 0.0, 1.0);
        ink *= ink * (2.55 - 1.7 * ink);
        col += (vFramePal[0] - col) * ink;
#endif
    } else if (STYLE == ABS_PEARL) {
#if STYLE == ABS_PEARL
        // (the mesh 45 % of the way to white: see meshScaled)
        // The sheen's shift and its highlights from one noise (the highlights where it shifts
        // the sheen most); its phase and the noise's drift are the frame's (see gradientFrame).
        float n = noiseColumns(P * vec2(0.015, 0.05) + vGradientK.w);
        float iri = vGradientK.x * P.x + vGradientK.y * P.y + vGradientK.z + 0.3 * n;
        // 0.5 + 0.5 cos(2π t) per channel, as (1 − 4 t²)² over t, iri + phase − 1/2 less its
        // nearest whole number (within 0.06); 0.12 of it as √0.12 of 1 − 4 t², squared.
        vec3 t = iri + vec3(0.0, 0.33, 0.67);
        t -= round(t);
        vec3 b = 0.34641 - 1.38564 * t * t;
        float shine = clamp((n - 0.6) * (1.0 / 0.3), 0.0, 1.0);
        col += b * b + shine * shine * (0.75 - 0.5 * shine);  // 0.25 of the smooth step
#endif
    } else if (STYLE == ABS_PRISM) {
        // The phase along the bands (see gradientFrame).
        float k = vGradientK.x * P.x + vGradientK.y * P.y + vGradientK.z;
        // 0.5 + 0.5 cos(2π (k + phase)) per channel, as absPearl's sheen: (1 − 4 t²)² over t,
        // k + phase − 1/2 less its nearest whole number.
        vec3 t = k + vec3(0.0, 0.33, 0.67);
        t -= round(t);
        vec3 b = 1.0 - 4.0 * t * t;
        // The beam, smoothstep(0.3, 0.5, wave(0.7 k)), as the smooth step over the way a from
        // the wave's crest (wave = 1 − 2 a² (3 − 2 a)) between where it passes 0.5 and 0.3:
        // the cubic is all but straight there (within 0.01).
        float a = abs(2.0 * fract(0.7 * k) - 1.0);
        float beam = clamp((0.3988 - a) * (1.0 / (0.3988 - 0.3264)), 0.0, 1.0);
        beam *= beam * (1.35 - 0.9 * beam);  // 0.45 of the smooth step
        vec3 lit = beam * (b * b);
        col += lit - lit * col;
    } else if (STYLE == LIVE_SKY) {
        // The sun's place and its glow's reach are worked out once a frame (see nightValues),
        // and so are its colours and the sky's share of the scene (see bar_vertex).
        float ds = length(P - vNightSun.xy);
        col = col * 0.65 + vFramePal[2];
        over(col, vFramePal[0], 0.5 * max(0.0, 1.0 - ds * vNightSun.z));
        over(col, vFramePal[1], fill(ds - 0.18 * h));
        // The clouds: one octave of value noise, its spread narrowed to two octaves' (the finer
        // is lost at this height); their cover its smooth step from 0.5 to 0.75 in one line.
        float cloud = clamp(2.952 * noise(vec2(P.x * 0.012 - T * 0.03, P.y * 0.06)) - 1.476, 0.0, 1.0);
        cloud *= cloud * (3.0 - 2.0 * cloud);
        over(col, mix(vec3(1.0), col, 0.25), cloud * 0.8);
    } else if (STYLE == ALBUM_GLOW) {
        // (the mesh at the scene's light: see meshScaled)
        // The glow about the notch, e^(−d), as (1 − d / 16)^16 (within 0.02); its reach and
        // colour are the frame's (see gradientFrame).
        float g = max(1.0 - length(P * vGradientK.xy + vGradientK.zw) * (1.0 / 16.0), 0.0);
        for (int i = 0; i < 4; ++i) g *= g;
        col += vFramePal[1] * g;
    } else if (STYLE == HOLO) {
        // The sheen's phase (see gradientFrame), bent by a noise.
        float k = vGradientK.x * P.x + vGradientK.y * P.y + vGradientK.z + 0.2 * noiseQuick(P * 0.04);
        // 0.5 + 0.5 cos(2π t) per channel, as (1 − 4 t²)² over t's distance from the nearest
        // whole number (within 0.06, as absPearl's sheen); 0.4 of it over 0.6 of the mesh (see
        // meshScaled).
        vec3 t = fract(k + vec3(0.5, 0.83, 1.17)) - 0.5, b = 0.632456 - 2.529822 * t * t;
        col += b * b + 0.08 * step(0.5, fract(P.y * 0.75));
    } else if (STYLE == CHROME) {
        float hgt = fbmSpread(noiseQuick(P * vec2(0.01, 0.05) + vec2(T * 0.05, 0.0)));
        float band = 0.5 + 0.5 * wave(hgt * 3.0 + uv.y * 0.5);
        vec3 metal = mix(vec3(0.12), vec3(0.95), band * band);
        // (the mesh is the metal's tint, mix(1, 1.5 colour, 0.7), already: see meshScaled)
        col = metal * col + 0.3 * smoothstep(0.85, 1.0, band);
    } else if (STYLE == RETRO) {
#if STYLE == RETRO
        // The band, from 0 above the top to 6 below the bottom (see retroStrip; 7, the last
        // colour again, only at a capsule's lower edge): its colour, pal(0.16 band − 0.06), the
        // frame's bytes for it (see vRetroBands).
        uint band = uint(clamp(vWaveA.x + vWaveA.y * P.x + vWaveA.z * P.y, 0.0, 7.0));
        uvec3 word = band >= 4u ? vRetroBands[1] : vRetroBands[0];
        vec3 paint = vec3((word >> ((band & 3u) << 3u)) & 0xFFu);
        col += paint * (1.0 / 255.0);  // a quarter of the mesh, three quarters of the band (see meshScaled)
#endif
        // The grain, 0.9…1 per half point: the cell's hash, one multiply-xorshift round, its
        // top 23 bits taken as a float's fraction in 1…2.
        uvec2 cell = uvec2(ivec2(P * 2.0));
        uint g = cell.x * 0x8da6b343u ^ cell.y * 0xd8163841u;
        g = (g ^ (g >> 15)) * 0x2C1B3C6Du;
        col *= 0.8 + 0.1 * uintBitsToFloat((g >> 9) | 0x3F800000u);
    } else if (STYLE == TOPO) {
        // One octave of value noise standing in for fbm's two (see fbmSpread): the contours
        // come out smoother.
        float hgt = fbmSpread(noiseQuick(P * 0.02 + T * 0.01)) * 7.0;
        float line = abs(fract(hgt) - 0.5);
        // (the mesh at 0.85 of its light: see meshScaled)
        col += 0.405 - 0.405 * smoothstep(0.03, 0.08, line);
    } else if (STYLE == CAUSTICS) {
        // The net where either of two noises crosses its middle: both from one lattice (two
        // noises for one's price), drifting together (see gradientFrame).
        vec2 ab = abs(noise2Quick(P * 0.08 + vGradientK.xy) - 0.5);
        float m = 1.0 - min(ab.x, ab.y) * 2.0, m2 = m * m, m4 = m2 * m2;
        float net = m4 * m4 * m2;
        // 0.7 of the scene, and 0.8 net of it 0.6 of the way to white.
        col = col * (0.7 + 0.32 * net) + 0.48 * net;
    } else if (STYLE == HALFTONE) {
        // The screen turned 45°, 4 pt a cell: where P lies in its cell from the middle,
        // fract(q) − 0.5 as (q − 0.5) less the nearest whole number.
        vec2 q = vec2(P.x + P.y, P.y - P.x) * 0.176775 - 0.5;
        vec2 cell = q - round(q);
        // The paper is the mesh three quarters white (see meshScaled): the mesh's darkness,
        // 1 − luma, is four times the paper's. The dot's radius 0.62 √dark = √(1.5376 (1 − luma)),
        // the luma's weights taken times 1.5376; its ink the frame's.
        float radius = sqrt(1.5376 - dot(col, vec3(0.4597424, 0.9025712, 0.1752864)));
        float dot1 = clamp((radius - length(cell)) * (4.0 * AAI) + 0.5, 0.0, 1.0);
        col = mix(col, vFramePal[0], dot1);
    } else if (STYLE == PX_WINTER) {
        col = mix(col * 0.35, col * 0.7, uv.y);
        float ground = h * 0.8;
        screen(col, vec3(1.0), starCells(10.0, 0.0, 0.5 * h, 0.5, 1.0, 3) * 0.8);
        int hc = int(floor(P.x / 30.0));
        float hx = (float(hc) + 0.5) * 30.0;
        float house = fill(sdBox(P, vec2(hx, ground - 3.0), vec2(6.0, 3.0)));
        float roof = gable(hx, ground - 11.0, ground - 6.0, 8.0);
        float lit = fill(sdBox(P, vec2(hx + 2.0, ground - 3.0), vec2(1.0, 1.0))) * step(0.3, rnd(hc, 9));
        over(col, vec3(0.12, 0.08, 0.1), house);
        over(col, vec3(0.93, 0.95, 1.0), roof);
        over(col, vec3(1.0, 0.8, 0.4), lit);
        if (rnd(hc, 10) > 0.55) {
            float fx = hx + 13.0;
            float tree = gable(fx, ground - 13.0, ground, 4.0);
            over(col, vec3(0.05, 0.3, 0.15), tree);
            float bulb = fill(length(fract(P / 2.0) * 2.0 - 1.0) - 0.5) * tree * step(0.7, rnd2(ivec2(P / 2.0)));
            over(col, pal(rnd2(ivec2(P / 2.0) + 3) + T * 0.2) + 0.4, bulb);
        }
        over(col, vec3(0.9, 0.93, 1.0), fill(ground - P.y));
        float fall = fract(rnd(int(floor(P.x / 3.0)), 2) - T * 0.06);
        float flake = step(0.92, rnd2(ivec2(floor(P.x / 2.0), floor((P.y / h - fall) * 12.0))));
        over(col, vec3(1.0), flake * 0.9);
    } else if (STYLE == LEAF_SHADOWS) {
        // (the mesh warmed a quarter of the way to the sunlight: see meshScaled) The leaves
        // sway (see gradientFrame); their edge is fbmSpread's from 0.52 to 0.58.
        float leaf = smoothstep(0.5271, 0.6084, noiseQuick(P * 0.05 + vGradientK.xy));
        // The shade, 1 − 0.38 leaf, times its cooler tint, mix(1, (0.85, 0.9, 1.05), leaf): taken
        // as the line between their ends (within 0.015 of their product).
        col *= 1.0 + leaf * vec3(-0.473, -0.442, -0.349);
    } else if (STYLE == WATERCOLOR) {
#if STYLE == WATERCOLOR
        // The pigment, smoothstep(0.3, 0.55, fbmSpread(n)), and its darker edge where
        // fbmSpread(n) is within 0.03 of 0.42, both taken over the noise itself.
        float n = noiseColumns(P * 0.04 + 3.0 + T * 0.05);
        float pigment = clamp((n - 0.22900) * (1.0 / (0.56775 - 0.22900)), 0.0, 1.0);
        float edge = clamp(1.0 - abs(n - 0.39160) * (1.0 / 0.04065), 0.0, 1.0);
        edge *= edge * (0.75 - 0.5 * edge);  // 0.25 of the smooth step
        // The paint covers 0.35 + 0.6 of the pigment's smooth step; the paper, grained, the rest.
        float cover = 0.35 + pigment * pigment * (1.8 - 1.2 * pigment);
        float paper = (0.96 + 0.04 * rnd2(ivec2(P * 2.0))) * (1.0 - cover);
        col = col * (cover - cover * edge) + vec3(0.97, 0.95, 0.9) * paper;
#endif
    } else if (STYLE == FLUTED_GLASS) {
        col *= 0.88 + 0.22 * smoothstep(0.0, 0.35, flute) * smoothstep(1.0, 0.6, flute);
        col += 0.12 * smoothstep(0.1, 0.0, abs(flute - 0.25));
    }
    return col;
}

// Flow: the palette strip scrolling left, and the music styles built on it.
vec3 flowScene() {
    vec3 col = vFlow;
    float h = S.y;
    if (STYLE == RIBBON) {
#if STYLE == RIBBON
        // (the flow strip at 0.55 of its light: see columnColors)
        // The ribbons' middles from their cubics across the strip (see flowLinesStrip), their
        // twists' phases now (see gradientFrame).
        float s = vWaveS.x + vWaveS.y * P.x;
        vec3 middle = vWaveA + s * (vWaveB + s * (vWaveC + s * vWaveD));
        for (int k = 0; k < 3; ++k) {
            float y = middle[k], twist = wave(P.x * 0.006 + vGradientK[k]);
            // 0.9 fill(|P.y − y| − width), the width 1 + 3.5 |twist|, in one clamp: 0.9 AAI
            // (1 + 3.5 |twist| − |P.y − y|) + 0.45 (0.9 AAI is vGradientK.w).
            float a = clamp((1.0 + 3.5 * abs(twist) - abs(P.y - y)) * vGradientK.w + 0.45, 0.0, 0.9);
            // Mixed in as what the pixel keeps and the ribbon's colour times its cover and
            // light: the light, 0.7 + 0.45 twist, is multiplied once instead of a channel each.
            col = col * (1.0 - a) + (vRibbonLine0[k] + vRibbonLine1[k] * P.x) * (a * (0.7 + 0.45 * twist));
        }
#endif
    } else if (STYLE == EQ_MIRROR) {
#if STYLE == EQ_MIRROR
        // (the flow strip at 0.45 of its light: see columnColors) The bars, one in each 6 pt
        // cell, 2 pt from its sides, reach half1 up and down from the middle: 0.46 h times the
        // level, (0.15 + 0.85 e) (1 + 0.3 e · beat) (0.35 + 0.65 |wave|) with the music's parts
        // worked out once a frame (see gradientFrame), the wave's phase and rate the cell's.
        float q = P.x * (1.0 / 6.0), cell = floor(q);
        int i = int(cell);
        float half1 = vGradientK.x + vGradientK.y * abs(wave(rnd(i, 3) + T * (0.4 + 0.5 * rnd(i, 4))));
        float bar = clamp(0.5 - max(abs(P.y - vGradientK.z) - half1, abs(q - cell - 0.5) * 6.0 - 2.0) * AAI, 0.0, 1.0);
        // Laid over the strip at 1.3 of its light (1.3 / 0.45 of the dimmed one) plus 0.1,
        // as what the pixel keeps of the dimmed strip and what the bar adds.
        col = col * (1.0 + (1.3 / 0.45 - 1.0) * bar) + 0.1 * bar;
#endif
    } else if (STYLE == EQ_PULSE) {
        // The music's numbers are worked out once a frame (see gradientFrame).
        vec2 q = P - vec2(U_NOTCH.w, 0.5 * h);
        float d = length(q * vec2(1.0, 1.0 / 0.6));
        float rings = wave(d * (1.0 / 60.0) - T * 0.5);
        // The rings fade as e^(−d / 0.35 w), here as (1 − k d)^64: within 0.005 of it.
        float fade = max(1.0 - d * vGradientK.x, 0.0);
        for (int i = 0; i < 6; ++i) fade *= fade;
        col *= 0.5 + 0.25 * energy();
        vec3 ink = palStrip((P.x + d) * vLayerK.y + fract(0.05 * T));  // the flow strip
        screen(col, ink, vGradientK.w * smoothstep(0.3, 1.0, rings) * fade);
        screen(col, vec3(1.0), vGradientK.z * max(0.0, 1.0 - length(q) * vGradientK.y));
    } else if (STYLE == EQ_SILK) {
        // The music's weights per frame (vNightK.yzw: 0.2 + 0.5 e, 0.2 + 0.2 e, 0.15 + 0.3 e·beat)
        // and the waves' phases (vGradientK.xy).
        float fold = wave(P.x * 0.005 + vNightK.y * wave(P.y * 0.04 + vGradientK.x) + vGradientK.y);
        col *= 0.75 + vNightK.z * fold;
        col += vNightK.w * pow6(max(fold, 0.0));
    }
    return col;
}

// The 3D aurora's shimmer along each curtain: three value noises over x, 4 pt apart, all
// from one hash per lattice point (10 bits each), drifting at 2.4 pt/s.
vec3 auroraNoise() {
    float p = P.x * 0.25 - T * 0.6;
    float i = floor(p), u = p - i;
    uint h0 = mixBits(uint(int(i)) * 0x9E3779B1u + 0x7F4A7C15u);
    uint h1 = mixBits(uint(int(i) + 1) * 0x9E3779B1u + 0x7F4A7C15u);
    vec3 n0 = vec3(uvec3(h0, h0 >> 10, h0 >> 20) & 0x3FFu), n1 = vec3(uvec3(h1, h1 >> 10, h1 >> 20) & 0x3FFu);
    return mix(n0, n1, u * u * (3.0 - 2.0 * u)) * (1.0 / 1024.0);
}

// Aurora: three curtains of light over a dark ground, faint rays. Rows are counted in device
// pixels here, the unit of the curtains' edges (see auroraColumn).
vec3 auroraScene() {
    float h = S.y;
    vec3 c0 = pick(0);
    float y = P.y * AAI;
    float ground = 0.7 + y * vGradientK.x;
    vec3 col = c0 * ground;
#if STYLE == AURORA3D && HAS(L_ITEMS)
    // The star of the triangle the pixel lies in (see auroraStar); the strips show none.
    col += fill(length(P - vAuroraStar.xy) - vAuroraStar.z) * vAuroraStar.w * (1.0 - col);
#endif
    // The curtains' light fades downwards the same way for all three: 0.95 − 1.2 v above the
    // middle, 0.7 − 0.7 v below it, the larger of the two.
    float fade = max(0.95 - y * vGradientK.y, 0.7 - y * vGradientK.z);
    vec4 cover = clamp(vAuroraLine0 + vAuroraLine1 * P.x + y, 0.0, 1.0);  // the curtains', the ground's
    vec3 a = fade * cover.xyz;
#if STYLE == AURORA3D
    a *= 0.55 + 0.45 * auroraNoise();
    for (int i = 0; i < 3; ++i) col = mix(col, vAuroraColor[i], a[i]);
#else
    // The three curtains laid over the ground one after another, as what each colour keeps of
    // the pixel in the end.
    float kept2 = 1.0 - a.z, w1 = a.y * kept2, kept12 = kept2 - w1, w0 = a.x * kept12;
    col = c0 * ((kept12 - w0) * ground) + vAuroraColor[0] * w0 + vAuroraColor[1] * w1 +
          vAuroraColor[2] * a.z;
#endif
    // The rays, 2 pt wide at the left of their 7 pt cells (see auroraRays).
    // Cells are counted from the strip's first; a ray that shines reaches below vGradientK.w.
    float q = P.x * (1.0 / 7.0) - vAuroraCell, c = floor(q);
    float end = vAuroraRay.x + c * (vAuroraRay.y + c * (vAuroraRay.z + c * vAuroraRay.w));
    bool lit = q - c < 2.0 / 7.0 && max(y, vGradientK.w) < end;
    col = lit ? col * 0.9 + 0.1 : col;
    if (STYLE == AURORA3D) col = mix(col, c0 * 0.25, cover.w);
    return col;
}

// Intelligence: the flow strip dim over the whole bar, a blurred band and a line at the
// bottom; translucent above.
vec4 intelligenceScene() {
    // The band: the smooth step in at its top edge less the one out at the bottom (see
    // gradientFrame); over it, a quarter of the strip's light everywhere.
    vec2 edges = clamp(P.y * (1.0 / 28.8) + vGradientK.xy, 0.0, 1.0);
    edges *= edges * (3.0 - 2.0 * edges);
    float a = P.y >= vGradientK.z ? 1.0 : 0.25 + 0.75 * 0.95 * (edges.x - edges.y);
    return vec4(vFlow, a);
}

// gridLine's lines with their width on screen given: fw, how much the coordinate changes from
// one pixel to the next, and 1 / fw.
float gridLineOnScreen(float coord, float halfWidth, float fw, float invFw) {
    float t = clamp((halfWidth - abs(fract(coord) - 0.5)) * invFw + 0.5, 0.0, 1.0);
    return mix(t * t * (3.0 - 2.0 * t), min(2.0 * halfWidth, 1.0), smoothstep(0.15, 0.4, fw));
}

#if STYLE == WAVES || STYLE == PAPER_WAVES
// The plain and the paper waves, with their numbers worked out once a frame (see
// gradientFrame): the wash as c0 plus a step per point down, the lines' cubics in device
// pixels, each crest's alpha as its strength times its width, and a quarter of 1 / the
// paper's shadow's reach (3 pt) in device pixels. A crest shows crest · clamp(0.5 + 0.5 AAI
// − |d|, 0, 1), d the device pixels below its line, here clamp(crest (0.5 + 0.5 AAI) −
// crest |d|, 0, crest); a fill a · clamp(0.5 + d, 0, 1) as clamp(a d + 0.5 a, 0, a).
vec3 layeredWaves() {
    float s = vWaveS.x + vWaveS.y * P.x, row = P.y * AAI;
    // From the front line back, as in wavesScene: R is what the layers in front leave of
    // those behind, each layer's crest white and its fill its colour.
    float R = 1.0, white = 0.0;
    vec3 acc = vec3(0.0);
    for (int i = 2; i >= 0; --i) {
        float d = row - (vWaveA[i] + s * (vWaveB[i] + s * (vWaveC[i] + s * vWaveD[i])));
        float across = abs(d), crest = 0.18 + 0.08 * float(i);
        float shown = clamp(vGradientK[i] - crest * across, 0.0, crest) * R;
        R -= shown;
        white += shown;
#if STYLE == PAPER_WAVES
        // The paper's layers are opaque; each shades what lies under it within 3 pt above
        // its line, by a quarter at the line, rising straight from nothing 3 pt above (below
        // the line the layer covers all there is to shade, but for the line's own antialiased
        // pixel).
        shown = clamp(d + 0.5, 0.0, 1.0) * R;
        R -= shown;
        acc += vWaveColor[i] * shown;
        R -= R * max(0.25 - across * vGradientK.w, 0.0);
#else
        float a = 0.55 + 0.15 * float(i);
        shown = clamp(a * d + 0.5 * a, 0.0, a) * R;
        R -= shown;
        acc += vWaveColor[i] * shown;
#endif
    }
    vec3 col = acc + white + (vPick[0] + P.y * vWaveWash) * R;
#if STYLE == PAPER_WAVES
    col *= 0.94 + 0.06 * rnd2(ivec2(P * 2.0));
#endif
    return col;
}
#endif

// Waves: three translucent wave layers over a vertical wash, and the styles built on them.
vec3 wavesScene() {
#if STYLE == WAVES || STYLE == PAPER_WAVES
    return layeredWaves();
#endif
    float h = S.y;
    float v = P.y * vWaveInvH;  // 0 at the top, 1 at the bottom
    vec3 col = mix(pick(0), vWaveWash, v);
    float energyLift = 1.0;
    if (STYLE == EQ_WAVE) energyLift = 0.3 + 0.9 * energy() + 0.35 * beatPulse() * energy();
    if (STYLE == SYNTHWAVE) {
        // The sun's glow (0.35 fading out at 2.5 h) and disc from one distance; the disc yellow
        // at its top, pink where it meets the horizon. The disc lies above the strips' split
        // row (see synthSplitRow): the items pass has none.
        vec2 sun = vec2(U_NOTCH.w, 0.55 * h);
        float dist = length(P - sun);
        col = mix(col, vec3(1.0, 0.35, 0.6), 0.35 * max(0.0, 1.0 - dist * 0.4 * vWaveInvH));
#if !HAS(L_ITEMS)
        float disc = fill(dist - 0.42 * h) * step(P.y, sun.y);
        float slit = step(0.55, fract((sun.y - P.y) * (1.0 / 3.0) + T * 0.2)) * step(sun.y - 0.3 * h, P.y);
        col = mix(col, mix(vec3(1.0, 0.85, 0.3), vec3(1.0, 0.25, 0.55), (v - 0.13) * (1.0 / 0.42)), disc * (1.0 - slit));
#endif
    }
#if STYLE == ABOVE_CLOUDS
    over(col, vec3(1.0, 0.95, 0.8), 0.45 * max(0.0, 1.0 - length(P - vec2(U_NOTCH.w, 0.2 * h)) * (0.5 * vWaveInvH)));
#else
    // The sun's glow, fading out at 2 h: divided by the height once a frame.
    if (STYLE == HILLS || STYLE == DUNES)
        over(col, vec3(1.0, 0.95, 0.8), 0.45 * max(0.0, 1.0 - length(P - vec2(U_NOTCH.w, 0.2 * h)) * (0.5 * vWaveInvH)));
#endif
#if WAVE_COLUMNS
    // The lines across this pixel's strip (see waveStrip). Their slopes stay under a third, so
    // the crest's width across the line is its height within 5 %: no slope is needed.
    float s = vWaveS.x + vWaveS.y * P.x;
    vec3 lineY = vWaveA + s * (vWaveB + s * (vWaveC + s * vWaveD));
#endif
#if STYLE == EQ_PEAKS
    // The peaks' lines from the tips of their cells (see peaksPiece): each rises straight from
    // its base to the tip in the cell's middle and falls back.
    vec3 tip = vec3(vPeakTips.x, P.x < vPeakEdge ? vPeakTips.y : vPeakTips.z, vPeakTips.w);
    vec3 toTip = 1.0 - abs(fract(P.x * vec3(1.0 / 40.0, 1.0 / 60.0, 1.0 / 80.0)) - 0.5) * 2.0;
    vec3 peakBase = vec3(0.35, 0.55, 0.75) * h;
    vec3 peakY = peakBase + (tip - peakBase) * toTip;
#endif
#if STYLE == ABOVE_CLOUDS
    // The clouds' bumps, |sin(P.x / 23 + 1.7 i + 0.2 T)| for line i, from one sine and cosine.
    vec2 bumpSC = sin(vec2(P.x * (1.0 / 23.0) + 0.2 * T) + vec2(0.0, 1.5707963));
#endif
    // The lines laid over the wash one after another, each its shadow (the paper styles), fill
    // and crest: worked out from the last line back as what each layer keeps of the pixel in
    // the end (R, what the layers above leave of those below): a multiply-add a colour for
    // each layer, and a white crest a number.
    float R = 1.0, white = 0.0;
    vec3 acc = vec3(0.0);
#if STYLE == SYNTHWAVE
    // The lines each piece of the synthwave's strips meets (see synthSplitRow): the upper the
    // first two, the lower the last two, all of the first one's fill over it.
    const int lastLine = HAS(L_ITEMS) ? 2 : 1, firstLine = HAS(L_ITEMS) ? 1 : 0;
#else
    const int lastLine = 2, firstLine = 0;
#endif
    for (int i = lastLine; i >= firstLine; --i) {
        float fi = float(i);
        float keep = 1.0;  // what the line's shadow leaves of what lies under it
        float speed = (0.9 + 0.35 * fi) * (i == 1 ? -1.0 : 1.0);
        float base = (0.35 + 0.2 * fi) * h;
        float amp = (0.13 - 0.025 * fi) * h * energyLift;
        float lambda = 150.0 + 70.0 * fi;
#if WAVE_COLUMNS
        float y = lineY[i], slope = 0.0;
#else
        float ph = TAU * P.x / lambda + speed * T + fi;
        float y = base + amp * sin(ph);
        float slope = amp * TAU / lambda * cos(ph);
#endif
        // The dunes' ridges: a triangle wave, sloping at most 1.6 amp / lambda (under a tenth),
        // so their crest needs no slope either.
        float ridge = fract(P.x / lambda + 0.1 * fi + 0.02 * T);
        if (STYLE == DUNES) {
            y = base + amp * (1.6 * abs(ridge - 0.5) - 0.4);
            slope = 0.0;
        }
#if STYLE == ABOVE_CLOUDS
        y -= 0.12 * h * abs(dot(bumpSC, vec2(cos(1.7 * fi), sin(1.7 * fi))));
#endif
#if STYLE == EQ_PEAKS
        y = peakY[i];
        slope = 3.0;
#endif
        vec3 c = vWaveColor[i];
        float a = 0.55 + 0.15 * fi;
        if (STYLE == PAPER_WAVES || STYLE == HILLS || STYLE == DUNES) {
            a = 1.0;
            // (the dunes' sand is mixed in once a frame: see waveColors)
            // (the paper's are paler behind: see waveColors)
            if (STYLE == HILLS) c = mix(c, vec3(1.0), 0.1 * (2.0 - fi));
            // The smooth step from 3 pt above the line down to it, by a multiplication.
            float rise = clamp((P.y - y) * (1.0 / 3.0) + 1.0, 0.0, 1.0);
            float shadow = P.y <= y ? rise * rise * (3.0 - 2.0 * rise) : 0.0;
            keep = 1.0 - 0.25 * shadow;
        }
        if (STYLE == HILLS) c = mix(c, vec3(0.25, 0.55, 0.3), 0.35);
        if (STYLE == DUNES) c *= ridge < 0.5 ? 1.0 : 0.75;
        // The fill below the line and the crest along it from one distance, in device pixels
        // below the line: fill(y − P.y) and fill(|P.y − y| / √(1 + slope²) − 0.5).
        float d = (P.y - y) * AAI;
        float fillA = a * clamp(0.5 + d, 0.0, 1.0);
        float crest = 0.18 + 0.08 * fi;
        if (STYLE == EQ_PEAKS || STYLE == EQ_WAVE || STYLE == SYNTHWAVE) crest = 0.7;
        float across = abs(d);
#if !WAVE_COLUMNS
        across *= inversesqrt(1.0 + slope * slope);
#endif
        // The crests are white but for the two styles whose crests take the palette's colours:
        // a colour known here is no flat value to read per pixel.
        vec3 crestInk = STYLE == EQ_PEAKS || STYLE == SYNTHWAVE ? vWaveCrest[i] : vec3(1.0);
        float shown = crest * clamp(0.5 + 0.5 * AAI - across, 0.0, 1.0) * R;
        R -= shown;
        if (STYLE == EQ_PEAKS || STYLE == SYNTHWAVE) acc += crestInk * shown; else white += shown;
        shown = fillA * R;
        R -= shown;
        acc += c * shown;
        R *= keep;
    }
#if STYLE == SYNTHWAVE && HAS(L_ITEMS)
    acc += vWaveColor[0] * (0.55 * R);
    R *= 0.45;
#endif
    col = acc + white + col * R;
    if (STYLE == RAIN) {
        col *= 0.8;
        over(col, vec3(0.85, 0.9, 1.0), 0.55 * rainStreaks(160.0, 0.25, 7.0, 0.55, 0.8));
    } else if (STYLE == AQUARIUM) {
#if STYLE == AQUARIUM && WAVE_QUADS
        // The fish of this pixel's quad in the items pass, if any (see waveQuad). q: from the fish's centre, head
        // first. The body's edge from the squared distance: (|q′|² − 1) / 2 is |q′| − 1 near
        // the edge.
        vec2 q = (P - vFish.xy) * vec2(vFish.z, 1.0);
        vec2 qe = q * vec2(0.25, 1.0 / 1.8);
        float body = fill((dot(qe, qe) - 1.0) * 0.9);
        // The tail: from 3.5 to 7.5 pt behind, widening (nothing ahead of 3.5, where its
        // height would be below 0).
        float tailFin = step(-7.5, q.x) * step(abs(q.y), (-3.5 - q.x) * 0.6);
        col = mix(col, vFishInk, max(body, tailFin));
        // The bubble of this pixel's quad, if any (see waveQuad).
        vec2 qb = P - vBubble;
        float bubble = fill((dot(qb, qb) - 0.81) * (0.5 / 0.9));
        col = mix(col, vec3(0.9, 0.97, 1.0), 0.5 * bubble);
#endif
    } else if (STYLE == FLIGHT) {
        // The clouds below the horizon (0.38 h), in perspective: 6 / the row's depth below it
        // over the scene's height, the cloud layer's lattice 0.35 of that. One octave of value
        // noise, its spread narrowed to two octaves' (the finer is lost at this height), the
        // cover its smooth step from 0.45 to 0.75 in one line. Above the horizon the cloud fades
        // to nothing and the depth is held finite, so the rows there need no branch.
        float hz = 0.38 * h;
        float r = 2.1 / max(P.y - hz + 0.5, 0.5);
        float n = noise(vec2((P.x - U_NOTCH.w) * r * 0.25, r * h + 1.4 * T));
        float cloud = clamp(2.46 * n - 1.0633, 0.0, 1.0);
        float fade = clamp((P.y - hz) * 0.25, 0.0, 1.0);
        col = mix(col, vFramePal[0], cloud * cloud * (3.0 - 2.0 * cloud) * fade * fade * (3.0 - 2.0 * fade));
    } else if (STYLE == OCEAN3D) {
#if STYLE == OCEAN3D
        // The crests in perspective below the horizon (0.38 h): r = 6 q is the depth over the
        // scene's height, q held finite above the horizon, where the crests fade to nothing. Along
        // the sea g = ((x − notch) r / 4, r h + 4 T), the crest's phase 0.08 g.x + 0.2 sin(0.9 g.y)
        // + 0.12 g.y, the sine taken as wave a quarter turn on; its parts fixed for a frame are
        // worked out once (see gradientFrame).
        float q = 1.0 / max(P.y - vGradientK.x, 0.5);
        float phase = q * (0.12 * P.x + vGradientK.y) + 0.2 * wave(q * vGradientK.z + vGradientK.w) + 0.48 * T;
        // 0.5 + 0.5 wave(x) is the smooth step of the triangle wave 1 − |2 fract(x) − 1|.
        float tri = 1.0 - abs(2.0 * fract(phase) - 1.0), crest = pow6(tri * tri * (3.0 - 2.0 * tri));
        // Screened at half the crest's strength, fading in from the horizon down (within 0…1).
        float fade = clamp((v - 0.38) * (1.0 / 0.62), 0.0, 1.0);
        vec3 lit = crest * fade * fade * (3.0 - 2.0 * fade) * vec3(0.425, 0.475, 0.5);
        col += lit - lit * col;
#endif
    } else if (STYLE == SYNTHWAVE) {
#if HAS(L_ITEMS)
        // The grid on the ground, below the strips' split row (see synthSplitRow).
        float hz = 0.62 * h;
        if (P.y > hz) {
            float q = P.y - hz + 0.6, r = 1.0 / q;  // r: the depth over the scene's height
            float z = r * h, dx = P.x - U_NOTCH.w;
            // The lines' coordinates change per pixel by 0.6 AA r (1 + |dx| r) across and by
            // 2 AA z r along: their width on screen from the perspective, not by derivatives.
            float fx = 0.6 * AA * r * (1.0 + abs(dx) * r);
            float gx = gridLineOnScreen(dx * r * 0.6, 0.0075 * z, fx, 1.0 / fx);
            float gz = gridLineOnScreen(z * 2.0 + T * 1.2, 0.06, 2.0 * AA * z * r, q * q * 0.5 * AAI * vWaveInvH);
            float line = max(gx, gz);
            col = mix(col * 0.4, vec3(1.0, 0.3, 0.9), line * 0.8);
        }
#endif
    } else if (STYLE == OCEAN_HIGH) {
        // The foam: noise's value noise written out, its four lattice hashes from two products
        // a coordinate (the next lattice line's one step on), the cover its smooth step from 0.62
        // to 0.7, laid 0.6 of the way to white (within 0…1 already).
        vec2 fp = vec2(P.x * 0.04 + P.y * 0.1 - T * 0.4, P.y * 0.2 - T * 0.1), fi = floor(fp), fu = fp - fi;
        fu *= fu * (3.0 - 2.0 * fu);
        uvec2 c0 = uvec2(ivec2(fi)) * uvec2(0x8da6b343u, 0xd8163841u), c1 = c0 + uvec2(0x8da6b343u, 0xd8163841u);
        uvec4 fh = uvec4(c0.x ^ c0.y, c1.x ^ c0.y, c0.x ^ c1.y, c1.x ^ c1.y);
        fh ^= fh >> 15u;
        fh *= 0x2C1B3C6Du;
        fh ^= fh >> 12u;
        vec4 fv = vec4(fh >> 8u) * (1.0 / 16777216.0);
        vec2 fr = mix(fv.xz, fv.yw, fu.x);
        float foam = clamp((mix(fr.x, fr.y, fu.y) - 0.62) * 12.5, 0.0, 1.0);
        col += (vec3(0.95, 0.98, 1.0) - col) * (foam * foam * (1.8 - 1.2 * foam));
        // A glitter in 1.5 % of the cells of 2/3 pt, changing six times a second: rnd2's hash
        // compared whole (its number passes 0.985 where the hash reaches 0xFC28F600), and laid
        // 0.7 of the way to white.
        ivec2 gc = ivec2(P * 1.5) + ivec2(int(T * 6.0), 0);
        bool glitter = mixBits(uint(gc.x) * 0x8da6b343u ^ uint(gc.y) * 0xd8163841u) >= 0xFC28F600u;
        col = glitter ? col * 0.3 + 0.7 : col;
    } else if (STYLE == UNDERWATER) {
        // The light's rays along slanting lines, from value noise across them that drifts
        // sideways (two lattice values a pixel, where one that changes in place over time
        // takes four), the lattice's values from a hash of floats (fract(k · 0.1031), times
        // itself plus 33.33, doubled times itself, its fraction): no integer work.
        float p = (P.x + P.y * 0.4) * 0.05 + T * 0.2, i = floor(p), u = p - i;
        vec2 k = fract(vec2(i, i + 1.0) * 0.1031);
        k *= k + 33.33;
        k = fract((k + k) * k);
        float ray = mix(k.x, k.y, u * u * (3.0 - 2.0 * u));
        // Screened over the water, a = 0.7 ray³ of the way to its light (less downwards), and
        // darkened by a quarter downwards: col (1 − a L) d + a L d, within 0…1 already.
        float dark = 1.0 - 0.25 * v, ad = ray * ray * ray * (0.7 - 0.7 * v) * dark;
        vec3 lit = ad * vec3(0.8, 0.95, 1.0);
        col = col * (dark - lit) + lit;
#if STYLE == UNDERWATER && WAVE_QUADS
        // The bubble of this pixel's quad in the items pass (see waveQuad). The ring from the squared
        // distance: (|q|² − 1.2²) / 2.4 is |q| − 1.2 near the ring.
        vec2 qb = P - vBubble;
        float bubble = fill(abs(dot(qb, qb) - 1.44) * (1.0 / 2.4) - 0.35);
        col = mix(col, vec3(0.9, 1.0, 1.0), 0.7 * bubble);
#endif
    } else if (STYLE == POND) {
#if STYLE == POND
        // Mixed a little over a third of the way to 0.6 c2 (that part worked out once a frame).
        col = col * 0.65 + vFramePal[0];
        // The ring of the pixel's 60 pt cell, of the three the strip may meet (see pondStrip).
        vec4 rip = P.x < vPondEdge.x ? vPondRing[0] : (P.x < vPondEdge.y ? vPondRing[1] : vPondRing[2]);
        vec2 d = (P - rip.xy) * vec2(1.0, 1.0 / 0.45);
        float ring = max(0.0, 1.0 - abs(length(d) - rip.z) * (1.0 / 1.2)) * rip.w;
        col += ring * (1.0 - col);
#endif
#if STYLE == POND && WAVE_QUADS
        // The lily pad of this pixel's quad in the items pass (see waveQuad), 7 × 3 pt.
        vec2 q = (P - vBubble) * vec2(1.0 / 7.0, 1.0 / 3.0);
        // The leaf's edge from the squared distance, as the fish's; cut by its notch, the wedge
        // to the right of its middle within half as far up and down.
        float leaf = fill((dot(q, q) - 1.0) * 1.5) * step(q.x * 0.5, abs(q.y));
        col = mix(col, vec3(0.2, 0.5, 0.25), leaf);
#endif
    } else if (STYLE == PAPER_WAVES) {
        col *= 0.94 + 0.06 * rnd2(ivec2(P * 2.0));
    }
    return col;
}
