in vec3 v_vertex;
in vec3 v_normal;
in vec3 v_tangent;
in vec3 v_binormal;
in vec4 v_color;
in vec2 v_uv;
in vec2 v_uv2;

out vec4 frag_color;

uniform sampler2DShadow u_shadow_map;
uniform sampler2D SCREEN_TEXTURE;
uniform float u_alpha_scissor;

// Built-ins of fragment(): view space.
vec3 VERTEX;
vec3 NORMAL;
vec3 TANGENT;
vec3 BINORMAL;
vec3 VIEW;
vec4 COLOR;
vec2 UV;
vec2 UV2;
vec4 FRAGCOORD;
vec2 SCREEN_UV;
bool FRONT_FACING;
vec3 ALBEDO;
float ALPHA;
vec3 EMISSION;
float ROUGHNESS;
float METALLIC;
float SPECULAR;
float AO;
// Built-ins of light().
vec3 LIGHT;
vec3 LIGHT_COLOR;
float ATTENUATION;
float SHADOW;
bool LIGHT_IS_DIRECTIONAL;
vec3 DIFFUSE_LIGHT;
vec3 SPECULAR_LIGHT;

//@USER

// The highlight's sharpness depends on the surface alone: found once a pixel
// (in main), not once a light.
float light_shininess;

void default_light() {
    float ndl = max(dot(NORMAL, LIGHT), 0.0);
    DIFFUSE_LIGHT += LIGHT_COLOR * ATTENUATION * ndl;
    vec3 h = normalize(LIGHT + VIEW);
    float highlight = pow(max(dot(NORMAL, h), 0.0), light_shininess) * (light_shininess + 8.0) / 25.13;
    SPECULAR_LIGHT += LIGHT_COLOR * ATTENUATION * ndl * highlight * SPECULAR * 0.16 * (1.0 - ROUGHNESS * 0.7);
}

void run_light() {
#ifdef USER_LIGHT
    light();
#else
    default_light();
#endif
}

