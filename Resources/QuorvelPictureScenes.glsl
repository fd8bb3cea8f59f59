// Part of the bar's shader (joined into Quorvel.glsl's fragment stage by the engine's loader):
// the picture scene families — starfield, snow, comet, lava, city, sunset sea, fireflies,
// equaliser — with the styles that dress each of them.

// Value noise for the fog, 0…15, smooth between lattice points, from one hash per lattice
// column holding its first eight rows (four bits a value): two hashes a pixel where noise()
// takes four. The fog's rows are few (the bar is three or four cells tall): one shift brings
// the pixel's row and the next to the bottom of the column's hash.
float fogNoise(vec2 p, int seed) {
    vec2 i = floor(p);
    vec2 u = p - i;
    u = u * u * (3.0 - 2.0 * u);
    uint k = uint(int(i.x)) * 0x9E3779B1u + uint(seed) * 0x85EBCA77u;
    uint r = uint(int(i.y) & 7) * 4u;
    uint a = mixBits(k) >> r, b = mixBits(k + 0x9E3779B1u) >> r;
    vec4 v = vec4(uvec4(a, b, a >> 4u, b >> 4u) & 15u);
    return mix(mix(v.x, v.y, u.x), mix(v.z, v.w, u.x), u.y);
}

// The same noise for the orbit's land, whose rows wrap round every eight (the column's hash
// turned so the pixel's row and the next, row 0 after row 7, are at its bottom): 0…15.
float landNoise(vec2 p, int seed) {
    vec2 i = floor(p), u = p - i;
    u = u * u * (3.0 - 2.0 * u);
    uint k = uint(int(i.x)) * 0x9E3779B1u + uint(seed) * 0x85EBCA77u;
    uint r = uint(int(i.y) & 7) * 4u;
    uvec2 ab = uvec2(mixBits(k), mixBits(k + 0x9E3779B1u));
    ab = (ab >> r) | ((ab << (28u - r)) << 4u);
    vec2 row = vec2(ab & 15u), next = vec2((ab >> 4u) & 15u);
    return mix(mix(row.x, row.y, u.x), mix(next.x, next.y, u.x), u.y);
}

// Compositing a white or grey light by weights written out (one multiply-add a channel where
// mix() takes two): `a` must already be within 0…1.
void overGrey(inout vec3 col, float grey, float a) {
    col = col * (1.0 - a) + grey * a;
}
void screenWhite(inout vec3 col, float a) {
    col = col * (1.0 - a) + a;
}

// The starfield's stars, one in every 9 pt cell (rnd4(cell, 1)'s bytes: where it stands across
// and down, its size and the rate of its twinkle, and the twinkle's phase), the bytes'
// scaling folded into the constants: brightness 0…1 at P. The twinkle goes up and down
// evenly (a smooth wave's price for a difference no one sees in a star).
float nightStars(float h) {
    float cell = floor(P.x * (1.0 / 9.0));
    uint k = mixBits(uint(int(cell)) * 0x9E3779B1u + 0x85EBCA77u);
    vec4 b = vec4(uvec4(k, k >> 8, k >> 16, k >> 24) & 0xFFu);
    vec2 at = vec2(cell * 9.0 + 1.8105469 + 0.02109375 * b.x, (b.y + 0.5) * (h * (1.0 / 256.0)));
    float r = 0.3519531 + 0.00390625 * b.z;
    float turn = 0.00390625 * b.w + (0.13 * T + 0.0019531) + (0.35 / 256.0 * T) * b.z;
    return fill(length(P - at) - r) * (1.0 - 0.8 * abs(fract(turn) * 2.0 - 1.0));
}

// A jellyfish's colour: tailPick(r) over the first three colours of the palette's tail at
// most (the same for palettes of up to four colours), the palette's size from the flat lane.
vec3 jellyColour(float r) {
    float k = floor(r * clamp(floor(vBarFlags.z) - 1.0, 1.0, 3.0));
    return k < 1.0 ? vTail[0] : (k < 2.0 ? vTail[1] : vTail[2]);
}

// The rain forest's rain: rainStreaksAt(drop, 1 / fall, fall / 6, 0.15, 0.6, 0.7) with its
// numbers for the frame worked out in the vertex stage (vNightK.yzw) and the streak's edge a
// straight ramp over a pixel (no division by the pixel's size).
float forestRain() {
    float qx = P.x + P.y * 0.15;
    float cell = floor(qx * 0.2);
    uint k = mixBits(uint(int(cell)) * 0x9E3779B1u + 41u * 0x85EBCA77u);
    float head = float(k & 0xFFu) * (1.0 / 256.0) + 1.0 / 512.0;
    float lx = qx - cell * 5.0 - 2.5;
    float t = clamp(1.0 - fract(P.y * vNightK.z - vNightK.y + head) * vNightK.w, 0.0, 1.0);
    float edge = clamp((0.35 + AA - abs(lx)) * AAI, 0.0, 1.0);
    return ((k >> 8) & 0xFFu) <= 153u ? t * t * (3.0 - 2.0 * t) * edge : 0.0;
}

// The moon: a disc of radius r at c, `dist` from P, lit by its phase (0 new, 0.5 full: the right
// side waxes first; worked out per frame: cos 2π·phase in vNightK.y, and 1 while it waxes, −1
// after, in vNightK.z; 1 / r in vNightK.w), with a few darker seas.
void moonDisc(inout vec3 col, vec2 c, float r, float dist) {
    vec2 d = (P - c) * vNightK.w;
    float disc = fill(dist - r);
    float k = vNightK.y * sqrt(max(1.0 - d.y * d.y, 0.0));
    float lit = smoothstep(-0.06, 0.06, vNightK.z * d.x - k);
    float seas = smoothstep(8.25, 11.25, fogNoise(d * 2.2 + 3.0, 27)) * 0.18;  // noise 0…15
    vec3 moonCol = vec3(0.97, 0.95, 0.88) - seas;
    over(col, mix(col * 0.85 + 0.05, moonCol, lit), disc);
}

// Starfield: a wash with a drifting glow, twinkling stars, a shooting star every 5 s; and
// the night scenes built over it.
vec3 starfieldScene() {
    float h = S.y, w = S.x;
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2);
    bool tod = FAM_TOD;
    float v = P.y * vNightK.x;
