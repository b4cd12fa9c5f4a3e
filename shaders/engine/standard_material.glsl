// The standard material in the engine's dialect; features switched by defines.
uniform vec4 u_albedo;
uniform sampler2D u_albedo_texture;
uniform vec3 u_uv1_scale;
uniform vec3 u_uv1_offset;
uniform float u_roughness;
uniform float u_metallic;
uniform float u_specular;
uniform vec3 u_emission;

void vertex() {
    UV = UV * u_uv1_scale.xy + u_uv1_offset.xy;
}

void fragment() {
    vec4 a = u_albedo;
#ifdef ALBEDO_TEXTURE
    a *= texture(u_albedo_texture, UV);
#endif
#ifdef VERTEX_COLOR
    a *= COLOR;
#endif
    ALBEDO = a.rgb;
    ALPHA = a.a;
    ROUGHNESS = u_roughness;
    METALLIC = u_metallic;
    SPECULAR = u_specular;
    EMISSION = u_emission;
}
