in vec2 v_ndc;
out vec4 frag_color;
uniform sampler2D u_source;
void main() { frag_color = texture(u_source, v_ndc * 0.5 + 0.5); }