#if HILL_COLUMNS
    // The wash and the glow along the bar from the column strips (see valleyColumn), over the
    // time-of-day sky.
    vec3 col = vColumnPal[0] + (vSky[0] + vSky[1] * max(0.0, 1.0 - 2.0 * v) +
                                vSky[2] * max(0.0, 2.0 * v - 1.0)) * vColumnPal[1].x;
#else
    // c0 at the ends, c1 in the middle (per frame: 2 / the width in vNightGlow.x).
    vec3 col = c0 + (c1 - c0) * max(0.0, 1.0 - abs(P.x * vNightGlow.x - 1.0));
    // The time-of-day sky, grad3 down the height, over three quarters (see bar_vertex).
    if (tod)
        col = 0.25 * col + vSky[0] + vSky[1] * max(0.0, 1.0 - 2.0 * v) +
              vSky[2] * max(0.0, 2.0 * v - 1.0);
    // A drifting glow four bar heights wide: its height is left out (0.35 / its radius in
    // vNightGlow.z).
    float glow = max(0.0, 0.35 - abs(P.x - vNightGlow.y) * vNightGlow.z);
    col += (c2 - col) * glow;
#endif
#if NIGHT_SHOTS && !HAS(L_ITEMS)
    // The stars and the shooting star are the items pass's (see starTriangle).
#else
    // Fainter by day in the time-of-day styles, and in the neon rain.
    float arc = sunArc();
    float starsOn = tod && arc > 0.0 && arc < 1.0 ? 0.15 : (STYLE == PX_NEON_RAIN ? 0.3 : 1.0);
    float stars = starsOn * nightStars(h);
#if NIGHT_ITEMS
    // The shooting star (see shotUnits for the units): the trail's edge from the squared
    // distance to it ((d² − 0.7²) / 1.4 being d − 0.7 near it), brightening from the tail's end
    // to the head; the head's glow, 1 − d / 5 for d < 5 by (1 − d² / 25)² (within 0.08, and no
    // root).
    vec2 at = vShootAt;
    float beyond = at.x - clamp(at.x, 0.0, vShootK.x), ahead = at.x - vShootK.x;
    float across = at.y * at.y;
    float trail = clamp(vShootK.z - (across + beyond * beyond), 0.0, 1.0) * (at.x - beyond) * vShootK.y;
    float g = max(0.0, 0.9486833 - vShootK.w * (across + ahead * ahead));
    float shot = max(trail, g * g);
#else
    float shot = 0.0;  // none in the neon rain
#endif
    // The stars and the shooting star, both white over the wash, laid on at once.
    screenWhite(col, stars + shot - stars * shot);
