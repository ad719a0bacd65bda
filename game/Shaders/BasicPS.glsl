#version 330 core
in vec2 vUV;
in float vAlpha;
#ifdef TINTED
flat in vec4 vTint;
#endif
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  vec4 t = texture(uTexture, vUV);
#ifdef TINTED
  t.rgb = mix(t.rgb, vTint.rgb / 255.0, vTint.a);
#endif
  fragColor = vec4(t.rgb, t.a * vAlpha);
}
