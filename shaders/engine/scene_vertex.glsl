layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec2 a_uv;
layout(location = 5) in vec2 a_uv2;
layout(location = 6) in uvec4 a_bones;
layout(location = 7) in vec4 a_weights;
layout(location = 8) in vec4 a_model_row0;
layout(location = 9) in vec4 a_model_row1;
layout(location = 10) in vec4 a_model_row2;
layout(location = 11) in vec4 a_instance_color;

uniform samplerBuffer u_bones;
uniform int u_bone_offset;
// Instanced skinned draws: the texel where each instance's first bone is
// listed (in x), or -1 when the draw has one instance at u_bone_offset.
uniform int u_bone_table;
// A multimesh's instances stay in its own space on the GPU: this carries them
// into the world (the identity for every other draw).
uniform mat4 u_instance_space;

out vec3 v_vertex;
out vec3 v_normal;
out vec3 v_tangent;
out vec3 v_binormal;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_uv2;

// Built-ins of vertex(): model space, after skinning.
vec3 VERTEX;
vec3 NORMAL;
vec3 TANGENT;
vec3 BINORMAL;
vec4 COLOR;
vec2 UV;
vec2 UV2;
mat4 MODEL_MATRIX;
int INSTANCE_ID;

//@USER

int bone_first;

mat4 bone_matrix(uint index) {
    int base = (bone_first + int(index)) * 3;
    vec4 r0 = texelFetch(u_bones, base);
    vec4 r1 = texelFetch(u_bones, base + 1);
    vec4 r2 = texelFetch(u_bones, base + 2);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}

// Inverse transpose up to a positive factor, exact for any scale and for mirroring.
mat3 normal_matrix(mat3 m) {
    mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return determinant(m) < 0.0 ? -c : c;
}

void main() {
    MODEL_MATRIX = u_instance_space * transpose(mat4(a_model_row0, a_model_row1, a_model_row2, vec4(0.0, 0.0, 0.0, 1.0)));
    INSTANCE_ID = gl_InstanceID;
    VERTEX = a_position;
    NORMAL = a_normal;
    TANGENT = a_tangent.xyz;
    BINORMAL = cross(a_normal, a_tangent.xyz) * a_tangent.w;
    COLOR = a_color * a_instance_color;
    UV = a_uv;
    UV2 = a_uv2;
#ifdef SKINNED
    bone_first = u_bone_table >= 0 ? int(texelFetch(u_bones, u_bone_table + gl_InstanceID).x) : u_bone_offset;
#ifdef RIGID_SKIN
    // Every vertex has its first bone at weight 1 and the rest at 0: the sum
    // below comes to that bone's matrix, bit for bit, so it is read alone.
    mat4 skin = bone_matrix(a_bones.x);
#else
    mat4 skin = bone_matrix(a_bones.x) * a_weights.x + bone_matrix(a_bones.y) * a_weights.y +
                bone_matrix(a_bones.z) * a_weights.z + bone_matrix(a_bones.w) * a_weights.w;
#endif
    VERTEX = (skin * vec4(VERTEX, 1.0)).xyz;
    mat3 skin_n = normal_matrix(mat3(skin));
    NORMAL = skin_n * NORMAL;
    TANGENT = mat3(skin) * TANGENT;
    BINORMAL = mat3(skin) * BINORMAL;
#endif
#ifdef USER_VERTEX
    vertex();
#endif
    mat4 modelview = VIEW_MATRIX * MODEL_MATRIX;
#if defined(BILLBOARD) || defined(BILLBOARD_Y)
    vec3 sc = vec3(length(MODEL_MATRIX[0].xyz), length(MODEL_MATRIX[1].xyz), length(MODEL_MATRIX[2].xyz));
#ifndef BILLBOARD_KEEP_SCALE
    sc = vec3(1.0);
#endif
#ifdef BILLBOARD
    modelview[0] = vec4(sc.x, 0.0, 0.0, 0.0);
    modelview[1] = vec4(0.0, sc.y, 0.0, 0.0);
    modelview[2] = vec4(0.0, 0.0, sc.z, 0.0);
#else
    vec3 up = normalize(mat3(VIEW_MATRIX) * vec3(0.0, 1.0, 0.0));
    vec3 side = normalize(cross(up, vec3(0.0, 0.0, 1.0)));
    modelview[0] = vec4(side * sc.x, 0.0);
    modelview[1] = vec4(up * sc.y, 0.0);
    modelview[2] = vec4(normalize(cross(side, up)) * sc.z, 0.0);
#endif
#endif
    vec4 view_pos = modelview * vec4(VERTEX, 1.0);
    mat3 nm = normal_matrix(mat3(modelview));
    v_vertex = view_pos.xyz;
    v_normal = normalize(nm * NORMAL);
    v_tangent = mat3(modelview) * TANGENT;
    v_binormal = mat3(modelview) * BINORMAL;
    v_color = COLOR;
    v_uv = UV;
    v_uv2 = UV2;
#ifdef DEPTH_PASS
    // Normal offset against shadow acne, in the light's view.
    view_pos.xyz += v_normal * u_shadow_params.z;
#endif
    gl_Position = PROJECTION_MATRIX * view_pos;
}