#endif

    if (STYLE == MOON) {
        vec2 mc = vec2(vBar.w, 0.5 * h);
        float dist = length(P - mc);
        moonDisc(col, mc, 0.36 * h, dist);
        over(col, vec3(0.9, 0.95, 1.0), 0.18 * max(0.0, 1.0 - dist * (0.5 * vNightK.x)));
    } else if (STYLE == FOG_FOREST || STYLE == RAIN_FOREST) {
        // The rows' and the fog's colours are mixed once a frame (see frameColors), their
        // pines' heights worked out (see nightValues); the covers are within 0…1 already. The
        // back row keeps every pine of its 11 pt cells, the front row 65 % of its 19 pt cells'.
        float back = pineCells(11.0, h + 1.0, vNightSun.xy, 256u, 81);
        col = mix(col, vFramePal[0], back);
        if (STYLE == FOG_FOREST) {
            vec2 fp = vec2(P.x * 0.018 - T * 0.06, P.y * 0.15);
            float fog = fogNoise(fp, 91);
            // smoothstep(0.35, 0.8) of the octaves' sum, the noise being 0…15.
            float thick = 0.3 + 0.5 * P.y * vNightK.x;
            col = mix(col, vFramePal[1], smoothstep(6.5, 14.0, fog) * thick);
        }
        float front = pineCells(19.0, h + 1.0, vNightSun.zw, 166u, 84);
        col = mix(col, vFramePal[2], front);
        if (STYLE == RAIN_FOREST) {
            col *= 0.85;
            col += (vec3(0.8, 0.88, 1.0) - col) * (0.5 * forestRain());
        }
    } else if (STYLE == CASTLES) {
        float hill = h * (0.72 + 0.12 * ridge(P.x, 0.01, 1));
        int c = int(floor(P.x / 140.0));
        float cx = (float(c) + 0.5) * 140.0 + 30.0 * (rnd(c, 1) - 0.5);
        // The keep and its two towers as boxes with square corners (no one sees them at this
        // size) whose bottoms are left out: they stand on the hill, which covers the same below.
        // The towers are one box mirrored about the keep, the left one the taller.
        float ax = abs(P.x - cx);
        float keep = max(ax - 0.144 * h, hill - 0.42 * h - P.y);
        float tower = max(abs(ax - 0.3 * h) - 0.07 * h, hill - (P.x < cx ? 0.6 : 0.52) * h - P.y);
        float crenel = step(0.5, fract(P.x / 2.0)) * step(P.y, hill - 0.5 * h);
        float castle = fill(min(keep, tower)) * (1.0 - crenel * step(hill - 0.62 * h, P.y)) * step(0.3, rnd(c, 2));
        vec3 dark = mix(c0, vec3(0.0), 0.7);
        over(col, dark, max(castle, fill(hill - P.y)));
        float win = fill(max(ax - 0.8, abs(P.y - hill + 0.25 * h) - 1.2)) * castle;
        over(col, vec3(1.0, 0.8, 0.45), win);
    } else if (STYLE == COMETS) {
#if NIGHT_ITEMS
        // The three comets' light, summed and screened on at once (they hardly meet): each
        // tail 1 − smoothstep(−1, 1.5, d) from its edge, and each head's glow, 1 − d / 6 by
        // (1 − d² / 36)² (no root). The items pass's only: its pieces of the comets are all
        // that shows them (see cometPiece).
        vec3 light = vec3(0.0);
        for (int k = 0; k < 3; ++k) {
            vec2 pa = P - vComet[k].xy, ba = vComet[k].zw;
            float along = clamp(dot(pa, ba) * vCometLength[k], 0.0, 1.0);
            float d = length(pa - ba * along) - (0.3 + 2.2 * along);
            float u = clamp((1.5 - d) * 0.4, 0.0, 1.0);
            vec2 ph = pa - ba;
            float g = max(0.0, 1.0 - dot(ph, ph) * (1.0 / 36.0));
            light += (vCometTail[k] + vCometHead[k] * along) * (u * u * (3.0 - 2.0 * u) * along * along) + 0.8 * g * g;
        }
        col += light * (1.0 - col);
#endif
    } else if (tod) {
        // The sun (or the moon by night), and the dial's hand, placed per frame.
        vec2 sun = vNightSun.xy;
        if (STYLE == TOD_DIAL) {
            vec2 hub = vec2(0.5 * w, 3.0 * h);
            float dr = abs(length(P - hub) - 2.65 * h);
            over(col, vec3(1.0), 0.35 * fill(dr - 0.4));
            float tick = step(abs(fract((P.x - hub.x) * vNightK.y) - 0.5) * 0.0833 * w, 0.5);
            over(col, vec3(1.0), 0.5 * tick * fill(dr - 2.0));
        }
        // Its glow and its disc in its colour, laid on at once (the colour and the glow's
        // strength per frame in vFramePal[2] and vNightSun.w), both from the squared distance
        // d²: the glow, 1 − d / r, by (1 − d² / r²)² (within 0.08; 1 / r² per frame in
        // vNightSun.z), the disc's edge by (d² − R²) / 2R, which is d − R near it (R² and
        // 1 / 2R per frame in vNightK.zw).
        vec2 ps = P - sun;
        float d2 = dot(ps, ps), near = max(0.0, 1.0 - d2 * vNightSun.z);
        float glowA = vNightSun.w * near * near, discA = fill((d2 - vNightK.z) * vNightK.w);
        col += (vFramePal[2] - col) * (glowA + discA - glowA * discA);
        if (STYLE == TOD_VALLEY) {
#if HILL_COLUMNS
            // Two hill lines of value noise along the bar, from the strip's cubics (see
            // valleyStrip).
            float s = vWaveS.x + vWaveS.y * P.x;
            vec2 top = vWaveA.xy + s * (vWaveB.xy + s * (vWaveC.xy + s * vWaveD.xy));
#else
            vec2 top = vec2(0.0);
#endif
            // The hills' colours are mixed once a frame (see bar_vertex); their covers are
            // within 0…1 already.
            col = mix(col, vFramePal[0], fill(top.x - P.y));
            col = mix(col, vFramePal[1], fill(top.y - P.y));
        } else if (STYLE == TOD_WINDOW) {
            // The window 3.6 h wide (twice its frame, 0.9 h, each side of the middle) and
            // 0.76 h tall, with square corners (no one sees them at this size), and its cross of
            // mullions; the curtains hang 0.6 h wide beside it, their cover one band's: from
            // 2.1 h off the middle, 0.3 h each way.
            vec2 q = abs(P - vec2(vBar.w, 0.5 * h));
            float pane = fill(max(q.x - 1.8 * h, q.y - 0.38 * h));
            vec3 wall = vFramePal[1] * (0.8 + 0.2 * P.y * vNightK.x);
            col = mix(wall, mix(col, wall * 0.5, fill(min(q.x, q.y) - 0.7)), pane);
            float curtain = fill(abs(q.x - 2.1 * h) - 0.3 * h);
            col = mix(col, vFramePal[0] * (0.6 + 0.3 * wave(P.x * 0.25)), curtain);
        }
    } else if (STYLE == ORBIT) {
        // The planet, 12 w across with its top at 0.6 h: its rim is a parabola over the bar's
        // width (within a hundredth of a point; 1 / 24 w per frame).
        float dx = P.x - 0.5 * w;
        float d = 0.6 * h - P.y + dx * dx * vNightK.y;
        // The land (its colour per frame) under two octaves of noise, 0…15 each.
        vec2 lp = vec2(P.x * 0.02 + T * 0.02, P.y * 0.1);
        float n = 0.65 * landNoise(lp, 5) + 0.35 * landNoise(lp * 2.03 + 17.0, 6);
        over(col, vFramePal[0] * (0.7 + 0.4 / 15.0 * n), fill(d));
        over(col, vec3(0.45, 0.75, 1.0), exp2(abs(d) * (-1.442695 / 1.8)) * 0.85);
        screen(col, vec3(1.0, 0.8, 0.5), step(0.93, rnd2(ivec2(P * 0.7 + vec2(T * 0.5, 0.0)))) * step(0.0, -d) * step(P.x, 0.4 * w) * 0.8);
    } else if (STYLE == FJORD) {
        float sky = 0.62 * h;
        vec3 green = vFramePal[0];  // mixed once a frame
        // The aurora's band swaying by 0.12 h sin(0.01 x + 0.3 T) (the sine-free wave, its
        // phase per frame in vNightSun.x), falling off as exp(−x) for x = d / 0.1 h by
        // (1 − x / 32)³² (within 0.01; x / 32 per d per frame in vNightK.y); the curtain's value
        // noise along the bar.
        float mid = 0.28 * h + 0.12 * h * wave(P.x * (0.01 / 6.2831853) + vNightSun.x);
        float band = max(0.0, 1.0 - abs(P.y - mid) * vNightK.y);
        band *= band;
        band *= band;
        band *= band;
        band *= band;
        band *= band;
        float curtain = 0.6 + 0.4 * noise1(P.x * 0.2 - T);
        bool above = P.y <= sky;
        screen(col, green, above ? band * curtain * 0.8 : 0.0);
        // The mountains rise over the outer 0.3 w at either end (1 / 0.3 w per frame in
        // vNightK.z): the nearer end's.
        float s = clamp(min(P.x, w - P.x) * vNightK.z, 0.0, 1.0);
        float rise = (1.0 - s * s * (3.0 - 2.0 * s)) * (0.6 + 0.4 * noise1(P.x * 0.05));
        float top = sky - 0.55 * h * rise;
        vec3 rock = mix(c0, vec3(0.0), 0.75);
        over(col, rock, above ? fill(top - P.y) : 0.0);
        // Below the sky, the water: the wash and the band mirrored, rippling.
        vec3 mirror = mix(c0, green, band * 0.3) * 0.6;
        float rip = 0.08 * wave(P.y * 0.7 - T * 0.8 + P.x * 0.01);
        if (!above) col = mirror + rip;
    } else if (STYLE == JELLYFISH) {
        col *= 0.55;
#if JELLY_PIECES
        // The jellyfish of this pixel's piece (see jellyPiece).
        vec2 q = (P - vJelly.xy) * vJelly.z;
        float r = vJelly.w;
        vec3 body = vJellyInk.rgb;
        float alive = vJellyInk.w;
#else
        float cell = floor(P.x * (1.0 / 80.0));
        uint k = mixBits(uint(int(cell)) * 0x9E3779B1u + 0x85EBCA77u);  // rnd4(cell, 1)'s
        vec4 jh = vec4(uvec4(k, k >> 8, k >> 16, k >> 24) & 0xFFu) * (1.0 / 256.0) + 1.0 / 512.0;
        vec2 bell = vec2((cell + 0.5) * 80.0 + 15.0 * wave(vNightK.z + jh.x), h * (0.35 + 0.25 * wave(vNightK.w + jh.y)));
        float r = 0.22 * h * (0.8 + 0.4 * jh.z);
        // 1 / r without a division: 1 / (0.8 + 0.4 z) to within 0.3 %, 1 / 0.22 h per frame.
        vec2 q = (P - bell) * (vNightK.y * (1.25 + jh.z * (0.1666667 * jh.z - 0.5833333)));
        vec3 body = jellyColour(jh.w) + 0.3;
        float alive = (k & 15u) >= 4u ? 1.0 : 0.0;  // fract(16 jh.x) ≥ 0.25
#endif
        // The bell's distance, and its glow's (a little narrower than round).
        float e = length(q * vec2(0.8, 1.0));
        float dome = fill((e - 1.0) * r) * step(q.y, 0.15);
        // Tentacles: strands half a radius apart, swaying by 0.15 sin(3 q.y − 2 T) (a triangle
        // wave, its phase per frame in vNightSun.x), with straight ramps for their soft edges
        // and their fading over four radii.
        float sway = 0.15 - 0.6 * abs(fract(q.y * 0.4774648 + vNightSun.x) - 0.5);
        float strand = abs(fract(q.x * 2.0 + sway) - 0.5);
        float tent = clamp(1.5 - 10.0 * strand, 0.0, 1.0) * clamp(1.0 - 0.25 * q.y, 0.0, 1.0);
        if (!(q.y > 0.0 && abs(q.x) < 1.0)) tent = 0.0;
        col += body * (min(1.0, alive * (0.45 * max(0.0, 1.0 - 0.4 * e) + 0.8 * dome + 0.5 * tent)) * (1.0 - col));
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
    float q = dot(P, vec2(w, h)) / (w * w + h * h);
    vec3 col = palRamp(clamp(q, 0.0, 1.0) * (palN() - 1.0));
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

// Comet: a long, wobbling, many-coloured tail crossing a faint starry sky every 6 s. The
// quad a pixel lies in carries its star and the two circles of the tail it sees, if any (see
// cometQuad).
vec3 cometScene() {
#if STYLE == COMET
    vec3 col = vCometWashLine0 + vCometWashLine1 * P.x;  // the wash along the bar, per column
    // The star, its edge from the squared distance: (d² − 0.6²) / 1.2 is d − 0.6 near it.
    vec2 ps = P - vCometStar.xy;
    overGrey(col, 1.0, fill((dot(ps, ps) - 0.36) * (1.0 / 1.2)) * vCometStar.z);
    // The circles' glows, their alpha at the centre fading to nothing at the rim, screened on.
    for (int k = 0; k < 2; ++k) {
        vec3 c = vCometCircle[k];
        col += max(0.0, 1.0 - length(P - c.xy) * c.z) * vCometInk[k] * (1.0 - col);
    }
    // The head's glow and its disc (placed per frame), white.
    float dh = length(P - vNightSun.xy);
    screenWhite(col, 0.7 * max(0.0, 1.0 - dh * (1.0 / 18.0)));
    screenWhite(col, fill(dh - 2.2));
    return col;
#else
    return vec3(0.0);
#endif
}

// Lava: large soft blobs drifting and bobbing, screened so overlaps brighten. A pixel sees its
// own cell's blob and the nearer neighbour's, which the piece of the bar it lies in carries
// (see lavaPiece); each blob in a colour of its own.
vec3 lavaScene() {
    vec3 col = vFramePal[0] + vFramePal[1] * P.y;  // the ground (see frameColors)
#if STYLE == LAVA
    // |(P − at) / (rx, r)|: 0.95 − 0.9 d in the inner half, 1 − d out to the rim; screened
    // (the blobs' alphas stay within 0…0.95).
    for (int k = 0; k < 2; ++k) {
        float d = length((P - vLavaBlob[k].xy) * vLavaBlob[k].zw);
        float a = d < 0.5 ? 0.95 - 0.9 * d : max(1.0 - d, 0.0);
        col += a * vLavaInk[k] * (1.0 - col);
    }
#endif
    return col;
}

// City: a graded sky with square stars and a moon, a two-layer skyline of blocky buildings
// with lit windows that change every 2.5 s, blinking masts, an aircraft; and its variants.
// What is fixed for a frame comes from the vertex stage (see cityFrame).
float cityUnit() {
    return vCityUnit.x;
}

// One building of a skyline row in cells of `pitch` px units, split in one or two buildings:
// returns (left, width, height, number); the number is unique along the row, and `own` is a
// number 0…1 of the building's own. The heights come from the cell's one hash (a byte each,
// plenty for a skyline): a second hash per pixel costs.
vec4 building(float x, float px, float pitch, float hMin, float hMax, int seed, out float own) {
    float ipx = vCityUnit.y;
    float u = x * ipx * (1.0 / pitch);
    float cell = floor(u);
    vec4 h = rnd4(int(cell), seed);
    // In px units from the cell's left side: where it splits, and where x stands.
    float split = floor(mix(0.35, 0.65, h.x) * pitch), at = (u - cell) * pitch;
    bool two = h.y > 0.3, second = two && at >= split;
    float left = (cell * pitch + (second ? split : 0.0)) * px;
    float width = (two ? (second ? pitch - split : split) : pitch) * px;
    own = second ? h.w : h.z;
    float height = floor(mix(hMin, hMax, own) * ipx + 0.5) * px;
    return vec4(left, width, height, cell * 2.0 + (second ? 1.0 : 0.0));
}

// The sky, stars, moon (or the pixel styles' sun and planet) and the aircraft.
vec3 citySky(float px, float ipx) {
    float w = vCitySize.x, h = vCitySize.y;
#if IS_PIXEL
    vec3 c0 = pick(0), c1 = pick(1), c2 = pick(2);
    float v = P.y / h;
    vec3 col = grad3(c0, c1, c2, v);
    if (STYLE == PX_SUNSET) col = grad3(c0, mix(c1, vec3(1.0, 0.5, 0.3), 0.4), mix(c2, vec3(1.0, 0.75, 0.4), 0.5), v);
#else
    // c0 at the top, c1 halfway, c2 at the bottom, straight in between.
    float v = P.y * (2.0 * vCityClock.z) - 1.0;
    vec3 col = vCitySky[0] + (v < 0.0 ? vCitySky[1] : vCitySky[2]) * abs(v);
#endif

    // The plain styles' columns show the sky alone: their stars, moon and aircraft are the
    // items pass's (see cityQuad).
#if CITY_QUADS && !HAS(L_ITEMS)
    return col;
#endif
    // Stars on the pixel grid in the upper 45 %: a square half a px wide at `star`.
    float sc = floor(P.x * (1.0 / 14.0));
    vec4 sh = rnd4(int(sc), 31);
    vec2 star = vec2(floor(sh.x * 14.0 * ipx + 0.5) * px + sc * 14.0,
                     floor(sh.y * 0.45 * h * ipx + 0.5) * px) + 0.25 * px;
    vec2 ds = abs(P - star);
    float tw = 0.5 + 0.5 * wave(sh.w + (0.3 * sh.z + 0.13) * vCityClock.w);
    float starA = max(ds.x, ds.y) < 0.25 * px ? 0.3 + 0.7 * tw * tw * tw : 0.0;
    // The lights of the sky (stars, moon, aircraft) hardly ever overlap: with the moon they
    // are laid on at once, each premultiplied, their alphas summed (A, lit).
    float A = starA;
    vec3 lit = vec3(starA);
    if (STYLE == PX_SUNSET || STYLE == PX_SPACE) {
        over(col, vec3(1.0), starA * (STYLE == PX_SUNSET ? 0.3 : 1.0));
        A = 0.0;
        lit = vec3(0.0);
    }
    if (STYLE == PX_SPACE) screen(col, vec3(1.0), 2.0 * 0.5 * starCells(6.0, 0.0, 0.7 * h, 0.4, 0.8, 7));

    vec2 moon = vCityMoon;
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
        over(col, vFramePal[0] * (0.6 + 0.5 * smoothstep(pr, -pr, q.x + q.y)), fill(length(q) - pr));
        over(col, vec3(1.0, 0.9, 0.7), ring * (step(0.0, q.y) + step(pr, length(q))) * 0.85);
    } else {
        // Its glow (0.3 at the centre, gone at 0.8 h) and its disc, laid on at once.
        float dm = length(P - moon);
        float glowA = max(0.0, 0.3 - dm * (0.375 * vCityClock.z));
        float disc = clamp(vCityLight.w - dm * AAI, 0.0, 1.0);
        float am = glowA + disc - glowA * disc;
        A += am;
        lit += vec3(am, am * 0.95 + 0.01 * disc, am * 0.8 + 0.06 * disc);
    }

    // The aircraft: a blinking white glow 2.5 px round and a red light 0.45 px round 1.5 px
    // behind it, laid on at once; neither needs a root (the glow's fall (1 − d²/r²)² is near
    // enough to 1 − d/r, the light's edge d − r ≈ (d² − r²) / 2r there).
    vec2 q = P - vCityUnit.zw;
    float g = max(0.0, 1.0 - dot(q, q) * vCityPlane.x);
    float glowA = vCityClock.x * g * g;
    q.x = P.x - vCityPlane.w;
    float red = 0.85 * clamp(vCityPlane.z - dot(q, q) * vCityPlane.y, 0.0, 1.0);
    float ap = glowA + red - glowA * red;
    float gb = ap * (1.0 - 0.65 * red);
    return col * max(1.0 - (A + ap), 0.0) + (lit + vec3(ap, gb, gb));
}