float sun_shadow() {
    if (u_sun_color.w < 0.5) return 1.0;
    float dist = -VERTEX.z;
    if (dist > u_shadow_range.y) return 1.0;
    vec4 p = u_shadow_matrix * vec4(VERTEX + v_normal * u_shadow_params.z * 0.5, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Soft: a 3 × 3 grid of taps 1.5 texels apart, row by row; hard: the one
    // tap at the centre (no offset). One loop of as many taps as the filter
    // takes: a software rasteriser runs both sides of a branch, so the hard
    // tap would otherwise be sampled beside the soft ones (and the soft ones
    // beside the hard one).
    bool soft = u_shadow_params.y > 0.5;
#ifndef USER_LIGHT
    // Facing away from the sun, the default light adds nothing whatever the
    // shadow: one tap is enough there.
    soft = soft && dot(NORMAL, u_sun_direction.xyz) > 0.0;
#endif
    int taps = soft ? 9 : 1;
    float spread = u_shadow_params.x * 1.5 * (soft ? 1.0 : 0.0);
    float lit = 0.0;
    int k = 0;
    do {
        vec2 grid = vec2(float(k - (k / 3) * 3 - 1), float(k / 3 - 1));
        lit += texture(u_shadow_map, vec3(p.xy + grid * spread, p.z));
    } while (++k < taps);
    lit /= float(taps);
    float fade = smoothstep(u_shadow_range.x, u_shadow_range.y, dist);
    return mix(1.0, mix(1.0, lit, u_shadow_params.w), 1.0 - fade);
}

// Lit colour past the display's white is rolled off smoothly instead of
// clipped: a surface facing the sun (near hands in first person) keeps its
// hue and shading instead of turning into a flat, washed-out face. Below
// the knee nothing changes; the brightest channel sets the scale, so the
// colour's hue stays.
vec3 roll_off_highlights(vec3 color) {
    const float knee = 0.8;
    float m = max(color.r, max(color.g, color.b));
    if (m <= knee) return color;
    float rolled = knee + (1.0 - knee) * (1.0 - exp(-(m - knee) / (1.0 - knee)));
    return color * (rolled / m);
}

vec3 apply_fog(vec3 color, float dist) {
#ifndef NO_FOG
    if (u_fog_params.x > 0.5) {
        float f = 1.0 - exp(-u_fog_color.a * dist);
        color = mix(color, u_fog_color.rgb, clamp(f, 0.0, 1.0));
    }
#endif
    return color;
}

void main() {
    VERTEX = v_vertex;
    VIEW = normalize(-v_vertex);
    FRONT_FACING = gl_FrontFacing;
    NORMAL = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
    TANGENT = v_tangent;
    BINORMAL = v_binormal;
    COLOR = v_color;
    UV = v_uv;
    UV2 = v_uv2;
    FRAGCOORD = gl_FragCoord;
    SCREEN_UV = gl_FragCoord.xy / u_time.yz;
    ALBEDO = vec3(1.0);
    ALPHA = 1.0;
    EMISSION = vec3(0.0);
    ROUGHNESS = 1.0;
    METALLIC = 0.0;
    SPECULAR = 0.5;
    AO = 1.0;
#ifdef USER_FRAGMENT
    fragment();
#endif
#ifdef ALPHA_SCISSOR
    if (ALPHA < u_alpha_scissor) discard;
#endif
    vec3 color;
#ifdef UNSHADED
    color = ALBEDO;
#else
    NORMAL = normalize(NORMAL);
    light_shininess = exp2(10.0 * (1.0 - ROUGHNESS) + 1.0);
    DIFFUSE_LIGHT = vec3(0.0);
    SPECULAR_LIGHT = vec3(0.0);
    if (u_sun_direction.w > 0.5) {
        LIGHT = u_sun_direction.xyz;
        LIGHT_COLOR = u_sun_color.rgb;
        SHADOW = sun_shadow();
        ATTENUATION = SHADOW;
        LIGHT_IS_DIRECTIONAL = true;
        run_light();
    }
    // Tested after each light, not before: a software rasteriser would
    // otherwise run one more pass of the body, with every pixel masked off.
    int i = 0;
    if (u_light_count.x > 0) do {
        vec3 to_light = u_light_position[i].xyz - VERTEX;
        float d = length(to_light);
        float range = u_light_position[i].w;
        if (d >= range) continue;
        LIGHT = to_light / max(d, 1e-5);
        float att = pow(max(1.0 - d / range, 0.0), u_light_color[i].w);
        if (u_light_direction[i].w > -1.5) {
            float c = dot(-LIGHT, u_light_direction[i].xyz);
            float cone = u_light_direction[i].w;
            att *= pow(clamp((c - cone) / max(1.0 - cone, 1e-4), 0.0, 1.0), u_light_spot[i].x);
        }
        if (att <= 0.0) continue;
        LIGHT_COLOR = u_light_color[i].rgb;
        SHADOW = 1.0;
        ATTENUATION = att;
        LIGHT_IS_DIRECTIONAL = false;
        run_light();
    } while (++i < u_light_count.x);
    vec3 diffuse = ALBEDO * (1.0 - METALLIC);
    vec3 spec_tint = mix(vec3(1.0), ALBEDO, METALLIC);
    color = diffuse * (DIFFUSE_LIGHT + u_ambient.rgb * AO) + SPECULAR_LIGHT * spec_tint +
            ALBEDO * METALLIC * u_ambient.rgb * 0.5;
    color = roll_off_highlights(color);
#endif
    color += EMISSION;
    color = apply_fog(color, length(v_vertex));
#ifdef OPAQUE
    ALPHA = 1.0;
#endif
    frag_color = vec4(color, clamp(ALPHA, 0.0, 1.0));
}
