#version 330 core
in vec2 vUV;
in vec4 vColour;
in float vLife;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  vec4 t = texture(uTexture, vUV);
  fragColor = vec4(mix(t.rgb, vColour.rgb / 255.0, vColour.a), t.a * clamp(vLife, 0.0, 1.0));
}