// Rain falling through the bar at 170 pt/s in slanted cells 5 pt wide, 60 % of them with a
// streak 0.6 pt wide and 6 pt long (vCitySize.zw: how far it has fallen now in turns of its
// fall, 1 / the fall); its tail fades as the square of the distance to its head. 0…1 at P.
float cityRain(float h) {
    float qx = P.x + 0.2 * P.y;
    float cell = floor(qx * 0.2);
    uint hr = mixBits(uint(int(cell)) * 0x9E3779B1u + 41u * 0x85EBCA77u);
    float head = fract(P.y * vCitySize.w - vCitySize.z + float(hr & 0xFFu) * (1.0 / 256.0));
#if CITY_QUADS
    float t = max(1.0 - head * vCityFall.x, 0.0);
    float across = clamp((vCityFall.y - abs(qx - cell * 5.0 - 2.5)) * AAI, 0.0, 1.0);
#else
    float t = max(1.0 - head * ((h + 6.0) * (1.0 / 6.0)), 0.0);
    float across = clamp((0.3 + AA - abs(qx - cell * 5.0 - 2.5)) * AAI, 0.0, 1.0);
#endif
    return ((hr >> 8) & 0xFFu) < 154u ? t * t * across : 0.0;
}

vec3 cityScene() {
    float w = vCitySize.x, h = vCitySize.y;
    float px = vCityUnit.x, ipx = vCityUnit.y, iH = vCityClock.z;
#if !IS_PIXEL
    P.y = vCityRow;
#endif
    vec3 c0 = pick(0), c1 = pick(1), c3 = pick(3);
    vec3 col = citySky(px, ipx);

    vec3 farCol = vCityInk[0], nearCol = vCityInk[1];
    // The rows stand on the bar's bottom, or on the quay or the viaduct.
    const float groundAt = STYLE == PX_HARBOR ? 0.7 : (STYLE == PX_TRAIN ? 0.78 : 1.0);
    float ground = groundAt * h;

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

    // Far row, 85 % opaque; the plain styles have the buildings of their column (see cityQuad).
#if CITY_QUADS
    vec3 fe = vCityFarEdge;
    bool far = P.y >= (P.x < fe.x ? vCityFar.x : (P.x < fe.y ? vCityFar.y : (P.x < fe.z ? vCityFar.z : vCityFar.w)));
#else
    float farOwn;
    vec4 fb = building(P.x + 3.0 * px, px, 12.0, vCityRows.x, vCityRows.y, 41, farOwn);
    bool far = P.y >= ground - fb.z * groundAt && (groundAt == 1.0 || P.y <= ground);
#endif
    if (STYLE == PX_SPACE) far = far && P.y > h - 0.3 * h;
    col = mix(col, farCol, far ? 0.85 : 0.0);

    // Near row, with windows and masts.
    float beat = 1.0;
    if (STYLE == CITY_EQ) {
        float e = energy();
        int band = int(floor(P.x / (14.0 * px)));
        beat = 0.45 + (0.25 + 0.9 * e) * (0.4 + 0.6 * abs(wave(rnd(band, 9) + T * (0.5 + 0.6 * rnd(band, 8))))) * (1.0 + 0.25 * beatPulse() * e);
    }
#if CITY_QUADS
    bool inside = P.y >= vCityMast.w;
#else
    float own;
    vec4 nb = building(P.x + 2.0 * px, px, 14.0, vCityRows.z, vCityRows.w * beat, 51, own);
    float top = ground - min(nb.z * groundAt, ground);
    float x = P.x + 2.0 * px - nb.x;  // from the building's left side
    bool inside = P.y >= top && (groundAt == 1.0 || P.y <= ground) && x <= nb.y;
    if (STYLE == PX_SPACE) inside = inside && P.y >= h - 0.25 * h;
#endif
    // A mast on some tall buildings (from 3 px above the roof, half a px wide), its red light
    // 3 px above the roof blinking (lq: from the light); the mast is a pixel or two wide and
    // its sides stand on pixel edges: they need no rounding. The plain styles have the mast of
    // their column, if any, in their items pass only (see cityQuad).
#if CITY_QUADS
    vec2 lq = P - vCityMast.xy;
    bool mast = HAS(L_ITEMS);
#else
    vec2 lq = vec2(x - floor(nb.y * 0.5 + 0.5), P.y - top + 3.0 * px);
    bool mast = fract(own * 16.0) > 0.82 && nb.z > 0.5 * h && STYLE != PX_SPACE;
#endif
    vec2 m = abs(lq - vec2(0.0, 1.5 * px)) - vec2(0.25 * px, 1.5 * px);
    if (inside || (mast && max(m.x, m.y) < 0.0)) col = nearCol;
    // Windows: a px square in every other px across and down, from 2 px below the roof, lit
    // by the window's hash and toggled by it anew in 6 % of the windows each epoch. The plain
    // styles have their building's grid and which of its windows are lit, in their columns
    // only: their items pass draws nothing below the roofs (see cityQuad).
#if CITY_QUADS && !HAS(L_ITEMS)
    // Within the building the grid's cell runs from −1 (its side, below its roof) to at most 6
    // across and 7 down, and the bits of those that hold no window are clear (see cityQuad).
    vec2 wu = P * (0.5 * ipx) - vCityWindows;
    vec2 cellW = floor(wu);
    uvec2 cu = uvec2(ivec2(cellW));
    uint word = (cu.x < 4u ? vCityLit.x : vCityLit.y) >> ((cu.x & 3u) * 8u + (cu.y & 7u));
    if (inside && all(lessThanEqual(wu - cellW, vec2(0.5))) && (word & 1u) != 0u) col = vCityInk[2];
#elif !CITY_QUADS
    vec2 wu = vec2(x - px, P.y - top - 2.0 * px) * (0.5 * ipx);
    vec2 cellW = floor(wu);
    bool inWin = inside && all(greaterThanEqual(cellW, vec2(0.0))) && all(lessThanEqual(wu - cellW, vec2(0.5))) &&
                 x <= nb.y - px && P.y <= ground - px;
    // rnd(key, 7)'s hash, the key exact in a float.
    uint k = mixBits(uint(int(nb.w * 977.0 + cellW.x * 31.0 + cellW.y)) * 0x9E3779B1u + 0xA9728941u);
    bool lit = (int(k >> 8) > (STYLE == NIGHT_CITY ? 6710886 : 9730785)) !=
               (int((k * vCityEpoch) >> 8) > 15770583);
    if (inWin && lit) col = vCityInk[2];
#endif
    // Its light is on while sin(id + 3 T) > 0.3 (by the sine-free wave): while the turn
    // (id + 3 T) / 2π − 1/4 is within 0.1993 of a whole one. A glow 3 px round and a bulb
    // 0.6 px round, without a root (see the aircraft). None in the plain styles' columns.
#if !CITY_QUADS || HAS(L_ITEMS)
    float d2 = dot(lq, lq), lg = max(0.0, 1.0 - d2 * vCityLight.x);
    float glowA = 0.6 * lg * lg, bulb = clamp(vCityLight.z - d2 * vCityLight.y, 0.0, 1.0);
#if CITY_QUADS
    float al = vCityMast.z * (glowA + bulb - glowA * bulb);
#else
    float turn = nb.w * 0.1591549 + vCityClock.y;
    float al = mast && abs(turn - floor(turn + 0.5)) <= 0.1993 ? glowA + bulb - glowA * bulb : 0.0;
#endif
    col = mix(col, vec3(1.0, 0.23 + 0.07 * bulb, 0.19 + 0.11 * bulb), al);
#endif

#if CITY_QUADS
    // The glow's line and tint and the rain's numbers from the vertex stage (see cityFrame).
    if (STYLE == NIGHT_CITY) {
        float g = max(0.0, vCityFall.x + vCityFall.y * P.y);
        g *= g;
        col += (g * g) * vCityTint * (1.0 - col);
    } else if (STYLE == RAIN_CITY) {
        col = mix(col, vCityTint, 0.4 * cityRain(h));
    }
#else
    if (STYLE == NIGHT_CITY) {
        // e^(−x) for x = (h − y) / 0.12 h by (1 − x / 4)⁴, close enough over the bar's height.
        float g = max(0.0, 1.0 - (h - P.y) * (2.0833333 * iH));
        g *= g;
        col += (0.35 * g * g) * mix(c3, vec3(1.0, 0.7, 0.4), 0.5) * (1.0 - col);
    } else if (STYLE == RAIN_CITY) {
        col = mix(col, vec3(0.8, 0.85, 0.95), 0.4 * cityRain(h));
    }
#endif
    if (STYLE == PX_HARBOR && P.y > ground) {
        float depth = (P.y - ground) / (h - ground);
        float mirrorY = ground - (P.y - ground) * 1.6;
        vec3 water = mix(c1, c0, depth) * 0.55;
        float wob = floor(wave(P.y * 0.9 - T * 0.6) * 1.5) * px;
        float reflOwn;
        vec4 rb = building(P.x + wob + 2.0 * px, px, 14.0, 0.25 * h, 0.75 * h, 51, reflOwn);
        float refl = step(ground - rb.z * (ground / h), mirrorY);
        water = mix(water, nearCol * 1.4, refl * 0.6);
        float glint = step(0.8, rnd2(ivec2(floor(P.x / (2.0 * px)), floor(P.y / px) + floor(T * 3.0)))) * refl;
        water = mix(water, c3, glint * 0.5);
        col = water;
        int bc = int(floor((P.x - T * 6.0) / 90.0));
        float bx = (float(bc) + 0.5) * 90.0 + T * 6.0;
        float hull = fill(sdBox(P, vec2(bx, ground + 2.0 * px), vec2(5.0 * px, 1.0 * px)));
        float canvas = sail(bx, ground - 6.0 * px, ground + px, 4.0 * px);
        over(col, vec3(0.05), max(hull, canvas) * step(0.4, rnd(bc, 3)));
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

// Sunset sea: a striped sun setting into the sea, glints, a sailing boat; and its variants.
// What is fixed for a frame comes from the vertex stage (see sunsetFrame).
vec3 sunsetScene() {
    P.y = vSunRow;
    float w = vSunFrame.x, h = vSunFrame.y, sx = vSunFrame.z, hy = vSunFrame.w;
    float sr = vSunDisc.x, isr = vSunDisc.y, t = vSunDisc.w;
    vec3 c0 = pick(0), c1 = pick(1), c3 = pick(3);
    vec3 sunTop = vec3(1.0, 0.902, 0.427);
    vec3 glint = vec3(1.0, 0.761, 0.478);
    // The sky's three stops, evenly down to the horizon (below it the sea stands instead).
    float u = P.y * vSunInv.x - 1.0;
    vec3 col = vSunInk[0] + max(-u, 0.0) * vSunInk[1] + max(u, 0.0) * vSunInk[2];
    // The sun's glow (its disc is a quad's, see sunsetQuad). The alphas laid on from here are
    // within 0…1 (no clamp).
    float ds = length(P - vec2(sx, hy));
    col = mix(col, vSunInk[5], max(0.0, (STYLE == GOLDEN_SUNSET ? 0.6 : 0.4) - ds * vSunDisc.z));
    {
        // The sea darkens linearly down from the horizon (worked out per frame).
        col = P.y < hy ? col : vSunInk[3] + P.y * vSunInk[4];
        // The glint of this pixel's quad, if any (see sunsetQuad; laid on as the item last where
        // GLINT_ITEMS says so); calm water mirrors the sun.
        vec3 shine = STYLE == GOLDEN_SUNSET ? vec3(1.0, 0.85, 0.45) : glint;
#if HAS(L_ITEMS)
        if (!GLINT_ITEMS) col = mix(col, shine, vSunGlintA);
#endif
        if (STYLE == CALM_SEA) {
            float refl = (1.0 - smoothstep(0.5 * sr, sr, abs(P.x - sx))) * (0.35 + 0.25 * wave(P.y * 0.8 - t * 0.3));
            col = mix(col, sunTop, P.y < hy ? 0.0 : refl * 0.6);
        }
        if (STYLE == MIAMI) {
            // The floor's grid in perspective: depth z = h / (y − horizon + 0.6); across it,
            // lines at x = sx + 2 (k + ½) / rz, along it at 1.5 z + T = k + ½. How far each
            // coordinate moves over a pixel (for their edges, and their fading where they crowd)
            // from its derivatives worked out here: 1 / the second's is (y − horizon + 0.6)²
            // over 1.5 h · pixel.
            float yz = P.y - hy + 0.6, rz = 1.0 / yz, z = h * rz;
            float dx = P.x - sx;
            vec2 fw = AA * rz * vec2(0.5 + 0.5 * abs(dx) * rz, 1.5 * z);
            vec2 hwid = vec2(0.0125 * z, 0.05);
            vec2 d = abs(fract(vec2(0.5 * dx * rz, 1.5 * z + t)) - 0.5);
            vec2 e = clamp((hwid - d) * vec2(1.0 / fw.x, yz * yz * vSunInv.y) + 0.5, 0.0, 1.0);
            vec2 g = mix(e, min(2.0 * hwid, 1.0), clamp(4.0 * fw - 0.6, 0.0, 1.0));
            col = mix(col, vec3(0.3, 0.95, 1.0), P.y < hy ? 0.0 : 0.5 * max(g.x, g.y));
        }
    }
    if (STYLE == BEACH) {
        float shore = vSunShore.x + vSunShore.y * wave(P.x * 0.01 + vSunClock.y);
        col = mix(col, vec3(0.98, 1.0, 1.0), 0.6 * fill(abs(P.y - shore) - 0.6));
        col = mix(col, vSunSand, fill(shore + 0.8 - P.y));
    }
#if HAS(L_ITEMS)
    // The item of this pixel's quad (see sunsetQuad): the sun's disc or a slit, a piece of a
    // palm at the ends of the bar, the boat's hull or sail, a glint; within the edges it
    // carries and the disc it is cut to.
    float s = dot(vSunEdge.xy, P) + vSunBend * P.y * P.y;
    vec2 cq = P - vSunCrown.xy;
    float e = max(max(s + vSunEdge.z, vSunEdge.w - s), (dot(cq, cq) - vSunCrown.z) * vSunCrown.w);
    col = mix(col, vSunItemInk + P.y * vSunItemDown, fill(e));
#endif
    return col;
}

// Firefly forest: a moonlit sky, two rows of pines, fireflies drifting and blinking. The
// forest is drawn in pieces, each carrying its pines and fireflies (see fireflyPiece).
#if STYLE == FIREFLIES
// The distance (points across, negative inside) from P to a pine of a piece's: with
// u = rel / 0.28 − 1.7857 and tier j = max(⌈u⌉, 0), pine's width bw (0.45 + 0.2 j)(rel − 0.28 j).
float flyPine(vec4 p) {
    float u = P.y * p.y + p.z;
    float j = max(ceil(u), 0.0);
    return abs(P.x - p.x) - p.w * (1.0 + 0.2 / 0.45 * j) * (u - j + 0.5 / 0.28);
}
vec3 firefliesScene() {
    // grad3(c0, c1, c2) down the height, as c1 and two tents (the changes per frame).
    float v = P.y * vNightGlow.z;
    vec3 col = vPick[1] + vFramePal[2] * max(0.0, 1.0 - v) + vNightSun.xyz * max(0.0, v - 1.0);
    // The moon and its glow from the squared distance (no root): the glow's 1 − d / r by
    // (1 − d² / r²)², within 0.08; the disc's edge d − r by (d² − r²) / 2r near it.
    vec2 pm = P - vNightGlow.xy;
    float dm2 = dot(pm, pm);
    float mg = max(0.0, 0.3741657 - dm2 * vNightK.y);
    // Glow and disc laid on at once: col (1 − a)(1 − b) + a (1 − b) + 0.95 b.
    float ga = mg * mg, da = clamp(vNightK.w - dm2 * vNightK.z, 0.0, 1.0), keep = 1.0 - da;
    col = col * (keep - ga * keep) + (ga * keep + 0.95 * da);
    // The pines and the firefly this pixel's piece carries: the back row's two pines either
    // side of it, the front row's of its cell, in the rows' colours (mixed once a frame, see
    // frameColors); then the firefly of its cell, glow and body screened together:
    // c3 · glow + (c3 + 1) / 2 · body. (fill is within 0…1.)
    col = mix(col, vFramePal[0], fill(min(flyPine(vFlyPine[0]), flyPine(vFlyPine[1]))));
    col = mix(col, vFramePal[1], fill(flyPine(P.x < vFlySplit.x ? vFlyPine[2] : vFlyPine[3])));
    vec4 bug = P.x < vFlySplit.y ? vFlyBug[0] : vFlyBug[1];
    vec2 pf = P - bug.xy;
    float d2 = dot(pf, pf);
    float gl = max(0.0, bug.z - d2 * (bug.z * (1.0 / 36.0)));
    float glowA = gl * gl, body = clamp(vFlySplit.z - d2 * vFlySplit.w, 0.0, 1.0) * bug.w;
    vec3 c3 = vPick[3];
    col += (c3 * (glowA + 0.5 * body) + 0.5 * body) * (1.0 - col);
    return col;
}
#else
vec3 firefliesScene() {
    return vec3(0.0);
}
#endif

// Equaliser: 36 rounded bars in the middle of the bar, dancing over the liquid scene, each at
// a rate of its own; the music's energy and beat scale their bounce. Their sines by the
// sine-free wave (sin x = wave(x / 2π + 1/4)).
vec3 equalizerScene() {
    vec3 col = mesh(P * vLiquidInvS);
#if EQ_QUADS
    // The bar of this pixel's quad, worked out in the vertex stage (see eqQuad).
    float d = sdBox(P, vEqBox.xy, vEqBox.zw) - vEqRound.x;
    over(col, vec3(1.0), 0.8 * fill(d));
#if STYLE == EQ_SPARKS
    // The spark rising from the bar's top and a warm glow there, both within the bar's own
    // column; both fall as (1 − d²/r²)², near enough to 1 − d/r without a root, and are laid
    // on by one screen.
    vec2 ps = P - vEqSpark.xy, pt = P - vec2(vEqBox.x, vEqRound.y);
    float gs = max(0.0, 1.0 - dot(ps, ps) * vSparkReach.z);
    float gt = max(0.0, 1.0 - dot(pt * pt, vSparkReach.xy));
    col += (vEqSpark.z * gs * gs * vSparkColor + vEqSpark.w * gt * gt * vec3(1.0, 0.8, 0.5)) *
           (1.0 - col);
#endif
#else
    float w = S.x, h = S.y;
    float a = 0.3 * w / 36.0;
    float x0 = 0.36 * w;
    int i = int(floor((P.x - x0) * (1.0 / a)));
    if (i < 0 || i > 35) return col;
    uint hb;
    vec3 bar = eqBar(i, S, T, energy(), beatPulse(), hb);
    float bh = bar.z;
    vec2 c = vec2(bar.x, h - 2.0 - 0.5 * bh);
    vec2 half1 = vec2(0.3 * a, 0.5 * bh);
    float r = min(0.3 * a, half1.y);
    float d = sdBox(P, c, half1 - r) - r;
    // eqLED: the bar in lit segments over a dim full-height one, green to red upwards.
    float seg = step(0.35, fract((h - 2.0 - P.y) / 2.0));
    float on = fill(d) * seg;
    float heat = (h - 2.0 - P.y) / (0.82 * h);
    vec3 led = heat < 0.5 ? vec3(0.3, 1.0, 0.45) : (heat < 0.8 ? vec3(1.0, 0.85, 0.25) : vec3(1.0, 0.3, 0.25));
    over(col, col * 0.5, fill(sdBox(P, vec2(c.x, h - 2.0 - 0.41 * h), vec2(0.3 * a, 0.41 * h))) * 0.6);
    over(col, led, on);
#endif
    return col;
}
