#version 330 core
in vec2 vUV;
in vec4 vTint;
in float vAlpha;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  vec4 t = texture(uTexture, vUV);
  fragColor = vec4(mix(t.rgb, vTint.rgb / 255.0, vTint.a), t.a * vAlpha);
}
