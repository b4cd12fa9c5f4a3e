in vec2 v_uv;
in vec4 v_color;
in float v_dist;
out vec4 frag_color;
uniform sampler2D u_atlas;
uniform int u_fog;
void main() {
    vec4 c = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).a);
    if (c.a < 0.004) discard;
    if (u_fog != 0 && u_fog_params.x > 0.5) {
        float f = 1.0 - exp(-u_fog_color.a * v_dist);
        c.rgb = mix(c.rgb, u_fog_color.rgb, clamp(f, 0.0, 1.0));
    }
    frag_color = c;
}
