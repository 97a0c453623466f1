// Lantern light: the picture in the draw colour, warmed toward the lantern's orange. Written for the
// effect path (a start-up that asks for shader versions); the game's own start-up draws without it.
#ifdef VERTEX
layout(location = ATTR_POSITION) in vec3 a_pos;
layout(location = ATTR_TEX0) in vec2 a_tex0;
uniform mat4 g_matrixWorldViewProj;
out vec2 v_tex0;
void main() {
    gl_Position = vec4(a_pos, 1.0) * g_matrixWorldViewProj;
    v_tex0 = a_tex0;
}
#endif
#ifdef FRAGMENT
in vec2 v_tex0;
uniform sampler2D g_sampler0;
uniform vec4 g_color;
out vec4 o_color;
void main() {
    vec4 c = texture(g_sampler0, v_tex0) * g_color;
    o_color = vec4(min(c.rgb * vec3(1.15, 0.95, 0.7) + vec3(0.04, 0.02, 0.0), vec3(1.0)), c.a);
}
#endif
